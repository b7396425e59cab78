// The File menu's import commands: Basic (after the Basic Import Options dialog), the
// basic kinds with optional columns, Expanded, Expanded (10 Columns), project CSV and the
// two timeline layouts, MPX and the custom import. Each asks to save, asks for the file and imports it into the
// current chart.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/font_tables.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/import_options.h"
#include "exchange/import_options_dialog.h"
#include "exchange/import_pipeline.h"
#include "exchange/print_job.h"
#include "platform/dlg.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/file_state.h"
#include "shell/program_state.h"
#include "shell/shell_enums.h"

namespace {

int16_t importKindOf(UINT id) {
    switch (id) {
    case CMD_IMPORTBASIC: return IMP_BASIC;
    case CMD_IMPORTBASIC1: return IMP_BASIC1;
    case CMD_IMPORTBASIC2: return IMP_BASIC2;
    case CMD_IMPORTEXPANDED: return IMP_EXPANDED;
    case CMD_IMPORTPROJECTCSV: return IMP_PROJECTCSV;
    case CMD_IMPORTTIMELINECSV: return IMP_TIMELINECSV;
    case CMD_IMPORTTIMELINEWIN: return IMP_TIMELINECSVWIN;
    case CMD_IMPORTMPX: return IMP_PROJECTMPX;
    case CMD_IMPORTCUSTOM: return IMP_CUSTOM;
    default: return IMP_EXPANDED10;
    }
}

void onImport(HWND frame, UINT id, LPARAM) {
    EndsEditing();
    if (id == CMD_IMPORTBASIC) {
        if (DialogBox(hInstance, "IMPBASIC", frame, ImpBasicDlgProc) != 1) return;
    } else {
        bAutoConnect = 1;
        bAltSym1212 = 1;
    }
    if (!NeedsChart()) return;
    nImportKind = importKindOf(id);
    bAskFileName = 1;
    nOpenMode = OPEN_IMPORT;
    EndsEditing();
    const HCURSOR before = ShowChartCursor(hcurWait);
    LockFontFaceLists();
    if (ChartIsLocked()) RunImport(lpSched->hwndChart);
    UnlockFontFaceLists();
    LockCurrentChart();
    if (ChartIsLocked()) {
        LockChartBlocks();
        NormalizeLineCount(1);
        UnlockChartBlocks();
    }
    bPrintNoDialog = 0;
    ShowChartCursor(before);
    bTemplateMode = 0;
}

} // namespace

void RegisterImportCommands() {
    for (UINT id : {CMD_IMPORTBASIC, CMD_IMPORTBASIC1, CMD_IMPORTBASIC2, CMD_IMPORTEXPANDED, CMD_IMPORTPROJECTCSV,
                    CMD_IMPORTTIMELINECSV, CMD_IMPORTTIMELINEWIN, CMD_IMPORTEXPANDED10, CMD_IMPORTMPX, CMD_IMPORTCUSTOM})
        RegisterCommand(id, onImport);
}
