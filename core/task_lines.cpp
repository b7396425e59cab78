/*
 * Resets, counts and links the task lines of the locked chart. A symbol is reached in two steps:
 * its line and position pick an entry in lpSymMap, and the number found there indexes lpSym1,
 * lpSym2 and lpSym3 alike. Task links hold a line and a position, not a symbol number, so clearing
 * a slot means searching the symbols of other lines for links to it. In the records -1 marks an
 * empty reference, on which the test for used lines and the search for a free link slot rely.
 */
#include "core/task_lines.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "exchange/reimport_state.h"
#include "files/load_state.h"

#include <algorithm>

namespace {

constexpr UINT kMsgProgramError02 = 20;
constexpr UINT kMsgProgramError03 = 21;
constexpr UINT kMsgNoPasteMemory = 59;

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

bool blocksLocked(const SCHED& s) { return s.bBlocksLocked && s.bBlocksPresent; }

} // namespace

int32_t SymbolAt(const SCHED& s, int n, int p) {
    if (n < 0 || n > s.nLineCapacity || p < 0 || p > LastSymbolPosition(s.lpTaskLines[n]))
        return -1;
    // The map entry is checked as well, since callers index the symbol arrays with the result
    // without another test.
    int32_t sym = s.lpSymMap[n].aSymbolNo[p];
    return sym >= 0 && sym <= s.nLastSymbol ? sym : -1;
}

void SymbolLinks(SCHED& s, int32_t sym, TaskLinkRef (&links)[kLinksPerSymbol]) {
    SYM2& b = s.lpSym2[sym];
    SYM3& c = s.lpSym3[sym];
    // Each entry points into the symbol's own records, so writing through it changes the chart;
    // slots 1 and 2 lie in SYM2, 3 to 5 in SYM3.
    links[0] = {&b.nLink1Line, &b.nLink1Sym, &b.nLink1Style};
    links[1] = {&b.nLink2Line, &b.nLink2Sym, &b.nLink2Style};
    links[2] = {&c.nLink3Line, &c.nLink3Sym, &c.nLink3Style};
    links[3] = {&c.nLink4Line, &c.nLink4Sym, &c.nLink4Style};
    links[4] = {&c.nLink5Line, &c.nLink5Sym, &c.nLink5Style};
}

bool IsLineUsed(const TASKLINE& t) {
    if (t.nLastSym >= 0) return true;
    for (int i = 0; i < 5; ++i)
        if (t.lLeftTextOff[i] >= 0 || t.lRightTextOff[i] >= 0) return true;
    return false;
}

// After this IsLineUsed returns false, because nLastSym and the text offsets of both sides are -1.
void ResetTaskLineRecord(TASKLINE& t, const SCHED& s) {
    t.nDateOffsetDir = -1;
    t.nDateOffsetDays = 0;
    t.nTextColor = -1;
    t.nTextStyle = s.nLineTextStyle;
    t.nTextUnderline = s.nLineTextUnderline;
    t.nLeftAlign.fill(-1);
    t.nRightAlign.fill(-1);
    t.nTextSize = s.nLineTextSize;
    t.nLineY = -1;
    t.nLineY2 = -1;
    t.nLastSym = -1;
    t.nGridStyle = -1;
    t.nGridColor = -1;
    t.nGridLeft = -1;
    t.nGridRight = -1;
    t.nGridDate = -1;
    t.nGridSpare = -1;
    t.lLeftTextOff.fill(-1);
    t.nLeftTextLen.fill(0);
    t.lRightTextOff.fill(-1);
    t.nRightTextLen.fill(0);
}

void ResetTaskLine(int n) {
    SCHED* s = chart();
    if (!s) return;
    if (!blocksLocked(*s)) {
        ShowMessageById(s->hwndChart, kMsgProgramError03, kMessagePlain);
        return;
    }
    if (n < 0 || n > s->nLineCapacity) return;
    ResetTaskLineRecord(s->lpTaskLines[n], *s);
}

void ResetSymbolSlot(int n, int p) {
    SCHED* s = chart();
    if (!s) return;
    // Lines past the allocated ones have no row to reset.
    if (n < 0 || n > kMaxLineIndex || p < 0 || p > kMaxSymbolPosition) return;
    if (!blocksLocked(*s)) {
        ShowMessageById(s->hwndChart, kMsgProgramError02, kMessageStop);
        return;
    }
    if (n > s->nLineCapacity) return;

    if (!bSkipLinkClear) {
        const int last = std::min<int>(std::max<int>(s->nLastLine, n), s->nLineCapacity);
        for (int line = 0; line <= last; ++line) {
            const TASKLINE& t = s->lpTaskLines[line];
            for (int q = 0; q <= LastSymbolPosition(t); ++q) {
                int32_t sym = s->lpSymMap[line].aSymbolNo[q];
                if (sym < 0 || sym > s->nLastSymbol) return; // damaged row: leave the slot
                TaskLinkRef links[kLinksPerSymbol];
                SymbolLinks(*s, sym, links);
                for (auto& l : links)
                    if (*l.line == n && *l.pos == p) {
                        *l.line = -1;
                        *l.pos = -1;
                    }
            }
        }
    }

    // Read from the map and not through SymbolAt, which would reject a position past the line's
    // last symbol; such a slot can be reset too.
    int32_t sym = s->lpSymMap[n].aSymbolNo[p];
    if (sym < 0 || sym > s->nLastSymbol) return;
    SYM1& a = s->lpSym1[sym];
    a.nSymTextStyle = s->aSymFontStyle[0];
    a.nSymTextUnderline = s->aSymFontAttr[0];
    a.nDateHPlace = -1;
    a.nTextHPlace = -1;
    a.nSymShape = -1;
    a.nDateVPlace = -1;
    a.nTextVPlace = -1;
    a.nSymTextSize = -1;
    a.nSymMonth = a.nSymDay = a.nSymYear = a.nSymDayNo = -1;
    a.bSymMarked = 0;
    SYM2& b = s->lpSym2[sym];
    b.fSymSize = 0.0f;
    b.nNextSym = b.nNextStyle = b.nNextSym2 = b.nNextStyle2 = -1;
    b.nSymX = b.nSymX2 = -1;
    b.nSymTextOff = -1;
    b.nSymTextLen = -1;
    s->lpSym3[sym].lSymMinute = 0;
    TaskLinkRef links[kLinksPerSymbol];
    SymbolLinks(*s, sym, links);
    // Line -1 is what AddTaskLink takes as a free slot; the style is overwritten when the slot is
    // used again.
    for (auto& l : links) *l.line = *l.pos = -1;
}

int NormalizeLineCount(int always) {
    SCHED* s = chart();
    if (!s) return -1;
    LockChartBlocks();
    if (!s->bBlocksLocked) return s->nLastLine;

    int L = std::min<int>(s->nLastLine, s->nLineCapacity);
    while (L >= 0 && !IsLineUsed(s->lpTaskLines[L])) --L;

    if (!always && bLoadingLines) {
        s->nLastLine = static_cast<int16_t>(L);
        return L;
    }
    s->nLastLine = static_cast<int16_t>(L);
    if (L < 0)
        for (int n = 0; n <= s->nLineCapacity; ++n) ResetTaskLine(n);

    const int P = LinesPerPage(s->nLinesPerPage);
    int target;
    if (L < 0) target = P - 1;
    else if ((L + 1) % P == 0) target = L;
    else target = ((L + 1) / P + 1) * P - 1;
    target = std::max(target, P - 1);
    // The last page may be partial: no line past 7999.
    target = std::min(target, kMaxLineIndex);

    UnlockChartBlocks();
    if (target > s->nLineCapacity) {
        while (s->nLineCapacity < target) {
            if (!AddTaskLine()) {
                ShowMessageById(s->hwndChart, kMsgNoPasteMemory, kMessagePlain);
                return s->nLastLine;
            }
            // Raised after each added line, so that a later failure returns a count that matches
            // the lines added so far.
            s->nLastLine = s->nLineCapacity;
        }
        return target;
    }
    LockChartBlocks();
    // nLastLine still holds the last used line here, so this loop must run before it is raised to
    // target; ResetTaskLine needs the blocks locked.
    for (int n = s->nLastLine + 1; n <= target; ++n) ResetTaskLine(n);
    UnlockChartBlocks();
    s->nLastLine = static_cast<int16_t>(target);
    return target;
}

int AddTaskLink(int line, int pos, int targetLine, int targetPos, int style) {
    SCHED* s = chart();
    if (!s || !s->bBlocksLocked) return 0;
    int32_t sym = SymbolAt(*s, line, pos);
    if (sym < 0) return 0;
    TaskLinkRef links[kLinksPerSymbol];
    SymbolLinks(*s, sym, links);
    // Only the line word tells whether a slot is free, and the target is stored as given, without
    // a check that a symbol is there.
    for (int k = 0; k < kLinksPerSymbol; ++k)
        if (*links[k].line == -1) {
            *links[k].line = static_cast<int16_t>(targetLine);
            *links[k].pos = static_cast<int16_t>(targetPos);
            *links[k].style = static_cast<int16_t>(style);
            return k + 1;
        }
    return 0;
}

int AddHorzConnector(int line, int pos, int targetPos, int style) {
    SCHED* s = chart();
    if (!s || !s->bBlocksLocked) return 0;
    int32_t sym = SymbolAt(*s, line, pos);
    if (sym < 0) return 0;
    SYM2& b = s->lpSym2[sym];
    if (b.nNextSym == -1) {
        b.nNextSym = static_cast<int16_t>(targetPos);
        b.nNextStyle = static_cast<int16_t>(style);
        return 1;
    }
    b.nNextSym2 = static_cast<int16_t>(targetPos);
    b.nNextStyle2 = static_cast<int16_t>(style);
    return 2;
}
