/*
 * Turns raw selection indexes into checked line and symbol numbers, with -1 for a failed check;
 * the single and the multiple symbol lookup both go through SymbolAtPosition, which tests the
 * block pointers before it reads the chart extent.
 */
#include "core/selection_symbols.h"

#include "core/chart_extent.h"
#include "core/sched.h"

#include <algorithm>

int SelectedSingleLine(const SCHED& s, bool toCapacity) {
    if (!s.lpTaskLines) return -1;
    const ChartExtent e = CurrentChartExtent(s);
    const int last = toCapacity ? e.lastRow : e.lastLine;
    const int n = s.Select_LineNo;
    return n >= 0 && n <= last ? n : -1;
}

int32_t SymbolAtPosition(const SCHED& s, int line, int pos) {
    if (!s.lpTaskLines || !s.lpSymMap || !s.lpSym1) return -1;
    const ChartExtent e = CurrentChartExtent(s);
    if (line < 0 || line > e.lastLine) return -1;
    return e.SymbolAt(s, line, pos);
}

int32_t SelectedSingleSymbol(const SCHED& s) { return SymbolAtPosition(s, s.Select_LineNo, s.nSelSymbol); }

std::vector<int32_t> SelectedTargetSymbols(const SCHED& s) {
    std::vector<int32_t> out;
    if (s.nSelSymLast < 0) return out;
    // nSelSymLast is an inclusive index: with 50 entries, a value of 60 is cut to 49.
    const int last = std::min<int>(s.nSelSymLast, static_cast<int>(s.aSelSymLine.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const int32_t sym = SymbolAtPosition(s, s.aSelSymLine[size_t(i)], s.aSelSymIndex[size_t(i)]);
        if (sym >= 0) out.push_back(sym);
    }
    return out;
}
