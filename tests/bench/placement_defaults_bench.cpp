// The placement defaults' OK on a chart of 8000 lines with 16 symbols each, against a
// floor that reads every symbol's palette entry once.
// Run: build/tests/korbo_bench --benchmark_filter=PlacementDefaults
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/reimport_state.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/symbol_text_defaults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kSymbols = 16;
// 8000 lines, or 800 in a smoke run (KORBO_BENCH_SMOKE set).
const int kLines = std::getenv("KORBO_BENCH_SMOKE") ? 800 : 8000;

void check(bool ok) {
    if (!ok) std::abort();
}

class PlacementChart {
  public:
    PlacementChart() {
        MemSetMoveOnRealloc(false);
        frame_ = CreateWindowHeadless("KorboFrame", "", HWND{});
        window_ = CreateWindowHeadless("KorboMain", "", frame_);
        hwndFrame = frame_;
        bStartupState = 0;
        hwndCurrentChart = window_;
        check(CreateChartRecord());
        lpSched->hwndChart = window_;
        SetNewChartDefaults();
        SCHED& s = *lpSched;
        check(SetTaskLineCapacity(kLines - 1));
        LockChartBlocks();
        for (int n = 0; n < kLines; ++n) ResetTaskLine(n);
        UnlockChartBlocks();
        s.nLastLine = kLines - 1;
        bSkipLinkClear = 1; // a new slot has no links to clear: no search of the chart's links
        for (int n = 0; n < kLines; ++n)
            for (int p = 0; p < kSymbols; ++p) {
                check(GrowSymbols());
                LockChartBlocks();
                ++s.nLastSymbol;
                s.lpSymMap[n].aSymbolNo[p] = s.nLastSymbol;
                s.lpTaskLines[n].nLastSym = static_cast<int16_t>(p);
                ResetSymbolSlot(n, p);
                s.lpSym1[s.nLastSymbol].nSymShape = static_cast<int16_t>(p);
            }
        bSkipLinkClear = 0;
        LockChartBlocks();
    }
    ~PlacementChart() {
        UnlockChartBlocks();
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame_);
    }

  private:
    HWND frame_, window_;
};

PlacementChart& chart() {
    static PlacementChart c;
    return c;
}

void BM_PlacementDefaultsApply(benchmark::State& state) {
    chart();
    SCHED& s = *lpSched;
    int e = 0;
    for (auto _ : state) {
        ApplyPlacementDefaults(s, e);
        e = (e + 1) % 16;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlacementDefaultsApply)->Unit(benchmark::kMillisecond);

// The floor: every symbol's nSymShape read once, through its line's map.
void BM_PlacementDefaultsFloor(benchmark::State& state) {
    chart();
    SCHED& s = *lpSched;
    for (auto _ : state) {
        long sum = 0;
        for (int n = 0; n <= s.nLastLine; ++n) {
            const int last = LastSymbolPosition(s.lpTaskLines[n]);
            for (int q = 0; q <= last; ++q) sum += s.lpSym1[s.lpSymMap[n].aSymbolNo[q]].nSymShape;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlacementDefaultsFloor)->Unit(benchmark::kMillisecond);

} // namespace
