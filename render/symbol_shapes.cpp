/*
 * Turns a shape number into pens, brushes and GDI calls around a centre point. DrawBuiltInShape
 * looks the number up in kShapeDrawer, takes that entry of the table built once by drawers(), and
 * draws its figures in order, each after selecting its own pen and brush. Vertices stay in symbol
 * units until devicePoints scales them, so one table serves every size. In region mode the
 * drawer's region is built as well and kept in ahSymbolRegion[nRegionSlot], whose slot must be 0
 * or 1 beforehand, and only figures flagged for that mode are drawn.
 */
#include "render/symbol_shapes.h"

#include "core/messages.h"
#include "render/chart_mapping.h"
#include "render/pens.h"
#include "render/symbols.h"

#include <array>
#include <cstdlib>

namespace {

using V = std::vector<ShapeVertex>;
using FK = FigureKind;
using FF = FigureFill;
using FP = FigurePen;

ShapeFigure poly(V v, FF fill = FF::Standard, FP pen = FP::Outline, bool inRegion = false) {
    return {FK::Polygon, fill, pen, inRegion, std::move(v)};
}
ShapeFigure rect(int l, int t, int r, int b, FF fill = FF::Standard, FP pen = FP::Outline) {
    return {FK::Rect, fill, pen, false, V{{int16_t(l), int16_t(t)}, {int16_t(r), int16_t(b)}}};
}
ShapeFigure ellipse(int l, int t, int r, int b) {
    return {FK::Ellipse, FF::Standard, FP::Outline, false,
            V{{int16_t(l), int16_t(t)}, {int16_t(r), int16_t(b)}}};
}
ShapeFigure lines(V v, FP pen, bool inRegion = false) {
    return {FK::Lines, FF::None, pen, inRegion, std::move(v)};
}
// A closed outline traced with lines.
V closed(V v) {
    // LineTo does not close a figure as Polygon does, so the first vertex is repeated; the list
    // must not be empty.
    v.push_back(v.front());
    return v;
}

ShapeRegion regionOf(V v) { return {RegionKind::Polygon, std::move(v)}; }
ShapeRegion regionRect(int l, int t, int r, int b) {
    return {RegionKind::Rect, V{{int16_t(l), int16_t(t)}, {int16_t(r), int16_t(b)}}};
}
const ShapeRegion kBox100 = regionRect(-100, -100, 100, 100);
const ShapeRegion kCircle100 = {RegionKind::Ellipse, V{{-100, -100}, {100, 100}}};

const V kTriangleDown = {{-100, -100}, {0, 100}, {100, -100}};
const V kTriangleUp = {{0, -100}, {-100, 100}, {100, 100}};
const V kDiamond = {{-100, 0}, {0, -100}, {100, 0}, {0, 100}};
const V kSmallDiamond = {{-70, 0}, {0, -70}, {70, 0}, {0, 70}};
const V kStar = {{0, -100}, {-21, -31}, {-95, -31}, {-35, 10}, {-55, 80},
                 {0, 38},   {55, 80},   {35, 10},   {95, -31}, {21, -31}};
const V kPlus = {{100, -20}, {20, -20}, {20, -100}, {-20, -100}, {-20, -20}, {-100, -20},
                 {-100, 20}, {-20, 20}, {-20, 100}, {20, 100},   {20, 20},   {100, 20}};
const V kTick = {{95, -60}, {-30, 40}, {-35, 5}, {-70, -20}, {-90, 0}, {-52, 33}, {-50, 90}, {95, -15}};
const V kArrowLeft = {{-20, -60}, {-100, 0}, {-20, 60}, {-20, 30}, {100, 30}, {100, -30}, {-20, -30}};
const V kArrowUp = {{-40, 0}, {-80, 0}, {0, -100}, {80, 0}, {40, 0}, {40, 100}, {-40, 100}};
const V kArrowDown = {{40, 0}, {80, 0}, {0, 100}, {-80, 0}, {-40, 0}, {-40, -100}, {40, -100}};
const V kArrowRight = {{20, -60}, {100, 0}, {20, 60}, {20, 30}, {-100, 30}, {-100, -30}, {20, -30}};
const V kBowTie = {{100, -70}, {-100, 70}, {-100, -70}, {100, 70}};
// The vertex list of shapes 27 and 32: it encloses no area.
const V kNoArea = {{-100, -100}, {-100, 100}, {100, 100}, {-100, 100}, {-100, -100}};

std::vector<ShapeFigure> xLines(FP pen) {
    return {lines({{-100, -100}, {100, 100}}, pen), lines({{-100, 100}, {100, -100}}, pen)};
}
std::vector<ShapeFigure> asterisk(FP pen) {
    return {lines({{-100, 0}, {100, 0}}, pen), lines({{0, 100}, {0, -100}}, pen),
            lines({{100, 100}, {-100, -100}}, pen), lines({{-100, 100}, {100, -100}}, pen)};
}
// The whole triangle is drawn hollow and one half is painted over it. In region mode only the half
// is drawn, while the region still covers the whole triangle.
ShapeDrawer halfTriangle(V half) {
    return {{poly(kTriangleUp, FF::Hollow), poly(std::move(half), FF::Solid, FP::Outline, true)},
            {},
            regionOf(kTriangleUp)};
}

// One drawer per distinct figure.
enum Drawer {
    // The values index drawers() and are stored in kShapeDrawer as int8_t. D_COUNT must stay last
    // because it sizes the table, and every value before it needs an entry in drawers(), since one
    // left out would have an undefined region kind.
    D_TRI_DOWN, D_TRI_UP, D_DIAMOND, D_CIRCLE, D_STAR, D_SQUARE, D_X, D_PLUS, D_TICK, D_ARROW_L,
    D_ARROW_U, D_ARROW_D, D_ARROW_R, D_HBAR, D_SQUARE_X, D_BAR, D_SMALL_SQUARE, D_TWO_TRI,
    D_DIAMOND_CROSS, D_BOW_TIE, D_ASTERISK, D_FLAG, D_VLINE, D_NOTHING, D_CHEVRONS,
    D_ELLIPSE_NARROW, D_ELLIPSE, D_ELLIPSE_FLAT, D_HALF_R, D_HALF_L, D_TRI_LEFT, D_TRI_RIGHT,
    D_COUNT
};

const std::array<ShapeDrawer, D_COUNT>& drawers() {
    // Built on the first call, since it copies the vertex lists above, which are themselves filled
    // at program start; a call from another file's static initialiser could find them empty.
    static const std::array<ShapeDrawer, D_COUNT> table = [] {
        std::array<ShapeDrawer, D_COUNT> t;
        t[D_TRI_DOWN] = {{poly(kTriangleDown)}, {}, regionOf(kTriangleDown)};
        t[D_TRI_UP] = {{poly(kTriangleUp)}, {}, regionOf(kTriangleUp)};
        t[D_DIAMOND] = {{poly(kDiamond)}, {}, regionOf(kDiamond)};
        t[D_CIRCLE] = {{ellipse(-100, -100, 100, 100)}, {}, kCircle100};
        t[D_STAR] = {{poly(kStar)}, {}, regionOf(kStar)};
        t[D_SQUARE] = {{rect(-100, -100, 100, 100)}, {}, regionOf({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}})};
        // The first list is thick, the second thin: shape 7 gets the first and shape 6 the second,
        // as ShapeDrawnThin(6) is true. The region is the whole box, so the gaps between the
        // strokes belong to it.
        t[D_X] = {xLines(FP::ThickFill), xLines(FP::ThinOutline), kBox100};
        t[D_PLUS] = {{poly(kPlus)}, {}, regionOf(kPlus)};
        t[D_TICK] = {{poly(kTick)}, {}, regionOf(kTick)};
        t[D_ARROW_L] = {{poly(kArrowLeft)}, {}, regionOf(kArrowLeft)};
        t[D_ARROW_U] = {{poly(kArrowUp)}, {}, regionOf(kArrowUp)};
        t[D_ARROW_D] = {{poly(kArrowDown)}, {}, regionOf(kArrowDown)};
        t[D_ARROW_R] = {{poly(kArrowRight)}, {}, regionOf(kArrowRight)};
        t[D_HBAR] = {{rect(-100, -40, 100, 40)}, {}, regionRect(-100, -40, 100, 40)};
        t[D_SQUARE_X] = {{rect(-100, -100, 100, 100, FF::Hollow, FP::ThinOutline),
                          lines({{100, 100}, {-100, -100}}, FP::ThinOutline),
                          lines({{-100, 100}, {100, -100}}, FP::ThinOutline)},
                         {},
                         kBox100};
        // Without bFilled the bar keeps its width of 40 units but shrinks from 200 to 100 in
        // height; the region keeps the full 200.
        t[D_BAR] = {{rect(-20, -100, 20, 100, FF::Solid)}, {rect(-20, -50, 20, 50, FF::Solid)},
                    regionRect(-20, -100, 20, 100)};
        t[D_SMALL_SQUARE] = {{rect(-70, -70, 70, 70, FF::Hollow)}, {}, kBox100};
        // The second hollow polygon paints over part of the first one's edges, so both outlines
        // are traced again on top with lines.
        t[D_TWO_TRI] = {{poly(kTriangleUp, FF::Hollow), poly(kTriangleDown, FF::Hollow),
                         lines(closed(kTriangleUp), FP::ThinOutline),
                         lines(closed(kTriangleDown), FP::ThinOutline)},
                        {},
                        kBox100};
        t[D_DIAMOND_CROSS] = {{poly(kDiamond), lines({{0, 100}, {0, -100}}, FP::Outline),
                               lines({{-100, 0}, {100, 0}}, FP::Outline)},
                              {},
                              regionOf(kDiamond)};
        t[D_BOW_TIE] = {{poly(kBowTie)}, {}, regionOf(kBowTie)};
        // The trailing true has DrawBuiltInShape go back to the thin outline pen after the
        // strokes, except in region mode.
        t[D_ASTERISK] = {asterisk(FP::ThickFill), asterisk(FP::ThinOutline), kBox100, true};
        t[D_FLAG] = {{rect(-100, -100, 100, 100, FF::Hollow, FP::ThinWhite),
                      lines({{30, -80}, {-70, -50}, {30, -20}, {30, -80}}, FP::ThinOutline),
                      lines({{30, -20}, {30, 80}}, FP::ThinOutline)},
                     {},
                     kBox100};
        t[D_VLINE] = {{lines({{0, -100}, {0, 100}}, FP::Outline)}, {lines({{0, -40}, {0, 40}}, FP::Outline)}, kBox100};
        t[D_NOTHING] = {{}, {}, regionOf(kNoArea)};
        // The four angles are flagged for region mode, so they are drawn there although the region
        // holds just the small diamond.
        t[D_CHEVRONS] = {{poly(kSmallDiamond), lines({{-80, 20}, {-100, 0}, {-80, -20}}, FP::ThickFill, true),
                          lines({{-20, 80}, {0, 100}, {20, 80}}, FP::ThickFill, true),
                          lines({{80, 20}, {100, 0}, {80, -20}}, FP::ThickFill, true),
                          lines({{20, -80}, {0, -100}, {-20, -80}}, FP::ThickFill, true)},
                         {},
                         regionOf(kSmallDiamond)};
        t[D_ELLIPSE_NARROW] = {{ellipse(-60, -100, 60, 100)}, {}, kCircle100};
        t[D_ELLIPSE] = {{ellipse(-80, -100, 80, 100)}, {}, kCircle100};
        t[D_ELLIPSE_FLAT] = {{ellipse(-100, -80, 100, 80)}, {}, kCircle100};
        const V halfRight = {{0, -100}, {0, 100}, {100, 100}};
        const V halfLeft = {{0, -100}, {-100, 100}, {0, 100}};
        t[D_HALF_R] = {{poly(halfRight, FF::Solid)}, {}, regionOf(halfRight)};
        t[D_HALF_L] = {{poly(halfLeft, FF::Solid)}, {}, regionOf(halfLeft)};
        t[D_TRI_LEFT] = halfTriangle({{0, 100}, {0, -100}, {-100, 100}});
        t[D_TRI_RIGHT] = halfTriangle({{0, 100}, {0, -100}, {100, 100}});
        return t;
    }();
    return table;
}

// The drawer of each shape 0..38.
constexpr std::array<int8_t, kLastBuiltInShape + 1> kShapeDrawer = {
    D_TRI_DOWN,  D_TRI_UP,      D_DIAMOND,     D_CIRCLE,         D_STAR,          D_SQUARE,
    D_X,         D_X,           D_PLUS,        D_TICK,           D_ARROW_L,       D_ARROW_U,
    D_ARROW_D,   D_ARROW_R,     D_HBAR,        D_SQUARE_X,       D_BAR,           D_BAR,
    D_SMALL_SQUARE, D_TWO_TRI,  D_DIAMOND_CROSS, D_BOW_TIE,      D_ASTERISK,      D_ASTERISK,
    D_FLAG,      D_VLINE,       D_VLINE,       D_NOTHING,        D_DIAMOND,       D_CHEVRONS,
    D_CHEVRONS,  D_ELLIPSE_NARROW, D_NOTHING,  D_ELLIPSE,        D_ELLIPSE_FLAT,  D_HALF_R,
    D_HALF_L,    D_TRI_LEFT,    D_TRI_RIGHT,
};

// The symbol's centre in device coordinates, mapped once per draw; each vertex is then a scaled
// offset from it, so an offset never goes through the chart mapping.
struct Device {
    int X, Y;
    POINT at(const ShapeVertex& v) const { return POINT{X + SymbolOffsetX(v.dx), Y + SymbolOffsetY(v.dy)}; }
};

std::vector<POINT> devicePoints(const Device& d, const std::vector<ShapeVertex>& v) {
    std::vector<POINT> pts;
    pts.reserve(v.size());
    for (const ShapeVertex& p : v) pts.push_back(d.at(p));
    return pts;
}

// The caller's style matters only for Standard with bFilled set; a value outside 0..11 falls back
// to 10, the solid brush. For example style 3 is kept and 12 becomes 10. None leaves the current
// brush, which line figures do not use.
void selectBrush(HDC hdc, FigureFill fill, int fillColour, int brushStyle, int hollow, int bFilled) {
    switch (fill) {
    case FigureFill::Standard:
        if (bFilled)
            SelectChartBrush(hdc, brushStyle < 0 || brushStyle > 11 ? 10 : brushStyle, fillColour);
        else
            SelectChartBrush(hdc, 10, hollow);
        break;
    case FigureFill::Solid: SelectChartBrush(hdc, 10, fillColour); break;
    case FigureFill::Hollow: SelectChartBrush(hdc, 10, hollow); break;
    case FigureFill::None: break;
    }
}

void selectPen(HDC hdc, FigurePen pen, int fillColour, int outline, int linePattern) {
    switch (pen) {
    case FigurePen::Outline: SelectChartPen(hdc, linePattern < 0 || linePattern > 3 ? 0 : linePattern, outline); break;
    case FigurePen::ThinOutline: SelectChartPen(hdc, PEN_THIN, outline); break;
    case FigurePen::ThickFill: SelectChartPen(hdc, PEN_THICK, fillColour); break;
    case FigurePen::ThinWhite: SelectChartPen(hdc, PEN_THIN, 0); break;
    }
}

// Rect and Ellipse read two points and Lines at least one without checking, so table entries must
// supply them. Polygon joins the last point to the first itself.
void drawFigure(HDC hdc, const Device& d, const ShapeFigure& f) {
    const std::vector<POINT> pts = devicePoints(d, f.vertices);
    switch (f.kind) {
    case FigureKind::Polygon: Polygon(hdc, pts.data(), int(pts.size())); break;
    case FigureKind::Rect: Rectangle(hdc, pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
    case FigureKind::Ellipse: Ellipse(hdc, pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
    case FigureKind::Lines:
        MoveTo(hdc, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) LineTo(hdc, pts[i].x, pts[i].y);
        break;
    }
}

// The region is in device coordinates for the current scale and position, so it must be built
// again when either changes. The caller owns the handle; None gives a null one.
HRGN buildRegion(const Device& d, const ShapeRegion& r) {
    const std::vector<POINT> pts = devicePoints(d, r.vertices);
    switch (r.kind) {
    // WINDING counts both lobes of the bow tie as inside, although its outline runs round them in
    // opposite directions.
    case RegionKind::Polygon: return CreatePolygonRgn(pts.data(), int(pts.size()), WINDING);
    case RegionKind::Rect: return CreateRectRgn(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    case RegionKind::Ellipse: return CreateEllipticRgn(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    case RegionKind::None: break;
    }
    return HRGN{};
}

} // namespace

// Scales the magnitude and puts the sign back, so -100 and 100 land equally far from the centre
// however ScaleSymbolX rounds.
int SymbolOffsetX(int d) {
    if (d == 0) return 0;
    const int v = ScaleSymbolX(std::abs(d));
    return d < 0 ? -v : v;
}

int SymbolOffsetY(int d) {
    if (d == 0) return 0;
    const int v = ScaleSymbolY(std::abs(d));
    return d < 0 ? -v : v;
}

// Takes ownership: the slot keeps the handle until the next store deletes it, so the caller must
// not delete it. nRegionSlot must be 0 or 1, which the drawing functions check first. A null
// handle empties the slot.
void StoreSymbolRegion(HRGN rgn) {
    HRGN& slot = ahSymbolRegion[nRegionSlot];
    if (slot) DeleteObject(slot);
    slot = rgn;
}

// Goes from shape number to drawer index to table entry: shape 28 maps to D_DIAMOND, the same
// entry as shape 2. The pointer stays valid while the program runs, since the table is static.
const ShapeDrawer* BuiltInShapeDrawer(int shape) {
    if (shape < 0 || shape > kLastBuiltInShape) return nullptr;
    return &drawers()[size_t(kShapeDrawer[size_t(shape)])];
}

// Each number has a twin on the same drawer that is drawn filled: 6 and 7, 17 and 16, 22 and 23,
// 26 and 25.
bool ShapeDrawnThin(int shape) {
    return shape == 6 || shape == 17 || shape == 22 || shape == 26;
}

void DrawBuiltInShape(int shape, HDC hdc, int x, int y, int bMakeRegion, int nFillColor,
                      int nBrushStyle, int nHollowColor, int nOutlineColor, int nLinePattern,
                      int bFilled) {
    const ShapeDrawer* drawer = BuiltInShapeDrawer(shape);
    if (!drawer) return;
    if (bMakeRegion && nRegionSlot != 0 && nRegionSlot != 1) {
        ReportError("Error #SH-01", "Program Error");
        return;
    }
    const Device d{LogicalToDeviceX(int16_t(x)), LogicalToDeviceY(int16_t(y))};
    if (bMakeRegion) StoreSymbolRegion(buildRegion(d, drawer->region));
    // Only a drawer with a second list has a separate thin form; the others use the first list,
    // where bFilled = 0 still turns Standard fills hollow.
    const std::vector<ShapeFigure>& figures = !bFilled && !drawer->thin.empty() ? drawer->thin : drawer->filled;
    for (const ShapeFigure& f : figures) {
        if (bMakeRegion && !f.inRegionMode) continue;
        selectPen(hdc, f.pen, nFillColor, nOutlineColor, nLinePattern);
        selectBrush(hdc, f.fill, nFillColor, nBrushStyle, nHollowColor, bFilled);
        drawFigure(hdc, d, f);
    }
    if (drawer->reselectOutlinePen && !bMakeRegion) SelectChartPen(hdc, PEN_THIN, nOutlineColor);
    // A failed region creation leaves the slot null, because the old region was already replaced.
    if (bMakeRegion && !ahSymbolRegion[nRegionSlot]) ReportError("Error #SH-02", "Program Error");
}
