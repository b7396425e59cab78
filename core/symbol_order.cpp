#include "core/symbol_order.h"

#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/task_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace {

constexpr UINT kMsgProgramError = 75;
// Hourly charts shorter than this many work days are ordered by time of day too.
constexpr int32_t kTimeOrderSpanDays = 20;

SCHED* lockedChart() {
    SCHED* s = bChartLocked ? lpSched : nullptr;
    if (!s) return nullptr;
    if (!s->bBlocksLocked || !s->bBlocksPresent) {
        ShowMessageById(s->hwndChart, kMsgProgramError, kMessagePlain);
        return nullptr;
    }
    return s;
}

int64_t dayKey(const SCHED& s, int32_t sym) { return s.lpSym1[sym].lSymDayNo; }

// Day, hour and minute in one number that orders as the triple does.
int64_t timeKey(const SCHED& s, int32_t sym) {
    const int64_t hour = s.lpSym1[sym].nSymHour;
    const int64_t minute = static_cast<int16_t>(s.lpSym3[sym].lSymMinute & 0xFFFF);
    return int64_t{s.lpSym1[sym].lSymDayNo} * 0x100000000LL + (hour + 0x8000) * 0x10000 + (minute + 0x8000);
}

// The line's positions in key order, and every reference into the line renumbered.
void sortRow(SCHED& s, int64_t (*key)(const SCHED&, int32_t)) {
    const ChartExtent extent = CurrentChartExtent(s);
    const int L = s.Select_LineNo;
    if (L < 0 || L > s.nLineCapacity || L > extent.lastRow) return;
    TASKLINE& line = s.lpTaskLines[L];
    if (line.nLastSym < -1 || line.nLastSym > kMaxSymbolPosition) return;
    const int n = line.nLastSym + 1;
    if (n < 2) return;

    std::array<int32_t, kSymbolsPerLine>& row = s.lpSymMap[L].aSymbolNo;
    std::array<int64_t, kSymbolsPerLine> keys;
    for (int i = 0; i < n; ++i) {
        // A row naming a symbol without records has no keys to sort by.
        if (row[i] < 0 || row[i] > extent.lastSymbol) return;
        keys[i] = key(s, row[i]);
    }
    bool inOrder = true;
    for (int i = 1; i < n && inOrder; ++i) inOrder = keys[i - 1] <= keys[i];
    if (inOrder) return;

    // formerPos[q]: the position the symbol now at q held before; newPos is its inverse.
    std::array<int16_t, kSymbolsPerLine> formerPos;
    std::iota(formerPos.begin(), formerPos.begin() + n, int16_t{0});
    std::stable_sort(formerPos.begin(), formerPos.begin() + n,
                     [&keys](int16_t a, int16_t b) { return keys[a] < keys[b]; });
    std::array<int16_t, kSymbolsPerLine> newPos;
    std::array<int32_t, kSymbolsPerLine> before;
    std::copy(row.begin(), row.begin() + n, before.begin());
    for (int q = 0; q < n; ++q) {
        newPos[formerPos[q]] = static_cast<int16_t>(q);
        row[q] = before[formerPos[q]];
    }
    auto renumber = [&](int16_t& pos) {
        if (pos >= 0 && pos < n) pos = newPos[pos];
    };

    if (s.nSelSymbol >= 0 && s.nSelSymbol < n) s.nSelSymbol = newPos[s.nSelSymbol];

    // The line's own horizontal connectors.
    for (int q = 0; q < n; ++q) {
        SYM2& b = s.lpSym2[row[q]];
        renumber(b.nNextSym);
        renumber(b.nNextSym2);
    }

    // Task links into the line, from every line, the line itself included.
    for (int m = 0; m <= extent.lastLine; ++m) {
        const int last = LastSymbolPosition(s.lpTaskLines[m]);
        for (int p = 0; p <= last; ++p) {
            const int32_t sym = extent.SymbolAt(s, m, p);
            if (sym < 0) continue;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(s, sym, links);
            for (const TaskLinkRef& l : links)
                if (*l.line == L) renumber(*l.pos);
        }
    }
}

} // namespace

void SortLineSymbols() {
    SCHED* s = lockedChart();
    if (!s) return;
    if (s->bHourly && s->lSpanDays < kTimeOrderSpanDays) {
        sortRow(*s, timeKey);
        return;
    }
    sortRow(*s, dayKey);
}

void SortLineSymbolsByTime() {
    SCHED* s = lockedChart();
    if (!s) return;
    sortRow(*s, timeKey);
}
