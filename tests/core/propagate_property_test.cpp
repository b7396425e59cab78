// Seeded random charts with random task links, cycles and links within a line included:
// the symbols marked and moved are exactly those a breadth-first walk of the dependency
// closure reaches, each moved by the shift once.
#include "core/propagate.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// The closure by brute force: every position from the moved one on its line, and from
// each followed link's target position on, position by position.
std::set<int32_t> closureOracle(const SCHED& s, int L, int p) {
    // Each pair of line and position enters the queue at most once, which is what ends the walk
    // when links form a cycle.
    std::set<std::pair<int, int>> seen;
    std::deque<std::pair<int, int>> queue;
    // Starting past the line's last position adds nothing: on a line with three symbols (last
    // position 2), a link to position 5 runs the loop zero times. An empty line has last position
    // -1 and behaves the same.
    auto reachFrom = [&](int line, int pos) {
        for (int q = pos; q <= LastSymbolPosition(s.lpTaskLines[line]); ++q)
            if (seen.insert({line, q}).second) queue.emplace_back(line, q);
    };
    reachFrom(L, p);
    std::set<int32_t> marked;
    while (!queue.empty()) {
        const auto [line, q] = queue.front();
        queue.pop_front();
        const int32_t sym = s.lpSymMap[line].aSymbolNo[q];
        marked.insert(sym);
        const SYM2& b = s.lpSym2[sym];
        const SYM3& c = s.lpSym3[sym];
        const std::pair<int16_t, int16_t> links[] = {{b.nLink1Line, b.nLink1Sym}, {b.nLink2Line, b.nLink2Sym},
                                                     {c.nLink3Line, c.nLink3Sym}, {c.nLink4Line, c.nLink4Sym},
                                                     {c.nLink5Line, c.nLink5Sym}};
        // Only the range of a position is checked here; whether the target line really has a
        // symbol there is left to reachFrom.
        for (auto [v, pos] : links)
            if (v >= 0 && v <= s.nLastLine && pos >= 0 && pos <= kMaxSymbolPosition) reachFrom(v, pos);
    }
    // The moved symbol is taken out even when a cycle leads back to it, because the propagation
    // must leave it unmarked.
    marked.erase(s.lpSymMap[L].aSymbolNo[p]);
    return marked;
}

// The fixed seed makes a failing round repeat, and the round number in the messages tells which
// one it was.
TEST(PropagateProperty, MarkedSetIsTheClosure) {
    std::mt19937 rng(1111);
    // Both ends are included: pick(0, 6) is rng() % 7, so 0 to 6. It needs lo <= hi, or the
    // modulus is wrong.
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    for (int round = 0; round < 300; ++round) {
        kit::ScopedChart chart;
        SCHED& s = chart.MakeCurrent();
        s.dtStart = DATEREC{1, 1, 1996, 0};
        s.dtEnd = DATEREC{12, 31, 1996, 0};
        s.bWorkSaturdays = s.bWorkSundays = 0;
        s.bHourly = s.bMinutes = 0;
        s.nCalendarYear = -1;
        bCalendarDirty = 1;
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);

        const int lastLine = pick(0, 14);
        kit::ChartBuilder build;
        // The builder is asked for at least the lines the chart already has; nLastLine is then set
        // to the drawn number, so the chart can also end earlier.
        build.Lines(std::max<int>(lastLine, s.nLastLine));
        s.nLastLine = static_cast<int16_t>(lastLine);
        for (int line = 0; line <= lastLine; ++line)
            for (int i = pick(0, 6); i > 0; --i) {
                // The offset is in hours, 24 to a day, and the date comes back in dtShared. Days
                // are drawn independently, so positions on a line need not be in date order; the
                // closure goes by position, not by date.
                DateFromChartOffset(pick(0, 150) * 24, TRUE, -1);
                kit::SymbolSpec spec;
                spec.month = dtShared.nMonth;
                spec.day = dtShared.nDay;
                spec.year = dtShared.nYear;
                const DATEREC d = dtShared;
                spec.dayNo = DayNumberFromDate(&d);
                build.Symbol(line, spec);
            }
        LockChartBlocks();
        std::vector<std::pair<int, int>> placed;
        for (int line = 0; line <= lastLine; ++line)
            for (int q = 0; q <= LastSymbolPosition(s.lpTaskLines[line]); ++q) placed.emplace_back(line, q);
        if (placed.empty()) continue;
        // With zero links, only the later positions on the moved line are expected to follow.
        const int links = pick(0, static_cast<int>(placed.size()) * 2);
        for (int k = 0; k < links; ++k) {
            const auto [line, q] = placed[rng() % placed.size()];
            // Mostly positions that exist; some past a line's end.
            AddTaskLink(line, q, pick(0, lastLine), pick(0, 7), 0);
        }

        const auto [L, p] = placed[rng() % placed.size()];
        // The expected set and the old day numbers are taken before the move, since the
        // propagation overwrites the day numbers.
        const std::set<int32_t> want = closureOracle(s, L, p);
        std::vector<int32_t> daysBefore;
        for (int32_t sym = 0; sym <= s.nLastSymbol; ++sym) daysBefore.push_back(s.lpSym1[sym].lSymDayNo);

        // The symbol moves one work day later.
        const int32_t moved = s.lpSymMap[L].aSymbolNo[p];
        SYM1& m = s.lpSym1[moved];
        // The old date and hour must be saved before the symbol gets its new date: the shift is
        // the difference between this record and the symbol.
        dtMoveFrom = DATEREC{m.nSymMonth, m.nSymDay, m.nSymYear, m.nSymDayNo};
        nMoveFromHour = m.nSymHour;
        nMoveFromMinute = 0;
        // Day N starts at offset (N - 1) * 24, so N * 24 is the next work day: day 5 gives offset
        // 120, which is day 6.
        DateFromChartOffset(m.lSymDayNo * 24, TRUE, -1);
        m.nSymMonth = dtShared.nMonth;
        m.nSymDay = dtShared.nDay;
        m.nSymYear = dtShared.nYear;
        m.lSymDayNo += 1;
        s.Select_LineNo = static_cast<int16_t>(L);
        s.nSelSymbol = static_cast<int16_t>(p);
        PropagateSymbolMove();

        // Symbols outside the closure are checked too, so one that moves without being reached
        // fails as well.
        for (int32_t sym = 0; sym <= s.nLastSymbol; ++sym) {
            const bool inClosure = want.count(sym) != 0;
            ASSERT_EQ(inClosure, s.lpSym1[sym].bSymMarked != 0) << "round " << round << " symbol " << sym;
            // The test itself changed this symbol's day; only its missing mark is of interest, and
            // that was checked above.
            if (sym == moved) continue;
            ASSERT_EQ(daysBefore[sym] + (inClosure ? 1 : 0), s.lpSym1[sym].lSymDayNo)
                << "round " << round << " symbol " << sym;
        }
        UnlockChartBlocks();
    }
}

} // namespace
