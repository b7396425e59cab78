#include "render/task_links.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/pens.h"

#include <algorithm>
#include <vector>

namespace {

struct LinkRef {
    int16_t line;
    int16_t symbol;
    int16_t style;
};

// The five links of a symbol in order.
void symbolLinks(SCHED& s, int32_t n, LinkRef out[kLinksPerSymbol]) {
    TaskLinkRef refs[kLinksPerSymbol];
    SymbolLinks(s, n, refs);
    for (int k = 0; k < kLinksPerSymbol; ++k)
        out[k] = {*refs[k].line, *refs[k].pos, *refs[k].style};
}

bool validSymbol(const SCHED& s, int32_t n) {
    return n >= 0 && n <= s.nLastSymbol && n < SymbolRecords();
}

// The last position of a line's symbols, -1 none (damaged counts as none), within what
// the chart stores.
int lastPosition(const SCHED& s, int line) {
    if (line < 0 || line >= TaskLineRecords() || line >= SymMapRows()) return -1;
    return LastSymbolPosition(s.lpTaskLines[line]);
}

// The links that reach the lines of one page from lines on other pages, grouped by
// their target (line, position). Each group keeps the source line and the link's
// vertical palette entry in the order of a scan over source lines, then their
// positions, then links 1 to 5. It is built at the first link drawn in a pass and
// dropped when the pass ends.
struct LinkIndex {
    bool built = false;
    int first = 0, last = -1;   // the target lines it covers
    std::vector<int32_t> start; // per target slot: first entry; one more slot at the end
    struct Entry {
        int16_t sourceLine;
        int16_t style;
    };
    std::vector<Entry> entries;

    void build(const SCHED& s, int firstLine, int lastLine, int linesPerPage) {
        built = true;
        first = firstLine;
        last = lastLine;
        const int slots = (last - first + 1) * kSymbolsPerLine;
        struct Hit {
            int32_t slot;
            Entry entry;
        };
        std::vector<Hit> hits;
        // One pass over every link of the chart: a link whose target line is not on the
        // page is passed over at its first comparison.
        const uint32_t span = uint32_t(last - first);
        const int32_t symbolLimit = std::min<int32_t>(s.nLastSymbol, SymbolRecords() - 1);
        const int lineLimit = std::min<int>({s.nLastLine, TaskLineRecords() - 1, SymMapRows() - 1});
        auto onPage = [&](int16_t line) { return uint32_t(line - first) <= span; };
        for (int j = 0; j <= lineLimit; ++j) {
            // The walk leaves the cache behind the page's drawing; fetching a few lines
            // ahead keeps it from waiting on memory.
            if (j + 8 <= lineLimit) {
                __builtin_prefetch(&s.lpTaskLines[j + 8]);
                __builtin_prefetch(s.lpSymMap[j + 8].aSymbolNo.data());
            }
            const int lastPos = LastSymbolPosition(s.lpTaskLines[j]);
            const int32_t* numbers = s.lpSymMap[j].aSymbolNo.data();
            for (int p = 0; p <= lastPos; ++p) {
                const int32_t n = numbers[p];
                if (n < 0 || n > symbolLimit) continue;
                if (n + 32 <= symbolLimit) {
                    __builtin_prefetch(&s.lpSym2[n + 32]);
                    __builtin_prefetch(&s.lpSym3[n + 32]);
                }
                const SYM2& a = s.lpSym2[n];
                const SYM3& b = s.lpSym3[n];
                if (!(onPage(a.nLink1Line) | onPage(a.nLink2Line) | onPage(b.nLink3Line) |
                      onPage(b.nLink4Line) | onPage(b.nLink5Line)))
                    continue;
                const LinkRef links[kLinksPerSymbol] = {{a.nLink1Line, a.nLink1Sym, a.nLink1Style},
                                                        {a.nLink2Line, a.nLink2Sym, a.nLink2Style},
                                                        {b.nLink3Line, b.nLink3Sym, b.nLink3Style},
                                                        {b.nLink4Line, b.nLink4Sym, b.nLink4Style},
                                                        {b.nLink5Line, b.nLink5Sym, b.nLink5Style}};
                for (const LinkRef& l : links) {
                    if (!onPage(l.line) || l.symbol < 0 || l.symbol > kMaxSymbolPosition ||
                        l.style < 0 || l.style > 3)
                        continue;
                    if (l.line / linesPerPage == j / linesPerPage) continue;
                    hits.push_back(
                        {(l.line - first) * kSymbolsPerLine + l.symbol, {int16_t(j), l.style}});
                }
            }
        }
        // A counting sort keeps the scan order within each target.
        start.assign(size_t(slots) + 1, 0);
        for (const Hit& h : hits)
            ++start[size_t(h.slot) + 1];
        for (int i = 0; i < slots; ++i)
            start[size_t(i) + 1] += start[size_t(i)];
        entries.resize(hits.size());
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        for (const Hit& h : hits)
            entries[size_t(next[size_t(h.slot)]++)] = h.entry;
    }

    // The entries of target (line, position), or an empty range.
    std::pair<const Entry*, const Entry*> at(int line, int position) const {
        if (!built || line < first || line > last) return {nullptr, nullptr};
        const size_t slot = size_t(line - first) * kSymbolsPerLine + size_t(position);
        return {entries.data() + start[slot], entries.data() + start[slot + 1]};
    }
};

LinkIndex linkIndex;

int X(int x) {
    return LogicalToDeviceX(x);
}
int Y(int y) {
    return LogicalToDeviceY(y);
}

} // namespace

void DropLinkIndex() {
    linkIndex = LinkIndex{};
}

void DrawLineLinks(int line) {
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) {
        ShowMessageById(s.hwndChart, 21, kMessagePlain);
        return;
    }
    if (nOutputKind == OUT_SCREEN && hwndDrawPane != s.hwndMainPane) return;
    if (line > s.nLastLine || line > s.nLineCapacity || line < 0) return;
    const int lastSym = lastPosition(s, line);
    if (lastSym < 0) return;

    const int perPage = LinesPerPage(s.nLinesPerPage);
    const int pages = ChartPageCount(s);
    const bool stubs = s.nPageFirstLine >= 0 && pages > 1;

    if (stubs && !(linkIndex.built && line >= linkIndex.first && line <= linkIndex.last)) {
        // Index the lines of the page being painted (or just this line when it lies
        // outside the page).
        int from = std::max<int>(s.nPageFirstLine, 0),
            to = std::min<int>(s.nPageLastLine, s.nLastLine);
        if (line < from || line > to) from = to = line;
        linkIndex.build(s, from, to, perPage);
    }

    const TASKLINE& t = s.lpTaskLines[line];
    const int y = Y(t.nLineY2);
    for (int i = 0; i <= lastSym; ++i) {
        const int32_t n = s.lpSymMap[line].aSymbolNo[i];
        if (!validSymbol(s, n)) continue;
        int x = X(s.lpSym2[n].nSymX);

        if (stubs) {
            auto [from, to] = linkIndex.at(line, i);
            for (auto e = from; e != to; ++e) {
                SelectChartPen(hdcOut, s.aPaletteVConn.linePattern()[e->style],
                               s.aPaletteVConn.color()[e->style]);
                MoveTo(hdcOut, x, Y(e->sourceLine < line ? s.nLinesTop : s.nLinesBottom));
                LineTo(hdcOut, x, y);
            }
        }

        LinkRef links[kLinksPerSymbol];
        symbolLinks(s, n, links);
        for (const LinkRef& l : links) {
            const int m = l.line;
            if (m == line || m > s.nLineCapacity || m > s.nLastLine || m < 0) continue;
            const int targetLast = lastPosition(s, m);
            if (l.symbol < 0 || l.symbol > targetLast) continue;
            const int32_t target = s.lpSymMap[m].aSymbolNo[l.symbol];
            if (!validSymbol(s, target) || l.style < 0 || l.style > 3) continue;
            int tx, ty;
            if (m > s.nPageLastLine) {
                tx = X(TruncToWord(double(SymbolDateX(m, l.symbol))));
                ty = Y(s.nLinesBottom);
            } else if (m < s.nPageFirstLine) {
                tx = X(TruncToWord(double(SymbolDateX(m, l.symbol))));
                ty = Y(s.nLinesTop);
            } else {
                tx = X(s.lpSym2[target].nSymX);
                ty = Y(s.lpTaskLines[m].nLineY2);
            }
            if (x == -1) x = tx;
            if (tx == -1) tx = x;
            DrawVertConnector(hdcOut, 1.0, 1.0, x, y, tx, ty, 1.0, 0,
                              s.aPaletteVConn.linePattern()[l.style],
                              s.aPaletteVConn.color()[l.style], s.aPaletteVConn.shape()[l.style]);
        }
    }
}
