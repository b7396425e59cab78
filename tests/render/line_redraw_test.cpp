// The redraw of one task line on the main pane's window DC after a symbol was added or
// selected: the same pixels inside the line's band as a full paint gives.
#include "chartwin/symbol_selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/gdi_test.h"
#include "platform/surface.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

namespace {

class LineRedraw : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        kit::AcceptAllBoxes();
        SCHED& s = S();
        kit::ChartBuilder b;
        b.Symbol(2, {.dayNo = 40, .month = 2, .day = 9, .year = 1991});
        b.Symbol(2, {.dayNo = 120, .month = 4, .day = 30, .year = 1991});
        b.Symbol(2, {.dayNo = 200, .month = 7, .day = 19, .year = 1991});
        // The last arguments, 0 and 1, match the two palette entries filled in below, so the two
        // connectors differ in type and in colour.
        b.Connector(2, 0, 1, 0).Connector(2, 1, 2, 1);
        s.aPaletteConn.connType()[0] = 1;
        s.aPaletteConn.fillColor()[0] = 6;
        s.aPaletteConn.connType()[1] = 9;
        s.aPaletteConn.fillColor()[1] = 3;
        s.aPaletteConn.fillPattern()[0] = s.aPaletteConn.fillPattern()[1] = 0;
        s.bLineGuides = 0;
        bRelayoutLines = 1;
        kit::PaintPane(pane);
        // Stored by value: the redraws go to this same window surface, so a reference would
        // compare the surface with itself.
        full = *GetWindowSurface(pane);
        LockChartBlocks();
        const int y = LogicalToDeviceY(s.lpTaskLines[2].nLineY2);
        // Half the line spacing in device pixels, the distance from the line's centre to its edge.
        const int h = LogicalToDeviceY(int16_t(s.dLineSpacing)) / 2;
        // Stays inside the line's edges so that the whitening leaves its surroundings alone. With
        // y = 100 and h = 10 the band has top 92 and bottom 108, which is rows 92 to 107 because
        // the bottom is exclusive.
        band = {LogicalToDeviceX(s.nDateLeft) + 1, y - h + 2, LogicalToDeviceX(s.nDateRight) - 4, y + h - 2};
    }
    // Whites out the band on the pane, runs f on a window DC of the pane.
    template <class F> void OnPane(F f) {
        HDC dc = GetDC(pane);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        // FillRect leaves out the right and bottom edges, as the counting loops do, so the
        // whitened pixels are exactly the counted ones.
        FillRect(dc, &band, white);
        DeleteObject(white);
        f(dc);
        // Stock objects push out whatever pen and brush f left selected, because GDI does not
        // delete an object that is still selected in a DC. Only then is the DC released and the
        // cache reset.
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(pane, dc);
        ResetDrawingCaches();
    }
    int Differences() {
        const Surface& now = *GetWindowSurface(pane);
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x) n += now.pixel(x, y) != full.pixel(x, y);
        return n;
    }
    // Counts the pixels that differ from palette entry 0. After OnPane has whitened the band, 0
    // means that f left no visible mark there.
    int Ink() {
        const Surface& now = *GetWindowSurface(pane);
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x) n += now.pixel(x, y) != kit::PalettePixel(0);
        return n;
    }
    Surface full;
    RECT band{};
};

TEST_F(LineRedraw, NewSymbolRedrawGivesThePixelsOfAFullPaint) {
    SCHED& s = S();
    s.Select_LineNo = 2;
    // Symbol 1 is the middle one, where both connectors meet, so its redraw has to deal with both
    // neighbours.
    s.nSelSymbol = 1;
    bSymSelBoxShown = 1;
    OnPane([](HDC dc) { DrawNewSymbolConnector(dc); });
    // Shows that the band holds a real drawing; without it, two blank bands would also compare as
    // equal.
    EXPECT_GT(Ink(), 100);
    EXPECT_EQ(0, Differences());
    EXPECT_EQ(-1, s.nSelSymbol);
    EXPECT_EQ(0, bSymSelBoxShown);
}

TEST_F(LineRedraw, NothingForAnotherPageOrNoSelection) {
    SCHED& s = S();
    s.Select_LineNo = 25;
    s.nSelSymbol = 0;
    OnPane([](HDC dc) { DrawNewSymbolConnector(dc); });
    EXPECT_EQ(0, Ink());
    EXPECT_EQ(-1, s.nSelSymbol);
    s.Select_LineNo = 2;
    s.nSelSymbol = -1;
    OnPane([](HDC dc) { DrawSelectedSymbol(dc); });
    EXPECT_EQ(0, Ink());
    // A position past the line's last symbol, or a line being deleted.
    s.nSelSymbol = 7;
    OnPane([](HDC dc) { DrawSelectedSymbol(dc); });
    EXPECT_EQ(0, Ink());
    LockChartBlocks();
    s.lpTaskLines[2].nLastSym = 999;
    OnPane([](HDC dc) { DrawNewSymbolConnector(dc); });
    EXPECT_EQ(0, Ink());
    EXPECT_EQ(-1, s.nSelSymbol);
}

} // namespace

namespace {

// Repaints with connectors in every style, links with arrowheads, the grid, holidays and
// the current-date line keep the number of live pens, brushes and regions.
TEST_F(LineRedraw, RepaintsKeepTheLiveDrawingObjects) {
    SCHED& s = S();
    kit::ChartBuilder b;
    for (int line = 5; line < 15; ++line) {
        b.Symbol(line, {.dayNo = 30, .month = 1, .day = 30, .year = 1991});
        b.Symbol(line, {.dayNo = 150, .month = 5, .day = 30, .year = 1991});
        b.Symbol(line, {.dayNo = 300, .month = 10, .day = 27, .year = 1991});
        b.Connector(line, 0, 1, line % 10).Connector(line, 0, 2, (line + 4) % 10).Link(line, 1, line + 12, 0, line % 4);
    }
    for (size_t e = 0; e < 10; ++e) {
        // Gives 100, 3, 6, 9, 112, 15, 18, 21, 124 and 0 for e from 0 to 9: types with and without
        // the added 100 in one chart.
        s.aPaletteConn.connType()[e] = int16_t(e * 3 % 27 + (e % 4 == 0 ? 100 : 0));
        s.aPaletteConn.fillPattern()[e] = int16_t(e);
    }
    s.aPaletteVConn.shape() = {2, 3, 4, 8};
    s.bConnectorsDateSensitive = 1;
    s.dtAsOf = DATEREC{6, 1, 1991, 0};
    s.aHorzGrid = {1, 4, 7, 0, 1, 1};
    s.bLineGuides = 1;
    s.bShowCurDateLine = 1;
    s.nCurDateLineWidth = 5;
    s.nCurDateLineStyle = 2;
    // Objects that are made once and then kept must exist before the baseline is read, or they
    // would look like growth.
    for (int k = 0; k < 3; ++k) kit::PaintPane(pane);
    const int pens = GdiObjectCounters(GdiCount::Pen).live, brushes = GdiObjectCounters(GdiCount::Brush).live;
    const int regions = GdiObjectCounters(GdiCount::Region).live;
    // A hundred repaints turn even one object left over per paint into a difference of 100.
    for (int k = 0; k < 100; ++k) kit::PaintPane(pane);
    EXPECT_EQ(pens, GdiObjectCounters(GdiCount::Pen).live);
    EXPECT_EQ(brushes, GdiObjectCounters(GdiCount::Brush).live);
    EXPECT_EQ(regions, GdiObjectCounters(GdiCount::Region).live);
}

} // namespace
