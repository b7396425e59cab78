/*
 * Fills the last page with blank task lines and then counts the whole line storage as used.
 */
#include "chartwin/pad_lines.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"

int PadLinesToPage() {
    if (!bChartLocked || !lpSched) return 0;
    SCHED& s = *lpSched;
    const bool wasLocked = s.bBlocksLocked != 0;
    const int per = LinesPerPage(s.nLinesPerPage);
    // With 7 lines a page and nLastLine 9, r is 3 and 4 lines are added; with nLastLine -1, r is 0
    // and 7 are added.
    const int r = ((s.nLastLine + 1) % per + per) % per;
    const int add = r ? per - r : per;
    for (int i = 0; i < add; ++i) AddTaskLine();
    if (s.nLastLine < s.nLineCapacity) {
        LockChartBlocks();
        for (int n = s.nLastLine < 0 ? 0 : s.nLastLine + 1; n <= s.nLineCapacity; ++n) ResetTaskLine(n);
        UnlockChartBlocks();
    }
    s.nLastLine = s.nLineCapacity;
    if (wasLocked) LockChartBlocks();
    else UnlockChartBlocks();
    return s.nLastLine;
}
