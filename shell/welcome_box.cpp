/*
 * Paints the welcome box and closes it on user activity. Its state is kept in program globals: a
 * flag that it is up, its window handle and the counters of ticks and mouse movements. The paths
 * that close it here meet in CMD_CLOSEWELCOME, which the mouse count posts and the tick count
 * sends. The handler of that command destroys the window and clears the handle and the flag.
 */
#include "shell/welcome_box.h"

#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "shell/commands.h"
#include "shell/program_state.h"

namespace {

// Fills the four bevel trapezoids of width d around `inner`.
void bevel(HDC dc, const RECT& inner, int d, COLORREF light, COLORREF shadow) {
    HBRUSH hiBrush = CreateSolidBrush(light);
    HBRUSH loBrush = CreateSolidBrush(shadow);
    // Without a null pen Polygon would also outline each trapezoid in the current pen.
    HPEN nullPen = HPEN{GetStockObject(NULL_PEN).id};
    HGDIOBJ oldPen = SelectObject(dc, nullPen);
    const int l = inner.left, t = inner.top, r = inner.right, b = inner.bottom;
    // The trapezoids share their slanted ends, which mitres the corners: with inner corner 3,3 and
    // d = 2 the top and left ones both run from 1,1 to 3,3.
    const POINT top[4] = {{l - d, t - d}, {r + d, t - d}, {r, t}, {l, t}};
    const POINT left[4] = {{l - d, t - d}, {l, t}, {l, b}, {l - d, b + d}};
    const POINT right[4] = {{r + d, t - d}, {r + d, b + d}, {r, b}, {r, t}};
    const POINT bottom[4] = {{l - d, b + d}, {l, b}, {r, b}, {r + d, b + d}};
    HGDIOBJ oldBrush = SelectObject(dc, hiBrush);
    Polygon(dc, top, 4);
    Polygon(dc, left, 4);
    SelectObject(dc, loBrush);
    Polygon(dc, right, 4);
    Polygon(dc, bottom, 4);
    // The old brush and pen go back first, because a brush still selected into a DC must not be
    // deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(hiBrush);
    DeleteObject(loBrush);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    const int H = r.bottom - r.top, W = r.right - r.left;
    // Whole-number shares of the client size: a height of 200 gives a = 20, b = 10, c = 4 and d =
    // 2. Below 100 pixels d is 0 and below 50 c is 0, and the bevel concerned is left out.
    const int a = H / 10, b = H / 20, c = H / 50, d = H / 100, e = W / 10, f = W / 20;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, face);
    DeleteObject(face);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    const RECT inner{r.left + 3, r.top + 3, r.right - 2, r.bottom - 2};
    if (d > 0) bevel(dc, inner, d, light, shadow);
    if (!bEmbeddingSwitch && !bPrintSwitch) {
        // The right edge is set in by shares of the height, not the width. A client area of 300 by
        // 200 gives a panel from 78,13 to 276,43.
        const RECT panel{inner.left + 2 * e + f, inner.top + b, r.right - a - c, inner.top + 2 * a};
        if (c > 0) bevel(dc, panel, c, light, shadow);
        HBRUSH black = HBRUSH{GetStockObject(BLACK_BRUSH).id};
        FrameRect(dc, &r, black);
        LOGFONT lf{};
        // 16 points as a pixel height: at 96 dpi -16 * 96 / 72 gives -21, the minus sign asking
        // for character height rather than cell height.
        lf.lfHeight = -16 * GetDeviceCaps(dc, LOGPIXELSY) / 72;
        lstrcpyn(lf.lfFaceName, "Times New Roman", LF_FACESIZE);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        RECT text = panel;
        DrawText(dc, "Korbo 4.0", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    EndPaint(hwnd, &ps);
}

} // namespace

BOOL WelcomeBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        bWelcomeBoxUp = 1;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != CMD_CLOSEWELCOME) return FALSE;
        DestroyWindow(hwnd);
        if (hwndWelcomeBox == hwnd) hwndWelcomeBox = HWND{};
        bWelcomeBoxUp = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        // Posted, not sent, so the window is destroyed only after this movement has been handled.
        if (++theProgram.nWelcomeMouseMoves > 4) PostMessage(hwnd, WM_COMMAND, CMD_CLOSEWELCOME, 0);
        return FALSE;
    case WM_PAINT:
        paint(hwnd);
        return FALSE;
    default:
        return FALSE;
    }
}

void TickWelcomeBox() {
    ++theProgram.nWelcomeTicks;
    if (theProgram.nWelcomeTicks >= 4 && bWelcomeBoxUp) {
        // Cleared before the command is sent, so a tick that arrives during the closing does not
        // send it again.
        bWelcomeBoxUp = 0;
        SendMessage(hwndWelcomeBox, WM_COMMAND, CMD_CLOSEWELCOME, 0);
    }
}
