// MDI: the client window, its children in creation order, activation, maximise and
// restore, tile, cascade and icon arrangement, and the window menu.
#include "platform/mdi.h"

#include "platform/ctl_internal.h"
#include "platform/menu.h"

#include <algorithm>

namespace {

// Sent to the client when the window menu must be built again.
constexpr UINT kRefreshMenu = WM_USER + 0x7F00;

// Per-client state that the client, frame and child procedures share, attached at WM_NCCREATE and
// looked up again from the window handle. Code that sends messages or moves windows runs other
// window procedures, so a pointer to it may be stale afterwards. activate, create, destroyChild
// and cascade therefore look it up again before going on.
struct Client : winimpl::ControlState {
    HMENU windowMenu;
    UINT firstId = 0;
    std::vector<HWND> children; // creation order
    // Null when no child is active. prune resets it once the window is gone, so test it with
    // IsWindow before use.
    HWND active;
    int menuBase = -1; // where our items start in the window menu; -1: none added
};

// Callers take null to mean that the window carries no client state. GetDisplayedTitle depends on
// this to pick the MDI client out of a frame's children.
Client* clientOf(HWND h) { return ctl::StateOf<Client>(h); }

// Children can be destroyed without going through destroyChild, so dead handles are dropped here
// before the list or the active child is used.
void prune(Client& c) {
    c.children.erase(std::remove_if(c.children.begin(), c.children.end(), [](HWND h) { return !IsWindow(h); }),
                     c.children.end());
    if (!IsWindow(c.active)) c.active = HWND{};
}

// Null when the parent is not an MDI client; DefMDIChildProc then skips the client's part, or on
// WM_CLOSE destroys the window itself.
HWND clientOfChild(HWND child) {
    HWND p = GetParent(child);
    return winimpl::IsMdiClient(p) ? p : HWND{};
}

// The buffer limits a title to 255 characters plus the terminator.
std::string titleOf(HWND h) {
    char buf[256];
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// Rebuilds the list of children from scratch: cuts the menu back to menuBase, then appends a
// separator and one item per visible child.
void refreshMenu(HWND client) {
    Client* c = clientOf(client);
    if (!c) return;
    prune(*c);
    HMENU m = c->windowMenu;
    if (!IsMenu(m)) {
        c->menuBase = -1;
        return;
    }
    // Deletes from menuBase to the end, so items appended behind the list by other code go with
    // it.
    if (c->menuBase >= 0)
        while (GetMenuItemCount(m) > c->menuBase) DeleteMenu(m, static_cast<UINT>(c->menuBase), MF_BYPOSITION);
    // With 3 items of its own, the menu gets base 3: the separator lands at position 3 and the
    // children start at 4.
    c->menuBase = GetMenuItemCount(m);
    std::vector<HWND> shown;
    for (HWND ch : c->children)
        if (GetWindowLong(ch, GWL_STYLE) & WS_VISIBLE) shown.push_back(ch);
    if (shown.empty()) return;
    AppendMenu(m, MF_SEPARATOR, 0u, nullptr);
    int n = 1;
    for (HWND ch : shown) {
        std::string text = "&" + std::to_string(n++) + " " + titleOf(ch);
        UINT flags = MF_STRING | (ch == c->active ? MF_CHECKED : MF_UNCHECKED);
        // The item's command is the child's control id, which DefFrameProc matches to find the
        // child. The digit shown counts visible children, so it can differ from the id's offset
        // when one is hidden.
        AppendMenu(m, flags, static_cast<UINT>(GetDlgCtrlID(ch)), text.c_str());
    }
    if (HWND frame = GetParent(client)) DrawMenuBar(frame);
}

// Keeps ids consecutive from firstId in creation order. With firstId 100 and children at 100, 101
// and 102, destroying the second moves the third to 101. Menu items still hold the old ids until
// refreshMenu runs, so call that afterwards.
void renumber(Client& c) {
    UINT id = c.firstId;
    for (HWND ch : c.children) SetWindowLong(ch, GWL_ID, static_cast<LONG>(id++));
}

// The maximised state is not stored; it is read from the active child, so it changes meaning as
// soon as active does.
bool maximised(const Client& c) { return IsWindow(c.active) && IsZoomed(c.active); }

// Moves activation from the old child to the new one: deactivation messages first, then z-order,
// activation messages, focus and the menu's check mark. A null child just deactivates; a window
// not in the list is ignored.
void activate(HWND client, HWND child) {
    Client* c = clientOf(client);
    if (!c) return;
    prune(*c);
    if (child && std::find(c->children.begin(), c->children.end(), child) == c->children.end()) return;
    HWND old = c->active;
    if (old == child) return;
    // Read before active changes, since maximised looks at the active child.
    bool wasMax = maximised(*c);
    // Set before any message goes out, so a nested request for the same child, such as one from
    // WM_CHILDACTIVATE, ends at the equality test above.
    c->active = child;
    if (IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELPARAM32(child.id, old.id));
    }
    // The old child's procedure may have destroyed the client or activated another child; the
    // nested change then stands and the rest is skipped.
    if ((c = clientOf(client)) == nullptr || c->active != child) return;
    if (IsWindow(child)) {
        // A maximised child hands the maximised state on.
        if (wasMax && IsWindow(old) && IsZoomed(old)) {
            ShowWindow(child, SW_SHOWMAXIMIZED);
            // Takes the old child out of its maximised state without activating it again.
            ShowWindow(old, SW_SHOWNOACTIVATE);
        }
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELPARAM32(child.id, old.id));
        if (IsWindow(child)) {
            HWND f = GetFocus();
            // Focus already inside the child, for example in one of its controls, stays where it
            // is.
            if (!f || !(f == child || IsChild(child, f))) SetFocus(child);
        }
    }
    refreshMenu(client);
}

// The child after (or before) `from` in creation order among the visible ones.
HWND nextChild(Client& c, HWND from, bool previous) {
    prune(c);
    std::vector<HWND> v;
    for (HWND h : c.children)
        if ((GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(h)) v.push_back(h);
    if (v.empty()) return HWND{};
    // A null from means the active child.
    auto it = std::find(v.begin(), v.end(), from ? from : c.active);
    // A starting child that is hidden, disabled or gone has no position here, so the walk starts
    // at the first candidate.
    if (it == v.end()) return v.front();
    long i = it - v.begin(), n = static_cast<long>(v.size());
    // Adding n before the second remainder keeps the index from going negative: with 3 children,
    // going back from 0 gives (-1 % 3 + 3) % 3 = 2. A lone child yields itself, which callers that
    // need a different one must check.
    return v[static_cast<size_t>(((previous ? i - 1 : i + 1) % n + n) % n)];
}

// Creates the child, lists it, numbers it and activates it. Returns its handle value, or 0 if
// creation fails or the child does not survive activation.
LRESULT create(HWND client, const MDICREATESTRUCT* mcs) {
    Client* c = clientOf(client);
    if (!c || !mcs) return 0;
    prune(*c);
    RECT rc;
    GetClientRect(client, &rc);
    int k = static_cast<int>(c->children.size());
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    if (x == CW_USEDEFAULT) {
        // Steps 24 pixels per existing child and starts over after eight: the fourth child goes to
        // 72,72, the ninth back to 0,0. A default x replaces y as well, just as a default cx
        // replaces cy.
        x = 24 * (k % 8);
        y = 24 * (k % 8);
    }
    if (cx == CW_USEDEFAULT) {
        cx = rc.right * 3 / 4;
        cy = rc.bottom * 3 / 4;
    }
    // A new child takes over the maximised state of the active one. WS_MAXIMIZE is stripped from
    // the style below and applied after activation instead.
    bool wantMax = (mcs->style & WS_MAXIMIZE) || maximised(*c);
    DWORD style = (mcs->style & ~(WS_MAXIMIZE | WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU |
                  WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
    UINT id = c->firstId + static_cast<UINT>(k);
    // The MDICREATESTRUCT itself is passed as the creation parameter, so the child's procedure can
    // reach its lParam.
    HWND child = CreateWindowEx(0, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                                HMENU(id), mcs->hOwner, const_cast<MDICREATESTRUCT*>(mcs));
    if (!child) return 0;
    if (!(c = clientOf(client))) return child.id;
    // The child joins the list after its creation messages have run, so an activation request sent
    // during them is ignored by activate.
    c->children.push_back(child);
    renumber(*c);
    activate(client, child);
    if (wantMax && IsWindow(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
    refreshMenu(client);
    return IsWindow(child) ? child.id : 0;
}

// Hands activation to another child before destroying this one, so the closing child still
// receives its deactivation messages as a live window. Windows that are not children of this
// client are left alone.
void destroyChild(HWND client, HWND child) {
    Client* c = clientOf(client);
    if (!c || !IsWindow(child) || GetParent(child) != client) return;
    if (c->active == child) {
        bool wasMax = IsZoomed(child);
        HWND next = nextChild(*c, child, false);
        // nextChild returns the same window when it is the sole candidate; that counts as having
        // no successor.
        if (next == child) next = HWND{};
        if (next) {
            activate(client, next);
            if (wasMax && IsWindow(next)) ShowWindow(next, SW_SHOWMAXIMIZED);
        } else {
            c->active = HWND{};
            SendMessage(child, WM_MDIACTIVATE, FALSE, MAKELPARAM32(0, child.id));
        }
    }
    DestroyWindow(child);
    if ((c = clientOf(client))) {
        prune(*c);
        renumber(*c);
    }
    refreshMenu(client);
}

// The children that tile and cascade may move: visible, not minimised and, on request, enabled.
std::vector<HWND> arrangeable(Client& c, bool skipDisabled) {
    prune(c);
    std::vector<HWND> v;
    for (HWND h : c.children) {
        if (!(GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) || IsIconic(h)) continue;
        if (skipDisabled && !IsWindowEnabled(h)) continue;
        v.push_back(h);
    }
    return v;
}

// Takes the height of the first visible minimised child for the whole row, or 0 if there is none,
// so tile and cascade can leave the bottom strip free.
int iconRowHeight(Client& c) {
    for (HWND h : c.children)
        if (IsIconic(h) && (GetWindowLong(h, GWL_STYLE) & WS_VISIBLE)) {
            RECT r;
            GetWindowRect(h, &r);
            return r.bottom - r.top;
        }
    return 0;
}

void tile(HWND client, UINT how) {
    Client* c = clientOf(client);
    if (!c) return;
    // Restored first, so that the active child is arranged at normal size with the others.
    if (maximised(*c)) ShowWindow(c->active, SW_SHOWNOACTIVATE);
    auto v = arrangeable(*c, how & MDITILE_SKIPDISABLED);
    int n = static_cast<int>(v.size());
    if (!n) return;
    RECT rc;
    GetClientRect(client, &rc);
    int width = rc.right, height = rc.bottom - iconRowHeight(*c);
    for (int i = 0; i < n; ++i) {
        if (how & MDITILE_HORIZONTAL) {
            int step = height / n;
            // The last child takes the remainder of the division: a height of 500 for 3 children
            // gives 166, 166 and 168. The widths below work the same way.
            int h = i == n - 1 ? height - step * (n - 1) : step;
            MoveWindow(v[static_cast<size_t>(i)], 0, step * i, width, h, TRUE);
        } else {
            int step = width / n;
            int w = i == n - 1 ? width - step * (n - 1) : step;
            MoveWindow(v[static_cast<size_t>(i)], step * i, 0, w, height, TRUE);
        }
    }
}

void cascade(HWND client) {
    Client* c = clientOf(client);
    if (!c) return;
    if (maximised(*c)) ShowWindow(c->active, SW_SHOWNOACTIVATE);
    auto v = arrangeable(*c, false);
    int n = static_cast<int>(v.size());
    RECT rc;
    GetClientRect(client, &rc);
    // Each child gives up the total offset, so the last one ends at the client's edge: with 3
    // children in a width of 400, each is 352 wide and the last spans 48 to 400. The lower bound
    // of 1 below keeps sizes positive in a small client.
    int shrink = 24 * (n - 1);
    for (int i = 0; i < n; ++i)
        MoveWindow(v[static_cast<size_t>(i)], 24 * i, 24 * i, std::max(rc.right - shrink, 1),
                   std::max(rc.bottom - iconRowHeight(*c) - shrink, 1), TRUE);
    if ((c = clientOf(client)) && IsWindow(c->active))
        SetWindowPos(c->active, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Lines the minimised children up from the left along the bottom edge at their present size; k
// counts just those, so other children leave no gaps.
void arrangeIcons(HWND client) {
    Client* c = clientOf(client);
    if (!c) return;
    prune(*c);
    RECT rc;
    GetClientRect(client, &rc);
    int k = 0;
    for (HWND h : c->children) {
        if (!IsIconic(h)) continue;
        RECT r;
        GetWindowRect(h, &r);
        int w = r.right - r.left, hh = r.bottom - r.top;
        MoveWindow(h, k * w, rc.bottom - hh, w, hh, TRUE);
        ++k;
    }
}

} // namespace

LRESULT MdiClientWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Client* c = clientOf(h);
    switch (msg) {
    case WM_NCCREATE: {
        Client* nc = ctl::Attach<Client>(h);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        // Without creation parameters the client has no window menu and its child ids start at 0.
        if (nc && cs && cs->lpCreateParams) {
            auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            nc->windowMenu = ccs->hWindowMenu;
            nc->firstId = ccs->idFirstChild;
        }
        return DefWindowProc(h, msg, wp, lp);
    }
    case WM_MDICREATE: return create(h, reinterpret_cast<const MDICREATESTRUCT*>(lp));
    // Child handles travel in wParam as their 32-bit values.
    case WM_MDIDESTROY: destroyChild(h, HWND(static_cast<uint32_t>(wp))); return 0;
    case WM_MDIACTIVATE: activate(h, HWND(static_cast<uint32_t>(wp))); return 0;
    case WM_MDIGETACTIVE:
        if (!c) return 0;
        prune(*c);
        return MAKELPARAM32(c->active.id, maximised(*c) ? 1 : 0);
    case WM_MDIRESTORE: {
        HWND child(static_cast<uint32_t>(wp));
        if (GetParent(child) == h) ShowWindow(child, SW_RESTORE);
        if (HWND frame = GetParent(h)) DrawMenuBar(frame);
        return 0;
    }
    case WM_MDIMAXIMIZE: {
        HWND child(static_cast<uint32_t>(wp));
        if (GetParent(child) != h) return 0;
        // Activated before maximising, because maximised looks only at the active child.
        activate(h, child);
        ShowWindow(child, SW_SHOWMAXIMIZED);
        if (HWND frame = GetParent(h)) DrawMenuBar(frame);
        return 0;
    }
    case WM_MDINEXT:
        if (c) {
            HWND next = nextChild(*c, HWND(static_cast<uint32_t>(wp)), lp != 0);
            if (next) activate(h, next);
        }
        return 0;
    case WM_MDITILE: tile(h, static_cast<UINT>(wp)); return TRUE;
    case WM_MDICASCADE: cascade(h); return TRUE;
    case WM_MDIICONARRANGE: arrangeIcons(h); return 0;
    case WM_MDISETMENU: {
        if (!c) return 0;
        HMENU frameMenu(LOHALF(lp)), windowMenu(HIHALF(lp));
        HWND frame = GetParent(h);
        HMENU old = GetMenu(frame);
        if (windowMenu && windowMenu != c->windowMenu) {
            // The list of children moves to the new window menu.
            if (IsMenu(c->windowMenu) && c->menuBase >= 0)
                while (GetMenuItemCount(c->windowMenu) > c->menuBase)
                    DeleteMenu(c->windowMenu, static_cast<UINT>(c->menuBase), MF_BYPOSITION);
            c->windowMenu = windowMenu;
            // Makes refreshMenu take the new menu's present item count as the base instead of
            // cutting it at the old menu's position.
            c->menuBase = -1;
        }
        if (frameMenu) SetMenu(frame, frameMenu);
        refreshMenu(h);
        return old.id;
    }
    case WM_PARENTNOTIFY:
        // Posted rather than run at once: the child still exists during its WM_DESTROY, and prune
        // can drop it only once it is gone.
        if (LOWORD(wp) == WM_DESTROY) PostMessage(h, kRefreshMenu, 0, 0);
        return 0;
    case kRefreshMenu: refreshMenu(h); return 0;
    case WM_SIZE:
        // Maximising again refits the child to the client's new size.
        if (c && maximised(*c)) ShowWindow(c->active, SW_SHOWMAXIMIZED);
        return DefWindowProc(h, msg, wp, lp);
    case WM_SETFOCUS:
        if (c && IsWindow(c->active)) SetFocus(c->active);
        return 0;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
    Client* c = clientOf(client);
    switch (msg) {
    case WM_COMMAND:
        // A zero lParam marks a menu or accelerator command; control notifications carry the
        // control's handle and go to the default procedure.
        if (c && lp == 0) {
            prune(*c);
            UINT id = LOWORD(wp);
            for (HWND ch : c->children)
                if (static_cast<UINT>(GetDlgCtrlID(ch)) == id) {
                    if (IsIconic(ch)) ShowWindow(ch, SW_RESTORE);
                    SendMessage(client, WM_MDIACTIVATE, ch.id, 0);
                    return 0;
                }
        }
        return DefWindowProc(frame, msg, wp, lp);
    case WM_SIZE:
        // A minimised frame reports no useful size, so the client keeps its last one.
        if (IsWindow(client) && wp != SIZE_MINIMIZED)
            MoveWindow(client, 0, 0, LOWORD(static_cast<DWORD>(lp)), HIWORD(static_cast<DWORD>(lp)), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (IsWindow(client)) SetFocus(client);
        return 0;
    case WM_CLOSE: DestroyWindow(frame); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    default: return DefWindowProc(frame, msg, wp, lp);
    }
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
    HWND client = clientOfChild(child);
    switch (msg) {
    case WM_CLOSE:
        // Going through the client lets destroyChild activate a successor, renumber the rest and
        // rebuild the menu.
        if (client) SendMessage(client, WM_MDIDESTROY, child.id, 0);
        else DestroyWindow(child);
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are
        // masked off before comparing.
        switch (wp & 0xFFF0) {
        case SC_MAXIMIZE:
            if (client) SendMessage(client, WM_MDIMAXIMIZE, child.id, 0);
            return 0;
        case SC_RESTORE:
            if (client) SendMessage(client, WM_MDIRESTORE, child.id, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(child, SW_MINIMIZE);
            if (client) {
                Client* c = clientOf(client);
                if (c && c->active == child) {
                    HWND next = nextChild(*c, child, false);
                    // A lone child stays active while minimised, since nextChild then returns the
                    // child itself.
                    if (next && next != child) activate(client, next);
                }
            }
            return 0;
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
            if (client) SendMessage(client, WM_MDINEXT, child.id, (wp & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        // Sent as WM_CLOSE so that the child's own procedure can handle or refuse it first.
        case SC_CLOSE: SendMessage(child, WM_CLOSE, 0, 0); return 0;
        default: return DefWindowProc(child, msg, wp, lp);
        }
    case WM_CHILDACTIVATE:
        if (client) SendMessage(client, WM_MDIACTIVATE, child.id, 0);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text first; the menu rebuilt afterwards reads it
        // back.
        LRESULT r = DefWindowProc(child, msg, wp, lp);
        if (client) refreshMenu(client);
        return r;
    }
    case WM_SHOWWINDOW:
        // WM_SHOWWINDOW arrives before the visibility changes, and refreshMenu tests WS_VISIBLE,
        // so the rebuild is posted for later.
        if (client) PostMessage(client, kRefreshMenu, 0, 0);
        return 0;
    case WM_SIZE: {
        LRESULT r = DefWindowProc(child, msg, wp, lp);
        // Maximising and restoring also arrive as a size change, so the frame's menu bar is
        // redrawn here.
        if (client)
            if (HWND frame = GetParent(client)) DrawMenuBar(frame);
        return r;
    }
    default: return DefWindowProc(child, msg, wp, lp);
    }
}

// TRUE means the key was used here and the message loop should not dispatch it further.
BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
    Client* c = clientOf(client);
    if (!c || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // GetKeyState is negative while the key is down.
    if (GetKeyState(VK_CONTROL) >= 0) return FALSE;
    prune(*c);
    if (!IsWindow(c->active)) return FALSE;
    if (msg->wParam == VK_F4) {
        // Takes the same path as the system menu: SC_CLOSE, then WM_CLOSE, then WM_MDIDESTROY at
        // the client.
        SendMessage(c->active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == VK_F6) {
        SendMessage(client, WM_MDINEXT, c->active.id, GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

std::string GetDisplayedTitle(HWND hwnd) {
    std::string own = IsWindow(hwnd) ? titleOf(hwnd) : std::string{};
    // Searches the direct children for a client whose active child is maximised; a frame titled
    // Editor over notes.txt gives "Editor - [notes.txt]". Otherwise the window's own text is
    // returned, empty for an invalid handle.
    for (HWND ch = GetWindow(hwnd, GW_CHILD); ch; ch = GetWindow(ch, GW_HWNDNEXT)) {
        Client* c = clientOf(ch);
        if (!c) continue;
        prune(*c);
        if (maximised(*c)) return own + " - [" + titleOf(c->active) + "]";
    }
    return own;
}
