// The small dialogs of the Edit and View menus: the date shift (SHIFT), the task line's
// current-date offset (OFFSET), going to a page (GOTOPAGE) and the options of an imported
// picture (GRAPHOPTS). Each is owned by the chart window and ends with 1 for OK and
// Cancel alike (GOTOPAGE: 0 for OK on an empty field).
#pragma once

#include "platform/win.h"

// Control ids.
constexpr int kShiftDays = 1105;      // SHIFT and OFFSET: the number of days
constexpr int kShiftForward = 1106;   // SHIFT: "Forward"; OFFSET: "Behind schedule"
constexpr int kShiftBackward = 1107;  // SHIFT: "Backward"; OFFSET: "Ahead of Schedule"
constexpr int kOffsetBehind = 1106;
constexpr int kOffsetAhead = 1107;
constexpr int kGoToPageNumber = 5001;
constexpr int kPictureBackground = 301;
constexpr int kPictureAllPages = 302;

// The direction SHIFT showed last (0 forward, 1 backward); forward at start-up.
extern int16_t nLastShiftDirection;
// The two picture flags GRAPHOPTS showed last.
extern int16_t bLastPicBackground;
extern int16_t bLastPicAllPages;

BOOL ShiftDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL OffsetDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GoToPageDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GraphOptsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The two halves of OFFSET: the opening, and every command (id) of the dialog.
void InitOffsetDialog(HWND hwndDlg);
void OffsetDialogCommand(HWND hwndDlg, int id);

// The number typed into an edit field, of at most `chars` characters: an optional sign
// and the digits that follow it; 0 without digits.
int ReadShortNumber(HWND dlg, int id, int chars);
