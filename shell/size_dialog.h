// The individual text size, style, underline and colour of the selected task lines
// (dialog SIZESET) or symbols (SIZESET2), and the button bar's style buttons applied to
// the selected lines, symbols or the legend.
#pragma once

#include "platform/win.h"

#include <cstdint>

constexpr int kSizeFaceLabel = 1607;
constexpr int kSizeList = 1602;
constexpr int kSizeBold = 1604;
constexpr int kSizeItalic = 1603;
constexpr int kSizeUnderline = 1611;
constexpr int kSizeReset = 1608;
constexpr int kSizeColourList = 1609; // SIZESET; a hidden edit in SIZESET2
constexpr int kSizeOk = 1605;
constexpr int kSizeCancel = 1606;

// The dialog procedure of both templates: 1 for OK (the targets written), 0 for Cancel.
BOOL SizeSetDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The style value of the selected line (which also gives nCurStyleColor its colour) or
// symbol; 0 for any other selection.
int GetSelTextStyle();
int GetSelTextUnderline();
// The selected line's or symbol's size, its default below 3, nChartFontSize when still
// below 3; 0 for any other selection.
int GetSelTextSize();
void LoadSizeSetStyle(HWND dlg);
void FillSizeList(HWND dlg);
// The transfer fields into the target lines or symbols.
void StoreSizeSetStyle();
// The transfer fields into the target lines, symbols or the legend for a button-bar
// command 7072..7080 (alignment commands also set every cell alignment of the lines).
void ApplyBarStyle(UINT nCommand);
