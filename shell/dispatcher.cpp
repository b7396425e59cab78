#include "shell/dispatcher.h"

#include "chartwin/chart_stubs.h"
#include "chartwin/panes.h"
#include "chartwin/page_geometry.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/print_commands.h"
#include "exchange/print_setup.h"
#include "ole/server.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "render/chart_geometry.h"
#include "render/chart_painter.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"
#include "shell/calendar_editor.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/frame.h"
#include "shell/main_menu.h"
#include "shell/menu_state.h"
#include "shell/object_coords.h"
#include "shell/program_state.h"
#include "shell/shell_enums.h"
#include "shell/welcome_box.h"

#include <new>

namespace {

bool chartLocked() { return bChartLocked && lpSched; }

// The procedure that opens a chart window for New (no file) and for a named file.
void openChartWindow(UINT command) {
    const bool isNew = command == CMD_NEW;
    nOpenMode = OPEN_CHART;
    bTemplateMode = 0;
    if (!isNew) {
        bOpenInProgress = 1;
        bOpeningFile = 1;
        bAskFileName = 0;
        bChartCreateOK = 1;
        if (command == CMD_OPENDROPPEDFILE) bFileNamePending = 1;
    }
    Figure* figure = new (std::nothrow) Figure(DecrementObjectCount);
    if (!figure) {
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
        if (!chartLocked()) {
            hwndCurrentChart = window;
            LockCurrentChart();
        }
    } else {
        hwndCurrentChart = window;
        if (!bChartCreateOK) SendMessage(hwndMDIClient, WM_MDIDESTROY, window.id, 0);
        if (IsWindow(window)) LockCurrentChart();
        bOpeningFile = 0;
        bOpenInProgress = 0;
        if (bChartCreateOK) SetChartMoniker();
        if (chartLocked()) lpSched->bFrozen = 0;
    }
    if (command != CMD_OPENNAMEDFILE && bEmbeddingSwitch) bUserControl = 1;
}

void zoom(UINT id, int16_t value) {
    if (!chartLocked()) return;
    SCHED& s = *lpSched;
    if (s.bFrozen && (id == CMD_ZOOMFIT || id == CMD_ZOOM400)) return;
    EndInPlaceEdit();
    s.nZoom = value;
    if (id == CMD_ZOOM100) s.bModified = 1;
    CheckZoomCommand(hwndFrame, id);
    if (s.bFrozen) LayoutPanes();
    else InvalidateChart();
}

void freeze() {
    if (!chartLocked()) return;
    SCHED& s = *lpSched;
    double sum = 0;
    for (float w : s.fLeftColWidth) sum += w;
    if (sum < 0.05) {
        ShowMessageById(hwndFrame, 119, 1);
        return;
    }
    ResetScroll();
    if (s.nZoom > 200) s.nZoom = 200;
    LimitHeadingHeight();
    RestorePageGeometry();
    EndInPlaceEdit();
    bRelayoutAlways = 1;
    if (s.nZoom == 0) s.nZoom = 100;
    s.bFrozen = static_cast<int16_t>(!s.bFrozen);
    ComputeChartGeometry(s.hwndMainPane);
    LockCurrentChart();
    if (s.bFrozen) ObjectsToAreaCoords();
    else ObjectsToPageCoords();
    s.nScrollX = s.nScrollXRight = s.nScrollY = s.nScrollYSaved = 0;
    SetScrollXLeft(0);
    const LONG style = GetWindowLong(s.hwndMainPane, GWL_STYLE);
    if (s.bFrozen) {
        CheckMenuItem(hMainMenu, CMD_FREEZE, MF_CHECKED);
        s.bSavedHideBorder = s.bHideBorder;
        s.bHideBorder = 1;
        SetWindowLong(s.hwndMainPane, GWL_STYLE, static_cast<LONG>(style | WS_BORDER));
    } else {
        CheckMenuItem(hMainMenu, CMD_FREEZE, MF_UNCHECKED);
        s.bHideBorder = s.bSavedHideBorder;
        SetWindowLong(s.hwndMainPane, GWL_STYLE, static_cast<LONG>(style & ~WS_BORDER));
    }
    LayoutPanes();
    bHeadingsDirty = bRelayoutLines = bGridStale = 1;
    InvalidateChart();
}

void closeChart() {
    LockCurrentChart();
    if (!chartLocked()) return;
    DestroyChartEditors();
    lpSched->bFreeTextTool = 0;
    SendMessage(lpSched->hwndChart, WM_CLOSE, 0, 0);
}

void pageKey(UINT vk) {
    if (!chartLocked()) return;
    bRelayoutLines = 1;
    EndInPlaceEdit();
    SendMessage(lpSched->hwndChart, WM_KEYDOWN, vk, 0);
}

void mdiMessage(UINT msg, WPARAM wParam) {
    EndInPlaceEdit();
    SendMessage(hwndMDIClient, msg, wParam, 0);
}

} // namespace

void CheckZoomCommand(HWND, UINT id) {
    for (UINT z = CMD_ZOOM100; z <= CMD_ZOOM400; ++z)
        CheckMenuItem(hMainMenu, z, z == id ? MF_CHECKED : MF_UNCHECKED);
}

void DoCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    LockCurrentChart();
    if (bStartupCaption) {
        bStartupCaption = 0;
        bShowToolbox = 1;
        SetWindowText(frame, "Korbo");
    }
    if (bWelcomeBoxUp) TickWelcomeBox();
    switch (command) {
    case CMD_NEW:
    case CMD_OPENDROPPEDFILE:
    case CMD_OPENNAMEDFILE:
        openChartWindow(command);
        return;
    case CMD_EXIT:
        EndInPlaceEdit();
        PostMessage(frame, WM_CLOSE, 0, 0);
        return;
    case CMD_CLOSE:
        closeChart();
        return;
    case CMD_TILEHORZ:
        mdiMessage(WM_MDITILE, MDITILE_HORIZONTAL);
        return;
    case CMD_TILEVERT:
        mdiMessage(WM_MDITILE, MDITILE_VERTICAL);
        return;
    case CMD_CASCADE:
        mdiMessage(WM_MDICASCADE, 0);
        return;
    case CMD_ARRANGEICONS:
        mdiMessage(WM_MDIICONARRANGE, 0);
        return;
    case CMD_CLOSEALL:
        EndInPlaceEdit();
        CloseAllCharts();
        return;
    case CMD_SETMDIMENU:
        SendMessage(hwndMDIClient, WM_MDISETMENU, 0, lParam);
        DrawMenuBar(frame);
        return;
    case CMD_PRINTALLANDCLOSE:
        PrintAllAndCloseCommand();
        return;
    case CMD_PRINT:
        PrintCommand();
        return;
    case CMD_PRINTALL:
        PrintAllCommand();
        return;
    case CMD_PRINTERSETUP:
        PrinterSetupCommand();
        return;
    case CMD_HOLIDAYEDITOR:
        OpenHolidayEditor(hwndMDIClient);
        return;
    case CMD_ZOOM100: zoom(command, 100); return;
    case CMD_ZOOM75: zoom(command, 75); return;
    case CMD_ZOOM50: zoom(command, 50); return;
    case CMD_ZOOMFIT: zoom(command, 0); return;
    case CMD_ZOOM200: zoom(command, 200); return;
    case CMD_ZOOM400: zoom(command, 400); return;
    case CMD_PREVPAGE: pageKey(VK_PRIOR); return;
    case CMD_NEXTPAGE: pageKey(VK_NEXT); return;
    case CMD_FREEZE:
        freeze();
        return;
    case CMD_REDRAW:
        EndInPlaceEdit();
        InvalidateChart();
        return;
    default: {
        const HWND active{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
        if (active && IsWindow(active)) SendMessage(active, WM_COMMAND, wParam, lParam);
        return;
    }
    }
}
