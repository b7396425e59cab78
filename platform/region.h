// A region: a set of pixels kept as disjoint rectangles. Update regions of windows and
// the clipping of device contexts are regions.
#pragma once

#include "platform/base.h"

#include <vector>

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r) { add(r); }

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    // The smallest rectangle holding the region (all zero when empty).
    RECT bounds() const;
    bool contains(POINT pt) const;
    bool intersects(const RECT& r) const;

    void clear() { rects_.clear(); }
    void add(const RECT& r);
    void add(const Region& other);
    void subtract(const RECT& r);
    void intersect(const RECT& r);
    void intersect(const Region& other);
    void offset(int dx, int dy);

private:
    std::vector<RECT> rects_;
};
