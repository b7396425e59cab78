/*
 * Reads and writes texts that lie unterminated in heaps, each found by an offset and a length.
 * Reading goes through a view that checks the reference against the heap and cuts its length
 * before the text is copied and terminated. Writing reuses the old bytes when the new text fits;
 * otherwise it grows the heap first and then points the reference at the new end, so a failed
 * growth leaves the old text in force. Cell heaps use their bytes from 1 on, the symbol heap from
 * 0.
 */
#include "core/text_store.h"

#include "core/chart_blocks.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/sched.h"

#include <algorithm>
#include <cstring>

namespace {

// The locked current chart with its task blocks locked, or null.
SCHED* lockedChart(bool makeCurrent) {
    // Cell calls pass true and may lock the current chart themselves; symbol calls pass false and
    // return 0 when no chart is locked yet.
    if (!bChartLocked && makeCurrent) LockCurrentChart();
    if (!bChartLocked || !lpSched) return nullptr;
    LockChartBlocks();
    return lpSched->bBlocksLocked ? lpSched : nullptr;
}

int32_t& cellOffset(TASKLINE& t, int side, int column) {
    return side ? t.lRightTextOff[column] : t.lLeftTextOff[column];
}

int16_t& cellLength(TASKLINE& t, int side, int column) {
    return side ? t.nRightTextLen[column] : t.nLeftTextLen[column];
}

// Whether bytes off..off+len-1 lie within the used bytes 1..used of a heap of `size`
// allocated bytes (byte 0 is never used when `firstByte` is 1).
bool spanInHeap(int64_t off, int64_t len, int64_t used, int64_t size, int64_t firstByte) {
    // The 64-bit sums keep an offset near the int32_t limit from overflowing. With firstByte 1,
    // offset 1 and length 5 need used >= 5 and size >= 6.
    return off >= firstByte && len > 0 && off + len - 1 <= used && off + len <= size;
}

// The symbols whose records exist: 0..nLastSymbol within the storage of all three arrays.
int32_t symbolLimit(const SCHED& s) {
    return std::min<int32_t>(s.nLastSymbol + 1, SymbolRecords());
}

} // namespace

void StripLineEnd(char* text) {
    if (!text) return;
    size_t len = std::strlen(text);
    if (len < 2) return;
    // Walks back to the last character that is not a line end: "ab\r\n" stops at b, index 1, and
    // is cut at index 2.
    for (size_t i = len; i-- > 0;) {
        if (text[i] != '\r' && text[i] != '\n') {
            text[i + 1] = '\0';
            return;
        }
    }
    // Only line ends: left unchanged.
}

std::string_view CellTextView(const SCHED& s, const TASKLINE& t, int element) {
    if (element < 0 || element >= kColumnCount) return {};
    const int side = element / kColumnsPerSide, column = element % kColumnsPerSide;
    const int32_t off = side ? t.lRightTextOff[column] : t.lLeftTextOff[column];
    const int16_t len = side ? t.nRightTextLen[column] : t.nLeftTextLen[column];
    const char* heap = s.lpColumnText[element];
    if (!heap || !spanInHeap(off, len, s.ColumnTextLen[element], s.dwBytesColumnText[element], 1))
        return {};
    // The cut leaves room for the terminator in GetCellText's 400-byte buffer even if the stored
    // length is larger.
    return {heap + off, static_cast<size_t>(std::min<int>(len, kMaxCellText))};
}

std::string_view SymbolTextView(const SCHED& s, int32_t symbol) {
    if (symbol < 0 || symbol >= symbolLimit(s) || !s.lpSym2 || !s.lpSymText) return {};
    const SYM2& b = s.lpSym2[symbol];
    if (!spanInHeap(b.nSymTextOff, b.nSymTextLen, s.nSymTextLast, s.dwBytesSymText, 0)) return {};
    return {s.lpSymText + b.nSymTextOff, static_cast<size_t>(std::min<int>(b.nSymTextLen, kMaxSymbolText))};
}

int GetCellText(int column, int line, char* buffer, int side) {
    SCHED* s = lockedChart(true);
    if (!s || !buffer || line < 0 || line > s->nLineCapacity || column < 0 || column > 4 || side > 1)
        return 0;
    if (side < 0) side = kLeftSide;
    std::string_view text = CellTextView(*s, s->lpTaskLines[line], SideColumnElement(side, column));
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return 1;
}

int SetCellText(int column, int line, char* text, int side) {
    // Runs before the checks, so the caller's text is changed even when the call returns 0.
    StripLineEnd(text);
    SCHED* s = lockedChart(true);
    if (!s || line < 0 || line > s->nLineCapacity || column < 0 || column > 4 || side < 0 || side > 1)
        return 0;
    const int e = SideColumnElement(side, column);
    const int32_t len = text ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), kMaxCellText)) : 0;
    TASKLINE* t = &s->lpTaskLines[line];
    if (len == 0) {
        cellOffset(*t, side, column) = -1;
        cellLength(*t, side, column) = 0;
        return 1;
    }
    const int32_t off = cellOffset(*t, side, column);
    // The room for a rewrite is the cell's current length, not what it once held: after 6
    // characters are replaced by 2, a text of 4 no longer fits and is appended.
    if (off >= 0 && cellLength(*t, side, column) >= len &&
        spanInHeap(off, cellLength(*t, side, column), s->ColumnTextLen[e], s->dwBytesColumnText[e], 1)) {
        cellLength(*t, side, column) = static_cast<int16_t>(len);
        std::memcpy(s->lpColumnText[e] + off, text, static_cast<size_t>(len));
        return 1;
    }
    if (!GrowColumnText(static_cast<int16_t>(len), side, column)) return 0;
    // Byte 0 stays unused, so ColumnTextLen is also the index of the last used byte: from 0, a
    // 5-character text takes bytes 1 to 5 and the next one starts at 6.
    const int32_t at = s->ColumnTextLen[e] + 1;
    if (at < 1 || int64_t(at) + len > s->dwBytesColumnText[e] || !s->lpColumnText[e]) return 0;
    // Looked up again so that no pointer taken before GrowColumnText is used after it.
    t = &s->lpTaskLines[line];
    cellOffset(*t, side, column) = at;
    cellLength(*t, side, column) = static_cast<int16_t>(len);
    s->ColumnTextLen[e] += len;
    std::memcpy(s->lpColumnText[e] + at, text, static_cast<size_t>(len));
    return 1;
}

int GetSymbolText(int32_t symbol, char* buffer) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    SCHED* s = lockedChart(false);
    if (!s) return 0;
    if (symbol < 0 || symbol > s->nLastSymbol) symbol = 0;
    std::string_view text = SymbolTextView(*s, symbol);
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return 1;
}

int SetSymbolText(int32_t symbol, const char* text) {
    SCHED* s = lockedChart(false);
    if (!s || symbol < 0 || symbol >= symbolLimit(*s)) return 0;
    const int32_t len = text ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), kMaxSymbolText)) : 0;
    SYM2* b = &s->lpSym2[symbol];
    if (len == 0) {
        b->nSymTextLen = 0;
        b->nSymTextOff = -1;
        return 1;
    }
    if (b->nSymTextOff >= 0 && b->nSymTextLen >= len &&
        spanInHeap(b->nSymTextOff, b->nSymTextLen, s->nSymTextLast, s->dwBytesSymText, 0)) {
        b->nSymTextLen = static_cast<int16_t>(len);
        std::memcpy(s->lpSymText + b->nSymTextOff, text, static_cast<size_t>(len));
        return 1;
    }
    if (!GrowSymbolTexts(len)) return 0;
    // nSymTextLast is the index of the last used byte and -1 for an empty heap, so the first text
    // starts at 0; lower values count as -1.
    const int32_t at = std::max<int32_t>(s->nSymTextLast, -1) + 1;
    if (int64_t(at) + len > s->dwBytesSymText || !s->lpSymText) return 0;
    b = &s->lpSym2[symbol];
    b->nSymTextOff = at;
    b->nSymTextLen = static_cast<int16_t>(len);
    s->nSymTextLast = at + len - 1;
    std::memcpy(s->lpSymText + at, text, static_cast<size_t>(len));
    return 1;
}
