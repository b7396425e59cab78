// The reader of KV31A chart files. Every count taken from the file is bounded before it
// is used (files/chart_read_common.h): texts are kept up to their field's size and the
// rest is skipped, a line keeps its first 128 symbols, the chart its lines up to 7999, a
// free text its first 40 line lengths, and every growth is checked. A failed or
// early-ended settings block, and a short read anywhere, make the result -1; what was
// read stays.
#include "files/chart_v31a.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_read_common.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "files/settings_v31a.h"

using namespace chartread;

namespace {

constexpr ChartLayout kLayout = ChartLayout::V31A;

SCHED& chart() {
    return *lpSched;
}

// A link's line raised by the merge's first line; a line outside the chart clears the
// link's line and position.
void raiseLink(int16_t& line, int16_t& pos) {
    RaiseLink(line, pos, NegativeLink::Raised);
}

// Reads one task-line record into chart line `line`, or reads and drops it for line -1.
// 1 or -1.
int readLineRecord(HFILE h, int line) {
    SCHED& s = chart();
    if (ReadCellTexts(h, line) < 0) return -1;
    Fields f{h};
    int16_t words[12];
    for (int16_t& w : words)
        w = f.i();
    const int16_t last = f.i();
    if (!f.ok) return -1;
    if (line >= 0) {
        TASKLINE& t = s.lpTaskLines[line];
        StoreLineWords(t, words);
        t.nLastSym = -1;
    }
    return ReadLineSymbols(h, line, last, ReadSymbolV31A, kLayout);
}

int readFileLine(HFILE h, int line, int32_t /*k*/) {
    return readLineRecord(h, line);
}

// The chart read, block by block; the result of ReadChartV31A before the short-read test.
int16_t readChart(HWND hwnd, HFILE h) {
    int16_t result = -1;
    if (!ReadLeadingBlocks(hwnd, h, ReadSettingsV31A, LastLine::AtLastKept, readFileLine, &result))
        return result;
    LockFreeTexts();
    Relock r{UnlockFreeTexts};
    return ReadFreeTextExtrasV31A(h) < 0 ? -1 : 1;
}

} // namespace

int16_t ReadSymbolV31A(int line, int pos, HFILE h) {
    SCHED& s = chart();
    const int32_t sym = s.nLastSymbol;
    if (sym < 0 || sym >= SymbolRecords() || line < 0 || line > s.nLineCapacity || pos < 0 ||
        pos > kMaxSymbolPosition)
        return 0;
    s.lpSymMap[line].aSymbolNo[pos] = sym;
    SymbolRecord r;
    r.b.nNextSym = r.b.nNextSym2 = -1;
    r.b.nLink1Line = r.b.nLink1Sym = r.b.nLink2Line = r.b.nLink2Sym = -1;
    const int result = ReadSymbolRecord(h, r, kLayout);
    if (result == 0) {
        // A symbol without anything, so that the number holds nothing left from before.
        r = SymbolRecord{};
        r.b.nNextSym = r.b.nNextSym2 = -1;
        r.b.nLink1Line = r.b.nLink1Sym = r.b.nLink2Line = r.b.nLink2Sym = -1;
    }
    // A link 2 to line 0 is how this version wrote no link 2.
    if (r.b.nLink2Line == 0) r.b.nLink2Line = r.b.nLink2Sym = -1;
    raiseLink(r.b.nLink1Line, r.b.nLink1Sym);
    raiseLink(r.b.nLink2Line, r.b.nLink2Sym);
    r.b.fSymSize = 0.0f; // the chart's size
    r.b.nSymTextOff = -1;
    r.b.nSymTextLen = 0;
    s.lpSym1[sym] = r.a;
    s.lpSym2[sym] = r.b;
    // Links 3 to 5 and the minute are not in this version; the links' styles stay as the
    // records hold them.
    SYM3& c = s.lpSym3[sym];
    c.lSymMinute = 0;
    c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
    if (result <= 0) return static_cast<int16_t>(result);
    if (r.textCount > 0 && !SetSymbolText(sym, r.text)) {
        ReportNoMemory();
        return -1;
    }
    return 1;
}

int16_t ReadTaskLineV31A(HFILE h, int line) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = chart();
    LockChartBlocks();
    if (!s.bBlocksLocked || line < 0 || line > s.nLineCapacity) return -1;
    if (!bMergeChart) rs.firstLine = 0;
    return static_cast<int16_t>(readLineRecord(h, line));
}

int16_t ReadFreeTextV31A(int index, HFILE h) {
    return ReadFreeText(index, h);
}
int16_t ReadFreeTextsV31A(HFILE h) {
    return ReadFreeTexts(h);
}
int16_t ReadFreeTextLinesV31A(HFILE h) {
    return ReadFreeTextLines(h);
}
int16_t ReadFreeTextExtrasV31A(HFILE h) {
    return ReadFreeTextExtras(h, kLayout);
}

int16_t ReadChartV31A(HWND hwnd, HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    BeginRead();
    return EndRead(readChart(hwnd, h));
}
