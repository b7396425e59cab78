/*
 * Carries a chart's MDI child window from creation to destruction. WM_CREATE runs InitChartWindow,
 * which makes the record, fills it from a file or with defaults and has CreateChartChildWindows
 * add the child windows; a FALSE from any of these ends as -1 from WM_CREATE. WM_CLOSE settles
 * saving, container and running registration in onClose, and WM_DESTROY frees the record. All of
 * it works through the shared hwndCurrentChart, lpSched and bChartLocked, so makeCurrent is called
 * again after steps that may have changed them.
 */
#include "chartwin/drawobj_picture.h"
#include "chartwin/chart_window.h"

#include "chartwin/chart_stubs.h"
#include "chartwin/page_geometry.h"
#include "chartwin/panes.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/palette.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/printer_setup.h"
#include "files/file_commands.h"
#include "files/template_search.h"
#include "platform/com.h"
#include "platform/controls.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/mem.h"
#include "platform/oleui.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "shell/pane_background.h"
#include "shell/program_state.h"
#include "shell/recent_files.h"
#include "shell/save_prompt.h"
#include "shell/status_bar.h"

#include <cstring>

namespace {

// Byte offset, in the window's extra bytes, of the long that names the chart's Figure.
constexpr int kFigureLong = 4;
// The four panes share this id, so they are told apart by their SCHED fields and not by the id.
constexpr int kPaneId = 174;

SCHED* current() { return bChartLocked ? lpSched : nullptr; }

// Callers replace the SCHED pointer they hold with this result, because a call that sends messages
// can leave another chart locked. Null means that the chart has no record to work on.
SCHED* makeCurrent(HWND hwnd) {
    hwndCurrentChart = hwnd;
    LockCurrentChart();
    return current();
}

// An in-place editor with its own 2048-byte block, or the program's instance without.
HWND createEditor(HWND parent) {
    // The block is the editor's data block; the control keeps its text itself, so the
    // block is only attached to it and freed with it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2048);
    // Made without WS_VISIBLE, so the editor stays hidden until something shows it. If the block
    // could not be had the editor is still made, without the property; if the window fails, the
    // block is freed here since nothing else holds it.
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE, 10, 10, 200,
                             nEditTextHeight + 5, parent, HMENU{}, hInstance, nullptr);
    if (!edit) {
        if (block) GlobalFree(block);
        return HWND{};
    }
    if (block) SetProp(edit, "EditData", block.id);
    return edit;
}

// The window is tested after Release, as its long can be written only while it still exists.
void releaseFigure(HWND hwnd) {
    if (Figure* figure = GetChartFigure(hwnd)) {
        figure->Release();
        // The window's reference is gone: its long no longer names the object.
        if (IsWindow(hwnd)) SetWindowLongPtr(hwnd, kFigureLong, 0);
    }
}

// Returning 0 without DefMDIChildProc is how a Cancel in the save prompt keeps the window open,
// and for WM_QUERYENDSESSION it refuses the end of the session. The open edit is ended before
// bModified is read, so that its text is stored by the time the user is asked.
LRESULT onClose(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    hwndCurrentChart = hwnd;
    // Restoring sends messages that come back into ChartWndProc, so the record is fetched only
    // afterwards.
    if (IsIconic(hwnd)) SendMessage(GetParent(hwnd), WM_MDIRESTORE, hwnd.id, 0);
    SCHED* s = makeCurrent(hwnd);
    if (!s) return DefMDIChildProc(hwnd, msg, wParam, lParam);
    EndInPlaceEdit();
    Figure* figure = GetChartFigure(hwnd);
    if (s->bEmbedded || s->bLinkOpened) {
        if (s->bModified && s->bLinkOpened && AskSaveChanges(hwnd) == IDCANCEL) return 0;
        // Looked up again because the prompt may have run in between. The container is told first,
        // then outside connections are cut, and the window's own reference goes last, since the
        // pointer may be dead after that.
        if ((figure = GetChartFigure(hwnd))) {
            figure->NotifyContainer(4);
            figure->NotifyContainer(3);
            figure->NotifyContainer(1);
            CoDisconnectObject(figure, 0);
            releaseFigure(hwnd);
        }
    } else {
        if (s->bModified && AskSaveChanges(hwnd) == IDCANCEL) return 0;
        if ((figure = GetChartFigure(hwnd)) && !figure->GetCloseOnRelease()) releaseFigure(hwnd);
    }
    hwndCurrentChart = hwnd;
    s = makeCurrent(hwnd);
    if (!s) return DefMDIChildProc(hwnd, msg, wParam, lParam);
    // Zero stands for no open file; it is stored after closing so that the handle can't be closed
    // twice.
    if (s->hChartFile > 0) {
        _lclose(s->hChartFile);
        s->hChartFile = 0;
    }
    // Every registration goes, also one made under a container's moniker when the chart
    // has no file moniker: the table's reference would keep the object alive.
    if (s->m_dwRegROT) {
        DWORD reg = static_cast<DWORD>(s->m_dwRegROT);
        OleuiRevokeAsRunning(&reg);
        s->m_dwRegROT = 0;
        // The revoke may have freed the object, whose release can reach other charts.
        s = makeCurrent(hwnd);
        if (!s) return DefMDIChildProc(hwnd, msg, wParam, lParam);
    }
    // A snapshot holds its own reference and its own copy of the name, so every chart
    // gives up what it has.
    if (s->m_pMoniker) {
        static_cast<IMoniker*>(s->m_pMoniker)->Release();
        s->m_pMoniker = nullptr;
    }
    if (s->m_pMonikerDisplayName) {
        IMalloc* malloc = nullptr;
        // The name is task memory and has to go back to the task allocator; the IMalloc pointer is
        // itself a reference that must be released.
        if (CoGetMalloc(MEMCTX_TASK, &malloc) == S_OK && malloc) {
            malloc->Free(s->m_pMonikerDisplayName);
            malloc->Release();
        }
        s->m_pMonikerDisplayName = nullptr;
    }
    // On WM_CLOSE, DefMDIChildProc destroys the window with its children, so the editors go first,
    // while their handles still name windows and their blocks can be taken off.
    DestroyChartEditors();
    if (SCHED* c = current()) c->bFreeTextTool = 0;
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

} // namespace

// Expects the chart to be locked as the current one already, as it starts from current() and not
// from makeCurrent. bChartCreating is set while the child windows are made and cleared on each way
// out from there.
BOOL CreateChartChildWindows(HWND hwnd) {
    const HCURSOR before = ShowChartCursor(hcurWait);
    SCHED* s = current();
    if (!s) return FALSE;
    s->hwndChart = hwnd;
    DiagBox("Reading template (if any)", true);
    if (!s->bIsTemplate && !bOpenInProgress) {
        std::string path = std::string(szDefaultTemplateDir) + "\\DEFAULT.KTP";
        OFSTRUCT of;
        // Without a readable DEFAULT.KTP, LoadChartTemplate is still called, with HFILE_ERROR.
        HFILE h = IsRegularFilePath(path.c_str()) ? OpenFile(path.c_str(), &of, OF_READ) : HFILE_ERROR;
        LoadChartTemplate(h);
        NormalizeLineCount(1);
        s = makeCurrent(hwnd);
        if (!s) return FALSE;
    }
    // PaletteRGB is given an index from 0 to 18: 18 stays, 19 or -1 becomes 0.
    if (s->nBackColor < 0 || s->nBackColor > 18) s->nBackColor = 0;
    nEditTextHeight = 100;
    bChartCreating = 1;
    DiagBox("Creating Chart Window");
    // The field is kept as a pointer to member, not as an address: creating a pane sends messages,
    // the record is fetched again after each, and the handle must land in the record as it is
    // then.
    struct PaneRow {
        HWND SCHED::*field;
        DWORD style;
        int y;
    };
    const PaneRow panes[] = {
        {&SCHED::hwndMainPane, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, nButtonBarHeight},
        {&SCHED::hwndLeftPane, WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | WS_HSCROLL, 0},
        {&SCHED::hwndHeadPane, WS_CHILD | WS_CLIPCHILDREN | WS_BORDER, 0},
        {&SCHED::hwndCornerPane, WS_CHILD | WS_CLIPCHILDREN | WS_BORDER, 0},
    };
    for (const PaneRow& p : panes) {
        HWND pane = CreateWindowEx(WS_EX_ACCEPTFILES, "KorboGraph", "", p.style, 0, p.y, CW_USEDEFAULT,
                                   CW_USEDEFAULT, hwnd, HMENU{kPaneId}, hInstance, nullptr);
        s = makeCurrent(hwnd);
        if (!pane || !s) {
            bChartCreating = 0;
            return FALSE;
        }
        s->*p.field = pane;
    }
    hwndDrawPane = hwndCurrentPane = s->hwndMainPane;
    SetChartPaneBackground(s->hwndMainPane, PaletteRGB(s->nBackColor));
    s->bFrozen = 0;
    s->bObjectsOnPage = 1;
    s->nToolboxX = s->nToolboxY = 0;
    DiagBox("Creating Edit Window");
    s->hwndCellEdit = createEditor(s->hwndMainPane);
    s->hwndCellEdit2 = createEditor(s->hwndLeftPane);
    if (!s->hwndCellEdit || !s->hwndCellEdit2) {
        bChartCreating = 0;
        return FALSE;
    }
    if (!lpfnEditWndProc) lpfnEditWndProc = GetWindowProc(s->hwndCellEdit);
    for (HWND edit : {s->hwndCellEdit, s->hwndCellEdit2}) {
        SubclassWindow(edit, InPlaceEditWndProc);
        SendMessage(edit, EM_LIMITTEXT, 1999, 0);
        SetWindowText(edit, "");
    }
    if (lpSharedText) lpSharedText[0] = 0;
    DiagBox("Creating Toolbox Window");
    s->hwndToolbox = CreateWindow("Tool1Main", "ToolBox", WS_CHILD | WS_CAPTION, 0, 0, s->nToolboxWidth,
                                  s->nToolboxHeight, s->hwndMainPane, HMENU{169}, hInstance, nullptr);
    s = makeCurrent(hwnd);
    if (!s || !s->hwndToolbox) {
        bChartCreating = 0;
        return FALSE;
    }
    bChartCreating = 0;
    // An invisible instance hides both windows; otherwise the main pane shows and bPrintSwitch
    // holds back just the toolbox. The other three panes start hidden in either case.
    if (bInvisibleInstance) {
        ShowWindow(s->hwndMainPane, SW_HIDE);
        ShowWindow(s->hwndToolbox, SW_HIDE);
    } else {
        ShowWindow(s->hwndMainPane, SW_SHOWNORMAL);
        if (!bPrintSwitch) ShowWindow(s->hwndToolbox, SW_SHOWNORMAL);
    }
    for (HWND p : {s->hwndLeftPane, s->hwndHeadPane, s->hwndCornerPane}) ShowWindow(p, SW_HIDE);
    UpdateMenus();
    ShowChartCursor(before);
    return TRUE;
}

// Takes one of two ways: a chart read from a file, or a new one with defaults, empty lines and a
// numbered title.
BOOL InitChartWindow(HWND hwnd) {
    hwndCurrentChart = hwnd;
    if (!CreateChartRecord()) return FALSE;
    SCHED* s = makeCurrent(hwnd);
    if (!s) return FALSE;
    // The pending name is used once: at most 255 characters and the terminator are copied, then
    // buffer and flag are cleared so that the next chart doesn't take the same name.
    if (bFileNamePending) {
        lstrcpyn(s->szFileName, szPendingFile, 256);
        std::memset(szPendingFile, 0, sizeof szPendingFile);
        bFileNamePending = 0;
    }
    s->hwndChart = hwnd;
    if (bOpeningFile) {
        // The file is read before the child windows are made, because these take their background
        // colour and toolbox size from the record.
        if (!OpenChartFile(hwnd)) return FALSE;
        s = makeCurrent(hwnd);
        if (!s || !CreateChartChildWindows(hwnd)) return FALSE;
        if (hPrinterDevMode) {
            GlobalFree(hPrinterDevMode);
            hPrinterDevMode = HGLOBAL{};
            ApplyChartOrientation();
        }
        s = makeCurrent(hwnd);
        if (s) AddRecentFile(s->szFileName);
    }
    // The steps below would put defaults over the chart, reset its lines and wipe its file name,
    // so an open in progress ends here.
    if (bOpenInProgress) return TRUE;
    SetNewChartDefaults();
    if (!CreateChartChildWindows(hwnd)) return FALSE;
    s = makeCurrent(hwnd);
    if (!s) return FALSE;
    if (s->nLastLine < 0) s->nLastLine = 6;
    LockChartBlocks();
    if (s->nLastLine > s->nLineCapacity) s->nLastLine = s->nLineCapacity;
    for (int n = 0; n <= s->nLastLine; ++n) ResetTaskLine(n);
    // Counted before the title is written: a count of 2 becomes 3 and the chart is called
    // Schedule3. An invisible instance uses up no number.
    if (!bInvisibleInstance) ++nNewChartCount;
    std::memset(s->szFileName, 0, sizeof s->szFileName);
    char title[40];
    wsprintf(title, "Schedule%d", nNewChartCount);
    s->bHasFileName = 0;
    s->bUntitled = 1;
    bAskFileName = 0;
    s->nCurPage = 1;
    SetWindowText(hwnd, title);
    return TRUE;
}

// The blocks and the free-text heap go while the record is still locked, and the record itself
// follows after the last use of s. The window's handle and the globals are cleared at the end, so
// that current() answers null and not a freed record.
void FreeChartWindowData(HWND hwnd) {
    SCHED* s = makeCurrent(hwnd);
    if (!s) return;
    FreeChartBlocks();
    FreeFreeTextHeap();
    const HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // The stock white brush is put in before the old one is deleted, so the class never names a
    // deleted brush; the comparison keeps the stock brush itself from being deleted.
    const DWORD old = SetClassWord(hwnd, GCW_HBRBACKGROUND, white.id);
    if (old && old != white.id) DeleteObject(HGDIOBJ{old});
    if (s->hwndMainPane && IsWindow(s->hwndMainPane)) {
        const DWORD oldPane = SetClassWord(s->hwndMainPane, GCW_HBRBACKGROUND, white.id);
        if (oldPane && oldPane != white.id) DeleteObject(HGDIOBJ{oldPane});
    }
    FreeChartRecord();
    SetChartHandle(hwnd, HGLOBAL{});
    lpSched = nullptr;
    bChartLocked = 0;
}

LRESULT ChartWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        bChartCreateOK = 1;
        if (!InitChartWindow(hwnd)) {
            bChartCreateOK = 0;
            return -1;
        }
        SCHED* s = makeCurrent(hwnd);
        if (!s) return 0;
        // The flag serves one creation and is cleared here, or the next chart would be marked
        // embedded too. Such a chart counts as modified from the start.
        if (bCreatingEmbedded) {
            s->bEmbedded = 1;
            s->bModified = 1;
            bCreatingEmbedded = 0;
        }
        if (bInvisibleInstance) {
            s->bReadOnlySnapshot = 1;
            SetWindowText(hwnd, "Invisible Read/Only Schedule");
        }
        return 0;
    }
    case WM_MDIACTIVATE: {
        const bool activated = wParam != 0;
        if (activated) {
            // The high half of lParam is the chart losing activation. It is what
            // hwndActivatingChart receives, and the chart's own window only when there was none;
            // WM_MOUSEACTIVATE compares against it.
            const HWND deactivated{HIHALF(lParam)};
            hwndActivatingChart = deactivated ? deactivated : hwnd;
            bRelayoutLines = bHeadingsDirty = bGridStale = 1;
            bCalendarDirty = 1;
            ShowStatusPageDisplay();
        } else {
            hwndActivatingChart = HWND{};
        }
        makeCurrent(hwnd);
        const LPARAM menus = activated ? MAKELPARAM32(hMenuFull.id, hMenuWindow.id)
                                       : MAKELPARAM32(hMenuInit.id, hMenuInitFile.id);
        // Posted, not sent, so the frame changes its menu after this activation message has been
        // handled.
        PostMessage(hwndFrame, WM_COMMAND, CMD_SETMDIMENU, menus);
        return 0;
    }
    case WM_SETCURSOR:
        hwndActivatingChart = hwnd;
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // While hwndActivatingChart names another window, a click in the client area only
        // activates the chart and is swallowed. WM_SETCURSOR then records this chart, and later
        // clicks go through.
        if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && hwnd != hwndActivatingChart) return MA_ACTIVATEANDEAT;
        return MA_ACTIVATE;
    case WM_SETFOCUS:
        // Comes before makeCurrent, so it ends the edit of the chart that was current until now.
        EndInPlaceEdit();
        makeCurrent(hwnd);
        bCalendarDirty = 1;
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        if (makeCurrent(hwnd)) {
            RestorePageGeometry();
            LayoutPanes();
            ShowStatusPageDisplay();
        }
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
        if (makeCurrent(hwnd)) ChartKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return onClose(hwnd, msg, wParam, lParam);
    case WM_DESTROY: {
        // The dying chart must be current while its data is freed, so the previous one is
        // remembered and put back. If the dying chart was itself current, none is left current
        // unless bRestoreCurrentChart names a successor, which is then locked as well.
        const HWND remembered = hwndCurrentChart;
        hwndCurrentChart = hwnd;
        ReleaseDragDcOfChart(hwnd); // a drag DC held on one of its panes goes with it
        FreeChartWindowData(hwnd);
        if (remembered == hwnd) {
            hwndCurrentChart = HWND{};
            if (bRestoreCurrentChart) {
                hwndCurrentChart = hwndChartToRestore;
                LockCurrentChart();
                bRestoreCurrentChart = 0;
                hwndChartToRestore = HWND{};
            }
        } else {
            hwndCurrentChart = remembered;
        }
        return 0;
    }
    default:
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    }
}
