/*
 * Runs the panes of a chart window: lays them out, scrolls and paints them, and hands mouse and
 * keyboard input on to the chart code. GraphWndProc receives a pane's messages, and its handlers
 * make the pane's chart current before they use the chart record. The panes of a frozen chart
 * share one pair of scroll offsets in that record, so SelectPaneScroll must load a pane's own
 * offsets before it is scrolled, painted or hit-tested. Painting ends in PaintGraphPane, which
 * also puts back the blanked header, starts a deferred cell edit and settles the selection.
 */
#include "chartwin/panes.h"

#include "chartwin/chart_stubs.h"
#include "chartwin/in_place_edit.h"
#include "chartwin/edit_state.h"
#include "chartwin/mouse_state.h"
#include "chartwin/page_geometry.h"
#include "chartwin/pane_header.h"
#include "chartwin/symbol_selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/heading_rows.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/dropped_files.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "shell/welcome_box.h"

#include <algorithm>
#include <cstring>
#include <string>

// While this is set, paintSuppressed skips the panes' paints.
int16_t bChartCreating = 0;

namespace {

// The left pane's horizontal offset is kept as a property of the chart window, one for each chart.
constexpr const char* kScrollXLeftProp = "KorboScrollXLeft";

// Null unless a chart is locked. Callers ask again after calls that may change the current chart,
// instead of trusting an older pointer.
SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// Makes the pane's chart current.
SCHED* makeCurrent(HWND pane) {
    hwndCurrentChart = GetParent(pane);
    return LockCurrentChart() && bChartLocked ? lpSched : nullptr;
}

// A scroll unit of 0 or below counts as 1, so it can be divided by and a step still moves pixels.
int unit(int16_t u) { return u > 0 ? u : 1; }

// HandleChartMouse inside the frozen bracket.
LRESULT mouse(HWND pane, UINT msg, WPARAM wParam, LPARAM lParam) {
    SCHED* s = chart();
    // Read once before the handler runs, so the restore follows whenever the save was made,
    // whatever the handler does to the chart.
    const bool frozen = s && s->bFrozen;
    if (frozen) SavePageGeometry(pane);
    const POINT pt = MAKEPOINT(lParam);
    const LRESULT r = HandleChartMouse(pane, msg, wParam, pt.x, pt.y);
    if (frozen) RestorePageGeometry();
    return r;
}

// The scrolling preamble of both handlers.
SCHED* beginScroll(HWND pane, bool keepSelection) {
    // This clears the flag in the chart that was current before, which need not be the one being
    // scrolled.
    if (SCHED* s = chart()) s->bCellEdit = 0;
    hwndEditPane = HWND{};
    SCHED* s = makeCurrent(pane);
    if (!s) return nullptr;
    SelectPaneScroll(pane);
    if (!keepSelection) {
        EndInPlaceEdit();
        ClearSelection();
    }
    // Lets paintSuppressed pass the paint that follows the scroll, even in a pane whose cell is
    // being edited.
    bScrolledSincePaint = 1;
    return chart();
}

// Turns the scroll code into a signed step in scroll units, limits it to the range, then moves the
// pixels and paints the uncovered strip at once.
LRESULT onVScroll(HWND pane, WPARAM wParam, LPARAM lParam) {
    SCHED* s = beginScroll(pane, false);
    if (!s) return 0;
    if (s->nZoom == 0) {
        s->nScrollY = s->nScrollYSaved = 0;
        return 0;
    }
    // A page is the pane's height in scroll units: 300 pixels at a unit of 10 make 30.
    const int page = std::max(1, nPaneHeight / unit(nScrollUnitY));
    int stepY = 0;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: stepY = -6; break;
    case SB_LINEDOWN: stepY = 6; break;
    case SB_PAGEUP: stepY = -page; break;
    case SB_PAGEDOWN: stepY = page; break;
    // The thumb's position comes in the low half of lParam, and the difference from the current
    // offset is the step.
    case SB_THUMBPOSITION: stepY = static_cast<int16_t>(LOHALF(lParam)) - s->nScrollY; break;
    case SB_TOP: stepY = -s->nScrollY; break;
    case SB_BOTTOM: stepY = nScrollMaxY - s->nScrollY; break;
    default: stepY = 0; break;
    }
    nLastScrollStepY = static_cast<int16_t>(stepY);
    // The step asked for was recorded above; the one made stays in range. At offset 3 a line up of
    // -6 becomes -3. The max with 0 keeps the upper bound from falling below the lower one when
    // the offset is already past the maximum.
    stepY = std::clamp(stepY, -static_cast<int>(s->nScrollY), std::max(0, nScrollMaxY - s->nScrollY));
    if (stepY == 0) return 0;
    s->nScrollY = static_cast<int16_t>(s->nScrollY + stepY);
    // The main and left panes share the vertical offset, but ScrollWindow moves only this pane's
    // pixels. The flag makes the next paint redraw the left pane as well.
    if (s->bFrozen) {
        s->nScrollYSaved = s->nScrollY;
        bLeftPaneFull = 1;
    }
    ScrollWindow(pane, 0, -stepY * unit(nScrollUnitY), nullptr, nullptr);
    SetScrollPos(pane, SB_VERT, s->nScrollY, TRUE);
    UpdateWindow(pane);
    return 0;
}

// Works like onVScroll, but the left pane has an offset of its own, and the pane above the
// scrolled one has to move along with it.
LRESULT onHScroll(HWND pane, WPARAM wParam, LPARAM lParam) {
    SCHED* s = beginScroll(pane, bKeepSelection != 0);
    if (!s) return 0;
    const bool leftPane = s->bFrozen && pane == s->hwndLeftPane;
    // SelectPaneScroll leaves an unfrozen chart alone, so the offset is loaded here for both
    // cases.
    s->nScrollX = leftPane ? GetScrollXLeft() : s->nScrollXRight;
    if (s->nZoom == 0) {
        s->nScrollX = s->nScrollXRight = 0;
        return 0;
    }
    const int page = std::max(1, nPaneWidth / unit(nScrollUnitX));
    int stepX = 0;
    switch (LOWORD(wParam)) {
    case SB_LINELEFT: stepX = leftPane ? -4 : -20; break;
    case SB_LINERIGHT: stepX = leftPane ? 5 : 20; break;
    case SB_PAGELEFT: stepX = -page; break;
    case SB_PAGERIGHT: stepX = page; break;
    case SB_THUMBPOSITION:
        stepX = static_cast<int16_t>(LOHALF(lParam)) - s->nScrollX;
        if (leftPane) stepX /= unit(nScrollUnitX);
        break;
    case SB_LEFT: stepX = -s->nScrollX; break;
    case SB_RIGHT: stepX = nScrollMaxX - s->nScrollX; break;
    default: return 0;
    }
    nLastScrollStepX = static_cast<int16_t>(stepX);
    stepX = std::clamp(stepX, -static_cast<int>(s->nScrollX), std::max(0, nScrollMaxX - s->nScrollX));
    if (stepX == 0) return 0;
    s->nScrollX = static_cast<int16_t>(s->nScrollX + stepX);
    // nScrollX is only the working copy; without this the next SelectPaneScroll would undo the
    // scroll.
    if (leftPane) SetScrollXLeft(s->nScrollX);
    else s->nScrollXRight = s->nScrollX;
    const int dx = -stepX * unit(nScrollUnitX);
    ScrollWindow(pane, dx, 0, nullptr, nullptr);
    SetScrollPos(pane, SB_HORZ, s->nScrollX, TRUE);
    UpdateWindow(pane);
    // The corner pane follows the left pane and the heading pane follows the main pane, so that
    // headings stay above their columns. An unfrozen chart has no follower.
    HWND follower = leftPane ? s->hwndCornerPane : (s->bFrozen && pane == s->hwndMainPane ? s->hwndHeadPane : HWND{});
    if (follower && IsWindow(follower)) {
        ScrollWindow(follower, dx, 0, nullptr, nullptr);
        UpdateWindow(follower);
    }
    return 0;
}

LRESULT onSize(HWND pane, LPARAM lParam) {
    EndInPlaceEdit();
    nPaneWidth = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
    nPaneHeight = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));
    SCHED* s = makeCurrent(pane);
    if (!s || !s->hwndToolbox || !IsWindow(s->hwndToolbox)) return 0;
    // A main pane under 80 pixels either way leaves the toolbox where it was. Otherwise it goes
    // near the top right corner: in a pane 500 wide, x is 415.
    if (pane == s->hwndMainPane && nPaneWidth >= 80 && nPaneHeight >= 80) {
        s->nToolboxHeight = static_cast<int16_t>(GetToolboxHeight());
        int x = nPaneWidth - 85, y = 3;
        if (x + 80 > nPaneWidth) x = std::max(0, nPaneWidth - 80);
        if (y + 20 > nPaneHeight) y = std::max(0, nPaneHeight - 20);
        s->nToolboxX = static_cast<int16_t>(x);
        s->nToolboxY = static_cast<int16_t>(y);
        MoveWindow(s->hwndToolbox, x, y, s->nToolboxWidth, s->nToolboxHeight, TRUE);
    }
    BringWindowToTop(s->hwndToolbox);
    return 0;
}

// Whether the pane's paint is to be skipped.
bool paintSuppressed(HWND pane) {
    SCHED* s = chart();
    if (nOutputKind > OUT_SCREEN || !hwndCurrentChart || !IsWindow(hwndCurrentChart) || !s) return true;
    // The pane under an open cell editor is not repainted until a scroll has moved its picture.
    if (s->bCellEdit && !bScrolledSincePaint && pane == hwndEditPane) return true;
    return bChartCreating != 0;
}

LRESULT onPaint(HWND pane) {
    SCHED* s = makeCurrent(pane);
    if (!s || paintSuppressed(pane)) {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair validates the update region; without it Windows
        // would keep sending WM_PAINT.
        BeginPaint(pane, &ps);
        EndPaint(pane, &ps);
        return 1;
    }
    const HWND remembered = hwndCurrentChart;
    // The left pane is painted first, on behalf of this one. PaintGraphPane reads bLeftPaneFull to
    // choose its device context, so the flag may be cleared only afterwards.
    if (bLeftPaneFull) {
        hwndCurrentPane = hwndDrawPane = s->hwndLeftPane;
        s->nScrollX = GetScrollXLeft();
        if (s->hwndLeftPane && IsWindow(s->hwndLeftPane)) PaintGraphPane(s->hwndLeftPane);
    }
    bLeftPaneFull = 0;
    hwndDrawPane = pane;
    s = makeCurrent(pane);
    if (!s) return 0;
    // The cached headings, line layout and grid belong to the pane painted last, so a change of
    // pane has them worked out again.
    if (pane != hwndCurrentPane) bRedoHeadings = bRedoLineLayout = bRedoGridLines = bCalendarDirty = 1;
    hwndCurrentPane = pane;
    SelectPaneScroll(pane);
    PaintGraphPane(pane);
    bConnectNextSymbol = 0;
    s = chart();
    if (s && bShowToolbox && s->hwndToolbox && IsWindow(s->hwndToolbox) && IsWindowVisible(s->hwndToolbox)) {
        BringWindowToTop(s->hwndToolbox);
        ShowWindow(s->hwndToolbox, SW_SHOWNORMAL);
    }
    // If painting left another chart current, the one that was current at the start is put back.
    if (remembered != hwndCurrentChart && IsWindow(remembered)) {
        hwndCurrentChart = remembered;
        LockCurrentChart();
    }
    UpdateMenus();
    return 0;
}

LRESULT onCtlColor(HWND pane, WPARAM wParam, LPARAM lParam, UINT msg) {
    // The high half of lParam holds the control type; only edit controls get the chart's colours.
    if (HIHALF(lParam) != CTLCOLOR_EDIT) return DefWindowProc(pane, msg, wParam, lParam);
    SCHED* s = makeCurrent(pane);
    HDC dc{static_cast<uint32_t>(wParam)};
    if (!hbrEditBack) CreateBackgroundBrush(pane);
    // Brushes here have no origin to realign: selecting it is all.
    SelectObject(dc, hbrEditBack);
    // A colour index outside 0 to 18, or no chart, falls back to palette entry 0.
    const int back = s && s->nBackColor >= 0 && s->nBackColor <= 18 ? s->nBackColor : 0;
    SetBkColor(dc, PaletteRGB(back));
    SetTextColor(dc, RGB(0, 0, 0));
    // The message's result is the brush that Windows fills the control's background with.
    return hbrEditBack.id;
}

} // namespace

int16_t GetScrollXLeft() {
    SCHED* s = chart();
    if (!s || !s->hwndChart) return 0;
    // A property that was never set reads as 0, which is why SetScrollXLeft stores 0 by removing
    // it.
    return static_cast<int16_t>(GetProp(s->hwndChart, kScrollXLeftProp));
}

void SetScrollXLeft(int16_t value) {
    SCHED* s = chart();
    if (!s || !s->hwndChart) return;
    if (value) SetProp(s->hwndChart, kScrollXLeftProp, value);
    else RemoveProp(s->hwndChart, kScrollXLeftProp);
}

// Main and heading panes share the right-hand horizontal offset, left and corner panes the
// left-hand one. Main and left panes share the saved vertical offset, while heading and corner
// panes stay at 0. An unfrozen chart is left as it is.
void SelectPaneScroll(HWND pane) {
    if (!chart()) LockCurrentChart();
    SCHED* s = chart();
    if (!s || !s->bFrozen) return;
    if (pane == s->hwndMainPane || pane == s->hwndHeadPane) s->nScrollX = s->nScrollXRight;
    if (pane == s->hwndLeftPane || pane == s->hwndCornerPane) s->nScrollX = GetScrollXLeft();
    if (pane == s->hwndHeadPane || pane == s->hwndCornerPane) s->nScrollY = 0;
    if (pane == s->hwndMainPane || pane == s->hwndLeftPane) s->nScrollY = s->nScrollYSaved;
}

// Works out the headings and page area for this pane, since the shared layout values may still be
// those of another pane.
void PrepareFrozenPane(HWND pane) {
    SCHED* s = chart();
    if (!s || !s->bFrozen) return;
    LayoutPaneHeadings(pane);
    ComputePageArea(pane);
}

void LayoutPaneHeadings(HWND pane) {
    SCHED* s = chart();
    if (!s) return;
    nOutputKind = OUT_SCREEN;
    if (s->bFrozen) s->aTitleLineY.fill(0);
    // These two panes carry no heading band when frozen, so the heading positions go to 0 and the
    // task lines start at the pane's top.
    if (s->bFrozen && (pane == s->hwndMainPane || pane == s->hwndLeftPane)) {
        s->nHeadTop = 0;
        s->nLinesTop = 0;
        s->aHeadLevelBottom.fill(0);
        s->aHeadRowY.fill(0);
        s->nHeadLevels = -1;
        return;
    }
    HDC dc = GetDC(s->hwndMainPane);
    // hdcOut is shared by the drawing code, so the caller's value is kept and put back once the
    // rows are measured.
    const HDC before = hdcOut;
    hdcOut = dc;
    LayoutDateHeadingRows();
    hdcOut = before;
    ReleaseDC(s->hwndMainPane, dc);
}

void LayoutPanes() {
    SCHED* s = chart();
    if (!s || !s->hwndMainPane) return;
    HDC dc = GetDC(s->hwndMainPane);
    const HDC before = hdcOut;
    hdcOut = dc;
    SetupScreenScaling(1);
    hdcOut = before;
    ReleaseDC(s->hwndMainPane, dc);
    RECT client;
    GetClientRect(s->hwndChart, &client);
    const int W = client.right, T = client.bottom;
    bRedoHeadings = bRedoLineLayout = 1;
    // Without freezing, the main pane fills the window and the other three are hidden.
    if (!s->bFrozen) {
        MoveWindow(s->hwndMainPane, 0, 0, W, T, TRUE);
        for (HWND p : {s->hwndLeftPane, s->hwndHeadPane, s->hwndCornerPane}) ShowWindow(p, SW_HIDE);
        return;
    }
    LayoutPaneHeadings(s->hwndHeadPane);
    int depth = 0;
    for (int row = 0; row < 4; ++row) {
        const int top = GetUpperHeadingRowY(row, 0), bottom = GetUpperHeadingRowY(row, 1);
        // Row 0 may start at 0, so only its bottom is tested; a later row with a 0 at either end
        // adds nothing. Rows 0 to 300 and 300 to 500 give a depth of 500.
        if (row == 0 ? bottom != 0 : (top != 0 && bottom != 0)) depth += bottom - top;
    }
    depth = std::max(depth, 0);
    ComputePageArea(s->hwndLeftPane);
    int split = 0;
    for (size_t c = 0; c < 5; ++c)
        split = std::max(split, LogicalToDeviceX(s->nColRightX[c]) - LogicalToDeviceX(s->nColLeftX[c]));
    // The columns get at most half the window: in one 800 wide, columns needing 500 get 400.
    split = std::min(split, W / 2);
    s->nFrozenSplitX = static_cast<int16_t>(split);
    // Limited to 32767 before the cast, so that a large depth cannot wrap to a negative height.
    const int H = LogicalToDeviceY(static_cast<int16_t>(std::min(depth, 32767)));
    MoveWindow(s->hwndMainPane, split, H, W - split, T - H, TRUE);
    MoveWindow(s->hwndHeadPane, split, 0, W - split, H, TRUE);
    MoveWindow(s->hwndLeftPane, 0, H, split, T - H, TRUE);
    MoveWindow(s->hwndCornerPane, 0, 0, split, H, TRUE);
    // Set again because MoveWindow can repaint a pane, and PaintGraphPane clears bRedoHeadings.
    bRedoHeadings = bRedoLineLayout = 1;
    for (HWND p : {s->hwndLeftPane, s->hwndHeadPane, s->hwndCornerPane}) ShowWindow(p, SW_SHOWNORMAL);
    InvalidateChart();
    if (s->hwndToolbox) BringWindowToTop(s->hwndToolbox);
}

// Only chooses the cursor; WM_SETCURSOR puts it on screen. An unknown tool keeps the cursor chosen
// before.
void SetToolCursor() {
    SCHED* s = chart();
    if (!s) return;
    switch (s->nTool) {
    case 0: hCursorCurrent = theProgram.hcurCross; break;
    case 1: hCursorCurrent = hcurArrow; break;
    case 2: hCursorCurrent = theProgram.hcurIBeam; break;
    case 3: hCursorCurrent = theProgram.hcurAddLin; break;
    case 4: hCursorCurrent = theProgram.hcurAddBox; break;
    case 5: hCursorCurrent = theProgram.hcurAddCir; break;
    default: break;
    }
}

HWND IsActiveChartMaximized(BOOL* maximized) {
    if (maximized) *maximized = FALSE;
    if (!hwndMDIClient || !IsWindow(hwndMDIClient)) return HWND{};
    // The reply packs two values: the active child window in the low half and its maximized state
    // in the high half.
    const LRESULT r = SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0);
    if (maximized) *maximized = HIHALF(r) ? TRUE : FALSE;
    return HWND{LOHALF(r)};
}

void PaintGraphPane(HWND pane) {
    SCHED* s = makeCurrent(pane);
    if (!s) return;
    SetToolCursor();
    const bool onBehalf = bLeftPaneFull != 0;
    RECT update{};
    GetUpdateRect(pane, &update, FALSE);
    PAINTSTRUCT ps;
    HDC dc;
    if (onBehalf) {
        dc = GetDC(pane);
        // GetDC does not depend on an update region, so when nothing is invalid the whole client
        // area is taken.
        if (IsRectEmpty(&update)) GetClientRect(pane, &update);
        // No paint erases the pane here: its background goes first, as an erase would,
        // so that nothing of the picture before the scroll stays beside the page.
        FillRect(dc, &update, HBRUSH{static_cast<uint32_t>(GetClassLongPtr(pane, GCW_HBRBACKGROUND))});
    } else {
        dc = BeginPaint(pane, &ps);
        update = ps.rcPaint;
    }
    rcUpdate = update;
    hdcOut = dc;
    nOutputKind = OUT_SCREEN;
    bOutputFailed = 0;
    if (s->bEmbedded) bRedoLineLayout = 1;
    const HCURSOR before = ShowChartCursor(hcurWait);
    PaintChart(pane);
    bRedoHeadings = 0;
    if (onBehalf) ReleaseDC(pane, dc);
    else EndPaint(pane, &ps);
    ShowChartCursor(before);
    // Made current again because painting may have changed the chart; the steps below write to its
    // record.
    s = makeCurrent(pane);
    if (!s) return;
    // Puts back the header that the page painter blanked for these two panes. It stands before the
    // early returns so that each of them leaves the chart with its titles.
    if (s->bFrozen && (pane == s->hwndMainPane || pane == s->hwndLeftPane)) RestorePageHeader();
    if (!bKeepSelection) bSymSelBoxShown = 0;
    LockChartBlocks();
    DeleteDrawingObjects();
    // The flag was cleared before PaintChart, so it tells of this paint only.
    if (bOutputFailed) ShowMessageById(pane, 82, 1);
    if (s->bCellEditPending) {
        // The edit deferred while its line came into view starts now.
        s->bCellEditPending = 0;
        if (s->bFrozen) StartCellEditFrozen(pane, s->nEditColumn, s->nEditSide);
        else StartCellEdit(pane, s->nEditColumn, s->nEditSide);
        // Returning here skips the clearing below, which would drop the selection that the new
        // edit works on.
        return;
    }
    // A selected line on the painted page loses its kind but keeps nSelLineLast and nSelSymLast,
    // which the general case below resets.
    if (s->nSelKind == 2 && s->Select_LineNo >= s->nPageFirstLine && s->Select_LineNo <= s->nPageLastLine &&
        !bLinkPending) {
        UpdateMenus();
        if (!bKeepSelection) {
            ResetChartFlags();
            s->nSelKind = -1;
        }
        SetToolCursor();
        return;
    }
    if (!bKeepSelection) {
        s->nSelLineLast = s->nSelSymLast = -1;
        if (!s->bFreeTextTool) s->nSelKind = -1;
        UpdateMenus();
        ResetChartFlags();
    }
    SetToolCursor();
}

LRESULT GraphWndProc(HWND pane, UINT msg, WPARAM wParam, LPARAM lParam) {
    hwndDrawPane = pane;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN: {
        // Ends the paint suppression in the chart that was current before the press.
        if (SCHED* s = chart()) s->bCellEdit = 0;
        hwndEditPane = HWND{};
        SCHED* s = makeCurrent(pane);
        if (!s) return 0;
        // Remembered so that moves and the release can be matched to the chart where the drag
        // began.
        theProgram.hwndPressChart = GetParent(pane);
        SendMessage(GetParent(pane), WM_SETFOCUS, 0, 0);
        // The focus message may make another chart current, so the pane's own chart is chosen
        // again.
        if (!makeCurrent(pane)) return 0;
        if (s->bFrozen) {
            PrepareFrozenPane(pane);
            hwndCurrentPane = pane;
        }
        SelectPaneScroll(pane);
        return mouse(pane, msg, wParam, lParam);
    }
    case WM_RBUTTONDOWN:
        if (!makeCurrent(pane)) return 0;
        SendMessage(GetParent(pane), WM_SETFOCUS, 0, 0);
        if (!makeCurrent(pane)) return 0;
        return mouse(pane, msg, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        if (!makeCurrent(pane)) return 0;
        if (bWelcomeBoxUp) TickWelcomeBox();
        const bool release = msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP;
        const HWND pressChart = theProgram.hwndPressChart;
        // A drag begun in another chart window is not this chart's: its moves are
        // ignored, and its release cancels it in the chart it began in.
        if (pressChart && pressChart != GetParent(pane)) {
            if (release) {
                theProgram.hwndPressChart = HWND{};
                CancelChartDrag(pressChart);
            }
            return 0;
        }
        // A release is taken in whichever pane of the chart it happens and makes that pane
        // current; a move counts only in the pane that is current already.
        if (release) {
            theProgram.hwndPressChart = HWND{};
            hwndCurrentPane = pane;
        } else if (pane != hwndCurrentPane) {
            return 0;
        }
        SelectPaneScroll(pane);
        return mouse(pane, msg, wParam, lParam);
    }
    case WM_KEYDOWN:
        if (SCHED* s = chart()) s->bCellEdit = 0;
        hwndEditPane = HWND{};
        // Keys go to the current chart, so a pane whose chart cannot be locked drops them.
        if (!makeCurrent(pane)) return 0;
        ChartKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_VSCROLL:
        return onVScroll(pane, wParam, lParam);
    case WM_HSCROLL:
        return onHScroll(pane, wParam, lParam);
    case WM_SIZE:
        return onSize(pane, lParam);
    case WM_PAINT:
        return onPaint(pane);
    case WM_SETCURSOR:
        if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && hCursorCurrent) SetCursor(hCursorCurrent);
        return DefWindowProc(pane, msg, wParam, lParam);
    case WM_CTLCOLOR:
        return onCtlColor(pane, wParam, lParam, msg);
    case WM_DROPFILES:
        OpenDroppedFiles(wParam);
        return 0;
    default:
        return DefWindowProc(pane, msg, wParam, lParam);
    }
}
