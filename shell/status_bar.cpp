#include "shell/status_bar.h"

#include "shell/program_state.h"
#include "shell/status_notice.h"

LRESULT StatusWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_COMMAND: // the read-out (1) and the progress reports (450, 451, 461)
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void ShowStatusPageDisplay() {
    nStatusMode = kStatusPageDisplay;
    if (hwndStatusBar && IsWindow(hwndStatusBar)) InvalidateRect(hwndStatusBar, nullptr, TRUE);
    InvalidateStatusBar();
}
