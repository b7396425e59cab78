// The rows of Setup > Dates, Setup > Page Layout, Add a New Page and Setup > International.
#include "chartwin/page_padding.h"
#include "chartwin/page_geometry.h"
#include "chartwin/panes.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/menu.h"
#include "render/invalidate.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/main_menu.h"
#include "shell/setup_dialogs.h"

namespace {

// Gives the dialogs below their parent window. It reads lpSched without a test, so the handlers
// call it only after ChartIsLocked has passed.
HWND owner() { return lpSched->hwndChart; }

void onScheduleDetails(HWND, UINT id, LPARAM) {
    if (!NeedsChart()) return;
    EndsEditing();
    ButtonDown down(id);
    if (!ChartIsLocked()) return;
    // Only an answer of 1 marks and redraws the chart; any other result, including a dialog that
    // could not be opened, leaves it as it was.
    if (DialogBox(HINSTANCE{}, "STENDBOX", owner(), StEndBoxDlgProc) != 1) return;
    MarksModified();
    InvalidateChart();
}

void onHeadings(HWND, UINT id, LPARAM) {
    if (!NeedsChart()) return;
    EndsEditing();
    ButtonDown down(id);
    if (!ChartIsLocked()) return;
    if (DialogBox(HINSTANCE{}, "DATEHEAD", owner(), DateHeadDlgProc) != 1) return;
    // The dialog ran its own message loop since the last test, and lpSched is read next, so the
    // lock is tested again.
    if (!ChartIsLocked()) return;
    if (lpSched->bFrozen) {
        LayoutPanes();
    } else {
        Relayout();
        InvalidateChart();
    }
    MarksModified();
}

// Unlike the other dialog handlers here, this one neither tests the lock nor marks the chart;
// PageLayoutCommand runs the dialog and applies its result.
void onPageLayout(HWND frame, UINT id, LPARAM) {
    if (!NeedsChart()) return;
    RestorePageGeometry();
    EndsEditing();
    ButtonDown down(id);
    PageLayoutCommand(frame);
}

void onAddPage(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    AddNewPage();
}

void onNames(HWND, UINT id, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    if (!ChartIsLocked()) return;
    // Any id other than the month and weekday ones opens OTHEREDIT, which is how CMD_PAGECAPTION
    // gets there. The template chain and the procedure chain below must branch alike, or a
    // template would run with another dialog's procedure.
    const char* name = id == CMD_MONTHNAMES ? "MONTHEDIT" : id == CMD_WEEKDAYNAMES ? "WEEKEDIT" : "OTHEREDIT";
    const DLGPROC proc = id == CMD_MONTHNAMES     ? MonthEditDlgProc
                         : id == CMD_WEEKDAYNAMES ? WeekEditDlgProc
                                                  : OtherEditDlgProc;
    DialogBox(HINSTANCE{}, name, owner(), proc);
    // Marked modified whatever the answer; nothing is redrawn.
    MarksModified();
}

void onDateSensitivity(HWND, UINT id, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    // The reference lets one toggle serve both fields: nonzero becomes 0, and 0 becomes 1. The
    // command id doubles as the menu item id for the check mark.
    int16_t& field = id == CMD_SYMBOLSDATESENS ? lpSched->bSymbolsDateSensitive : lpSched->bConnectorsDateSensitive;
    field = field ? 0 : 1;
    CheckMenuItem(hMainMenu, id, field ? MF_CHECKED : MF_UNCHECKED);
    InvalidateLineArea();
}

} // namespace

// onNames and onDateSensitivity are entered under several ids and tell them apart by the id passed
// in. A further id given to either would land in its last branch.
void RegisterSetupDateCommands() {
    RegisterCommand(CMD_SCHEDULEDETAILS, onScheduleDetails);
    RegisterCommand(CMD_HEADINGS, onHeadings);
    RegisterCommand(CMD_PAGELAYOUT, onPageLayout);
    RegisterCommand(CMD_ADDPAGE, onAddPage);
    RegisterCommand(CMD_MONTHNAMES, onNames);
    RegisterCommand(CMD_WEEKDAYNAMES, onNames);
    RegisterCommand(CMD_PAGECAPTION, onNames);
    RegisterCommand(CMD_SYMBOLSDATESENS, onDateSensitivity);
    RegisterCommand(CMD_CONNECTORSDATESENS, onDateSensitivity);
}
