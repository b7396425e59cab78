// Benchmarks of the work-day calendar on a chart of ten years with weekends off.
// Run: build/tests/korbo_bench --benchmark_filter=Dates
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// A current chart from 2020 to 2029: 3653 calendar days, of which 2609 fall on Monday to Friday.
struct TenYearChart {
    HWND frame, window;
    TenYearChart() {
        frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        window = CreateWindowHeadless("KorboMain", "", frame);
        hwndFrame = frame;
        bStartupState = 0;
        hwndCurrentChart = window;
        if (!CreateChartRecord()) std::abort();
        lpSched->hwndChart = window;
        SetNewChartDefaults();
        SCHED& s = *lpSched;
        s.dtStart = DATEREC{1, 1, 2020, 0};
        s.dtEnd = DATEREC{12, 31, 2029, 0};
        s.bWorkSaturdays = 0;
        s.bWorkSundays = 0;
        // Set after the range and the weekend switches and before the count below, so that the
        // span is counted from tables that match them.
        bCalendarDirty = 1;
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    }
    ~TenYearChart() {
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame);
    }
};

// Dates every 37 days from the start, or every 7 days within the last year.
std::vector<DATEREC> Dates(bool lastYearOnly) {
    using namespace std::chrono;
    std::vector<DATEREC> dates;
    const sys_days first = sys_days{year{lastYearOnly ? 2029 : 2020} / January / 1};
    const sys_days last = sys_days{year{2029} / December / 31};
    // A step of 37 days gives 99 dates and shifts the weekday by two each time, so weekends are
    // asked for too. A step of 7 gives 53 dates in 2029, all Mondays.
    for (sys_days d = first; d <= last; d += days{lastYearOnly ? 7 : 37}) {
        const year_month_day ymd{d};
        dates.push_back(DATEREC{int16_t(unsigned(ymd.month())), int16_t(unsigned(ymd.day())),
                                int16_t(int(ymd.year())), 0});
    }
    return dates;
}

void BM_DatesDayNumberAcrossSpan(benchmark::State& state) {
    TenYearChart chart;
    const std::vector<DATEREC> dates = Dates(false);
    DayNumberFromDate(&dates.back()); // the tables are built
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DayNumberFromDate(&dates[i]));
        // Wraps by comparison, which keeps a division out of the timed loop.
        if (++i == dates.size()) i = 0;
    }
}
BENCHMARK(BM_DatesDayNumberAcrossSpan);

void BM_DatesDayNumberLastYear(benchmark::State& state) {
    TenYearChart chart;
    const std::vector<DATEREC> dates = Dates(true);
    // An untimed first call, so that building tables is not charged to the lookups.
    DayNumberFromDate(&dates.back());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DayNumberFromDate(&dates[i]));
        if (++i == dates.size()) i = 0;
    }
}
BENCHMARK(BM_DatesDayNumberLastYear);

void BM_DatesPositionAcrossSpan(benchmark::State& state) {
    TenYearChart chart;
    const LONG span = lpSched->lSpanDays;
    DateFromChartOffset((span - 1) * 24, 0, -1);
    LONG day = 0;
    for (auto _ : state) {
        // Offsets run at 24 to a day: day 97 gives 97 * 24 + 9 = 2337. The date is read from the
        // global dtShared afterwards.
        DateFromChartOffset(day * 24 + 9, 0, -1);
        benchmark::DoNotOptimize(dtShared);
        // Jumps ahead 97 days and wraps, staying within 0 to span - 1; span must be above zero for
        // the remainder to be defined.
        day = (day + 97) % span;
    }
}
BENCHMARK(BM_DatesPositionAcrossSpan);

// Marking the calendar dirty and counting the end date: every year's tables are built
// again.
void BM_DatesRebuildTenYears(benchmark::State& state) {
    TenYearChart chart;
    const DATEREC end = lpSched->dtEnd;
    for (auto _ : state) {
        // Must be set in every pass, or later passes would find the tables already built.
        bCalendarDirty = 1;
        benchmark::DoNotOptimize(DayNumberFromDate(&end));
        for (int y = 2020; y <= 2029; ++y) PrepareCalendarYear(y);
    }
}
BENCHMARK(BM_DatesRebuildTenYears);

// For comparison: the standard library's day count of a date.
void BM_DatesChronoDayCount(benchmark::State& state) {
    using namespace std::chrono;
    // Needs no chart: these are the same 99 dates as in the span benchmark, but every calendar day
    // counts, weekends included.
    const std::vector<DATEREC> dates = Dates(false);
    size_t i = 0;
    for (auto _ : state) {
        const DATEREC& d = dates[i];
        const sys_days n{year{d.nYear} / month{unsigned(d.nMonth)} / day{unsigned(d.nDay)}};
        // Days since 1 January 1970, so 1 January 2020 gives 18262.
        benchmark::DoNotOptimize(n.time_since_epoch().count());
        if (++i == dates.size()) i = 0;
    }
}
BENCHMARK(BM_DatesChronoDayCount);

} // namespace
