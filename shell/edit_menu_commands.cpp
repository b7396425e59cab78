// The Edit menu's rows built so far: the date shift, the line date offset, the picture
// options, the dependency mode and the calculated-date readout.
#include "chartwin/chart_stubs.h"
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
        InvalidateLineArea();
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

} // namespace

void RegisterEditMenuCommands() {
    RegisterCommand(CMD_DEPENDENCYMODE, onDependencyMode);
    RegisterCommand(CMD_SHOWCALCDATE, onShowCalcDate);
    RegisterCommand(CMD_SHIFTDATES, onShiftDates);
    RegisterCommand(CMD_DATEOFFSET, onDateOffset);
    RegisterCommand(CMD_GRAPHICSOPTIONS, onPictureOptions);
}
