/*
 * Copies, cuts and deletes the selected task lines of the current chart, whose record and blocks
 * must be locked first. A cut or delete does not take a line out at once: it writes
 * kLineDeleteMark into nLastSym and notes the highest such line in nHighestDeletedLine.
 * RemoveDeletedLines then renumbers the links, closes the gaps in one pass and uses the noted line
 * to correct the current page. A copy or cut first measures the whole selection, so the paste
 * buffer is allocated once and then filled through running counters.
 */
#include "core/cut_copy_lines.h"

#include "core/chart_blocks.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/link_walk.h"
#include "core/messages.h"
#include "core/paste_buffer.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kMsgProgramError08 = 58; // "Program Error 08 - Please Contact Technical Support"
constexpr int32_t kPasteHeapStart = 10; // each paste heap and the symbol count start here

// Tests the flag as well as the pointer, because a failed LockCurrentChart clears bChartLocked but
// leaves lpSched at its old value.
SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

bool blocksLocked(const SCHED& s) { return s.bBlocksLocked && s.bBlocksPresent; }

// The last selection index whose entry exists.
int selectionLast(const SCHED& s) {
    return std::min<int>(s.nSelLineLast, static_cast<int>(s.aSelLines.size()) - 1);
}

bool hasCellText(const TASKLINE& t) {
    for (int i = 0; i < kColumnsPerSide; ++i)
        if (t.lLeftTextOff[i] >= 0 || t.lRightTextOff[i] >= 0) return true;
    return false;
}

// The fields a moved line carries besides its symbol count and symbol-map entries.
void copyCarriedFields(TASKLINE& d, const TASKLINE& src) {
    // Only the offsets and lengths of the cell texts are carried over; the characters stay where
    // they are in the column-text heaps, so moving a line never grows a heap.
    d.lLeftTextOff = src.lLeftTextOff;
    d.nLeftTextLen = src.nLeftTextLen;
    d.lRightTextOff = src.lRightTextOff;
    d.nRightTextLen = src.nRightTextLen;
    d.nDateOffsetDir = src.nDateOffsetDir;
    d.nDateOffsetDays = src.nDateOffsetDays;
    d.nTextColor = src.nTextColor;
    d.nTextStyle = src.nTextStyle;
    d.nTextUnderline = src.nTextUnderline;
    d.nLeftAlign = src.nLeftAlign;
    d.nRightAlign = src.nRightAlign;
    d.nTextSize = src.nTextSize;
    d.nGridStyle = src.nGridStyle;
    d.nGridColor = src.nGridColor;
    d.nGridLeft = src.nGridLeft;
    d.nGridRight = src.nGridRight;
    d.nGridDate = src.nGridDate;
    d.nGridSpare = src.nGridSpare;
}

// Copies line src into line dest without touching any link.
void moveLineRecord(SCHED& s, int dest, int src) {
    if (dest == src) return;
    TASKLINE& d = s.lpTaskLines[dest];
    const TASKLINE& from = s.lpTaskLines[src];
    // The count goes across even for an empty source line, but then nothing else does. The
    // destination keeps its other fields, which is why RemoveDeletedLines resets it beforehand.
    d.nLastSym = from.nLastSym;
    if (LastSymbolPosition(from) < 0 && !hasCellText(from)) return;
    copyCarriedFields(d, from);
    const int last = LastSymbolPosition(d);
    std::copy_n(s.lpSymMap[src].aSymbolNo.begin(), last + 1, s.lpSymMap[dest].aSymbolNo.begin());
}

void clearSelection(SCHED& s) {
    s.nSelLineLast = -1;
    s.Select_LineNo = -1;
    s.nSelKind = -1;
}

// Keeps the current page within 1 .. the number of pages, a partial last page counted.
void clampCurrentPage(SCHED& s) {
    const int perPage = LinesPerPage(s.nLinesPerPage);
    const int pages = std::max(1, (s.nLastLine + perPage) / perPage);
    s.nCurPage = static_cast<int16_t>(std::clamp<int>(s.nCurPage, 1, pages));
}

// After the line count was normalised: the line storage shrinks to nLastLine.
void shrinkLineStorage(SCHED& s) {
    // SetTaskLineCapacity returns with the chart blocks unlocked, so callers must lock them again
    // before touching lines. A failed resize is tolerated, since the larger blocks remain usable.
    if (s.nLastLine < s.nLineCapacity) SetTaskLineCapacity(s.nLastLine);
}

void fillPasteSym(PASTESYM& e, const SCHED& s, int32_t sym) {
    const SYM1& a = s.lpSym1[sym];
    const SYM2& b = s.lpSym2[sym];
    e.nSymTextStyle = a.nSymTextStyle;
    e.nSymTextUnderline = a.nSymTextUnderline;
    e.nDateHPlace = a.nDateHPlace;
    e.nTextHPlace = a.nTextHPlace;
    e.nSymShape = a.nSymShape;
    e.nDateVPlace = a.nDateVPlace;
    e.nTextVPlace = a.nTextVPlace;
    e.nSymTextSize = a.nSymTextSize;
    e.nSymMonth = a.nSymMonth;
    e.nSymDay = a.nSymDay;
    e.nSymYear = a.nSymYear;
    e.nSymDayNo = a.nSymDayNo;
    e.nSymHour = a.nSymHour;
    // The link fields are copied as they stand and are not translated to the numbering of the
    // paste buffer.
    e.nNextSym = b.nNextSym;
    e.nNextStyle = b.nNextStyle;
    e.nNextSym2 = b.nNextSym2;
    e.nNextStyle2 = b.nNextStyle2;
    e.fSymSize = b.fSymSize;
    e.lSymMinute = s.lpSym3[sym].lSymMinute;
    const std::string_view text = SymbolTextView(s, sym);
    // Empty text, or text that would pass the end of the heap, leaves the symbol with offset -1
    // and length 0. Otherwise five characters added at offset 12 fill 12..16 and the next text
    // starts at 17; no terminator is stored.
    e.nPasteTextOff = -1;
    e.nPasteTextLen = 0;
    if (!text.empty() && lpPasteSymText &&
        int64_t(nPasteSymTextLast) + int64_t(text.size()) <= dwBytesPasteSymText) {
        std::copy(text.begin(), text.end(), lpPasteSymText + nPasteSymTextLast);
        e.nPasteTextOff = nPasteSymTextLast;
        e.nPasteTextLen = static_cast<int16_t>(text.size());
        nPasteSymTextLast += static_cast<int32_t>(text.size());
    }
}

// An exclusive limit: with nLastSymbol 41 but only 40 records it gives 40, so symbols 0..39 may be
// read.
int32_t symbolLimit(const SCHED& s) {
    return std::min<int32_t>(s.nLastSymbol + 1, SymbolRecords());
}

} // namespace

// Points every placed link that names src at dest, then copies the record. The source line is not
// reset, so afterwards both lines can refer to the same symbols and texts until the caller clears
// or overwrites src.
void MoveTaskLine(int dest, int src) {
    SCHED* s = chart();
    if (!s || !blocksLocked(*s) || dest < 0 || src < 0) return;
    const int last = std::min<int>({s->nLineCapacity, TaskLineRecords() - 1, SymMapRows() - 1});
    if (dest > last || src > last) return;
    ForEachPlacedLink(*s, [&](int16_t& line, int16_t&) {
        if (line == src) line = static_cast<int16_t>(dest);
    });
    moveLineRecord(*s, dest, src);
}

// The index serves both as selection entry and as paste line. Symbols and texts are appended at
// nLastPasteSym and nPasteSymTextLast, which CutCopySelectedLines must reset before the first
// call.
void CopyLineToPaste(int index) {
    SCHED* s = chart();
    if (!s || !blocksLocked(*s) || index < 0 || index > selectionLast(*s) || index >= PasteLineRecords())
        return;
    LockPasteBuffer();
    if (!lpPasteLines || !lpPasteSyms) return;
    PASTELINE& b = lpPasteLines[index];
    const int L = s->aSelLines[static_cast<size_t>(index)];
    if (L < 0 || L > PlacedLineLimit(*s)) {
        ResetTaskLineRecord(b, *s); // a selection entry without a line buffers an empty line
        return;
    }
    static_cast<TASKLINE&>(b) = s->lpTaskLines[L];
    b.nLastSym = static_cast<int16_t>(LastSymbolPosition(s->lpTaskLines[L]));
    // The record copy brought offsets into the chart's own heaps. They are cleared here, and
    // SetPasteCellText then stores each non-empty text for the paste line.
    b.lLeftTextOff.fill(-1);
    b.nLeftTextLen.fill(0);
    b.lRightTextOff.fill(-1);
    b.nRightTextLen.fill(0);
    char text[kCellTextBuffer];
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < kColumnsPerSide; ++column)
            if (GetCellText(column, L, text, side) && text[0]) SetPasteCellText(column, index, text, side);

    const int32_t symbols = symbolLimit(*s);
    for (int p = 0; p <= b.nLastSym; ++p) {
        const int32_t sym = s->lpSymMap[L].aSymbolNo[p];
        if (sym < 0 || sym >= symbols || nLastPasteSym + 1 >= PasteSymRecords()) {
            b.nLastSym = static_cast<int16_t>(p - 1); // a damaged entry ends the line's symbols
            break;
        }
        ++nLastPasteSym;
        // Symbols are renumbered in the order they are copied: chart symbols 57 and 12 of the
        // first line become 0 and 1.
        b.aPasteSymNo[p] = nLastPasteSym;
        fillPasteSym(lpPasteSyms[nLastPasteSym], *s, sym);
    }

    if (!bCopyOnly) {
        // The mark is set after the reset so that the reset cannot overwrite it. The line keeps
        // its place for now, so the line numbers in the remaining selection entries stay valid.
        ResetTaskLine(L);
        s->lpTaskLines[L].nLastSym = kLineDeleteMark;
        nHighestDeletedLine = static_cast<int16_t>(std::max<int>(nHighestDeletedLine, L));
    }
}

BOOL CutCopySelectedLines() {
    SCHED* s = chart();
    if (!s || s->nSelLineLast < 0) return FALSE;
    if (!blocksLocked(*s)) {
        ShowMessageById(CurrentChartWindow(), kMsgProgramError08, kMessagePlain);
        return FALSE;
    }
    // Size the buffer for the whole selection before anything is copied.
    const int selLast = selectionLast(*s);
    const int lastLine = PlacedLineLimit(*s);
    const int32_t symbols = symbolLimit(*s);
    dwBytesPasteColumnText.fill(kPasteHeapStart);
    int32_t symbolCount = kPasteHeapStart;
    int32_t textBytes = kPasteHeapStart;
    for (int i = 0; i <= selLast; ++i) {
        const int L = s->aSelLines[static_cast<size_t>(i)];
        if (L < 0 || L > lastLine) continue;
        const TASKLINE& t = s->lpTaskLines[L];
        // One byte is added even for an empty cell: from the start of 10, texts of 4 and 0
        // characters give 10 + 5 + 1 = 16.
        for (int e = 0; e < kColumnCount; ++e)
            dwBytesPasteColumnText[e] += static_cast<int32_t>(CellTextView(*s, t, e).size()) + 1;
        symbolCount += LastSymbolPosition(t) + 1;
        for (int p = 0; p <= LastSymbolPosition(t); ++p) {
            const int32_t sym = s->lpSymMap[L].aSymbolNo[p];
            if (sym >= 0 && sym < symbols) textBytes += static_cast<int32_t>(SymbolTextView(*s, sym).size()) + 1;
        }
    }

    nLastPasteSym = -1;
    nPasteSymTextLast = 0;
    nPasteColumnTextLast.fill(0);
    nPasteLast = -1; // the buffer holds lines only once it is filled
    if (!bCopyOnly) nHighestDeletedLine = -1;
    FreePasteBuffer();
    // On failure the previous paste contents are already gone and nPasteLast is -1, but no chart
    // line has been marked or removed yet.
    if (!AllocPasteBuffer(selLast + 1, symbolCount, textBytes)) return FALSE;
    LockPasteBuffer();
    for (int i = 0; i <= selLast; ++i) CopyLineToPaste(i);
    nPasteLast = static_cast<int16_t>(selLast);
    if (!bCopyOnly) RemoveDeletedLines();

    NormalizeLineCount(1);
    shrinkLineStorage(*s);
    clampCurrentPage(*s);
    // Shrinking may have unlocked the blocks, so they are locked again for the caller;
    // DeleteSelectedLines, by contrast, returns TRUE with them unlocked.
    LockChartBlocks();
    UnlockPasteBuffer();
    return TRUE;
}

BOOL DeleteSelectedLines() {
    SCHED* s = chart();
    if (!s) return FALSE;
    if (!blocksLocked(*s)) {
        ShowMessageById(CurrentChartWindow(), kMsgProgramError08, kMessagePlain);
        return FALSE;
    }
    nHighestDeletedLine = -1;
    if (s->nSelLineLast < 0) return FALSE;
    const int lastLine = PlacedLineLimit(*s);
    for (int i = 0; i <= selectionLast(*s); ++i) {
        const int L = s->aSelLines[static_cast<size_t>(i)];
        if (L < 0 || L > lastLine) continue;
        // Overwriting the symbol count takes the line's symbols out of use, and the paste buffer
        // is not touched. Marking a line twice does no harm.
        s->lpTaskLines[L].nLastSym = kLineDeleteMark;
        nHighestDeletedLine = static_cast<int16_t>(std::max<int>(nHighestDeletedLine, L));
    }
    RemoveDeletedLines();
    NormalizeLineCount(1);
    UnlockChartBlocks();
    shrinkLineStorage(*s);
    clampCurrentPage(*s);
    return TRUE;
}

void RemoveDeletedLines() {
    SCHED* s = chart();
    if (!s) return;
    if (!blocksLocked(*s)) {
        LockChartBlocks();
        return;
    }
    if (s->nLastLine < 0) s->nLastLine = 0;
    const int last = PlacedLineLimit(*s);

    // Each line's number after the gaps are closed: the remaining lines keep their order
    // and move to the lowest free lines. -1 for a removed line.
    std::vector<int16_t> newNumber(static_cast<size_t>(std::max(last + 1, 0)));
    int removed = 0;
    for (int j = 0; j <= last; ++j) {
        if (s->lpTaskLines[j].nLastSym == kLineDeleteMark) {
            newNumber[static_cast<size_t>(j)] = -1;
            ++removed;
        } else {
            newNumber[static_cast<size_t>(j)] = static_cast<int16_t>(j - removed);
        }
    }

    // One pass over the links: a link to a removed line is cleared, the others follow
    // their line. Marked lines hold no placed symbols.
    ForEachPlacedLink(*s, [&](int16_t& line, int16_t& pos) {
        if (line < 0 || line > last) return;
        const int16_t to = newNumber[static_cast<size_t>(line)];
        if (to < 0) line = pos = -1;
        else line = to;
    });

    for (int j = 0; j <= last; ++j) {
        const int to = newNumber[static_cast<size_t>(j)];
        if (to < 0 || to == j) continue;
        ResetTaskLineRecord(s->lpTaskLines[to], *s);
        moveLineRecord(*s, to, j);
    }
    const int newLast = last - removed;
    // The slots past the new last line still hold removed lines or leftovers of moved ones.
    for (int j = std::max(newLast + 1, 0); j <= last; ++j) ResetTaskLineRecord(s->lpTaskLines[j], *s);

    s->nLastLine = static_cast<int16_t>(std::min<int>(s->nLastLine, last) - removed);
    const int perPage = LinesPerPage(s->nLinesPerPage);
    if (s->nLastLine < perPage - 1) {
        s->nLastLine = static_cast<int16_t>(perPage - 1);
    } else if (s->nCurPage > 1 && s->nCurPage - 1 > nHighestDeletedLine / perPage) {
        --s->nCurPage;
    }
    // The selection holds line numbers from before the renumbering, so it cannot be kept.
    clearSelection(*s);
}
