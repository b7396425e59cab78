// Benchmarks of the chart model. Run: build/tests/korbo_bench
// CTest runs them once with the shortest time as a smoke run; their times are not judged.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSymbolsPerBenchLine = 16;

// Makes itself the current chart through globals such as hwndCurrentChart and lpSched, so two of
// these must not be alive at once.
struct BenchChart {
    HWND frame, window;
    BenchChart() {
        frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        window = CreateWindowHeadless("KorboMain", "", frame);
        hwndFrame = frame;
        bStartupState = 0;
        hwndCurrentChart = window;
        if (!CreateChartRecord()) std::abort();
        lpSched->hwndChart = window;
        lpSched->nLinesPerPage = 7;
        // Minus one stands for no symbols: the build raises it before use, so the first symbol is
        // number 0.
        lpSched->nLastSymbol = -1;
    }
    ~BenchChart() {
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame);
    }
};

// Builds a chart of `lines` lines, one AddTaskLine at a time, with 16 symbols a line, one
// GrowSymbols at a time.
void BM_BuildChart(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    MemSetMoveOnRealloc(false);
    for (auto _ : state) {
        // Lives inside the timed loop, so each pass grows a fresh chart, and creating and freeing
        // it count in the time.
        BenchChart chart;
        SCHED& s = *lpSched;
        for (int n = 0; n < lines; ++n) {
            // The capacity is compared as the highest usable index, not as a count.
            if (n > s.nLineCapacity && !AddTaskLine()) std::abort();
            for (int k = 0; k < kSymbolsPerBenchLine; ++k) {
                // Growth comes before the lock because it may move the blocks; the pointers in s
                // are read again once they are locked.
                if (!GrowSymbols()) std::abort();
                ++s.nLastSymbol;
                LockChartBlocks();
                s.lpSymMap[n].aSymbolNo[k] = s.nLastSymbol;
                s.lpTaskLines[n].nLastSym = static_cast<int16_t>(k);
                UnlockChartBlocks();
            }
        }
        benchmark::DoNotOptimize(s.nLastSymbol);
    }
    state.SetComplexityN(lines);
}
// Runs at 1000, 1024, 2048, 4096 and 8000 lines, and fits the times to linear growth.
BENCHMARK(BM_BuildChart)->RangeMultiplier(2)->Range(1000, 8000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The floor: the final blocks allocated once and zero-filled.
void BM_BuildChartFloor(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const int32_t symbols = lines * kSymbolsPerBenchLine;
    for (auto _ : state) {
        HGLOBAL h[5] = {
            GlobalAlloc(GHND, static_cast<DWORD>(lines * sizeof(TASKLINE))),
            GlobalAlloc(GHND, static_cast<DWORD>(lines * sizeof(SYMMAP))),
            GlobalAlloc(GHND, static_cast<DWORD>(symbols * sizeof(SYM1))),
            GlobalAlloc(GHND, static_cast<DWORD>(symbols * sizeof(SYM2))),
            GlobalAlloc(GHND, static_cast<DWORD>(symbols * sizeof(SYM3))),
        };
        for (HGLOBAL b : h) {
            void* p = GlobalLock(b);
            // GHND already asks for zeroed memory; writing it again makes sure every page is
            // really touched and paid for.
            std::memset(p, 0, GlobalSize(b));
            benchmark::DoNotOptimize(p);
            GlobalUnlock(b);
            GlobalFree(b);
        }
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_BuildChartFloor)->RangeMultiplier(2)->Range(1000, 8000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
