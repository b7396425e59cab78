// SCROLLBAR: arrows at both ends, the track between them (page steps); a press sends the
// step at once, holding repeats it, the release ends with SB_ENDSCROLL.
#include "platform/ctl_scrollbar.h"

#include "platform/ctl_internal.h"
#include "platform/gdi.h"

#include <algorithm>

namespace {

// Draws a bar of two arrows and a plain track, turns mouse presses into scroll codes for the
// parent, and keeps a position and range for others to set and read. A press is hit-tested by
// partAt, recorded by setHeld, sent by send and then repeated by a timer until the button goes up
// or the mode is cancelled. Painting and hit testing share the geometry of partsOf, so they agree.
// A press leaves the stored position alone; SBM_SETPOS and SBM_SETRANGE change it.
constexpr UINT kRepeatTimer = 1;

// min may be greater than max: the range is stored as given, and the code that clamps pos sorts
// the two ends first.
struct ScrollBar : winimpl::ControlState {
    int pos = 0, min = 0, max = 100;
    // Holds an SB_ code as partAt returns it. SB_LINEUP is 0 in Win32, so a press is tested with
    // >= 0, not as a truth value.
    int held = -1; // the part pressed, or -1
    // Whether the pointer is over the held part. While it is outside, the repeats pause and the
    // arrow is drawn raised, but the press stays in force.
    bool inside = false;
};

bool vertical(HWND h) { return (static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & SBS_VERT) != 0; }

// The parts along the bar: the first arrow, the track and the last arrow. An arrow is
// as long as the bar is wide, or half the bar when it is shorter than two arrows.
struct Parts {
    RECT first, track, last;
};
// A vertical bar 16 wide and 100 high has len = min(16, 50) = 16: arrows at 0..16 and 84..100,
// track 16..84. At a height of 20, len is 10 and the track is empty.
Parts partsOf(HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    Parts p{rc, rc, rc};
    if (vertical(h)) {
        const int len = std::min<int>(rc.right - rc.left, (rc.bottom - rc.top) / 2);
        p.first.bottom = rc.top + len;
        p.last.top = rc.bottom - len;
        p.track.top = p.first.bottom;
        p.track.bottom = p.last.top;
    } else {
        const int len = std::min<int>(rc.bottom - rc.top, (rc.right - rc.left) / 2);
        p.first.right = rc.left + len;
        p.last.left = rc.right - len;
        p.track.left = p.first.right;
        p.track.right = p.last.left;
    }
    return p;
}

// The step code of a point: line up/down at the arrows, page up/down in the track on
// either side of the middle; -1 outside.
int partAt(HWND h, POINT pt) {
    const Parts p = partsOf(h);
    if (PtInRect(&p.first, pt)) return SB_LINEUP;
    if (PtInRect(&p.last, pt)) return SB_LINEDOWN;
    if (!PtInRect(&p.track, pt)) return -1;
    // With the track at 16..84 the middle is 50: y = 49 pages up, y = 50 pages down.
    const bool before = vertical(h) ? pt.y < (p.track.top + p.track.bottom) / 2
                                    : pt.x < (p.track.left + p.track.right) / 2;
    return before ? SB_PAGEUP : SB_PAGEDOWN;
}

// The position is read at each send, so a repeat carries what the parent set in answer to the step
// before. The parent's code runs inside SendMessage and may destroy the control.
void send(HWND h, UINT code) {
    ScrollBar* s = ctl::StateOf<ScrollBar>(h);
    HWND parent = GetParent(h);
    if (!s || !parent) return;
    SendMessage(parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, code,
                MAKELPARAM32(static_cast<uint32_t>(s->pos), h.id));
}

void arrow(HDC dc, const RECT& r, bool up, bool vert, bool sunken) {
    FillRect(dc, &r, HBRUSH(COLOR_BTNFACE + 1));
    ctl::FrameRect(dc, r, GetSysColor(COLOR_WINDOWFRAME));
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (in.right > in.left && in.bottom > in.top)
        ctl::FrameRect(dc, in, GetSysColor(sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    const int cx = (r.left + r.right) / 2 + (sunken ? 1 : 0), cy = (r.top + r.bottom) / 2 + (sunken ? 1 : 0);
    // A 16 by 16 arrow gives k = 3: a triangle with a base of 12 and a height of 6. The minimum of
    // 1 keeps a shape in tiny bars.
    const int k = std::max(1, std::min<int>(r.right - r.left, r.bottom - r.top) / 5);
    POINT pts[3];
    if (vert) {
        const int d = up ? -1 : 1;
        pts[0] = {cx - k * 2, cy - d * k};
        pts[1] = {cx + k * 2, cy - d * k};
        pts[2] = {cx, cy + d * k};
    } else {
        const int d = up ? -1 : 1;
        pts[0] = {cx - d * k, cy - k * 2};
        pts[1] = {cx - d * k, cy + k * 2};
        pts[2] = {cx + d * k, cy};
    }
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, pts, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void paint(HWND h, HDC dc) {
    ScrollBar* s = ctl::StateOf<ScrollBar>(h);
    if (!s) return;
    const Parts p = partsOf(h);
    const bool vert = vertical(h);
    if (p.track.right > p.track.left && p.track.bottom > p.track.top) {
        FillRect(dc, &p.track, HBRUSH(COLOR_SCROLLBAR + 1));
        ctl::FrameRect(dc, p.track, GetSysColor(COLOR_WINDOWFRAME));
    }
    arrow(dc, p.first, true, vert, s->held == int(SB_LINEUP) && s->inside);
    arrow(dc, p.last, false, vert, s->held == int(SB_LINEDOWN) && s->inside);
}

// Mouse moves call this constantly, so an unchanged state returns early and causes no repaint.
void setHeld(HWND h, int part, bool inside) {
    ScrollBar* s = ctl::StateOf<ScrollBar>(h);
    if (!s || (s->held == part && s->inside == inside)) return;
    s->held = part;
    s->inside = inside;
    InvalidateRect(h, nullptr, FALSE);
}

} // namespace

LRESULT ScrollBarWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ScrollBar* s = ctl::StateOf<ScrollBar>(h);
    switch (msg) {
    case WM_NCCREATE: ctl::Attach<ScrollBar>(h); return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!s || !IsWindowEnabled(h)) return 0;
        const int part = partAt(h, MAKEPOINT(lp));
        if (part < 0) return 0;
        // The capture brings the moves and the release here even when the pointer has left the
        // control.
        SetCapture(h);
        setHeld(h, part, true);
        send(h, static_cast<UINT>(part));
        // The parent may have destroyed the control during the send, hence the test before the
        // timer starts.
        if (IsWindow(h)) SetTimer(h, kRepeatTimer, kScrollRepeatDelayMs, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s && s->held >= 0) setHeld(h, s->held, partAt(h, MAKEPOINT(lp)) == s->held);
        return 0;
    case WM_TIMER:
        if (wp == kRepeatTimer && s && s->held >= 0) {
            // Setting the same timer again replaces the longer first delay with the repeat
            // interval. It comes before the send, after which the control may be gone.
            SetTimer(h, kRepeatTimer, kScrollRepeatMs, nullptr);
            if (s->inside) send(h, static_cast<UINT>(s->held));
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        if (s && s->held >= 0) {
            KillTimer(h, kRepeatTimer);
            // Cleared before the capture is let go and the parent is told, so a cancel arriving
            // meanwhile finds nothing held and SB_ENDSCROLL goes out once.
            setHeld(h, -1, false);
            ReleaseCapture();
            send(h, SB_ENDSCROLL);
        }
        return 0;
    case SBM_SETPOS: {
        if (!s) return 0;
        const int old = s->pos;
        // std::clamp needs its bounds in order, so a reversed range is sorted: with 10..0, a
        // position of 12 becomes 10.
        s->pos = std::clamp(static_cast<int>(wp), std::min(s->min, s->max), std::max(s->min, s->max));
        return old;
    }
    case SBM_GETPOS: return s ? s->pos : 0;
    case SBM_SETRANGE:
        if (s) {
            s->min = static_cast<int>(wp);
            s->max = static_cast<int>(lp);
            s->pos = std::clamp(s->pos, std::min(s->min, s->max), std::max(s->min, s->max));
        }
        return 0;
    case SBM_GETRANGE:
        if (s) {
            if (auto* lo = reinterpret_cast<int*>(wp)) *lo = s->min;
            if (auto* hi = reinterpret_cast<int*>(lp)) *hi = s->max;
        }
        return 0;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}
