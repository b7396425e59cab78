// Column operations on a chart of 8000 lines with all ten cells filled: a move into a full
// side, a delete with its undo, and the floor they are measured against (copying every
// line's ten cell references once). Run: build/tests/korbo_bench --benchmark_filter=Column
#include "chartwin/column_delete.h"
#include "chartwin/column_move.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

struct ColumnBenchChart {
    HWND frame, window;
    ColumnBenchChart() {
        frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        window = CreateWindowHeadless("KorboMain", "", frame);
        hwndFrame = frame;
        bStartupState = 0;
        hwndCurrentChart = window;
        if (!CreateChartRecord()) std::abort();
        SCHED& s = *lpSched;
        s.hwndChart = window;
        s.nLinesPerPage = 20;
        MemSetMoveOnRealloc(false);
        // The argument is the highest line index, which is why 7999 makes room for 8000 lines.
        if (!SetTaskLineCapacity(7999)) std::abort();
        LockCurrentChart();
        s.nLastLine = 7999;
        // Full sides: no zero-width place.
        for (int i = 0; i < 5; ++i) {
            s.fLeftColWidth[i] = s.fRightColWidth[i] = 0.5f;
            // Places count outward from the middle and adjoin: on the left, place 0 spans 1000 to
            // 1100 and place 1 spans 900 to 1000; on the right, place 0 spans 8000 to 8100 and
            // place 1 starts at 8100.
            s.nColLeftX[i] = static_cast<int16_t>(1000 - 100 * i);
            s.nColRightX[i] = static_cast<int16_t>(1100 - 100 * i);
            s.nRColLeftX[i] = static_cast<int16_t>(8000 + 100 * i);
            s.nRColRightX[i] = static_cast<int16_t>(8100 + 100 * i);
        }
        LockChartBlocks();
        for (int n = 0; n <= 7999; ++n)
            for (int i = 0; i < 5; ++i) {
                TASKLINE& t = s.lpTaskLines[n];
                // Length 1 marks a cell as filled. The ten cells of a line share one offset, and
                // it differs from line to line.
                t.lLeftTextOff[i] = t.lRightTextOff[i] = 1 + n;
                t.nLeftTextLen[i] = t.nRightTextLen[i] = 1;
            }
        UnlockChartBlocks();
    }
    ~ColumnBenchChart() {
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame);
    }
};

// The floor: every line's ten cell references read and written back once.
void BM_ColumnFloorCopyTenCells(benchmark::State& state) {
    ColumnBenchChart c;
    SCHED& s = *lpSched;
    for (auto _ : state) {
        LockChartBlocks();
        for (int n = 0; n <= s.nLastLine; ++n) {
            TASKLINE& t = s.lpTaskLines[n];
            // Slots 0 to 4 hold the left cells and 5 to 9 the right ones.
            std::array<int32_t, 10> off;
            std::array<int16_t, 10> len, align;
            for (int i = 0; i < 5; ++i) {
                off[i] = t.lLeftTextOff[i], len[i] = t.nLeftTextLen[i], align[i] = t.nLeftAlign[i];
                off[5 + i] = t.lRightTextOff[i], len[5 + i] = t.nRightTextLen[i], align[5 + i] = t.nRightAlign[i];
            }
            // Keeps the copy real: without this barrier the compiler could see that the values go
            // back unchanged and drop the stores.
            benchmark::DoNotOptimize(off);
            for (int i = 0; i < 5; ++i) {
                t.lLeftTextOff[i] = off[i], t.nLeftTextLen[i] = len[i], t.nLeftAlign[i] = align[i];
                t.lRightTextOff[i] = off[5 + i], t.nRightTextLen[i] = len[5 + i], t.nRightAlign[i] = align[5 + i];
            }
        }
        UnlockChartBlocks();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ColumnFloorCopyTenCells)->Unit(benchmark::kMillisecond);

void BM_ColumnMoveIntoAFullSide(benchmark::State& state) {
    ColumnBenchChart c;
    for (auto _ : state) {
        // The chart is built once, so each pass moves columns in the arrangement that the pass
        // before left behind.
        if (!MoveColumn(1, 1, 0, 2)) std::abort();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ColumnMoveIntoAFullSide)->Unit(benchmark::kMillisecond);

void BM_ColumnDeleteAndUndo(benchmark::State& state) {
    ColumnBenchChart c;
    for (auto _ : state) {
        // Delete and undo are timed as a pair; the undo also puts the column back for the next
        // pass to delete.
        DeleteColumn(0, 1);
        if (!UndoColumnDelete()) std::abort();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ColumnDeleteAndUndo)->Unit(benchmark::kMillisecond);

} // namespace
