// Input: raw mouse and key events routed by the window tree, activation, focus, capture,
// key state, caret and cursor.
#include "platform/win.h"
#include "platform/win_internal.h"

#include <algorithm>
#include <cstdlib>

using namespace winimpl;

namespace {

// Only the plain button-down messages count as presses; doubleClick derives the double-click forms
// from them.
bool isPress(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// Built from the key table, not from the event's own flags, so trackMouseKeys must run first: a
// press then carries its own button's bit and a release no longer does.
UINT buttonKeys() {
    const BYTE* k = S().keys;
    UINT mk = 0;
    if (k[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
    return mk;
}

// Bit 0x80 means down and bit 0x01 is the toggle, flipped only when the key goes from up to down,
// so auto-repeat leaves it alone. From 0x00: press 0x81, repeat 0x81, release 0x01, next press
// 0x80.
void setKey(UINT vk, bool down) {
    BYTE& k = S().keys[vk & 0xFF];
    if (down) {
        if (!(k & 0x80)) k ^= 0x01;
        k |= 0x80;
    } else {
        k &= static_cast<BYTE>(~0x80);
    }
}

void trackMouseKeys(const RawInput& in) {
    // Shift and Control follow each mouse event's flags, replacing what earlier key events left in
    // the table.
    setKey(VK_SHIFT, in.keys & MK_SHIFT);
    setKey(VK_CONTROL, in.keys & MK_CONTROL);
    switch (in.message) {
    case WM_LBUTTONDOWN: setKey(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: setKey(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: setKey(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: setKey(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: setKey(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: setKey(VK_MBUTTON, false); break;
    default: break;
    }
}

bool mdiChildActive(HWND child) {
    Window* w = W(child);
    // A child that is gone counts as active, so the caller doesn't try to activate it.
    if (!w) return true;
    return LOHALF(SendMessage(w->parent, WM_MDIGETACTIVE, 0, 0)) == child.id;
}

// A second press of the same button on the same window soon enough and near enough
// becomes a double-click on classes that ask for them.
UINT doubleClick(HWND target, UINT msg, const RawInput& in) {
    State& s = S();
    Window* w = W(target);
    LastClick& lc = s.lastClick;
    bool wants = w && w->cls && (w->cls->style & CS_DBLCLKS);
    int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The message code must match too, so a client press never pairs with a non-client one. The
    // unsigned difference survives the tick counter wrapping: 0xFFFFFFF0 to 0x10 gives 32 ms.
    if (wants && lc.valid && lc.hwnd == target && lc.button == msg &&
        static_cast<DWORD>(in.time - lc.time) <= GetDoubleClickTime() &&
        std::abs(in.pt.x - lc.pt.x) <= halfX && std::abs(in.pt.y - lc.pt.y) <= halfY) {
        // Forgetting the click makes a third quick press start a new pair instead of a second
        // double-click.
        lc.valid = false;
        return msg + 2; // WM_xBUTTONDOWN + 2 is WM_xBUTTONDBLCLK
    }
    lc = LastClick{target, msg, in.time, in.pt, true};
    return msg;
}

bool routeMouse(const RawInput& in, MSG* out) {
    State& s = S();
    // Position and keys are recorded before any early return, so they stay current even when the
    // event is eaten.
    s.cursorPos = in.pt;
    trackMouseKeys(in);
    if (s.move.active) {
        // A window dragged by its caption takes the mouse until the button goes up.
        Window* w = W(s.move.hwnd);
        if (!w) {
            s.move = MoveTrack{};
            return false;
        }
        if (in.message == WM_MOUSEMOVE || in.message == WM_LBUTTONUP) {
            const HWND parent = w->parent;
            // With the pointer at (300, 200) and a grab offset of (10, 5), the window's corner
            // goes to (290, 195) on screen; a child's is then turned into parent client
            // coordinates, which its rectangle uses.
            POINT at{in.pt.x - s.move.grab.x, in.pt.y - s.move.grab.y};
            if (parent && W(parent)) ScreenToClient(parent, &at);
            RECT wr;
            GetWindowRect(s.move.hwnd, &wr);
            if (parent && W(parent)) {
                RECT pc;
                GetClientRect(parent, &pc);
                const int width = wr.right - wr.left, height = wr.bottom - wr.top;
                // A 150-wide window in a 400-wide parent may sit from 0 to 250. One wider than its
                // parent is held at 0; the inner max keeps the upper bound from falling below the
                // lower, which clamp requires.
                at.x = std::clamp<int>(at.x, 0, std::max<int>(0, pc.right - width));
                at.y = std::clamp<int>(at.y, 0, std::max<int>(0, pc.bottom - height));
            }
            POINT now{wr.left, wr.top};
            if (parent && W(parent)) ScreenToClient(parent, &now);
            if (at.x != now.x || at.y != now.y)
                SetWindowPos(s.move.hwnd, HWND{}, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (in.message == WM_LBUTTONUP) s.move = MoveTrack{};
        }
        // Other mouse events are swallowed too while the move lasts.
        return false;
    }
    if (s.track.active) {
        // A scroll bar being tracked takes the mouse until the button goes up.
        if (in.message == WM_MOUSEMOVE) ScrollTrackMove(in.pt);
        else if (in.message == WM_LBUTTONUP) EndScrollTrack(in.pt);
        return false;
    }
    *out = MSG{};
    out->time = in.time;
    out->pt = in.pt;
    UINT mk = buttonKeys();
    // Capture skips hit testing, activation and WM_SETCURSOR. The window gets client messages
    // wherever the pointer is, so the coordinates can be negative or beyond its client area.
    if (s.capture && W(s.capture)) {
        HWND target = s.capture;
        POINT c = in.pt;
        ScreenToClient(target, &c);
        UINT msg = isPress(in.message) ? doubleClick(target, in.message, in) : in.message;
        out->hwnd = target;
        out->message = msg;
        out->wParam = mk;
        out->lParam = MAKELPARAM(c.x, c.y);
        return true;
    }
    // A window answering HTTRANSPARENT (a group box, a label) passes the point on to
    // the windows below it.
    std::vector<HWND> skip;
    HWND target = WindowFromPoint(in.pt);
    int hit = HTNOWHERE;
    // Each pass adds one window to the skip list; the bound stops the search after 64 transparent
    // answers, and the event is then dropped below.
    for (int guard = 0; target && guard < 64; ++guard) {
        hit = static_cast<int>(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(in.pt.x, in.pt.y)));
        if (hit != HTTRANSPARENT) break;
        skip.push_back(target);
        target = WindowFromPointSkipping(in.pt, skip);
    }
    if (!W(target) || hit == HTTRANSPARENT) return false;
    HWND top = TopLevelOf(target);
    if (!IsWindowEnabled(top)) return false; // a modal dialog's owner takes no input
    bool eat = false;
    if (isPress(in.message)) {
        HWND mdiChild = MdiChildOf(target);
        // Activation is needed when another top-level window is active, or when the press falls in
        // an MDI child that isn't its client's active one.
        bool needActivate = s.active != top || (mdiChild && !mdiChildActive(mdiChild));
        if (needActivate) {
            LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, top.id, MAKELPARAM(hit, in.message));
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) {
                // Handlers run by each SendMessage can destroy windows or change activation, so
                // handles and state are tested again before each step.
                if (s.active != top && W(top)) ActivateWindow(top, WA_CLICKACTIVE);
                if (mdiChild && W(mdiChild) && !mdiChildActive(mdiChild))
                    SendMessage(W(mdiChild)->parent, WM_MDIACTIVATE, mdiChild.id, 0);
            }
            eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
            if (!W(target)) return false;
        }
    }
    // Sent for an eaten press as well; the eat flag is acted on only afterwards.
    SendMessage(target, WM_SETCURSOR, target.id, MAKELPARAM(hit, in.message));
    if (!W(target)) return false;
    if (eat) {
        // An eaten press must not serve as the first half of a double-click.
        s.lastClick.valid = false;
        return false;
    }
    if (hit == HTCLIENT) {
        POINT c = in.pt;
        ScreenToClient(target, &c);
        out->hwnd = target;
        out->message = isPress(in.message) ? doubleClick(target, in.message, in) : in.message;
        out->wParam = mk;
        out->lParam = MAKELPARAM(c.x, c.y);
    } else {
        // Client and non-client mouse messages run in the same order a fixed distance apart: 0x200
        // - 0xA0 = 0x160, so WM_LBUTTONDOWN 0x201 becomes WM_NCLBUTTONDOWN 0xA1.
        UINT nc = in.message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
        // A second press on the caption or border of a window that asks for double-clicks
        // is a non-client double-click; any other non-client press forgets the click.
        if (isPress(in.message)) {
            if (hit == HTCAPTION || hit == HTBORDER) nc = doubleClick(target, nc, in);
            else s.lastClick.valid = false;
        }
        out->hwnd = target;
        out->message = nc;
        // Non-client messages carry the hit code and screen coordinates, where client ones carry
        // key flags and client coordinates.
        out->wParam = static_cast<WPARAM>(hit);
        out->lParam = MAKELPARAM(in.pt.x, in.pt.y);
    }
    return true;
}

bool routeKey(const RawInput& in, MSG* out) {
    State& s = S();
    bool down = in.message == WM_KEYDOWN;
    // Must be read before setKey overwrites the state; it becomes the previous-state bit below.
    bool wasDown = s.keys[in.vk & 0xFF] & 0x80;
    setKey(in.vk, down);
    // Without a live focus window, keys go to the active window.
    HWND target = W(s.focus) ? s.focus : s.active;
    if (!W(target)) return false;
    bool alt = s.keys[VK_MENU] & 0x80;
    // Alt with Control held stays an ordinary key. VK_MENU is tested by code because on its own
    // release the table already shows Alt as up.
    bool sys = (alt && !(s.keys[VK_CONTROL] & 0x80)) || in.vk == VK_F10 || in.vk == VK_MENU;
    *out = MSG{};
    out->hwnd = target;
    out->message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    out->wParam = in.vk;
    // Repeat count 1 sits in the low bits, bit 29 is Alt, bit 30 the previous state (always set on
    // release) and bit 31 the release. A first press with Alt held gives 0x20000001.
    uint64_t l = 1;
    if (alt) l |= 1u << 29;
    if (down ? wasDown : true) l |= 1u << 30;
    if (!down) l |= 1u << 31;
    // The typed character is stored plus one above bit 32, so zero there means none: 'A' (65) is
    // stored as 66.
    if (in.typed >= 0) l |= static_cast<uint64_t>((in.typed & 0xFF) + 1) << 32;
    out->lParam = static_cast<LPARAM>(l);
    out->time = in.time;
    out->pt = s.cursorPos;
    return true;
}

} // namespace

namespace winimpl {

// Updates the key table and pointer as it routes, so events must be passed in the order they were
// queued. On false, out may already have been cleared and holds nothing to deliver.
bool RouteInput(const RawInput& in, MSG* out) { return in.mouse ? routeMouse(in, out) : routeKey(in, out); }

// Makes h the active window, or none when h is null; dead windows and children are refused. The
// state changes before any message goes out, so handlers already see the new active window.
void ActivateWindow(HWND h, UINT how) {
    State& s = S();
    HWND old = s.active;
    if (old == h) return;
    if (h && (!W(h) || (W(h)->style & WS_CHILD))) return;
    s.active = h;
    if (W(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM32(h.id, IsIconic(old) ? 1 : 0));
    }
    // A handler of the old window may have activated something else; that nested call has done its
    // work, so this one stops.
    if (s.active != h) return;
    if (W(h)) {
        auto& list = s.topLevels;
        // Activation also brings the window to the front of the top-level z-order.
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
        list.insert(list.begin(), h);
        SendMessage(h, WM_NCACTIVATE, TRUE, 0);
        SendMessage(h, WM_ACTIVATE, how, MAKELPARAM32(old.id, IsIconic(h) ? 1 : 0));
    } else if (s.focus) {
        SetFocus(HWND{});
    }
}

// Drops the input state's references to h. Capture and focus are also dropped when a descendant of
// h holds them.
void ForgetWindowInput(HWND h) {
    State& s = S();
    if (s.capture && (s.capture == h || IsChild(h, s.capture))) s.capture = HWND{};
    if (s.focus && (s.focus == h || IsChild(h, s.focus))) {
        HWND f = s.focus;
        // Cleared before WM_KILLFOCUS, so the handler finds no focus window.
        s.focus = HWND{};
        SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    if (s.active == h) {
        // Cleared first so that ActivateWindow below doesn't treat h as the old window and send it
        // deactivation messages.
        s.active = HWND{};
        Window* w = W(h);
        HWND next;
        // A visible owner is the first choice to succeed h; otherwise the topmost visible, enabled
        // top-level window is taken.
        if (w && W(w->owner) && !W(w->owner)->destroying && (W(w->owner)->style & WS_VISIBLE))
            next = w->owner;
        for (size_t i = 0; !next && i < s.topLevels.size(); ++i) {
            HWND t = s.topLevels[i];
            Window* tw = W(t);
            if (t != h && tw && !tw->destroying && (tw->style & WS_VISIBLE) &&
                !(tw->style & WS_DISABLED))
                next = t;
        }
        if (next) ActivateWindow(next, WA_ACTIVE);
    }
    if (s.caret.hwnd == h) s.caret = Caret{};
    if (s.track.active && s.track.hwnd == h) s.track = ScrollTrack{};
    if (s.move.active && s.move.hwnd == h) s.move = MoveTrack{};
    if (s.lastClick.hwnd == h) s.lastClick.valid = false;
    // Messages already routed to h but not yet read are discarded.
    for (auto it = s.routed.begin(); it != s.routed.end();)
        it = it->hwnd == h ? s.routed.erase(it) : it + 1;
}

// Sends no messages, so no window hears of losing focus or activation. The queues are not touched
// here.
void ResetInputState() {
    State& s = S();
    s.active = HWND{};
    s.focus = HWND{};
    s.capture = HWND{};
    s.caret = Caret{};
    s.cursor = HCURSOR{};
    s.cursorPos = POINT{};
    for (BYTE& k : s.keys) k = 0;
    s.lastClick = LastClick{};
    s.track = ScrollTrack{};
    s.move = MoveTrack{};
}

} // namespace winimpl

void QueueMouseInput(UINT message, POINT screen, UINT keys) {
    RawInput in;
    in.mouse = true;
    in.message = message;
    in.pt = screen;
    // Button flags are dropped because the key table tracks buttons from the press and release
    // messages.
    in.keys = keys & (MK_SHIFT | MK_CONTROL);
    // Stamped when queued, so double-click timing doesn't depend on when the event is routed.
    in.time = GetTickCount();
    S().input.push_back(in);
}

void QueueKeyInput(UINT vk, BOOL down, int typedChar) {
    RawInput in;
    in.message = down ? WM_KEYDOWN : WM_KEYUP;
    in.vk = vk & 0xFF;
    // A negative value means the key typed no character.
    in.typed = typedChar;
    in.time = GetTickCount();
    S().input.push_back(in);
}

HWND GetActiveWindow() { return W(S().active) ? S().active : HWND{}; }

// Activates the top-level window that holds hwnd and returns the previously active one. Null comes
// back for a dead handle, a disabled top-level window, or when nothing was active.
HWND SetActiveWindow(HWND hwnd) {
    winimpl::ViewChanged();
    HWND old = GetActiveWindow();
    Window* w = W(hwnd);
    if (!w) return HWND{};
    HWND top = TopLevelOf(hwnd);
    if (!IsWindowEnabled(top)) return HWND{};
    ActivateWindow(top, WA_ACTIVE);
    return old;
}

HWND GetFocus() { return W(S().focus) ? S().focus : HWND{}; }

HWND SetFocus(HWND hwnd) {
    winimpl::ViewChanged();
    State& s = S();
    HWND old = GetFocus();
    if (hwnd) {
        Window* w = W(hwnd);
        if (!w || (w->style & WS_DISABLED) || w->destroying) return HWND{};
        if (hwnd == old) return old;
        HWND top = TopLevelOf(hwnd);
        // Activation comes before the focus change. Its handlers may destroy hwnd or move the
        // focus themselves, hence the check after it and the second GetFocus.
        if (s.active != top) ActivateWindow(top, WA_ACTIVE);
        if (!W(hwnd)) return old;
    } else if (!old) {
        return HWND{};
    }
    HWND prev = GetFocus();
    if (prev == hwnd) return old;
    // Set before the messages; if the WM_KILLFOCUS handler moves the focus again, WM_SETFOCUS is
    // not sent for this stale target.
    s.focus = hwnd;
    if (prev) SendMessage(prev, WM_KILLFOCUS, hwnd.id, 0);
    if (s.focus == hwnd && W(hwnd)) SendMessage(hwnd, WM_SETFOCUS, prev.id, 0);
    return old;
}

HWND GetCapture() { return W(S().capture) ? S().capture : HWND{}; }

HWND SetCapture(HWND hwnd) {
    HWND old = GetCapture();
    // A dead or null handle leaves the current capture in place; ReleaseCapture is what clears it.
    if (W(hwnd)) S().capture = hwnd;
    return old;
}

void ReleaseCapture() { S().capture = HWND{}; }

SHORT GetKeyState(int vk) {
    BYTE k = S().keys[vk & 0xFF];
    // A held key gives a negative value and bit 0 is the toggle: 0x81 becomes 0xFF81, or -127. The
    // table reflects routed events, not those still queued.
    return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

// There is one caret for all windows, so this replaces any other. It starts with a hide count of 1
// and needs one ShowCaret to appear; a size of zero or less becomes the border size.
BOOL CreateCaret(HWND hwnd, HDC, int width, int height) {
    winimpl::ViewChanged();
    if (!W(hwnd)) return FALSE;
    Caret c;
    c.hwnd = hwnd;
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    S().caret = c;
    return TRUE;
}

BOOL DestroyCaret() {
    winimpl::ViewChanged();
    if (!S().caret.hwnd) return FALSE;
    S().caret = Caret{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    winimpl::ViewChanged();
    Caret& c = S().caret;
    if (!c.hwnd) return FALSE;
    c.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
    if (!pt) return FALSE;
    *pt = S().caret.pos;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    winimpl::ViewChanged();
    Caret& c = S().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
    // Hides are counted: two HideCaret calls need two ShowCaret calls. The count stops at zero, so
    // extra shows aren't saved up. A null hwnd matches whichever window owns the caret.
    if (c.hide > 0) --c.hide;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    winimpl::ViewChanged();
    Caret& c = S().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
    ++c.hide;
    return TRUE;
}

CaretState GetCaretState() {
    const Caret& c = S().caret;
    CaretState st;
    // If the caret's window is gone, the default state is returned.
    if (!W(c.hwnd)) return st;
    st.hwnd = c.hwnd;
    st.width = c.width;
    st.height = c.height;
    st.pos = c.pos;
    st.visible = c.hide == 0;
    return st;
}

UINT GetDoubleClickTime() { return 500; }

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = S().cursor;
    S().cursor = cursor;
    return old;
}

HCURSOR GetCursor() { return S().cursor; }

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    *pt = S().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Only the stored position changes: no mouse message is queued, and the next routed mouse
    // event overwrites it.
    S().cursorPos = POINT{x, y};
    return TRUE;
}

namespace {
int beeps = 0;
} // namespace

// Makes no sound; calls are only counted, for BeepCount to report.
BOOL MessageBeep(UINT) {
    ++beeps;
    return TRUE;
}

int BeepCount() { return beeps; }

void ResetBeepCount() { beeps = 0; }
