// BUTTON: push and default push buttons, check boxes and radio buttons (automatic and
// manual, two or three states), group boxes and owner-drawn buttons.
#include "platform/ctl_internal.h"
#include "platform/font.h"
#include "platform/gdi.h"

#include <string>

namespace {

// Kept for each button window and looked up through its handle. Any message sent to a parent may
// destroy the window, so a pointer to this is not to be used after one without a new look-up.
struct Button : winimpl::ControlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focus = false;
    bool tracking = false; // the mouse pressed it and holds the capture
    HFONT font;
};

// Read from the window style every time and not stored, so a BM_SETSTYLE takes effect at the next
// message.
DWORD typeOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK; }

bool isCheckType(DWORD t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON ||
           t == BS_3STATE || t == BS_AUTO3STATE;
}

bool isRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// Asks the parent to draw the button, on a device context taken for the button's window.
// Everything needed from b is read before the message goes out, since the parent may change or
// destroy the button while handling it. Without a parent nothing is drawn.
void drawOwner(HWND h, Button& b, UINT action) {
    HWND parent = GetParent(h);
    if (!parent) return;
    HDC dc = GetDC(h);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = action;
    dis.itemState = (b.pushed ? ODS_SELECTED : 0) | (b.focus ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    GetClientRect(h, &dis.rcItem);
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    ReleaseDC(h, dc);
}

// The button's text in its font and the ink colour, inside r.
void drawLabel(HWND h, HDC dc, const Button& b, RECT r, UINT format, DWORD ink, bool opaque = false) {
    const int n = GetWindowTextLength(h);
    if (n <= 0) return;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(h, text.data(), n + 1);
    // A button that was given no font uses the system font. The earlier object is selected back at
    // the end, so the caller's context keeps its own font.
    HGDIOBJ old = SelectObject(dc, b.font ? HGDIOBJ(b.font.id) : GetStockObject(SYSTEM_FONT));
    SetTextColor(dc, ink);
    SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    DrawText(dc, text.c_str(), lstrlen(text.c_str()), &r, format | DT_SINGLELINE);
    SelectObject(dc, old);
}

void paint(HWND h, HDC dc) {
    Button* b = ctl::StateOf<Button>(h);
    if (!b) return;
    DWORD t = typeOf(h);
    if (t == BS_OWNERDRAW) {
        drawOwner(h, *b, ODA_DRAWENTIRE);
        return;
    }
    RECT rc;
    GetClientRect(h, &rc);
    ctl::PaintBackground(h, dc, CTLCOLOR_BTN);
    DWORD ink = GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON) {
        RECT face = rc;
        FillRect(dc, &face, HBRUSH(COLOR_BTNFACE + 1));
        ctl::FrameRect(dc, face, GetSysColor(COLOR_WINDOWFRAME));
        if (t == BS_DEFPUSHBUTTON) {
            InflateRect(&face, -1, -1);
            ctl::FrameRect(dc, face, GetSysColor(COLOR_WINDOWFRAME));
        }
        InflateRect(&face, -1, -1);
        // The inner edge is light when up and dark when down. A pushed button also moves its label
        // one pixel right and down, as the rectangle is shifted after the frame is drawn.
        ctl::FrameRect(dc, face, GetSysColor(b->pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
        if (b->pushed) OffsetRect(&face, 1, 1);
        drawLabel(h, dc, *b, face, DT_CENTER | DT_VCENTER, ink);
        return;
    }
    if (t == BS_GROUPBOX) {
        // The frame starts 6 pixels down, about the middle of the 13-pixel caption strip, so the
        // line would run through the text. Drawing the caption opaque covers that part of it.
        RECT frame{rc.left, rc.top + 6, rc.right, rc.bottom};
        ctl::FrameRect(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
        // The caption over the top edge, on the background.
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        drawLabel(h, dc, *b, RECT{rc.left + 8, rc.top, rc.right - 8, rc.top + 13}, DT_LEFT | DT_VCENTER, ink, true);
        return;
    }
    // Check boxes and radio buttons: a 13-pixel box at the left, the mark inside.
    int top = (rc.bottom - 13) / 2;
    // Centred by height: in a client area 20 high, top is (20 - 13) / 2 = 3 and the box covers 3
    // to 16. The label starts at 17, which leaves 4 pixels after the box.
    RECT box{rc.left, top, rc.left + 13, top + 13};
    FillRect(dc, &box, HBRUSH(COLOR_WINDOW + 1));
    ctl::FrameRect(dc, box, ink);
    if (b->check) {
        RECT mark = box;
        // Shrinks the 13-pixel box to a 7-pixel mark for check boxes and a 5-pixel one for radio
        // buttons.
        InflateRect(&mark, isRadio(t) ? -4 : -3, isRadio(t) ? -4 : -3);
        HBRUSH br = CreateSolidBrush(b->check == BST_INDETERMINATE ? GetSysColor(COLOR_GRAYTEXT) : ink);
        FillRect(dc, &mark, br);
        DeleteObject(br);
    }
    RECT label = rc;
    label.left += 17;
    drawLabel(h, dc, *b, label, DT_LEFT | DT_VCENTER, ink);
}

// Owner-drawn buttons hear of it at once; the parent may do anything then, so the
// state is looked up again by every caller afterwards.
void setPushed(HWND h, bool pushed) {
    Button* b = ctl::StateOf<Button>(h);
    // Doing nothing when the state is the same keeps a stream of mouse moves from redrawing the
    // button each time.
    if (!b || b->pushed == pushed) return;
    b->pushed = pushed;
    InvalidateRect(h, nullptr, FALSE);
    if (typeOf(h) == BS_OWNERDRAW) drawOwner(h, *b, ODA_SELECT);
}

// The other automatic radio buttons of the group lose their check.
void uncheckGroup(HWND h) {
    HWND parent = GetParent(h);
    if (!parent) return;
    // The group runs from the control with WS_GROUP at or before h to the next one.
    std::vector<HWND> kids;
    // The children are collected first, because the messages sent below run other code that could
    // change the sibling chain during the walk.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
    size_t at = 0;
    while (at < kids.size() && kids[at] != h) ++at;
    if (at == kids.size()) return;
    // Walks back to the nearest WS_GROUP, or to the first child if there is none. With A and D
    // marked in A, B, C, D and B clicked, the group starts at A, A and C are unchecked, and the
    // loop stops at D.
    size_t first = at;
    while (first > 0 && !(GetWindowLong(kids[first], GWL_STYLE) & WS_GROUP)) --first;
    for (size_t i = first; i < kids.size(); ++i) {
        if (i > first && (GetWindowLong(kids[i], GWL_STYLE) & WS_GROUP)) break;
        // The class has to be checked as well, since the low style bits mean other things
        // elsewhere: a STATIC with SS_WHITEFRAME has the same 0x09 as BS_AUTORADIOBUTTON.
        if (kids[i] != h && typeOf(kids[i]) == BS_AUTORADIOBUTTON &&
            lstrcmpi(GetWindowClassName(kids[i]), "BUTTON") == 0)
            SendMessage(kids[i], BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The automatic types change their check before the parent is told, so a BN_CLICKED handler
// already reads the new state. The manual types keep theirs, and the parent has to set it.
void clicked(HWND h) {
    Button* b = ctl::StateOf<Button>(h);
    if (!b) return;
    switch (typeOf(h)) {
    case BS_AUTOCHECKBOX: SendMessage(h, BM_SETCHECK, b->check ? BST_UNCHECKED : BST_CHECKED, 0); break;
    // Goes round 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE: SendMessage(h, BM_SETCHECK, (b->check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
        SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
        uncheckGroup(h);
        break;
    default: break;
    }
    if (IsWindow(h)) ctl::Notify(h, BN_CLICKED);
}

} // namespace

LRESULT ButtonWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Button* b = ctl::StateOf<Button>(h);
    DWORD t = typeOf(h);
    switch (msg) {
    case WM_NCCREATE:
        // Creates the state that the look-up at the top finds from the next message on. Messages
        // that arrive without it see a null b, hence the tests below.
        ctl::Attach<Button>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_NCHITTEST:
        if (t == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE:
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        if (isRadio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (t == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    // Claims the background as erased, because painting fills it or leaves the whole button to the
    // parent.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDBLCLK:
        // These types report a double click and do not start a press. For the others the second
        // click falls through and counts as a new press, so fast clicking a check box toggles it
        // each time.
        if (b && (isRadio(t) || t == BS_OWNERDRAW || t == BS_USERBUTTON)) {
            ctl::Notify(h, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (!b || t == BS_GROUPBOX) return 0;
        SetFocus(h);
        // Moving the focus runs handlers of other windows, which may destroy this one; b would
        // then be stale.
        if (!IsWindow(h)) return 0;
        SetCapture(h);
        b->tracking = true;
        setPushed(h, true);
        return 0;
    case WM_MOUSEMOVE:
        if (b && b->tracking) {
            RECT rc;
            GetClientRect(h, &rc);
            setPushed(h, PtInRect(&rc, MAKEPOINT(lp)));
        }
        return 0;
    case WM_LBUTTONUP:
        if (b && b->tracking) {
            b->tracking = false;
            ReleaseCapture();
            // Read before the button is raised: pushed follows whether the pointer was inside at
            // the last move, so dragging off the button and letting go there does not click.
            bool inside = b->pushed;
            setPushed(h, false);
            if (inside && IsWindow(h)) clicked(h);
        }
        return 0;
    case WM_KEYDOWN:
        if (b && wp == VK_SPACE && t != BS_GROUPBOX) setPushed(h, true);
        return 0;
    case WM_KEYUP:
        // Needs pushed to be still set. If the focus left while the space bar was down,
        // WM_KILLFOCUS has raised the button and the release does nothing.
        if (b && wp == VK_SPACE && b->pushed) {
            setPushed(h, false);
            if (IsWindow(h)) clicked(h);
        }
        return 0;
    case WM_SETFOCUS:
        if (b) {
            b->focus = true;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    case WM_KILLFOCUS:
        if (b) {
            b->focus = false;
            // Losing the focus cancels a press: with tracking cleared, the later WM_LBUTTONUP is
            // ignored and no click follows. setPushed comes last because it may call the parent.
            if (b->tracking) {
                b->tracking = false;
                if (GetCapture() == h) ReleaseCapture();
            }
            InvalidateRect(h, nullptr, FALSE);
            setPushed(h, false);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(h, msg, wp, lp);
        InvalidateRect(h, nullptr, FALSE);
        return r;
    }
    case WM_SETFONT:
        if (b) b->font = HFONT(wp);
        if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return b ? b->font.id : 0;
    case BM_GETCHECK: return b && isCheckType(t) ? b->check : 0;
    case BM_SETCHECK:
        if (b && isCheckType(t)) {
            // Values above 2 count as checked, and a two-state button turns indeterminate into
            // checked: 7 becomes 1, and 2 becomes 1 on a plain check box but stays 2 on BS_3STATE.
            UINT v = wp > 2 ? BST_CHECKED : static_cast<UINT>(wp);
            if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
            if (b->check != v) {
                b->check = v;
                InvalidateRect(h, nullptr, FALSE);
            }
        }
        return 0;
    case BM_GETSTATE:
        return b ? (b->check | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
        if (b) setPushed(h, wp != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
        // Replaces only the low 16 bits, where the button styles are; the window styles above them
        // stay. 0x50010003 with a wParam of 0x0009 becomes 0x50010009.
        SetWindowLong(h, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (wp & 0xFFFF)));
        if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        if (b && IsWindowEnabled(h) && t != BS_GROUPBOX) {
            // Going down and up without a pause lets an owner-drawn button show both states to its
            // parent. Either message may destroy the window, so it is tested again before the
            // click.
            setPushed(h, true);
            setPushed(h, false);
            if (IsWindow(h)) clicked(h);
        }
        return 0;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}
