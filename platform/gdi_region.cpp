// Region objects (rectangles, ellipses, polygons and their combinations) and the clipping
// of DCs. A region is a set of pixels: an ellipse or polygon holds the pixels whose
// centres lie inside it. An empty region is a valid region.
#include "platform/gdi_internal.h"
#include "platform/wmf_internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Turns shapes into sets of pixel rectangles, stores them behind HRGN handles, and combines,
// queries, paints and clips with them. Ellipses and polygons are scanned row by row and packed
// into rectangles by BandBuilder; after that the code works on rectangle lists alone. Calls that
// take a handle look the object up first and return ERROR or FALSE without it. A DC holds its own
// copy of the clip region, so changing the region object later does not move the DC's clip. A DC
// with no clip may draw on its whole image or page, whereas an empty clip leaves it no pixels.
constexpr int kRowLimit = 1 << 15; // rows scanned of ellipses and polygons: -32768..32767

// Can be null, so callers must test the result before they touch the region.
GdiObject* region(HRGN h) { return FindGdiObjectOf(h, GdiObject::Kind::Region); }

HRGN makeRegion(Region&& r) {
    // Tested before anything is stored, so a refused creation returns a null handle and adds no
    // object.
    if (!GdiCreationAllowed(GdiCount::Region)) return HRGN{};
    GdiObject o;
    o.kind = GdiObject::Kind::Region;
    o.region = std::move(r);
    return HRGN(AddGdiObject(std::move(o), GdiCount::Region));
}

// Puts corners given in any order into left-top, right-bottom form: (10, 8, 2, 3) becomes {2, 3,
// 10, 8}. Equal coordinates give an empty rectangle.
RECT normal(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Rows of spans merged into bands: consecutive rows with the same spans become one
// rectangle each.
class BandBuilder {
public:
    // Rows must come in ascending y. A row extends the open band only if it directly follows the
    // last one and has identical spans: rows 0, 1 and 2 with the span 2..5 end up as the single
    // rectangle {2, 0, 5, 3}. A row without spans also opens a band, which later adds nothing.
    void row(int y, std::vector<std::pair<int, int>>&& spans) {
        if (open_ && y == lastY_ + 1 && spans == spans_) {
            lastY_ = y;
            return;
        }
        flush();
        spans_ = std::move(spans);
        firstY_ = lastY_ = y;
        open_ = true;
    }
    // The last band is still open here and would be lost without the flush. The result is moved
    // out, so a builder serves for one shape.
    Region finish() {
        flush();
        return std::move(out_);
    }

private:
    void flush() {
        if (open_)
            for (auto [a, b] : spans_) out_.add(RECT{a, firstY_, b, lastY_ + 1});
        open_ = false;
    }
    Region out_;
    std::vector<std::pair<int, int>> spans_;
    // firstY_ and lastY_ are both inclusive and mean something only while this is true; flush adds
    // 1 to get the exclusive bottom edge.
    bool open_ = false;
    int firstY_ = 0, lastY_ = 0;
};

Region ellipseRegion(const RECT& box) {
    BandBuilder b;
    // Widened to 64 bits because right - left can overflow an int for extreme boxes.
    int64_t w = int64_t{box.right} - box.left, h = int64_t{box.bottom} - box.top;
    if (w <= 0 || h <= 0) return Region{};
    double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    double rx = w / 2.0, ry = h / 2.0;
    // Only rows are limited, which bounds the loop for huge boxes; columns cost nothing extra as
    // each row is one span.
    int y0 = std::max<int>(box.top, -kRowLimit), y1 = std::min<int>(box.bottom, kRowLimit);
    for (int y = y0; y < y1; ++y) {
        double dy = (y + 0.5 - cy) / ry;
        std::vector<std::pair<int, int>> spans;
        if (dy * dy < 1.0) {
            double hw = rx * std::sqrt(1.0 - dy * dy);
            // Column x belongs to the span if its centre x + 0.5 lies from cx - hw up to, but not
            // including, cx + hw; hence the - 0.5 before rounding up. For the box 0, 0, 4, 4 row 0
            // has hw of about 1.32, so a = ceil(0.18) = 1 and e = ceil(2.82) = 3: pixels 1 and 2.
            int a = static_cast<int>(std::ceil(cx - hw - 0.5)), e = static_cast<int>(std::ceil(cx + hw - 0.5));
            a = std::max<int>(a, box.left);
            e = std::min<int>(e, box.right);
            if (a < e) spans.emplace_back(a, e);
        }
        b.row(y, std::move(spans));
    }
    return b.finish();
}

// Scans each row along its pixel centres, collects where the edges cross that line, sorts the
// crossings by x and fills between them by the given mode. Fewer than three points enclose nothing
// and give an empty region.
Region polygonRegion(const POINT* pts, int n, int mode) {
    if (n < 3) return Region{};
    int64_t top = pts[0].y, bottom = pts[0].y;
    for (int i = 1; i < n; ++i) {
        top = std::min<int64_t>(top, pts[i].y);
        bottom = std::max<int64_t>(bottom, pts[i].y);
    }
    int y0 = static_cast<int>(std::max<int64_t>(top, -kRowLimit));
    int y1 = static_cast<int>(std::min<int64_t>(bottom, kRowLimit));
    BandBuilder b;
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            // The modulo joins the last point to the first, so the caller need not repeat the
            // starting point.
            POINT p = pts[i], q = pts[(i + 1) % n];
            if (p.y == q.y) continue;
            double ya = p.y, yb = q.y;
            // Remembers whether the edge runs down (1) or up (-1) before the ends are swapped; the
            // winding count needs it.
            int dir = 1;
            if (ya > yb) {
                std::swap(ya, yb);
                dir = -1;
            }
            // Vertices have whole coordinates and yc ends in .5, so the scan line never hits a
            // vertex, and a closed outline is crossed an even number of times.
            if (yc < ya || yc >= yb) continue;
            double x = p.x + (yc - p.y) * (double(q.x) - p.x) / (double(q.y) - p.y);
            xs.push_back(Cross{x, dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& c) { return a.x < c.x; });
        std::vector<std::pair<int, int>> spans;
        auto addSpan = [&](double xa, double xb) {
            // A centre exactly on the left crossing is in, one on the right crossing is out, so
            // polygons sharing an edge do not both claim the pixel. A crossing at 1.5 gives
            // ceil(1.0) = 1: pixel 1 goes to the shape on the right.
            int a = static_cast<int>(std::ceil(xa - 0.5)), e = static_cast<int>(std::ceil(xb - 0.5));
            if (a >= e) return;
            // Touching or overlapping spans are joined, which keeps the list canonical so
            // BandBuilder can recognise equal rows.
            if (!spans.empty() && spans.back().second >= a)
                spans.back().second = std::max(spans.back().second, e);
            else
                spans.emplace_back(a, e);
        };
        if (mode == WINDING) {
            // The running sum of directions is nonzero inside the shape. Two nested outlines drawn
            // the same way give 1, 2, 1, 0, so the inner one stays filled, while the alternate
            // mode would leave it as a hole.
            int wind = 0;
            for (size_t k = 0; k + 1 < xs.size(); ++k) {
                wind += xs[k].dir;
                if (wind != 0) addSpan(xs[k].x, xs[k + 1].x);
            }
        } else {
            for (size_t k = 0; k + 1 < xs.size(); k += 2) addSpan(xs[k].x, xs[k + 1].x);
        }
        b.row(y, std::move(spans));
    }
    return b.finish();
}

// Counts pixels correctly only while the region's rectangles do not overlap; RegionComplexity
// depends on that.
int64_t area(const Region& r) {
    int64_t a = 0;
    for (const RECT& e : r.rects()) a += (int64_t{e.right} - e.left) * (int64_t{e.bottom} - e.top);
    return a;
}

// The two must be different objects, since b's list is walked while a changes. Callers pass a copy
// as a.
void subtractRegion(Region& a, const Region& b) {
    for (const RECT& r : b.rects()) a.subtract(r);
}

// The DC's drawable area without a clip region: its image or page.
RECT deviceBounds(const DcState& dc) {
    if (Surface* s = DcSurface(dc)) return RECT{0, 0, s->width(), s->height()};
    return RECT{0, 0, dc.caps.horzRes, dc.caps.vertRes};
}

} // namespace

// Judges by pixels, not by the number of rectangles: a region is simple if it fills its bounding
// box. {0, 0, 2, 2} with {2, 0, 4, 2} covers 8 of 8 pixels and is simple.
int RegionComplexity(const Region& r) {
    if (r.empty()) return NULLREGION;
    RECT b = r.bounds();
    return area(r) == (int64_t{b.right} - b.left) * (int64_t{b.bottom} - b.top) ? SIMPLEREGION : COMPLEXREGION;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return makeRegion(Region(normal(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    if (!r) return HRGN{};
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return makeRegion(ellipseRegion(normal(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
    if (!r) return HRGN{};
    return CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
    // Null points are accepted with a count of zero or less, because polygonRegion returns before
    // reading them; the handle then holds an empty region.
    if (count > 0 && !pts) return HRGN{};
    return makeRegion(polygonRegion(pts, count, fillMode == WINDING ? WINDING : ALTERNATE));
}

// dst must already be a region and may be the same as a or b: the work is done on a copy and
// stored at the end, so an error leaves dst unchanged. b is looked up only when the mode is not
// RGN_COPY.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    GdiObject* d = region(dst);
    GdiObject* ra = region(a);
    if (!d || !ra) return ERROR;
    Region result = ra->region;
    if (mode != RGN_COPY) {
        GdiObject* rb = region(b);
        if (!rb) return ERROR;
        const Region& other = rb->region;
        switch (mode) {
        case RGN_AND: result.intersect(other); break;
        case RGN_OR: result.add(other); break;
        case RGN_XOR: {
            // The overlap has to be taken before the union overwrites result. With columns 0..4
            // and 2..6 the overlap is 2..4 and the union 0..6, leaving 0..2 and 4..6.
            Region both = result;
            both.intersect(other);
            result.add(other);
            subtractRegion(result, both);
            break;
        }
        case RGN_DIFF: subtractRegion(result, other); break;
        default: return ERROR;
        }
    }
    d->region = std::move(result);
    return RegionComplexity(d->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    GdiObject* r = region(rgn);
    return r && r->region.contains(POINT{x, y}) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
    GdiObject* r = region(rgn);
    return r && rc && r->region.intersects(normal(rc->left, rc->top, rc->right, rc->bottom)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, RECT* rc) {
    GdiObject* r = region(rgn);
    if (!r) return ERROR;
    if (rc) *rc = r->region.bounds();
    return RegionComplexity(r->region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    GdiObject* r = region(rgn);
    if (!r) return ERROR;
    r->region.offset(dx, dy);
    return RegionComplexity(r->region);
}

// Equal means the same pixels, however they are split into rectangles: neither region may have
// anything left once the other is taken away.
BOOL EqualRgn(HRGN a, HRGN b) {
    GdiObject* ra = region(a);
    GdiObject* rb = region(b);
    if (!ra || !rb) return FALSE;
    Region x = ra->region;
    subtractRegion(x, rb->region);
    Region y = rb->region;
    subtractRegion(y, ra->region);
    return x.empty() && y.empty() ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    GdiObject* r = region(rgn);
    if (!r) return FALSE;
    r->region = Region(normal(left, top, right, bottom));
    return TRUE;
}

// The region is taken in device pixels, without mapping. A null region removes the clip
// altogether.
int SelectClipRgn(HDC hdc, HRGN rgn) {
    DcState* dc = FindDC(hdc);
    if (!dc) return ERROR;
    if (dc->kind == DcKind::Metafile) return ERROR;
    if (!rgn) {
        dc->clip.reset();
        if (Logging(*dc)) LogCall(hdc, *dc, "SelectClipRgn", {0}, {});
        return SIMPLEREGION;
    }
    GdiObject* r = region(rgn);
    if (!r) return ERROR;
    dc->clip = r->region;
    if (Logging(*dc)) {
        RECT b = r->region.bounds();
        LogCall(hdc, *dc, "SelectClipRgn", {static_cast<int>(rgn.id)}, {b.left, b.top, b.right, b.bottom});
    }
    return RegionComplexity(*dc->clip);
}

// The rectangle is logical and is mapped to device pixels before clipping. A metafile DC instead
// records the unmapped rectangle and leaves its clip alone.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcState* dc = FindDC(hdc);
    if (!dc) return ERROR;
    RECT r{left, top, right, bottom};
    RECT d = MapRectToDevice(*dc, r);
    if (Logging(*dc)) LogCall(hdc, *dc, "IntersectClipRect", {left, top, right, bottom}, {d.left, d.top, d.right, d.bottom});
    if (dc->meta) {
        dc->meta->rect(0x0416, r);
        return SIMPLEREGION;
    }
    // Without a clip there is nothing to cut from, so the whole drawable area stands in for it;
    // afterwards the DC has a clip of its own, possibly an empty one.
    Region c = dc->clip ? *dc->clip : Region(deviceBounds(*dc));
    c.intersect(d);
    dc->clip = std::move(c);
    return RegionComplexity(*dc->clip);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcState* dc = FindDC(hdc);
    if (!dc) return ERROR;
    RECT r{left, top, right, bottom};
    RECT d = MapRectToDevice(*dc, r);
    if (Logging(*dc)) LogCall(hdc, *dc, "ExcludeClipRect", {left, top, right, bottom}, {d.left, d.top, d.right, d.bottom});
    if (dc->meta) {
        dc->meta->rect(0x0415, r);
        return SIMPLEREGION;
    }
    // Starts from the full area when no clip is set, as a cut needs something to cut from: on a
    // 100 by 50 image, excluding {0, 0, 100, 10} leaves rows 10..49.
    Region c = dc->clip ? *dc->clip : Region(deviceBounds(*dc));
    c.subtract(d);
    dc->clip = std::move(c);
    return RegionComplexity(*dc->clip);
}

int GetClipBox(HDC hdc, RECT* r) {
    DcState* dc = FindDC(hdc);
    if (!dc || !r) return ERROR;
    Region c = dc->kind == DcKind::Metafile ? Region(deviceBounds(*dc)) : DcClip(*dc);
    RECT b = c.bounds();
    // The box is handed back in logical units. If the mapping flips an axis, the corners change
    // places, so they are put in order again.
    POINT a = MapToLogical(*dc, b.left, b.top), e = MapToLogical(*dc, b.right, b.bottom);
    *r = normal(a.x, a.y, e.x, e.y);
    return RegionComplexity(c);
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    DcState* dc = FindDC(hdc);
    GdiObject* r = region(rgn);
    if (!dc || !r) return FALSE;
    // The rectangles are passed on unmapped, so here the region is read in logical coordinates,
    // unlike in SelectClipRgn. An empty region paints nothing and still succeeds.
    for (const RECT& e : r->region.rects()) FillRect(hdc, &e, brush);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    return FillRgn(hdc, rgn, dc->brush);
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
    DcState* dc = FindDC(hdc);
    GdiObject* r = region(rgn);
    if (!dc || !r) return FALSE;
    // Relies on rectangles that do not overlap: a pixel inverted twice would be back to its old
    // colour.
    for (const RECT& e : r->region.rects()) InvertRect(hdc, &e);
    return TRUE;
}
