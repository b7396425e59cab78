/*
 * Deletes, inserts and restores text columns and keeps the undo data for a deleted column and a
 * changed width. A column is read whole with ReadUnit, altered, and stored with WriteUnit. Index 4
 * is the exchange place: a deleted column ends there empty, and both InsertColumn and
 * UndoColumnDelete need it free. The text itself is not copied; its heap passes from the column to
 * hUndoColumnText and back, so at each step exactly one of them may own it. nUndoKind records
 * which undo is pending.
 */
#include "chartwin/column_delete.h"

#include "chartwin/chart_modes.h"
#include "chartwin/column_move.h"
#include "chartwin/column_unit.h"
#include "core/chart_blocks.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/undo_copies.h"
#include "platform/mem.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <cstring>

using namespace columns;

namespace {

constexpr UINT kMsgNoMemory = 45;
constexpr UINT kMsgNoColumnToUndo = 121;
constexpr UINT kMsgNoColumnToInsert = 122;
constexpr int32_t kEmptyHeapBytes = 50;

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }


// InsertColumn and UndoColumnDelete overwrite what index 4 holds, so this test has to come before
// either touches it.
bool freeAtFour(SCHED& s, int side) {
    return SideHasFreeColumn(side == 0 ? s.fLeftColWidth : s.fRightColWidth);
}

// A heap handed to a column while the chart blocks are locked is locked with them, so
// that its pointer is valid and UnlockChartBlocks unlocks exactly the heaps held.
char* lockedPointerFor(const SCHED& s, HGLOBAL heap) {
    return s.bBlocksLocked && heap ? static_cast<char*>(GlobalLock(heap)) : nullptr;
}
void releaseLocked(const SCHED& s, HGLOBAL heap) {
    // The lock count is checked so that a heap nobody has locked is not unlocked.
    if (s.bBlocksLocked && heap && GlobalLockCount(heap) > 0) GlobalUnlock(heap);
}

// A font face as a string: at most 59 characters and the rest of the 60 bytes zero.
void copyFace(char (&to)[60], const char (&from)[60]) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from, strnlen(from, sizeof from - 1));
}

void clearHeadings(COLUMNDEF& d) {
    std::memset(d.szColHead1, 0, sizeof d.szColHead1);
    std::memset(d.szColHead2, 0, sizeof d.szColHead2);
}

} // namespace

void DeleteColumn(int side, int index) {
    SCHED* ps = chart();
    if (!ps || !ValidPlace(side, index)) return;
    SCHED& s = *ps;
    // Everything that can fail comes first.
    HGLOBAL heap = GlobalAlloc(GHND, kEmptyHeapBytes);
    if (!heap) {
        ShowMessageById(hwndFrame, kMsgNoMemory, kMessageStop);
        return;
    }
    const int lines = ColumnLinesToPass();
    // One record of kCellSaveBytes for each line the pass will visit; 200 lines take 200 *
    // kCellSaveBytes bytes. UndoColumnDelete later works out the record count from this block's
    // size.
    HGLOBAL cells = GlobalAlloc(GHND, static_cast<DWORD>(lines) * kCellSaveBytes);
    // The lock is kept after the function ends, because lpUndoColCells goes on pointing into the
    // block.
    BYTE* cellBytes = cells ? static_cast<BYTE*>(GlobalLock(cells)) : nullptr;
    if (!cellBytes) {
        if (cells) GlobalFree(cells);
        GlobalFree(heap);
        ShowMessageById(s.hwndMainPane, kMsgNoMemory, kMessagePlain);
        return;
    }

    // The earlier copy gives way.
    if (s.hUndoColumnText) GlobalFree(s.hUndoColumnText);
    s.hUndoColumnText = HGLOBAL{};
    if (s.hUndoColumnText2) GlobalFree(s.hUndoColumnText2);
    s.hUndoColumnText2 = HGLOBAL{};
    // This pointed into the block just freed.
    s.lpUndoColCells = nullptr;

    const Unit u = ReadUnit(s, side, index);
    s.nUndoColSide = static_cast<int16_t>(side);
    s.nUndoColIndex = static_cast<int16_t>(index);
    s.fUndoColWidth = u.width;
    // The heap changes owner here without a copy. The column must be given its new heap by the
    // WriteUnit below, or the column and the undo copy would both hold this one.
    s.hUndoColumnText = u.heap;
    s.dwUndoColBytes = u.bytes;
    s.lUndoColLen = u.used;
    s.nUndoColAlign = u.cellAlign;
    COLUMNDEF& copy = s.UndoColumnDef;
    // Fields not copied below stay zero; UndoColumnDelete puts back the same set and leaves the
    // others of the column at index 4 alone. A field added here has to be added there too.
    std::memset(&copy, 0, sizeof copy);
    copy.nColColor = u.def.nColColor;
    copy.nColFontSize = u.def.nColFontSize;
    copy.nColFontStyle = u.def.nColFontStyle;
    copy.nColFontAttr = u.def.nColFontAttr;
    copy.nColHeadAlign = u.def.nColHeadAlign;
    copyFace(copy.szColFont, u.def.szColFont);
    std::memcpy(copy.szColHead1, u.def.szColHead1, sizeof copy.szColHead1);
    std::memcpy(copy.szColHead2, u.def.szColHead2, sizeof copy.szColHead2);
    // The heap leaves the set that UnlockChartBlocks unlocks, so the lock held for the column is
    // given up now.
    releaseLocked(s, u.heap);

    // Starts from the old unit, so the emptied column keeps its colour, font and alignment and
    // loses only its text, width and headings.
    Unit emptied = u;
    emptied.heap = heap;
    emptied.locked = lockedPointerFor(s, heap);
    emptied.bytes = kEmptyHeapBytes;
    emptied.used = 0;
    emptied.width = 0.0f;
    clearHeadings(emptied.def);
    WriteUnit(s, side, index, emptied);

    s.hUndoColumnText2 = cells;
    s.lpUndoColCells = cellBytes;
    // Each line's cell is kept and emptied, and the column goes to index 4, in one pass.
    ColumnLineEdit keep;
    keep.kind = ColumnLineEdit::KeepAndEmpty;
    keep.side = side;
    keep.index = index;
    keep.block = cellBytes;
    keep.records = static_cast<size_t>(lines);
    // A column already at index 4 has nowhere to move, but its lines still need the pass that
    // saves and empties their cells.
    if (index != 4)
        MoveColumnWithLines(static_cast<int16_t>(side), 4, static_cast<int16_t>(side), static_cast<int16_t>(index), keep);
    else
        EditColumnLines(keep);
    // The chart is looked up again after the pass, and the undo is announced last, when the copy
    // is complete.
    if ((ps = chart())) ps->nUndoKind = UNDO_COLUMNDELETE;
}

void InsertColumn() {
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    const int side = s.nSelColSide, index = s.nSelColIndex;
    if (!ValidPlace(side, index)) return;
    if (!freeAtFour(s, side)) {
        ShowMessageById(hwndFrame, kMsgNoColumnToInsert, kMessagePlain);
        return;
    }
    // The selected column keeps its width: beside one of 2.0 the new column gets 1.0.
    Width(s, side, 4) = Width(s, side, index) / 2.0f;
    // Index 4 already adjoins index 3, so only 0 to 2 need the move. With index 1 selected, column
    // 4 goes to index 2.
    if (index < 3) MoveColumn(static_cast<int16_t>(side), static_cast<int16_t>(index + 1), static_cast<int16_t>(side), 4);
}

int UndoColumnDelete() {
    SCHED* ps = chart();
    if (!ps) return 0;
    SCHED& s = *ps;
    const int side = s.nUndoColSide, index = s.nUndoColIndex;
    // hUndoColumnText is cleared by a restore, so a second undo of the same delete stops here.
    if (!ValidPlace(side, index) || !s.hUndoColumnText) return 0;
    if (!freeAtFour(s, side)) {
        ShowMessageById(hwndFrame, kMsgNoColumnToUndo, kMessagePlain);
        return 0;
    }
    const int e = Element(side, 4);
    // The saved heap takes the place of this one, which would otherwise have no owner.
    if (s.hColumnText[e]) GlobalFree(s.hColumnText[e]);

    // The unit read here still carries the handle just freed, so heap and locked must both be
    // replaced before WriteUnit.
    Unit u = ReadUnit(s, side, 4);
    u.width = s.fUndoColWidth;
    u.heap = s.hUndoColumnText;
    u.locked = lockedPointerFor(s, u.heap);
    // The heap's own size; a used length past it is cut to it.
    u.bytes = static_cast<int32_t>(GlobalSize(u.heap));
    // A size of 50 with a saved length of 80 gives 50, and a negative length gives 0.
    u.used = std::clamp<int32_t>(s.lUndoColLen, 0, u.bytes);
    u.cellAlign = s.nUndoColAlign;
    const COLUMNDEF& copy = s.UndoColumnDef;
    u.def.nColColor = copy.nColColor;
    u.def.nColFontSize = copy.nColFontSize;
    u.def.nColFontStyle = copy.nColFontStyle;
    u.def.nColFontAttr = copy.nColFontAttr;
    u.def.nColHeadAlign = copy.nColHeadAlign;
    copyFace(u.def.szColFont, copy.szColFont);
    std::memcpy(u.def.szColHead1, copy.szColHead1, sizeof u.def.szColHead1);
    std::memcpy(u.def.szColHead2, copy.szColHead2, sizeof u.def.szColHead2);
    WriteUnit(s, side, 4, u);

    // Cells are matched by line number; the block holds the lines of the time of the
    // delete, and later lines get an empty cell. The column goes back to its index in the
    // same pass.
    ColumnLineEdit restore;
    restore.kind = ColumnLineEdit::Restore;
    restore.side = side;
    restore.index = 4;
    restore.block = s.hUndoColumnText2 ? s.lpUndoColCells : nullptr;
    // With no block there are no records, and every line is treated as a later one and gets an
    // empty cell.
    restore.records = restore.block ? GlobalSize(s.hUndoColumnText2) / kCellSaveBytes : 0;
    restore.used = u.used;
    // The heap belongs to the column again. Were the handle left here, the next DeleteColumn would
    // free text still in use.
    s.hUndoColumnText = HGLOBAL{};
    s.nUndoKind = UNDO_NONE;
    if (index != 4)
        MoveColumnWithLines(static_cast<int16_t>(side), static_cast<int16_t>(index), static_cast<int16_t>(side), 4,
                            restore);
    else
        EditColumnLines(restore);
    return 1;
}

// Must get the width from before the change, so call it before storing the new one. The place is
// not checked here but in UndoColumnWidth.
void RecordColumnWidthUndo(int side, int index, float oldWidth) {
    SCHED* s = chart();
    if (!s) return;
    // The copy object gives access to fields of the chart, so setting through it writes to the
    // chart although the object is const.
    const UndoColumnWidthCopy copy = aUndoColumnWidth(*s);
    copy.setWidth(oldWidth);
    copy.side() = static_cast<int16_t>(side);
    copy.index() = static_cast<int16_t>(index);
    s->nUndoKind = UNDO_COLUMNWIDTH;
}

int UndoColumnWidth() {
    SCHED* s = chart();
    if (!s) return 0;
    const UndoColumnWidthCopy copy = aUndoColumnWidth(*s);
    if (!ValidPlace(copy.side(), copy.index())) return 0;
    Width(*s, copy.side(), copy.index()) = copy.width();
    s->nUndoKind = UNDO_NONE;
    return 1;
}
