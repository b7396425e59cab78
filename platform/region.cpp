/*
 * Does set arithmetic on lists of rectangles whose right and bottom edges are exclusive. Adding
 * cuts the new rectangle against the stored ones, and subtracting cuts the stored ones against the
 * removed one, so the list stays disjoint. Neighbouring rectangles are not merged.
 */
#include "platform/region.h"

#include <algorithm>

namespace {

bool emptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Appends the parts of a outside b (at most four rectangles).
void cut(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    if (!overlap(a, b)) {
        out.push_back(a);
        return;
    }
    if (a.top < b.top) out.push_back(RECT{a.left, a.top, a.right, b.top});
    if (b.bottom < a.bottom) out.push_back(RECT{a.left, b.bottom, a.right, a.bottom});
    // The strips above and below take a's full width, so the side pieces keep to the rows between.
    // Cutting 3,3,6,6 out of 0,0,10,10 leaves 0,0,10,3 and 0,6,10,10, then 0,3,3,6 and 6,3,10,6.
    LONG t = std::max(a.top, b.top), bt = std::min(a.bottom, b.bottom);
    if (a.left < b.left) out.push_back(RECT{a.left, t, b.left, bt});
    if (b.right < a.right) out.push_back(RECT{b.right, t, a.right, bt});
}

} // namespace

RECT Region::bounds() const {
    if (rects_.empty()) return RECT{};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(POINT pt) const {
    for (const RECT& r : rects_)
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return true;
    return false;
}

bool Region::intersects(const RECT& r) const {
    for (const RECT& e : rects_)
        if (overlap(e, r)) return true;
    return false;
}

void Region::add(const RECT& r) {
    if (emptyRect(r)) return;
    std::vector<RECT> pieces{r};
    for (const RECT& e : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) cut(p, e, next);
        pieces.swap(next);
        // The stored rectangles already cover all of r.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::add(const Region& other) {
    for (const RECT& r : other.rects_) add(r);
}

void Region::subtract(const RECT& r) {
    // An empty rectangle inside a stored one would pass the overlap test and split it for nothing,
    // leaving empty pieces.
    if (emptyRect(r)) return;
    std::vector<RECT> next;
    for (const RECT& e : rects_) cut(e, r, next);
    rects_.swap(next);
}

void Region::intersect(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& e : rects_) {
        RECT i{std::max(e.left, r.left), std::max(e.top, r.top), std::min(e.right, r.right),
               std::min(e.bottom, r.bottom)};
        // Rectangles that do not meet give crossed or touching edges here and are dropped.
        if (!emptyRect(i)) next.push_back(i);
    }
    rects_.swap(next);
}

void Region::intersect(const Region& other) {
    Region result;
    for (const RECT& r : other.rects_) {
        // Works on a copy because each pass needs the region as it was. rects_ changes only after
        // the loop, so `other` may be this same region.
        Region part = *this;
        part.intersect(r);
        // Parts from disjoint rectangles of `other` are disjoint too.
        result.rects_.insert(result.rects_.end(), part.rects_.begin(), part.rects_.end());
    }
    rects_.swap(result.rects_);
}

void Region::offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}
