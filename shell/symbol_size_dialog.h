// SYMCUSTSIZE ("Custom Symbol Size"): the chart's symbol size factor, 0.1 to 5.0.
// WM_VSCROLL with SB_LINEUP / SB_LINEDOWN (the spin arrows) steps the field by 0.1.
#pragma once

#include "platform/win.h"

BOOL SymCustSizeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
