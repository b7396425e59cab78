// The date-heading rows: layout, the band painters' calls to the unit drawers, the grid
// kinds and the rules the drawers share.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/vert_grid.h"
#include "platform/font.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/fonts.h"
#include "render/heading_rows.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "platform/msgbox.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fixture for the heading-row tests. It gives the four levels settings that tell them apart, and
// the tests then choose which levels are on through nHeadUnit. Two ways of checking are used: the
// painter-call log, read through drawerCalls(), and direct calls to layout and drawer helpers
// after paintAndHoldDC().
class HeadingRows : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        // Format is level + 1, so a logged call's format shows which level it was made for: format
        // 3 means level 2. The start values 0, 10, 20 and 30 differ in the same way.
        for (int level = 0; level < 4; ++level) {
            std::strcpy(S().aHeadFont[level], "Arial");
            S().aHeadFontSize[level] = 14;
            S().aHeadFormat[level] = int16_t(level + 1);
            S().aHeadFreq[level] = 1;
            S().aHeadStart[level] = int16_t(10 * level);
        }
    }
    // The log flag and the call list are globals that outlive the fixture, so they are reset here;
    // otherwise the next test would count this one's calls.
    void TearDown() override {
        bLogPainterCalls = false;
        aPainterCalls.clear();
        if (dc) ReleaseDC(pane, dc);
        kit::PaintTest::TearDown();
    }
    // A full paint, then the pane's DC as the output for direct calls.
    void paintAndHoldDC() {
        // The paint comes first because it runs the layout whose results the tests read from the
        // chart. The output globals are then pointed at the pane's DC, as direct calls take no DC
        // of their own.
        kit::PaintPane(pane);
        dc = GetDC(pane);
        hdcOut = dc;
        nOutputKind = OUT_SCREEN;
        hwndDrawPane = pane;
    }
    // Filters the log by name and keeps the call order. Both substrings are needed, since some
    // grid kinds go through the Heading drawers and others through the GridLines ones.
    std::vector<PainterCall> drawerCalls() {
        std::vector<PainterCall> out;
        for (const PainterCall& c : aPainterCalls)
            if (c.name.find("Heading") != std::string::npos ||
                c.name.find("GridLines") != std::string::npos)
                out.push_back(c);
        return out;
    }
    HDC dc;
};

TEST_F(HeadingRows, LowerBandMirrorsTheUpperBand) {
    SCHED& s = S();
    // Unit 0 switches a level off and takes up no row: levels 0 and 2 become rows 0 and 1, with no
    // gap for level 1.
    s.nHeadUnit = {1, 0, 3, 0};
    s.bHeadBottom = 1;
    kit::PaintPane(pane); // the update region is classed by the previous pass's layout
    // Logging starts only after the first pass, so the four expected calls come from a single
    // paint.
    bLogPainterCalls = true;
    kit::PaintPane(pane);
    const std::vector<PainterCall> calls = drawerCalls();
    ASSERT_EQ(4u, calls.size());
    // Upper rows show levels 0 and 2, the lower rows 2 (next to the lines) and 0.
    EXPECT_EQ("DrawYearlyHeading", calls[0].name);
    EXPECT_EQ("DrawMonthlyHeading", calls[1].name);
    EXPECT_EQ("DrawMonthlyHeading", calls[2].name);
    EXPECT_EQ("DrawYearlyHeading", calls[3].name);
    // Row numbers restart at 0 in the lower band, while the formats 1, 3, 3, 1 stand for levels 0,
    // 2, 2, 0.
    const int rows[4] = {0, 1, 0, 1};
    const int formats[4] = {1, 3, 3, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i], calls[i].args[0]) << i;
        EXPECT_EQ(formats[i], calls[i].args[2]) << i;
        EXPECT_EQ(0, calls[i].args[3]) << "heading mode";
    }
    // Arguments 6 and 7 are a row's top and bottom. The rows meet without a gap: the bottom of
    // upper row 0 is the top of upper row 1, and the lower band begins exactly at nLinesBottom.
    EXPECT_EQ(s.nHeadTop, calls[0].args[6]);
    EXPECT_EQ(s.aHeadLevelBottom[0], calls[0].args[7]);
    EXPECT_EQ(s.aHeadLevelBottom[0], calls[1].args[6]);
    EXPECT_EQ(s.nLinesBottom, calls[2].args[6]);
    EXPECT_EQ(s.aHeadRowY[1], calls[3].args[7]);
}

TEST_F(HeadingRows, BottomRowsMoveTheLineAreaUp) {
    SCHED& s = S();
    s.nHeadUnit = {3, 0, 0, 0};
    paintAndHoldDC();
    // Taken while only the upper band exists. With one row in the same font above and below, depth
    // also serves as the expected height of the lower band.
    const int bottomWithout = s.nLinesBottom;
    const int depth = s.nLinesTop - s.nHeadTop;
    ASSERT_GT(depth, 0);
    s.bHeadBottom = 1;
    // The page area is computed again before the rows are laid out, so bHeadBottom takes effect
    // without another paint and the held DC stays in use.
    ComputePageArea(pane);
    LayoutDateHeadingRows();
    // The line area gives up the row depth plus 100 units. The legend then starts 150 units below
    // the lower row's end, which is nLinesBottom + depth.
    EXPECT_EQ(bottomWithout - depth - 100, s.nLinesBottom);
    EXPECT_EQ(s.nLinesBottom + depth + 150, s.nLegendTop);
    EXPECT_EQ(s.nLinesBottom, GetLowerHeadingRowY(0, 0));
    EXPECT_EQ(s.aHeadRowY[0], GetLowerHeadingRowY(0, 1));
    EXPECT_EQ(s.aHeadRowY[0] - s.nLinesBottom, s.aHeadLevelBottom[0] - s.nHeadTop)
        << "equal fonts, equal depth";
    // Row numbers outside the levels, here 4 and -1, give 0 instead of reading past the arrays.
    EXPECT_EQ(0, GetLowerHeadingRowY(4, 1));
    EXPECT_EQ(0, GetUpperHeadingRowY(-1, 0));
}

TEST_F(HeadingRows, HeadingsOnlyAtTheBottomReserveOneHundredUnits) {
    SCHED& s = S();
    s.nHeadUnit = {3, 0, 0, 0};
    s.bHeadTop = 0;
    s.bHeadBottom = 1;
    paintAndHoldDC();
    EXPECT_EQ(s.nHeadTop, s.nLinesTop);
    // Without an upper band the row depth is not taken off, only the 100 units: the lines end at
    // 9311. The lower row is deeper than that, so its end lies beyond 9411.
    EXPECT_EQ(9411 - 100, s.nLinesBottom);
    EXPECT_GT(s.aHeadRowY[0], s.nLinesBottom + 100);
}

TEST_F(HeadingRows, ColumnHeadingBandWhenNoUpperRow) {
    SCHED& s = S();
    std::strcpy(s.aRightCols[0].szColHead2, "Owner");
    std::strcpy(s.aRightCols[0].szColFont, "Arial");
    s.aRightCols[0].nColFontSize = 12;
    paintAndHoldDC();
    // Selects the column's font size, 12, to measure the height the layout should have used.
    SelectChartFont(dc, s.hwndChart, 12, 1, 0);
    const int h = MeasureFontHeight(hdcMeasure, hfontOut);
    ASSERT_GT(h, 0);
    // The doubled height is converted in one step; converting h and doubling the result could
    // round differently.
    EXPECT_EQ(s.nHeadTop + DeviceToLogicalY(2 * h), s.nLinesTop)
        << "second line only: two text heights";

    // With the second line emptied and the first filled, the band shrinks from two text heights to
    // one.
    s.aRightCols[0].szColHead2[0] = 0;
    std::strcpy(s.aRightCols[0].szColHead1, "Owner");
    ComputePageArea(pane);
    LayoutDateHeadingRows();
    EXPECT_EQ(s.nHeadTop + DeviceToLogicalY(h), s.nLinesTop);
}

TEST_F(HeadingRows, FrozenViewHasNoLowerRowsNorColumnBand) {
    SCHED& s = S();
    s.nHeadUnit = {3, 0, 0, 0};
    s.bHeadBottom = 1;
    std::strcpy(s.aLeftCols[0].szColHead1, "Task");
    paintAndHoldDC();
    s.bFrozen = 1;
    s.bHeadTop = 0;
    // Both edges are set by hand and ComputePageArea is not called again, so the results depend on
    // these numbers alone: 588 and 9411 must come back unchanged although a column heading and
    // bHeadBottom are set. The row position still gets its 100 units, 9411 + 100 = 9511.
    s.nHeadTop = 588;
    s.nLinesBottom = 9411;
    LayoutDateHeadingRows();
    EXPECT_EQ(588, s.nLinesTop) << "no column band";
    EXPECT_EQ(9411, s.nLinesBottom) << "no lower rows";
    EXPECT_EQ(9511, s.aHeadRowY[0]);
    s.bFrozen = 0;
}

TEST_F(HeadingRows, DispatcherSkipsSpannedUnitsOfAReversedChart) {
    SCHED& s = S();
    paintAndHoldDC();
    bLogPainterCalls = true;
    // Boxes are accepted in advance because the drawers reached with this span each put one up;
    // clearing the log leaves just those four to compare.
    kit::AcceptAllBoxes();
    ClearMessageBoxLog();
    s.lSpanDays = 0; // below the start day number 1
    for (int unit = 0; unit <= 9; ++unit)
        DrawDateHeadingRow(pane, 0, unit, 1, 1, 0, 588, 700);
    std::vector<std::string> names;
    for (const PainterCall& c : drawerCalls())
        names.push_back(c.name);
    // The monthly drawer, unit 3, is among those left out.
    EXPECT_EQ((std::vector<std::string>{"DrawYearlyHeading", "DrawDailyHeading",
                                        "DrawHourlyHeading", "DrawMinuteHeading"}),
              names);
    // The drawers that are called report the span they cannot divide by.
    std::vector<std::string> boxes;
    for (const MessageBoxRecord& box : MessageBoxLog())
        boxes.push_back(box.text);
    EXPECT_EQ((std::vector<std::string>{"Error #GR2-01", "Error #GR-05",
                                        "Error in Hourly Heading Computation",
                                        "Error in Minute Heading Computation"}),
              boxes);
    aPainterCalls.clear();
    // With a normal span, units 1 to 7 give one drawer call apiece.
    s.lSpanDays = 365;
    for (int unit = 1; unit <= 7; ++unit)
        DrawDateHeadingRow(pane, 0, unit, 1, 1, 0, 588, 700);
    EXPECT_EQ(7u, drawerCalls().size());
}

TEST_F(HeadingRows, GridKindsInTheirOrderWithTheirUnitsAndFormats) {
    SCHED& s = S();
    // Each kind gets its own frequency, g + 2, written into the chart through the pointers in w.
    // That is how the three DrawHourlyHeading calls below can be told apart.
    for (int g = GRID_YEARLY; g <= GRID_15MIN; ++g) {
        VERTGRIDWORDS w = VertGridWords(s, GRIDUNIT(g));
        *w.shown = 1;
        *w.lineType = 0;
        *w.frequency = int16_t(g + 2);
        *w.color = 18;
    }
    // A year of hours and minutes is past the hourly and minute tables' limits: each
    // drawer reports it once, and not again until it draws.
    kit::AcceptAllBoxes();
    paintAndHoldDC();
    // Three hourly calls and one minute call make two boxes, one per drawer and not one per call.
    ASSERT_EQ(2u, MessageBoxLog().size());
    for (const MessageBoxRecord& box : MessageBoxLog())
        EXPECT_EQ("Too many hours in schedule to show hourly or minute headings.", box.text);
    ClearMessageBoxLog();
    bLogPainterCalls = true;
    DrawVerticalGridLines(pane);
    EXPECT_TRUE(MessageBoxLog().empty());
    struct Expected {
        const char* name;
        int unit, format, frequency;
    } expected[] = {
        {"DrawHourlyHeading", 0, 1, GRID_15MIN + 2},
        {"DrawHourlyHeading", 1, 1, GRID_30MIN + 2},
        {"DrawHourlyHeading", 2, 1, GRID_HOURLY + 2},
        {"DrawMinuteHeading", 2, 1, GRID_MINUTES + 2},
        {"DrawDailyHeading", 9, 1, GRID_DAILY + 2},
        {"DrawWeeklyGridLines", 8, 2, GRID_WEEKLY + 2},
        {"DrawMonthlyGridLines", 6, 1, GRID_MONTHLY + 2},
        {"DrawQuarterlyHeading", 3, 1, GRID_QUARTERLY + 2},
        {"DrawYearlyGridLines", 0, 1, GRID_YEARLY + 2},
        {"DrawYearlyGridLines", 0, 5, GRID_FISCAL + 2},
    };
    std::vector<PainterCall> calls = drawerCalls();
    ASSERT_EQ(10u, calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(expected[i].name, calls[i].name) << i;
        EXPECT_EQ(0, calls[i].args[0]) << i;
        EXPECT_EQ(expected[i].unit, calls[i].args[1]) << i;
        EXPECT_EQ(expected[i].format, calls[i].args[2]) << i;
        // Mode 1 asks for grid lines, where the heading bands pass 0.
        EXPECT_EQ(1, calls[i].args[3]) << i;
        EXPECT_EQ(expected[i].frequency, calls[i].args[4]) << i;
        EXPECT_EQ(1, calls[i].args[5]) << i;
        EXPECT_EQ(s.nLinesTop, calls[i].args[6]) << i;
        EXPECT_EQ(s.nLinesTop + 100, calls[i].args[7]) << i;
    }

    aPainterCalls.clear();
    // Daily, weekly, monthly and quarterly lines drop out on a one-day chart, leaving six of the
    // ten calls.
    s.lSpanDays = 1; // a one-day chart
    DrawVerticalGridLines(pane);
    std::vector<std::string> names;
    for (const PainterCall& c : drawerCalls())
        names.push_back(c.name);
    EXPECT_EQ((std::vector<std::string>{"DrawHourlyHeading", "DrawHourlyHeading",
                                        "DrawHourlyHeading", "DrawMinuteHeading",
                                        "DrawYearlyGridLines", "DrawYearlyGridLines"}),
              names);
}

// The colour test looks at the level a row shows: with levels 0 and 1 and level 1 in the
// background colour, upper row 1 and lower row 0 hide their labels.
TEST_F(HeadingRows, HiddenLabelsFollowTheLevelTheRowShows) {
    SCHED& s = S();
    s.nHeadUnit = {3, 3, 0, 0};
    s.bHeadBottom = 1;
    s.nBackColor = 7;
    s.aHeadFontColor = {18, 7, 18, 18};
    paintAndHoldDC();
    // The y value tells the bands apart: row 0 is visible at the upper position and hidden at the
    // lower one, where it shows level 1.
    EXPECT_FALSE(HeadingLabelsHidden(0, GetUpperHeadingRowY(0, 0)));
    EXPECT_TRUE(HeadingLabelsHidden(1, GetUpperHeadingRowY(1, 0)));
    EXPECT_TRUE(HeadingLabelsHidden(0, GetLowerHeadingRowY(0, 0)));
    EXPECT_FALSE(HeadingLabelsHidden(1, GetLowerHeadingRowY(1, 0)));
}

TEST_F(HeadingRows, DrawerRulesBoundaryTextRowAndAlignment) {
    SCHED& s = S();
    s.nHeadUnit = {3, 5, 0, 0};
    s.bHeadBottom = 1;
    s.aHeadAlign = {0, 2, 1, 1};
    paintAndHoldDC();
    // Boundaries: day 1 at the left edge, day 366 at the right edge (clamped beyond).
    EXPECT_EQ(s.nDateLeft, HeadingBoundaryX(1, FALSE));
    // Day 11 begins after 10 of 365 days; TRUE asks for the day's end, hence 11. Multiplying first
    // matters, because 10 / 365 alone is 0 in integers.
    EXPECT_EQ(s.nDateLeft + (s.nRColLeftX[0] - s.nDateLeft) * 10 / 365,
              HeadingBoundaryX(11, FALSE));
    EXPECT_EQ(s.nDateLeft + (s.nRColLeftX[0] - s.nDateLeft) * 11 / 365, HeadingBoundaryX(11, TRUE));
    EXPECT_EQ(s.nRColLeftX[0], HeadingBoundaryX(5000, FALSE));
    // The text row of an upper row lies within it; the alignment index by band.
    SelectChartFont(dc, s.hwndChart, 6, 0, 0);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    const int top = GetUpperHeadingRowY(0, 0), bottom = GetUpperHeadingRowY(0, 1);
    const int y = HeadingTextTop(top, bottom, 9);
    // The text is centred in the row and then moved down by its height over the third argument: a
    // height of 18 with 9 gives 2 pixels.
    EXPECT_EQ(LogicalToDeviceY(top) + (LogicalToDeviceY(bottom - top) - tm.tmHeight) / 2 +
                  tm.tmHeight / 9,
              y);
    // As with hidden labels, y selects the band. Upper rows 0 and 1 read alignments 0 and 2, and
    // the mirrored lower rows read 2 and 0.
    EXPECT_EQ(0, HeadingLabelAlign(0, y));
    EXPECT_EQ(2, HeadingLabelAlign(1, y));
    const int lowerY = HeadingTextTop(GetLowerHeadingRowY(0, 0), GetLowerHeadingRowY(0, 1), 7);
    EXPECT_EQ(2, HeadingLabelAlign(0, lowerY)) << "lower row 0 uses index nHeadLevels - 0";
    EXPECT_EQ(0, HeadingLabelAlign(1, lowerY));
}

} // namespace
