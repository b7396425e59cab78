// SymSel ("Symbol Options"): the toolbox's current symbol palette entry — a built-in shape
// or an outline file of the symbols folder, its colours, marking, patterns and mark
// letter — with every list item and the sample drawn by the chart's symbol drawers.
#pragma once

#include "platform/win.h"

// OK stores the entry and ends with 1; Cancel and closing the window end with 0.
BOOL SymSelDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
