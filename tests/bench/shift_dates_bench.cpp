// Benchmark of the date shift over a full chart: 8000 lines of 16 symbols (128,000
// symbols), every line shifted 5 work days forward, against a floor that reads each
// symbol's day number and writes its date back once, as the shift must. The symbols'
// dates are put back, untimed, after each run. A smoke run (KORBO_BENCH_SMOKE set) uses
// 400 lines. Run: build/tests/korbo_bench --benchmark_filter=Shift
#include "core/block_storage.h"
#include "core/chart_blocks.h"
#include "core/record_sizes.h"
#include "core/current_chart.h"
#include "core/date_shift.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/reimport_state.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kShiftSymbols = 16;

void check(bool ok) {
    if (!ok) std::abort();
}

int shiftLines() { return std::getenv("KORBO_BENCH_SMOKE") ? 400 : 8000; }

// A chart of 2024 to 2026 with five-day weeks; each line's 16 symbols spread over 2024
// and 2025.
class ShiftChart {
  public:
    explicit ShiftChart(int lines) {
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
        s.dtStart = DATEREC{1, 1, 2024, 0};
        s.dtEnd = DATEREC{12, 31, 2026, 0};
        s.bWorkSaturdays = s.bWorkSundays = 0;
        bCalendarDirty = 1;
        s.nLinesPerPage = 40;
        check(SetTaskLineCapacity(lines - 1));
        LockChartBlocks();
        for (int n = 0; n < lines; ++n) ResetTaskLine(n);
        UnlockChartBlocks();
        s.nLastLine = static_cast<int16_t>(lines - 1);
        // The three symbol arrays sized at once for every symbol.
        const int32_t bytes = lines * kShiftSymbols * kSymRecordBytes;
        check(blocks::Resize<SYM1>(s.hSym1, s.dwBytesSym1, bytes, kSymRecordBytes) &&
              blocks::Resize<SYM2>(s.hSym2, s.dwBytesSym2, bytes, kSymRecordBytes) &&
              blocks::Resize<SYM3>(s.hSym3, s.dwBytesSym3, bytes, kSymRecordBytes));
        LockChartBlocks();
        bSkipLinkClear = 1; // new symbols: no link can target them yet
        for (int n = 0; n < lines; ++n) {
            for (int p = 0; p < kShiftSymbols; ++p) {
                ++s.nLastSymbol;
                s.lpSymMap[n].aSymbolNo[p] = s.nLastSymbol;
                s.lpTaskLines[n].nLastSym = static_cast<int16_t>(p);
                ResetSymbolSlot(n, p);
                SYM1& a = s.lpSym1[s.nLastSymbol];
                a.nSymMonth = static_cast<int16_t>(1 + (n + p) % 12);
                a.nSymDay = static_cast<int16_t>(1 + (n * 7 + p) % 28);
                a.nSymYear = static_cast<int16_t>(2024 + p % 2);
            }
        }
        bSkipLinkClear = 0;
        s.nSelLineLast = -1;
        dates_.assign(s.lpSym1, s.lpSym1 + s.nLastSymbol + 1);
        start_ = s.dtStart;
        end_ = s.dtEnd;
    }
    ~ShiftChart() {
        UnlockChartBlocks();
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame_);
    }
    // The symbols' dates and the chart's span as they were made.
    void Restore() {
        SCHED& s = *lpSched;
        std::copy(dates_.begin(), dates_.end(), s.lpSym1);
        s.dtStart = start_;
        s.dtEnd = end_;
        bCalendarDirty = 1;
    }
    int32_t symbols() const { return static_cast<int32_t>(dates_.size()); }

  private:
    HWND frame_, window_;
    std::vector<SYM1> dates_;
    DATEREC start_{}, end_{};
};

void BM_ShiftAllDatesEveryLine(benchmark::State& state) {
    ShiftChart chart(shiftLines());
    for (auto _ : state) {
        ShiftAllDates(5, 0);
        state.PauseTiming();
        chart.Restore();
        state.ResumeTiming();
    }
    state.counters["symbols"] = chart.symbols();
}
BENCHMARK(BM_ShiftAllDatesEveryLine)->Unit(benchmark::kMillisecond);

// The floor: one day number and one date per symbol, written back.
void BM_ShiftAllDatesFloor(benchmark::State& state) {
    ShiftChart chart(shiftLines());
    SCHED& s = *lpSched;
    for (auto _ : state) {
        for (int line = 0; line <= s.nLastLine; ++line) {
            for (int p = 0; p <= s.lpTaskLines[line].nLastSym; ++p) {
                SYM1& r = s.lpSym1[s.lpSymMap[line].aSymbolNo[p]];
                const DATEREC from{r.nSymMonth, r.nSymDay, r.nSymYear, 0};
                const LONG n = DayNumberFromDate(&from);
                DateFromChartOffset((n + 5 - 1) * 24, TRUE, -1);
                r.nSymMonth = dtShared.nMonth;
                r.nSymDay = dtShared.nDay;
                r.nSymYear = dtShared.nYear;
                r.nSymDayNo = dtShared.nDayNo;
            }
        }
        state.PauseTiming();
        chart.Restore();
        state.ResumeTiming();
    }
    state.counters["symbols"] = chart.symbols();
}
BENCHMARK(BM_ShiftAllDatesFloor)->Unit(benchmark::kMillisecond);

} // namespace
