// The x of symbols on the date axis, the y of lines, and the heading-band measurement.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "render/chart_painter.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A date axis of 10 days over 10000 units, so that x = 1000 x the position in days.
class SymbolLayout : public kit::ChartTest {
  protected:
    void SetUp() override {
        // Printer and fonts are prepared before the chart is set up and released after it is torn
        // down.
        kit::PreparePrinterAndFonts();
        kit::ChartTest::SetUp();
        SCHED& s = S();
        // March 6 and 7, 2021 are a weekend. Counting them as work days keeps all 10 days on the
        // axis, each 1000 units wide.
        s.bWorkSaturdays = s.bWorkSundays = 1;
        s.dtStart = DATEREC{3, 1, 2021, 0};
        s.dtEnd = DATEREC{3, 10, 2021, 0};
        s.lSpanDays = 10;
        s.nDateLeft = 0;
        s.nDateRight = 10000;
        s.nWorkStartHour = 0;
        s.nWorkStartMinute = 0;
        s.nWorkEndHour = 24;
        s.nWorkEndMinute = 0;
        s.bMinutes = 0;
        s.bHourly = 0;
        nOutputKind = OUT_SCREEN;
        kit::ChartBuilder().Lines(9);
        bRelayoutLines = 1;
    }
    void TearDown() override {
        // The flag is global and would otherwise carry over into the next test.
        bRelayoutLines = 0;
        kit::ChartTest::TearDown();
        kit::ReleasePrinterBlocks();
    }
    // Lays out a new symbol on day 3 of March 2021 at the time given; its x.
    int xAt(int hour, int minute) {
        const int pos = kit::ChartBuilder().Symbol(
            0, {.hour = hour, .minute = minute, .month = 3, .day = 3, .year = 2021});
        LockChartBlocks();
        return LayoutSymbol(0, pos);
    }
};

TEST_F(SymbolLayout, HoursWithoutMinuteDetailShiftWithinTheDay) {
    // March 3 is the third day, so its slot runs from 2000 to 3000. 12 of 24 hours give 2500, 18
    // give 2750 and 6 give 2250.
    EXPECT_EQ(2500, xAt(12, 0)) << "noon sits in the middle of the day's slot";
    EXPECT_EQ(2750, xAt(18, 0)) << "18:00 is a quarter of a day later";
    EXPECT_EQ(2250, xAt(6, 0));
}

TEST_F(SymbolLayout, TimesAreClampedIntoTheWorkingWindow) {
    SCHED& s = S();
    s.nWorkStartHour = 8;
    s.nWorkEndHour = 17;
    EXPECT_EQ(2000, xAt(7, 59)) << "before the window: the start of the slot";
    EXPECT_EQ(3000, xAt(17, 1)) << "after the window: its end";
    // 12:30 is 4.5 of the window's 9 hours, exactly half. Minutes count here although bMinutes is
    // 0: without them 4 of 9 hours would give 2444.
    EXPECT_EQ(2500, xAt(12, 30)) << "the middle of 8:00 to 17:00";
    EXPECT_EQ(2000, xAt(8, 0));
}

TEST_F(SymbolLayout, AWindowThatDoesNotEndAfterItsStartIsTheWholeDay) {
    SCHED& s = S();
    s.bMinutes = 1;
    struct Window {
        int startHour, endHour;
    };
    // These windows are 0 and -9 hours long and cannot divide a day. Over 24 hours instead, 6:00
    // gives 2250 and 12:00 gives 2500.
    for (Window w : {Window{8, 8}, Window{17, 8}}) {
        s.nWorkStartHour = int16_t(w.startHour);
        s.nWorkEndHour = int16_t(w.endHour);
        EXPECT_EQ(2250, xAt(6, 0)) << w.startHour << " to " << w.endHour;
        EXPECT_EQ(2500, xAt(12, 0)) << w.startHour << " to " << w.endHour;
    }
}

TEST_F(SymbolLayout, BadSymbolNumbersWriteNothing) {
    SCHED& s = S();
    const int pos = kit::ChartBuilder().Symbol(0, {.month = 3, .day = 3, .year = 2021});
    LockChartBlocks();
    const int32_t n = s.lpSymMap[0].aSymbolNo[pos];
    // 777 marks the record as untouched. Its real number stays in n, because the map entry is
    // overwritten in the loop below.
    s.lpSym2[n].nSymX = s.lpSym2[n].nSymX2 = 777;
    // Covers numbers below zero, the first one past the last symbol, and one far beyond the table.
    for (int32_t bad : {-1, -40000, s.nLastSymbol + 1, 1 << 30}) {
        s.lpSymMap[0].aSymbolNo[pos] = bad;
        LayoutSymbol(0, pos);
        EXPECT_EQ(777, s.lpSym2[n].nSymX) << bad;
    }
}

TEST_F(SymbolLayout, DatePositionOfLinksFollowsTheHourlyDetail) {
    SCHED& s = S();
    const int pos = kit::ChartBuilder().Symbol(0, {.dayNo = 3, .hour = 16});
    LockChartBlocks();
    struct Case {
        int hourly;
        // The symbol is at 16:00 on day 3. Setting 0 ignores the hour and gives the middle of the
        // slot, 2500. Setting 1 adds 4/24 of a day (2666), 2 adds 10/12 (3333) and 3 adds 12/8
        // (4000), which leaves the day's own slot. Fractions of a unit are cut off.
        double p;
    } cases[] = {{0, 2.5}, {1, 2.5 + 4.0 / 24}, {2, 2.5 + 10.0 / 12}, {3, 2.5 + 12.0 / 8}};
    for (const Case& c : cases) {
        s.bHourly = int16_t(c.hourly);
        EXPECT_EQ(int(c.p * 1000), SymbolDateX(0, pos)) << c.hourly;
    }
}

TEST_F(SymbolLayout, LastSymbolIndexBoundsTheLine) {
    SCHED& s = S();
    kit::ChartBuilder().Symbols(1, 128);
    LockChartBlocks();
    s.nLinesTop = 0;
    s.nLinesBottom = 10000;
    s.dLineSpacing = 100;
    // -5 marks a symbol as not laid out; the count below takes each symbol whose x has changed.
    for (int i = 0; i < 128; ++i)
        s.lpSym2[s.lpSymMap[1].aSymbolNo[i]].nSymX = -5;
    LayoutTaskLines(1, 1);
    int placed = 0;
    for (int i = 0; i < 128; ++i)
        placed += s.lpSym2[s.lpSymMap[1].aSymbolNo[i]].nSymX != -5;
    EXPECT_EQ(128, placed);

    for (int i = 0; i < 128; ++i)
        s.lpSym2[s.lpSymMap[1].aSymbolNo[i]].nSymX = -5;
    // 999 is far past the 128 symbols of the line. The line is then skipped as a whole, not laid
    // out up to its last real symbol.
    s.lpTaskLines[1].nLastSym = 999;
    LayoutTaskLines(1, 1);
    placed = 0;
    for (int i = 0; i < 128; ++i)
        placed += s.lpSym2[s.lpSymMap[1].aSymbolNo[i]].nSymX != -5;
    EXPECT_EQ(0, placed);
}

TEST_F(SymbolLayout, AHeadingBandTooDeepIsRecordedAsOneInch) {
    SCHED& s = S();
    s.dChartHeight = 8.5;
    s.dTitleDepth = 0.5;
    s.nZoom = 100;
    dLogPixelsY = 96;
    dFitRatio = 1.0;
    for (int level = 0; level < 4; ++level) {
        s.nHeadUnit[level] = 3;
        std::strcpy(s.aHeadFont[level], "Arial");
        s.aHeadFontSize[level] = 12;
    }
    LimitHeadingHeight();
    EXPECT_GT(s.dHeadDepth, 0.5);
    EXPECT_LT(s.dHeadDepth, 4.0);
    // The depth at 12 points is kept to size the chart in the last step.
    const double normal = s.dHeadDepth;
    for (int level = 0; level < 4; ++level)
        s.aHeadFontSize[level] = 60;
    LimitHeadingHeight();
    EXPECT_EQ(1.0, s.dHeadDepth) << "more than 4 inches";
    for (int level = 0; level < 4; ++level)
        s.aHeadFontSize[level] = 12;
    // Half of this height is normal - 0.05, just less than the band needs, so the half-chart limit
    // applies while the band is still under 4 inches.
    s.dChartHeight = 2 * normal - 0.1;
    LimitHeadingHeight();
    EXPECT_EQ(1.0, s.dHeadDepth) << "more than half the chart";
}

} // namespace
