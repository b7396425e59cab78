// Date headings of damaged and extreme charts: seeded settings for four heading levels
// and all ten grid kinds painted on the screen at three zooms, unfrozen and in the four
// panes of the frozen view, printed and exported as
// metafiles, and every drawer called at its table limits. Nothing may crash, overrun a
// table or hang, the ISO drawer must leave the chart's calendar as it was, and the only
// boxes are the drawers' own reports.
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/holidays.h"
#include "core/sched.h"
#include "core/vert_grid.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "render/chart_painter.h"
#include "render/fonts.h"
#include "render/heading_drawers.h"
#include "render/heading_tables.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

// Ends the test program when a sweep hangs.
class Watchdog {
  public:
    // The thread wakes every 100 ms, so a limit of 60 seconds is 600 turns of the loop. Polling in
    // short steps rather than one long sleep lets the destructor finish within about one step once
    // the sweep is done.
    explicit Watchdog(int seconds) {
        thread_ = std::thread([this, seconds] {
            for (int i = 0; i < seconds * 10 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // A stuck sweep can't be unwound from another thread, so the whole process is aborted;
            // the message names the cause before that.
            if (!done_) {
                std::fprintf(stderr, "heading sweep hung\n");
                std::abort();
            }
        });
    }
    ~Watchdog() {
        // The flag has to be set before the join, or the join would wait out the full limit and
        // end in the abort. Destroying a thread that is still joinable would terminate the
        // program.
        done_ = true;
        thread_.join();
    }

  private:
    // Written by the test thread and read by the watching one, hence atomic. The thread is started
    // in the constructor's body, when this flag already holds false.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Boxes are matched by their full text, so a drawer message that is reworded must be changed here
// too, or the sweeps that raise it fail.
const std::set<std::string> kDrawerBoxes = {
    "Memory Problems",
    "Too many days in schedule to show daily time headings.",
    "Too many hours in schedule to show hourly or minute headings.",
    "Max 400 months in month headings",
    "Max # of quarters is 100",
    "Not enough space to show weekly headings. (Change time span)",
    "Max # of years is 98",
    "Error #GR2-01",
    "Error #GR2-02",
    "Error #GR-05",
    "Error #GR-03",
    "Error in Hourly Heading Computation",
    "Error in Minute Heading Computation",
};

// Uses the engine's raw output, which the standard fixes, instead of a distribution, whose results
// may differ between libraries. A failing seed thus makes the same choices everywhere. Repeating a
// value in the array makes it likelier.
template <typename T, size_t N> T pick(std::mt19937& rng, const T (&values)[N]) {
    return values[rng() % N];
}

struct DateSpan {
    DATEREC start, end;
};

// A month-division table with entries out of order, on 31 February and for years the
// charts do not reach.
class HostileMonthDivisions {
  public:
    // Saves the three globals that describe the month-division table, then points them at a table
    // of its own. The block stays locked for the object's whole life because lpMonthDivs points
    // into it.
    HostileMonthDivisions() : oldH_(hMonthDivs), oldP_(lpMonthDivs), oldLast_(nLastMonthDiv) {
        h_ = GlobalAlloc(GHND, sizeof(MONTHDIV) * 6);
        auto* d = static_cast<MONTHDIV*>(GlobalLock(h_));
        d[0] = MONTHDIV{1991, 5, 1991, 2, 31};
        d[1] = MONTHDIV{1991, 3, 1991, 6, 1};
        d[2] = MONTHDIV{1991, 4, 1990, 1, 1};
        d[3] = MONTHDIV{2150, 1, 2150, 1, 1};
        d[4] = MONTHDIV{1991, 7, 0, 13, 40};
        d[5] = MONTHDIV{1992, 2, 1992, 2, 29};
        hMonthDivs = h_;
        lpMonthDivs = d;
        // This is the index of the last entry and not a count: six entries give 5.
        nLastMonthDiv = 5;
    }
    ~HostileMonthDivisions() {
        // The globals are put back before the block is unlocked and freed, so they don't point at
        // released memory at any moment.
        hMonthDivs = oldH_;
        lpMonthDivs = oldP_;
        nLastMonthDiv = oldLast_;
        GlobalUnlock(h_);
        GlobalFree(h_);
    }

  private:
    HGLOBAL h_, oldH_;
    MONTHDIV* oldP_;
    int16_t oldLast_;
};

// Fills the schedule from one random stream. Adding, removing or moving a draw shifts the values
// after it, so a seed noted from an earlier failure would then build a different chart.
void seedHeadings(SCHED& s, std::mt19937& rng) {
    // The values 1 to 7 stand here twice, which gives them 14 chances in 18; the rest are the
    // edges around them. The frequencies below favour 1 in the same way.
    static const int16_t units[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7};
    static const int16_t formats[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int16_t freqs[] = {-32768, -61, -1, 0, 1, 61, 1001, 32767, 1, 2};
    static const int16_t starts[] = {-32768, -2, 0, 32767, 1};
    static const int16_t aligns[] = {-1, 0, 1, 2, 5};
    static const int16_t fiscal[] = {-1, 0, 3, 11, 12, 49, 50, 61};
    static const int16_t weekDays[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Besides long ranges there are a span that ends before it starts (June 1995 to January 1994),
    // a single day, and spans that touch 29 February or a change of year.
    static const DateSpan spans[] = {
        {{1, 1, 1900, 0}, {12, 31, 2100, 0}}, {{6, 1, 1995, 0}, {1, 1, 1994, 0}},
        {{3, 4, 1991, 0}, {3, 4, 1991, 0}},   {{2, 29, 1992, 0}, {3, 1, 1992, 0}},
        {{2, 29, 1992, 0}, {2, 28, 1996, 0}}, {{1, 1, 1991, 0}, {12, 31, 1991, 0}},
        {{12, 30, 1990, 0}, {1, 3, 1991, 0}}, {{1, 1, 2099, 0}, {12, 31, 2100, 0}},
        {{7, 1, 1960, 0}, {10, 31, 1992, 0}}, {{1, 1, 1990, 0}, {12, 31, 1993, 0}},
    };
    struct Window {
        int16_t sh, sm, eh, em;
    };
    // The windows include a full day, one that ends before it starts, one of zero length, and
    // minutes of 75, which no clock shows.
    static const Window windows[] = {{0, 0, 24, 0},  {8, 30, 17, 0}, {17, 0, 8, 0},
                                     {12, 0, 12, 0}, {8, 59, 17, 75}, {8, 75, 9, 59}};
    for (int level = 0; level < 4; ++level) {
        s.nHeadUnit[level] = pick(rng, units);
        s.aHeadFormat[level] = pick(rng, formats);
        s.aHeadFreq[level] = pick(rng, freqs);
        s.aHeadStart[level] = pick(rng, starts);
        s.aHeadAlign[level] = pick(rng, aligns);
        std::strcpy(s.aHeadFont[level], "Arial");
        s.aHeadFontSize[level] = int16_t(6 + rng() % 20);
    }
    for (int g = GRID_YEARLY; g <= GRID_15MIN; ++g) {
        // The returned words are pointers, so the writes below land in the schedule itself. All
        // kinds are switched on so that none of the grid drawers is skipped because of a setting.
        VERTGRIDWORDS w = VertGridWords(s, GRIDUNIT(g));
        *w.shown = 1;
        *w.frequency = pick(rng, freqs);
        *w.lineType = int16_t(rng() % 4);
    }
    // Just the two dates are set here; lSpanDays is not derived from them in this function.
    const DateSpan& span = pick(rng, spans);
    s.dtStart = span.start;
    s.dtEnd = span.end;
    s.nFiscalYearMonth = pick(rng, fiscal);
    s.bFiscalYearAdd1 = int16_t(rng() % 2);
    s.bFiscalYearSub1 = int16_t(rng() % 2);
    s.nWeekStartDay = pick(rng, weekDays);
    s.nWeekStartIndex = pick(rng, weekDays);
    s.bWorkSaturdays = int16_t(rng() % 2);
    s.bWorkSundays = int16_t(rng() % 2);
    s.nMonthAlign = int16_t(rng() % 2);
    const Window& w = pick(rng, windows);
    s.nWorkStartHour = w.sh;
    s.nWorkStartMinute = w.sm;
    s.nWorkEndHour = w.eh;
    s.nWorkEndMinute = w.em;
    s.bHeadBottom = int16_t(rng() % 2);
}

void expectOnlyDrawerBoxes(const char* where, unsigned seed) {
    for (const MessageBoxRecord& box : MessageBoxLog())
        EXPECT_TRUE(kDrawerBoxes.count(box.text)) << where << " seed " << seed << ": " << box.text;
    // Emptied after the check, so a box is blamed on the output that raised it and not on the next
    // one.
    ClearMessageBoxLog();
}

class HostileHeadings : public ::testing::TestWithParam<unsigned> {};

// Runs one seeded chart through the outputs in turn. The same schedule is carried along, so later
// outputs also meet whatever state the earlier ones left in it.
TEST_P(HostileHeadings, SeededChartOnEveryOutput) {
    // Declared first and so destroyed last: its 60 seconds also cover the release of the printer
    // blocks at the end.
    Watchdog watchdog(60);
    kit::PreparePrinterAndFonts();
    kit::AcceptAllBoxes();
    // KORBO_TEST_SANDBOX must be set in the environment, since a string can't be built from the
    // null pointer that getenv returns for an unset variable.
    const std::string wmf = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/headings.wmf";
    {
        const unsigned seed = GetParam();
        std::mt19937 rng(seed);
        // Held by pointer so that the chart can be released at a chosen point, after its pane and
        // the month table.
        auto chart = std::make_unique<kit::ScopedChart>();
        SCHED& s = **chart;
        kit::SetUpPlainChart(s);
        seedHeadings(s, rng);
        std::unique_ptr<HostileMonthDivisions> divisions;
        // Seeds 3, 6, 9, 12 and 15 get the damaged month table; the others keep the table that was
        // in place.
        if (seed % 3 == 0) divisions = std::make_unique<HostileMonthDivisions>();
        // Kept from before the first paint, because the ISO drawer changes the working weekend
        // while it runs and must put it back.
        const int16_t saturdays = s.bWorkSaturdays, sundays = s.bWorkSundays;
        HWND pane = kit::CreateMainPane(s, 640, 480);
        ClearMessageBoxLog();
        for (int zoom : {100, 0, 200}) {
            s.nZoom = int16_t(zoom);
            // The zoom 0 round starts with the flag clear, the other two with it set, so headings
            // are painted both with and without a request to rebuild them.
            bHeadingsDirty = int16_t(zoom != 0);
            kit::PaintPane(pane);
            // The second paint starts from the state and tables that the first one left behind.
            kit::PaintPane(pane);
            expectOnlyDrawerBoxes("screen", seed);
        }
        // The frozen view: the heading, left-column and corner panes and the main pane.
        {
            HWND head = kit::CreateMainPane(s, 640, 120);
            HWND left = kit::CreateMainPane(s, 160, 360);
            HWND corner = kit::CreateMainPane(s, 160, 120);
            // Assigned after all four windows exist, so the main handle is the 640 by 480 pane
            // whatever the creation of the other three did to it.
            s.hwndMainPane = pane;
            s.hwndHeadPane = head;
            s.hwndLeftPane = left;
            s.hwndCornerPane = corner;
            s.bFrozen = 1;
            for (int zoom : {100, 0, 200}) {
                s.nZoom = int16_t(zoom);
                bHeadingsDirty = 1;
                // The heading pane goes first while the flag is still set; the second round then
                // repaints all four without setting it again.
                for (HWND p : {head, left, corner, pane})
                    kit::PaintPane(p);
                for (HWND p : {head, left, corner, pane})
                    kit::PaintPane(p);
            }
            // The view is unfrozen and the handles are cleared before the windows go, so the
            // outputs that follow don't meet handles of destroyed panes.
            s.bFrozen = 0;
            s.hwndHeadPane = s.hwndLeftPane = s.hwndCornerPane = HWND{};
            for (HWND p : {head, left, corner})
                DestroyWindow(p);
            expectOnlyDrawerBoxes("frozen screen", seed);
        }
        EXPECT_EQ(saturdays, s.bWorkSaturdays) << seed;
        EXPECT_EQ(sundays, s.bWorkSundays) << seed;
        kit::PrintPage(s);
        expectOnlyDrawerBoxes("printer", seed);
        kit::PaintMetafile(s, wmf);
        expectOnlyDrawerBoxes("metafile", seed);
        nOutputKind = OUT_CLIPMETA;
        PaintChart(s.hwndChart);
        nOutputKind = OUT_SCREEN;
        // The clipboard metafile is released here, and the handle is cleared so that it isn't used
        // or deleted a second time. An empty handle, when no metafile was made, is skipped.
        if (hMetafileClip) DeleteMetaFile(hMetafileClip);
        hMetafileClip = HMETAFILE{};
        expectOnlyDrawerBoxes("clipboard", seed);
        // The test metafile, written into the current folder.
        const std::filesystem::path cwd = std::filesystem::current_path();
        // The folder is changed just around this paint and put back afterwards, which keeps the
        // output inside the sandbox.
        std::filesystem::current_path(std::getenv("KORBO_TEST_SANDBOX"));
        nOutputKind = OUT_TESTMETA;
        PaintChart(s.hwndChart);
        nOutputKind = OUT_SCREEN;
        std::filesystem::current_path(cwd);
        expectOnlyDrawerBoxes("test metafile", seed);
        // The frozen view on paper.
        s.bFrozen = 1;
        kit::PrintPage(s);
        s.bFrozen = 0;
        expectOnlyDrawerBoxes("frozen printer", seed);

        // Every drawer with no span, in heading and grid mode.
        HDC dc = GetDC(pane);
        // The drawers are called directly here, without a paint around them, so the output
        // context, the target pane and the font have to be set by hand.
        hdcOut = dc;
        hwndDrawPane = pane;
        SelectChartFont(dc, s.hwndChart, 6, 0, 0);
        s.lSpanDays = 0;
        using Drawer = void (*)(HWND, int, int, int, int, int, int, int, int);
        const Drawer drawers[] = {DrawYearlyHeading,   DrawYearlyGridLines, DrawQuarterlyHeading,
                                  DrawMonthlyHeading,  DrawMonthlyGridLines, DrawWeeklyHeading,
                                  DrawWeeklyGridLines, DrawDailyHeading,    DrawHourlyHeading,
                                  DrawMinuteHeading};
        // Ten drawers, two modes and two formats make 40 calls. Format 5 takes the weekly drawer
        // down its ISO path.
        for (Drawer d : drawers)
            for (int grid = 0; grid < 2; ++grid)
                for (int format : {1, 5}) {
                    // Set again before each call, so a drawer that recomputes the span can't hand
                    // a nonzero one to the next.
                    s.lSpanDays = 0;
                    d(pane, 0, 2, format, grid, 1, 1, 588, 700);
                }
        expectOnlyDrawerBoxes("no span", seed);
        ReleaseDC(pane, dc);
        DestroyWindow(pane);
        // The month table goes back before the chart is released, and both are gone before the
        // printer blocks are freed below.
        divisions.reset();
        chart.reset();
    }
    kit::ReleasePrinterBlocks();
}

// The upper bound is excluded, so the seeds are 1 to 16.
INSTANTIATE_TEST_SUITE_P(Seeds, HostileHeadings, ::testing::Range(1u, 17u));

// Each drawer just inside and just past the capacity of its table.
class HeadingLimits : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        // The pane is painted before the context is taken, because a paint may set the same output
        // globals that are filled in below.
        kit::PaintPane(pane);
        dc = GetDC(pane);
        hdcOut = dc;
        nOutputKind = OUT_SCREEN;
        hwndDrawPane = pane;
        SelectChartFont(dc, S().hwndChart, 6, 0, 0);
        kit::AcceptAllBoxes();
    }
    void TearDown() override {
        // The context is given back while the pane still exists; the base class clears up after
        // that.
        ReleaseDC(pane, dc);
        kit::PaintTest::TearDown();
    }
    // The chart runs `days` days from 1 January 1991, all worked.
    void days(int n) {
        SCHED& s = S();
        s.bWorkSaturdays = s.bWorkSundays = 1;
        s.dtStart = DATEREC{1, 1, 1991, 0};
        // The end date is inclusive: n = 1 ends on 1 January itself, and n = 398 ends on 2
        // February 1992.
        s.dtEnd = DateOfSerial(DaySerial(1, 1, 1991) + n - 1);
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_EQ(n, s.lSpanDays);
        bHeadingsDirty = 1;
    }
    // The boxes of one call after the drawers' switches are armed.
    size_t boxes(void (*drawer)(HWND, int, int, int, int, int, int, int, int), int unit, int format,
                 int grid, int frequency) {
        SCHED& s = S();
        // Armed again for each call, so a switch that an earlier call turned off can't hide the
        // box being counted.
        s.nHourHeadWork = s.nMinuteHeadWork = 1;
        *VertGridWords(s, GRID_DAILY).workFlag = 1;
        ClearMessageBoxLog();
        drawer(pane, 0, unit, format, grid, frequency, 1, 588, 700);
        return MessageBoxLog().size();
    }
    HDC dc;
};

TEST_F(HeadingLimits, EachDrawerAtItsTable) {
    SCHED& s = S();
    struct Case {
        const char* what;
        void (*drawer)(HWND, int, int, int, int, int, int, int, int);
        int unit, format, grid, frequency;
        int sh, eh, em; // working window
        // At the inside length the drawer must stay silent, and at the past length it must report
        // once. With weeks ending on Tuesday, 1387 days are 1 day plus 198 full weeks, 199
        // columns; day 1388 opens the 200th. Six minutes a day make 4998 minutes in 833 days and
        // 5004 in 834.
        int inside, past; // chart lengths in days
    } cases[] = {
        {"weeks", DrawWeeklyHeading, 4, 2, 0, 1, 0, 24, 0, 1387, 1388},
        {"days", DrawDailyHeading, 5, 1, 0, 1, 0, 24, 0, 398, 399},
        {"hours", DrawHourlyHeading, 6, 1, 0, 1, 8, 9, 0, 498, 499},
        {"half hours", DrawHourlyHeading, 1, 1, 1, 1, 8, 9, 0, 498, 500},
        {"quarter hours", DrawHourlyHeading, 0, 1, 1, 1, 8, 9, 0, 498, 500},
        {"minutes", DrawMinuteHeading, 7, 2, 0, 1, 8, 8, 6, 833, 834},
    };
    for (const Case& c : cases) {
        s.nWorkStartHour = int16_t(c.sh);
        s.nWorkStartMinute = 0;
        s.nWorkEndHour = int16_t(c.eh);
        s.nWorkEndMinute = int16_t(c.em);
        s.nWeekStartIndex = 2; // weeks end on Tuesdays, the weekday of 1 January 1991
        days(c.inside);
        EXPECT_EQ(0u, boxes(c.drawer, c.unit, c.format, c.grid, c.frequency)) << c.what;
        days(c.past);
        EXPECT_EQ(1u, boxes(c.drawer, c.unit, c.format, c.grid, c.frequency)) << c.what;
    }
    // The ISO drawer at its limit puts back the working week and the calendar.
    s.bWorkSaturdays = s.bWorkSundays = 0;
    // Differs from the 2 used in the loop above, so the comparison below is made against a value
    // set for this case.
    s.nWeekStartIndex = 4;
    s.dtStart = DATEREC{1, 1, 1991, 0};
    // From 1 January 1991 this is 1400 calendar days, exactly 200 times seven.
    s.dtEnd = DATEREC{10, 31, 1994, 0};
    s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    // The copy is taken after the last setting, so the differences found below can come just from
    // the drawer call.
    const SCHED before = s;
    // The box shows that the drawer gave up at its limit; the checks after it prove that the
    // settings are restored on that early way out as well.
    EXPECT_EQ(1u, boxes(DrawWeeklyHeading, 4, 5, 0, 1));
    EXPECT_EQ(before.bWorkSaturdays, s.bWorkSaturdays);
    EXPECT_EQ(before.bWorkSundays, s.bWorkSundays);
    EXPECT_EQ(before.nWeekStartIndex, s.nWeekStartIndex);
    EXPECT_EQ(before.lSpanDays, s.lSpanDays);
    EXPECT_EQ(before.aWorkDays, s.aWorkDays);
    EXPECT_EQ(before.nCalendarYear, s.nCalendarYear);
}

} // namespace
