// Rasterising onto images with GDI's rules: right and bottom edges left out, a line
// without its last pixel, styled one-pixel pens with their gaps in the background colour
// when opaque, 8-pixel hatch patterns in device space, the raster operations of SetROP2,
// and no antialiasing. Shapes other than rectangles get their pixels from the backend.
#include "platform/gdi_raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Pixels hold colour in the low 24 bits and keep this top byte set. Canvas methods build a
// ShapeDrawer or a Clip, turn shapes into rows of pixels and pass them through the clip to
// applyRop. R2_NOT and R2_XORPEN first collect a shape in a mask, which finish() applies.
constexpr uint32_t kAlpha = 0xFF000000u;

// Here d is the pixel in the image and s the new one. Modes without a case of their own overwrite
// like R2_COPYPEN.
inline uint32_t applyRop(uint32_t d, uint32_t s, int rop) {
    switch (rop) {
    // Inverting clears the top byte, so it is set again: 0xFF112233 becomes 0xFFEEDDCC.
    case R2_NOT: return ~d | kAlpha;
    case R2_XORPEN: return (d ^ s) | kAlpha;
    case R2_BLACK: return kAlpha;
    case R2_WHITE: return 0xFFFFFFFFu;
    case R2_NOP: return d;
    default: return s;
    }
}

// Operations that give the same pixel when a pixel is drawn twice.
inline bool idempotent(int rop) { return rop != R2_NOT && rop != R2_XORPEN; }

// The rectangles of the clip, and their bounds, for quick tests.
struct Clip {
    // Points into the caller's region or into store_, so the region must outlive the Clip. A
    // copied Clip would still point into the original's store_.
    const std::vector<RECT>* rects = nullptr;
    // Lies within the image whenever it is not empty; the drawing code relies on this to stay
    // inside the pixel data.
    RECT bounds{0, 0, 0, 0};
    bool single = false;

    Clip(const Region* r, const Surface& s) {
        static const std::vector<RECT> none;
        RECT all{0, 0, s.width(), s.height()};
        if (!r) {
            store_.push_back(all);
            rects = &store_;
        } else {
            rects = &r->rects();
        }
        // The bounds stay zero, so empty() holds and nothing is drawn.
        if (rects->empty()) {
            rects = &none;
            return;
        }
        bounds = (*rects)[0];
        for (const RECT& e : *rects) {
            bounds.left = std::min(bounds.left, e.left);
            bounds.top = std::min(bounds.top, e.top);
            bounds.right = std::max(bounds.right, e.right);
            bounds.bottom = std::max(bounds.bottom, e.bottom);
        }
        // The region may reach past the image, so the joined bounds are cut to it.
        bounds.left = std::max<LONG>(bounds.left, 0);
        bounds.top = std::max<LONG>(bounds.top, 0);
        bounds.right = std::min<LONG>(bounds.right, s.width());
        bounds.bottom = std::min<LONG>(bounds.bottom, s.height());
        single = rects->size() == 1;
    }
    bool empty() const { return bounds.left >= bounds.right || bounds.top >= bounds.bottom; }
    bool contains(int x, int y) const {
        if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) return false;
        // A single rectangle, cut to the image, is exactly the bounds.
        if (single) return true;
        // Several rectangles can leave gaps inside their bounds, so each has to be tried.
        for (const RECT& r : *rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    }
    // Calls f(a, b) for each part of x0..x1-1 of row y inside the clip.
    template <typename F> void span(int y, int x0, int x1, F&& f) const {
        if (y < bounds.top || y >= bounds.bottom) return;
        // Cutting to the bounds first keeps x inside the image even when a rectangle below reaches
        // further.
        x0 = std::max<int>(x0, bounds.left);
        x1 = std::min<int>(x1, bounds.right);
        if (x0 >= x1) return;
        if (single) {
            f(x0, x1);
            return;
        }
        // Counts on the region's rectangles not overlapping: f would run twice on a shared pixel,
        // and an XOR would cancel itself.
        for (const RECT& r : *rects) {
            if (y < r.top || y >= r.bottom) continue;
            int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
            if (a < b) f(a, b);
        }
    }

private:
    // The whole image as one rectangle, used when there is no region.
    std::vector<RECT> store_;
};

// Does no range check; y must already be clipped.
uint32_t* row(Surface& s, int y) { return s.data() + static_cast<size_t>(y) * s.width(); }

void solidSpan(Surface& s, const Clip& c, int y, int x0, int x1, uint32_t px, int rop) {
    c.span(y, x0, x1, [&](int a, int b) {
        uint32_t* p = row(s, y);
        // The common copy needs no look at the old pixels, so it is a plain fill.
        if (rop == R2_COPYPEN) {
            std::fill(p + a, p + b, px);
        } else {
            for (int x = a; x < b; ++x) p[x] = applyRop(p[x], px, rop);
        }
    });
}

// A span of the brush: solid, or its hatch with the gaps in the background colour when
// opaque.
void brushSpan(Surface& s, const Clip& c, const DrawAttrs& a, const BrushAttr& br, int y, int x0,
               int x1, int rop) {
    if (br.kind == BrushAttr::Kind::Null) return;
    uint32_t fg = PixelFromColor(br.color);
    if (br.kind == BrushAttr::Kind::Solid) {
        solidSpan(s, c, y, x0, x1, fg, rop);
        return;
    }
    uint32_t bg = PixelFromColor(a.bkColor);
    bool opaque = a.bkMode == OPAQUE;
    c.span(y, x0, x1, [&](int l, int r) {
        uint32_t* p = row(s, y);
        for (int x = l; x < r; ++x) {
            // The pattern depends on image coordinates and not on the shape, so hatches of
            // neighbouring shapes join up.
            if (HatchBit(br.hatch, x, y))
                p[x] = applyRop(p[x], fg, rop);
            else if (opaque)
                p[x] = applyRop(p[x], bg, rop);
        }
    });
}

// The on and off lengths of the styled one-pixel pens.
const std::vector<int>& stylePattern(int style) {
    // Lengths alternate on and off, starting with on; an empty list means no gaps.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
        solid{};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
    }
}

// Finds pos within the repeating pattern. For dash {18, 6}, pos 20 passes the 18 and lies 2 into
// the gap, so it is off. Expects pos not to be negative.
bool styleOn(const std::vector<int>& pat, int64_t pos) {
    if (pat.empty()) return true;
    int period = 0;
    for (int v : pat) period += v;
    int64_t p = pos % period;
    for (size_t i = 0; i < pat.size(); ++i) {
        if (p < pat[i]) return i % 2 == 0;
        p -= pat[i];
    }
    return true;
}

// A one-pixel line from p0 to p1 without its last pixel. Each step of the major axis
// gives one pixel; the minor coordinate is rounded. Steps outside the clip's bounds are
// skipped without being walked, so very long lines cost only their visible part.
// `plot(x, y, step)` is called for every pixel inside the clip bounds.
template <typename Plot> void walkLine(POINT p0, POINT p1, const Clip& c, Plot&& plot) {
    // Differences of 32-bit coordinates can need 33 bits, hence the wider type.
    int64_t dx = int64_t{p1.x} - p0.x, dy = int64_t{p1.y} - p0.y;
    int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    int64_t n = std::max(adx, ady);
    // Equal end points leave nothing once the last pixel is dropped.
    if (n == 0) return;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = adx >= ady;
    // Steps i in [lo, hi) whose major coordinate lies inside the bounds.
    int64_t lo = 0, hi = n;
    {
        // Only the major axis narrows the range of steps; the minor coordinate is tested for each
        // pixel in the loop.
        int64_t start = xMajor ? p0.x : p0.y;
        int s = xMajor ? sx : sy;
        int64_t bmin = xMajor ? c.bounds.left : c.bounds.top;
        int64_t bmax = xMajor ? c.bounds.right - 1 : c.bounds.bottom - 1;
        if (bmin > bmax) return;
        // start + s*i in [bmin, bmax]
        int64_t a, b;
        // Solves the bounds for i. Going right from -100 with bounds 0 to 9 gives a = 100 and b =
        // 109, so ten steps are walked.
        if (s > 0) {
            a = bmin - start;
            b = bmax - start;
        } else {
            a = start - bmax;
            b = start - bmin;
        }
        lo = std::max<int64_t>(lo, a);
        // b is the last step inside, while hi is exclusive.
        hi = std::min<int64_t>(hi, b + 1);
    }
    for (int64_t i = lo; i < hi; ++i) {
        int64_t major = i;
        // Minor offset: round(i * minor / n), half up.
        int64_t minor = (2 * i * (xMajor ? ady : adx) + n) / (2 * n);
        // Offsets are magnitudes until the sign is applied here, so halves round away from p0 in
        // either direction. From (0,0) to (4,2) the minor offsets are 0, 1, 1, 2.
        int64_t x = p0.x + (xMajor ? major : minor) * sx;
        int64_t y = p0.y + (xMajor ? minor : major) * sy;
        if (x < c.bounds.left || x >= c.bounds.right || y < c.bounds.top || y >= c.bounds.bottom) continue;
        // i counts from p0 even when steps were skipped, which keeps a dash pattern in phase under
        // any clip.
        plot(static_cast<int>(x), static_cast<int>(y), i);
    }
}

// The same count as n in walkLine, including steps that the clip hides.
int64_t lineSteps(POINT p0, POINT p1) {
    return std::max(std::llabs(int64_t{p1.x} - p0.x), std::llabs(int64_t{p1.y} - p0.y));
}

// A coverage mask over the clip bounds, for shapes drawn with an operation that must
// touch each pixel once: 1 = brush, 2 = pen.
struct Mask {
    RECT area;
    // The part of the area written so far (empty while nothing is): finishing scans it alone.
    RECT touched{0, 0, 0, 0};
    // One byte a pixel, row by row: 0 is untouched, 1 brush, 2 pen and 3 a pen gap in the
    // background colour.
    std::vector<uint8_t> m;
    explicit Mask(const RECT& a) : area(a) {
        m.assign(static_cast<size_t>(std::max<LONG>(a.right - a.left, 0)) *
                     static_cast<size_t>(std::max<LONG>(a.bottom - a.top, 0)),
                 0);
    }
    // Unchecked: the point must lie within area.
    uint8_t* at(int x, int y) {
        return &m[static_cast<size_t>(y - area.top) * static_cast<size_t>(area.right - area.left) +
                  static_cast<size_t>(x - area.left)];
    }
    void touch(int x0, int x1, int y) {
        // An empty range must not stretch the touched box.
        if (x0 >= x1) return;
        if (touched.left >= touched.right) {
            touched = RECT{x0, y, x1, y + 1};
            return;
        }
        touched.left = std::min<LONG>(touched.left, x0);
        touched.right = std::max<LONG>(touched.right, x1);
        touched.top = std::min<LONG>(touched.top, y);
        touched.bottom = std::max<LONG>(touched.bottom, y + 1);
    }
    // A later value replaces an earlier one, so a pen drawn after the brush wins.
    void set(int x, int y, uint8_t v) {
        *at(x, y) = v;
        touch(x, x + 1, y);
    }
    // Spans may overlap freely here, since storing the same value twice changes nothing.
    void spans(const std::vector<Span>& sp, uint8_t v) {
        for (const Span& s : sp) {
            if (s.y < area.top || s.y >= area.bottom) continue;
            int a = std::max<int>(s.x0, area.left), b = std::min<int>(s.x1, area.right);
            for (int x = a; x < b; ++x) *at(x, s.y) = v;
            touch(a, b, s.y);
        }
    }
};

// The drawer of one shape: its brush spans and its pen, drawn directly, or through a
// mask when the raster operation must touch each pixel once.
class ShapeDrawer {
public:
    // Keeps references to the surface and attributes, so both must outlive the drawer. Draw the
    // brush first, then the pen, then call finish(); without that call a masked shape never
    // reaches the image.
    ShapeDrawer(Surface& s, const DrawAttrs& a) : s_(s), a_(a), clip_(a.clip, s) {
        if (!idempotent(a.rop2) && !clip_.empty()) mask_.emplace(clip_.bounds);
    }
    const Clip& clip() const { return clip_; }

    void brushSpans(const std::vector<Span>& sp) {
        if (a_.brush.kind == BrushAttr::Kind::Null) return;
        if (mask_) {
            mask_->spans(sp, 1);
            return;
        }
        for (const Span& x : sp) brushSpan(s_, clip_, a_, a_.brush, x.y, x.x0, x.x1, a_.rop2);
    }
    void brushRect(const RECT& r) {
        // The inset for a one-pixel pen can leave no interior: a 2 x 2 rectangle is all border.
        if (a_.brush.kind == BrushAttr::Kind::Null || r.left >= r.right || r.top >= r.bottom) return;
        // Only visible rows are visited, so a huge rectangle costs no more than the clip.
        int t = std::max<int>(r.top, clip_.bounds.top), b = std::min<int>(r.bottom, clip_.bounds.bottom);
        if (mask_) {
            std::vector<Span> sp;
            for (int y = t; y < b; ++y) sp.push_back(Span{y, static_cast<int>(r.left), static_cast<int>(r.right)});
            mask_->spans(sp, 1);
            return;
        }
        for (int y = t; y < b; ++y) brushSpan(s_, clip_, a_, a_.brush, y, r.left, r.right, a_.rop2);
    }
    void penSpans(const std::vector<Span>& sp) {
        if (a_.pen.null) return;
        if (mask_) {
            mask_->spans(sp, 2);
            return;
        }
        // Wide pens take one solid colour; the style pattern is used only in penLines.
        uint32_t px = PixelFromColor(a_.pen.color);
        for (const Span& x : sp) solidSpan(s_, clip_, x.y, x.x0, x.x1, px, a_.rop2);
    }
    // One-pixel lines through pts (closed: back to the first), each without its last
    // pixel; the style pattern runs on along the lines.
    void penLines(const POINT* pts, int n, bool closed) {
        if (a_.pen.null || n < 2 || clip_.empty()) return;
        const std::vector<int>& pat = stylePattern(a_.pen.style);
        uint32_t fg = PixelFromColor(a_.pen.color), bg = PixelFromColor(a_.bkColor);
        bool opaque = a_.bkMode == OPAQUE;
        int64_t pos = 0;
        int segs = closed ? n : n - 1;
        for (int k = 0; k < segs; ++k) {
            // The modulo closes the outline: with four points, the segment after point 3 ends at
            // point 0.
            POINT p0 = pts[k], p1 = pts[(k + 1) % n];
            walkLine(p0, p1, clip_, [&](int x, int y, int64_t i) {
                // walkLine tested the bounds only, so gaps between clip rectangles are caught
                // here.
                if (!clip_.contains(x, y)) return;
                bool on = styleOn(pat, pos + i);
                if (!on && !opaque) return;
                if (mask_) {
                    // A gap in the background colour needs its own mask value, since finish() no
                    // longer knows the pattern position.
                    mask_->set(x, y, on ? 2 : 3);
                    return;
                }
                uint32_t* p = row(s_, y) + x;
                *p = applyRop(*p, on ? fg : bg, a_.rop2);
            });
            // Advances by the full length even if the segment was clipped away. After a 10-step
            // segment, a dash of 18 has 8 pixels left for the next one.
            pos += lineSteps(p0, p1);
        }
    }
    // Applies a mask: each covered pixel once.
    void finish() {
        // Without a mask the pixels are already in the image.
        if (!mask_) return;
        uint32_t brushFg = PixelFromColor(a_.brush.color), bk = PixelFromColor(a_.bkColor);
        uint32_t penFg = PixelFromColor(a_.pen.color);
        const RECT& ar = mask_->touched;
        for (int y = ar.top; y < ar.bottom; ++y)
            for (int x = ar.left; x < ar.right; ++x) {
                uint8_t v = *mask_->at(x, y);
                // The mask covers the clip's bounds, so pixels between its rectangles are dropped
                // here.
                if (!v || !clip_.contains(x, y)) continue;
                uint32_t* p = row(s_, y) + x;
                uint32_t src;
                if (v == 2)
                    src = penFg;
                else if (v == 3)
                    src = bk;
                else if (a_.brush.kind == BrushAttr::Kind::Hatch && !HatchBit(a_.brush.hatch, x, y)) {
                    // With a transparent background the hatch gaps leave the image as it was.
                    if (a_.bkMode != OPAQUE) continue;
                    src = bk;
                } else {
                    src = brushFg;
                }
                *p = applyRop(*p, src, a_.rop2);
            }
        // Dropping the mask makes a second call harmless; the shape would otherwise be inverted
        // back.
        mask_.reset();
    }

private:
    Surface& s_;
    const DrawAttrs& a_;
    Clip clip_;
    std::optional<Mask> mask_;
};

// Orders the edges, so corners may be given in either direction.
RECT normal(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Spans of a shape from the backend, limited to the clip bounds.
std::vector<Span> shapeSpans(const ShapeGeom& g, int penWidth, const Clip& c) {
    std::vector<Span> out;
    if (c.empty()) return out;
    // The callers pass width 0 for the interior and the pen's width for the outline.
    Graphics().shapeSpans(g, penWidth, c.bounds, out);
    return out;
}

// A closed outline through the corners of r (for wide pens).
ShapeGeom rectOutline(const RECT& r) {
    ShapeGeom g;
    g.kind = ShapeGeom::Kind::Polygon;
    // Right and bottom edges are exclusive, so the last pixels lie one before them: a box from 0
    // to 10 has its corners at 0 and 9.
    g.points = {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1},
                POINT{r.left, r.bottom - 1}};
    return g;
}

// A wide pen reaches beyond the box, so the box is widened by pad before the shape is skipped.
bool boxOutside(const RECT& r, const Clip& c, int pad) {
    return r.right + pad <= c.bounds.left || r.left - pad >= c.bounds.right ||
           r.bottom + pad <= c.bounds.top || r.top - pad >= c.bounds.bottom;
}

} // namespace

// Masking with 7 repeats the pattern every 8 pixels, also for negative values. At (11, 3) x - y is
// 8, so the HS_FDIAGONAL bit is set.
bool HatchBit(int hatch, int x, int y) {
    switch (hatch) {
    case HS_HORIZONTAL: return (y & 7) == 0;
    case HS_VERTICAL: return (x & 7) == 0;
    case HS_FDIAGONAL: return ((x - y) & 7) == 0;
    case HS_BDIAGONAL: return ((x + y) & 7) == 0;
    case HS_CROSS: return (y & 7) == 0 || (x & 7) == 0;
    case HS_DIAGCROSS: return ((x - y) & 7) == 0 || ((x + y) & 7) == 0;
    default: return true;
    }
}

void RasterCanvas::polyline(const DrawAttrs& a, const POINT* pts, int n, bool closed) {
    if (n < 2 || a.pen.null) return;
    ShapeDrawer d(s_, a);
    if (d.clip().empty()) return;
    // Thin pens are walked pixel by pixel, which gives styles and the missing last pixel; wider
    // ones come from the backend as spans.
    if (a.pen.width <= 1) {
        d.penLines(pts, n, closed);
    } else {
        ShapeGeom g;
        g.kind = closed ? ShapeGeom::Kind::Polygon : ShapeGeom::Kind::Polyline;
        g.points.assign(pts, pts + n);
        d.penSpans(shapeSpans(g, a.pen.width, d.clip()));
    }
    d.finish();
}

void RasterCanvas::polygon(const DrawAttrs& a, const POINT* pts, int n) {
    if (n < 2) return;
    ShapeDrawer d(s_, a);
    if (d.clip().empty()) return;
    ShapeGeom g;
    g.kind = ShapeGeom::Kind::Polygon;
    g.points.assign(pts, pts + n);
    g.fillMode = a.fillMode;
    // The brush goes first so that the outline covers its edge. Two points enclose nothing, and
    // only the pen draws.
    if (a.brush.kind != BrushAttr::Kind::Null && n >= 3) d.brushSpans(shapeSpans(g, 0, d.clip()));
    if (!a.pen.null) {
        if (a.pen.width <= 1)
            d.penLines(pts, n, true);
        else
            d.penSpans(shapeSpans(g, a.pen.width, d.clip()));
    }
    d.finish();
}

void RasterCanvas::rectangle(const DrawAttrs& a, const RECT& rr) {
    RECT r = normal(rr);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    ShapeDrawer d(s_, a);
    if (d.clip().empty() || boxOutside(r, d.clip(), a.pen.width)) return;
    if (a.pen.null) {
        d.brushRect(r);
    } else if (a.pen.width <= 1) {
        // The brush stays off the border, so the gaps of a transparent styled pen show the image
        // and not the brush.
        d.brushRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
        if (r.right - r.left == 1 || r.bottom - r.top == 1) {
            // A rectangle one pixel wide or high is a line.
            POINT p[2] = {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}};
            POINT end = p[1];
            // walkLine leaves out the last pixel, so the end moves one further: a column from 0 to
            // 10 ends at 9, is extended to 10 and draws rows 0 to 9.
            if (r.right - r.left == 1) ++end.y; else ++end.x;
            p[1] = end;
            d.penLines(p, 2, false);
        } else {
            POINT p[4] = {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1},
                          POINT{r.left, r.bottom - 1}};
            // Each side omits its last pixel, which the next side draws as its first, so every
            // corner is drawn once.
            d.penLines(p, 4, true);
        }
    } else {
        // A wide pen lies partly inside the box, so the brush fills the whole box and the pen
        // covers its rim.
        d.brushRect(r);
        d.penSpans(shapeSpans(rectOutline(r), a.pen.width, d.clip()));
    }
    d.finish();
}

void RasterCanvas::ellipse(const DrawAttrs& a, const RECT& rr) {
    RECT r = normal(rr);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    ShapeDrawer d(s_, a);
    if (d.clip().empty() || boxOutside(r, d.clip(), a.pen.width)) return;
    ShapeGeom g;
    g.kind = ShapeGeom::Kind::Ellipse;
    g.box = r;
    if (a.brush.kind != BrushAttr::Kind::Null) d.brushSpans(shapeSpans(g, 0, d.clip()));
    // Unlike polygon, the outline comes from the backend at every pen width.
    if (!a.pen.null) d.penSpans(shapeSpans(g, a.pen.width, d.clip()));
    d.finish();
}

void RasterCanvas::roundRect(const DrawAttrs& a, const RECT& rr, int ew, int eh) {
    RECT r = normal(rr);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    ShapeDrawer d(s_, a);
    if (d.clip().empty() || boxOutside(r, d.clip(), a.pen.width)) return;
    ShapeGeom g;
    g.kind = ShapeGeom::Kind::RoundRect;
    g.box = r;
    // Corner sizes count by magnitude, so a mirrored mapping does not matter.
    g.cornerWidth = std::abs(ew);
    g.cornerHeight = std::abs(eh);
    if (a.brush.kind != BrushAttr::Kind::Null) d.brushSpans(shapeSpans(g, 0, d.clip()));
    if (!a.pen.null) d.penSpans(shapeSpans(g, a.pen.width, d.clip()));
    d.finish();
}

void RasterCanvas::fillRect(const DrawAttrs& a, const RECT& rr, bool invert) {
    RECT r = rr;
    // Edges are not reordered here: a reversed rectangle draws nothing.
    if (r.left >= r.right || r.top >= r.bottom || a.brush.kind == BrushAttr::Kind::Null) return;
    Clip c(a.clip, s_);
    int t = std::max<int>(r.top, c.bounds.top), b = std::min<int>(r.bottom, c.bounds.bottom);
    // The DC's own drawing mode is ignored. XOR needs no mask, because each row is visited once.
    int rop = invert ? R2_XORPEN : R2_COPYPEN;
    for (int y = t; y < b; ++y) brushSpan(s_, c, a, a.brush, y, r.left, r.right, rop);
}

void RasterCanvas::invertRect(const DrawAttrs& a, const RECT& rr) {
    RECT r = rr;
    if (r.left >= r.right || r.top >= r.bottom) return;
    Clip c(a.clip, s_);
    int t = std::max<int>(r.top, c.bounds.top), b = std::min<int>(r.bottom, c.bounds.bottom);
    // R2_NOT ignores the source, so 0 is only a filler. Inverting the same rectangle twice
    // restores the image.
    for (int y = t; y < b; ++y) solidSpan(s_, c, y, r.left, r.right, 0, R2_NOT);
}

void RasterCanvas::text(const DrawAttrs& a, const RealizedFont& f, bool underline, const char* s, int n,
                        const int* xs, int baseline, const RECT* cell) {
    Clip c(a.clip, s_);
    if (c.empty()) return;
    // The cell is painted before the glyphs, which would otherwise be covered by it.
    if (cell && a.bkMode == OPAQUE) {
        uint32_t bg = PixelFromColor(a.bkColor);
        int t = std::max<int>(cell->top, c.bounds.top), b = std::min<int>(cell->bottom, c.bounds.bottom);
        for (int y = t; y < b; ++y) solidSpan(s_, c, y, cell->left, cell->right, bg, R2_COPYPEN);
    }
    uint32_t fg = PixelFromColor(a.textColor);
    for (int i = 0; i < n; ++i) {
        // A plain char may be negative; the cast gives an index from 0 to 255.
        unsigned char ch = static_cast<unsigned char>(s[i]);
        // A glyph is rasterised at its first use and then kept in the font for later calls.
        if (!f.glyphs[ch]) {
            auto g = std::make_unique<GlyphMask>();
            Graphics().glyph(f, ch, *g);
            f.glyphs[ch] = std::move(g);
        }
        const GlyphMask& g = *f.glyphs[ch];
        int gx = xs[i] + g.left, gy = baseline + g.top;
        if (gx >= c.bounds.right || gx + g.w <= c.bounds.left || gy >= c.bounds.bottom || gy + g.h <= c.bounds.top)
            continue;
        for (int yy = 0; yy < g.h; ++yy) {
            int y = gy + yy;
            if (y < c.bounds.top || y >= c.bounds.bottom) continue;
            const uint8_t* bits = g.bits.data() + static_cast<size_t>(yy) * g.w;
            uint32_t* p = row(s_, y);
            for (int xx = 0; xx < g.w; ++xx) {
                // Any nonzero byte paints the full text colour, so edges are not blended.
                if (!bits[xx]) continue;
                int x = gx + xx;
                if (c.contains(x, y)) p[x] = fg;
            }
        }
    }
    if (underline && n > 0) {
        // An underline needs n + 1 positions: xs[n] is where the text ends.
        int x0 = xs[0], x1 = xs[n];
        int y0 = baseline + f.underlinePos;
        // A thickness of zero still gives one row.
        for (int y = y0; y < y0 + std::max(1, f.lineThickness); ++y) solidSpan(s_, c, y, x0, x1, fg, R2_COPYPEN);
    }
}

void RasterCanvas::setPixel(const DrawAttrs& a, int x, int y, COLORREF color) {
    Clip c(a.clip, s_);
    if (!c.contains(x, y)) return;
    row(s_, y)[x] = PixelFromColor(color);
}

COLORREF RasterCanvas::getPixel(int x, int y) {
    // Reading ignores the clip; only points outside the image give CLR_INVALID.
    if (x < 0 || y < 0 || x >= s_.width() || y >= s_.height()) return CLR_INVALID;
    return ColorFromPixel(s_.pixel(x, y));
}

void RasterCanvas::image(const DrawAttrs& a, const RECT& drIn, const Surface& srcIn, const RECT& srIn, DWORD rop) {
    RECT dr = normal(drIn), sr = normal(srIn);
    // 64 bits keep the scaling products below from overflowing.
    int64_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    int64_t sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    Clip c(a.clip, s_);
    if (c.empty()) return;
    // Copying within one image: read from a copy.
    Surface copy;
    const Surface* src = &srcIn;
    // An overlapping copy would otherwise read pixels it has already overwritten.
    if (src == &s_) {
        copy = srcIn;
        src = &copy;
    }
    int t = std::max<int>(dr.top, c.bounds.top), b = std::min<int>(dr.bottom, c.bounds.bottom);
    if (sw == dw && sh == dh && rop == SRCCOPY) {
        // One source pixel a target pixel: rows are copied.
        for (int y = t; y < b; ++y) {
            const int64_t sy = sr.top + (y - dr.top);
            // Rows that fall outside the source leave the target unchanged.
            if (sy < 0 || sy >= src->height()) continue;
            const uint32_t* from = src->data() + sy * src->width();
            c.span(y, dr.left, dr.right, [&](int l, int r) {
                uint32_t* p = row(s_, y);
                for (int x = l; x < r; ++x) {
                    const int64_t sx = sr.left + (x - dr.left);
                    if (sx >= 0 && sx < src->width()) p[x] = from[sx] | kAlpha;
                }
            });
        }
        return;
    }
    for (int y = t; y < b; ++y) {
        // Picks one source pixel by truncation, without blending: 4 pixels stretched to 8 give
        // offset 5 * 4 / 8 = 2. Offsets count from the target rectangle and not from the clip, so
        // a partial redraw picks the same pixels.
        int64_t sy = sr.top + (y - dr.top) * sh / dh;
        c.span(y, dr.left, dr.right, [&](int l, int r) {
            uint32_t* p = row(s_, y);
            for (int x = l; x < r; ++x) {
                int64_t sx = sr.left + (x - dr.left) * sw / dw;
                if (sx < 0 || sy < 0 || sx >= src->width() || sy >= src->height()) continue;
                uint32_t s = src->pixel(static_cast<int>(sx), static_cast<int>(sy));
                // Any other operation is treated as a plain copy.
                switch (rop) {
                case SRCINVERT: p[x] = (p[x] ^ s) | kAlpha; break;
                case SRCPAINT: p[x] = (p[x] | s) | kAlpha; break;
                case SRCAND: p[x] = (p[x] & s) | kAlpha; break;
                default: p[x] = s | kAlpha; break;
                }
            }
        });
    }
}
