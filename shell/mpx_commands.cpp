// The MPX import options (182) and export options (2017), owned by the frame, and the MPX
// export (2016) through the Export Data driver.
#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/csv_export.h"
#include "exchange/mpx_prefs_dialog.h"
#include "platform/dlg.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/program_state.h"

namespace {

void onMpxOptions(HWND frame, UINT id, LPARAM) {
    EndsEditing();
    if (id == CMD_MPXIMPORTOPTIONS)
        DialogBox(hInstance, "MPXIMPPREFS", frame, MpxImpPrefsDlgProc);
    else
        DialogBox(hInstance, "MPXPREFS", frame, MpxPrefsDlgProc);
}

void onMpxExport(HWND, UINT, LPARAM) {
    EndsEditing();
    nExportKind = EXP_MPX;
    ExportDataFile(hInstance, ChartIsLocked() ? lpSched->hwndChart : HWND{});
    nOutputKind = OUT_SCREEN;
    InvalidateChart();
}

} // namespace

void RegisterMpxCommands() {
    RegisterCommand(CMD_MPXIMPORTOPTIONS, onMpxOptions);
    RegisterCommand(CMD_MPXEXPORTOPTIONS, onMpxOptions);
    RegisterCommand(CMD_EXPORTMPX, onMpxExport);
}
