// Painting: update regions, WM_PAINT on idle, BeginPaint/EndPaint with the class-brush
// erase, DCs outside painting, scrolling the retained image.
#include "platform/gdi_dc.h"
#include "platform/win.h"
#include "platform/win_internal.h"

#include <functional>

using namespace winimpl;

namespace {

// Keeps a region of stale client area per window and turns it into WM_PAINT. InvalidateRect and
// ScrollWindow add to the region, FindWindowToPaint lets the queue pick a window that has one, and
// BeginPaint takes the region over as the clip of its DC and clears it. EndPaint must follow
// BeginPaint, and ReleaseDC follows GetDC. Client coordinates start at 0,0 and span the window's
// retained surface.
RECT clientRect(const Window& w) { return RECT{0, 0, w.surface.width(), w.surface.height()}; }

// Depth first, parent before children. A window that is hidden or has redraw off hides its whole
// subtree from the search. Windows above the filter are walked through but not returned; once the
// filter is met, inFilter stays true for its descendants.
HWND findPaint(HWND h, HWND filter, bool inFilter) {
    Window* w = W(h);
    if (!w || !(w->style & WS_VISIBLE) || !w->redraw) return HWND{};
    inFilter = inFilter || !filter || h == filter;
    if (inFilter && !w->update.empty()) return h;
    for (HWND c : w->children)
        if (HWND p = findPaint(c, filter, inFilter)) return p;
    return HWND{};
}

HDC dcFor(HWND hwnd) {
    Window* w = W(hwnd);
    if (!w) return HDC{};
    if (w->cls && (w->cls->style & CS_OWNDC)) {
        // The handle is kept with the window and made anew only when it no longer names a live DC.
        if (!FindDC(w->ownDC)) w->ownDC = CreateWindowImageDC(hwnd, true);
        return w->ownDC;
    }
    return CreateWindowImageDC(hwnd, false);
}

} // namespace

namespace winimpl {

HWND FindWindowToPaint(HWND filter) {
    for (HWND t : S().topLevels)
        if (HWND p = findPaint(t, filter, false)) return p;
    return HWND{};
}

} // namespace winimpl

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
    if (!hwnd) {
        for (HWND t : S().topLevels) InvalidateRect(t, nullptr, erase);
        return TRUE;
    }
    Window* w = W(hwnd);
    if (!w) return FALSE;
    RECT c = clientRect(*w), part = c;
    // An empty intersection is success with nothing to do, so the update region stays inside the
    // client area.
    if (r && !IntersectRect(&part, r, &c)) return TRUE;
    if (IsRectEmpty(&part)) return TRUE;
    w->update.add(part);
    // The flag is only ever raised here: a later call without erase does not cancel an erase
    // already asked for.
    if (erase) w->erasePending = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
    Window* w = W(hwnd);
    if (!w) return FALSE;
    if (!r) {
        w->update.clear();
        w->erasePending = false;
    } else {
        w->update.subtract(*r);
        if (w->update.empty()) w->erasePending = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL) {
    Window* w = W(hwnd);
    if (!w) return FALSE;
    RECT b = w->update.bounds();
    if (r) *r = b;
    return w->update.empty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = W(hwnd);
    if (!w) return FALSE;
    if (w->update.empty() || !IsWindowVisible(hwnd) || !w->redraw) return TRUE;
    ++w->paintCount;
    // Sent straight to the window procedure, so it overtakes everything queued and does not pass
    // DispatchMessage; that is why paintCount is raised here too.
    SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = W(hwnd);
    if (!w || !ps) return HDC{};
    Region clip = w->update;
    clip.intersect(clientRect(*w));
    bool erase = w->erasePending;
    // All of the update region is validated here: what is invalidated from now on
    // schedules another paint.
    w->update.clear();
    w->erasePending = false;
    HDC hdc = dcFor(hwnd);
    DcState* dc = FindDC(hdc);
    if (!dc) return HDC{};
    dc->inPaint = true;
    // Set before WM_ERASEBKGND goes out below, so the DC already carries the clip when the
    // background is erased.
    dc->paintClip = clip;
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    ps->rcPaint = clip.bounds();
    ps->fErase = FALSE;
    // A zero answer means the background was not erased, and fErase TRUE leaves that to the
    // caller.
    if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, hdc.id, 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    DcState* dc = FindDC(ps->hdc);
    if (!dc) return FALSE;
    // An own DC outlives the paint, so only its paint state is taken off; a DC made for this paint
    // is freed.
    if (dc->ownDC) {
        dc->inPaint = false;
        dc->paintClip.reset();
    } else {
        FreeDC(ps->hdc);
    }
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) return CreateWindowImageDC(HWND{}, false); // the screen: nothing shows
    return dcFor(hwnd);
}

namespace {
WindowDrawnHandler& windowDrawnHandler() {
    static WindowDrawnHandler h;
    return h;
}
} // namespace

void SetWindowDrawnHandler(WindowDrawnHandler handler) { windowDrawnHandler() = std::move(handler); }

int ReleaseDC(HWND, HDC hdc) {
    DcState* dc = FindDC(hdc);
    if (!dc || dc->inPaint) return 0;
    // Copied first, because FreeDC ends the DC that dc points to.
    const HWND drawn = dc->hwnd;
    if (!dc->ownDC) FreeDC(hdc);
    if (drawn && windowDrawnHandler()) windowDrawnHandler()(drawn);
    return 1;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* r, const RECT* clip) {
    Window* w = W(hwnd);
    if (!w) return FALSE;
    RECT c = clientRect(*w), area = c;
    if (r && !IntersectRect(&area, r, &c)) return TRUE;
    if (clip && !IntersectRect(&area, &area, clip)) return TRUE;
    w->surface.scroll(area, dx, dy);
    // The pending update inside the area moves with the image.
    Region inside = w->update;
    // With an area 100 high and dy = -10, a pending strip at 50..60 moves to 40..50. What leaves
    // the area is dropped by the second intersect.
    inside.intersect(area);
    w->update.subtract(area);
    inside.offset(dx, dy);
    inside.intersect(area);
    w->update.add(inside);
    // The strip the move uncovered needs painting.
    RECT moved = area;
    OffsetRect(&moved, dx, dy);
    Region uncovered(area);
    // In the same example the moved area is -10..90, which leaves 90..100 to be painted and
    // erased.
    uncovered.subtract(moved);
    if (!uncovered.empty()) {
        w->update.add(uncovered);
        w->erasePending = true;
    }
    if (!r) {
        // A copy, since moving a child may run window procedures that change the list; for the
        // same reason each handle is looked up again.
        std::vector<HWND> kids = w->children;
        for (HWND k : kids)
            if (Window* kw = W(k))
                SetWindowPos(k, HWND{}, kw->rect.left + dx, kw->rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        State& s = S();
        if (s.caret.hwnd == hwnd) {
            s.caret.pos.x += dx;
            s.caret.pos.y += dy;
        }
    }
    return TRUE;
}
