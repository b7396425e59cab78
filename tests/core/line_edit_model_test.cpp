// Random sequences of delete, cut, copy, paste and insert through the line-editing
// commands, checked after every step against a plain model of the chart: a list of
// lines with their cell texts and symbols (by symbol number and text) and the set of
// task links.
#include "core/line_edit.h"
#include "tests/core/line_edit_random_chart.h"
#include "tests/kit/invariants.h"
#include "tests/kit/line_layout.h"
#include "tests/kit/link_graph.h"

#include <set>
#include <sstream>

namespace {

using namespace linetest;

// One chart line as it is compared: ten cell texts, with element e standing for cell e % 5 of side
// e / 5, and the symbols in position order. symbols and symbolTexts run in parallel.
struct ModelLine {
    std::array<std::string, 10> cells;
    std::vector<int32_t> symbols;
    std::vector<std::string> symbolTexts;
    // Formatting does not count, so a line that has only a grid is unused and can be trimmed from
    // the end.
    bool used() const {
        if (!symbols.empty()) return true;
        for (const auto& c : cells)
            if (!c.empty()) return true;
        return false;
    }
    // Symbol numbers are compared too, so the chart must number pasted symbols exactly as the
    // model does.
    bool operator==(const ModelLine&) const = default;
};

struct Model {
    std::vector<ModelLine> lines;
    kit::LinkSet links;
    std::vector<ModelLine> buffer;
    // Number for the next pasted symbol. It only grows, so numbers of deleted symbols are not
    // given out again.
    int32_t nextSymbol = 0;
    int perPage = 7;

    void normalize() {
        int L = static_cast<int>(lines.size()) - 1;
        while (L >= 0 && !lines[static_cast<size_t>(L)].used()) --L;
        const int P = perPage;
        int target = L < 0 ? P - 1 : ((L + 1) % P == 0 ? L : ((L + 1) / P + 1) * P - 1);
        target = std::max(target, P - 1);
        lines.resize(static_cast<size_t>(target + 1));
    }
    // The buffer keeps the order of the selection, not that of the lines in the chart.
    void copy(const std::vector<int>& sel) {
        buffer.clear();
        for (int n : sel) buffer.push_back(lines[static_cast<size_t>(n)]);
    }
    // A link goes when either of its ends is removed. Links name symbols by number, so those that
    // stay need no change when lines move up. The lines are flagged first and dropped in one pass,
    // because the selection is unordered and its numbers refer to the old list.
    void remove(const std::vector<int>& sel) {
        std::set<int32_t> gone;
        std::vector<bool> removed(lines.size());
        for (int n : sel) {
            removed[static_cast<size_t>(n)] = true;
            for (int32_t s : lines[static_cast<size_t>(n)].symbols) gone.insert(s);
        }
        for (auto it = links.begin(); it != links.end();)
            it = gone.count(it->from) || gone.count(it->to) ? links.erase(it) : std::next(it);
        std::vector<ModelLine> kept;
        for (size_t n = 0; n < lines.size(); ++n)
            if (!removed[n]) kept.push_back(lines[n]);
        lines = kept;
        normalize();
    }
    // Numbers a copy of the buffer, line by line and by position within a line, so that each
    // further paste gets new numbers. No links are added for the pasted symbols.
    void paste(int n) {
        std::vector<ModelLine> in = buffer;
        for (ModelLine& l : in)
            for (int32_t& s : l.symbols) s = nextSymbol++;
        lines.insert(lines.begin() + n, in.begin(), in.end());
        normalize();
    }
    void insert(int n) {
        lines.insert(lines.begin() + n, ModelLine{});
        normalize();
    }
};

// The chart as the model sees it.
std::vector<ModelLine> chartLines() {
    SCHED& s = *lpSched;
    std::vector<ModelLine> out(static_cast<size_t>(s.nLastLine + 1));
    char text[kCellTextBuffer];
    for (int n = 0; n <= s.nLastLine; ++n) {
        ModelLine& m = out[static_cast<size_t>(n)];
        for (int e = 0; e < 10; ++e) {
            GetCellText(e % 5, n, text, e / 5);
            m.cells[static_cast<size_t>(e)] = text;
        }
        for (int p = 0; p <= LastSymbolPosition(s.lpTaskLines[n]); ++p) {
            const int32_t sym = SymbolAt(s, n, p);
            m.symbols.push_back(sym);
            GetSymbolText(sym, text);
            m.symbolTexts.push_back(text);
        }
    }
    UnlockChartBlocks();
    return out;
}

std::string describe(const std::vector<ModelLine>& lines) {
    std::ostringstream os;
    for (size_t n = 0; n < lines.size(); ++n) {
        os << n << ":";
        for (const auto& c : lines[n].cells) os << " [" << c << "]";
        for (size_t i = 0; i < lines[n].symbols.size(); ++i)
            os << " #" << lines[n].symbols[i] << "(" << lines[n].symbolTexts[i] << ")";
        os << "\n";
    }
    return os.str();
}

// Centres of the current page's lines lie at device y 50 + 100 i.
void layout(SCHED& s) {
    s.nLinesTop = 0;
    s.nLinesBottom = 9250;
    s.dLineSpacing = 100;
    s.lScaleNumY = s.lScaleDenY = 1;
    s.nScrollY = 0;
    kit::LayoutCurrentPage();
}

// Where the model expects a paste at device y.
int modelPastePosition(const SCHED& s, int selected, int y) {
    const int first = s.nPageFirstLine;
    auto centre = [&](int n) { return 50 + 100 * (n - first); };
    if (selected >= 0) return y < centre(selected) ? selected : selected + 1;
    const int last = std::min<int>(s.nPageLastLine, s.nLastLine);
    const int point = y + 32;
    int best = first;
    for (int n = first + 1; n <= last; ++n)
        if (std::abs(point - centre(n)) < std::abs(point - centre(best))) best = n;
    if (point > centre(best)) {
        const int n = best + 1;
        return n == s.nLastLine ? s.nLastLine - 1 : n;
    }
    return best;
}

TEST(LineEditModel, RandomSequencesKeepTextsSymbolsAndLinks) {
    const unsigned seeds[] = {11, 23, 37, 41, 59, 67, 73, 89, 97, 101, 113, 127};
    for (unsigned seed : seeds) {
        kit::ScopedChart chart;
        BuildRandomChart(seed, {.minLines = 30, .maxLines = 30, .maxSymbols = 3, .links = 40});
        SCHED& s = *chart;
        Model model;
        // BuildRandomChart picks the page length from the seed, so the model must take it over
        // before it normalises anything.
        model.perPage = s.nLinesPerPage;
        model.lines = chartLines();
        model.links = kit::LinkGraph();
        model.nextSymbol = s.nLastSymbol + 1;
        // Without links at the start, the comparison of links would prove nothing.
        ASSERT_FALSE(model.links.empty());
        std::mt19937 rng(seed);
        for (int step = 0; step < 200; ++step) {
            std::ostringstream what;
            what << "seed " << seed << " step " << step << ": ";
            const int last = s.nLastLine;
            const unsigned op = rng() % 5;
            if (op <= 2) {
                const std::vector<int> sel = RandomSelection(rng, last, 1 + static_cast<int>(rng() % 30));
                SelectLines(sel);
                what << (op == 0 ? "delete" : op == 1 ? "cut" : "copy") << " of " << sel.size() << " lines";
                if (op == 0) {
                    ASSERT_TRUE(DeleteLinesCommand()) << what.str();
                    model.remove(sel);
                } else {
                    ASSERT_TRUE(CutCopyLinesCommand(op == 2)) << what.str();
                    model.copy(sel);
                    if (op == 1) model.remove(sel);
                    else model.normalize();
                }
            } else if (op == 3) {
                // Nothing has been cut or copied yet, so the step is skipped without any checks.
                if (model.buffer.empty()) continue;
                // Rounds up: 14 lines at 7 per page give (13 + 7) / 7 = 2 pages, 15 lines give 3.
                const int pages = (s.nLastLine + s.nLinesPerPage) / s.nLinesPerPage;
                s.nCurPage = static_cast<int16_t>(1 + rng() % static_cast<unsigned>(pages));
                // Has to follow the choice of page, since it lays out the current page and the
                // page's line range is used below.
                layout(s);
                const int pageLast = std::min<int>(s.nPageLastLine, s.nLastLine);
                int selected = -1;
                if (rng() % 2)
                    selected = s.nPageFirstLine + static_cast<int>(rng() % static_cast<unsigned>(pageLast - s.nPageFirstLine + 1));
                s.Select_LineNo = static_cast<int16_t>(selected);
                s.nSelLineLast = -1;
                // Runs from -50 to 49 past the page's last line slot, so clicks above the first
                // centre and below the last one occur too.
                const int y = static_cast<int>(rng() % static_cast<unsigned>(100 * s.nLinesPerPage + 100)) - 50;
                // Worked out before the command, which changes the line numbers it depends on.
                const int n = modelPastePosition(s, selected, y);
                what << "paste of " << model.buffer.size() << " lines, selection " << selected << ", y " << y
                     << " at " << n;
                ASSERT_TRUE(PasteLinesClick(y)) << what.str();
                model.paste(n);
            } else {
                s.nCurPage = 1;
                layout(s);
                const int selected = static_cast<int>(rng() % static_cast<unsigned>(last + 1));
                const int after = rng() % 2 ? 1 : -1;
                s.Select_LineNo = static_cast<int16_t>(selected);
                what << "insert " << (after == 1 ? "after " : "before ") << selected;
                ASSERT_TRUE(InsertLineCommand(after)) << what.str();
                model.insert(after == 1 ? selected + 1 : selected);
                // The new line becomes the selected one; inserting before a line therefore leaves
                // the number unchanged.
                EXPECT_EQ(after == 1 ? selected + 1 : selected, s.Select_LineNo) << what.str();
            }
            SCOPED_TRACE(what.str());
            kit::CheckChartInvariants({.pageRule = true});
            const std::vector<ModelLine> lines = chartLines();
            // Stops at the first difference, because later steps would build on a model that no
            // longer matches.
            ASSERT_EQ(model.lines, lines) << "model:\n" << describe(model.lines) << "chart:\n" << describe(lines);
            ASSERT_EQ(model.links, kit::LinkGraph())
                << "model: " << kit::Describe(model.links) << "\nchart: " << kit::Describe(kit::LinkGraph());
        }
    }
}

} // namespace
