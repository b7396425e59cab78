/*
 * Takes the frame's commands to their handlers and opens chart windows. DoCommand locks the
 * current chart, may replace the command id, and then calls the handler registered in the command
 * table, so the Register functions must have run first; other ids go to the active chart window.
 * Opening a chart creates a Figure, has it make its window and makes that chart current, with
 * global flags marking an opening in progress.
 */
#include "shell/dispatcher.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/print_commands.h"
#include "ole/server.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "shell/calendar_editor.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"
#include "shell/shell_enums.h"
#include "shell/welcome_box.h"

#include <new>

// The procedure that opens a chart window for New (no file) and for a named file.
void OpenChartWindowFor(UINT command) {
    const bool isNew = command == CMD_NEW;
    nOpenMode = OPEN_CHART;
    bTemplateMode = 0;
    if (!isNew) {
        bOpenInProgress = 1;
        bOpeningFile = 1;
        bAskFileName = 0;
        // Set before the window is created and tested afterwards, so that a failed load can be
        // noticed.
        bChartCreateOK = 1;
        if (command == CMD_OPENDROPPEDFILE || (command >= CMD_RECENTFILE1 && command <= CMD_RECENTFILE4))
            bFileNamePending = 1;
    }
    Figure* figure = new (std::nothrow) Figure(DecrementObjectCount);
    if (!figure) {
        // The count is raised first to balance the decrement, since this object was never counted.
        ++cObjects;
        DecrementObjectCount();
        bOpeningFile = bOpenInProgress = 0;
        return;
    }
    if (!figure->CreateChartWindow(isNew ? TRUE : FALSE)) {
        ++cObjects;
        DecrementObjectCount();
        // The object never reached a window: it is freed here with its sub-objects.
        delete figure;
        bOpeningFile = bOpenInProgress = 0;
        bFileNamePending = 0;
        return;
    }
    figure->AddRef();
    ++cObjects;
    const HWND window = figure->GetChartWindow();
    if (isNew) {
        // A new chart is made current here only if no chart is locked by now.
        if (!ChartIsLocked()) {
            hwndCurrentChart = window;
            LockCurrentChart();
        }
    } else {
        hwndCurrentChart = window;
        // The window exists although its chart could not be made, so it is destroyed. The IsWindow
        // test that follows keeps a destroyed window from being locked as the current chart.
        if (!bChartCreateOK) SendMessage(hwndMDIClient, WM_MDIDESTROY, window.id, 0);
        if (IsWindow(window)) LockCurrentChart();
        bOpeningFile = 0;
        bOpenInProgress = 0;
        if (bChartCreateOK && ChartIsLocked()) SetChartMoniker(lpSched->szFileName);
        if (ChartIsLocked()) lpSched->bFrozen = 0;
    }
    if (command != CMD_OPENNAMEDFILE && bEmbeddingSwitch) bUserControl = 1;
}

namespace {

void onNew(HWND, UINT id, LPARAM) {
    ButtonDown down(id);
    OpenChartWindowFor(id);
}

void onOpenFile(HWND, UINT id, LPARAM) { OpenChartWindowFor(id); }

void onExit(HWND frame, UINT, LPARAM) {
    EndsEditing();
    // The close is posted, so it is handled after this command has returned.
    PostMessage(frame, WM_CLOSE, 0, 0);
}

void onClose(HWND, UINT, LPARAM) {
    LockCurrentChart();
    if (!ChartIsLocked()) return;
    DestroyChartEditors();
    // The chart's fields are changed before WM_CLOSE is sent, since the chart may be gone once
    // that call returns.
    lpSched->bFreeTextTool = 0;
    SendMessage(lpSched->hwndChart, WM_CLOSE, 0, 0);
}

void onPrint(HWND, UINT, LPARAM) { PrintCommand(); }
void onPrintAll(HWND, UINT, LPARAM) { PrintAllCommand(); }
void onPrintAllAndClose(HWND, UINT, LPARAM) { PrintAllAndCloseCommand(); }
void onPrinterSetup(HWND, UINT, LPARAM) { PrinterSetupCommand(); }
void onHolidayEditor(HWND, UINT, LPARAM) {
    EndsEditing();
    OpenHolidayEditor(hwndMDIClient);
}

} // namespace

void RegisterFileCommands() {
    RegisterCommand(CMD_NEW, onNew);
    RegisterCommand(CMD_OPENDROPPEDFILE, onOpenFile);
    RegisterCommand(CMD_OPENNAMEDFILE, onOpenFile);
    RegisterCommand(CMD_EXIT, onExit);
    RegisterCommand(CMD_CLOSE, onClose);
    RegisterCommand(CMD_PRINT, onPrint);
    RegisterCommand(CMD_PRINTALL, onPrintAll);
    RegisterCommand(CMD_PRINTALLANDCLOSE, onPrintAllAndClose);
    RegisterCommand(CMD_PRINTERSETUP, onPrinterSetup);
    RegisterCommand(CMD_HOLIDAYEDITOR, onHolidayEditor);
    RegisterFileMenuCommands();
}

// The zoom ids are consecutive. An id outside CMD_ZOOM100..CMD_ZOOM400 leaves every item
// unchecked.
void CheckZoomCommand(HWND, UINT id) {
    for (UINT z = CMD_ZOOM100; z <= CMD_ZOOM400; ++z)
        CheckMenuItem(hMainMenu, z, z == id ? MF_CHECKED : MF_UNCHECKED);
}

void DoCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    UINT command = LOWORD(wParam);
    LockCurrentChart();
    // The flag is cleared on first use, so the caption is replaced and the toolbox turned on just
    // once per setting.
    if (bStartupCaption) {
        bStartupCaption = 0;
        bShowToolbox = 1;
        SetWindowText(frame, "Korbo");
    }
    if (bWelcomeBoxUp) TickWelcomeBox();
    // Text Style: the size dialog for task lines and symbols, else the font dialog. Without
    // a chart the id stays and its row does nothing.
    if (command == CMD_TEXTSTYLE && ChartIsLocked())
        command = (lpSched->nSelKind == SEL_LINE || lpSched->nSelKind == SEL_SYMBOL) ? CMD_TEXTSTYLESIZE
                                                                                     : CMD_TEXTSTYLEFONT;
    if (const CommandHandler handler = FindCommand(command)) {
        if (onCommandHandled) onCommandHandled(command);
        // The handler receives the id after the Text Style choice, not the one in wParam.
        handler(frame, command, lParam);
        return;
    }
    // The low half of the answer is the handle of the active child; with no child open it is null
    // and the command is dropped.
    const HWND active{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
    if (active && IsWindow(active)) SendMessage(active, WM_COMMAND, command, lParam);
}
