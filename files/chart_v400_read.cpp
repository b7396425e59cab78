// The reader of KV400 chart files and embedded streams. Every count taken from the file
// is bounded before it is used (files/chart_read_common.h): texts are kept up to their
// field's size and the rest is skipped, a line keeps its first 128 symbols, the chart its
// lines up to 7999, and every growth is checked. A short read anywhere makes the result
// -1; what was read stays.
#include "files/chart_v400.h"

#include "chartwin/drawobj.h"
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
#include "files/settings_v400.h"

#include <algorithm>
#include <climits>
#include <vector>

using namespace chartread;

namespace {

constexpr ChartLayout kLayout = ChartLayout::V400;

// nLastSym of each of the file's line records, as the file has it: block 12 holds one
// link record per symbol written, kept or not.
std::vector<int32_t> fileLastSym;

SCHED& chart() {
    return *lpSched;
}

// A link's line raised by the merge's first line; a line outside the file's lines as the
// chart holds them clears the link's line and position. A line before the file's first
// names nothing of the file.
void raiseLink(int16_t& line, int16_t& pos) {
    RaiseLink(line, pos, NegativeLink::Cleared);
}

// A symbol number's three records as a symbol without anything: records may be left
// from an earlier read of the chart.
void clearSymbol(SCHED& s, int32_t sym) {
    s.lpSym1[sym] = SYM1{};
    SYM2& b = s.lpSym2[sym];
    b = SYM2{};
    b.nNextSym = b.nNextSym2 = -1;
    b.nSymTextOff = -1;
    b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
    SYM3& c = s.lpSym3[sym];
    c = SYM3{};
    c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
}

// Reads one task-line record into chart line `line`, or reads and drops it for line -1.
// *lastSym receives the record's symbol count as the file has it. 1 or -1.
int readLineRecord(HFILE h, int line, int32_t* lastSym) {
    SCHED& s = chart();
    *lastSym = -1;
    if (ReadCellTexts(h, line) < 0) return -1;
    Fields f{h};
    int16_t words[12];
    for (int16_t& w : words)
        w = f.i();
    int16_t align[10];
    for (int16_t& a : align) {
        a = f.i();
        if (a < -1 || a > 2) a = -1;
    }
    const int16_t last = f.i();
    if (!f.ok) return -1;
    if (line >= 0) {
        TASKLINE& t = s.lpTaskLines[line];
        StoreLineWords(t, words);
        for (int k = 0; k < 5; ++k) {
            t.nLeftAlign[k] = align[2 * k];
            t.nRightAlign[k] = align[2 * k + 1];
        }
        t.nLastSym = -1;
    }
    if (last < 0) return 1;
    *lastSym = last;
    return ReadLineSymbols(h, line, last, ReadSymbolV400, kLayout);
}

// Line record `k` of block 5.
int readFileLine(HFILE h, int line, int32_t k) {
    if (fileLastSym.size() <= static_cast<size_t>(k))
        fileLastSym.resize(static_cast<size_t>(k) + 1, -1);
    return readLineRecord(h, line, &fileLastSym[static_cast<size_t>(k)]);
}

// Block 12 for the file's lines: links 3..5 of each symbol written.
int readTaskLinks(HFILE h) {
    for (size_t k = 0; k < fileLastSym.size(); ++k) {
        const bool kept = static_cast<int32_t>(k) < rs.keptLines;
        if (ReadLineLinksV400(h, kept ? rs.firstLine + static_cast<int>(k) : -1, fileLastSym[k]) < 0) return -1;
    }
    return 1;
}

// One object list, blocks 8 to 10: appended after the chart's own. A circle's second
// field goes to its third word, the third field to its second word.
int readObjects(HFILE h, DRAWOBJKIND kind) {
    SCHED& s = chart();
    struct List {
        void (*lock)();
        void (*unlock)();
        BOOL (*grow)();
        DRAWOBJ* SCHED::*records;
        int16_t SCHED::*last;
        int32_t SCHED::*bytes;
    };
    static const List lists[] = {
        {LockLineObjects, UnlockLineObjects, GrowLineObjects, &SCHED::lpLineObjs,
         &SCHED::nLineObjLast, &SCHED::dwBytesLineObjs},
        {LockBoxObjects, UnlockBoxObjects, GrowBoxObjects, &SCHED::lpBoxObjs, &SCHED::nBoxObjLast,
         &SCHED::dwBytesBoxObjs},
        {LockCircleObjects, UnlockCircleObjects, GrowCircleObjects, &SCHED::lpCircleObjs,
         &SCHED::nCircleObjLast, &SCHED::dwBytesCircleObjs},
    };
    const List& l = lists[kind];
    const int16_t c = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    for (int32_t i = 0; i <= c; ++i) {
        l.unlock();
        if (s.*l.last >= INT16_MAX - 1 || !l.grow()) return -1;
        l.lock();
        if (!(s.*l.records) || RecordsIn(s.*l.bytes, kDrawObjBytes) <= s.*l.last + 1) return -1;
        Fields f{h};
        DRAWOBJ o{};
        o.nDOPage() = f.i();
        o.nDOLeft(kind) = f.i();
        o.nDOTop(kind) = f.i();
        o.nDORight() = f.i();
        o.nDOBottom() = f.i();
        o.nDOColor() = f.i();
        o.nDOPattern() = f.i();
        o.nDOEndsOrBorder() = f.i();
        if (!f.ok) return -1;
        ++(s.*l.last);
        (s.*l.records)[s.*l.last] = o;
    }
    return 1;
}

// The chart read, block by block; the result of ReadChartV400 before the short-read test.
int16_t readChart(HWND hwnd, HFILE h) {
    SCHED& s = chart();
    // Blocks 1 to 7.
    int16_t result = -1;
    if (!ReadLeadingBlocks(hwnd, h, ReadSettingsV400, LastLine::AtLineRead, readFileLine, &result))
        return result;
    // Blocks 8 to 10.
    {
        LockLineObjects();
        Relock r{UnlockLineObjects};
        if (readObjects(h, DRAWOBJ_LINE) < 0) return -1;
    }
    {
        LockBoxObjects();
        Relock r{UnlockBoxObjects};
        if (readObjects(h, DRAWOBJ_BOX) < 0) return -1;
    }
    {
        LockCircleObjects();
        Relock r{UnlockCircleObjects};
        if (readObjects(h, DRAWOBJ_CIRCLE) < 0) return -1;
    }
    // Block 11.
    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        if (ReadFreeTextExtrasV400(h) < 0) return -1;
    }
    // Block 12.
    LockChartBlocks();
    Relock r{UnlockChartBlocks};
    if (!s.bBlocksLocked) return -1;
    return readTaskLinks(h) < 0 ? -1 : 1;
}

} // namespace

int16_t ReadSymbolV400(int line, int pos, HFILE h) {
    SCHED& s = chart();
    const int32_t sym = s.nLastSymbol;
    if (sym < 0 || sym >= SymbolRecords() || line < 0 || line > s.nLineCapacity || pos < 0 ||
        pos > kMaxSymbolPosition)
        return 0;
    s.lpSymMap[line].aSymbolNo[pos] = sym;
    clearSymbol(s, sym);
    SymbolRecord r;
    const int result = ReadSymbolRecord(h, r, kLayout);
    if (result == 0) return 0;
    raiseLink(r.b.nLink1Line, r.b.nLink1Sym);
    raiseLink(r.b.nLink2Line, r.b.nLink2Sym);
    r.b.nSymTextOff = -1;
    r.b.nSymTextLen = 0;
    s.lpSym1[sym] = r.a;
    s.lpSym2[sym] = r.b;
    s.lpSym3[sym].lSymMinute = r.minute;
    if (result < 0) return -1;
    if (r.textCount > 0 && !SetSymbolText(sym, r.text)) {
        ReportNoMemory();
        return -1;
    }
    return 1;
}

int16_t ReadLineLinksV400(HFILE h, int line, int32_t lastSym) {
    SCHED& s = chart();
    for (int32_t j = 0; j <= lastSym; ++j) {
        Fields f{h};
        SYM3 c{};
        c.nLink3Line = f.i();
        c.nLink3Sym = f.i();
        c.nLink3Style = f.i();
        c.nLink4Line = f.i();
        c.nLink4Sym = f.i();
        c.nLink4Style = f.i();
        c.nLink5Line = f.i();
        c.nLink5Sym = f.i();
        c.nLink5Style = f.i();
        if (!f.ok) return -1;
        if (line < 0 || j > LastSymbolPosition(s.lpTaskLines[line])) continue;
        const int32_t sym = s.lpSymMap[line].aSymbolNo[j];
        if (sym < 0 || sym > s.nLastSymbol || sym >= SymbolRecords()) continue;
        raiseLink(c.nLink3Line, c.nLink3Sym);
        raiseLink(c.nLink4Line, c.nLink4Sym);
        raiseLink(c.nLink5Line, c.nLink5Sym);
        c.lSymMinute = s.lpSym3[sym].lSymMinute;
        s.lpSym3[sym] = c;
    }
    return 1;
}

int16_t ReadTaskLineV400(HFILE h, int line) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = chart();
    LockChartBlocks();
    if (!s.bBlocksLocked || line < 0 || line > s.nLineCapacity) return -1;
    if (!bMergeChart) rs.firstLine = 0;
    int32_t lastSym = -1;
    return static_cast<int16_t>(readLineRecord(h, line, &lastSym));
}

int16_t ReadFreeTextV400(int index, HFILE h) {
    return ReadFreeText(index, h);
}
int16_t ReadFreeTextsV400(HFILE h) {
    return ReadFreeTexts(h);
}
int16_t ReadFreeTextLinesV400(HFILE h) {
    return ReadFreeTextLines(h);
}
int16_t ReadFreeTextExtrasV400(HFILE h) {
    return ReadFreeTextExtras(h, kLayout);
}

int16_t ReadChartV400(HWND hwnd, HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    BeginRead();
    fileLastSym.clear();
    const int16_t result = readChart(hwnd, h);
    fileLastSym.clear();
    fileLastSym.shrink_to_fit();
    return EndRead(result);
}
