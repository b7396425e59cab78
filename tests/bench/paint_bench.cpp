// Repainting page 1 of a large chart in a 1920 x 1080 main pane, against the same repaint
// of a 400-line chart whose page 1 and its links are identical, and a floor that reads
// every task link of the large chart once: the page painter's road with the task lines'
// cell texts, symbols, date labels, symbol texts, connectors and links. The painters that
// are still stand-ins draw nothing. The grid benchmark repaints a page of 300 lines with
// bands in all three blocks, guides and 300 holidays at fit in window.
#include "tests/bench/paint_bench_chart.h"

#include "core/holidays.h"
#include "render/line_grid.h"
#include "render/pens.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchchart;

// Repaints of page 1: range(0) lines, range(1) the zoom (100, 200 or 0 for fit in window).
void BM_RepaintPageOne(benchmark::State& state) {
    BenchChart& chart = chartOf(static_cast<int>(state.range(0)));
    lpSched->nZoom = static_cast<int16_t>(state.range(1));
    chart.repaint();
    for (auto _ : state)
        chart.repaint();
}
BENCHMARK(BM_RepaintPageOne)
    ->Args({8000, 100})
    ->Args({400, 100})
    ->Args({8000, 200})
    ->Args({400, 200})
    ->Args({8000, 0})
    ->Args({400, 0})
    ->Unit(benchmark::kMillisecond);

// Page 1 at 100 % with every palette entry shape 4 (range 0) or the custom outline of
// the symbols folder (range 1): each outline draw reads the settings and the file.
void BM_RepaintOutlines(benchmark::State& state) {
    BenchChart& chart = chartOf(400);
    SCHED& s = *lpSched;
    const PALETTESYM saved = s.aPaletteSym;
    s.nZoom = 100;
    for (int e = 0; e < 16; ++e) {
        s.aPaletteSym.shape()[size_t(e)] = int16_t(state.range(0) ? 51 : 4);
        std::strcpy(s.aPaletteSymFile[e], "BENCH.SYM");
    }
    chart.repaint();
    for (auto _ : state)
        chart.repaint();
    s.aPaletteSym = saved;
}
BENCHMARK(BM_RepaintOutlines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: one plain loop that reads every link of the 8000-line chart once.
void BM_ReadEveryLinkFloor(benchmark::State& state) {
    chartOf(8000);
    SCHED& s = *lpSched;
    LockChartBlocks();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int n = 0; n <= s.nLastLine; ++n) {
            const int last = LastSymbolPosition(s.lpTaskLines[n]);
            for (int p = 0; p <= last; ++p) {
                const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
                const SYM2& a = s.lpSym2[sym];
                const SYM3& b = s.lpSym3[sym];
                sum += a.nLink1Line + a.nLink2Line + b.nLink3Line + b.nLink4Line + b.nLink5Line +
                       a.nLink1Sym + a.nLink2Sym + b.nLink3Sym + b.nLink4Sym + b.nLink5Sym;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    UnlockChartBlocks();
}
BENCHMARK(BM_ReadEveryLinkFloor)->Unit(benchmark::kMillisecond);

// The grid, holidays and current-date line of a 300-line page at fit in window: the three
// drawers on the pane's DC after a full paint set the page up (range 0: 1 with the rest
// of the repaint, the whole page repainted).
void BM_GridPage(benchmark::State& state) {
    BenchChart& chart = chartOf(400);
    SCHED& s = *lpSched;
    const int16_t perPage = s.nLinesPerPage;
    s.nLinesPerPage = 300;
    s.nZoom = 0;
    s.aHorzGrid = {1, 4, 7, 0, 1, 1};
    s.bLineGuides = 1;
    s.bShadeHolidays = 1;
    s.bShowCurDateLine = 1;
    s.nCurDateLineWidth = 3;
    s.nCurDateLineStyle = 2;
    const bool ownTables = !lpHolidays;
    if (ownTables) AllocHolidayTables();
    for (int k = 0; k < kMaxHolidays; ++k)
        lpHolidays[k] = {int16_t(2020 + k / 150), int16_t(1 + k % 12), int16_t(1 + k % 28)};
    nLastHoliday = kMaxHolidays - 1;
    bRelayoutLines = 1;
    chart.repaint();
    if (state.range(0)) {
        for (auto _ : state) chart.repaint();
    } else {
        HDC dc = GetDC(chart.pane);
        const HDC saved = hdcOut;
        hdcOut = dc;
        hwndDrawPane = chart.pane;
        nOutputKind = OUT_SCREEN;
        for (auto _ : state) {
            ShadeHolidays();
            DrawTaskLineGrid();
            DrawCurrentDateLine();
        }
        hdcOut = saved;
        ReleaseDC(chart.pane, dc);
        ResetDrawingCaches();
    }
    nLastHoliday = -1;
    if (ownTables) FreeHolidayTables();
    s.aHorzGrid = {0, 0, 18, 0, 0, 0};
    s.bLineGuides = s.bShadeHolidays = s.bShowCurDateLine = 0;
    s.nLinesPerPage = perPage;
    s.nZoom = 200;
    bRelayoutLines = 1;
}
BENCHMARK(BM_GridPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
