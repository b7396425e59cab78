// The date headings' cost: page 1 of the paint benchmark's charts at 100 % (beside the
// zoom 200 and fit cases of BM_RepaintPageOne), a three-year chart with yearly,
// quarterly, monthly and weekly rows at the top and the bottom and five grid kinds at fit
// in a 1920 x 1080 pane, repainted with the tables rebuilt and from the stored tables, and
// the hourly and minute drawers on long charts, stopped by their table limits.
#include "core/dates.h"
#include "core/vert_grid.h"
#include "render/fonts.h"
#include "render/heading_drawers.h"
#include "tests/bench/paint_bench_chart.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchchart;

void BM_RepaintPageOneAt100(benchmark::State& state) {
    BenchChart& chart = chartOf(static_cast<int>(state.range(0)));
    lpSched->nZoom = 100;
    chart.repaint();
    for (auto _ : state)
        chart.repaint();
}
BENCHMARK(BM_RepaintPageOneAt100)->Arg(8000)->Arg(400)->Unit(benchmark::kMillisecond);

// The heading chart: the 400-line chart's record with other dates and headings.
BenchChart& headingChart() {
    BenchChart& chart = chartOf(401);
    SCHED& s = *lpSched;
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        s.dtStart = DATEREC{1, 1, 1990, 0};
        s.dtEnd = DATEREC{12, 31, 1992, 0};
        s.bWorkSaturdays = s.bWorkSundays = 1;
        s.nHeadUnit = {1, 2, 3, 4};
        s.aHeadFormat = {1, 6, 1, 2};
        s.aHeadFreq = {1, 1, 1, 1};
        s.bHeadTop = s.bHeadBottom = 1;
        for (GRIDUNIT g : {GRID_YEARLY, GRID_QUARTERLY, GRID_MONTHLY, GRID_WEEKLY, GRID_DAILY}) {
            VERTGRIDWORDS w = VertGridWords(s, g);
            *w.shown = 1;
            *w.frequency = 1;
        }
        s.nZoom = 0;
        bCalendarDirty = bHeadingsDirty = bRelayoutLines = 1;
        chart.repaint();
    }
    return chart;
}

void BM_HeadingsRepaintRebuilt(benchmark::State& state) {
    BenchChart& chart = headingChart();
    for (auto _ : state) {
        bHeadingsDirty = 1;
        chart.repaint();
    }
}
BENCHMARK(BM_HeadingsRepaintRebuilt)->Unit(benchmark::kMillisecond);

void BM_HeadingsRepaintStored(benchmark::State& state) {
    BenchChart& chart = headingChart();
    chart.repaint();
    for (auto _ : state)
        chart.repaint();
}
BENCHMARK(BM_HeadingsRepaintStored)->Unit(benchmark::kMillisecond);

// One drawer call on the screen pane of a chart of `days` days.
struct DrawerCall {
    HDC dc;
    explicit DrawerCall(BenchChart& chart, int days, int startHour, int endHour) {
        SCHED& s = *lpSched;
        s.dtStart = DATEREC{1, 1, 1990, 0};
        s.bWorkSaturdays = s.bWorkSundays = 1;
        DateFromChartOffset((days - 1) * 24L, TRUE, -1);
        s.dtEnd = dtShared;
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
        s.nWorkStartHour = int16_t(startHour);
        s.nWorkStartMinute = 0;
        s.nWorkEndHour = int16_t(endHour);
        s.nWorkEndMinute = 0;
        dc = GetDC(chart.pane);
        hdcOut = dc;
        nOutputKind = OUT_SCREEN;
        hwndDrawPane = chart.pane;
        SelectChartFont(dc, s.hwndChart, 6, 0, 0);
    }
    ~DrawerCall() { ReleaseDC(hwndDrawPane, dc); }
};

void BM_HourlyDrawer400Days(benchmark::State& state) {
    BenchChart& chart = chartOf(402);
    DrawerCall call(chart, 400, 8, 17);
    SCHED& s = *lpSched;
    for (auto _ : state) {
        s.nHourHeadWork = 0; // the limit's box was shown once
        DrawHourlyHeading(chart.pane, 0, 6, 1, 0, 1, 1, 588, 700);
    }
}
BENCHMARK(BM_HourlyDrawer400Days)->Unit(benchmark::kMillisecond);

void BM_MinuteDrawer8000Days(benchmark::State& state) {
    BenchChart& chart = chartOf(403);
    DrawerCall call(chart, 8000, 0, 24);
    SCHED& s = *lpSched;
    for (auto _ : state) {
        s.nMinuteHeadWork = 0;
        DrawMinuteHeading(chart.pane, 0, 7, 2, 0, 1000, 1, 588, 700);
    }
}
BENCHMARK(BM_MinuteDrawer8000Days)->Unit(benchmark::kMillisecond);

} // namespace
