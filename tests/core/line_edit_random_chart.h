// Seeded random charts for the line-editing tests: texts in random cells, symbols with
// texts, connectors, formatting-only lines, and task links between random symbols
// (links within a line and cycles included).
#pragma once

#include "tests/core/line_edit_fixture.h"

#include <algorithm>
#include <random>
#include <string>

namespace linetest {

struct RandomChartOptions {
    int minLines = 8;
    int maxLines = 20;
    int maxSymbols = 4; // per line
    // Results of AddTaskLink are ignored, so a chart may have fewer links than this.
    int links = 20;     // attempts
};

// The length is 0 to maxLen inclusive, so the text can be empty.
inline std::string RandomText(std::mt19937& rng, int maxLen) {
    std::string t;
    const int len = static_cast<int>(rng() % static_cast<unsigned>(maxLen + 1));
    for (int i = 0; i < len; ++i) t += static_cast<char>('a' + rng() % 26);
    return t;
}

// Fills the current chart (a new one) from `seed` and normalises its line count.
inline void BuildRandomChart(unsigned seed, RandomChartOptions o = {}) {
    // The chart has a generator of its own, so what a test draws from its generator does not
    // affect it.
    std::mt19937 rng(seed);
    SCHED& s = *lpSched;
    s.nLinesPerPage = static_cast<int16_t>(2 + rng() % 6);
    // The defaults 8 and 20 give 7 + 0..12, a last line of 7 to 19 and so 8 to 20 lines before
    // normalising.
    const int last = o.minLines - 1 + static_cast<int>(rng() % static_cast<unsigned>(o.maxLines - o.minLines + 1));
    kit::ChartBuilder b;
    b.Lines(last);
    std::vector<std::pair<int, int>> placed;
    for (int n = 0; n <= last; ++n) {
        const unsigned kind = rng() % 8;
        if (kind == 0) continue; // an empty line
        if (kind == 1) {         // formatting only
            b.Grid(n, static_cast<int>(rng() % 5), static_cast<int>(rng() % 19));
            continue;
        }
        b.Cell(n, 0, 0, "L" + std::to_string(n));
        for (int e = 1; e < 10; ++e)
            if (rng() % 4 == 0) b.Cell(n, e / 5, e % 5, RandomText(rng, 12));
        if (rng() % 3 == 0) b.Grid(n, static_cast<int>(rng() % 5), static_cast<int>(rng() % 19));
        const int symbols = static_cast<int>(rng() % static_cast<unsigned>(o.maxSymbols + 1));
        for (int p = 0; p < symbols; ++p) {
            kit::SymbolSpec spec;
            spec.dayNo = 1 + static_cast<int>(rng() % 300);
            spec.shape = static_cast<int>(rng() % 16);
            if (rng() % 2) spec.text = RandomText(rng, 20);
            b.Symbol(n, spec);
            placed.push_back({n, p});
        }
        // A connector always runs to a later symbol of its line: with 4 symbols, p = 1 leads to 2
        // or 3. The last symbol starts none, which also keeps the modulus above zero.
        for (int p = 0; p + 1 < symbols; ++p)
            if (rng() % 3 == 0) b.Connector(n, p, p + 1 + static_cast<int>(rng() % static_cast<unsigned>(symbols - p - 1)),
                                            static_cast<int>(rng() % 10));
    }
    // Links wait until all lines are built, since they may point to any line. With no symbols
    // placed, the modulus below would be zero.
    if (!placed.empty()) {
        LockChartBlocks();
        for (int i = 0; i < o.links; ++i) {
            auto [line, pos] = placed[rng() % placed.size()];
            // Drawn independently of the source, so both ends can be the same symbol.
            auto [tl, tp] = placed[rng() % placed.size()];
            AddTaskLink(line, pos, tl, tp, static_cast<int>(rng() % 4));
        }
        UnlockChartBlocks();
    }
    NormalizeLineCount(1);
    // Normalising can leave the last line below the allocated capacity, which is then cut to
    // match.
    if (s.nLastLine < s.nLineCapacity) SetTaskLineCapacity(s.nLastLine);
    UnlockChartBlocks();
    // Counted after normalising, which can change the number of lines; the page chosen therefore
    // exists.
    const int pages = (s.nLastLine + s.nLinesPerPage) / s.nLinesPerPage;
    s.nCurPage = static_cast<int16_t>(1 + rng() % static_cast<unsigned>(pages));
}

// `count` distinct lines of 0..last in random order.
inline std::vector<int> RandomSelection(std::mt19937& rng, int last, int count) {
    std::vector<int> all(static_cast<size_t>(last + 1));
    for (int i = 0; i <= last; ++i) all[static_cast<size_t>(i)] = i;
    // Shuffling all line numbers and keeping the first ones rules out duplicates; a count above
    // the number of lines selects them all.
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(static_cast<size_t>(std::min(count, last + 1)));
    return all;
}

// Keeps the given order and makes the first entry the selected line; an empty list sets both
// fields to -1.
inline void SelectLines(const std::vector<int>& lines) {
    SCHED& s = *lpSched;
    for (size_t i = 0; i < lines.size(); ++i) s.aSelLines[i] = static_cast<int16_t>(lines[i]);
    s.nSelLineLast = static_cast<int16_t>(static_cast<int>(lines.size()) - 1);
    s.nSelKind = SEL_LINE;
    s.Select_LineNo = lines.empty() ? -1 : s.aSelLines[0];
}

} // namespace linetest
