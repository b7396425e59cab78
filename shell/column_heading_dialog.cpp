/*
 * Runs the COLHEAD template as a modal dialog, or returns 0 at once without a locked chart.
 */
#include "shell/column_heading_dialog.h"

#include "core/current_chart.h"
#include "platform/dlg.h"
#include "shell/element_dialogs.h"
#include "shell/program_state.h"

int ColumnHeadingDialog(HWND owner) {
    if (!bChartLocked || !lpSched) return 0;
    return DialogBox(hInstance, "COLHEAD", owner, ColHeadDlgProc);
}
