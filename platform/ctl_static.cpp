// STATIC: text (left, centred, right), icons, and the filled and framed rectangles.
#include "platform/ctl_internal.h"
#include "platform/cursor.h"
#include "platform/font.h"
#include "platform/gdi.h"

#include <string>

namespace {

// Shows one fixed item chosen by the type bits of the style: a filled or framed rectangle, an
// icon, or text. Creation attaches the state and, for an icon static, loads the icon and sizes the
// window to it; WM_PAINT then picks its branch from the current style. The state holds just the
// icon and font handles, which are borrowed and not deleted here, while the text stays with the
// window and is read again at each paint.
struct Static : winimpl::ControlState {
    HICON icon;
    HFONT font;
};

// The masked bits form one number, not separate flags, so callers compare it with == or switch on
// it.
DWORD typeOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & SS_TYPEMASK; }

void paint(HWND h, HDC dc) {
    Static* s = ctl::StateOf<Static>(h);
    if (!s) return;
    RECT rc;
    GetClientRect(h, &rc);
    switch (typeOf(h)) {
    case SS_BLACKRECT: FillRect(dc, &rc, HBRUSH(COLOR_WINDOWFRAME + 1)); return;
    case SS_GRAYRECT: FillRect(dc, &rc, HBRUSH(COLOR_BTNSHADOW + 1)); return;
    case SS_WHITERECT: FillRect(dc, &rc, HBRUSH(COLOR_WINDOW + 1)); return;
    case SS_BLACKFRAME: ctl::FrameRect(dc, rc, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: ctl::FrameRect(dc, rc, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: ctl::FrameRect(dc, rc, GetSysColor(COLOR_WINDOW)); return;
    case SS_ICON:
        // The background goes first because the icon's transparent pixels leave what is already in
        // the DC.
        ctl::PaintBackground(h, dc, CTLCOLOR_STATIC);
        if (s->icon) DrawIcon(dc, 0, 0, s->icon);
        return;
    default: break;
    }
    // Text: the background and the DC colours from WM_CTLCOLOR, then the text in the
    // control's font, aligned by its style; grey when disabled.
    ctl::PaintBackground(h, dc, CTLCOLOR_STATIC);
    const int n = GetWindowTextLength(h);
    if (n <= 0) return;
    // One byte more than the text length, for the terminator that GetWindowText writes.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(h, text.data(), n + 1);
    const DWORD type = typeOf(h), style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    UINT format = DT_EXPANDTABS;
    format |= type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // SS_CENTER gives DT_CENTER with DT_WORDBREAK, while SS_SIMPLE gives DT_LEFT with
    // DT_SINGLELINE and so does not wrap.
    format |= (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) ? DT_SINGLELINE : DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Must follow PaintBackground, which sets the DC colours and would replace the grey.
    if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, s->font ? HGDIOBJ(s->font.id) : GetStockObject(SYSTEM_FONT));
    DrawText(dc, text.c_str(), lstrlen(text.c_str()), &rc, format);
    SelectObject(dc, old);
}

} // namespace

LRESULT StaticWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Static* s = ctl::StateOf<Static>(h);
    switch (msg) {
    case WM_NCCREATE: {
        Static* st = ctl::Attach<Static>(h);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        if (st && cs && (static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON && cs->lpszName) {
            // An icon static names its icon instead of a text.
            st->icon = LoadIcon(cs->hInstance, cs->lpszName);
            if (st->icon) {
                int size = GetSystemMetrics(SM_CXICON);
                SetWindowPos(h, HWND{}, 0, 0, size, size, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            // The name belongs to an icon and may be an integer resource, so DefWindowProc is not
            // given it as a text. A failed load still creates the window, without an icon and at
            // its given size.
            return TRUE;
        }
        return DefWindowProc(h, msg, wp, lp);
    }
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        // The new text is stored before the repaint is asked for, as paint reads it from the
        // window.
        LRESULT r = DefWindowProc(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case STM_SETICON: {
        if (!s) return 0;
        // The previous icon goes back to the sender, who decides what becomes of it.
        HICON old = s->icon;
        s->icon = HICON(wp);
        InvalidateRect(h, nullptr, TRUE);
        return old.id;
    }
    case STM_GETICON: return s ? s->icon.id : 0;
    case WM_SETFONT:
        if (s) s->font = HFONT(wp);
        return 0;
    case WM_GETFONT: return s ? s->font.id : 0;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}
