// The unit drawers of the date headings: boundaries, labels, limits and messages of the
// yearly, fiscal, quarterly, monthly, weekly, daily, hourly and minute drawers and of
// their grid lines. Labels and separators are read from the drawing layer's call log;
// boundaries of the stored tables from the tables themselves.
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/holidays.h"
#include "core/sched.h"
#include "core/vert_grid.h"
#include "platform/gdi_test.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/fonts.h"
#include "render/heading_drawers.h"
#include "render/heading_rows.h"
#include "render/heading_tables.h"
#include "render/iso_weeks.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/program_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Edges of the time area in chart units, 7728 apart. Expected boundaries follow from them as kLeft
// + days before the date * 7728 / span in days, with the division cut to a whole number.
constexpr int kLeft = 1817, kRight = 9545;
constexpr int kTop = 588, kBottom = 700;

const char* const kMaxYears = "Max # of years is 98";
const char* const kMaxQuarters = "Max # of quarters is 100";
const char* const kMaxMonths = "Max 400 months in month headings";
const char* const kNoWeekRoom = "Not enough space to show weekly headings. (Change time span)";
const char* const kTooManyDays = "Too many days in schedule to show daily time headings.";
const char* const kTooManyHours = "Too many hours in schedule to show hourly or minute headings.";

// labels and labelX run in parallel: the same index means the same TextOut call.
struct Drawn {
    Strings labels;
    std::vector<int> labelX;  // device x of each label's left end
    std::vector<int> lines;   // device x of each vertical line
    Strings boxes;            // texts of the boxes shown
};

class HeadingDrawers : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        SCHED& s = S();
        for (int level = 0; level < 4; ++level) {
            std::strcpy(s.aHeadFont[level], "Arial");
            s.aHeadFontSize[level] = 8;
        }
        s.aHeadAlign = {0, 0, 0, 0};
        s.aHeadFontColor = {18, 18, 18, 18};
        s.nBackColor = 0;
        s.nMonthAlign = 0;
        // A full paint comes first so that the mapping and fonts are set up as in real use. After
        // it the test takes its own DC and fills in the output globals the painter would normally
        // provide, since the drawers are called directly.
        kit::PaintPane(pane);
        dc = GetDC(pane);
        hdcOut = dc;
        nOutputKind = OUT_SCREEN;
        hwndDrawPane = pane;
        SelectChartFont(dc, s.hwndChart, 6, 0, 0);
        kit::AcceptAllBoxes();
        GdiLogDC(dc, true);
    }
    void TearDown() override {
        // Logging for the DC is switched off before the DC is released, so no log setting stays
        // behind on a dead handle.
        GdiLogDC(dc, false);
        GdiClearCallLog();
        ReleaseDC(pane, dc);
        kit::PaintTest::TearDown();
    }
    // The chart's dates, and its span as the painter counts it.
    void dates(int sm, int sd, int sy, int em, int ed, int ey) {
        SCHED& s = S();
        s.dtStart = DATEREC{int16_t(sm), int16_t(sd), int16_t(sy), 0};
        s.dtEnd = DATEREC{int16_t(em), int16_t(ed), int16_t(ey), 0};
        // The span is the day number of the end date, counted from dtStart with the first day as
        // 1, so both dates must be stored before this line. Days off are not counted: 7 January to
        // 1 March 1991 gives 40, not 54, with free weekends. Tests therefore set the weekend flags
        // before calling dates().
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
        // Marks the stored boundary tables as out of date. A test that changes an input of the
        // tables without calling dates() has to set this itself.
        bHeadingsDirty = 1;
    }
    // Both logs are emptied before the call, so the result holds what this one call drew and
    // reported. Tests that check for messages shown "once" depend on that.
    Drawn draw(const std::function<void()>& call) {
        GdiClearCallLog();
        ClearMessageBoxLog();
        call();
        Drawn d;
        for (const GdiCall& c : GdiCallsNamed("TextOut")) {
            d.labels.push_back(c.text);
            d.labelX.push_back(c.args[0]);
        }
        // The four device values are the line's start and end points. Equal x values mean a
        // vertical line, so the horizontal rules of a row are dropped.
        for (const GdiCall& c : GdiCallsNamed("LineTo"))
            if (c.device.size() == 4 && c.device[0] == c.device[2]) d.lines.push_back(c.device[0]);
        for (const MessageBoxRecord& box : MessageBoxLog())
            d.boxes.push_back(box.text);
        return d;
    }
    // One heading row of a drawer, or its grid lines.
    using DrawerFn = void (*)(HWND, int, int, int, int, int, int, int, int);
    // Mode 0 draws a heading row with labels and separators. The same argument list with mode 1,
    // as in grid(), draws grid lines and passes a start number of 1.
    Drawn row(DrawerFn drawer, int unit, int format, int frequency = 1, int start = 1) {
        return draw([&] { drawer(pane, 0, unit, format, 0, frequency, start, kTop, kBottom); });
    }
    Drawn grid(DrawerFn drawer, int unit, int format, int frequency = 1) {
        return draw([&] { drawer(pane, 0, unit, format, 1, frequency, 1, kTop, kTop + 100); });
    }
    static int X(int chartX) { return LogicalToDeviceX(int16_t(chartX)); }
    // A table of count intervals has count + 1 positions, the last being the right end. The
    // pointer is raw, so count must not exceed what the drawer stored; the copy stays valid when
    // the next call rewrites the table.
    std::vector<int> table(int buffer, int count) {
        const int16_t* p = HeadTablePositions(buffer);
        return std::vector<int>(p, p + count + 1);
    }
    HDC dc;
};

// ---- Years ----

TEST_F(HeadingDrawers, CalendarYearsBoundariesAndFormats) {
    SCHED& s = S();
    dates(3, 15, 1990, 6, 10, 1993);
    ASSERT_EQ(1184, s.lSpanDays);
    // Frequencies 0 and -1 have to act like 1, and the unknown format 9 like format 1, so these
    // rows expect the same labels as the first.
    struct Case {
        int format, frequency;
        Strings labels;
    } cases[] = {
        {1, 1, {"1990", "1991", "1992", "1993"}},
        {3, 1, {"'90", "'91", "'92", "'93"}},
        {1, 0, {"1990", "1991", "1992", "1993"}},
        {1, -1, {"1990", "1991", "1992", "1993"}},
        {9, 1, {"1990", "1991", "1992", "1993"}},
    };
    for (const Case& c : cases) {
        const Drawn d = row(DrawYearlyHeading, 1, c.format, c.frequency);
        EXPECT_EQ(c.labels, d.labels) << c.format << " " << c.frequency;
        EXPECT_TRUE(d.boxes.empty());
        // Four years and the closing entry, an interval of no width.
        ASSERT_EQ(5, s.nYearHeadWork);
        // 15 March to 31 December 1990 is 292 days, and 292 * 7728 / 1184 = 1905, so 1991 starts
        // at 1817 + 1905 = 3722. The last two positions are equal because the closing entry has no
        // width, and no separator is drawn for it.
        EXPECT_EQ((std::vector<int>{kLeft, 3722, 6105, 8494, kRight, kRight}), table(HWB_YEAR, 5));
        EXPECT_EQ((std::vector<int>{X(kLeft), X(3722), X(6105), X(8494)}), d.lines);
        EXPECT_EQ(X(kLeft + 30), d.labelX[0]) << "the label starts 30 units into its interval";
    }
    dates(1, 1, 1998, 12, 31, 2001);
    EXPECT_EQ((Strings{"98", "99", "00", "01"}), row(DrawYearlyHeading, 1, 2).labels);
}

TEST_F(HeadingDrawers, GenericYearNumbers) {
    dates(1, 1, 1990, 12, 31, 1993);
    EXPECT_EQ((Strings{"1", "2", "3", "4"}), row(DrawYearlyHeading, 1, 4, 1, 1).labels);
    dates(1, 1, 1990, 12, 31, 2004);
    // Fifteen years in steps of five make three intervals, numbered from 10 upwards by the
    // frequency. In the next check -5 works as 5, so the numbers run -3, 2, 7 and are printed
    // without the sign.
    EXPECT_EQ((Strings{"10", "15", "20"}), row(DrawYearlyHeading, 1, 4, 5, 10).labels);
    EXPECT_EQ((Strings{"3", "2", "7"}), row(DrawYearlyHeading, 1, 4, -5, -3).labels)
        << "the number's absolute value";
}

TEST_F(HeadingDrawers, YearLimitsAndZeroSpan) {
    SCHED& s = S();
    dates(1, 1, 1900, 12, 31, 1997);
    Drawn d = row(DrawYearlyHeading, 1, 1);
    EXPECT_TRUE(d.boxes.empty());
    // 1900 to 1997 is 98 years, the most allowed, and the closing entry makes 99. One more year,
    // tried below, is refused.
    EXPECT_EQ(99, s.nYearHeadWork);
    EXPECT_FALSE(d.lines.empty());
    for (int format : {1, 4, 5}) {
        dates(1, 1, 1900, 12, 31, 1998);
        d = row(DrawYearlyHeading, 1, format);
        EXPECT_EQ(Strings{kMaxYears}, d.boxes) << format;
        EXPECT_TRUE(d.labels.empty() && d.lines.empty()) << format;
        // The grid of such a span draws nothing and says nothing.
        d = grid(DrawYearlyGridLines, 0, format == 5 ? 5 : 1);
        EXPECT_TRUE(d.boxes.empty() && d.lines.empty()) << format;
    }
    dates(1, 1, 1990, 12, 31, 1993);
    // Has to follow dates(), which would otherwise compute the span again. A zero span cannot be
    // divided by, so the yearly drawer reports it and draws nothing, unlike the quarterly drawer.
    s.lSpanDays = 0;
    d = row(DrawYearlyHeading, 1, 1);
    EXPECT_EQ(Strings{"Error #GR2-01"}, d.boxes);
    EXPECT_TRUE(d.labels.empty() && d.lines.empty());
}

TEST_F(HeadingDrawers, FiscalYearNames) {
    SCHED& s = S();
    struct Case {
        int month, add, sub, startMonth;
        int startYear;
        const char* first;
    } cases[] = {
        {3, 0, 0, 2, 1990, "FY89"}, {3, 0, 0, 4, 1990, "FY90"}, {9, 0, 0, 11, 1990, "FY91"},
        {53, 0, 0, 2, 1990, "FY90"}, {3, 1, 0, 4, 1990, "FY91"}, {3, 0, 1, 4, 1990, "FY89"},
        {0, 0, 0, 1, 2003, "FY03"},
    };
    for (const Case& c : cases) {
        s.nFiscalYearMonth = int16_t(c.month);
        s.bFiscalYearAdd1 = int16_t(c.add);
        s.bFiscalYearSub1 = int16_t(c.sub);
        dates(c.startMonth, 1, c.startYear, 12, 31, c.startYear + 2);
        const Drawn d = row(DrawYearlyHeading, 1, 5);
        ASSERT_FALSE(d.labels.empty()) << c.month;
        EXPECT_EQ(c.first, d.labels[0]) << c.month << " from month " << c.startMonth;
    }
}

TEST_F(HeadingDrawers, FiscalAndCalendarYearGrids) {
    SCHED& s = S();
    s.nFiscalYearMonth = 3; // April
    dates(1, 1, 1990, 12, 31, 1992);
    const int span = s.lSpanDays;
    // Computes the expected device x from the day number. For 1 April 1990, day 91 of 1096, that
    // is 90 * 7728 / 1096 = 634, or 2451 in chart units.
    auto at = [&](int m, int d, int y) {
        const DATEREC date{int16_t(m), int16_t(d), int16_t(y), 0};
        return X(kLeft + (DayNumberFromDate(&date) - 1) * (kRight - kLeft) / span);
    };
    // Fiscal lines fall on 1 April and calendar lines on 1 January. Both grids also draw the left
    // edge, even where no year starts there, as in the fiscal case.
    Drawn d = grid(DrawYearlyGridLines, 0, 5);
    EXPECT_EQ((std::vector<int>{X(kLeft), at(4, 1, 1990), at(4, 1, 1991), at(4, 1, 1992)}),
              d.lines);
    d = grid(DrawYearlyGridLines, 0, 1);
    EXPECT_EQ((std::vector<int>{X(kLeft), at(1, 1, 1991), at(1, 1, 1992)}), d.lines);
}

// ---- Quarters ----

TEST_F(HeadingDrawers, FiscalQuartersFormats) {
    SCHED& s = S();
    s.nFiscalYearMonth = 6; // July
    // With the year starting in July, August 1990 falls in the first quarter of fiscal 1991. The
    // span touches six quarters, the first of them already one month old.
    dates(8, 1, 1990, 12, 31, 1991);
    struct Case {
        int format, frequency, start;
        Strings labels;
    } cases[] = {
        {6, 1, 1, {"Q1'91", "Q2'91", "Q3'91", "Q4'91", "Q1'92", "Q2'92"}},
        {5, 1, 1, {"1Q'91", "2Q'91", "3Q'91", "4Q'91", "1Q'92", "2Q'92"}},
        {1, 1, 1, {"  I ", " II ", " III", " IV ", "  I ", " II "}},
        {2, 1, 1, {"1", "2", "3", "4", "1", "2"}},
        {3, 1, 1, {"First", "Second", "Third", "Fourth", "First", "Second"}},
        {4, 1, 1, {"Q1", "Q2", "Q3", "Q4", "Q1", "Q2"}},
        {7, 2, 1, {"1", "3", "5", "7", "9", "11"}},
    };
    for (const Case& c : cases) {
        const Drawn d = row(DrawQuarterlyHeading, 2, c.format, c.frequency, c.start);
        EXPECT_EQ(c.labels, d.labels) << c.format;
        EXPECT_EQ(6u, d.lines.size()) << c.format;
    }
}

TEST_F(HeadingDrawers, NarrowLastQuarterHasNoLabelNorSeparator) {
    // The quarter from 1 October gets 2 of 275 days, about 56 of 7728 units. That is too narrow,
    // so its label and its separator are both left out.
    dates(1, 1, 1991, 10, 2, 1991); // the last quarter is two days wide
    const Drawn d = row(DrawQuarterlyHeading, 2, 3);
    EXPECT_EQ((Strings{"First", "Second", "Third"}), d.labels);
    EXPECT_EQ(3u, d.lines.size());
    const Drawn g = grid(DrawQuarterlyHeading, 3, 3);
    EXPECT_EQ(3u, g.lines.size()) << "the grid stops there too";
}

TEST_F(HeadingDrawers, QuarterLimitUsesTheHundredAndFirstPosition) {
    SCHED& s = S();
    dates(1, 1, 1990, 9, 30, 2014); // 99 quarters
    Drawn d = row(DrawQuarterlyHeading, 2, 2);
    EXPECT_TRUE(d.boxes.empty());
    // The 99 quarters plus the closing entry make 100 intervals, which need 101 positions. Index
    // 100 is therefore the last slot in use, and a hundredth quarter has to be refused before it
    // is written.
    ASSERT_EQ(100, s.nQuarterHeadWork) << "99 quarters and the closing entry";
    EXPECT_EQ(kRight, HeadTablePositions(HWB_QUARTER)[100]);
    EXPECT_EQ(99u, d.labels.size());
    dates(1, 1, 1990, 12, 31, 2014); // 100 quarters
    d = row(DrawQuarterlyHeading, 2, 2);
    EXPECT_EQ(Strings{kMaxQuarters}, d.boxes);
    EXPECT_TRUE(d.labels.empty() && d.lines.empty());
    d = grid(DrawQuarterlyHeading, 3, 1);
    EXPECT_TRUE(d.boxes.empty() && d.lines.empty()) << "nothing in grid mode, silently";
}

TEST_F(HeadingDrawers, QuarterZeroSpanDrawsWithTheEndDate) {
    SCHED& s = S();
    dates(1, 1, 1991, 1, 1, 1991); // the end date is day 1
    // The drawer reports the zero span but then replaces it with the end date's day number, here
    // 1, and goes on drawing. Callers will find the chart's span changed afterwards.
    s.lSpanDays = 0;
    const Drawn d = row(DrawQuarterlyHeading, 2, 2);
    EXPECT_EQ(Strings{"Error #GR2-02"}, d.boxes);
    EXPECT_EQ(1, s.lSpanDays);
    EXPECT_FALSE(d.lines.empty()) << "the row is drawn";
}

// ---- Months ----

TEST_F(HeadingDrawers, MonthBoundariesAndFormats) {
    SCHED& s = S();
    dates(1, 1, 1991, 12, 31, 1991);
    struct Case {
        int format, frequency, start;
        Strings labels;
    } cases[] = {
        {3, 1, 1, {"Jan'91", "Feb'91", "Mar'91", "Apr'91", "May'91", "Jun'91", "Jul'91", "Aug'91",
                   "Sep'91", "Oct'91", "Nov'91", "Dec'91"}},
        {4, 1, 1, {"1'91", "2'91", "3'91", "4'91", "5'91", "6'91", "7'91", "8'91", "9'91", "10'91",
                   "11'91", "12'91"}},
        {2, 3, 1, {"1", "4", "7", "10"}},
        {2, -3, 1, {"1", "4", "7", "10"}},
        {5, 1, -2, {"2", "1", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const Case& c : cases) {
        const Drawn d = row(DrawMonthlyHeading, 3, c.format, c.frequency, c.start);
        EXPECT_EQ(c.labels, d.labels) << c.format << " " << c.frequency;
    }
    row(DrawMonthlyHeading, 3, 2);
    // Twelve months give exactly 12 intervals: unlike years and quarters, months add no closing
    // entry to the count.
    ASSERT_EQ(12, s.nMonthHeadWork);
    const std::vector<int> pos = table(HWB_MONTH, 12);
    EXPECT_EQ(kLeft, pos[0]);
    // 1 February has 31 days before it: 31 * 7728 / 365 = 656, and 1817 + 656 = 2473.
    EXPECT_EQ(2473, pos[1]);
    EXPECT_EQ(3066, pos[2]);
    EXPECT_EQ(3722, pos[3]);
    EXPECT_EQ(8888, pos[11]);
    EXPECT_EQ(kRight, pos[12]);
    // The grid: a line at every month start, the left edge included.
    const Drawn g = grid(DrawMonthlyGridLines, 6, 1);
    ASSERT_EQ(12u, g.lines.size());
    EXPECT_EQ(X(kLeft), g.lines[0]);
    EXPECT_EQ(X(8888), g.lines[11]);
}

TEST_F(HeadingDrawers, MonthNamesByTheRoomAvailable) {
    SCHED& s = S();
    dates(3, 10, 1991, 6, 20, 1991);
    Drawn d = row(DrawMonthlyHeading, 3, 1);
    EXPECT_EQ((Strings{"March", "April", "May", "June"}), d.labels);
    dates(3, 30, 1991, 6, 20, 1991); // March is two days wide
    d = row(DrawMonthlyHeading, 3, 1);
    EXPECT_EQ((Strings{"April", "May", "June"}), d.labels) << "the partial March does not fit";

    // Narrow months: three letters when nine do not fit 95 % of a month, one when three
    // do not either. The width is measured with the drawers' own measuring call.
    dates(1, 1, 1991, 12, 31, 1991);
    // The device width of February, the shortest month. That is why the checks below look at the
    // second label.
    const int month = DeviceWidth(2473, 3066);
    // Searches for a font size at which nine capital Zs need more than 95 % of February but three
    // need less. The search avoids fixed sizes, which would depend on the installed font.
    int size = 8;
    for (; size < 60; ++size) {
        // The size is stored in the chart first because the drawer and SelectChartFont both take
        // it from there. The font is then selected so that the measuring call uses the new size.
        s.aHeadFontSize[0] = int16_t(size);
        SelectChartFont(dc, s.hwndChart, 6, 0, 0);
        if (HeadingLabelWidth("ZZZZZZZZZ") / 0.95 > month && HeadingLabelWidth("ZZZ") / 0.95 < month)
            break;
    }
    // The loop ends at 60 if no size fits both conditions, and the label checks would then prove
    // nothing.
    ASSERT_LT(size, 60);
    d = row(DrawMonthlyHeading, 3, 1);
    ASSERT_GE(d.labels.size(), 2u);
    EXPECT_EQ("Feb", d.labels[1]);
    // Continues from the size already found, since a larger font only narrows the choice: once
    // three letters no longer fit, a single one remains.
    for (; size < 200; ++size) {
        s.aHeadFontSize[0] = int16_t(size);
        SelectChartFont(dc, s.hwndChart, 6, 0, 0);
        if (HeadingLabelWidth("ZZZ") / 0.95 > month) break;
    }
    d = row(DrawMonthlyHeading, 3, 1);
    ASSERT_GE(d.labels.size(), 2u);
    EXPECT_EQ("F", d.labels[1]);
}

TEST_F(HeadingDrawers, AlignedMonthStarts) {
    SCHED& s = S();
    // The weekend flags come before dates(), because the span and every day number leave out days
    // that are not worked.
    s.bWorkSaturdays = s.bWorkSundays = 0;
    s.nWeekStartDay = 2; // Monday
    s.nWeekStartIndex = 0;
    s.nMonthAlign = 1;
    dates(1, 1, 1991, 6, 28, 1991);
    auto x = [&](int m, int d) {
        const DATEREC date{int16_t(m), int16_t(d), 1991, 0};
        return kLeft + (DayNumberFromDate(&date) - 1) * (kRight - kLeft) / s.lSpanDays;
    };
    // With alignment on, a month begins on its first week-start day, while January keeps the
    // chart's own start at the left edge.
    row(DrawMonthlyHeading, 3, 2);
    // The first Mondays of February to June 1991.
    EXPECT_EQ((std::vector<int>{kLeft, x(2, 4), x(3, 4), x(4, 1), x(5, 6), x(6, 3), kRight}),
              table(HWB_MONTH, 6));

    // A month-division entry takes the place of its month's Monday.
    HGLOBAL h = GlobalAlloc(GHND, sizeof(MONTHDIV) * 2);
    auto* divs = static_cast<MONTHDIV*>(GlobalLock(h));
    // The entry lets April 1991 begin on 27 March 1991. nLastMonthDiv is the index of the last
    // entry, so 0 below means one entry; the second record stays zeroed by GHND.
    divs[0] = MONTHDIV{1991, 4, 1991, 3, 27};
    const HGLOBAL oldH = hMonthDivs;
    MONTHDIV* const oldP = lpMonthDivs;
    const int16_t oldLast = nLastMonthDiv;
    hMonthDivs = h;
    lpMonthDivs = divs;
    nLastMonthDiv = 0;
    // The dates are unchanged, so without this the tables computed before the division entry could
    // be used again.
    bHeadingsDirty = 1;
    row(DrawMonthlyHeading, 3, 2);
    const std::vector<int> pos = table(HWB_MONTH, 5);
    EXPECT_EQ(x(3, 4), pos[2]);
    EXPECT_EQ(x(3, 27), pos[3]) << "April starts on its division entry";
    EXPECT_EQ(x(5, 6), pos[4]) << "a start late in March stays in April's period";
    // The globals get their old values back before the block is freed, so they never point at
    // freed memory. The checks above are EXPECTs and do not leave the test early, so this always
    // runs.
    hMonthDivs = oldH;
    lpMonthDivs = oldP;
    nLastMonthDiv = oldLast;
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(HeadingDrawers, MonthLimits) {
    SCHED& s = S();
    dates(1, 1, 1990, 12, 31, 2015);
    Drawn d = row(DrawMonthlyHeading, 3, 2);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_EQ(312, s.nMonthHeadWork);
    // 44 years make 528 months, far over the limit. The heading says so, but the grid for the same
    // span stays silent, so one paint does not report the problem twice.
    dates(1, 1, 1950, 12, 31, 1993);
    d = row(DrawMonthlyHeading, 3, 2);
    EXPECT_EQ(Strings{kMaxMonths}, d.boxes);
    EXPECT_TRUE(d.labels.empty() && d.lines.empty());
    d = grid(DrawMonthlyGridLines, 6, 1);
    EXPECT_TRUE(d.boxes.empty() && d.lines.empty());

    // The estimate for July of a start year to month em of an end year, frequency 1:
    // years x 12 + (12 - 7) + em + 1. From July 1960: 399 for em 9 of 1992, 400 for em 10.
    auto estimate = [](int sy, int sm, int ey, int em) {
        return (ey - sy) * 12 + (12 - sm) + em + 1;
    };
    ASSERT_EQ(399, estimate(1960, 7, 1992, 9));
    dates(7, 1, 1960, 9, 30, 1992);
    d = row(DrawMonthlyHeading, 3, 2);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_FALSE(d.lines.empty());
    dates(7, 1, 1960, 10, 31, 1992);
    d = row(DrawMonthlyHeading, 3, 2);
    EXPECT_EQ(Strings{kMaxMonths}, d.boxes);
    // An end before the start: nothing drawn, nothing said.
    dates(7, 1, 1993, 1, 31, 1990);
    d = row(DrawMonthlyHeading, 3, 2);
    EXPECT_TRUE(d.boxes.empty() && d.lines.empty());
}

// ---- Weeks ----

TEST_F(HeadingDrawers, WeekBoundariesAndFormats) {
    SCHED& s = S();
    s.bWorkSaturdays = s.bWorkSundays = 0;
    s.nWeekStartDay = 2;
    s.nWeekStartIndex = 0;
    dates(1, 7, 1991, 3, 1, 1991);
    ASSERT_EQ(40, s.lSpanDays);
    struct Case {
        int format, start;
        Strings labels;
    } cases[] = {
        {2, 1, {"11", "18", "25", "1", "8", "15", "22", "1"}},
        {1, 1, {"7", "14", "21", "28", "4", "11", "18", "25"}},
        {3, 50, {"50", "51", "52", "1", "2", "3", "4", "5"}},
        {4, 50, {"50", "51", "52", "53", "54", "55", "56", "57"}},
    };
    for (const Case& c : cases) {
        const Drawn d = row(DrawWeeklyHeading, 4, c.format, 1, c.start);
        EXPECT_EQ(c.labels, d.labels) << c.format;
        EXPECT_EQ(5, s.nWeekStartIndex) << "the week's last day is normalised to Friday";
    }
    ASSERT_EQ(8, s.nWeekHeadWork);
    std::vector<int> expected{kLeft};
    // A week has five working days out of 40, so boundaries are 7728 * 5 / 40 = 966 units apart,
    // and the first one lies at 2783.
    for (int dn = 5; dn <= 35; dn += 5)
        expected.push_back(kLeft + dn * (kRight - kLeft) / 40);
    expected.push_back(kRight);
    EXPECT_EQ(expected, table(HWB_WEEK, 8));
    EXPECT_EQ(2783, expected[1]);
    // The grid: a line at the left edge and at every week's end.
    const Drawn g = grid(DrawWeeklyGridLines, 8, 2);
    // The eight lines are the left edge and seven inner week ends. The right edge gets none.
    ASSERT_EQ(8u, g.lines.size());
    EXPECT_EQ(X(kLeft), g.lines[0]);
    EXPECT_EQ(X(2783), g.lines[1]);
    // Every second week: boundaries two weeks apart, as the labels advance.
    const Drawn two = row(DrawWeeklyHeading, 4, 2, 2);
    EXPECT_EQ((Strings{"11", "25", "8", "22", "8"}), two.labels)
        << "the last interval runs from 22 February to the end and is labelled 8 March";
}

TEST_F(HeadingDrawers, IsoWeeks) {
    SCHED& s = S();
    dates(1, 2, 1991, 3, 31, 1991);
    const Drawn d = row(DrawWeeklyHeading, 4, 5);
    ASSERT_GE(d.labels.size(), 4u);
    EXPECT_EQ((Strings{"1", "2", "3", "4"}), Strings(d.labels.begin(), d.labels.begin() + 4));
    // The first boundary is Monday 7 January, the sixth day of the chart.
    EXPECT_EQ(kLeft + 5 * (kRight - kLeft) / s.lSpanDays, HeadTablePositions(HWB_WEEK)[1]);

    struct Case {
        int month, day, year, week;
    } cases[] = {
        {12, 31, 2001, 1}, {12, 31, 1990, 1}, {1, 7, 1991, 2}, {1, 1, 1993, 53},
        {12, 28, 2004, 53}, {1, 3, 2010, 53}, {1, 4, 2010, 1}, {6, 15, 2020, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.week, IsoWeekNumber(c.month, c.day, c.year)) << c.day << "." << c.month << "." << c.year;
    // 2000 is a leap year because 400 divides it, while 1900 is not. The day of the year counts
    // from 0, so 1 March 1991 gives 31 + 28 = 59.
    EXPECT_EQ(366, IsoDaysInYear(2000));
    EXPECT_EQ(365, IsoDaysInYear(1900));
    EXPECT_EQ(0, IsoDayOfYear(1, 1, 1991));
    EXPECT_EQ(59, IsoDayOfYear(3, 1, 1991));
}

TEST_F(HeadingDrawers, WeekLimitsLeaveTheCalendarAsItWas) {
    SCHED& s = S();
    dates(1, 1, 1990, 12, 31, 1994);
    // Years that lie four apart are turned down without a word by both the plain and the ISO
    // format. The shorter span below passes that test and fails on the number of weeks, which does
    // bring up a box.
    for (int format : {1, 5}) {
        Drawn d = row(DrawWeeklyHeading, 4, format);
        EXPECT_TRUE(d.boxes.empty() && d.lines.empty() && d.labels.empty()) << "over three years";
    }
    EXPECT_TRUE(grid(DrawWeeklyGridLines, 8, 2).lines.empty());

    dates(1, 1, 1990, 12, 31, 1993); // 209 weeks
    Drawn d = row(DrawWeeklyHeading, 4, 2);
    EXPECT_EQ(Strings{kNoWeekRoom}, d.boxes);
    EXPECT_EQ(-1, s.nWeekHeadWork);
    EXPECT_TRUE(d.lines.empty());
    d = grid(DrawWeeklyGridLines, 8, 2);
    EXPECT_TRUE(d.boxes.empty() && d.lines.empty());

    // The ISO drawer's refusal puts back everything it changed.
    s.bWorkSaturdays = 1;
    s.bWorkSundays = 0;
    // These are unusual settings on purpose, a worked Saturday with a free Sunday and a middle
    // week index, so that values left behind by the ISO drawer would show up in the comparison.
    s.nWeekStartIndex = 3;
    dates(1, 2, 1990, 12, 31, 1993);
    // Fills the calendar arrays for a known year before the copy is taken, so the array
    // comparisons below have real contents to check.
    PrepareCalendarYear(1990);
    const SCHED before = s;
    d = row(DrawWeeklyHeading, 4, 5);
    EXPECT_EQ(Strings{kNoWeekRoom}, d.boxes);
    EXPECT_EQ(before.bWorkSaturdays, s.bWorkSaturdays);
    EXPECT_EQ(before.bWorkSundays, s.bWorkSundays);
    EXPECT_EQ(before.nWeekStartIndex, s.nWeekStartIndex);
    EXPECT_EQ(before.lSpanDays, s.lSpanDays);
    EXPECT_EQ(0, std::memcmp(&before.dtStart, &s.dtStart, sizeof s.dtStart));
    EXPECT_EQ(before.nCalendarYear, s.nCalendarYear);
    EXPECT_EQ(before.aWorkDayCount, s.aWorkDayCount);
    EXPECT_EQ(before.aWorkDays, s.aWorkDays);
    EXPECT_EQ(before.aLastWorkDay, s.aLastWorkDay);
    EXPECT_EQ(before.aWeekday, s.aWeekday);
    // Equal fields are not enough: counting the end date again must still give the old span, which
    // shows that the day numbers use the chart's own weekends.
    EXPECT_EQ(before.lSpanDays, DayNumberFromDate(&s.dtEnd)) << "the counting follows the chart again";
}

// ---- Days ----

TEST_F(HeadingDrawers, DailyLabels) {
    SCHED& s = S();
    dates(1, 6, 1991, 1, 13, 1991); // Sunday to Sunday
    Drawn d = row(DrawDailyHeading, 5, 2);
    EXPECT_EQ((Strings{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                       "Saturday", "Sunday"}),
              d.labels);
    EXPECT_EQ(8u, d.lines.size());
    d = row(DrawDailyHeading, 5, 1);
    EXPECT_EQ((Strings{"6", "7", "8", "9", "10", "11", "12", "13"}), d.labels);
    d = row(DrawDailyHeading, 5, 3, 1, 30);
    EXPECT_EQ((Strings{"30", "31", "32", "33", "34", "35", "36", "37"}), d.labels);
    EXPECT_EQ(d.labels, row(DrawDailyHeading, 5, 3, 0, 30).labels) << "frequency 0 as 1";
    // Eight days in steps of two give four intervals, and the labels keep the real dates at which
    // the steps begin.
    d = row(DrawDailyHeading, 5, 1, 2);
    EXPECT_EQ((Strings{"6", "8", "10", "12"}), d.labels);

    // Narrow days: first letters from the first day narrower than "Wednesday" on.
    dates(1, 6, 1991, 3, 31, 1991);
    d = row(DrawDailyHeading, 5, 2);
    ASSERT_FALSE(d.labels.empty());
    EXPECT_EQ("S", d.labels[0]);
    EXPECT_EQ("M", d.labels[1]);

    // Frequency 100 is taken as 60; the days after the last whole step join the last
    // interval.
    dates(1, 1, 1991, 12, 31, 1991);
    // Six whole steps of 60 cover 360 of the 365 days. The five left over get no label of their
    // own, so the interval labelled 301 reaches to the end of the year. The second line lies at 60
    // * 7728 / 365 = 1270 units from the left.
    d = row(DrawDailyHeading, 5, 3, 100, 1);
    EXPECT_EQ((Strings{"1", "61", "121", "181", "241", "301"}), d.labels);
    EXPECT_EQ(X(kLeft + 60 * (kRight - kLeft) / s.lSpanDays), d.lines[1]);
    // The grid: a line at every day boundary, the left edge included.
    dates(1, 6, 1991, 1, 13, 1991);
    d = grid(DrawDailyHeading, 9, 1);
    EXPECT_EQ(8u, d.lines.size());
    EXPECT_EQ(X(kLeft), d.lines[0]);
}

TEST_F(HeadingDrawers, DailyFailuresAreReportedOnceUntilTheRowDraws) {
    SCHED& s = S();
    // 365 days and 34 more make 399, one above the largest span that still draws.
    dates(1, 1, 1991, 2, 3, 1992); // 399 days
    Drawn d = row(DrawDailyHeading, 5, 1);
    EXPECT_EQ(Strings{kTooManyDays}, d.boxes);
    EXPECT_TRUE(d.lines.empty());
    EXPECT_TRUE(row(DrawDailyHeading, 5, 1).boxes.empty()) << "once";
    // The error for a zero span shares its "already reported" state with the message about too
    // many days, so it stays silent here. It appears further down, after a row has been drawn
    // successfully.
    s.lSpanDays = 0;
    EXPECT_TRUE(row(DrawDailyHeading, 5, 1).boxes.empty()) << "still once";
    dates(1, 1, 1991, 2, 2, 1992); // 398 days draw
    d = row(DrawDailyHeading, 5, 1);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_EQ(398u, d.lines.size());
    s.lSpanDays = 0;
    EXPECT_EQ(Strings{"Error #GR-05"}, row(DrawDailyHeading, 5, 1).boxes) << "armed again";
    EXPECT_TRUE(row(DrawDailyHeading, 5, 1).boxes.empty());
}

// ---- Hours ----

class HourlyHeadings : public HeadingDrawers {
  protected:
    // Sets the daily working hours over which the hourly and minute drawers spread a day. Time
    // outside them takes no room in the heading.
    void window(int sh, int sm, int eh, int em) {
        SCHED& s = S();
        s.nWorkStartHour = int16_t(sh);
        s.nWorkStartMinute = int16_t(sm);
        s.nWorkEndHour = int16_t(eh);
        s.nWorkEndMinute = int16_t(em);
    }
};

TEST_F(HourlyHeadings, HoursOverTheWorkingWindow) {
    window(8, 0, 17, 0);
    dates(1, 7, 1991, 1, 7, 1991);
    ASSERT_EQ(1, S().lSpanDays);
    Drawn d = row(DrawHourlyHeading, 6, 3);
    EXPECT_EQ((Strings{"8am", "9am", "10am", "11am", "12pm", "1pm", "2pm", "3pm", "4pm"}), d.labels);
    ASSERT_EQ(9u, d.lines.size());
    EXPECT_EQ(X(kLeft), d.lines[0]);
    // Nine working hours share 7728 units, so one hour takes 858 and 9:00 lies at 1817 + 858 =
    // 2675.
    EXPECT_EQ(X(2675), d.lines[1]) << "9:00";
    EXPECT_EQ(X(kLeft + 8 * (kRight - kLeft) / 9), d.lines[8]) << "16:00";
    EXPECT_EQ((Strings{"0800", "0900", "1000", "1100", "1200", "1300", "1400", "1500", "1600"}),
              row(DrawHourlyHeading, 6, 4).labels);
    EXPECT_EQ((Strings{"8", "9", "10", "11", "12", "1", "2", "3", "4"}),
              row(DrawHourlyHeading, 6, 2).labels);
    EXPECT_EQ((Strings{"8", "9", "10", "11", "12", "13", "14", "15", "16"}),
              row(DrawHourlyHeading, 6, 1).labels);
    EXPECT_EQ((Strings{"5", "6", "7", "8", "9", "10", "11", "12", "13"}),
              row(DrawHourlyHeading, 6, 5, 1, 5).labels);
    std::strcpy(szAmText, "vorm.");
    EXPECT_EQ("8vorm.", row(DrawHourlyHeading, 6, 3).labels[0]);
    // The text is global and outlives the test, so the default has to be put back.
    std::strcpy(szAmText, "am");

    dates(1, 7, 1991, 1, 8, 1991);
    d = row(DrawHourlyHeading, 6, 3);
    ASSERT_EQ(18u, d.labels.size());
    EXPECT_EQ("8am", d.labels[9]) << "the next day starts again";
    // Steps do not cross from one day into the next: 16 covers the single hour left until 17:00,
    // and the second day begins again at 8.
    d = row(DrawHourlyHeading, 6, 1, 2);
    EXPECT_EQ((Strings{"8", "10", "12", "14", "16", "8", "10", "12", "14", "16"}), d.labels);
}

TEST_F(HourlyHeadings, HalfHourStartAndGrids) {
    window(8, 30, 17, 0);
    dates(1, 7, 1991, 1, 8, 1991);
    const Drawn d = row(DrawHourlyHeading, 6, 1);
    // 8:30-9:00, the full hours to 17:00, then 8:30 again.
    ASSERT_EQ(18u, d.labels.size());
    EXPECT_EQ("8", d.labels[0]);
    EXPECT_EQ("16", d.labels[8]);
    EXPECT_EQ("8", d.labels[9]);
    // 8:30 to 17:00 is 510 minutes. The first interval lasts just 30 of them but still carries the
    // label 8, and eight full hours follow, so two days give 18 intervals.
    const double perDay = 510, total = 2 * perDay;
    auto x = [&](double m) { return X(int(m * (kRight - kLeft) / total + kLeft)); };
    EXPECT_EQ(x(30), d.lines[1]) << "9:00";
    EXPECT_EQ(x(perDay), d.lines[9]) << "17:00, the day's end";
    EXPECT_EQ(x(perDay + 30), d.lines[10]) << "9:00 of the next day";

    window(8, 0, 17, 0);
    dates(1, 7, 1991, 1, 7, 1991);
    // Grid lines from entry 1 on: quarter, half and full hours within 8:00-17:00.
    EXPECT_EQ(35u, grid(DrawHourlyHeading, 0, 1).lines.size());
    EXPECT_EQ(17u, grid(DrawHourlyHeading, 1, 1).lines.size());
    EXPECT_EQ(8u, grid(DrawHourlyHeading, 2, 1).lines.size());
    EXPECT_EQ(4u, grid(DrawHourlyHeading, 2, 1, 2).lines.size());
}

TEST_F(HourlyHeadings, LimitsAndMemoryFailuresOnce) {
    SCHED& s = S();
    window(8, 0, 17, 0);
    dates(1, 1, 1991, 3, 3, 1991); // 62 days of 8 hours and a day end: 558 entries
    Drawn d = row(DrawHourlyHeading, 6, 1);
    EXPECT_EQ(Strings{kTooManyHours}, d.boxes);
    EXPECT_TRUE(d.lines.empty() && d.labels.empty());
    EXPECT_TRUE(row(DrawHourlyHeading, 6, 1).boxes.empty()) << "once";
    // A short span that draws clears the reported state. Without it the first memory message in
    // the loop would be suppressed.
    dates(1, 1, 1991, 1, 5, 1991);
    EXPECT_TRUE(row(DrawHourlyHeading, 6, 1).boxes.empty());
    for (int nth = 1; nth <= 3; ++nth) {
        // Makes the first, second and third allocation fail in turn, so every stage of the set-up
        // has to give up without drawing. Passing 0 switches the failure off again before the next
        // step.
        MemFailNth(nth);
        d = row(DrawHourlyHeading, 6, 1);
        MemFailNth(0);
        EXPECT_EQ(Strings{"Memory Problems"}, d.boxes) << nth;
        EXPECT_TRUE(d.lines.empty()) << nth;
        MemFailNth(nth);
        EXPECT_TRUE(row(DrawHourlyHeading, 6, 1).boxes.empty()) << nth << ": once";
        MemFailNth(0);
        EXPECT_FALSE(row(DrawHourlyHeading, 6, 1).lines.empty()) << "drawn, armed again";
    }
    // The last round of the loop ended with a drawn row, so this different error can be reported
    // at once.
    s.lSpanDays = 0;
    EXPECT_EQ(Strings{"Error in Hourly Heading Computation"}, row(DrawHourlyHeading, 6, 1).boxes);
}

// ---- Minutes ----

TEST_F(HourlyHeadings, MinuteLabelsAndLimit) {
    window(8, 50, 10, 0); // 70 minutes, room for every label
    dates(1, 7, 1991, 1, 7, 1991);
    // Labels show the minute within the hour: from 8:50 in steps of 5 they read 50 and 55, then
    // start over at 0 for 9:00.
    Drawn d = row(DrawMinuteHeading, 7, 1, 5);
    ASSERT_GE(d.labels.size(), 4u);
    EXPECT_EQ((Strings{"50", "55", "0", "5"}), Strings(d.labels.begin(), d.labels.begin() + 4));
    window(8, 0, 17, 0);
    d = row(DrawMinuteHeading, 7, 3, 15);
    ASSERT_GE(d.labels.size(), 8u);
    // Format 3 prints the minutes since the start divided by 100, not hours and minutes: 75
    // minutes read 0.75, and 105 read 1.05.
    EXPECT_EQ((Strings{"0.00", "0.15", "0.30", "0.45", "0.60", "0.75", "0.90", "1.05"}),
              Strings(d.labels.begin(), d.labels.begin() + 8));
    // Format 2 prints a running number that starts at 100 and grows by the frequency.
    d = row(DrawMinuteHeading, 7, 2, 15, 100);
    ASSERT_GE(d.labels.size(), 2u);
    EXPECT_EQ((Strings{"100", "115"}), Strings(d.labels.begin(), d.labels.begin() + 2));
    // 540 minutes every 15: 36 intervals, grid lines at entries 1..35.
    EXPECT_EQ(35u, grid(DrawMinuteHeading, 2, 1, 15).lines.size());

    // 366 days of 540 working minutes come to 197640, so the row is refused before any line is
    // drawn.
    dates(1, 7, 1991, 1, 7, 1992); // far more than 4998 minutes
    d = row(DrawMinuteHeading, 7, 2, 1);
    EXPECT_EQ(Strings{kTooManyHours}, d.boxes);
    EXPECT_TRUE(d.lines.empty());
    EXPECT_TRUE(row(DrawMinuteHeading, 7, 2, 1).boxes.empty()) << "once";
    S().lSpanDays = 0;
    EXPECT_TRUE(row(DrawMinuteHeading, 7, 2, 1).boxes.empty()) << "still once";
}

} // namespace

namespace {

// Limit boxes belong to the chart window, the hourly and minute drawers' to the window
// they were given.
TEST_F(HourlyHeadings, MessageOwners) {
    SCHED& s = S();
    window(8, 0, 17, 0);
    struct Case {
        DrawerFn drawer;
        int unit, format;
        bool ownPane;
    } cases[] = {
        {DrawYearlyHeading, 1, 1, false}, {DrawMonthlyHeading, 3, 1, false},
        {DrawDailyHeading, 5, 1, false},  {DrawHourlyHeading, 6, 1, true},
        {DrawMinuteHeading, 7, 1, true},
    };
    for (const Case& c : cases) {
        // Ninety-nine years exceed the limit of each drawer in the table, so every case has to
        // bring up its own message.
        dates(1, 1, 1900, 12, 31, 1998);
        // The daily, hourly and minute drawers report a failure once and then stay silent. Their
        // work fields get the same starting value before every case, so that one box can be
        // expected whatever an earlier drawer left there.
        s.nHourHeadWork = s.nMinuteHeadWork = 1;
        *VertGridWords(s, GRID_DAILY).workFlag = 1;
        ClearMessageBoxLog();
        c.drawer(pane, 0, c.unit, c.format, 0, 1, 1, kTop, kBottom);
        // This has to be an ASSERT: the checks below read the first record and would run past an
        // empty log.
        ASSERT_EQ(1u, MessageBoxLog().size()) << c.unit;
        EXPECT_EQ(c.ownPane ? pane : s.hwndChart, MessageBoxLog()[0].owner) << c.unit;
        EXPECT_EQ("Message from Korbo", MessageBoxLog()[0].caption) << c.unit;
    }
}

} // namespace
