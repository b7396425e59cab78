#include "chartwin/page_padding.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"

int nAddNewPageCalls = 0;

int PadLinesToPage() {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = *lpSched;
    const int per = LinesPerPage(s.nLinesPerPage);
    const int last = s.nLastLine < -1 ? -1 : s.nLastLine;
    const int target = last + per - ((last + 1) % per);
    while (s.nLineCapacity < target)
        if (!AddTaskLine()) break;
    LockChartBlocks();
    for (int n = last + 1; n <= s.nLineCapacity; ++n) ResetTaskLine(n);
    UnlockChartBlocks();
    s.nLastLine = s.nLineCapacity;
    return s.nLastLine;
}

void AddNewPage() { ++nAddNewPageCalls; }
