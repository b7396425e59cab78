// Delete of 30 listed symbols of one line on a chart of 8000 lines with 16 symbols each,
// every symbol holding two task links, against a floor that reads every link of the
// chart once. Run: build/tests/korbo_bench --benchmark_filter=SymbolDelete
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/reimport_state.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// DeleteChart builds a headless chart, links its symbols at random and keeps a copy of the record
// and of five memory blocks. A delete uses the chart up, so each iteration puts that copy back,
// selects the symbols and locks the blocks while the clock is stopped, leaving
// DeleteSelectedSymbols alone in the timing. Both benchmarks share this one chart through the
// global lpSched.
constexpr int kLines = 8000;
constexpr int kSymbols = 16;

void check(bool ok) {
    if (!ok) std::abort();
}

class DeleteChart {
  public:
    DeleteChart() {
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
        check(SetTaskLineCapacity(kLines - 1));
        LockChartBlocks();
        for (int n = 0; n < kLines; ++n) ResetTaskLine(n);
        UnlockChartBlocks();
        s.nLastLine = kLines - 1;
        // New slots have no links to clear, so the search for them is skipped while the symbols
        // are made; the flag returns to 0 before any link is added.
        bSkipLinkClear = 1;
        // Line 0 holds the 30 deleted symbols and more, so it has 40.
        for (int n = 0; n < kLines; ++n) {
            const int count = n == 0 ? 40 : kSymbols;
            for (int p = 0; p < count; ++p) {
                check(GrowSymbols());
                LockChartBlocks();
                ++s.nLastSymbol;
                s.lpSymMap[n].aSymbolNo[p] = s.nLastSymbol;
                s.lpTaskLines[n].nLastSym = static_cast<int16_t>(p);
                ResetSymbolSlot(n, p);
                s.lpSym1[s.nLastSymbol].lSymDayNo = p + 1;
            }
        }
        bSkipLinkClear = 0;
        std::mt19937 rng(30);
        LockChartBlocks();
        for (int n = 0; n < kLines; ++n)
            for (int p = 0; p < (n == 0 ? 40 : kSymbols); ++p)
                for (int k = 0; k < 2; ++k)
                    AddTaskLink(n, p, static_cast<int>(rng() % kLines), static_cast<int>(rng() % kSymbols), 0);
        UnlockChartBlocks();
        save();
    }
    ~DeleteChart() {
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame_);
    }
    // Call this after restore, whose copy of the record would overwrite the selection. nSelSymLast
    // is the last used index, so 29 means 30 entries.
    void list() {
        SCHED& s = *lpSched;
        s.nCurPage = 1;
        for (int i = 0; i < 30; ++i) {
            s.aSelSymLine[static_cast<size_t>(i)] = 0;
            s.aSelSymIndex[static_cast<size_t>(i)] = static_cast<int16_t>(i);
        }
        s.nSelSymLast = 29;
    }
    // Leaves the blocks unlocked, so callers must lock them before using the record's block
    // pointers.
    void restore() {
        UnlockChartBlocks();
        for (auto& [h, bytes] : saved_) {
            // The saved record holds these handles, so a block that came back under another handle
            // would leave it stale; the check aborts then. Resizing first makes room for the saved
            // bytes whatever size the delete left.
            check(GlobalReAlloc(h, static_cast<DWORD>(bytes.size()), GHND) == h);
            std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
            GlobalUnlock(h);
        }
        *lpSched = record_;
    }

  private:
    void save() {
        SCHED& s = *lpSched;
        // Unlocking comes before the record is copied, so that the copy matches the unlocked state
        // restore leaves.
        UnlockChartBlocks();
        record_ = s;
        for (HGLOBAL h : {s.hTaskLines, s.hSymMap, s.hSym1, s.hSym2, s.hSym3}) {
            const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
            saved_.push_back({h, std::vector<unsigned char>(p, p + GlobalSize(h))});
            GlobalUnlock(h);
        }
    }
    HWND frame_, window_;
    SCHED record_{};
    std::vector<std::pair<HGLOBAL, std::vector<unsigned char>>> saved_;
};

DeleteChart& chart() {
    // Built on first use and kept until the process ends, so the costly setup runs once for both
    // benchmarks.
    static DeleteChart* c = new DeleteChart();
    return *c;
}

void BM_SymbolDeleteThirtyListed(benchmark::State& state) {
    DeleteChart& c = chart();
    for (auto _ : state) {
        state.PauseTiming();
        c.restore();
        c.list();
        LockChartBlocks();
        state.ResumeTiming();
        DeleteSelectedSymbols();
    }
    c.restore();
}
BENCHMARK(BM_SymbolDeleteThirtyListed)->Unit(benchmark::kMillisecond);

// The floor: every link of the chart read once.
void BM_SymbolDeleteFloorReadEveryLink(benchmark::State& state) {
    DeleteChart& c = chart();
    // Starts from the full set of links, whichever benchmark ran before.
    c.restore();
    LockChartBlocks();
    SCHED& s = *lpSched;
    for (auto _ : state) {
        long sum = 0;
        for (int n = 0; n <= s.nLastLine; ++n) {
            const int last = LastSymbolPosition(s.lpTaskLines[n]);
            for (int p = 0; p <= last; ++p) {
                const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
                TaskLinkRef links[kLinksPerSymbol];
                SymbolLinks(s, sym, links);
                for (const TaskLinkRef& l : links) sum += *l.line + *l.pos;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SymbolDeleteFloorReadEveryLink)->Unit(benchmark::kMillisecond);

} // namespace
