// ConnSel ("Connector Options") and VertConnSel ("Vertical Connector Options"): the
// toolbox's current connector and task-link palette entries, each list item and the
// sample drawn by the chart's own connector drawers.
#pragma once

#include "platform/win.h"

// OK stores the entry and ends with 1; Cancel ends with 0.
BOOL ConnSelDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// OK stores the entry and ends with 1; Cancel stores nothing and also ends with 1, so that
// the caller redraws the chart and the toolbox; closing the window ends with 0.
BOOL VertConnSelDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
