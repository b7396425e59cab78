// Connector plotting on pen plotters: filled bars are plotted piece by piece under a clip
// region that leaves out the symbols at each piece's ends; line-like connectors are kept
// inside the date area; chart units are device units here.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/plot_clip.h"
#include "render/sched_names.h"
#include "render/symbols.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Plotter : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::AcceptAllBoxes();
        s = &*chart;
        kit::SetUpPlainChart(*s);
        s->lScaleDenX = s->lScaleDenY = 0;
        // The date area runs from 191 to 1008. The edge tests expect these values exactly, or 30
        // units inside them for line-like connectors.
        s->nDateLeft = s->nColRightX[0] = 191;
        s->nDateRight = 1008;
        s->lSpanDays = 365;
        s->dSymbolSize = 0.2;
        s->bConnectorsDateSensitive = 0;
        dPixelsPerUnitX = dPixelsPerUnitY = 1.0;
        dc = CreateCompatibleDC(HDC{});
        hdcOut = dc;
        nOutputKind = OUT_PRINTER;
        nDeviceTechnology = DT_PLOTTER;
        bSampleMode = 0;
        for (int d : {3, 5, 7}) kit::ChartBuilder().Symbol(0, {.dayNo = d});
        // The builder has added its symbols by now; the line record is reached through the chart's
        // pointers from here on.
        LockChartBlocks();
        // Both y values are 100, so the region tests probe at y = 100, the height of the symbols'
        // centres.
        s->lpTaskLines[0].nLineY = s->lpTaskLines[0].nLineY2 = 100;
        s->aPaletteSym.shape()[0] = 6; // a plain rectangle
        // Both entries get the same colours and patterns and differ only in the connector type set
        // below, so place() picks the style by entry number alone.
        for (int e : {0, 1}) {
            s->aPaletteConn.linePattern()[size_t(e)] = 0;
            s->aPaletteConn.lineColor()[size_t(e)] = 18;
            s->aPaletteConn.fillColor()[size_t(e)] = 3;
            s->aPaletteConn.fillPattern()[size_t(e)] = 0;
        }
        s->aPaletteConn.connType()[0] = 1; // a filled bar
        s->aPaletteConn.connType()[1] = 2; // a bracket, line-like
        // This region reaches far past the date area, so a gap found at 300 or 800 comes from a
        // symbol and not from the clip region's own edge.
        hClipRegion = CreateRectRgn(0, 0, 3000, 3000);
        GdiLogDC(dc, true);
    }
    void TearDown() override {
        GdiLogDC(dc, false);
        GdiClearCallLog();
        SelectClipRgn(dc, HRGN{});
        // GDI does not delete a pen or brush that is still selected into a DC, so stock objects go
        // in before the drawing objects are deleted.
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        DeleteDC(dc);
        hdcOut = HDC{};
        DeleteDrawingObjects();
        ResetDrawingCaches();
        nOutputKind = OUT_SCREEN;
        nDeviceTechnology = DT_RASDISPLAY;
        s->nWorkStartHour = 0;
        s->nWorkEndHour = 24;
    }
    SYM1& Sym1(int pos) { return s->lpSym1[s->lpSymMap[0].aSymbolNo[size_t(pos)]]; }
    SYM2& Sym(int pos) { return s->lpSym2[s->lpSymMap[0].aSymbolNo[size_t(pos)]]; }
    // Gives the first symbols the x values in xs and links symbol 0 to position target in the
    // style of palette entry. A target of -1 leaves the first connector unset. With two values
    // nLastSym becomes 1, and the third symbol waits at 2000, right of the date area.
    void place(std::vector<int> xs, int target, int entry = 0) {
        LockChartBlocks();
        for (size_t i = 0; i < 3; ++i) {
            Sym(int(i)).nSymX = int16_t(i < xs.size() ? xs[i] : 2000);
            // Clears both links of each symbol, so a second place() in one test does not inherit
            // the connectors of the first.
            Sym(int(i)).nNextSym = Sym(int(i)).nNextSym2 = -1;
        }
        s->lpTaskLines[0].nLastSym = int16_t(xs.size() - 1);
        Sym(0).nNextSym = int16_t(target);
        Sym(0).nNextStyle = int16_t(entry);
        GdiClearCallLog();
    }
    // The x extents of the drawing calls of the connectors.
    std::pair<int, int> drawnSpan() {
        // The start values are inverted, so a log without drawing calls returns lo above hi and
        // cannot pass for a real span.
        int lo = 1 << 30, hi = -(1 << 30);
        for (const GdiCall& c : GdiCallLog())
            if (c.name == "Rectangle" || c.name == "Polygon" || c.name == "LineTo" || c.name == "MoveTo")
                for (size_t k = 0; k + 1 < c.args.size(); k += 2) {
                    // Arguments are taken as x, y pairs, so a step of two visits the x values
                    // only.
                    lo = std::min(lo, c.args[k]);
                    hi = std::max(hi, c.args[k]);
                }
        return {lo, hi};
    }
    // Counts filled pieces; line-like connectors, drawn with MoveTo and LineTo, add nothing.
    int fills() {
        int n = 0;
        for (const GdiCall& c : GdiCallLog()) n += c.name == "Rectangle" || c.name == "Polygon";
        return n;
    }
    kit::ScopedChart chart;
    SCHED* s = nullptr;
    HDC dc{};
};

TEST_F(Plotter, ABarInsideLeavesGapsAroundBothSymbols) {
    place({300, 800}, 1);
    PlotLineBars(0, 0);
    ASSERT_TRUE(hConnWorkRgn2);
    EXPECT_FALSE(PtInRegion(hConnWorkRgn2, 300, 100)) << "the start symbol is left out";
    EXPECT_FALSE(PtInRegion(hConnWorkRgn2, 800, 100)) << "the end symbol is left out";
    EXPECT_TRUE(PtInRegion(hConnWorkRgn2, 550, 100)) << "the bar between them is plotted";
    // -1 selects neither entry of ahSymbolRegion, so symbols drawn later do not go on building
    // regions.
    EXPECT_EQ(-1, nRegionSlot);
    EXPECT_FALSE(ahSymbolRegion[0] || ahSymbolRegion[1] || hConnRegion) << "the areas are deleted";
}

TEST_F(Plotter, ABarAcrossBothEdgesIsOnePieceInsideTheArea) {
    // Both symbols lie outside the date area, so the bar from 100 to 1100 has to be cut at both
    // edges.
    place({100, 1100}, 1);
    PlotLineBars(0, 0);
    const auto [lo, hi] = drawnSpan();
    EXPECT_EQ(191, lo);
    EXPECT_EQ(1008, hi);
    EXPECT_EQ(1, fills());
}

TEST_F(Plotter, ThreeSymbolsMakeTwoPieces) {
    // The connector runs from position 0 to position 2 and passes the symbol at 500, which splits
    // it into 200 to 500 and 500 to 800.
    place({200, 500, 800}, 2);
    PlotLineBars(0, 0);
    EXPECT_EQ(2, fills());
    EXPECT_FALSE(PtInRegion(hConnWorkRgn2, 500, 100)) << "the second piece leaves out its start";
    EXPECT_FALSE(PtInRegion(hConnWorkRgn2, 800, 100));
    EXPECT_TRUE(PtInRegion(hConnWorkRgn2, 650, 100));
}

TEST_F(Plotter, ASymbolOutsideTheWorkingHoursLeavesNoGap) {
    s->nWorkStartHour = 8;
    s->nWorkEndHour = 17;
    place({300, 800}, 1);
    // 20:00 is outside the 8 to 17 window and 12:00 is inside, so only the start symbol should cut
    // a gap.
    Sym1(1).nSymHour = 20;
    Sym1(0).nSymHour = 12;
    PlotLineBars(0, 0);
    EXPECT_FALSE(PtInRegion(hConnWorkRgn2, 300, 100));
    EXPECT_TRUE(PtInRegion(hConnWorkRgn2, 790, 100)) << "no gap for the symbol after hours";
}

TEST_F(Plotter, LineStylesAndSecondConnectorsAreKeptInside) {
    // Entry 1 is the bracket. 990 is still inside the date area but beyond 1008 - 30 = 978, so
    // this end has to move as well.
    place({100, 990}, 1, 1);
    PlotLineBars(0, 0);
    auto [lo, hi] = drawnSpan();
    EXPECT_EQ(191 + 30, lo) << "starts 30 units inside the left edge";
    EXPECT_EQ(1008 - 30, hi) << "stops 30 short of the right edge";

    place({300, 500}, -1);
    Sym(0).nNextSym2 = 1;
    Sym(0).nNextStyle2 = 0; // the filled style, as a second connector
    // Empties the region an earlier call may have left, so that a hit at 400 could only come from
    // the next call.
    if (hConnWorkRgn2) SetRectRgn(hConnWorkRgn2, 0, 0, 0, 0);
    PlotLineBars(0, 0);
    std::tie(lo, hi) = drawnSpan();
    EXPECT_EQ(300, lo);
    EXPECT_EQ(500, hi);
    EXPECT_TRUE(!hConnWorkRgn2 || !PtInRegion(hConnWorkRgn2, 400, 100)) << "no exclusion was built";
}

TEST_F(Plotter, WithoutAClipRegionTheErrorIsShownAndPlottingGoesOn) {
    // The handle is cleared along with the region, so plotting finds no region instead of a dead
    // handle.
    DeleteObject(hClipRegion);
    hClipRegion = HRGN{};
    ClearMessageBoxLog();
    place({300, 500}, 1);
    PlotLineBars(0, 0);
    bool reported = false;
    for (const auto& box : MessageBoxLog()) reported |= box.text.find("Error #PL-01") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_GT(fills(), 0);
}

TEST_F(Plotter, GapsFollowAPrintingOffset) {
    // Clip regions are in device units and do not follow the viewport origin, so the gap for the
    // symbol at 300, 100 must be built at 375, 140.
    SetViewportOrg(dc, 75, 40);
    place({300, 800}, 1);
    PlotLineBars(0, 0);
    EXPECT_FALSE(PtInRegion(hConnWorkRgn2, 300 + 75, 100 + 40)) << "the gap lies under the symbol as drawn";
    EXPECT_TRUE(PtInRegion(hConnWorkRgn2, 550 + 75, 100 + 40));
}

} // namespace
