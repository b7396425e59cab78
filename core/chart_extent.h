// How far the current chart's line and symbol blocks reach, for routines that walk every
// line and follow stored positions and symbol numbers: a damaged count or reference must
// never index past a block.
#pragma once

#include "core/chart_blocks.h"
#include "core/records.h"
#include "core/sched.h"

#include <algorithm>
#include <cstdint>

struct ChartExtent {
    int lastRow = -1;        // last line with a TASKLINE record and a SYMMAP row
    int lastLine = -1;       // last line of the chart within those rows
    int32_t lastSymbol = -1; // last symbol number with its three records

    // The symbol number at position p of line n, or -1 when the line, the position or the
    // number stored there lies outside the blocks.
    int32_t SymbolAt(const SCHED& s, int n, int p) const {
        if (n < 0 || n > lastRow || p < 0 || p > LastSymbolPosition(s.lpTaskLines[n])) return -1;
        const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
        return sym >= 0 && sym <= lastSymbol ? sym : -1;
    }
};

// The extent of the current chart; its blocks must be locked.
inline ChartExtent CurrentChartExtent(const SCHED& s) {
    ChartExtent e;
    e.lastRow = std::min<int>({s.nLineCapacity, TaskLineRecords() - 1, SymMapRows() - 1, kMaxLineIndex});
    e.lastLine = std::min<int>(s.nLastLine, e.lastRow);
    e.lastSymbol = std::min<int32_t>(s.nLastSymbol, SymbolRecords() - 1);
    return e;
}
