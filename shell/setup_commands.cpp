// The Setup menu's grid, chart element, title, page number, legend and symbol size
// commands, the grid line of the selected task lines, and the requests of the toolbox.
#include "chartwin/edit_state.h"
#include "chartwin/mouse_state.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/menu.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "render/invalidate.h"
#include "render/legend.h"
#include "render/output.h"
#include "render/title_lines.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/element_dialogs.h"
#include "shell/grid_dialogs.h"
#include "shell/legend_entry.h"
#include "shell/main_menu.h"
#include "shell/menu_state.h"
#include "shell/pane_background.h"
#include "shell/program_state.h"
#include "shell/symbol_options_dialog.h"
#include "shell/connector_option_dialogs.h"
#include "shell/symbol_date_dialog.h"
#include "shell/symbol_size_dialog.h"
#include "shell/symbol_text_defaults.h"
#include "shell/toolbox_refresh.h"

namespace {

// Call it only after ChartIsLocked has been tested, since it reads lpSched without a check.
HWND chartWindow() { return lpSched->hwndChart; }

// Runs a dialog owned by `owner`; its answer, or -1 when no chart is locked after it.
int runDialog(const char* name, HWND owner, DLGPROC proc) {
    // The dialog runs its own message loop, during which the chart can go away, so the lock is
    // tested again before the answer is passed on. On -1 a caller must not touch lpSched; a
    // DialogBox that fails gives the same -1.
    const int answer = DialogBox(hInstance, name, owner, proc);
    return ChartIsLocked() ? answer : -1;
}

void onCurrentDate(HWND, UINT, LPARAM) {
    // Ending the edit comes before the lock test here and in the other handlers apart from
    // onApplyBackground, so the test sees the state the edit leaves behind.
    EndsEditing();
    if (!ChartIsLocked()) return;
    CurrentDateCommand(chartWindow());
    MarksModified();
}

void onVertGrid(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    if (runDialog("VERTGRID", chartWindow(), VertGridDlgProc) != 1) return;
    MarksModified();
    RelayoutGrid();
    InvalidateLineArea();
}

void onHorzGrid(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    // HorzGridDlgProc serves both this dialog and the one of onGridLine. The flag, 1 here and 0
    // there, has to be set before the dialog opens.
    bHorzGridChart = 1;
    const int answer = runDialog("HORZGRID", chartWindow(), HorzGridDlgProc);
    if (answer < 0) return;
    MarksModified();
    if (answer == 1) InvalidateLinesAndLegend();
}

void onGridLine(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    bHorzGridChart = 0;
    if (runDialog("HORZGRIDLINE", chartWindow(), HorzGridDlgProc) != 1) return;
    MarksModified();
    InvalidateLinesAndLegend();
}

void onFrame(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    if (runDialog("FRAME", chartWindow(), FrameDlgProc) != 1) return;
    InvalidateChart();
    MarksModified();
}

void onTitle(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    if (runDialog("TITLSCREEN", chartWindow(), TitlScreenDlgProc) != 1) return;
    // The layout is redone before the chart is invalidated, so the repaint finds the new
    // positions.
    Relayout();
    InvalidateChart();
}

void onColumnHeadings(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    if (runDialog("COLHEAD", chartWindow(), ColHeadDlgProc) != 1) return;
    InvalidateChart();
    MarksModified();
}

void onPageNumbers(HWND, UINT id, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    RelayoutLines();
    MarksModified();
    SCHED& s = *lpSched;
    // The check mark below is set from the flag just flipped, so menu and record agree: 0 becomes
    // 1 and the item is checked.
    s.bShowPageNumber = s.bShowPageNumber ? 0 : 1;
    CheckMenuItem(hMainMenu, id, s.bShowPageNumber ? MF_CHECKED : MF_UNCHECKED);
    Relayout();
    InvalidateChart();
}

void onLegendEntry(HWND frame, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    AddLegendEntry(frame);
    MarksModified();
}

void onLegendOptions(HWND frame, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    LegendOptionsCommand(frame);
    MarksModified();
}

void onSymbolDateFormat(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    if (runDialog("SYMDOPTS", chartWindow(), SymDOptsDlgProc) != 1) return;
    MarksModified();
    InvalidateChart();
}

void onSymbolTextDefaults(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    if (runDialog("DSYMTEXT", chartWindow(), DSymTextDlgProc) != 1) return;
    MarksModified();
    InvalidateChart();
}

// The factor of a preset size command: CMD_SYMSIZE175 gives 1.75. CMD_SYMSIZE100 has no case of
// its own and gets its 1.0 from the default.
double symbolSizeOf(UINT id) {
    switch (id) {
    case CMD_SYMSIZE050: return 0.5;
    case CMD_SYMSIZE075: return 0.75;
    case CMD_SYMSIZE125: return 1.25;
    case CMD_SYMSIZE150: return 1.5;
    case CMD_SYMSIZE175: return 1.75;
    case CMD_SYMSIZE200: return 2.0;
    case CMD_SYMSIZE225: return 2.25;
    default: return 1.0;
    }
}

void onSymbolSize(HWND, UINT id, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    lpSched->dSymbolSize = symbolSizeOf(id);
    // A preset replaces a custom size, so the custom flag must go with it.
    lpSched->bCustomSymbolSize = 0;
    MarksModified();
    InvalidateLinesAndLegend();
}

void onCustomSymbolSize(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    // Only -1 stops here; an answer of 0 also marks and redraws the chart.
    if (runDialog("SYMCUSTSIZE", chartWindow(), SymCustSizeDlgProc) < 0) return;
    MarksModified();
    InvalidateLinesAndLegend();
}

void onShowSymbolMaker(HWND, UINT, LPARAM) {
    EndsEditing();
    // The handle can outlive its window, hence IsWindow as well as the null test. Showing the
    // window changes nothing in the chart, so it isn't marked modified.
    if (!ChartIsLocked() || !hwndSymbolMaker || !IsWindow(hwndSymbolMaker)) return;
    ShowWindow(hwndSymbolMaker, SW_SHOWNORMAL);
    BringWindowToTop(hwndSymbolMaker);
}

void onSymbolOptions(HWND frame, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    // The main pane holds off its painting while the palette dialog draws samples.
    bSampleMode = 1;
    lpSched->bCellEdit = 1;
    hwndEditPane = lpSched->hwndMainPane;
    const int answer = runDialog("SymSel", frame, SymSelDlgProc);
    // Cleared before the early return, as the flag would otherwise go on holding off the pane's
    // painting after the dialog. Resetting bCellEdit has to wait until the answer shows that a
    // chart is still locked, because it lies in lpSched.
    bSampleMode = 0;
    if (answer < 0) return;
    if (answer == 1) MarksModified();
    lpSched->bCellEdit = 0;
    InvalidateToolbox();
    bSymRowPicked = 0;
    InvalidateChart();
}

void onConnectorOptions(HWND frame, UINT id, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    bSampleMode = 1;
    // Both connector commands land here; the id picks the template and the dialog procedure, which
    // must be chosen as a pair.
    const bool vertical = id == CMD_VERTCONNECTOROPTIONS;
    const int answer = runDialog(vertical ? "VertConnSel" : "ConnSel", frame,
                                 vertical ? VertConnSelDlgProc : ConnSelDlgProc);
    if (answer == 1) {
        MarksModified();
        InvalidateChart();
        InvalidateToolbox();
    }
    // Reached with every answer, so sample mode does not outlast the dialog.
    bSampleMode = 0;
}

void onStartConnection(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    MarksModified();
    // Only the start is noted here: the selected line and symbol are kept as the source, and no
    // connector is made yet.
    bConnectNextSymbol = 1;
    nConnectLine = lpSched->Select_LineNo;
    nConnectSym = lpSched->nSelSymbol;
}

void onApplyBackground(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    SCHED& s = *lpSched;
    // The fallback is written into the record, not just used for this painting: a colour of 19, or
    // nDeviceColors below 3, turns nBackColor into nColorWhite. The check must come before the
    // palette arrays are indexed below.
    if (s.nBackColor < 0 || s.nBackColor > 18 || nDeviceColors < 3) s.nBackColor = nColorWhite;
    const size_t c = size_t(s.nBackColor);
    const COLORREF rgb = RGB(PALETTE.red[c], PALETTE.green[c], PALETTE.blue[c]);
    SetChartPaneBackground(s.hwndChart, rgb);
    if (s.hwndMainPane && IsWindow(s.hwndMainPane)) SetChartPaneBackground(s.hwndMainPane, rgb);
}

} // namespace

void RegisterSetupCommands() {
    RegisterCommand(CMD_CURRENTDATE, onCurrentDate);
    RegisterCommand(CMD_VERTGRID, onVertGrid);
    RegisterCommand(CMD_HORZGRID, onHorzGrid);
    RegisterCommand(CMD_GRIDLINE, onGridLine);
    RegisterCommand(CMD_FRAME, onFrame);
    RegisterCommand(CMD_TITLE, onTitle);
    RegisterCommand(CMD_COLUMNHEADINGS, onColumnHeadings);
    RegisterCommand(CMD_PAGENUMBERS, onPageNumbers);
    RegisterCommand(CMD_LEGENDENTRY, onLegendEntry);
    RegisterCommand(CMD_LEGENDOPTIONS, onLegendOptions);
    RegisterCommand(CMD_SYMBOLDATEFORMAT, onSymbolDateFormat);
    RegisterCommand(CMD_SYMBOLTEXTDEFAULTS, onSymbolTextDefaults);
    // The presets share one handler that tells them apart by id; a new one needs an entry here and
    // a case in symbolSizeOf, or it sets 1.0.
    for (UINT id : {CMD_SYMSIZE050, CMD_SYMSIZE075, CMD_SYMSIZE100, CMD_SYMSIZE125, CMD_SYMSIZE150,
                    CMD_SYMSIZE175, CMD_SYMSIZE200, CMD_SYMSIZE225})
        RegisterCommand(id, onSymbolSize);
    RegisterCommand(CMD_SYMSIZECUSTOM, onCustomSymbolSize);
    RegisterCommand(CMD_SHOWSYMBOLMAKER, onShowSymbolMaker);
    RegisterCommand(CMD_SYMBOLOPTIONS, onSymbolOptions);
    RegisterCommand(CMD_CONNECTOROPTIONS, onConnectorOptions);
    RegisterCommand(CMD_VERTCONNECTOROPTIONS, onConnectorOptions);
    RegisterCommand(CMD_STARTCONNECTION, onStartConnection);
    RegisterCommand(CMD_APPLYBACKGROUND, onApplyBackground);
}
