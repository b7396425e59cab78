// Damaged links, connectors, symbol rows and nLastSym values: the sort and the
// propagation must neither crash nor read outside a block, and a sort never loses or
// duplicates a symbol of its row.
#include "core/propagate.h"
#include "core/symbol_order.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The generator has a fixed seed, so each run draws the same charts and the round number in a
// failed assertion is enough to find the case again.
TEST(SymbolLinksFuzz, DamagedReferences) {
    std::mt19937 rng(1105);
    // Both ends are included: pick(-2, 130) takes rng() modulo 133, which is 0 to 132, and so
    // gives -2 to 130. hi must not be below lo.
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    auto anyWord = [&]() { return static_cast<int16_t>(rng() & 0xFFFF); };
    for (int round = 0; round < 300; ++round) {
        kit::ScopedChart chart;
        SCHED& s = chart.MakeCurrent();
        kit::AcceptAllBoxes();
        s.dtStart = DATEREC{1, 1, 1996, 0};
        s.dtEnd = DATEREC{12, 31, 1996, 0};
        s.nCalendarYear = -1;
        bCalendarDirty = 1;
        s.lSpanDays = pick(1, 300);

        const int lastLine = pick(0, 12);
        kit::ChartBuilder build;
        // The builder gets the larger of the two line numbers, and nLastLine is set by hand
        // afterwards, so allocated lines may lie beyond the last line in use.
        build.Lines(std::max<int>(lastLine, s.nLastLine));
        s.nLastLine = static_cast<int16_t>(lastLine);
        for (int line = 0; line <= lastLine; ++line)
            for (int i = pick(0, line % 4 == 0 ? 40 : 6); i > 0; --i) {
                kit::SymbolSpec spec;
                spec.dayNo = pick(-3, 20);
                spec.hour = pick(-2, 30);
                spec.minute = pick(-70, 70);
                spec.month = pick(0, 13);
                spec.day = pick(0, 32);
                spec.year = rng() % 8 ? 1996 : pick(-100, 32767);
                build.Symbol(line, spec);
            }
        LockChartBlocks();
        // Damage: links, connectors, row entries and line ends.
        for (int32_t sym = 0; sym <= s.nLastSymbol; ++sym) {
            // SymbolLinks hands out pointers to the link fields, so the writes below change the
            // symbol's own record. Two thirds of the values lie in or just around the valid range,
            // which tests the limits; the rest are any 16-bit word.
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(s, sym, links);
            for (TaskLinkRef& l : links) {
                *l.line = rng() % 3 ? static_cast<int16_t>(pick(-2, lastLine + 2)) : anyWord();
                *l.pos = rng() % 3 ? static_cast<int16_t>(pick(-5, 135)) : anyWord();
            }
            s.lpSym2[sym].nNextSym = rng() % 2 ? static_cast<int16_t>(pick(-2, 45)) : anyWord();
            s.lpSym2[sym].nNextSym2 = anyWord();
        }
        for (int line = 0; line <= s.nLineCapacity; ++line) {
            if (rng() % 6 == 0) {
                const int16_t bad[] = {kLineDeleteMark, 128, 200, -2, -32768, 32767};
                s.lpTaskLines[line].nLastSym = bad[rng() % 6];
            }
            if (rng() % 8 == 0)
                s.lpSymMap[line].aSymbolNo[pick(0, 127)] = static_cast<int32_t>(rng());
        }

        // The damage is not renewed between operations, so each one works on what the former left.
        // Operations 0, 2 and 4 sort, 1 and 3 propagate a move, and 5 marks linked symbols.
        for (int op = 0; op < 6; ++op) {
            s.Select_LineNo = static_cast<int16_t>(pick(-3, s.nLineCapacity + 3));
            s.nSelSymbol = static_cast<int16_t>(pick(-2, 130));
            s.bHourly = static_cast<int16_t>(rng() % 2);
            s.bMinutes = static_cast<int16_t>(rng() % 2);
            s.bSymbolDrag = static_cast<int16_t>(rng() % 2);
            if (op % 2 == 0) {
                const int L = s.Select_LineNo;
                // The row is compared only if the test itself can read it. The line number is
                // tested first, since lpTaskLines[L] must not be read for a line outside the
                // block. The sort runs in either case.
                const bool rowValid = L >= 0 && L <= s.nLineCapacity && s.lpTaskLines[L].nLastSym >= 0 &&
                                      s.lpTaskLines[L].nLastSym <= kMaxSymbolPosition;
                std::vector<int32_t> before;
                if (rowValid)
                    before.assign(s.lpSymMap[L].aSymbolNo.begin(),
                                  s.lpSymMap[L].aSymbolNo.begin() + s.lpTaskLines[L].nLastSym + 1);
                SortLineSymbols();
                if (rowValid) {
                    std::vector<int32_t> after(s.lpSymMap[L].aSymbolNo.begin(),
                                               s.lpSymMap[L].aSymbolNo.begin() + before.size());
                    // Sorting both copies leaves only the contents to compare: {7, 3, 3} matches
                    // {3, 7, 3} but not {3, 7, 7}. Damaged symbol numbers must survive as well.
                    std::sort(before.begin(), before.end());
                    std::sort(after.begin(), after.end());
                    ASSERT_EQ(before, after) << "round " << round;
                }
            } else {
                dtMoveFrom = DATEREC{static_cast<int16_t>(pick(0, 13)), static_cast<int16_t>(pick(0, 32)),
                                     static_cast<int16_t>(rng() % 4 ? 1996 : pick(1990, 1998)), 0};
                nMoveFromHour = static_cast<int16_t>(pick(-5, 30));
                nMoveFromMinute = anyWord();
                if (op == 5) MarkLinkedSymbols();
                else PropagateSymbolMove();
            }
        }
        UnlockChartBlocks();
    }
}

} // namespace
