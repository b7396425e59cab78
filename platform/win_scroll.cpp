// Window scroll bars: ranges, positions, showing and hiding, and the tracking of a press
// on a bar (arrows repeat while held, the thumb tracks, SB_ENDSCROLL at the end).
#include "platform/win.h"
#include "platform/win_internal.h"

#include <algorithm>

using namespace winimpl;

namespace {

// Keeps the range, position and visibility of a window's two scroll bars and turns a mouse press
// on one into WM_VSCROLL or WM_HSCROLL messages. A press fills the shared S().track in
// BeginScrollTrack; moves, the repeat check and the release then read and change it, and
// EndScrollTrack clears it. Tracking leaves the stored position alone: that changes through
// SetScrollPos or SetScrollRange.
constexpr int kArrow = 17;
constexpr int kThumb = 17;
constexpr DWORD kFirstRepeat = 400;
constexpr DWORD kRepeat = 100;

ScrollBar* barOf(Window& w, int bar) {
    if (bar == SB_VERT) return &w.vbar;
    if (bar == SB_HORZ) return &w.hbar;
    return nullptr;
}

void setShown(HWND h, int bar, bool show) {
    Window* w = W(h);
    if (!w) return;
    ScrollBar* b = barOf(*w, bar);
    // An unchanged state stops here, so ApplyWindowRect runs only when a bar really appears or
    // goes; the style bit and `shown` change together.
    if (!b || b->shown == show) return;
    b->shown = show;
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (show) w->style |= bit;
    else w->style &= ~bit;
    ApplyWindowRect(h, w->rect, false);
}

void sendScroll(UINT code, int pos) {
    ScrollTrack& t = S().track;
    // A window destroyed during the track ends it here, since the messages sent earlier may run
    // code that destroys it.
    if (!W(t.hwnd)) {
        t.active = false;
        return;
    }
    UINT msg = t.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(t.hwnd, msg, code, MAKELPARAM32(static_cast<uint32_t>(pos), 0));
}

RECT barRect(const Frame& f, int bar) { return bar == SB_VERT ? f.vbar : f.hbar; }

} // namespace

namespace winimpl {

RECT ThumbRect(const Window& w, const Frame& f, int bar) {
    RECT r = barRect(f, bar);
    const ScrollBar& b = bar == SB_VERT ? w.vbar : w.hbar;
    bool vertical = bar == SB_VERT;
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    int track = len - 2 * kArrow;
    // No thumb when the arrows leave less than 17 units between them or the range is empty; the
    // last test also keeps the division below from a zero divisor.
    if (IsRectEmpty(&r) || track < kThumb || b.max <= b.min) return RECT{};
    // The thumb's travel is the track less its own length. A bar 134 long has a track of 100 and a
    // travel of 83; position 50 in 0..100 gives 50 * 83 / 100 = 41, so the thumb starts at 17 + 41
    // = 58.
    int64_t off = static_cast<int64_t>(b.pos - b.min) * (track - kThumb) / (b.max - b.min);
    int start = kArrow + static_cast<int>(off);
    if (vertical) return RECT{r.left, r.top + start, r.right, r.top + start + kThumb};
    return RECT{r.left + start, r.top, r.left + start + kThumb, r.bottom};
}

// Returns the SB_ code of the part under the point, or -1 off the bar and between the arrows when
// there is no thumb. thumbOffset is written only for a hit on the thumb.
int ScrollBarHit(HWND h, int bar, POINT screen, int* thumbOffset) {
    Window* w = W(h);
    if (!w) return -1;
    Frame f = ComputeFrame(*w);
    RECT wr;
    GetWindowRect(h, &wr);
    // The frame's rectangles count from the window's corner, so the screen point is moved there
    // first.
    POINT p{screen.x - wr.left, screen.y - wr.top};
    RECT r = barRect(f, bar);
    if (!PtInRect(&r, p)) return -1;
    bool vertical = bar == SB_VERT;
    int along = vertical ? p.y - r.top : p.x - r.left;
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    if (along < kArrow) return SB_LINEUP;
    if (along >= len - kArrow) return SB_LINEDOWN;
    RECT t = ThumbRect(*w, f, bar);
    if (IsRectEmpty(&t)) return -1;
    int ts = vertical ? t.top - r.top : t.left - r.left;
    if (along < ts) return SB_PAGEUP;
    if (along >= ts + kThumb) return SB_PAGEDOWN;
    if (thumbOffset) *thumbOffset = along - ts;
    return SB_THUMBTRACK;
}

void BeginMoveTrack(HWND h, POINT screen) {
    RECT wr;
    if (!W(h) || !GetWindowRect(h, &wr)) return;
    // Keeps the pointer's distance from the window's corner at the press.
    S().move = MoveTrack{true, h, POINT{screen.x - wr.left, screen.y - wr.top}};
}

void BeginScrollTrack(HWND h, int hit, POINT screen) {
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    int offset = 0;
    int part = ScrollBarHit(h, bar, screen, &offset);
    if (part < 0) return;
    ScrollTrack& t = S().track;
    t = ScrollTrack{};
    t.active = true;
    t.hwnd = h;
    t.bar = bar;
    t.part = part;
    t.grabOffset = offset;
    // Starting from the current position, a drag that does not change it sends nothing.
    t.trackPos = GetScrollPos(h, bar);
    t.nextRepeat = GetTickCount() + kFirstRepeat;
    t.over = true;
    // Sent last, because sendScroll takes window and bar from the track. An arrow or page press
    // acts at once; the thumb waits for a move.
    if (part != static_cast<int>(SB_THUMBTRACK)) sendScroll(part, 0);
}

void ScrollTrackMove(POINT screen) {
    ScrollTrack& t = S().track;
    Window* w = W(t.hwnd);
    if (!t.active || !w) {
        t.active = false;
        return;
    }
    if (t.part != static_cast<int>(SB_THUMBTRACK)) {
        // Off the pressed part the repeats pause, and they resume when the pointer returns to it.
        t.over = ScrollBarHit(t.hwnd, t.bar, screen, nullptr) == t.part;
        return;
    }
    Frame f = ComputeFrame(*w);
    RECT wr;
    GetWindowRect(t.hwnd, &wr);
    RECT r = barRect(f, t.bar);
    bool vertical = t.bar == SB_VERT;
    const ScrollBar& b = vertical ? w->vbar : w->hbar;
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    int span = len - 2 * kArrow - kThumb;
    if (span <= 0 || b.max <= b.min) return;
    int along = vertical ? screen.y - wr.top - r.top : screen.x - wr.left - r.left;
    // The reverse of ThumbRect. With a span of 83 and a range of 0..100, a pointer at 80 that
    // grabbed the thumb at 5 gives 80 - 5 - 17 = 58 and position 58 * 100 / 83 = 69. The clamp
    // makes a drag past either end give exactly min or max.
    int start = std::clamp(along - t.grabOffset - kArrow, 0, span);
    int pos = b.min + static_cast<int>(static_cast<int64_t>(start) * (b.max - b.min) / span);
    if (pos == t.trackPos) return;
    t.trackPos = pos;
    sendScroll(SB_THUMBTRACK, pos);
}

void EndScrollTrack(POINT) {
    ScrollTrack& t = S().track;
    if (!t.active) return;
    if (t.part == static_cast<int>(SB_THUMBTRACK)) sendScroll(SB_THUMBPOSITION, t.trackPos);
    // The message before may have ended the track, or found the window gone; then no SB_ENDSCROLL
    // follows.
    if (S().track.active) sendScroll(SB_ENDSCROLL, 0);
    S().track = ScrollTrack{};
}

bool ScrollRepeatDue(DWORD now) {
    const ScrollTrack& t = S().track;
    // The signed difference survives the wrap of the tick counter: now 0xFFFFFFF0 and due 0x10
    // give -32, not yet due.
    return t.active && t.part != static_cast<int>(SB_THUMBTRACK) && t.over &&
           static_cast<int32_t>(now - t.nextRepeat) >= 0;
}

void RunScrollRepeat() {
    ScrollTrack& t = S().track;
    // Counted from now and set before the message, so repeats missed during a slow handler are not
    // made up.
    t.nextRepeat = GetTickCount() + kRepeat;
    sendScroll(t.part, 0);
}

} // namespace winimpl

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
    winimpl::ViewChanged();
    Window* w = W(hwnd);
    ScrollBar* b = w ? barOf(*w, bar) : nullptr;
    if (!b) return 0;
    int old = b->pos;
    // The limits are sorted because std::clamp needs low <= high, and min may exceed max here.
    b->pos = std::clamp(pos, std::min(b->min, b->max), std::max(b->min, b->max));
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window* w = W(hwnd);
    ScrollBar* b = w ? barOf(*w, bar) : nullptr;
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL) {
    winimpl::ViewChanged();
    Window* w = W(hwnd);
    ScrollBar* b = w ? barOf(*w, bar) : nullptr;
    if (!b) return FALSE;
    b->min = min;
    b->max = max;
    // A shrinking range pulls the position in: 80 becomes 50 when the range becomes 0..50.
    b->pos = std::clamp(b->pos, std::min(min, max), std::max(min, max));
    // Equal limits hide the bar; different ones show it again, even after ShowScrollBar hid it.
    setShown(hwnd, bar, min != max);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    Window* w = W(hwnd);
    ScrollBar* b = w ? barOf(*w, bar) : nullptr;
    if (!b) return FALSE;
    if (min) *min = b->min;
    if (max) *max = b->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    winimpl::ViewChanged();
    if (!W(hwnd)) return FALSE;
    if (bar == SB_VERT || bar == SB_BOTH) setShown(hwnd, SB_VERT, show);
    if (bar == SB_HORZ || bar == SB_BOTH) setShown(hwnd, SB_HORZ, show);
    return TRUE;
}
