// DefWindowProc: what a window does with the messages its procedure leaves alone.
#include "platform/gdi.h"
#include "platform/win.h"
#include "platform/win_internal.h"

using namespace winimpl;

namespace {

// Points are made relative to the window's corner because ComputeFrame measures its rectangles
// from there. The inner parts are tried first, so whatever reaches the edge tests lies in none of
// them.
int hitTest(HWND h, POINT screen) {
    Window* w = W(h);
    if (!w) return HTNOWHERE;
    RECT wr;
    GetWindowRect(h, &wr);
    if (!PtInRect(&wr, screen)) return HTNOWHERE;
    POINT p{screen.x - wr.left, screen.y - wr.top};
    Frame f = ComputeFrame(*w);
    if (PtInRect(&f.client, p)) return HTCLIENT;
    if (PtInRect(&f.vbar, p)) return HTVSCROLL;
    if (PtInRect(&f.hbar, p)) return HTHSCROLL;
    if (PtInRect(&f.sizeBox, p)) return HTGROWBOX;
    if (PtInRect(&f.menuBar, p)) return HTMENU;
    if (PtInRect(&f.caption, p)) {
        if (PtInRect(&f.closeBox, p)) return HTCLOSE;
        if (PtInRect(&f.maxBox, p)) return HTMAXBUTTON;
        if (PtInRect(&f.minBox, p)) return HTMINBUTTON;
        if (PtInRect(&f.sysBox, p)) return HTSYSMENU;
        return HTCAPTION;
    }
    // Sizing codes are given only to a thick frame in its normal state. A maximised or minimised
    // window answers HTBORDER, so its edges offer no resize.
    if (!(w->style & WS_THICKFRAME) || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return HTBORDER;
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    // Corners reach 16 pixels along each edge, which makes a diagonal easier to grab than the bare
    // border square. With a border of 4 in a wide window, (10, 2) gives HTTOPLEFT and (20, 2)
    // gives HTTOP. Corners must be tested before sides, since a corner point also satisfies a side
    // test.
    const int corner = 16;
    bool left = p.x < f.border, right = p.x >= width - f.border;
    bool top = p.y < f.border, bottom = p.y >= height - f.border;
    bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
    bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTBORDER;
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = W(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The name may be an integer resource id packed into the pointer, which must not be read
        // as a string.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->title = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        char* buf = reinterpret_cast<char*>(lParam);
        int size = static_cast<int>(wParam);
        if (!buf || size <= 0) return 0;
        // The size counts the terminator: the title "Hello" with a size of 4 yields "Hel" and
        // returns 3.
        lstrcpyn(buf, w->title.c_str(), size);
        return lstrlen(buf);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->title.size());
    case WM_PAINT: {
        // Nothing is drawn, but under the Win32 contract the BeginPaint and EndPaint pair marks
        // the update region as handled, so the same paint request does not keep coming back.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls ? w->cls->background : HBRUSH{};
        // Zero tells the sender that the background was not erased, which is the answer for a
        // class without a brush.
        if (!brush) return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(HDC(static_cast<uint32_t>(wParam)), &rc, brush);
        return 1;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
    case WM_NCACTIVATE: return TRUE;
    case WM_SYSCOMMAND:
        // Win32 reserves the low four bits of the command, so they are masked off before
        // comparing.
        switch (wParam & 0xFFF0) {
        // Closing goes through WM_CLOSE rather than straight to DestroyWindow, which lets the
        // window's own procedure ask or refuse.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (w->style & WS_CHILD) {
            // The parent answers first and any non-zero reply wins. If the parent is itself a
            // child and defers here, the question climbs another level.
            LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        if (w->style & WS_CHILD) {
            if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            // The parent's handler can run arbitrary code, including destroying this window, so
            // the pointer is fetched again before use.
            w = W(hwnd);
            if (!w) return TRUE;
        }
        // A parent asked on behalf of a child declines, so the child sets its own.
        if (wParam != hwnd.id) return FALSE;
        // Hit codes are signed (HTERROR is -2), hence the cast through SHORT.
        int hit = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
        if (hit == HTCLIENT) {
            if (w->cls && w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(SystemArrowCursor());
        return TRUE;
    }
    case WM_NCHITTEST: return hitTest(hwnd, MAKEPOINT(lParam));
    case WM_NCLBUTTONDOWN:
        switch (static_cast<int>(wParam)) {
        case HTVSCROLL:
        case HTHSCROLL: BeginScrollTrack(hwnd, static_cast<int>(wParam), MAKEPOINT(lParam)); break;
        case HTCAPTION:
            // A child window with a caption follows the pointer inside its parent.
            if (w->style & WS_CHILD) BeginMoveTrack(hwnd, MAKEPOINT(lParam));
            break;
        // The caption buttons act on the press and are turned into WM_SYSCOMMAND, so a window
        // procedure can intercept them like any other system command.
        case HTCLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
        case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
        case HTMAXBUTTON:
            SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            break;
        default: break;
        }
        return 0;
    case WM_ACTIVATE:
        // Focus is taken only when the window is being activated and the upper half of lParam is
        // zero.
        if (LOWORD(wParam) != WA_INACTIVE && !HIHALF(lParam)) SetFocus(hwnd);
        return 0;
    case WM_SETREDRAW:
        w->redraw = wParam != 0;
        return 0;
    case WM_CTLCOLOR: {
        HDC hdc(static_cast<uint32_t>(wParam));
        UINT type = HIHALF(lParam);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX || type == CTLCOLOR_MSGBOX) {
            SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
            // A system colour index plus one stands in for a brush, by Win32 convention; the
            // offset keeps index 0 distinct from a null brush.
            return COLOR_WINDOW + 1;
        }
        SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
        return COLOR_BTNFACE + 1;
    }
    case WM_CANCELMODE:
        // The tracking state is shared by all windows, so it is reset only when it belongs to this
        // one.
        if (S().track.active && S().track.hwnd == hwnd) S().track = ScrollTrack{};
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SYSKEYDOWN:
        // Passing the key up lets Alt+F4 pressed in a child close its top-level window. Bit 29 of
        // lParam is set while Alt is held.
        if (w->style & WS_CHILD) return SendMessage(w->parent, msg, wParam, lParam);
        if (wParam == VK_F4 && (lParam & (1 << 29))) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default: return 0;
    }
}
