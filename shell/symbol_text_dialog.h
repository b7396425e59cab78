// SYMTEXT ("Symbol/Date Text"): the selected symbol's text of up to three lines, its date
// and time, its size and where its date label and text stand; with several symbols
// listed, the placements of all of them. Ends with 1 on OK, 0 on Cancel.
#pragma once

#include "platform/win.h"

BOOL SymTextDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
