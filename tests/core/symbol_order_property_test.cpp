// Seeded random rows of 0 to 128 symbols with many equal keys, with links and connectors
// into them from random lines: after the sort the row is in stable key order and every
// reference still reaches the same symbol.
#include "core/symbol_order.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/link_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Key = std::tuple<int32_t, int, int16_t>;

// What a connector of a symbol of the sorted line reaches: the symbol number there, or
// the stored value itself when it names no symbol of the line.
struct ConnectorEnds {
    int32_t next, next2;
    bool operator==(const ConnectorEnds&) const = default;
};

TEST(SymbolOrderProperty, StableOrderAndReferencesKept) {
    std::mt19937 rng(1110);
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    for (int round = 0; round < 200; ++round) {
        kit::ScopedChart chart;
        SCHED& s = chart.MakeCurrent();
        const int lastLine = pick(0, 9);
        kit::ChartBuilder build;
        build.Lines(std::max<int>(lastLine, s.nLastLine));
        s.nLastLine = static_cast<int16_t>(lastLine);
        const bool byTime = round % 3 == 0;
        s.bHourly = byTime;
        s.lSpanDays = byTime ? 10 : 100;
        const int L = pick(0, lastLine);
        const int n = round % 10 == 0 ? 128 : pick(0, 128);

        for (int line = 0; line <= lastLine; ++line) {
            const int count = line == L ? n : pick(0, 4);
            for (int i = 0; i < count; ++i) {
                kit::SymbolSpec spec;
                spec.dayNo = pick(1, 4);
                spec.hour = pick(8, 9);
                spec.minute = pick(0, 1);
                build.Symbol(line, spec);
            }
        }
        LockChartBlocks();
        // Links into the line from every line (the line itself included), some naming a
        // position the line does not have.
        const int links = pick(0, 60);
        for (int k = 0; k < links; ++k) {
            const int from = pick(0, lastLine);
            const int fromLast = LastSymbolPosition(s.lpTaskLines[from]);
            if (fromLast < 0) continue;
            const int target = rng() % 4 ? L : pick(0, lastLine);
            const int pos = rng() % 8 ? pick(0, std::max(n - 1, 0)) : pick(-1, 130);
            AddTaskLink(from, pick(0, fromLast), target, pos, pick(0, 3));
        }
        std::vector<ConnectorEnds> ends;
        std::vector<Key> keys;
        const std::vector<int32_t> row(s.lpSymMap[L].aSymbolNo.begin(), s.lpSymMap[L].aSymbolNo.begin() + n);
        auto endOf = [&](int16_t pos) -> int32_t { return pos >= 0 && pos < n ? s.lpSymMap[L].aSymbolNo[pos] : -1000 - pos; };
        for (int32_t sym : row) {
            SYM2& b = s.lpSym2[sym];
            b.nNextSym = static_cast<int16_t>(rng() % 3 ? pick(0, n - 1) : pick(-1, 140));
            b.nNextSym2 = static_cast<int16_t>(rng() % 2 ? pick(0, n - 1) : -1);
            ends.push_back({endOf(b.nNextSym), endOf(b.nNextSym2)});
            const SYM1& a = s.lpSym1[sym];
            keys.emplace_back(a.lSymDayNo, byTime ? a.nSymHour : 0,
                              byTime ? static_cast<int16_t>(s.lpSym3[sym].lSymMinute & 0xFFFF) : int16_t{0});
        }
        s.nSelSymbol = static_cast<int16_t>(pick(-1, n));
        const int32_t selected = s.nSelSymbol >= 0 && s.nSelSymbol < n ? row[s.nSelSymbol] : -1;
        const kit::LinkSet graph = kit::LinkGraph();

        std::vector<int> order(n);
        for (int i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
        std::vector<int32_t> want;
        for (int i : order) want.push_back(row[i]);
        const int16_t selBefore = s.nSelSymbol;

        s.Select_LineNo = static_cast<int16_t>(L);
        SortLineSymbols();

        const std::vector<int32_t> got(s.lpSymMap[L].aSymbolNo.begin(), s.lpSymMap[L].aSymbolNo.begin() + n);
        ASSERT_EQ(want, got) << "round " << round;
        ASSERT_EQ(graph, kit::LinkGraph()) << "round " << round;
        for (int i = 0; i < n; ++i) {
            const SYM2& b = s.lpSym2[row[i]];
            ASSERT_EQ(ends[i], (ConnectorEnds{endOf(b.nNextSym), endOf(b.nNextSym2)}))
                << "round " << round << " symbol " << row[i];
        }
        if (selected >= 0)
            ASSERT_EQ(selected, s.lpSymMap[L].aSymbolNo[s.nSelSymbol]) << "round " << round;
        else
            ASSERT_EQ(selBefore, s.nSelSymbol) << "round " << round;
        UnlockChartBlocks();
    }
}

} // namespace
