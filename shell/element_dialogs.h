// The dialogs of single chart elements, each owned by the chart window: the as-of date
// and current-date line (CURDATE), the selected free-form text (FREETEXT), the selected
// column's heading (COLHEAD), one cell's text (DESCEDIT) and the frame and background
// (FRAME); with the two ways into CURDATE.
#pragma once

#include "platform/win.h"

// CURDATE.
constexpr int kCurDateText = 2100;
constexpr int kCurDateFormat = 2103;
constexpr int kCurDateShowDate = 113;
constexpr int kCurDateShowLine = 110;
constexpr int kCurDateColour = 2108;
constexpr int kCurDateType = 2118;
constexpr int kCurDateWidth0 = 2110; // .. 2115 for widths 0..5
constexpr int kCurDateOk = 2101;
constexpr int kCurDateCancel = 2102;
// FREETEXT.
constexpr int kFreeTextBack = 104;
constexpr int kFreeTextBorder = 106;
constexpr int kFreeTextTransparent = 111;
constexpr int kFreeTextAllPages = 100;
constexpr int kFreeTextPage = 506;
constexpr int kAlignLeft = 502; // FREETEXT and COLHEAD: 502 left, 503 centred, 504 right
// COLHEAD.
constexpr int kColHead1 = 101;
constexpr int kColHead2 = 102;
// DESCEDIT.
constexpr int kDescText = 101;
constexpr int kDescLeft = 7078; // 7078 left, 7079 centred, 7080 right, 7081 the column's own
constexpr int kDescDefault = 7081;
// FRAME.
constexpr int kFrameBack = 108;
constexpr int kFrameColour = 113;
constexpr int kFrameThickness = 105;
constexpr int kFrameRounded = 101;
constexpr int kFrameSquare = 102;

BOOL CurDateDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FreeTextDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ColHeadDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DescEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FrameDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// Marks the chart modified and runs CURDATE; on OK the chart is laid out again and redrawn.
void CurrentDateCommand(HWND hwnd);
// A press on the as-of date footer selects it; a double-click runs CurrentDateCommand.
void AsOfDateClick(HWND hwnd, UINT msg);
