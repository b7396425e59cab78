// The line grid (lines, bands, per-line overrides, the screen's guides), the holiday bands
// and the current-date line on the plain chart at 100 %.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/holidays.h"
#include "core/sched.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/line_grid.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/text_colours.h"
#include "tests/kit/builder.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Palette indices, not colours: the checks pass them through PaletteColour.
constexpr int kRed = 6;
constexpr int kAqua = 1;
constexpr int kSilver = 7;

// One drawn line with the pen that was selected at its LineTo.
struct Seg {
    int x1, y1, x2, y2;
    UINT style;
    COLORREF colour;
    bool operator==(const Seg&) const = default;
};

// Runs single drawers on a memory DC after a normal paint of the pane. Everything optional starts
// switched off, so what a test finds in the log comes from the part it turned on.
class LineGrid : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        SCHED& s = S();
        s.aHorzGrid = {0, 0, 18, 0, 0, 0};
        s.bLineGuides = 0;
        s.bShadeHolidays = 0;
        s.bShowCurDateLine = 0;
        // Run() does no layout of its own, so the drawers use the positions this paint leaves. A
        // test that changes column widths or work days must paint again.
        kit::PaintPane(pane);
        dc = CreateCompatibleDC(HDC{});
        // The tables are global and may already exist. Only those allocated here are freed in
        // TearDown.
        ownTables = !lpHolidays;
        if (ownTables) AllocHolidayTables();
    }
    void TearDown() override {
        GdiLogDC(dc, false);
        GdiClearCallLog();
        // Before the tables go, so that the index no longer names an entry in freed memory.
        nLastHoliday = -1;
        if (ownTables) FreeHolidayTables();
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        DeleteDC(dc);
        hdcOut = HDC{};
        ResetDrawingCaches();
        kit::PaintTest::TearDown();
    }
    // Runs a drawer alone on a memory DC as the screen pass of `drawPane`.
    template <class F> void Run(F f, HWND drawPane = HWND{}) {
        hdcOut = dc;
        nOutputKind = OUT_SCREEN;
        hwndDrawPane = drawPane ? drawPane : pane;
        LockChartBlocks();
        GdiClearCallLog();
        // Only this DC is logged. Switching logging off keeps the log, which can be read until the
        // next Run() clears it.
        GdiLogDC(dc, true);
        f();
        GdiLogDC(dc, false);
        hdcOut = HDC{};
    }
    std::vector<Seg> Lines() {
        std::vector<Seg> out;
        const auto& log = GdiCallLog();
        // Written as i + 1 < size because size() - 1 would wrap round on an empty log.
        for (size_t i = 0; i + 1 < log.size(); ++i)
            if (log[i].name == "MoveTo" && log[i + 1].name == "LineTo")
                out.push_back({log[i].args[0], log[i].args[1], log[i + 1].args[0], log[i + 1].args[1],
                               log[i + 1].penInfo.lopnStyle, log[i + 1].penInfo.lopnColor});
        return out;
    }
    static int X(int x) { return LogicalToDeviceX(int16_t(x)); }
    HDC dc{};
    bool ownTables = false;
};

TEST_F(LineGrid, LinesUnderEveryRowButTheLast) {
    SCHED& s = S();
    s.aHorzGrid.graphShown() = 1;
    Run(DrawTaskLineGrid);
    std::vector<Seg> lines = Lines();
    ASSERT_EQ(19u, lines.size());
    // The lines start at 48 and a row is 36 high, which puts the first one at 84.
    EXPECT_EQ(84, lines[0].y1);
    for (const Seg& l : lines) {
        EXPECT_EQ(X(s.nDateLeft), l.x1);
        EXPECT_EQ(X(s.nDateRight), l.x2);
        EXPECT_EQ(PaletteColour(18), l.colour);
    }
    // Bands: one for every row, the last included.
    s.aHorzGrid.lineType() = 4;
    Run(DrawTaskLineGrid);
    const auto bands = GdiCallsNamed("Rectangle");
    ASSERT_EQ(20u, bands.size());
    EXPECT_EQ(X(1837), bands[0].args[0]);
    EXPECT_EQ(X(9525), bands[0].args[2]);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LineGrid, PerLineOverrides) {
    SCHED& s = S();
    s.aHorzGrid.graphShown() = 1;
    // 0 hides the line of row 3, leaving 18, while -1 and 99 follow the chart's setting. Style and
    // colour fall back separately from the switch: style 7 gives solid and colour 99 gives 18.
    struct Case {
        int graph, style, colour;
        size_t lines;
        UINT line3Style;
        int line3Colour;
    } cases[] = {
        {0, -1, -1, 18, PS_SOLID, 18},
        {-1, -1, -1, 19, PS_SOLID, 18},
        {99, -1, -1, 19, PS_SOLID, 18},
        {-1, 2, kRed, 19, PS_DASH, kRed},
        {-1, 7, 99, 19, PS_SOLID, 18},
    };
    for (const Case& c : cases) {
        LockChartBlocks();
        s.lpTaskLines[3].nGridDate = int16_t(c.graph);
        s.lpTaskLines[3].nGridStyle = int16_t(c.style);
        s.lpTaskLines[3].nGridColor = int16_t(c.colour);
        Run(DrawTaskLineGrid);
        const std::vector<Seg> lines = Lines();
        ASSERT_EQ(c.lines, lines.size()) << c.graph;
        // With row 3 hidden, lines[3] belongs to the next row and says nothing about the override.
        if (c.graph == 0) continue;
        EXPECT_EQ(c.line3Style, lines[3].style) << c.style;
        EXPECT_EQ(PaletteColour(c.line3Colour), lines[3].colour) << c.colour;
        EXPECT_EQ(UINT(PS_SOLID), lines[2].style);
    }
}

TEST_F(LineGrid, ColumnBlocksAndTheRightBlockOnlyInTheMainPane) {
    SCHED& s = S();
    s.fRightColWidth = {0.5f, 0, 0, 0, 0};
    // Needed for the new right column to get its position before the grid is drawn.
    kit::PaintPane(pane);
    s.aHorzGrid.leftShown() = 1;
    s.aHorzGrid.rightShown() = 1;
    Run(DrawTaskLineGrid);
    // 19 lines across the left columns and 19 across the right one.
    EXPECT_EQ(38u, Lines().size());
    HWND other = kit::CreateMainPane(s, 300, 300);
    // Points the chart back at the fixture's pane, so that the new window counts as a secondary
    // one. It then gets the left block only.
    s.hwndMainPane = pane;
    Run(DrawTaskLineGrid, other);
    const std::vector<Seg> lines = Lines();
    ASSERT_EQ(19u, lines.size());
    EXPECT_EQ(X(s.nColLeftX[4]), lines[0].x1);
    EXPECT_EQ(X(s.nColRightX[0]), lines[0].x2);
    DestroyWindow(other);
}

TEST_F(LineGrid, GuidesByPaneWidthAndBackground) {
    SCHED& s = S();
    s.bLineGuides = 1;
    // Guides are dotted up to a width of 623 and solid from 624. On a background of their own aqua
    // they change to colour 18 to stay visible.
    struct Case {
        int width, back;
        UINT style;
        int colour;
    } cases[] = {{623, 0, PS_DOT, kAqua}, {624, 0, PS_SOLID, kAqua}, {1056, kAqua, PS_SOLID, 18}};
    for (const Case& c : cases) {
        HWND p = kit::CreateMainPane(s, c.width, 400);
        s.nBackColor = int16_t(c.back);
        Run(DrawTaskLineGrid, p);
        const std::vector<Seg> lines = Lines();
        ASSERT_EQ(19u, lines.size()) << c.width;
        EXPECT_EQ(c.style, lines[0].style) << c.width;
        EXPECT_EQ(PaletteColour(c.colour), lines[0].colour) << c.width;
        EXPECT_EQ(X(s.nColLeftX[4]), lines[0].x1);
        EXPECT_EQ(X(s.nRColRightX[4]), lines[0].x2);
        DestroyWindow(p);
    }
    // The windows made in the loop are destroyed, so the handle must return to one that still
    // exists.
    s.hwndMainPane = pane;
    s.nBackColor = 0;
    // No guides on paper; a frozen view's left pane has them across the left columns.
    Run([] {
        // Set inside the lambda because Run() chooses the screen just before calling it. Run()
        // does not restore the kind, so the lambda does.
        nOutputKind = OUT_PRINTER;
        DrawTaskLineGrid();
        nOutputKind = OUT_SCREEN;
    });
    EXPECT_TRUE(Lines().empty());
    HWND left = kit::CreateMainPane(s, 300, 300);
    s.hwndMainPane = pane;
    s.hwndLeftPane = left;
    s.bFrozen = 1;
    Run(DrawTaskLineGrid, left);
    const std::vector<Seg> lines = Lines();
    ASSERT_EQ(19u, lines.size());
    EXPECT_EQ(X(s.nColRightX[0]), lines[0].x2);
    s.bFrozen = 0;
    DestroyWindow(left);
}

TEST_F(LineGrid, HolidayBands) {
    SCHED& s = S();
    s.bShadeHolidays = 1;
    // Puts one holiday in slot 0. nLastHoliday is an index, so 0 means one entry.
    auto shade = [&](HOLIDAY h) {
        lpHolidays[0] = h;
        nLastHoliday = 0;
        Run(ShadeHolidays);
        return GdiCallsNamed("Rectangle");
    };
    const auto first = shade({1991, 1, 1});
    ASSERT_EQ(1u, first.size());
    // A day is little more than 2 units wide. The band begins one unit left of the date area's
    // edge at 191 and stays inside its height of 48 to 768.
    EXPECT_EQ((std::vector<int>{190, 49, 193, 766}), first[0].args);
    LOGBRUSH lb{};
    GetObject(first[0].brush, sizeof lb, &lb);
    EXPECT_EQ(PaletteColour(kSilver), lb.lbColor);
    EXPECT_TRUE(shade({1992, 1, 1}).empty());
    // 30 February and a two-digit year shade nothing harmful.
    shade({1991, 2, 30});
    shade({91, 1, 1});
    // Weekends off: a Saturday shades the Friday before it.
    s.bWorkSaturdays = s.bWorkSundays = 0;
    kit::PaintPane(pane);
    // 4 January 1991 is a Friday and the 5th a Saturday, so both must give the same rectangle.
    const auto friday = shade({1991, 1, 4});
    const auto saturday = shade({1991, 1, 5});
    ASSERT_EQ(1u, saturday.size());
    EXPECT_EQ(friday[0].args, saturday[0].args);
    s.bShadeHolidays = 0;
    EXPECT_TRUE(shade({1991, 1, 1}).empty());
}

TEST_F(LineGrid, CurrentDateLine) {
    SCHED& s = S();
    s.bShowCurDateLine = 1;
    s.nCurDateLineColor = kRed;
    // A wide line is several one-unit lines, first the middle, then right and left in turn, and
    // the order is compared too. Types 1 and 2 use the width, up to 5, while type 0 draws one
    // line. A width below 1 draws nothing, nor does an x exactly on either edge of the date area.
    struct Case {
        int type, width;
        int32_t x;
        std::vector<int> xs;
    } cases[] = {
        {0, 1, 214, {214}},
        {0, 5, 214, {214}},
        {2, 5, 214, {214, 215, 213, 216, 212}},
        {1, 5, 214, {214, 215, 213, 216, 212}},
        {1, 3, 214, {214, 215, 213}},
        {1, 99, 214, {214, 215, 213, 216, 212}},
        {0, 1, 191, {}},
        {0, 1, 1008, {}},
        {0, 0, 214, {}},
        {0, -1, 214, {}},
        {7, 1, 214, {214}},
    };
    // The two edge cases mean something only if the date area really ends at these numbers, so the
    // test stops here otherwise.
    ASSERT_EQ(191, X(s.nDateLeft));
    ASSERT_EQ(1008, X(s.nDateRight));
    for (const Case& c : cases) {
        s.nCurDateLineStyle = int16_t(c.type);
        s.nCurDateLineWidth = int16_t(c.width);
        // Written after the paint in SetUp. Run() does not paint the pane, so the value stays for
        // the drawer.
        lAsOfX(s) = c.x;
        Run(DrawCurrentDateLine);
        std::vector<int> xs;
        for (const Seg& l : Lines()) {
            xs.push_back(l.x1);
            EXPECT_EQ(48, l.y1);
            EXPECT_EQ(768, l.y2);
            EXPECT_EQ(PaletteColour(kRed), l.colour);
        }
        EXPECT_EQ(c.xs, xs) << c.type << " " << c.width << " at " << c.x;
    }
    // Width and position would both allow a line here, so only the switch can keep it away.
    s.bShowCurDateLine = 0;
    s.nCurDateLineWidth = 1;
    lAsOfX(s) = 214;
    Run(DrawCurrentDateLine);
    EXPECT_TRUE(Lines().empty());
}

} // namespace
