// The Edit commands on symbols and connections, in the form the command table gives them,
// until the Edit menu's module takes them over (it registers after this file and keeps
// these rows): Delete and Undo for symbols, the three Clear Lines commands, the bitmap
// copy of the chart window and the start of a connection.
#include "chartwin/chart_modes.h"
#include "chartwin/click_stand_ins.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "render/invalidate.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"

namespace {

void onDelete(HWND, UINT, LPARAM) {
    MarksModified();
    if (!ChartIsLocked() || lpSched->nSelKind != SEL_SYMBOL) return;
    LockChartBlocks();
    DeleteSelectedSymbols();
    if (!ChartIsLocked()) return;
    UnlockChartBlocks();
    SCHED& s = *lpSched;
    s.nSelKind = s.Select_LineNo = s.nSelSymbol = s.nSelSymLast = -1;
}

void onUndo(HWND, UINT, LPARAM) {
    EndsEditing();
    if (ChartIsLocked() && lpSched->nUndoKind == UNDO_SYMBOLDELETE) UndoSymbolDelete();
}

void redrawCleared(bool always) {
    if (!ChartIsLocked()) return;
    if (always || lpSched->nSelLineLast > 0) InvalidateLineArea();
    else InvalidateLineBand();
}

void onClearConnections(HWND, UINT id, LPARAM) {
    EndsEditing();
    MarksModified();
    if (!ChartIsLocked()) return;
    LockChartBlocks();
    const SCHED& s = *lpSched;
    if (s.Select_LineNo >= 0 && s.Select_LineNo <= s.nLineCapacity) {
        if (id == CMD_CLEARHORZ) ClearHorzConnections();
        else ClearVertConnections();
    }
    if (ChartIsLocked()) UnlockChartBlocks();
    redrawCleared(id == CMD_CLEARVERT);
}

void onClearSymbols(HWND, UINT, LPARAM) {
    EndsEditing();
    MarksModified();
    if (!ChartIsLocked()) return;
    LockChartBlocks();
    ClearSymbols();
    if (ChartIsLocked()) UnlockChartBlocks();
    redrawCleared(false);
}

void onCopyBitmap(HWND, UINT, LPARAM) {
    EndsEditing();
    if (ChartIsLocked() && lpSched->hwndChart) CopyPaneBitmap(lpSched->hwndChart);
}

void onStartConnection(HWND, UINT, LPARAM) {
    EndsEditing();
    MarksModified();
    if (!ChartIsLocked()) return;
    bConnectPending = 1;
    nConnectLine = lpSched->Select_LineNo;
    nConnectSymbol = lpSched->nSelSymbol;
}

} // namespace

void RegisterSymbolCommands() {
    RegisterCommand(CMD_DELETE, onDelete);
    RegisterCommand(CMD_UNDO, onUndo);
    RegisterCommand(CMD_CLEARHORZ, onClearConnections);
    RegisterCommand(CMD_CLEARVERT, onClearConnections);
    RegisterCommand(CMD_CLEARSYMBOLS, onClearSymbols);
    RegisterCommand(CMD_COPYBITMAP, onCopyBitmap);
    RegisterCommand(CMD_STARTCONNECTION, onStartConnection);
}
