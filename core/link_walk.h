// Visiting the task links of the current chart in one pass: every link held by a symbol
// placed on lines 0..nLastLine. Lines whose nLastSym lies outside -1..127 (the deletion
// mark, damage) have no symbols, and a symbol number outside the chart's symbols is
// skipped. The task blocks must be locked.
#pragma once

#include "core/chart_blocks.h"
#include "core/sched.h"
#include "core/task_lines.h"

#include <algorithm>

// The last line whose records exist and that the chart shows: nLastLine within the
// line storage, or -1.
inline int PlacedLineLimit(const SCHED& s) {
    return std::min<int>({s.nLastLine, s.nLineCapacity, TaskLineRecords() - 1, SymMapRows() - 1});
}

// Calls f(targetLine, targetPos) for each of the five link slots of every placed symbol,
// empty ones included; f may change the two values.
template <typename F> void ForEachPlacedLink(SCHED& s, F&& f) {
    const int last = PlacedLineLimit(s);
    const int32_t symbols = std::min<int32_t>(s.nLastSymbol + 1, SymbolRecords());
    for (int n = 0; n <= last; ++n) {
        const int lastPos = LastSymbolPosition(s.lpTaskLines[n]);
        for (int p = 0; p <= lastPos; ++p) {
            const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
            if (sym < 0 || sym >= symbols) continue;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(s, sym, links);
            for (TaskLinkRef& l : links) f(*l.line, *l.pos);
        }
    }
}
