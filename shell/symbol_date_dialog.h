// SYMDOPTS ("Set Symbol Date Display"): how the chart writes symbol dates
// (nSymDateFormat). A choice is stored at once; Cancel puts back the value at opening.
#pragma once

#include "platform/win.h"

BOOL SymDOptsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
