// The Edit menu's rows of lines, symbols and options: paste and insert lines, clearing
// symbols and connectors, the grid line, the date shift, the line date offset, sorting,
// the symbol text, the picture options, the dependency mode and the calculated-date
// readout. Undo, cut, copy, delete and the chart copies have files of their own.
#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/edit_state.h"
#include "core/line_edit.h"
#include "core/messages.h"
#include "chartwin/hit_tests.h"
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "chartwin/column_delete.h"
#include "shell/cursors.h"
#include "shell/edit_commands.h"
#include "shell/symbol_text_dialog.h"
#include "exchange/task_sort.h"
#include "shell/frame_state.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/menu.h"
#include "render/invalidate.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/edit_dialogs.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"

namespace {

void onShiftDates(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    if (DialogBox(hInstance, "SHIFT", lpSched->hwndChart, ShiftDlgProc) != 1 || !ChartIsLocked()) return;
    MarksModified();
    RelayoutHeadings();
    RelayoutLines();
    InvalidateChart();
}

void onDateOffset(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    const int16_t line = lpSched->Select_LineNo;
    EndsEditing();
    ClearSelection();
    if (!ChartIsLocked()) return;
    // The dialog works on the line selected before the highlight was cleared.
    lpSched->Select_LineNo = line;
    const int result = DialogBox(hInstance, "OFFSET", lpSched->hwndChart, OffsetDlgProc);
    if (!ChartIsLocked()) return;
    if (result == 1) {
        MarksModified();
        RelayoutLines();
        InvalidateLineBandChart();
    }
    lpSched->Select_LineNo = -1;
}

void onPictureOptions(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    if (DialogBox(hInstance, "GRAPHOPTS", lpSched->hwndChart, GraphOptsDlgProc) != 1 || !ChartIsLocked()) return;
    MarksModified();
    InvalidateChart();
}

void onDependencyMode(HWND, UINT id, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    lpSched->bDependencyMode = lpSched->bDependencyMode ? 0 : 1;
    CheckMenuItem(hMainMenu, id, lpSched->bDependencyMode ? MF_CHECKED : MF_UNCHECKED);
}

void onShowCalcDate(HWND, UINT id, LPARAM) {
    EndsEditing();
    bShowCalcDate = bShowCalcDate ? 0 : 1;
    CheckMenuItem(hMainMenu, id, bShowCalcDate ? MF_CHECKED : MF_UNCHECKED);
}

constexpr UINT kMsgMaxLines = 23;
constexpr int kLastLineIndex = 7999;

// Paste Line: the next click in the chart pastes the buffered lines, below 8000 lines.
void onPasteLine(HWND frame, UINT, LPARAM) {
    MarksModified();
    if (!ChartIsLocked() || !bPasteHasLines) return;
    if (lpSched->nLastLine < kLastLineIndex)
        bPasteArmed = 1;
    else
        ShowMessageById(frame, kMsgMaxLines, kMessageStop);
}

// Insert Line before (221) or after (222) the selected line; 221 on a selected column
// inserts a column there instead.
void onInsertLine(HWND, UINT id, LPARAM) {
    if (!ChartIsLocked()) return;
    SCHED& s = *lpSched;
    if (id == CMD_INSERTLINE && s.nSelKind == SEL_COLUMN) {
        InsertColumn();
        if (!ChartIsLocked()) return;
        lpSched->nSelColSide = lpSched->nSelColIndex = -1;
        lpSched->nSelKind = -1;
        Relayout();
        InvalidateChart();
        return;
    }
    InsertLineCommand(id == CMD_INSERTLINEAFTER ? 1 : 0);
    RelayoutLines();
}

// Clear Horz. Connections (265), Clear Symbols (266) and Clear Vert. Connections (280) on
// the selected line or lines.
void onClearLines(HWND, UINT id, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    SCHED& s = *lpSched;
    const bool mine = !s.bBlocksLocked;
    LockChartBlocks();
    if (id == CMD_CLEARSYMBOLS) ClearSymbols();
    else if (s.Select_LineNo >= 0 && s.Select_LineNo <= s.nLineCapacity)
        id == CMD_CLEARHORZ ? ClearHorzConnections() : ClearVertConnections();
    if (mine) UnlockChartBlocks();
    if (id == CMD_CLEARVERT || s.nSelLineLast > 0) InvalidateLineArea();
    else InvalidateLineBand();
}

void onSymbolText(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    // The dialog empties a list of several symbols on OK.
    const bool several = lpSched->nSelSymLast > 0;
    if (DialogBox(hInstance, "SYMTEXT", lpSched->hwndChart, SymTextDlgProc) != 1 || !ChartIsLocked()) return;
    MarksModified();
    if (several) InvalidateLineArea();
    else InvalidateLineBandChart();
}

// Sort Tasks by the selected column (285) or by date (286); the chart counts as changed
// also after Cancel.
void onSort(HWND frame, UINT id, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    const HCURSOR before = ShowChartCursor(hcurWait);
    ShowSortDialog(frame, id);
    ShowChartCursor(before);
    if (!ChartIsLocked()) return;
    RelayoutHeadings();
    RelayoutLines();
    InvalidateChart();
    MarksModified();
}

} // namespace

void RegisterEditMenuCommands() {
    RegisterCutCopyDeleteCommands();
    RegisterUndoCommand();
    RegisterChartCopyCommands();
    RegisterCommand(CMD_CLEARHORZ, onClearLines);
    RegisterCommand(CMD_CLEARSYMBOLS, onClearLines);
    RegisterCommand(CMD_CLEARVERT, onClearLines);
    RegisterCommand(CMD_SYMBOLTEXT, onSymbolText);
    RegisterCommand(CMD_SORTBYCOLUMN, onSort);
    RegisterCommand(CMD_SORTBYDATE, onSort);
    RegisterCommand(CMD_PASTELINE, onPasteLine);
    RegisterCommand(CMD_INSERTLINE, onInsertLine);
    RegisterCommand(CMD_INSERTLINEAFTER, onInsertLine);
    RegisterCommand(CMD_DEPENDENCYMODE, onDependencyMode);
    RegisterCommand(CMD_SHOWCALCDATE, onShowCalcDate);
    RegisterCommand(CMD_SHIFTDATES, onShiftDates);
    RegisterCommand(CMD_DATEOFFSET, onDateOffset);
    RegisterCommand(CMD_GRAPHICSOPTIONS, onPictureOptions);
}
