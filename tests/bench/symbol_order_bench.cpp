// Benchmarks of the symbol sort and the dependency propagation on an 8,000-line chart
// with 16 symbols a line. Run: build/tests/korbo_bench --benchmark_filter='Sort|Propagat|Mark'
#include "core/block_storage.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/propagate.h"
#include "core/sched.h"
#include "core/symbol_order.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kLines = 8000;
constexpr int kPerLine = 16;
constexpr int kSortLine = 4000;

// A chart of 1996 to 2000, weekends off, 8,000 lines of 16 symbols; line kSortLine holds
// 128 symbols when asked.
struct BigChart {
    HWND frame, window;
    explicit BigChart(bool fullSortLine) {
        MemSetMoveOnRealloc(false);
        frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        window = CreateWindowHeadless("KorboMain", "", frame);
        hwndFrame = frame;
        bStartupState = 0;
        hwndCurrentChart = window;
        if (!CreateChartRecord()) std::abort();
        lpSched->hwndChart = window;
        SetNewChartDefaults();
        SCHED& s = *lpSched;
        s.dtStart = DATEREC{1, 1, 1996, 0};
        s.dtEnd = DATEREC{12, 31, 2000, 0};
        s.bWorkSaturdays = s.bWorkSundays = 0;
        s.bHourly = s.bMinutes = 0;
        s.nCalendarYear = -1;
        bCalendarDirty = 1;
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
        if (!SetTaskLineCapacity(kLines - 1)) std::abort();
        s.nLastLine = kLines - 1;
        const int32_t total = kLines * kPerLine + (fullSortLine ? 128 - kPerLine : 0);
        const int32_t bytes = total * kSymRecordBytes;
        if (!blocks::Resize<SYM1>(s.hSym1, s.dwBytesSym1, bytes, kSymRecordBytes) ||
            !blocks::Resize<SYM2>(s.hSym2, s.dwBytesSym2, bytes, kSymRecordBytes) ||
            !blocks::Resize<SYM3>(s.hSym3, s.dwBytesSym3, bytes, kSymRecordBytes))
            std::abort();
        LockChartBlocks();
        int32_t sym = 0;
        for (int n = 0; n < kLines; ++n) {
            const int count = fullSortLine && n == kSortLine ? 128 : kPerLine;
            TASKLINE& t = s.lpTaskLines[n];
            t.nLastSym = static_cast<int16_t>(count - 1);
            for (int p = 0; p < count; ++p, ++sym) {
                s.lpSymMap[n].aSymbolNo[p] = sym;
                const int32_t day = 1 + (n % 500) + p * 3;
                Place(sym, day);
                s.lpSym2[sym].nNextSym = s.lpSym2[sym].nNextSym2 = -1;
                SYM2& b = s.lpSym2[sym];
                SYM3& c = s.lpSym3[sym];
                b.nLink1Line = b.nLink2Line = c.nLink3Line = c.nLink4Line = c.nLink5Line = -1;
            }
        }
        s.nLastSymbol = sym - 1;
    }
    ~BigChart() {
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame);
    }
    // Gives a symbol the date of a work-day number.
    static void Place(int32_t sym, int32_t day) {
        SCHED& s = *lpSched;
        DateFromChartOffset((day - 1) * 24, TRUE, -1);
        SYM1& a = s.lpSym1[sym];
        a.nSymMonth = dtShared.nMonth;
        a.nSymDay = dtShared.nDay;
        a.nSymYear = dtShared.nYear;
        a.nSymHour = 12;
        a.lSymDayNo = day;
        a.nSymDayNo = static_cast<int16_t>(day);
    }
};

// A 128-symbol line in reverse order with links from 1,000 lines into it.
void BM_SortReversedLineWithLinks(benchmark::State& state) {
    BigChart chart(true);
    SCHED& s = *lpSched;
    std::vector<int32_t> reversed(128);
    for (int p = 0; p < 128; ++p) {
        reversed[p] = s.lpSymMap[kSortLine].aSymbolNo[127 - p];
    }
    auto reset = [&] {
        for (int p = 0; p < 128; ++p) s.lpSymMap[kSortLine].aSymbolNo[p] = reversed[p];
        for (int n = 0; n < 1000; ++n) {
            SYM2& b = s.lpSym2[s.lpSymMap[n * 8].aSymbolNo[0]];
            b.nLink1Line = kSortLine;
            b.nLink1Sym = static_cast<int16_t>(n % 128);
        }
    };
    s.Select_LineNo = kSortLine;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        SortLineSymbols();
    }
}
BENCHMARK(BM_SortReversedLineWithLinks)->Unit(benchmark::kMillisecond);

// The same line already in order: one pass over the row.
void BM_SortOrderedLine(benchmark::State& state) {
    BigChart chart(true);
    lpSched->Select_LineNo = kSortLine;
    SortLineSymbols();
    for (auto _ : state) SortLineSymbols();
}
BENCHMARK(BM_SortOrderedLine);

// Each line's last symbol links to position 0 of the line above; the first symbol of the
// last line moves, so every symbol depends on it.
struct ChainChart : BigChart {
    ChainChart() : BigChart(false) {
        SCHED& s = *lpSched;
        for (int n = 1; n < kLines; ++n) {
            SYM2& b = s.lpSym2[s.lpSymMap[n].aSymbolNo[kPerLine - 1]];
            b.nLink1Line = static_cast<int16_t>(n - 1);
            b.nLink1Sym = 0;
        }
        s.Select_LineNo = kLines - 1;
        s.nSelSymbol = 0;
    }
    // Moves the selected symbol one work day on (or back) and records where it was.
    void MoveSelected(int by) {
        SCHED& s = *lpSched;
        const int32_t sym = s.lpSymMap[kLines - 1].aSymbolNo[0];
        const SYM1& a = s.lpSym1[sym];
        dtMoveFrom = DATEREC{a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymDayNo};
        nMoveFromHour = a.nSymHour;
        nMoveFromMinute = 0;
        Place(sym, a.lSymDayNo + by);
    }
};

void BM_MarkBackwardChain(benchmark::State& state) {
    ChainChart chart;
    SCHED& s = *lpSched;
    for (auto _ : state) {
        for (int32_t k = 0; k <= s.nLastSymbol; ++k) s.lpSym1[k].bSymMarked = 0;
        MarkLinkedSymbols();
    }
}
BENCHMARK(BM_MarkBackwardChain)->Unit(benchmark::kMillisecond);

void BM_PropagateBackwardChain(benchmark::State& state) {
    ChainChart chart;
    int by = 1;
    for (auto _ : state) {
        chart.MoveSelected(by);
        PropagateSymbolMove();
        by = -by;
    }
}
BENCHMARK(BM_PropagateBackwardChain)->Unit(benchmark::kMillisecond);

// The floor of the propagation: one DayNumberFromDate and one DateFromChartOffset for
// every symbol of the same chart.
void BM_PropagateFloor(benchmark::State& state) {
    ChainChart chart;
    SCHED& s = *lpSched;
    for (auto _ : state) {
        for (int32_t k = 0; k <= s.nLastSymbol; ++k) {
            const SYM1& a = s.lpSym1[k];
            const DATEREC date{a.nSymMonth, a.nSymDay, a.nSymYear, 0};
            const LONG day = DayNumberFromDate(&date);
            DateFromChartOffset(day * 24, TRUE, -1);
            benchmark::DoNotOptimize(dtShared);
        }
    }
}
BENCHMARK(BM_PropagateFloor)->Unit(benchmark::kMillisecond);

} // namespace
