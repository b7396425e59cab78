// A task line's connectors: which symbol pairs get a horizontal connector, how they are
// clipped to the date area and split at the line's date point, the plotter road, and the
// shapes of task links; chart units are device units here.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "render/call_log.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/symbols.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The log as paths "M x,y L x,y ..." (MoveTo and the LineTo calls after it) and "R" or
// "P" for rectangles and polygons.
std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const GdiCall& c : GdiCallLog()) {
        const auto& a = c.args;
        auto pt = [&](size_t k) { return std::to_string(a[k]) + "," + std::to_string(a[k + 1]); };
        // A LineTo extends the last path only if that began with a MoveTo. After a rectangle or
        // polygon it becomes an "L" of its own, so a stray line shows up in the comparison.
        // Polygons give only their first point.
        if (c.name == "MoveTo") out.push_back("M" + pt(0));
        else if (c.name == "LineTo" && !out.empty() && out.back()[0] == 'M') out.back() += " L" + pt(0);
        else if (c.name == "LineTo") out.push_back("L" + pt(0));
        else if (c.name == "Rectangle") out.push_back("R" + pt(0) + "," + pt(2));
        else if (c.name == "Polygon") out.push_back("P" + pt(0));
    }
    return out;
}
using Strings = std::vector<std::string>;

class LineConnectors : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::AcceptAllBoxes();
        s = &*chart;
        kit::SetUpPlainChart(*s);
        s->lScaleDenX = s->lScaleDenY = 0; // chart units are device units
        // The date area runs from 191 to 1008. The clipped ends expected in the tests are these
        // two numbers.
        s->nDateLeft = s->nColRightX[0] = 191;
        s->nDateRight = 1008;
        s->nLinesTop = 48;
        s->nLinesBottom = 768;
        s->nLinesPerPage = 20;
        s->lSpanDays = 365;
        s->dSymbolSize = 0.1;
        s->bConnectorsDateSensitive = 0;
        dPixelsPerUnitX = dPixelsPerUnitY = 1.0;
        dc = CreateCompatibleDC(HDC{});
        hdcOut = dc;
        nOutputKind = OUT_PRINTER;
        nDeviceTechnology = DT_RASPRINTER;
        bSampleMode = 0;
        kit::ChartBuilder().Symbol(0, {.dayNo = 3});
        kit::ChartBuilder().Symbol(0, {.dayNo = 5});
        LockChartBlocks();
        s->lpTaskLines[0].nLineY = s->lpTaskLines[0].nLineY2 = 100;
        // Entry 0: an upper bracket, whose legs show the end kind.
        s->aPaletteConn.connType()[0] = 2;
        s->aPaletteConn.linePattern()[0] = 0;
        s->aPaletteConn.lineColor()[0] = 18;
        s->aPaletteConn.fillColor()[0] = 3;
        s->aPaletteConn.fillPattern()[0] = 0;
        // Far to the right of the date area, so no bar is split until a test moves it.
        lSplitX(*s) = 30000;
        GdiLogDC(dc, true);
    }
    void TearDown() override {
        GdiLogDC(dc, false);
        GdiClearCallLog();
        bLogPainterCalls = false;
        aPainterCalls.clear();
        // A pen or brush cannot be deleted while a DC holds it. The stock objects go in first,
        // then the DC is deleted, and only then are the drawing caches reset.
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        DeleteDC(dc);
        hdcOut = HDC{};
        ResetDrawingCaches();
        nOutputKind = OUT_SCREEN;
        nDeviceTechnology = DT_RASDISPLAY;
    }
    // A position on the line leads to a symbol number, and that to the symbol. The number is not
    // checked here, so it must be valid.
    SYM2& Sym(int pos) { return s->lpSym2[s->lpSymMap[0].aSymbolNo[size_t(pos)]]; }
    // Symbols at x a and b, a connector from position 0 to position 1 in entry `entry`.
    Strings Bars(int a, int b, int entry = 0, int target = 1) {
        // Calls DrawLineBars and not DrawLineConnectors, because the latter works out lSplitX
        // afresh and would overwrite the value a test has set.
        LockChartBlocks();
        Sym(0).nSymX = int16_t(a);
        Sym(1).nSymX = int16_t(b);
        Sym(0).nNextSym = int16_t(target);
        Sym(0).nNextStyle = int16_t(entry);
        // Every other link of the two symbols is cut, so whatever is logged belongs to the one
        // connector under test.
        Sym(0).nNextSym2 = -1;
        Sym(1).nNextSym = Sym(1).nNextSym2 = -1;
        GdiClearCallLog();
        DrawLineBars(0, 0);
        return Paths();
    }
    kit::ScopedChart chart;
    SCHED* s = nullptr;
    HDC dc{};
};

// The bracket of a piece: its ends and end kind (I 90, tip 80 at s 1).
std::string Piece(int x1, int x2, int endKind) {
    // End kind 0 has both legs, 1 only the left and 2 only the right. Piece(300, 500, 1) is
    // "M300,90 L300,80 L500,80", open on the right.
    const std::string a = std::to_string(x1), b = std::to_string(x2);
    if (endKind == 1) return "M" + a + ",90 L" + a + ",80 L" + b + ",80";
    if (endKind == 2) return "M" + a + ",80 L" + b + ",80 L" + b + ",90";
    return "M" + a + ",90 L" + a + ",80 L" + b + ",80 L" + b + ",90";
}

TEST_F(LineConnectors, PairsAreClippedToTheDateArea) {
    // The sides differ: a start at 100 moves to 191 and keeps its leg, while an end at 1005 runs
    // on to 1008 and loses it. A bar from 1003 to 1006, one that ends on the left edge, and empty
    // or reversed pairs draw nothing.
    struct Case {
        int a, b;
        Strings want;
    } cases[] = {
        {300, 500, {Piece(300, 500, 0)}},
        {100, 500, {Piece(191, 500, 0)}},
        {300, 1005, {Piece(300, 1008, 1)}},
        {1003, 1006, {}},
        {100, 191, {}},
        {500, 500, {}},
        {500, 300, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, Bars(c.a, c.b)) << c.a << ".." << c.b;
}

TEST_F(LineConnectors, BadTargetsAndEntriesDrawNothing) {
    // Palette entries run from 0 to 9, so these are the nearest values outside.
    for (int entry : {-1, 10}) EXPECT_TRUE(Bars(300, 500, entry).empty()) << entry;
    // In order: the symbol itself, no target, the first position past the line's two symbols, and
    // one far beyond.
    for (int target : {0, -1, 2, 200}) EXPECT_TRUE(Bars(300, 500, 0, target).empty()) << target;
    // A symbol number outside the symbols, and a line with one symbol.
    EXPECT_FALSE(Bars(300, 500).empty());
    LockChartBlocks();
    const int32_t keep = s->lpSymMap[0].aSymbolNo[1];
    // Position 1 stays valid but now names a symbol past the last. DrawLineBars is called directly
    // because Bars() would write through that number, and the old one is put back before Bars()
    // runs again.
    s->lpSymMap[0].aSymbolNo[1] = s->nLastSymbol + 5;
    GdiClearCallLog();
    DrawLineBars(0, 0);
    EXPECT_TRUE(Paths().empty());
    s->lpSymMap[0].aSymbolNo[1] = keep;
    // The last position, not a count: 0 leaves one symbol, so target 1 is no longer on the line.
    s->lpTaskLines[0].nLastSym = 0;
    EXPECT_TRUE(Bars(300, 500).empty());
}

TEST_F(LineConnectors, SplitAtTheLinesDatePoint) {
    s->bConnectorsDateSensitive = 1;
    // Inside the bar from 300 to 500. The two pieces meet at 400, and neither has a leg there.
    lSplitX(*s) = 400;
    EXPECT_EQ((Strings{Piece(300, 400, 1), Piece(400, 500, 2)}), Bars(300, 500));
    // The wedges are split by the drawer itself, so they come whole.
    s->aPaletteConn.connType()[0] = 24;
    const Strings wedge = Bars(300, 500);
    EXPECT_EQ(2u, wedge.size());
    EXPECT_EQ('P', wedge[0][0]);
    s->aPaletteConn.connType()[0] = 26;
    EXPECT_EQ(1u, Bars(300, 500).size());
    // Without the date option one piece.
    s->aPaletteConn.connType()[0] = 2;
    // lSplitX is still 400, within the bar, so the single piece shows that the option alone
    // decides.
    s->bConnectorsDateSensitive = 0;
    EXPECT_EQ(Strings{Piece(300, 500, 0)}, Bars(300, 500));
}

TEST_F(LineConnectors, LineSplitPointFromItsOffset) {
    s->dtAsOf = DATEREC{1, 10, 1991, 0};
    lAsOfX(*s) = 214;
    // Direction 0 goes back from the as-of x, 1 goes forward and -1 means no offset. A day is 817
    // / 365 units, so 5 days back is 214 - 11.19, expected as 202. Results are held within 191 and
    // 1008, and the cases with a span of 0 give the right edge.
    struct Case {
        int dir, days;
        int32_t span;
        int32_t want;
    } cases[] = {
        {-1, 0, 365, 214}, {0, 5, 365, 202}, {1, 400, 365, 1008},
        {0, 30, 365, 191}, {1, 9999, 365, 1008}, {0, 5, 0, 1008}, {1, 0, 0, 1008},
    };
    for (const Case& c : cases) {
        LockChartBlocks();
        s->lpTaskLines[0].nDateOffsetDir = int16_t(c.dir);
        s->lpTaskLines[0].nDateOffsetDays = int16_t(c.days);
        s->lSpanDays = c.span;
        DrawLineConnectors(HWND{}, 0, 0);
        EXPECT_EQ(c.want, lSplitX(*s)) << c.dir << " " << c.days << " span " << c.span;
    }
    // Without locked blocks: message 21, nothing drawn.
    UnlockChartBlocks();
    ClearMessageBoxLog();
    GdiClearCallLog();
    DrawLineConnectors(HWND{}, 0, 0);
    EXPECT_EQ(1u, MessageBoxLog().size());
    EXPECT_TRUE(Paths().empty());
}

TEST_F(LineConnectors, PlottersTakeTheClippedRoad) {
    // Run for its setup: it links the two symbols. What it draws is cleared again before the
    // plotter pass.
    Bars(300, 500);
    nDeviceTechnology = DT_PLOTTER;
    bLogPainterCalls = true;
    aPainterCalls.clear();
    GdiClearCallLog();
    // Set to something other than -1, so that the check at the end shows the plotter road
    // resetting it.
    nRegionSlot = 1;
    DrawLineConnectors(HWND{}, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"DrawLineConnectors", "PlotLineBars"}), PainterCallNames());
    EXPECT_FALSE(Paths().empty()) << "the plotter road draws the bar";
    EXPECT_EQ(-1, nRegionSlot);
}

TEST_F(LineConnectors, TaskLinkShapes) {
    // g 36, h 18, q 15 on this chart.
    struct Case {
        // A y2 of -1 is a target without a row, and the line then runs to the bottom of the lines,
        // 768. Rows are 720 / 20 = 36 high, so shape 0 bends half a row, 18, below the start, or
        // above it when the target is higher. Shape 7 steps out 15, but only half the distance
        // when the target is nearer: to x 110 it turns at 105.
        int shape, x2, y2;
        Strings want;
    } cases[] = {
        {0, 300, 300, {"M100,200 L100,218 L300,218 L300,300"}},
        {0, 300, 100, {"M100,200 L100,182 L300,182 L300,100"}},
        {0, 300, -1, {"M100,200 L100,218 L300,218 L300,768"}},
        {1, 300, 300, {"M100,200 L300,300"}},
        {5, 300, 300, {"M100,200 L300,200 L300,300"}},
        {5, 300, -1, {"M100,200 L300,200 L300,768"}},
        {6, 300, 300, {"M100,200 L100,300 L300,300"}},
        {6, 300, -1, {"M100,200 L100,768"}},
        {7, 300, 300, {"M100,200 L115,200 L115,300 L300,300"}},
        {7, 300, -1, {"M100,200 L115,200 L300,768"}},
        {7, 110, 300, {"M100,200 L105,200 L105,300 L110,300"}},
        {8, 300, -1, {"M100,200 L100,218 L300,218 L300,768"}},
        {9, 300, 300, {}},
        {-1, 300, 300, {}},
    };
    for (const Case& c : cases) {
        GdiClearCallLog();
        DrawVertConnector(dc, 1.0, 1.0, 100, 200, c.x2, c.y2, 1.0, 0, 0, 18, c.shape);
        EXPECT_EQ(c.want, Paths()) << "shape " << c.shape << " to " << c.x2 << "," << c.y2;
    }
    // The arrow shapes: the line and filled heads where the table puts them.
    bLogPainterCalls = true;
    // For shape 2 the tip stops about 10 units short of the target along the slanted line, and for
    // shape 8 it stops 10 above it. Shapes 3 and 4 put their tips on the end points themselves.
    struct Arrow {
        int shape;
        std::vector<std::vector<int32_t>> heads; // from x, from y, tip x, tip y, length
    } arrows[] = {
        {2, {{100, 200, 291, 295, 15}}},
        {3, {{100, 200, 300, 300, 15}, {300, 300, 100, 200, 15}}},
        {4, {{300, 300, 100, 200, 15}}},
        {8, {{300, 218, 300, 290, 10}}},
    };
    for (const Arrow& a : arrows) {
        aPainterCalls.clear();
        GdiClearCallLog();
        DrawVertConnector(dc, 1.0, 1.0, 100, 200, 300, 300, 1.0, 0, 0, 18, a.shape);
        std::vector<std::vector<int32_t>> heads;
        for (const PainterCall& c : aPainterCalls)
            if (c.name == "DrawArrowHead") {
                EXPECT_EQ(1, c.args[5]);
                heads.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
            }
        EXPECT_EQ(a.heads, heads) << "shape " << a.shape;
        // One polygon for each head, so the link's own line must not add any.
        EXPECT_EQ(a.heads.size(), GdiCallsNamed("Polygon").size()) << "shape " << a.shape;
    }
    // A chart holding 0 lines a page counts 7, and a zero-length link draws without fault.
    s->nLinesPerPage = 0;
    GdiClearCallLog();
    DrawVertConnector(dc, 1.0, 1.0, 100, 200, 300, 300, 1.0, 0, 0, 18, 0);
    // 720 / 7 gives 102, and half of that, 51, puts the bend at 251.
    EXPECT_EQ(Strings{"M100,200 L100,251 L300,251 L300,300"}, Paths());
    for (int shape = 0; shape <= 8; ++shape) DrawVertConnector(dc, 1.0, 1.0, 100, 200, 100, 200, 1.0, 0, 0, 18, shape);
}

TEST_F(LineConnectors, SampleLinksUseTheirOwnGap) {
    bSampleMode = 1;
    GdiClearCallLog();
    DrawVertConnector(dc, 1.0, 1.0, 10, 10, 50, 40, 1.0, 1, 0, 18, 0);
    DrawVertConnector(dc, 1.0, 1.0, 10, 10, 50, 40, 1.0, 1, 0, 18, 7);
    // Both bends lie midway, at y 25 between 10 and 40 and at x 30 between 10 and 50. The chart's
    // own gaps of 18 and 15 would have given 28 and 25.
    EXPECT_EQ((Strings{"M10,10 L10,25 L50,25 L50,40", "M10,10 L30,10 L30,40 L50,40"}), Paths());
    bSampleMode = 0;
}

} // namespace
