// Drawing the line, box and circle objects on the page.
#include "chartwin/drawobj.h"
#include "chartwin/drawobj_draw.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/output.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

namespace {

// Fixture that appends objects straight to the chart's lists and checks the GDI and painter calls
// that painting them makes.
class DrawObjects : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        kit::PaintPane(pane);
    }
    void TearDown() override {
        // The logs are global. They are switched off and emptied here, so a test that stops early
        // at an ASSERT leaves nothing for the next one.
        GdiLogAll(false);
        GdiClearCallLog();
        bLogPainterCalls = false;
        aPainterCalls.clear();
        kit::PaintTest::TearDown();
    }
    // Appends an object and returns the record in the list. The type is 0 for a line, 1 for a box
    // and 2 for a circle; the first word is the page.
    DRAWOBJ& add(int type, std::array<int16_t, 8> words) {
        SCHED& s = S();
        int16_t SCHED::*last[] = {&SCHED::nLineObjLast, &SCHED::nBoxObjLast,
                                  &SCHED::nCircleObjLast};
        // The last index is raised before the list grows, because the Grow functions take no size.
        // An empty list goes from -1 to 0.
        ++(s.*last[type]);
        // The blocks are unlocked for the growth and locked again after it. The list pointer is
        // read after the relock, since one taken earlier may not hold once the block has grown.
        UnlockLineObjects();
        UnlockBoxObjects();
        UnlockCircleObjects();
        const BOOL grown = type == 0   ? GrowLineObjects()
                           : type == 1 ? GrowBoxObjects()
                                       : GrowCircleObjects();
        EXPECT_TRUE(grown);
        LockLineObjects();
        LockBoxObjects();
        LockCircleObjects();
        DRAWOBJ* list = type == 0 ? s.lpLineObjs : type == 1 ? s.lpBoxObjs : s.lpCircleObjs;
        DRAWOBJ& o = list[s.*last[type]];
        // Assigning through the array base sets the eight words at once.
        static_cast<std::array<int16_t, 8>&>(o) = words;
        return o;
    }
    // Logs one paint and returns the calls of one name. The log stays filled afterwards, so a test
    // can ask GdiCallsNamed for another name from the same paint.
    std::vector<GdiCall> paintLog(const char* name) {
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane);
        GdiLogAll(false);
        return GdiCallsNamed(name);
    }
};

TEST_F(DrawObjects, OnlyTheCurrentPagesObjectsAreDrawn) {
    add(1, {1, 1000, 1000, 2000, 2000, 19, 18, 0});
    add(1, {2, 3000, 3000, 4000, 4000, 19, 18, 0});
    std::vector<GdiCall> rects = paintLog("Rectangle");
    int objects = 0;
    // The paint may draw other rectangles too, so the count goes by the left edges of the two
    // objects.
    for (const GdiCall& c : rects)
        objects += c.args[0] == LogicalToDeviceX(1000) || c.args[0] == LogicalToDeviceX(3000);
    EXPECT_EQ(1, objects);
    S().nCurPage = 2;
    rects = paintLog("Rectangle");
    // On page 2 the box starting at 3000 is the one counted.
    objects = 0;
    for (const GdiCall& c : rects)
        objects += c.args[0] == LogicalToDeviceX(3000);
    EXPECT_EQ(1, objects);
}

TEST_F(DrawObjects, SelectedBoxShowsFourHandlesOnTheScreenOnly) {
    add(1, {1, 1000, 1000, 2000, 2000, 6, 18, 0});
    S().nSelBoxObj = 0;
    const std::vector<GdiCall> inverts = paintLog("InvertRect");
    ASSERT_EQ(4u, inverts.size());
    const int x1 = LogicalToDeviceX(1000), y1 = LogicalToDeviceY(1000);
    const int x2 = LogicalToDeviceX(2000), y2 = LogicalToDeviceY(2000);
    // Clockwise from the top left, the order in which the handles are drawn.
    const int corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; ++i) {
        // A handle reaches from one pixel before the corner to four after it. With a corner at 100
        // the rectangle is 99 to 104, and as the right edge is exclusive it covers pixels 99 to
        // 103.
        EXPECT_EQ(corners[i][0] - 1, inverts[i].args[0]);
        EXPECT_EQ(corners[i][1] - 1, inverts[i].args[1]);
        EXPECT_EQ(corners[i][0] + 4, inverts[i].args[2]);
        EXPECT_EQ(corners[i][1] + 4, inverts[i].args[3]);
    }
    // The screen's handles are still in the log, so it is emptied before the page is printed.
    GdiClearCallLog();
    GdiLogAll(true);
    kit::PrintPage(S());
    GdiLogAll(false);
    EXPECT_TRUE(GdiCallsNamed("InvertRect").empty()) << "no handles on paper";
}

TEST_F(DrawObjects, LineEndsBecomeArrowheads) {
    add(0, {1, 1000, 1500, 3000, 2500, 6, 0, 0});
    bLogPainterCalls = true;
    HDC dc = GetDC(pane);
    // The horizontal scroll is taken off in device units, because the expected arguments are
    // positions in the pane.
    const int x1 = LogicalToDeviceX(1000) - S().nScrollX * nScrollStepX,
              y1 = LogicalToDeviceY(1500);
    const int x2 = LogicalToDeviceX(3000) - S().nScrollX * nScrollStepX,
              y2 = LogicalToDeviceY(2500);
    // The tip is the second point of a head. Value 1 puts a head at (x2, y2), 2 at (x1, y1) and 3
    // at both; 4 to 6 repeat this with 15 in place of 7 as the fifth argument.
    struct Expected {
        int ends;
        std::vector<std::vector<int32_t>> heads;
    } cases[] = {
        {0, {}},
        {1, {{x1, y1, x2, y2, 7, 1}}},
        {2, {{x2, y2, x1, y1, 7, 1}}},
        {3, {{x1, y1, x2, y2, 7, 1}, {x2, y2, x1, y1, 7, 1}}},
        {4, {{x1, y1, x2, y2, 15, 1}}},
        {5, {{x2, y2, x1, y1, 15, 1}}},
        {6, {{x1, y1, x2, y2, 15, 1}, {x2, y2, x1, y1, 15, 1}}},
    };
    for (const Expected& c : cases) {
        // The blocks are locked before the record is written through lpLineObjs. The one line is
        // reused, with a new ends value for each case.
        LockLineObjects();
        S().lpLineObjs[0].lineEnds() = int16_t(c.ends);
        aPainterCalls.clear();
        GdiClearCallLog();
        // Logging is limited to this DC and this call, so that the polygons counted below belong
        // to the line.
        GdiLogDC(dc, true);
        EXPECT_EQ(1, DrawLineObject(dc, 0, 0));
        GdiLogDC(dc, false);
        std::vector<std::vector<int32_t>> heads;
        for (const PainterCall& p : aPainterCalls)
            if (p.name == "DrawArrowHead") heads.push_back(p.args);
        // Comparing the whole vectors checks the number, the arguments and the order of the heads;
        // with both ends set, the head at (x2, y2) comes first.
        EXPECT_EQ(c.heads, heads) << "ends " << c.ends;
        // Each head is a filled triangle with its apex at the tip.
        const std::vector<GdiCall> polys = GdiCallsNamed("Polygon");
        // An ASSERT, because the loop below uses one index for both vectors.
        ASSERT_EQ(c.heads.size(), polys.size()) << "ends " << c.ends;
        for (size_t k = 0; k < polys.size(); ++k) {
            EXPECT_EQ(c.heads[k][2], polys[k].args[2]) << "ends " << c.ends;
            EXPECT_EQ(c.heads[k][3], polys[k].args[3]) << "ends " << c.ends;
        }
    }
    // The list holds index 0 alone. The result is 1 here as well, so a caller can't tell from it
    // whether a line was drawn.
    EXPECT_EQ(1, DrawLineObject(dc, 5, 0)) << "an index outside the list draws nothing";
    ReleaseDC(pane, dc);
}

// A box stores left, top, right, bottom, but a circle stores top, left, right, bottom. The four
// circle values differ, so reading them in the box's order would show.
TEST_F(DrawObjects, HollowBoxesAndCirclesReadTheirOwnOrder) {
    add(1, {1, 1000, 1000, 2000, 2000, 19, 3, 0});
    add(2, {1, 5000, 6000, 7000, 8000, 5, 18, 0}); // top 5000, left 6000
    const std::vector<GdiCall> rects = paintLog("Rectangle");
    // Found by its left edge among the rectangles of the paint, and asserted before it is used.
    const GdiCall* box = nullptr;
    for (const GdiCall& c : rects)
        if (c.args[0] == LogicalToDeviceX(1000)) box = &c;
    ASSERT_TRUE(box);
    EXPECT_EQ(HBRUSH(GetStockObject(HOLLOW_BRUSH)), box->brush);
    const std::vector<GdiCall> ellipses = GdiCallsNamed("Ellipse");
    ASSERT_EQ(1u, ellipses.size());
    // The second word of the record, 5000, is the top, so 6000 comes first in the Ellipse call.
    EXPECT_EQ(LogicalToDeviceX(6000), ellipses[0].args[0]);
    EXPECT_EQ(LogicalToDeviceY(5000), ellipses[0].args[1]);
    EXPECT_EQ(LogicalToDeviceX(7000), ellipses[0].args[2]);
    EXPECT_EQ(LogicalToDeviceY(8000), ellipses[0].args[3]);
}

} // namespace

namespace {

// The smaller x becomes left in both modes. Mode 1 puts the smaller y on top, other modes the
// larger: 20 and 40 give top 20 in mode 1 and top 40 in mode 0.
TEST(NormalizeRect, OrdersTheCornersByMode) {
    struct Case {
        RECT in;
        int mode;
        RECT out;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 1, {10, 20, 30, 40}},  // already ordered
        {{30, 40, 10, 20}, 1, {10, 20, 30, 40}},  // both pairs swapped
        {{30, 20, 10, 40}, 1, {10, 20, 30, 40}},  // x only
        {{10, 20, 30, 40}, 0, {10, 40, 30, 20}},  // y growing upwards: top the larger
        {{30, 40, 10, 20}, 2, {10, 40, 30, 20}},  // any mode other than 1 likewise
        {{-5, 7, -5, 7}, 1, {-5, 7, -5, 7}},      // a point stays a point
        {{5, -7, -5, 7}, 1, {-5, -7, 5, 7}},      // negative coordinates
    };
    for (const Case& c : cases) {
        // The function changes the rectangle in place, so it gets a copy and the input stays
        // available for the messages.
        RECT r = c.in;
        NormalizeRect(&r, c.mode);
        EXPECT_EQ(c.out.left, r.left) << c.in.left << "," << c.in.top << " mode " << c.mode;
        EXPECT_EQ(c.out.top, r.top) << c.in.left << "," << c.in.top << " mode " << c.mode;
        EXPECT_EQ(c.out.right, r.right) << c.in.left << "," << c.in.top << " mode " << c.mode;
        EXPECT_EQ(c.out.bottom, r.bottom) << c.in.left << "," << c.in.top << " mode " << c.mode;
    }
    NormalizeRect(nullptr, 1); // does nothing
}

TEST(DrawFrameLines, OutlinesTheRectangleAndAnInvertingPenTakesItOutAgain) {
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bm = CreateCompatibleBitmap(dc, 40, 30);
    // The previous bitmap is kept, because ours must be selected out of the DC before it can be
    // deleted.
    HGDIOBJ old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, 40, 30, WHITENESS);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // Corners given right-to-left and bottom-to-top: the outline is the same.
    DrawFrameLines(dc, 25, 20, 5, 4);
    // The four corners and a point on each side. The corners matter because LineTo leaves out its
    // end point, so a careless outline would miss one.
    for (const POINT p : {POINT{5, 4}, POINT{25, 4}, POINT{25, 20}, POINT{5, 20}, POINT{15, 4},
                          POINT{25, 12}, POINT{15, 20}, POINT{5, 12}})
        EXPECT_EQ(black, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y;
    // The centre, two points just inside opposite corners and two just outside them: the frame is
    // one pixel thick and not filled.
    for (const POINT p : {POINT{15, 12}, POINT{6, 5}, POINT{24, 19}, POINT{4, 4}, POINT{26, 20}})
        EXPECT_EQ(white, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y;

    PatBlt(dc, 0, 0, 40, 30, WHITENESS);
    // R2_NOT inverts what is there, whatever the pen's colour. A pixel passed twice would turn
    // white again, and the corners, where two sides meet, are where that could happen.
    SetROP2(dc, R2_NOT);
    DrawFrameLines(dc, 5, 4, 25, 20);
    EXPECT_EQ(black, GetPixel(dc, 5, 4)) << "no pixel is inverted twice in one frame";
    EXPECT_EQ(black, GetPixel(dc, 25, 20));
    DrawFrameLines(dc, 5, 4, 25, 20);
    // Counts over the whole 40 by 30 bitmap, so that a stray pixel away from the outline is found
    // too.
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) dark += GetPixel(dc, x, y) != white;
    EXPECT_EQ(0, dark) << "the second frame takes the first out";
    DrawFrameLines(HDC{}, 0, 0, 5, 5); // no DC: nothing
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
}

} // namespace
