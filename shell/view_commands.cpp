// The View and Window menus: zoom, pages, display switches, Freeze, the toolbox and the
// toolbar, the MDI arrangement, the frame's menu switch and closing the active chart.
#include "chartwin/chart_stubs.h"
#include "chartwin/page_geometry.h"
#include "chartwin/panes.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "render/chart_geometry.h"
#include "render/chart_painter.h"
#include "render/invalidate.h"
#include "render/page_layout.h"
#include "render/sched_names.h"
#include "shell/button_bar_state.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/dispatcher.h"
#include "shell/file_state.h"
#include "shell/frame.h"
#include "shell/frame_state.h"
#include "shell/main_menu.h"
#include "shell/menu_state.h"
#include "shell/object_coords.h"
#include "shell/edit_dialogs.h"
#include "shell/program_state.h"
#include "shell/status_bar.h"
#include "shell/toolbox_refresh.h"

namespace {

// The zoom in percent, with 0 standing for fit. Any id without a case gives 400, so a new command
// placed in the registered zoom range needs its own case here.
int16_t zoomOf(UINT id) {
    switch (id) {
    case CMD_ZOOM100: return 100;
    case CMD_ZOOM75: return 75;
    case CMD_ZOOM50: return 50;
    case CMD_ZOOMFIT: return 0;
    case CMD_ZOOM200: return 200;
    default: return 400;
    }
}

void onZoom(HWND, UINT id, LPARAM) {
    if (!ChartIsLocked()) return;
    SCHED& s = *lpSched;
    // A frozen chart has neither fit nor 400%, the same limits onFreeze sets when it turns 0 into
    // 100 and cuts larger zooms to 200. The command returns before EndsEditing, so a refused zoom
    // leaves an edit open.
    if (s.bFrozen && (id == CMD_ZOOMFIT || id == CMD_ZOOM400)) return;
    EndsEditing();
    s.nZoom = zoomOf(id);
    if (id == CMD_ZOOM100) MarksModified();
    CheckZoomCommand(hwndFrame, id);
    // A frozen chart has its panes laid out again for the new zoom, while an unfrozen one is only
    // redrawn.
    if (s.bFrozen && id != CMD_ZOOMFIT) LayoutPanes();
    else InvalidateChart();
}

void onPageKey(HWND, UINT id, LPARAM) {
    if (!ChartIsLocked()) return;
    RelayoutLines();
    EndsEditing();
    // Paging is handed to the chart window as a Page Up or Page Down key, so the command and the
    // keyboard share one path.
    SendMessage(lpSched->hwndChart, WM_KEYDOWN, id == CMD_PREVPAGE ? VK_PRIOR : VK_NEXT, 0);
}

void onGoToPage(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    const int result = DialogBox(hInstance, "GOTOPAGE", lpSched->hwndChart, GoToPageDlgProc);
    // The dialog ran its own message loop, so the lock is tested again. Any result but 1 keeps the
    // scroll position, yet the status bar is refreshed in both cases.
    if (result == 1 && ChartIsLocked()) {
        ResetScroll();
        RelayoutLines();
        InvalidateChart();
    }
    ShowStatusPageDisplay();
}

// The switches that toggle a chart flag, redraw and mark the chart modified.
void onTaskLinks(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    // bHideLinks yields a reference into the chart, so it can stand on both sides. The negation
    // stores 0 or 1, whatever nonzero value was there.
    bHideLinks(*lpSched) = static_cast<int16_t>(!bHideLinks(*lpSched));
    InvalidateLinesAndLegend();
    MarksModified();
}

void onLineGuides(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    lpSched->bLineGuides = static_cast<int16_t>(!lpSched->bLineGuides);
    InvalidateLinesAndLegend();
    MarksModified();
}

void onBorder(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    lpSched->bHideBorder = static_cast<int16_t>(!lpSched->bHideBorder);
    InvalidateChart();
    MarksModified();
}

void onGraphicsOutline(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    SCHED& s = *lpSched;
    s.bOutlineGraphics = static_cast<int16_t>(!s.bOutlineGraphics);
    // nPictureLast is a last index, so 0 already means one picture; without pictures there is
    // nothing to redraw.
    if (s.nPictureLast >= 0) InvalidateChart();
    UpdateMenus();
    MarksModified();
}

void onToolbox(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    const HWND toolbox = lpSched->hwndToolbox;
    // The menu check and bShowToolbox change even if this chart has no toolbox window; only the
    // ShowWindow call depends on the window.
    if (bShowToolbox) {
        CheckMenuItem(hMainMenu, CMD_TOOLBOX, MF_UNCHECKED);
        if (toolbox && IsWindow(toolbox)) ShowWindow(toolbox, SW_HIDE);
        bShowToolbox = 0;
    } else {
        CheckMenuItem(hMainMenu, CMD_TOOLBOX, MF_CHECKED);
        if (toolbox && IsWindow(toolbox)) ShowWindow(toolbox, SW_SHOWNORMAL);
        bShowToolbox = 1;
    }
}

// Brings the window up without touching bShowToolbox or the menu check, unlike onToolbox.
void onShowToolbox(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    const HWND toolbox = lpSched->hwndToolbox;
    if (toolbox && IsWindow(toolbox)) ShowWindow(toolbox, SW_SHOWNORMAL);
}

void onToolboxSize(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    // The result is not needed: on OK CustBoxDlgProc itself stores the values, resizes the toolbox
    // and marks the chart modified.
    DialogBox(hInstance, "CUSTBOX", lpSched->hwndChart, CustBoxDlgProc);
}

void onToolbar(HWND frame, UINT, LPARAM) {
    EndsEditing();
    bButtonBarShown = static_cast<int16_t>(!bButtonBarShown);
    CheckMenuItem(hMainMenu, CMD_TOOLBAR, bButtonBarShown ? MF_CHECKED : MF_UNCHECKED);
    if (hwndButtonBar && IsWindow(hwndButtonBar)) ShowWindow(hwndButtonBar, bButtonBarShown ? SW_SHOW : SW_HIDE);
    // Sent once the bar has its new visibility, so that the frame arranges its area for the state
    // now shown. This command needs no chart.
    SendMessage(frame, WM_FRAMELAYOUT, 0, 0);
}

void onRedraw(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    InvalidateChart();
}

// Switches the chart between frozen and unfrozen. Scroll, zoom and page geometry are put in order
// first, then the flag flips, and the geometry, object coordinates, border and panes follow the
// new state.
void onFreeze(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    SCHED& s = *lpSched;
    double sum = 0;
    for (float w : s.fLeftColWidth) sum += w;
    // The widths of the left columns are added up, and a chart with practically none is turned
    // away with a message before anything has changed: a sum of 0.04 stops here, 0.5 goes on.
    if (sum < 0.05) {
        ShowMessageById(hwndFrame, 119, 1);
        return;
    }
    ResetScroll();
    if (s.nZoom > 200) s.nZoom = 200;
    LimitHeadingHeight();
    RestorePageGeometry();
    EndsEditing();
    bRelayoutAlways = 1;
    if (s.nZoom == 0) s.nZoom = 100;
    // From here on the flag holds the new state, and each test of bFrozen below means the state
    // being entered, not the one being left.
    s.bFrozen = static_cast<int16_t>(!s.bFrozen);
    ComputeChartGeometry(s.hwndMainPane);
    LockCurrentChart();
    // Each switch converts the objects once, in the direction of the new state, so freezing and
    // unfreezing must go on alternating for the coordinates to stay right.
    if (s.bFrozen) ObjectsToAreaCoords();
    else ObjectsToPageCoords();
    s.nScrollX = s.nScrollXRight = s.nScrollY = s.nScrollYSaved = 0;
    SetScrollXLeft(0);
    // The whole style is read so that only the WS_BORDER bit changes below and the other bits
    // survive.
    const LONG style = GetWindowLong(s.hwndMainPane, GWL_STYLE);
    if (s.bFrozen) {
        CheckMenuItem(hMainMenu, CMD_FREEZE, MF_CHECKED);
        // The chart's own setting is set aside while frozen: a value of 0 is saved, replaced by 1
        // and put back on unfreezing. A change made to bHideBorder in between is overwritten then.
        s.bSavedHideBorder = s.bHideBorder;
        s.bHideBorder = 1;
        SetWindowLong(s.hwndMainPane, GWL_STYLE, static_cast<LONG>(style | WS_BORDER));
    } else {
        CheckMenuItem(hMainMenu, CMD_FREEZE, MF_UNCHECKED);
        s.bHideBorder = s.bSavedHideBorder;
        SetWindowLong(s.hwndMainPane, GWL_STYLE, static_cast<LONG>(style & ~WS_BORDER));
    }
    LayoutPanes();
    Relayout();
    InvalidateChart();
}

void onMdiMessage(HWND, UINT id, LPARAM) {
    EndsEditing();
    switch (id) {
    case CMD_TILEHORZ: SendMessage(hwndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); break;
    case CMD_TILEVERT: SendMessage(hwndMDIClient, WM_MDITILE, MDITILE_VERTICAL, 0); break;
    case CMD_CASCADE: SendMessage(hwndMDIClient, WM_MDICASCADE, 0, 0); break;
    // Arrange Icons, the only other id registered for this handler.
    default: SendMessage(hwndMDIClient, WM_MDIICONARRANGE, 0, 0); break;
    }
}

void onCloseAll(HWND, UINT, LPARAM) {
    EndsEditing();
    CloseAllCharts();
}

void onSetMdiMenu(HWND frame, UINT, LPARAM lParam) {
    SendMessage(hwndMDIClient, WM_MDISETMENU, 0, lParam);
    // WM_MDISETMENU does not repaint the menu bar, so the frame has to be told to draw it.
    DrawMenuBar(frame);
}

void onCloseActiveChart(HWND, UINT, LPARAM) {
    if (!hwndMDIClient) return;
    // Only the low half of the result is taken as the window handle.
    const HWND active{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
    if (!active || !IsWindow(active)) return;
    // The message is used as a question to the chart window: an answer of 0 refuses, and the
    // window then stays open.
    if (SendMessage(active, WM_QUERYENDSESSION, 0, 0) != 0) SendMessage(hwndMDIClient, WM_MDIDESTROY, active.id, 0);
}

} // namespace

void RegisterViewCommands() {
    // Registers every id from CMD_ZOOM100 to CMD_ZOOM400, so the zoom ids must stay together and
    // no other command may be numbered between them.
    for (UINT id = CMD_ZOOM100; id <= CMD_ZOOM400; ++id) RegisterCommand(id, onZoom);
    RegisterCommand(CMD_PREVPAGE, onPageKey);
    RegisterCommand(CMD_NEXTPAGE, onPageKey);
    RegisterCommand(CMD_GOTOPAGE, onGoToPage);
    RegisterCommand(CMD_TASKLINKS, onTaskLinks);
    RegisterCommand(CMD_LINEGUIDES, onLineGuides);
    RegisterCommand(CMD_BORDER, onBorder);
    RegisterCommand(CMD_GRAPHICSOUTLINE, onGraphicsOutline);
    RegisterCommand(CMD_TOOLBOX, onToolbox);
    RegisterCommand(CMD_SHOWTOOLBOX, onShowToolbox);
    RegisterCommand(CMD_TOOLBOXSIZE, onToolboxSize);
    RegisterCommand(CMD_TOOLBAR, onToolbar);
    RegisterCommand(CMD_REDRAW, onRedraw);
    RegisterCommand(CMD_FREEZE, onFreeze);
    for (UINT id : {CMD_TILEHORZ, CMD_TILEVERT, CMD_CASCADE, CMD_ARRANGEICONS}) RegisterCommand(id, onMdiMessage);
    RegisterCommand(CMD_CLOSEALL, onCloseAll);
    RegisterCommand(CMD_SETMDIMENU, onSetMdiMenu);
    RegisterCommand(CMD_CLOSEACTIVECHART, onCloseActiveChart);
}
