// Benchmarks of the line editing on large charts: cut, paste, insert, delete and copy,
// against a floor that reads every task link and copies every line record and symbol-map
// row once. Each operation runs on the same chart every iteration: the chart's blocks
// are put back, untimed, after each run. Run: build/tests/korbo_bench --benchmark_filter=Line
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/cut_copy_lines.h"
#include "core/defaults.h"
#include "core/line_edit.h"
#include "core/paste_buffer.h"
#include "core/paste_lines.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/reimport_state.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBenchSymbols = 16;    // symbols per line, each with one task link
constexpr int kBenchCellTexts = 4;   // cell texts per line
constexpr int kBenchSelection = 40;  // lines cut, deleted or copied

void check(bool ok) {
    if (!ok) std::abort();
}

// A chart of `lines` full lines: 16 symbols a line with 20-character texts and one task
// link each to a random line, and four 30-character cell texts a line.
class BenchLineChart {
  public:
    explicit BenchLineChart(int lines) : lines_(lines) {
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
        s.nLinesPerPage = 40;
        check(SetTaskLineCapacity(lines - 1));
        LockChartBlocks();
        for (int n = 0; n < lines; ++n) ResetTaskLine(n);
        UnlockChartBlocks();
        s.nLastLine = static_cast<int16_t>(lines - 1);

        std::mt19937 rng(lines);
        std::string cell(30, 'c'), text(20, 't');
        bSkipLinkClear = 1; // new symbols: no link can target them yet

        for (int n = 0; n < lines; ++n) {
            for (int c = 0; c < kBenchCellTexts; ++c) {
                cell[0] = static_cast<char>('a' + (n + c) % 26);
                check(SetCellText(c % 5, n, cell.data(), c / 2 % 2));
            }
            for (int p = 0; p < kBenchSymbols; ++p) {
                check(GrowSymbols());
                LockChartBlocks();
                ++s.nLastSymbol;
                s.lpSymMap[n].aSymbolNo[p] = s.nLastSymbol;
                s.lpTaskLines[n].nLastSym = static_cast<int16_t>(p);
                ResetSymbolSlot(n, p);
                SYM1& a = s.lpSym1[s.nLastSymbol];
                a.nSymMonth = static_cast<int16_t>(1 + p % 12);
                a.nSymDay = static_cast<int16_t>(1 + n % 28);
                a.nSymYear = s.dtStart.nYear;
                text[0] = static_cast<char>('a' + p);
                check(SetSymbolText(s.nLastSymbol, text.c_str()));
            }
        }
        bSkipLinkClear = 0;
        LockChartBlocks();
        for (int n = 0; n < lines; ++n)
            for (int p = 0; p < kBenchSymbols; ++p)
                AddTaskLink(n, p, static_cast<int>(rng() % static_cast<unsigned>(lines)),
                            static_cast<int>(rng() % kBenchSymbols), 0);
        UnlockChartBlocks();
        NormalizeLineCount(1); // a chart's lines always end a page
        Save();
    }
    ~BenchLineChart() {
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame_);
    }

    // Selects 40 lines spread over the chart.
    void SelectSpread() {
        SCHED& s = *lpSched;
        const int step = (s.nLastLine + 1) / kBenchSelection;
        for (int i = 0; i < kBenchSelection; ++i) s.aSelLines[static_cast<size_t>(i)] = static_cast<int16_t>(i * step);
        s.nSelLineLast = kBenchSelection - 1;
        s.nSelKind = 1;
    }

    // Keeps the chart's record and blocks as they are now, and puts them back.
    void Save() {
        SCHED& s = *lpSched;
        UnlockChartBlocks();
        record_ = s;
        saved_.clear();
        for (HGLOBAL h : handles()) {
            const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
            saved_.push_back({h, std::vector<unsigned char>(p, p + GlobalSize(h))});
            GlobalUnlock(h);
        }
    }
    void Restore() {
        UnlockChartBlocks();
        for (auto& [h, bytes] : saved_) {
            check(GlobalReAlloc(h, static_cast<DWORD>(bytes.size()), GHND) == h);
            std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
            GlobalUnlock(h);
        }
        *lpSched = record_;
    }

    int lines() const { return lines_; }

  private:
    std::vector<HGLOBAL> handles() const {
        const SCHED& s = *lpSched;
        std::vector<HGLOBAL> out = {s.hTaskLines, s.hSymMap, s.hSym1, s.hSym2, s.hSym3, s.hSymText};
        out.insert(out.end(), s.hColumnText.begin(), s.hColumnText.end());
        return out;
    }

    int lines_;
    HWND frame_, window_;
    SCHED record_;
    std::vector<std::pair<HGLOBAL, std::vector<unsigned char>>> saved_;
};

void finish(benchmark::State& state, const BenchLineChart& chart) {
    state.SetComplexityN(chart.lines());
    state.counters["links"] = static_cast<double>(chart.lines()) * kBenchSymbols;
}

void BM_LineEditCut(benchmark::State& state) {
    BenchLineChart chart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        chart.SelectSpread();
        check(CutCopyLinesCommand(0));
        state.PauseTiming();
        chart.Restore();
        state.ResumeTiming();
    }
    finish(state, chart);
}

void BM_LineEditCopy(benchmark::State& state) {
    BenchLineChart chart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        chart.SelectSpread();
        check(CutCopyLinesCommand(1));
        state.PauseTiming();
        chart.Restore();
        state.ResumeTiming();
    }
    finish(state, chart);
}

void BM_LineEditDelete(benchmark::State& state) {
    BenchLineChart chart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        chart.SelectSpread();
        check(DeleteLinesCommand());
        state.PauseTiming();
        chart.Restore();
        state.ResumeTiming();
    }
    finish(state, chart);
}

// The paste and the insert run on the chart left by the cut: 40 lines fewer, and the
// paste buffer holding the 40 cut lines.
void BM_LineEditPaste(benchmark::State& state) {
    BenchLineChart chart(static_cast<int>(state.range(0)));
    chart.SelectSpread();
    check(CutCopyLinesCommand(0));
    chart.Save();
    for (auto _ : state) {
        lpSched->Select_LineNo = 100;
        check(PasteLinesClick(-30000)); // above line 100's centre: the lines arrive at 100
        state.PauseTiming();
        chart.Restore();
        state.ResumeTiming();
    }
    finish(state, chart);
}

void BM_LineEditInsert(benchmark::State& state) {
    BenchLineChart chart(static_cast<int>(state.range(0)));
    chart.SelectSpread();
    check(CutCopyLinesCommand(0));
    chart.Save();
    for (auto _ : state) {
        lpSched->Select_LineNo = 0;
        check(InsertLineCommand(-1));
        state.PauseTiming();
        chart.Restore();
        state.ResumeTiming();
    }
    finish(state, chart);
}

// The floor: one pass that reads every task link and copies every line record and
// symbol-map row once.
void BM_LineEditFloor(benchmark::State& state) {
    BenchLineChart chart(static_cast<int>(state.range(0)));
    SCHED& s = *lpSched;
    std::vector<TASKLINE> lineCopy(static_cast<size_t>(s.nLastLine + 1));
    std::vector<SYMMAP> mapCopy(static_cast<size_t>(s.nLastLine + 1));
    for (auto _ : state) {
        LockChartBlocks();
        long sum = 0;
        for (int n = 0; n <= s.nLastLine; ++n) {
            lineCopy[static_cast<size_t>(n)] = s.lpTaskLines[n];
            mapCopy[static_cast<size_t>(n)] = s.lpSymMap[n];
            for (int p = 0; p <= LastSymbolPosition(s.lpTaskLines[n]); ++p) {
                TaskLinkRef links[kLinksPerSymbol];
                SymbolLinks(s, s.lpSymMap[n].aSymbolNo[p], links);
                for (auto& l : links) sum += *l.line + *l.pos;
            }
        }
        UnlockChartBlocks();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(lineCopy.data());
        benchmark::DoNotOptimize(mapCopy.data());
    }
    finish(state, chart);
}

#define LINE_EDIT_BENCH(fn) \
    BENCHMARK(fn)->RangeMultiplier(2)->Range(1000, 8000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)

LINE_EDIT_BENCH(BM_LineEditFloor);
LINE_EDIT_BENCH(BM_LineEditCut);
LINE_EDIT_BENCH(BM_LineEditPaste);
LINE_EDIT_BENCH(BM_LineEditInsert);
LINE_EDIT_BENCH(BM_LineEditDelete);
// A copy renumbers nothing: its cost is that of the 40 lines.
BENCHMARK(BM_LineEditCopy)->RangeMultiplier(2)->Range(1000, 8000)->Complexity(benchmark::o1)->Unit(benchmark::kMillisecond);

} // namespace
