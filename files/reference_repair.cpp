/*
 * Walks each symbol of each line up to the last one and sets task links and same-line connectors
 * to -1 where their target does not exist. It needs the chart blocks locked, since it reads and
 * writes the line and symbol records directly.
 */
#include "files/reference_repair.h"

#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"

int ClearDanglingReferences() {
    if (!bChartLocked || !lpSched) return 0;
    SCHED& s = *lpSched;
    const bool wasLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    if (!s.bBlocksLocked) return 0;
    const ChartExtent e = CurrentChartExtent(s);
    int cleared = 0;
    for (int n = 0; n <= e.lastLine; ++n) {
        const int last = LastSymbolPosition(s.lpTaskLines[n]);
        for (int p = 0; p <= last; ++p) {
            const int32_t sym = e.SymbolAt(s, n, p);
            if (sym < 0) continue;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(s, sym, links);
            for (TaskLinkRef& link : links) {
                const int line = *link.line;
                if (line == -1 && *link.pos == -1) continue;
                const bool held = line >= 0 && line <= e.lastLine && *link.pos >= 0 &&
                                  *link.pos <= LastSymbolPosition(s.lpTaskLines[line]);
                if (held) continue;
                *link.line = -1;
                *link.pos = -1;
                ++cleared;
            }
            SYM2& b = s.lpSym2[sym];
            for (int16_t* next : {&b.nNextSym, &b.nNextSym2}) {
                if (*next == -1) continue;
                // With last = 3 and p = 2, connectors to 0, 1 and 3 stay, while 2 (itself) and 4
                // (past the end) are cleared.
                if (*next >= 0 && *next <= last && *next != p) continue;
                *next = -1;
                ++cleared;
            }
        }
    }
    // Blocks that were locked on entry stay locked, so a caller that holds them can go on using
    // its pointers.
    if (!wasLocked) UnlockChartBlocks();
    return cleared;
}
