// Where windows are: the non-client layout, coordinates, showing, minimising and
// maximising, moving and sizing, z-order, enabling, hit testing and the system values.
#include "platform/gdi.h"
#include "platform/win.h"
#include "platform/win_internal.h"

#include <algorithm>

using namespace winimpl;

namespace {

// These pixel sizes feed the layout in ComputeFrame, the reverse sum in AdjustWindowRectEx and the
// answers of GetSystemMetrics. Using the same constants keeps the three in agreement.
constexpr int kCaption = 20;
constexpr int kBorder = 1;
constexpr int kFrame = 4;
constexpr int kScroll = 17;
constexpr int kMenuBar = 18;
// Two less than the caption height, which leaves one pixel above and below each caption button.
constexpr int kBox = 18;
constexpr int kMinimisedWidth = 160;

int rw(const RECT& r) { return r.right - r.left; }
int rh(const RECT& r) { return r.bottom - r.top; }

// Moves a window within its siblings, or within the top-level list. Both lists run front to back:
// the hit tests below take the first match, so index 0 is the frontmost window.
bool reorder(Window& w, HWND after) {
    std::vector<HWND>* list = &S().topLevels;
    if (w.style & WS_CHILD) {
        Window* p = W(w.parent);
        if (!p) return false;
        list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), w.self);
    if (it == list->end()) return false;
    list->erase(it);
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list->insert(list->begin(), w.self);
    } else if (after == HWND_BOTTOM) {
        list->push_back(w.self);
    } else {
        // The search runs after the removal, so the position is already correct for the shortened
        // list. Moving A behind B in [A, B, C] gives [B, C], then [B, A, C]. If the given window
        // is not in the list, the moved one goes to the front.
        auto at = std::find(list->begin(), list->end(), after);
        list->insert(at == list->end() ? list->begin() : at + 1, w.self);
    }
    return true;
}

// The area a window is maximised into or lined up against: the parent's client for a child, the
// whole screen otherwise. Its origin is (0, 0), matching the coordinates in which the window's own
// rect is kept.
RECT parentClient(const Window& w) {
    RECT r{0, 0, S().screenWidth, S().screenHeight};
    if (w.style & WS_CHILD) GetClientRect(w.parent, &r);
    return r;
}

void minimise(HWND h) {
    Window* w = W(h);
    if (!w || (w->style & WS_MINIMIZE)) return;
    // Only a normal rectangle is worth saving. A maximised window already stored its own when it
    // was maximised, and overwriting that would make restore return to the maximised size.
    if (!(w->style & WS_MAXIMIZE)) w->restoreRect = w->rect;
    w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    int b = FrameBorder(w->style, w->exStyle);
    int height = (HasCaption(w->style) ? kCaption : 0) + 2 * b;
    RECT r;
    if (w->style & WS_CHILD) {
        // A caption bar along the bottom of the parent, after the bars already there.
        int k = 0;
        // Each minimised sibling takes one slot of 160 pixels, so with two of them this bar spans
        // x from 320 to 480.
        if (Window* p = W(w->parent))
            for (HWND c : p->children)
                if (c != h && W(c) && (W(c)->style & WS_MINIMIZE)) ++k;
        RECT pc = parentClient(*w);
        r = RECT{k * kMinimisedWidth, pc.bottom - height, (k + 1) * kMinimisedWidth, pc.bottom};
    } else {
        r = RECT{w->rect.left, w->rect.top, w->rect.left + kMinimisedWidth, w->rect.top + height};
    }
    // Passing true makes WM_SIZE go out even if the client size happens not to change, because the
    // state did.
    ApplyWindowRect(h, r, true);
}

void maximise(HWND h) {
    Window* w = W(h);
    if (!w) return;
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->restoreRect = w->rect;
    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    int b = FrameBorder(w->style, w->exStyle);
    RECT pc = parentClient(*w);
    RECT r;
    if (w->style & WS_CHILD) {
        // The client fills the parent's client; caption and frame lie outside it.
        int cap = HasCaption(w->style) ? kCaption : 0;
        // For a parent client of 800 by 600, a border of 4 and a caption, this gives (-4, -24,
        // 804, 604). Taking off the frame and the 20-pixel caption leaves exactly 800 by 600 at
        // (0, 0) when there are no scroll bars.
        r = RECT{pc.left - b, pc.top - b - cap, pc.right + b, pc.bottom + b};
    } else {
        // A top-level window keeps its caption on the screen; only the border hangs over the
        // edges.
        r = RECT{pc.left - b, pc.top - b, pc.right + b, pc.bottom + b};
    }
    ApplyWindowRect(h, r, true);
}

void restore(HWND h) {
    Window* w = W(h);
    if (!w || !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
    // The bits must be cleared before ApplyWindowRect, which copies the style into frameStyle and
    // lays out the frame from it.
    w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    ApplyWindowRect(h, w->restoreRect, true);
}

void hide(HWND h) {
    Window* w = W(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    SendMessage(h, WM_SHOWWINDOW, FALSE, 0);
    // The WM_SHOWWINDOW handler may destroy the window, so it is looked up again before its style
    // is touched.
    w = W(h);
    if (!w) return;
    w->style &= ~WS_VISIBLE;
    State& s = S();
    // Neither capture nor focus may stay inside a hidden subtree. A child hands focus to its
    // parent, while a top-level window leaves nobody focused.
    if (s.capture && (s.capture == h || IsChild(h, s.capture))) ReleaseCapture();
    if (s.focus && (s.focus == h || IsChild(h, s.focus))) {
        if (w->style & WS_CHILD) SetFocus(w->parent);
        else SetFocus(HWND{});
    }
    if (s.active == h) {
        // The owner, else the next visible top-level window, becomes active.
        HWND next = W(w->owner) && (W(w->owner)->style & WS_VISIBLE) ? w->owner : HWND{};
        // The list runs front to back, so this picks the frontmost candidate that is visible and
        // enabled. If there is none, ActivateWindow receives an empty handle.
        if (!next)
            for (HWND t : s.topLevels)
                if (t != h && W(t) && (W(t)->style & WS_VISIBLE) && !(W(t)->style & WS_DISABLED)) {
                    next = t;
                    break;
                }
        ActivateWindow(next, WA_ACTIVE);
    }
}

// Makes the window visible without activating it. Activation is left to ShowWindow and
// SetWindowPos, which have their own conditions for it.
void show(HWND h) {
    Window* w = W(h);
    if (!w || (w->style & WS_VISIBLE)) return;
    SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
    w = W(h);
    if (!w) return;
    w->style |= WS_VISIBLE;
    InvalidateAll(h, true);
}

} // namespace

namespace winimpl {

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. Testing for any
// bit would give a caption to a window that has just a border.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The tests run from the widest frame down. A captioned window has both WS_DLGFRAME and WS_BORDER,
// so without a thick or modal frame it falls through to the 1-pixel border.
int FrameBorder(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return kFrame;
    if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
        return kFrame;
    if (style & WS_BORDER) return kBorder;
    return 0;
}

// Splits the window rectangle into its parts, measured from the window's top-left corner; parts
// that do not apply keep their initial value. Most of the layout follows frameStyle, recorded by
// the last ApplyWindowRect, so changing a style bit does not move the parts until the rectangle is
// applied again.
Frame ComputeFrame(const Window& w) {
    Frame f;
    int width = rw(w.rect), height = rh(w.rect);
    DWORD style = w.frameStyle;
    int b = FrameBorder(style, w.exStyle);
    f.border = b;
    int top = b;
    if (HasCaption(style)) {
        f.caption = RECT{b, b, width - b, b + kCaption};
        // Buttons are placed from the right edge inwards, and a missing one leaves no gap. At
        // width 200 and border 4, right starts at 195: close takes 177 to 195, maximise 159 to 177
        // and minimise 141 to 159.
        int right = width - b - 1;
        if (style & WS_SYSMENU) {
            f.closeBox = RECT{right - kBox, b + 1, right, b + 1 + kBox};
            right -= kBox;
            f.sysBox = RECT{b + 1, b + 1, b + 1 + kBox, b + 1 + kBox};
        }
        if (style & WS_MAXIMIZEBOX) {
            f.maxBox = RECT{right - kBox, b + 1, right, b + 1 + kBox};
            right -= kBox;
        }
        if (style & WS_MINIMIZEBOX) f.minBox = RECT{right - kBox, b + 1, right, b + 1 + kBox};
        top += kCaption;
    }
    // A minimised window has an empty client just below the caption, and no menu row or scroll
    // bars.
    if (style & WS_MINIMIZE) {
        f.client = RECT{b, top, b, top};
        return f;
    }
    if (!(w.style & WS_CHILD) && w.menu) {
        f.menuBar = RECT{b, top, width - b, top + kMenuBar};
        top += kMenuBar;
    }
    // The max calls keep the client from getting a negative size when the window is smaller than
    // its own frame.
    RECT c{b, top, std::max(b, width - b), std::max(top, height - b)};
    if (w.vbar.shown && rw(c) >= kScroll) {
        f.vbar = RECT{c.right - kScroll, c.top, c.right, c.bottom};
        c.right -= kScroll;
    }
    // The vertical bar has already taken its width, so the horizontal one ends where it begins.
    // With both bars in a 100 by 100 area, the vertical bar is cut to a height of 83, the
    // horizontal one is 83 wide, and the 17 by 17 square left over becomes the size box.
    if (w.hbar.shown && rh(c) >= kScroll) {
        f.hbar = RECT{c.left, c.bottom - kScroll, c.right, c.bottom};
        c.bottom -= kScroll;
        if (!IsRectEmpty(&f.vbar)) {
            f.vbar.bottom = c.bottom;
            f.sizeBox = RECT{c.right, c.bottom, c.right + kScroll, c.bottom + kScroll};
        }
    }
    f.client = c;
    return f;
}

// Screen position of the client's top-left corner. A child's rect is relative to its parent's
// client, so the origins are summed up the chain until a top-level window, whose rect is in screen
// coordinates. An invalid handle counts as (0, 0).
POINT ClientOrigin(HWND h) {
    Window* w = W(h);
    if (!w) return POINT{};
    Frame f = ComputeFrame(*w);
    POINT p{w->rect.left + f.client.left, w->rect.top + f.client.top};
    if (w->style & WS_CHILD) {
        POINT o = ClientOrigin(w->parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

UINT SizeType(const Window& w) {
    // Minimised is tested first, so it wins if both bits are set.
    if (w.style & WS_MINIMIZE) return SIZE_MINIMIZED;
    if (w.style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

void SendSizeMessage(HWND h) {
    Window* w = W(h);
    if (!w) return;
    SendMessage(h, WM_SIZE, SizeType(*w), MAKELPARAM(w->surface.width(), w->surface.height()));
}

// The route by which moves, resizes and state changes here take effect: it stores the rectangle,
// lays out the frame again, resizes the surface, invalidates what was exposed and then notifies
// the window. The old origin and size have to be read before rect and frameStyle are overwritten.
void ApplyWindowRect(HWND h, const RECT& r, bool stateChanged) {
    Window* w = W(h);
    if (!w) return;
    Frame of = ComputeFrame(*w);
    POINT oldOrigin{w->rect.left + of.client.left, w->rect.top + of.client.top};
    int oldW = w->surface.width(), oldH = w->surface.height();
    RECT nr = r;
    if (nr.right < nr.left) nr.right = nr.left;
    if (nr.bottom < nr.top) nr.bottom = nr.top;
    w->rect = nr;
    // From here on ComputeFrame sees the current style, so the new layout and later hit tests use
    // the same frame.
    w->frameStyle = w->style;
    Frame nf = ComputeFrame(*w);
    int newW = rw(nf.client), newH = rh(nf.client);
    POINT newOrigin{nr.left + nf.client.left, nr.top + nf.client.top};
    bool sized = newW != oldW || newH != oldH;
    if (sized) {
        w->surface.resize(newW, newH);
        RECT all{0, 0, newW, newH};
        // Pending damage outside the new client is dropped.
        w->update.intersect(all);
        UINT cs = w->cls ? w->cls->style : 0;
        // Classes with CS_HREDRAW or CS_VREDRAW repaint everything when that dimension changes.
        // Others repaint just the uncovered strips: growing from 100 by 80 to 120 by 90
        // invalidates (100, 0, 120, 90) and (0, 80, 120, 90).
        if (((cs & CS_HREDRAW) && newW != oldW) || ((cs & CS_VREDRAW) && newH != oldH)) {
            InvalidateAll(h, true);
        } else {
            if (newW > oldW) {
                RECT strip{oldW, 0, newW, newH};
                InvalidateRect(h, &strip, TRUE);
            }
            if (newH > oldH) {
                RECT strip{0, oldH, newW, newH};
                InvalidateRect(h, &strip, TRUE);
            }
        }
    }
    // Until creation is complete the geometry is updated silently, without WM_MOVE or WM_SIZE.
    if (!w->created) return;
    // Client origins are compared, not window corners, so a frame change that shifts the client
    // also sends WM_MOVE. For a child the position is relative to the parent's client.
    if (newOrigin.x != oldOrigin.x || newOrigin.y != oldOrigin.y)
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(newOrigin.x, newOrigin.y));
    if (sized || stateChanged) SendSizeMessage(h);
}

void InvalidateAll(HWND h, bool erase) { InvalidateRect(h, nullptr, erase ? TRUE : FALSE); }

} // namespace winimpl

BOOL GetClientRect(HWND hwnd, RECT* r) {
    Window* w = W(hwnd);
    if (!w || !r) return FALSE;
    *r = RECT{0, 0, w->surface.width(), w->surface.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
    Window* w = W(hwnd);
    if (!w || !r) return FALSE;
    *r = w->rect;
    // A child's stored rect is relative to its parent's client and has to be shifted to screen
    // coordinates.
    if (w->style & WS_CHILD) {
        POINT o = ClientOrigin(w->parent);
        OffsetRect(r, o.x, o.y);
    }
    return TRUE;
}

// Works backwards from a wanted client rectangle to the window rectangle around it, without
// allowing for scroll bars. For (0, 0, 300, 200) with style 0 and a menu, the caption is implied:
// the border gives (-1, -1, 301, 201), the caption moves the top to -21 and the menu to -39.
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle) {
    if (!r) return FALSE;
    // A style that is neither child nor popup means an overlapped window, which has a caption even
    // if the caller did not ask for one.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
    int b = FrameBorder(style, exStyle);
    InflateRect(r, b, b);
    if (HasCaption(style)) r->top -= kCaption;
    if (menu) r->top -= kMenuBar;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu) { return AdjustWindowRectEx(r, style, menu, 0); }

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    if (!W(hwnd) || !pt) return FALSE;
    POINT o = ClientOrigin(hwnd);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    if (!W(hwnd) || !pt) return FALSE;
    POINT o = ClientOrigin(hwnd);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

void MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
    if (!pts) return;
    // An empty handle stands for the screen, whose origin is (0, 0).
    POINT a = from ? ClientOrigin(from) : POINT{};
    POINT b = to ? ClientOrigin(to) : POINT{};
    for (UINT i = 0; i < count; ++i) {
        pts[i].x += a.x - b.x;
        pts[i].y += a.y - b.y;
    }
}

namespace {

// Finds the deepest window under a screen point. The handle must be live, since w is used
// unchecked; both callers test it first.
HWND descend(HWND h, POINT screen, const std::vector<HWND>& skip) {
    Window* w = W(h);
    POINT o = ClientOrigin(h);
    POINT c{screen.x - o.x, screen.y - o.y};
    // A point on the frame, caption or scroll bars belongs to this window, so its children are not
    // consulted.
    if (c.x < 0 || c.y < 0 || c.x >= w->surface.width() || c.y >= w->surface.height()) return h;
    for (HWND ch : w->children) {
        Window* cw = W(ch);
        if (!cw || !(cw->style & WS_VISIBLE) || !PtInRect(&cw->rect, c)) continue;
        if (std::find(skip.begin(), skip.end(), ch) != skip.end()) continue;
        // A disabled child takes no input: the point belongs to its parent.
        if (cw->style & WS_DISABLED) return h;
        // The frontmost matching child settles the result; siblings behind it are not tried, even
        // if the point lands on its frame.
        return descend(ch, screen, skip);
    }
    return h;
}

} // namespace

namespace winimpl {

// Windows in skip are passed over as if absent, so the search reaches what lies behind them.
// Unlike a disabled child, a disabled top-level window can still be returned.
HWND WindowFromPointSkipping(POINT screen, const std::vector<HWND>& skip) {
    for (HWND t : S().topLevels) {
        Window* w = W(t);
        if (w && (w->style & WS_VISIBLE) && PtInRect(&w->rect, screen) &&
            std::find(skip.begin(), skip.end(), t) == skip.end())
            return descend(t, screen, skip);
    }
    return HWND{};
}

} // namespace winimpl

HWND WindowFromPoint(POINT screen) { return WindowFromPointSkipping(screen, {}); }

// Looks at direct children only and, unlike WindowFromPoint, counts hidden and disabled ones. A
// point on no child gives the parent, and one outside its client gives an empty handle.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    Window* w = W(parent);
    if (!w) return HWND{};
    for (HWND ch : w->children)
        if (Window* cw = W(ch); cw && PtInRect(&cw->rect, client)) return ch;
    RECT cr{0, 0, w->surface.width(), w->surface.height()};
    return PtInRect(&cr, client) ? parent : HWND{};
}

// Returns whether the window was visible before the call, not whether it succeeded. The minimise,
// maximise or restore step comes before show, so the window first appears at its final size.
BOOL ShowWindow(HWND hwnd, int cmd) {
    winimpl::ViewChanged();
    Window* w = W(hwnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool activate = false;
    switch (cmd) {
    case SW_HIDE: hide(hwnd); return was;
    case SW_SHOWMINIMIZED:
        minimise(hwnd);
        show(hwnd);
        activate = true;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        minimise(hwnd);
        show(hwnd);
        break;
    case SW_SHOWMAXIMIZED:
        maximise(hwnd);
        show(hwnd);
        activate = true;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        restore(hwnd);
        show(hwnd);
        activate = true;
        break;
    case SW_SHOWNOACTIVATE:
        restore(hwnd);
        show(hwnd);
        break;
    case SW_SHOW:
        show(hwnd);
        activate = true;
        break;
    case SW_SHOWNA: show(hwnd); break;
    default: return was;
    }
    // The messages sent while showing may have destroyed the window, so it is looked up again
    // before activation.
    w = W(hwnd);
    if (activate && w && !(w->style & WS_CHILD) && !(w->style & WS_DISABLED))
        ActivateWindow(hwnd, WA_ACTIVE);
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = W(hwnd);
    if (!w) return FALSE;
    // A child counts as visible only if its ancestors are too, so the walk climbs until it passes
    // the first window that is not a child.
    for (; w; w = (w->style & WS_CHILD) ? W(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = W(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = W(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    winimpl::ViewChanged();
    Window* w = W(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    // Equal values mean the window is already in the requested state, so no WM_ENABLE is sent:
    // disabling a disabled window compares true with true and returns.
    if (static_cast<bool>(wasDisabled) == !enable) return wasDisabled;
    if (!enable) {
        State& s = S();
        // A disabled window takes no input, so focus and capture are removed from it and its
        // descendants before it is told.
        if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) SetFocus(HWND{});
        if (s.capture && (s.capture == hwnd || IsChild(hwnd, s.capture))) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = W(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    winimpl::ViewChanged();
    Window* w = W(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    // The whole rectangle is shifted, which keeps the size when SWP_NOSIZE is given as well.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    if (!(flags & SWP_NOZORDER)) reorder(*w, after);
    bool changed = r.left != w->rect.left || r.top != w->rect.top || r.right != w->rect.right ||
                   r.bottom != w->rect.bottom;
    // The style comparison catches bits changed since the last layout, so the frame is rebuilt
    // even when the rectangle stays the same.
    if (changed || (flags & SWP_FRAMECHANGED) || w->frameStyle != w->style)
        ApplyWindowRect(hwnd, r, false);
    if (!W(hwnd)) return TRUE;
    if (flags & SWP_HIDEWINDOW) hide(hwnd);
    if (flags & SWP_SHOWWINDOW) show(hwnd);
    w = W(hwnd);
    // Activation comes after the show step, so a window made visible by this very call qualifies.
    if (w && !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) &&
        !(w->style & WS_DISABLED))
        ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // The empty handle is ignored because of SWP_NOZORDER, and the repaint argument has no effect.
    return SetWindowPos(hwnd, HWND{}, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL BringWindowToTop(HWND hwnd) {
    winimpl::ViewChanged();
    Window* w = W(hwnd);
    if (!w) return FALSE;
    reorder(*w, HWND_TOP);
    // A child is only reordered among its siblings; activation is for visible, enabled top-level
    // windows.
    if (!(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
        ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

int GetSystemMetrics(int index) {
    State& s = S();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return s.screenWidth;
    case SM_CYSCREEN: return s.screenHeight;
    // The height left for a client under a caption, so it is 20 less than the screen.
    case SM_CYFULLSCREEN: return s.screenHeight - kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScroll;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return kMenuBar;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXSIZE:
    case SM_CYSIZE: return kBox;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 100;
    case SM_CYMIN:
    // The smallest height holds the caption and both frame edges: 20 + 2 * 4 = 28.
    case SM_CYMINTRACK: return kCaption + 2 * kFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 64;
    default: return 0;
    }
}

// A fixed palette. An unknown index returns 0, which is also the value of black, so callers cannot
// tell the two apart.
DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(192, 192, 192);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(255, 255, 255);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE: return RGB(192, 192, 192);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(192, 192, 192);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return 0;
    }
}
