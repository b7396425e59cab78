#include "core/paste_lines.h"

#include "chartwin/cursor_cache.h"
#include "chartwin/sys_line_height.h"
#include "core/chart_blocks.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/daterec.h"
#include "core/dates.h"
#include "core/link_walk.h"
#include "core/messages.h"
#include "core/paste_buffer.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "render/logical_coords.h"
#include "shell/cursors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kMsgMaxLines = 23;        // "Maximum # of lines is 8000"
constexpr UINT kMsgProgramError08 = 58;  // "Program Error 08 - Please Contact Technical Support"
constexpr UINT kMsgNoPasteMemory = 59;   // "Unable to get memory to paste line(s)"
constexpr UINT kMsgNoSymbolMemory = 60;  // "Unable to get memory for symbol"
constexpr int kPastePointOffset = 32;    // the hit point lies this far below the click

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

bool blocksLocked(const SCHED& s) { return s.bBlocksLocked && s.bBlocksPresent; }

// The last line whose task-line record and symbol-map row exist.
int storageLimit(const SCHED& s) {
    return std::min<int>({s.nLineCapacity, TaskLineRecords() - 1, SymMapRows() - 1});
}

// The device y of a line's centre in the main pane.
long long lineCentre(const SCHED& s, int n) {
    return (long long)LogicalToDeviceY(s.lpTaskLines[n].nLineY) - (long long)s.nScrollY * nSysLineHeight;
}

int lastUsedLine(const SCHED& s) {
    int L = std::min<int>(s.nLastLine, storageLimit(s));
    while (L >= 0 && !IsLineUsed(s.lpTaskLines[L])) --L;
    return L;
}

// The last used line after k lines are pasted at n (the pasted lines count as used).
int lastUsedAfterPaste(const SCHED& s, int n, int k) {
    const int used = lastUsedLine(s);
    return std::max(n + k - 1, used >= n ? used + k : used);
}

// Copies line src into line dest as a line moving down: every field but the y fields,
// and the symbol-map entries of its symbols.
void copyLineDown(SCHED& s, int dest, int src) {
    TASKLINE& d = s.lpTaskLines[dest];
    const int16_t y = d.nLineY, y2 = d.nLineY2;
    d = s.lpTaskLines[src];
    d.nLineY = y;
    d.nLineY2 = y2;
    std::copy_n(s.lpSymMap[src].aSymbolNo.begin(), LastSymbolPosition(d) + 1,
                s.lpSymMap[dest].aSymbolNo.begin());
}

// Moves lines n..nLastLine down by `by` lines in one pass, as far as the storage reaches.
void moveLinesDown(SCHED& s, int n, int by) {
    const int limit = storageLimit(s);
    const int last = std::min<int>(s.nLastLine, limit);
    for (int i = std::min(last, limit - by); i >= n; --i) copyLineDown(s, i + by, i);
}

// The link rule for `by` lines inserted at n, applied in one pass: every link target from
// n to nLastLine rises by `by`.
void raiseLinkTargets(SCHED& s, int n, int by) {
    const int last = PlacedLineLimit(s);
    ForEachPlacedLink(s, [&](int16_t& line, int16_t&) {
        if (line >= n && line <= last) line = static_cast<int16_t>(line + by);
    });
}

// Clears the connectors of line n's symbols that name no position of the line.
void dropConnectorsPastLine(SCHED& s, int n) {
    const TASKLINE& t = s.lpTaskLines[n];
    const int last = LastSymbolPosition(t);
    const int32_t symbols = std::min<int32_t>(s.nLastSymbol + 1, SymbolRecords());
    for (int p = 0; p <= last; ++p) {
        const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
        if (sym < 0 || sym >= symbols) continue;
        SYM2& b = s.lpSym2[sym];
        if (b.nNextSym != -1 && (b.nNextSym < 0 || b.nNextSym > last)) b.nNextSym = b.nNextStyle = -1;
        if (b.nNextSym2 != -1 && (b.nNextSym2 < 0 || b.nNextSym2 > last)) b.nNextSym2 = b.nNextStyle2 = -1;
    }
}

// Writes buffered line k into line n: cell texts as new copies in the chart's heaps,
// the formatting, and each buffered symbol as a new symbol. When a symbol cannot be had
// the line keeps the symbols pasted before it (message 60).
void writePasteLine(SCHED& s, int k, int n) {
    const PASTELINE& b = lpPasteLines[k];
    TASKLINE* t = &s.lpTaskLines[n];
    // The line's old references belong to the line that moved down.
    t->lLeftTextOff.fill(-1);
    t->nLeftTextLen.fill(0);
    t->lRightTextOff.fill(-1);
    t->nRightTextLen.fill(0);
    t->nLastSym = -1;
    t->nDateOffsetDir = b.nDateOffsetDir;
    t->nDateOffsetDays = b.nDateOffsetDays;
    t->nTextColor = b.nTextColor;
    t->nTextStyle = b.nTextStyle;
    t->nTextUnderline = b.nTextUnderline;
    t->nLeftAlign = b.nLeftAlign;
    t->nRightAlign = b.nRightAlign;
    t->nTextSize = b.nTextSize;
    t->nGridStyle = b.nGridStyle;
    t->nGridColor = b.nGridColor;
    t->nGridLeft = b.nGridLeft;
    t->nGridRight = b.nGridRight;
    t->nGridDate = b.nGridDate;
    t->nGridSpare = b.nGridSpare;
    char text[kCellTextBuffer];
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < kColumnsPerSide; ++column)
            if (GetPasteCellText(column, k, text, side) && text[0]) SetCellText(column, n, text, side);

    const int last = LastSymbolPosition(b);
    const int32_t entries = std::min<int32_t>(nLastPasteSym + 1, PasteSymRecords());
    for (int p = 0; p <= last; ++p) {
        const int32_t e = b.aPasteSymNo[p];
        if (e < 0 || e >= entries) break;
        if (!GrowSymbols()) {
            LockChartBlocks();
            ShowMessageById(CurrentChartWindow(), kMsgNoSymbolMemory, kMessagePlain);
            break;
        }
        LockChartBlocks();
        ++s.nLastSymbol;
        PasteSymbol(e, n, p);
        if (s.lpSymMap[n].aSymbolNo[p] != s.nLastSymbol) break;
        s.lpTaskLines[n].nLastSym = static_cast<int16_t>(p);
    }
    dropConnectorsPastLine(s, n);
}

} // namespace

int PastePosition(int y) {
    SCHED* s = chart();
    if (!s || !blocksLocked(*s)) return -1;
    const int last = std::min<int>(s->nLastLine, storageLimit(*s));
    const int sel = s->Select_LineNo;
    if (sel >= 0 && sel <= last) return y < lineCentre(*s, sel) ? sel : sel + 1;
    if (s->nLastLine >= kMaxLineIndex) return -1;
    if (s->nLastLine < 0) return 0;
    const int first = std::max<int>(s->nPageFirstLine, 0);
    const int pageLast = std::min<int>(s->nPageLastLine, last);
    if (first > pageLast) return -1;
    const long long point = (long long)y + kPastePointOffset;
    int best = first;
    long long bestDistance = std::llabs(point - lineCentre(*s, first));
    for (int i = first + 1; i <= pageLast; ++i) {
        const long long d = std::llabs(point - lineCentre(*s, i));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (point > lineCentre(*s, best)) {
        int n = best + 1;
        if (n == s->nLastLine) n = s->nLastLine - 1;
        return n;
    }
    return best;
}

bool PasteKeepsLineLimit(int n) {
    SCHED* s = chart();
    if (!s || !s->bBlocksLocked) return false;
    return lastUsedAfterPaste(*s, n, std::max<int>(nPasteLast, 0) + 1) <= kMaxLineIndex;
}

BOOL PasteLinesAtPoint(int y) {
    SCHED* s = chart();
    if (!s) return FALSE;
    if (!blocksLocked(*s)) {
        ShowMessageById(CurrentChartWindow(), kMsgProgramError08, kMessagePlain);
        return FALSE;
    }
    if (nPasteLast < 0 || !PasteBufferPresent()) return FALSE;
    const int n = PastePosition(y);
    if (n < 0) return FALSE;
    if (!PasteKeepsLineLimit(n)) {
        ShowMessageById(CurrentChartWindow(), kMsgMaxLines, kMessageStop);
        return FALSE;
    }
    const int target = std::min<int>(s->nLastLine + nPasteLast + 1, kMaxLineIndex);
    if (s->nLineCapacity < target) {
        UnlockChartBlocks();
        while (s->nLineCapacity < target)
            if (!AddTaskLine()) {
                LockChartBlocks();
                ShowMessageById(CurrentChartWindow(), kMsgNoPasteMemory, kMessagePlain);
                return FALSE;
            }
        LockChartBlocks();
    }
    LockPasteBuffer();
    InsertPasteLines(y);
    UnlockPasteBuffer();
    SetCursorCached(hcurArrow);
    return TRUE;
}

void InsertPasteLines(int y) {
    SCHED* s = chart();
    if (!s || !blocksLocked(*s) || nPasteLast < 0 || !PasteBufferPresent()) return;
    const int n = PastePosition(y);
    if (n < 0) return;
    const int k = std::min<int>(nPasteLast + 1, PasteLineRecords());
    const int limit = storageLimit(*s);
    const int oldLast = std::min<int>(s->nLastLine, limit);
    if (k <= 0 || n > oldLast + 1 || lastUsedAfterPaste(*s, n, k) > std::min(limit, kMaxLineIndex)) return;
    LockPasteBuffer();
    if (!lpPasteLines || !lpPasteSyms) return;
    // Pasted lines carry no links, so raising the targets once by k equals the link rule
    // applied before each pasted line; the lines move down once by k.
    raiseLinkTargets(*s, n, k);
    moveLinesDown(*s, n, k);
    for (int j = 0; j < k; ++j) writePasteLine(*s, j, n + j);
    s->nLastLine = static_cast<int16_t>(std::min(oldLast + k, storageLimit(*s)));
    NormalizeLineCount(1);
}

int InsertPasteLine(int k, int n) {
    SCHED* s = chart();
    if (!s || !blocksLocked(*s)) return 0;
    const int limit = storageLimit(*s);
    const int last = std::min<int>(s->nLastLine, limit);
    if (n < 0 || n > last + 1 || n > limit) return 0;
    if (k < 0 || k > nPasteLast || k >= PasteLineRecords() || !PasteBufferPresent()) return 0;
    LockPasteBuffer();
    if (!lpPasteLines || !lpPasteSyms) return 0;
    moveLinesDown(*s, n, 1);
    writePasteLine(*s, k, n);
    return 1;
}

void PasteSymbol(int32_t e, int n, int p) {
    SCHED* s = chart();
    if (!s) return;
    if (!blocksLocked(*s)) {
        ShowMessageById(CurrentChartWindow(), kMsgProgramError08, kMessagePlain);
        return;
    }
    if (e < 0 || n < 0 || p < 0) return;
    const int32_t sym = s->nLastSymbol;
    if (e >= PasteSymRecords() || n > storageLimit(*s) || p > kMaxSymbolPosition || sym < 0 ||
        sym >= SymbolRecords())
        return;
    LockPasteBuffer();
    if (!lpPasteSyms) return;
    const PASTESYM& from = lpPasteSyms[e];
    s->lpSymMap[n].aSymbolNo[p] = sym;

    SYM1& a = s->lpSym1[sym];
    a = SYM1{};
    a.nSymTextStyle = from.nSymTextStyle;
    a.nSymTextUnderline = from.nSymTextUnderline;
    a.nDateHPlace = from.nDateHPlace;
    a.nTextHPlace = from.nTextHPlace;
    a.nSymShape = from.nSymShape;
    a.nDateVPlace = from.nDateVPlace;
    a.nTextVPlace = from.nTextVPlace;
    a.nSymTextSize = from.nSymTextSize;
    a.nSymMonth = from.nSymMonth;
    a.nSymDay = from.nSymDay;
    a.nSymYear = from.nSymYear;
    a.nSymHour = from.nSymHour;
    // The work-day number is this chart's, and so is its low word in the date record.
    const DATEREC date{from.nSymMonth, from.nSymDay, from.nSymYear, 0};
    a.lSymDayNo = DayNumberFromDate(&date);
    a.nSymDayNo = static_cast<int16_t>(a.lSymDayNo & 0xFFFF);

    SYM2& b = s->lpSym2[sym];
    b = SYM2{};
    b.fSymSize = from.fSymSize;
    b.nNextSym = from.nNextSym;
    b.nNextStyle = from.nNextStyle;
    b.nNextSym2 = from.nNextSym2;
    b.nNextStyle2 = from.nNextStyle2;
    b.nSymTextOff = -1;
    b.nSymTextLen = 0;
    b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
    SYM3& c = s->lpSym3[sym];
    c = SYM3{};
    c.lSymMinute = from.lSymMinute;
    c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;

    char text[kSymbolTextBuffer] = "";
    if (lpPasteSymText && from.nPasteTextOff >= 0 && from.nPasteTextLen > 0 &&
        int64_t(from.nPasteTextOff) + from.nPasteTextLen <= nPasteSymTextLast &&
        int64_t(from.nPasteTextOff) + from.nPasteTextLen <= dwBytesPasteSymText) {
        const size_t len = static_cast<size_t>(std::min<int>(from.nPasteTextLen, kMaxSymbolText));
        std::memcpy(text, lpPasteSymText + from.nPasteTextOff, len);
        text[len] = '\0';
    }
    SetSymbolText(sym, text);
}

void RenumberLinksForInsert(int n) {
    SCHED* s = chart();
    if (!s || !s->bBlocksLocked) return;
    raiseLinkTargets(*s, n, 1);
}

BOOL InsertTaskLine(int after) {
    SCHED* s = chart();
    if (!s) return FALSE;
    const int last = std::min<int>(s->nLastLine, storageLimit(*s));
    if (s->Select_LineNo < 0 || s->Select_LineNo > last) return FALSE;
    if (!blocksLocked(*s)) {
        ShowMessageById(CurrentChartWindow(), kMsgProgramError08, kMessagePlain);
        return FALSE;
    }
    if (s->Select_LineNo != s->nLastLine) {
        if (after == 1) ++s->Select_LineNo;
        const int n = s->Select_LineNo;
        RenumberLinksForInsert(n);
        for (int i = last - 1; i >= n; --i) copyLineDown(*s, i + 1, i);
    }
    ResetTaskLine(s->Select_LineNo);
    return TRUE;
}
