/*
 * Turns a chart's links into a set of edges that tests can compare before and after an operation.
 * The chart's four blocks are locked through Reader, the placed symbols are walked line by line,
 * and each link's target position is looked up in the symbol map to get a symbol number. Describe
 * prints the set in its sorted order, so equal graphs give equal texts.
 */
#include "tests/kit/link_graph.h"

#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "platform/mem.h"

#include <algorithm>
#include <sstream>

namespace kit {
namespace {

// A block locked for reading and unlocked again, so that the lock counts stay as found.
template <typename T> class Reader {
  public:
    explicit Reader(HGLOBAL h) : h_(h), p_(static_cast<const T*>(GlobalLock(h))) {}
    // A lock that failed is not undone, since that would take away a lock held by someone else.
    ~Reader() {
        if (p_) GlobalUnlock(h_);
    }
    // A copy would unlock the same block a second time.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    const T* get() const { return p_; }

  private:
    HGLOBAL h_;
    const T* p_;
};

} // namespace

LinkSet LinkGraph(const SCHED& s) {
    LinkSet out;
    Reader<TASKLINE> lines(s.hTaskLines);
    Reader<SYMMAP> map(s.hSymMap);
    Reader<SYM2> sym2(s.hSym2);
    Reader<SYM3> sym3(s.hSym3);
    if (!lines.get() || !map.get() || !sym2.get() || !sym3.get()) return out;

    const int32_t lineCount =
        std::min(RecordsIn(s.dwBytesTaskLines, kTaskLineBytes), RecordsIn(s.dwBytesSymMap, kSymMapRowBytes));
    // Takes the lowest of the three limits: nLastLine 120, capacity 99 and 100 records give 99.
    // With no records it is -1 and the walk below does nothing.
    const int last = std::min<int>({s.nLastLine, s.nLineCapacity, lineCount - 1});
    const int32_t symbols = std::min<int32_t>({s.nLastSymbol + 1, RecordsIn(s.dwBytesSym2, kSymRecordBytes),
                                               RecordsIn(s.dwBytesSym3, kSymRecordBytes)});
    // Maps a line and position to a symbol number, or -1 when either is out of range or the number
    // stored there is. It serves both the symbol holding a link and the link's target.
    auto symbolAt = [&](int line, int pos) -> int32_t {
        if (line < 0 || line > last || pos < 0) return -1;
        if (pos > LastSymbolPosition(lines.get()[line])) return -1;
        int32_t sym = map.get()[line].aSymbolNo[pos];
        return sym >= 0 && sym < symbols ? sym : -1;
    };

    for (int n = 0; n <= last; ++n) {
        for (int p = 0; p <= LastSymbolPosition(lines.get()[n]); ++p) {
            int32_t sym = symbolAt(n, p);
            if (sym < 0) continue;
            const SYM2& b = sym2.get()[sym];
            const SYM3& c = sym3.get()[sym];
            const int16_t link[kLinksPerSymbol][3] = {
                {b.nLink1Line, b.nLink1Sym, b.nLink1Style}, {b.nLink2Line, b.nLink2Sym, b.nLink2Style},
                {c.nLink3Line, c.nLink3Sym, c.nLink3Style}, {c.nLink4Line, c.nLink4Sym, c.nLink4Style},
                {c.nLink5Line, c.nLink5Sym, c.nLink5Style}};
            for (int k = 0; k < kLinksPerSymbol; ++k) {
                // A line of -1 marks an empty slot. A link that names a line but reaches no symbol
                // is kept with target -1, so that a broken link shows up as a changed edge.
                if (link[k][0] == -1) continue;
                out.insert({sym, k + 1, symbolAt(link[k][0], link[k][1]), link[k][2]});
            }
        }
    }
    return out;
}

LinkSet LinkGraph() {
    if (!bChartLocked || !lpSched) return {};
    return LinkGraph(*lpSched);
}

std::ostream& operator<<(std::ostream& os, const LinkEdge& e) {
    return os << e.from << "/" << e.slot << "->" << e.to << " style " << e.style;
}

std::string Describe(const LinkSet& links) {
    std::ostringstream os;
    os << links.size() << " links:";
    for (const LinkEdge& e : links) os << " [" << e << "]";
    return os.str();
}

} // namespace kit
