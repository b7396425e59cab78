// Redraws and size of the current chart's toolbox window, and its customisation dialog.
#pragma once

#include "platform/win.h"

// Invalidates the whole toolbox window of the current (locked) chart.
void InvalidateToolbox();
// The requests so far; tests may reset it.
extern int nToolboxInvalidations;
// The window height that shows the current chart's palette rows (locked chart):
// 48 + 20 S + 20 C + 40 V + caption + border, the counts kept within 1..4, 1..5, 0..1.
int GetToolboxHeight();
// CUSTBOX ("Customize Toolbox Size/Highlight"): the rows of each palette and the extra
// highlighting; OK resizes the toolbox at its place, marks the chart modified, ends 1.
BOOL CustBoxDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
