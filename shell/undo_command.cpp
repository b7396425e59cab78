// Edit ▸ Undo: puts back the one change the chart remembers (nUndoKind).
#include "chartwin/chart_modes.h"
#include "chartwin/column_delete.h"
#include "chartwin/drawobj.h"
#include "chartwin/free_text.h"
#include "chartwin/hit_tests.h"
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/undo_copies.h"
#include "render/invalidate.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/edit_commands.h"

namespace {

// The records a locked block really holds, from its size field.
int recordsHeld(const void* p, int32_t bytes, int32_t nominal) { return p ? RecordsIn(bytes, nominal) : 0; }

// One list of movable objects: its last index, its lock pair and where the four words
// of an object's rectangle are.
struct UndoTarget {
    int16_t last;
    // The list's lock flag, read before locking to learn whether the block was already held.
    int16_t* locked;
    void (*lock)();
    void (*unlock)();
};

// The default branch serves UNDO_GRAPHICMOVE, the one move kind without a case of its own;
// writeBack splits the kinds the same way.
UndoTarget targetOf(SCHED& s, int kind) {
    switch (kind) {
    case UNDO_LINEMOVE: return {s.nLineObjLast, &s.bLineObjsLocked, LockLineObjects, UnlockLineObjects};
    case UNDO_BOXMOVE: return {s.nBoxObjLast, &s.bBoxObjsLocked, LockBoxObjects, UnlockBoxObjects};
    case UNDO_CIRCLEMOVE: return {s.nCircleObjLast, &s.bCircleObjsLocked, LockCircleObjects, UnlockCircleObjects};
    case UNDO_FREETEXTMOVE: return {s.nFreeTextLast, &s.bFreeTextsLocked, LockFreeTexts, UnlockFreeTexts};
    default: return {s.nPictureLast, &s.bPicturesLocked, LockPictures, UnlockPictures};
    }
}

// Writes the saved rectangle back into object `i`; false when the locked block does not
// hold it.
bool writeBack(SCHED& s, int kind, int i, const UndoRect& r) {
    auto drawObj = [&](DRAWOBJ* list, int32_t bytes) {
        // Tested against the records the block's byte size allows, since the last index alone does
        // not prove that the record is there.
        if (i >= recordsHeld(list, bytes, kDrawObjBytes)) return false;
        // Word 0 of the object is left alone; the rectangle fills words 1 to 4, so coord(0) goes
        // to word 1 and coord(3) to word 4.
        for (int w = 0; w < 4; ++w) list[i][static_cast<size_t>(w + 1)] = r.coord(w);
        return true;
    };
    switch (kind) {
    case UNDO_LINEMOVE: return drawObj(s.lpLineObjs, s.dwBytesLineObjs);
    case UNDO_BOXMOVE: return drawObj(s.lpBoxObjs, s.dwBytesBoxObjs);
    case UNDO_CIRCLEMOVE: return drawObj(s.lpCircleObjs, s.dwBytesCircleObjs);
    case UNDO_FREETEXTMOVE: {
        if (i >= recordsHeld(s.lpFreeTexts, s.dwBytesFreeTexts, kFreeTextObjBytes)) return false;
        FREETEXTOBJ& t = s.lpFreeTexts[i];
        t.nFTLeft = r.coord(0);
        t.nFTTop = r.coord(1);
        t.nFTRight = r.coord(2);
        t.nFTBottom = r.coord(3);
        return true;
    }
    default: {
        if (i >= recordsHeld(s.lpPictures, s.dwBytesPictures, kGraphicObjBytes)) return false;
        GRAPHICOBJ& p = s.lpPictures[i];
        p.nPicLeft = r.coord(0);
        p.nPicTop = r.coord(1);
        p.nPicRight = r.coord(2);
        p.nPicBottom = r.coord(3);
        return true;
    }
    }
}

void undoMove(SCHED& s, int kind) {
    // The saved rectangle is picked by the kind's distance from UNDO_LINEMOVE, which itself reads
    // slot 0. Renumbering the move kinds would therefore read another slot.
    const UndoRect saved = UndoRectAt(s, kind - UNDO_LINEMOVE);
    const int i = saved.index();
    const UndoTarget target = targetOf(s, kind);
    if (i < 0 || i > target.last) return;
    // Remembers whether this call takes the lock. A block that was locked before stays locked
    // afterwards, so that its earlier holder can go on using it.
    const bool mine = !*target.locked;
    target.lock();
    const bool written = writeBack(s, kind, i, saved);
    if (mine) target.unlock();
    // When nothing was written the chart is not marked modified and nUndoKind stays as it was.
    if (!written) return;
    MarksModified();
    // The remembered move is used up: a second Undo falls to the default branch of onUndo and
    // changes nothing.
    s.nUndoKind = UNDO_NONE;
    InvalidateChart();
}

void onUndo(HWND, UINT, LPARAM) {
    // Ends any edit before nUndoKind is read, so the switch sees the state that the edit leaves
    // behind.
    EndsEditing();
    if (!ChartIsLocked()) return;
    SCHED& s = *lpSched;
    switch (s.nUndoKind) {
    case UNDO_LINEMOVE:
    case UNDO_BOXMOVE:
    case UNDO_CIRCLEMOVE:
    case UNDO_FREETEXTMOVE:
    case UNDO_GRAPHICMOVE: undoMove(s, s.nUndoKind); break;
    case UNDO_COLUMNWIDTH:
    case UNDO_COLUMNDELETE:
        // The lock is asked for again after the column work because the steps below act on the
        // current chart. A changed or restored column alters the layout, hence Relayout before the
        // redraw; a moved object needs only the redraw.
        if ((s.nUndoKind == UNDO_COLUMNWIDTH ? UndoColumnWidth() : UndoColumnDelete()) && ChartIsLocked()) {
            MarksModified();
            Relayout();
            InvalidateChart();
        }
        break;
    case UNDO_FREETEXTDELETE: UndoFreeTextDelete(); break;
    case UNDO_SYMBOLDELETE: UndoSymbolDelete(); break;
    default: break;
    }
}

} // namespace

void RegisterUndoCommand() { RegisterCommand(CMD_UNDO, onUndo); }
