/*
 * Invalidates the status bar, counting each request even when there is no window yet.
 */
#include "shell/status_notice.h"

#include "platform/win.h"

int16_t nStatusMode = 0;
HWND hwndStatusBar;
int nStatusBarInvalidations = 0;

void InvalidateStatusBar() {
    ++nStatusBarInvalidations;
    if (hwndStatusBar && IsWindow(hwndStatusBar)) InvalidateRect(hwndStatusBar, nullptr, TRUE);
}
