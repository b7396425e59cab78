/*
 * Walks the locked chart blocks and collects a text for each broken rule. A first pass over the
 * line storage checks cell texts and symbol numbers, and a second pass follows the links,
 * connectors and symbol texts of the placed symbols. Both passes gather the byte ranges of valid
 * texts, which are then sorted and compared for overlaps, and the column heaps are checked last.
 * The passes skip references they cannot follow, so one bad value does not stop the rest of the
 * check. CheckChartInvariants turns the collected texts into test failures.
 */
#include "tests/kit/invariants.h"

#include "core/chart_blocks.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/mem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

namespace kit {
namespace {

// The end is exclusive, so two texts that merely touch, such as 1..5 and 5..9, do not overlap.
struct Span {
    int64_t begin, end; // bytes begin..end-1
    std::string owner;
};

std::string where(int line, int pos = -1) {
    std::ostringstream os;
    os << "line " << line;
    if (pos >= 0) os << " position " << pos;
    return os.str();
}

// Comparing neighbours after sorting by begin is enough to detect an overlap. If a span reaches
// into a later one, it also reaches into the span right after it, because that one begins no
// later. Not each overlapping pair is listed: with 0..100, 10..20 and 50..60, only the second is
// reported against the first.
void checkOverlaps(std::vector<Span> spans, const std::string& heap, std::vector<std::string>& out) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].begin < spans[i - 1].end)
            out.push_back(heap + ": text of " + spans[i].owner + " overlaps " + spans[i - 1].owner);
}

} // namespace

std::vector<std::string> ChartInvariantViolations(InvariantOptions options) {
    std::vector<std::string> out;
    // Having no chart counts as a violation, so a test that forgot to open one fails instead of
    // passing unchecked.
    if (!bChartLocked || !lpSched) return {"no chart is locked"};
    SCHED& s = *lpSched;
    // The lock state is noted before locking, because the unlock at the end must happen only if
    // the blocks were unlocked on entry.
    const bool wasLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    if (!s.bBlocksLocked) {
        out.push_back("the chart blocks cannot be locked");
        return out;
    }
    auto fail = [&](const std::string& m) { out.push_back(m); };

    // nLineCapacity is the highest line index, not a count: a capacity of 99 needs records 0..99,
    // which is 100 of them. nLastSymbol is treated the same way below.
    if (TaskLineRecords() < s.nLineCapacity + 1) fail("task-line storage is short of nLineCapacity");
    if (SymMapRows() < s.nLineCapacity + 1) fail("symbol-map storage is short of nLineCapacity");
    if (SymbolRecords() < s.nLastSymbol + 1) fail("symbol storage is short of nLastSymbol");
    if (s.nLastLine > s.nLineCapacity) fail("nLastLine is above nLineCapacity");
    if (s.nLastLine > kMaxLineIndex) fail("nLastLine is above 7999");
    // With 40 lines per page, nLastLine 79 passes because 80 % 40 is 0, and 80 fails because 81 %
    // 40 is 1. The test for a positive page size also keeps the remainder from dividing by zero.
    if (options.pageRule && s.nLinesPerPage > 0 && s.nLastLine != kMaxLineIndex &&
        (s.nLastLine + 1) % s.nLinesPerPage != 0)
        fail("nLastLine + 1 is not a whole number of pages");

    // The walk is bounded by the task-line records that exist, even when the capacity check above
    // has failed. A capacity of 99 with 80 records gives 79.
    const int capacity = std::min<int>(s.nLineCapacity, TaskLineRecords() - 1);
    std::set<int32_t> seen;
    std::vector<Span> cellSpans[kColumnCount];
    std::vector<Span> symSpans;

    for (int n = 0; n <= capacity; ++n) {
        const TASKLINE& t = s.lpTaskLines[n];
        if (t.nLastSym < -1 || t.nLastSym > kMaxSymbolPosition) {
            fail(where(n) + ": nLastSym " + std::to_string(t.nLastSym) + " outside -1..127");
            // nLastSym bounds the symbol loop below, so a line with a bad value is left out
            // altogether, its cell texts included.
            continue;
        }
        // Cell texts.
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kColumnsPerSide; ++i) {
                // The heap for a cell depends on side and index together, so spans are grouped by
                // this element number and not by i.
                int e = SideColumnElement(side, i);
                int32_t off = side ? t.lRightTextOff[i] : t.lLeftTextOff[i];
                int16_t len = side ? t.nRightTextLen[i] : t.nLeftTextLen[i];
                std::string cell = where(n) + " cell " + std::to_string(e);
                // An offset of -1 marks an empty cell, whose length must then be 0.
                if (off == -1) {
                    if (len != 0) fail(cell + ": no text but length " + std::to_string(len));
                } else if (off < 1 || len < 1 || len > 399 ||
                           int64_t{off} + len - 1 > s.ColumnTextLen[e] ||
                           int64_t{off} + len > s.dwBytesColumnText[e]) {
                    fail(cell + ": text reference outside its heap");
                } else {
                    // Stray text is reported and still joins the overlap check, since it occupies
                    // heap bytes like any other.
                    if (n > s.nLastLine) fail(cell + ": text after nLastLine");
                    cellSpans[e].push_back({off, off + len, cell});
                }
            }
        // Lines past nLastLine are visited just to prove that they are empty; their symbol maps
        // are not read.
        if (n > s.nLastLine) {
            if (t.nLastSym >= 0) fail(where(n) + ": symbols after nLastLine");
            continue;
        }
        for (int p = 0; p <= t.nLastSym; ++p) {
            int32_t sym = s.lpSymMap[n].aSymbolNo[p];
            if (sym < 0 || sym > s.nLastSymbol) {
                fail(where(n, p) + ": symbol number " + std::to_string(sym) + " outside 0..nLastSymbol");
                continue;
            }
            // The set covers the whole chart, so a symbol number may sit at one position on one
            // line. Numbers out of range never enter it.
            if (!seen.insert(sym).second)
                fail(where(n, p) + ": symbol number " + std::to_string(sym) + " used twice");
        }
    }

    // Links, connectors and symbol texts of every placed symbol.
    for (int n = 0; n <= std::min<int>(s.nLastLine, capacity); ++n) {
        const TASKLINE& t = s.lpTaskLines[n];
        // The first pass has already reported bad lines and numbers, so this pass steps over them
        // without a second message.
        if (t.nLastSym < 0 || t.nLastSym > kMaxSymbolPosition) continue;
        for (int p = 0; p <= t.nLastSym; ++p) {
            int32_t sym = s.lpSymMap[n].aSymbolNo[p];
            if (sym < 0 || sym > s.nLastSymbol) continue;
            const SYM2& s2 = s.lpSym2[sym];
            const SYM3& s3 = s.lpSym3[sym];
            // Slots 1 and 2 live in SYM2 and slots 3 to 5 in SYM3; the array lets one loop check
            // the five alike.
            const std::pair<int16_t, int16_t> links[kLinksPerSymbol] = {
                {s2.nLink1Line, s2.nLink1Sym}, {s2.nLink2Line, s2.nLink2Sym},
                {s3.nLink3Line, s3.nLink3Sym}, {s3.nLink4Line, s3.nLink4Sym},
                {s3.nLink5Line, s3.nLink5Sym}};
            for (int k = 0; k < kLinksPerSymbol; ++k) {
                auto [line, pos] = links[k];
                if (line == -1) continue;
                // The order matters: the line is proved to be in range before its record is read
                // for the last position.
                bool ok = line >= 0 && line <= s.nLastLine && line <= capacity && pos >= 0 &&
                          pos <= LastSymbolPosition(s.lpTaskLines[line]);
                if (!ok)
                    fail(where(n, p) + ": link " + std::to_string(k + 1) + " names " +
                         where(line, pos) + ", which holds no symbol");
            }
            // Connectors hold a position on the same line, with -1 for none. A connector back to
            // its own symbol is also a violation.
            for (int16_t next : {s2.nNextSym, s2.nNextSym2}) {
                if (next == -1) continue;
                if (next < 0 || next > t.nLastSym || next == p)
                    fail(where(n, p) + ": connector to position " + std::to_string(next));
            }
            // Unlike cell texts, symbol texts may start at offset 0. Offset 0 with length 20 ends
            // at 20, so nSymTextLast must be at least 19 and the heap at least 20 bytes.
            if (s2.nSymTextOff != -1) {
                const int64_t end = int64_t{s2.nSymTextOff} + s2.nSymTextLen;
                if (s2.nSymTextOff < 0 || s2.nSymTextLen < 1 || s2.nSymTextLen > 179 ||
                    end - 1 > s.nSymTextLast || end > s.dwBytesSymText)
                    fail(where(n, p) + ": symbol text reference outside the heap");
                else
                    symSpans.push_back({s2.nSymTextOff, s2.nSymTextOff + s2.nSymTextLen, where(n, p)});
            }
        }
    }
    for (int e = 0; e < kColumnCount; ++e)
        checkOverlaps(cellSpans[e], "column heap " + std::to_string(e), out);
    checkOverlaps(symSpans, "symbol-text heap", out);

    // The column heaps: each described by its size and used length, each held once, and
    // none of them the column-delete undo copy's.
    std::set<uint32_t> heaps;
    for (int e = 0; e < kColumnCount; ++e) {
        const std::string col = "column " + std::to_string(e);
        const HGLOBAL h = s.hColumnText[e];
        if (static_cast<int64_t>(GlobalSize(h)) != s.dwBytesColumnText[e])
            fail(col + ": allocated size " + std::to_string(s.dwBytesColumnText[e]) + " is not its heap's " +
                 std::to_string(GlobalSize(h)));
        if (s.ColumnTextLen[e] > s.dwBytesColumnText[e]) fail(col + ": used length past its size");
        // Two columns sharing one heap would write into the same memory, which the overlap check
        // cannot see because it looks at one column at a time.
        if (h && !heaps.insert(h.id).second) fail(col + ": heap held by another column too");
        if (h && h == s.hUndoColumnText) fail(col + ": heap is the undo copy's");
        // LockChartBlocks has run by now, so a heap with lock count 0 was left out of the locking.
        if (h && GlobalLockCount(h) == 0) fail(col + ": heap not locked with the chart blocks");
    }
    if (s.hUndoColumnText && GlobalLockCount(s.hUndoColumnText) != 0) fail("the undo copy's heap is locked");

    if (!wasLocked) UnlockChartBlocks();
    return out;
}

void CheckChartInvariants(InvariantOptions options) {
    for (const std::string& v : ChartInvariantViolations(options)) ADD_FAILURE() << v;
}

} // namespace kit
