/*
 * Turns the current chart into a list of text lines, one per group of values, and finds the first
 * line in which two such lists differ. The lines come in a fixed order and carry names, so two
 * captures can be compared by position and the difference reads as a message. The chart may come
 * from damaged input, so indexes and text references are checked before use and bad ones are
 * written as a marker. Capturing locks the chart's blocks if needed and then restores their
 * earlier lock state.
 */
#include "tests/kit/snapshot.h"

#include "core/chart_blocks.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/sched.h"

#include <algorithm>
#include <sstream>

namespace kit {
namespace {

// Holds only a reference to the list, so the snapshot must outlive it.
class Writer {
  public:
    explicit Writer(std::vector<std::string>& out) : out_(out) {}
    template <typename... T> void operator()(const std::string& name, const T&... values) {
        std::ostringstream os;
        // Puts a blank before each value, so w("objects", 1, -1) gives "objects = 1 -1".
        os << name << " =";
        ((os << ' ' << values), ...);
        out_.push_back(os.str());
    }
    template <typename A> void array(const std::string& name, const A& a) {
        std::ostringstream os;
        os << name << " =";
        for (const auto& v : a) os << ' ' << v;
        out_.push_back(os.str());
    }

  private:
    std::vector<std::string>& out_;
};

// Bytes of a heap within its allocated size; out-of-range references read as "<bad>".
std::string heapText(const char* heap, int64_t size, int64_t off, int64_t len) {
    // An offset of -1 means no text and is tested first, so it is not mistaken for a bad
    // reference.
    if (off == -1) return "<none>";
    // The 64-bit parameters keep the sum from overflowing when a damaged offset is near the 32-bit
    // limit. Text that ends exactly at the heap's size is still accepted.
    if (!heap || off < 0 || len < 0 || off + len > size) return "<bad>";
    return "\"" + std::string(heap + off, static_cast<size_t>(len)) + "\"";
}

} // namespace

Snapshot CaptureChart() {
    Snapshot snap;
    // Without a chart the snapshot is this single line, so two such captures compare as equal.
    if (!bChartLocked || !lpSched) {
        snap.lines.push_back("no chart");
        return snap;
    }
    SCHED& s = *lpSched;
    Writer w(snap.lines);
    w("nLastLine", s.nLastLine);
    w("nLineCapacity", s.nLineCapacity);
    w("nLastSymbol", s.nLastSymbol);
    w("nSymTextLast", s.nSymTextLast);
    w.array("ColumnTextLen", s.ColumnTextLen);
    w("nCurPage", s.nCurPage);
    w("selection", s.nSelKind, s.Select_LineNo, s.nSelSymbol, s.nSelLineLast);
    w("objects", s.nFreeTextLast, s.nPictureLast, s.nLineObjLast, s.nBoxObjLast, s.nCircleObjLast);
    w("sizes", s.dwBytesTaskLines, s.dwBytesSymMap, s.dwBytesSym1, s.dwBytesSym2, s.dwBytesSym3,
      s.dwBytesSymText);
    w.array("dwBytesColumnText", s.dwBytesColumnText);
    w("object sizes", s.dwBytesFreeTexts, s.dwBytesFreeTextHeap, s.dwBytesPictures,
      s.dwBytesLineObjs, s.dwBytesBoxObjs, s.dwBytesCircleObjs);

    // Remembered before locking, so that a caller who already holds the blocks locked finds them
    // so afterwards.
    const bool wasLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    if (!s.bBlocksLocked) return snap;
    const int lines = std::min<int>(s.nLineCapacity, TaskLineRecords() - 1);
    const int32_t symbols = std::min<int32_t>(s.nLastSymbol, SymbolRecords() - 1);
    for (int n = 0; n <= lines; ++n) {
        const TASKLINE& t = s.lpTaskLines[n];
        std::string L = "line " + std::to_string(n) + " ";
        w(L + "fields", t.nDateOffsetDir, t.nDateOffsetDays, t.nTextColor, t.nTextStyle,
          t.nTextUnderline, t.nTextSize, t.nLastSym, t.nGridStyle, t.nGridColor, t.nGridLeft,
          t.nGridRight, t.nGridDate, t.nGridSpare);
        w.array(L + "align left", t.nLeftAlign);
        w.array(L + "align right", t.nRightAlign);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kColumnsPerSide; ++i) {
                int e = SideColumnElement(side, i);
                int32_t off = side ? t.lRightTextOff[i] : t.lLeftTextOff[i];
                int16_t len = side ? t.nRightTextLen[i] : t.nLeftTextLen[i];
                w(L + "cell " + std::to_string(e),
                  heapText(s.lpColumnText[e], s.dwBytesColumnText[e], off, len));
            }
        for (int p = 0; p <= LastSymbolPosition(t); ++p) {
            int32_t sym = s.lpSymMap[n].aSymbolNo[p];
            std::string P = L + "position " + std::to_string(p) + " ";
            // A bad symbol number is recorded and its position skipped, because it would index
            // outside the three symbol blocks.
            if (sym < 0 || sym > symbols) {
                w(P + "symbol", "<bad>", sym);
                continue;
            }
            const SYM1& a = s.lpSym1[sym];
            const SYM2& b = s.lpSym2[sym];
            const SYM3& c = s.lpSym3[sym];
            w(P + "symbol", sym);
            w(P + "sym1", a.nSymTextStyle, a.nSymTextUnderline, a.nDateHPlace, a.nTextHPlace,
              a.nSymShape, a.nDateVPlace, a.nTextVPlace, a.nSymTextSize, a.nSymMonth, a.nSymDay,
              a.nSymYear, a.nSymDayNo, a.nSymHour, a.lSymDayNo, a.bSymMarked);
            w(P + "sym2", b.fSymSize, b.nNextSym, b.nNextStyle, b.nNextSym2, b.nNextStyle2,
              b.nLink1Line, b.nLink1Sym, b.nLink1Style, b.nLink2Line, b.nLink2Sym, b.nLink2Style);
            w(P + "sym3", c.lSymMinute, c.nLink3Line, c.nLink3Sym, c.nLink3Style, c.nLink4Line,
              c.nLink4Sym, c.nLink4Style, c.nLink5Line, c.nLink5Sym, c.nLink5Style);
            // Symbol text without an offset gets length 0, so its stored length plays no part.
            w(P + "text", heapText(s.lpSymText, s.dwBytesSymText,
                                   b.nSymTextOff, b.nSymTextOff == -1 ? 0 : b.nSymTextLen));
        }
    }
    if (!wasLocked) UnlockChartBlocks();
    return snap;
}

std::string FirstDifference(const Snapshot& a, const Snapshot& b) {
    size_t n = std::min(a.lines.size(), b.lines.size());
    for (size_t i = 0; i < n; ++i)
        if (a.lines[i] != b.lines[i]) return "before: " + a.lines[i] + "\nafter:  " + b.lines[i];
    if (a.lines.size() != b.lines.size())
        return a.lines.size() > b.lines.size() ? "before has more: " + a.lines[n]
                                               : "after has more: " + b.lines[n];
    return "";
}

} // namespace kit
