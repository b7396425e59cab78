/*
 * Turns the mouse messages of a chart pane into selections, drags, symbol edits and scrolling. A
 * press resets the shared mouse state and is offered to the tool handlers in turn, then to
 * generalPress; moves count up until a drag is armed and draw an inverted line at the pointer; the
 * release adds or moves the symbol. This state lives in globals and in the chart record between
 * messages, so each path that ends a gesture has to clear its part. The record pointer is fetched
 * again after calls that may change the lock.
 */
#include "chartwin/chart_mouse.h"
#include "chartwin/in_place_edit.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/column_click.h"
#include "shell/element_dialogs.h"
#include "shell/legend_entry.h"
#include "shell/setup_dialogs.h"
#include "chartwin/column_drag.h"
#include "chartwin/cursor_cache.h"
#include "chartwin/drawobj_edit.h"
#include "chartwin/drawobj_picture.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "chartwin/selection.h"
#include "chartwin/symbol_click.h"
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/line_edit.h"
#include "core/messages.h"
#include "core/propagate.h"
#include "core/sched.h"
#include "core/symbol_order.h"
#include "platform/gdi.h"
#include "render/chart_mapping.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/title_lines.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"
#include "shell/welcome_box.h"

#include <algorithm>

namespace {

constexpr UINT kMsgNoMemoryToAdd = 81;

// Null while no chart is locked. Callers ask again after helpers that may relock or close the
// chart, rather than trust an old pointer.
SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// GetKeyState sets the top bit of its signed 16-bit result while the key is down, which makes it
// negative.
bool shiftHeld() { return GetKeyState(VK_SHIFT) < 0; }
bool ctrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// Device edges of the date area and the task-line area in the current pane.
struct Areas {
    int dateLeft, dateRight, linesTop, linesBottom;
};
// The date area starts where left column 0 ends. The values are device positions for the current
// scroll and column edges, so they must be taken again after either changes.
Areas areas(const SCHED& s) {
    return Areas{PaneX(s.nColRightX[0]), PaneX(s.nDateRight), PaneY(s.nLinesTop), PaneY(s.nLinesBottom)};
}
// Both edges are excluded here, while the cancel test in generalPress still accepts a press
// exactly on an edge.
bool strictlyInDateArea(const Areas& a, int x) { return x > a.dateLeft && x < a.dateRight; }
bool strictlyInLines(const Areas& a, int y) { return y > a.linesTop && y < a.linesBottom; }

// The vertical XOR line of a symbol drag at x over the task-line area.
void invertDragLine(HDC dc, const SCHED& s, int x) {
    // R2_NOT inverts the pixels, so a second call at the same x restores them. Each line drawn
    // must therefore be erased at its old x before anything beneath it moves or is repainted.
    SetROP2(dc, R2_NOT);
    MoveToEx(dc, x, PaneY(s.nLinesTop), nullptr);
    LineTo(dc, x, PaneY(s.nLinesBottom));
    SetROP2(dc, R2_COPYPEN);
}

// ---- the branches of the object and drawing tools --------------------------------------
bool objectPress(HWND pane, UINT msg, int x, int y) { return FrameObjectPress(pane, msg, x, y); }
bool lineObjectPress(HWND pane, UINT msg, int x, int y) { return DrawObjectPress(pane, msg, x, y); }
bool rubberBandPress(HWND pane, UINT msg, int x, int y) { return RubberBandPress(pane, msg, x, y); }
bool columnWidthPress(HWND pane, UINT msg, int x, int y) { return ColumnWidthPress(pane, msg, x, y); }
bool columnMovePress(HWND pane, UINT msg, int x, int y) { return ColumnMovePress(pane, msg, x, y); }
// The first handler that returns true ends the chain. RubberBandMove does not end it, so the
// picture, object and free text drags still see the move.
bool objectDragMove(HWND pane, int x, int y) {
    if (PlacementMove()) return true;
    RubberBandMove(pane, x, y);
    return PictureDragMove(pane) || DrawObjectDragMove(pane, x, y) || FreeTextDragMove(pane);
}
bool objectReleaseFirst(HWND pane, int x, int y) {
    return RubberBandRelease(pane, x, y) || DrawObjectRelease(pane, x, y) || PlacementRelease(pane, x, y);
}
bool objectFrameMove(HWND pane, WPARAM hit, int sx, int sy) {
    return DrawObjectAutoScroll(pane, hit, sx, sy) || FrameDragAutoScroll(pane, hit, sx, sy);
}

// ---- presses ---------------------------------------------------------------------------

void rightButton(SCHED& s, int x, int y) {
    if (s.bFrozen) return;
    // Right presses switch between the fitted view and the last zoom. At 200 the value is saved
    // and the view fitted; the next press finds zoom 0 and sends CMD_ZOOM200.
    if (s.nZoom != 0) {
        nSavedZoom = s.nZoom;
        SendMessage(hwndFrame, WM_COMMAND, CMD_ZOOMFIT, 0);
        return;
    }
    s.bRecentre = 1; // bZoomAtPoint
    // Converted before the zoom command is sent, while the mapping still matches the picture that
    // was pressed.
    ptZoomAt = POINT{DeviceToLogicalX(static_cast<int16_t>(x)), DeviceToLogicalY(static_cast<int16_t>(y))};
    ptMouse = ptZoomAt;
    UINT id = 0;
    switch (nSavedZoom) {
    case 50: id = CMD_ZOOM50; break;
    case 75: id = CMD_ZOOM75; break;
    case 100: id = CMD_ZOOM100; break;
    case 200: id = CMD_ZOOM200; break;
    case 400: id = CMD_ZOOM400; break;
    default: return;
    }
    SendMessage(hwndFrame, WM_COMMAND, id, 0);
}

void middleButton(SCHED& s) {
    // Copied before the edit ends, so the record is not read after that call.
    const HWND toolbox = s.hwndToolbox;
    EndInPlaceEdit();
    if (toolbox) SendMessage(toolbox, WM_COMMAND, CMD_NEXTTOOL, 0);
}

void prologue(SCHED& s, UINT, int x, int y) {
    LockCurrentChart();
    lClickDayNo = -1;
    bTextStyleCmd = 0;
    if (s.nTool != TOOL_OBJECTS) s.bObjectSelect = 0;
    // An armed connector becomes a request to connect on this very press, but only with the select
    // tool.
    if (bConnectorArmed && s.nTool == TOOL_SELECT) bConnectNextSymbol = 1;
    if (s.nTool != TOOL_SELECT) bSymbolDragArmed = 0;
    EraseDragRectangle();
    bInsertAfterLine = 0;
    EndInPlaceEdit();
    nDragMoves = 0;
    theMouse.nPictureCorner = 0;
    // Comes before ClearSelection, so the selection is remembered as the press found it.
    RememberObjectSelection(ctrlHeld());
    if (!shiftHeld() && !bPasteArmed) ClearSelection();
    // Marks a possible drag. Branches of generalPress that finish their work on the press set it
    // back to 0, so that later moves are not counted as dragging.
    bMouseDown = 1;
    ptPress = ptMouse = POINT{x, y};
}

// The general press: the select tool, and the other tools where nothing of theirs was hit.
LRESULT generalPress(HWND pane, UINT msg, int x, int y) {
    SCHED* s = chart();
    if (!s) return 1;
    // move() sets bCellEdit and hwndEditPane while a symbol drag runs, so a further press in that
    // pane is swallowed until ResetDragState clears them.
    if (s->bCellEdit && pane == hwndEditPane) return 0;
    nDragMoves = 0;
    s->bSymbolDrag = 0;
    if (!shiftHeld() && !bPasteArmed) ClearSelection();
    if (!(s = chart())) return 1;
    const Areas a = areas(*s);
    // With a symbol waiting to be placed or connected, a press outside the date area or the task
    // lines cancels both requests and does nothing else.
    if (bSymbolDragArmed || bConnectNextSymbol) {
        if (x < a.dateLeft || x > a.dateRight || y < a.linesTop || y > a.linesBottom) {
            bSymbolDragArmed = bConnectNextSymbol = 0;
            return 1;
        }
    }
    // The selected symbol survives only when a drag and a connection are both armed.
    if (!(bSymbolDragArmed && bConnectNextSymbol)) s->nSelSymbol = -1;
    ptMouse = POINT{x, y};
    if (bPasteArmed && msg == WM_LBUTTONDOWN) {
        // The paste disarms first; the line-editing click keeps its own checks.
        bPasteArmed = 0;
        // nLastLine is an index: at 7998 the paste still goes ahead, at 7999 nothing is inserted,
        // and the paste is disarmed either way.
        if (s->nLastLine < 7999) {
            PasteLinesClick(y);
            UpdateMenus();
            bRedoLineLayout = 1;
            InvalidateChart();
        }
        return 1;
    }
    // Title positions are stored unscrolled, so the scroll offset in pixels is taken off. With 2
    // scroll units of 10 pixels, a title ending at 50 reaches down to y 30.
    const int sy = s->nScrollY * nScrollUnitY;
    if (y > PaneY(s->nLegendTop) && LegendEntryClick(pane, x, y, msg)) {
        bMouseDown = 0;
        return 1;
    }
    if (!(s = chart())) return 1;
    static void (*const titles[3])(HWND, UINT) = {TitleLine1Click, TitleLine2Click, TitleLine3Click};
    static constexpr int16_t titleKinds[3] = {SEL_TITLE1, SEL_TITLE2, SEL_TITLE3};
    for (int i = 0; i < 3; ++i) {
        // The lines are tried in order and the first whose lower edge is at or below the press
        // wins. With edges at 20, 40 and 60, y 30 selects the second.
        if (y <= s->aTitleLineY[i] - sy) {
            // Set before the handler is called, so that the handler finds its title already
            // selected.
            s->nSelKind = titleKinds[i];
            titles[i](pane, msg);
            bMouseDown = 0;
            return 1;
        }
    }
    if (y < PaneY(s->nHeadTop) && x < PaneX(s->nDateLeft)) {
        s->nSelKind = SEL_PAGENUMBER;
        HighlightPageNumber(pane, 1);
        UpdateMenus();
        bMouseDown = 0;
        return 1;
    }
    if (y < PaneY(s->nHeadTop) && x > s->nAsOfTextLeft) {
        AsOfDateClick(pane, msg);
        bMouseDown = 0;
        return 1;
    }
    if (!s->bFrozen && HitColumnHeadingBand(pane, msg, x, y)) {
        SelectColumnAtPoint(pane, msg, x, y);
        bMouseDown = 0;
        UpdateMenus();
        return 1;
    }
    if (FixedAreaClick(pane, msg)) {
        bMouseDown = 0;
        bSymbolDragArmed = 0;
        return 1;
    }
    if (!(s = chart())) return 1;
    // An empty chart has no cells or symbols to hit. An armed drag also stops here with its flag
    // kept, because the following moves and the release finish it.
    if (s->nLastLine < 0 || bSymbolDragArmed) return 1;
    // The column under the press.
    if (s->bFrozen) s->nColRightX[0] = s->nDateLeft;
    // Column -1 stands for no column and remains when the searches below match nothing.
    theMouse.nClickSide = 0;
    theMouse.nClickColumn = -1;
    const bool searchUnfrozen = !s->bFrozen && PaneY(s->nLinesTop) < y && y <= PaneY(s->nLinesBottom);
    // The frozen left pane is searched from device y 0, not from the top of the task lines.
    const bool searchFrozen = s->bFrozen && 0 < y && y < PaneY(s->nLinesBottom) && pane == s->hwndLeftPane;
    // Records the side even when no column matches. The edges are exclusive, so a press exactly on
    // a border belongs to neither neighbour.
    auto searchSide = [&](int side) {
        theMouse.nClickSide = static_cast<int16_t>(side);
        const auto& lefts = side == 0 ? s->nColLeftX : s->nRColLeftX;
        const auto& rights = side == 0 ? s->nColRightX : s->nRColRightX;
        for (int i = 0; i < 5; ++i)
            if (PaneX(lefts[i]) < x && x < PaneX(rights[i])) theMouse.nClickColumn = static_cast<int16_t>(i);
    };
    if (searchUnfrozen || searchFrozen) {
        // Left columns are numbered outward from the date area: column 0 touches it and column 4
        // is the outermost. Any other x, even one inside the date area, is searched on the right
        // side.
        if (PaneX(s->nColLeftX[4]) < x && x < areas(*s).dateLeft) searchSide(0);
        else searchSide(1);
    }
    if (s->bFrozen && pane == s->hwndMainPane && PaneY(s->nLinesTop) < y && y <= PaneY(s->nLinesBottom))
        searchSide(1);
    // Unfrozen charts had this test earlier; frozen ones get it only now, after the fixed areas
    // and with the clicked column already recorded.
    if (HitColumnHeadingBand(pane, msg, x, y)) {
        SelectColumnAtPoint(pane, msg, x, y);
        bMouseDown = 0;
        return 1;
    }
    // Right of the date area counts as a cell only if the first right column has a width;
    // otherwise the press goes on to the symbol test.
    if (y > PaneY(s->nLinesTop) &&
        (x < areas(*s).dateLeft || (x > PaneX(s->nDateRight) && s->fRightColWidth[0] > 0))) {
        ClickLineCell(pane, msg, y);
        bMouseDown = 0;
        return 1;
    }
    bSymbolDragArmed = 0;
    bSymRowPicked = 0;
    // The blocks are locked before the symbol test and SymbolClick work with the chart's symbols.
    LockChartBlocks();
    if (SymbolAtPoint(x, y, LogicalToDeviceX(150))) {
        theMouse.hwndLineSelPane = pane;
        SymbolClick(nullptr, msg);
    } else {
        // A press on empty space drops the connection but leaves bMouseDown set, so dragging from
        // here can still arm a new symbol.
        bConnectNextSymbol = 0;
        theMouse.hwndLineSelPane = pane;
    }
    return 1;
}

// Offers the press to the special tools first. Each returns false to pass it on, so the order
// decides who wins where areas overlap, and generalPress gets what is left.
LRESULT press(HWND pane, UINT msg, int x, int y) {
    SCHED* s = chart();
    if (!s) return 1;
    prologue(*s, msg, x, y);
    // prologue ends a running edit and may clear the selection, so the record is fetched again
    // before use.
    if (!(s = chart())) return 1;
    if (s->bObjectSelect && pane == s->hwndMainPane && !ctrlHeld() && !HitAnyColumnArea(pane, msg, x, y) &&
        objectPress(pane, msg, x, y))
        return 1;
    if (s->nTool == TOOL_OBJECTS && !HitAnyColumnArea(pane, msg, x, y) && lineObjectPress(pane, msg, x, y)) return 1;
    if ((s->nTool == TOOL_LINE || s->nTool == TOOL_BOX || s->nTool == TOOL_CIRCLE) && hwndCurrentPane == s->hwndMainPane &&
        rubberBandPress(pane, msg, x, y))
        return 1;
    // The border is tried before the move grip, so a point that hits both starts a width change.
    if ((s->nTool == TOOL_SELECT || s->nTool == TOOL_OBJECTS) && !s->bFrozen && HitColumnBorder(pane, msg, x, y) &&
        columnWidthPress(pane, msg, x, y))
        return 1;
    if (!s->bFrozen && HitColumnMoveGrip(pane, msg, x, y) && columnMovePress(pane, msg, x, y)) return 1;
    if (s->bFreeTextTool && TextToolPress(pane, msg, x, y)) return 1;
    return generalPress(pane, msg, x, y);
}

// ---- moves -----------------------------------------------------------------------------

LRESULT move(HWND pane, int x, int y) {
    SCHED* s = chart();
    if (!s) return 1;
    // frameMove disarms auto-scroll after one step; coming back into the pane of a zoomed chart
    // arms it again.
    if (s->nZoom > 0) theMouse.bAutoScrollArmed = 1;
    if (theMouse.bPointerInFrame) {
        if (hCursorCurrent) SetCursor(hCursorCurrent);
        theMouse.bPointerInFrame = 0;
    }
    LockCurrentChart();
    ptMouse = POINT{x, y};
    // Updated before the drag handlers run, since the picture and free text drags are passed only
    // the pane and no coordinates.
    theMouse.ptDragDelta = POINT{x - ptPress.x, y - ptPress.y};
    if (bMouseDown) ++nDragMoves;
    if (objectDragMove(pane, x, y)) return 1;
    if (ColumnDragMove(pane, x, y)) return 1;
    const Areas a = areas(*s);
    switch (s->nTool) {
    case TOOL_OBJECTS: SetCursorCached(hcurArrow); break;
    case TOOL_SELECT:
        SetCursorCached(strictlyInDateArea(a, x) && strictlyInLines(a, y) ? theProgram.hcurCross : hcurArrow);
        break;
    case TOOL_TEXT: SetCursorCached(theProgram.hcurIBeam); break;
    case TOOL_LINE: SetCursorCached(theProgram.hcurAddLin); break;
    case TOOL_BOX: SetCursorCached(theProgram.hcurAddBox); break;
    case TOOL_CIRCLE: SetCursorCached(theProgram.hcurAddCir); break;
    default: break;
    }
    // Small jitters must not start a drag: without a selected symbol, the sixth move is the first
    // to pass 5. A selected symbol with no connection entry is deselected first, so the drag adds
    // a symbol; one with an entry makes the drag a connecting one.
    if (bMouseDown && nDragMoves > 5 && s->nTool == TOOL_SELECT && s->Select_LineNo > -1) {
        if (s->nCurConnEntry < 0 && s->nSelSymbol >= 0) {
            DrawSymbolSelectionBox(s->hwndMainPane, 0);
            s->nSelSymbol = -1;
        }
        if (strictlyInDateArea(a, x)) {
            bSymbolDragArmed = 1;
            if (s->nSelSymbol >= 0) bConnectNextSymbol = 1;
        }
    }
    if (bStartupState) bStartupState = 0;
    if (bPasteArmed) SetCursorCached(theProgram.hcurPasteC);
    // Past 8, and inside both areas, the cursor also shows the kind of drag: hcurAddCur for a new
    // symbol, hcurConCur for one to be connected.
    if (nDragMoves > 8 && bMouseDown && strictlyInDateArea(a, x) && strictlyInLines(a, y) && s->nTool == TOOL_SELECT) {
        if (s->Select_LineNo > -1 && s->nSelSymbol < 0) {
            bSymbolDragArmed = 1;
            SetCursorCached(theProgram.hcurAddCur);
        } else if (s->Select_LineNo > -1 && s->nSelSymbol >= 0 && s->nCurConnEntry >= 0) {
            bSymbolDragArmed = 1;
            bConnectNextSymbol = 1;
            SetCursorCached(theProgram.hcurConCur);
        }
    }
    // A connection request outlives this move only while a connector or a drag is armed.
    if (!bConnectorArmed && !bSymbolDragArmed) bConnectNextSymbol = 0;
    int cx = x;
    // Keeps the drag line and the date readout within the date area: a pointer left of it is taken
    // as one pixel inside, one right of it as the right edge.
    if (cx < PaneX(s->nDateLeft)) cx = PaneX(s->nDateLeft) + 1;
    if (cx > PaneX(s->nDateRight)) cx = PaneX(s->nDateRight);
    ptMouse.x = cx;
    xDatePointer = static_cast<int16_t>(cx);
    // Counts a second time for a selected symbol, so three moves bring the counter to 2, 4 and 6,
    // and moving starts on the third.
    if (bMouseDown && s->nSelKind == SEL_SYMBOL) ++nDragMoves;
    const bool adding = bMouseDown && bSymbolDragArmed;
    const bool moving = !adding && bMouseDown && s->nSelKind == SEL_SYMBOL && nDragMoves > 5;
    if (adding || moving) {
        HDC dc = GetDC(pane);
        if (!dc) return 0;
        s->bCellEdit = 1;
        hwndEditPane = s->hwndMainPane;
        if (moving) bUnscaledDrawing = 1;
        s->bSymbolDrag = 1;
        // The old line is inverted back before the new one is drawn. Zero or less in xDragLine
        // means that no line is on the screen.
        if (xDragLine > 0) invertDragLine(dc, *s, xDragLine);
        invertDragLine(dc, *s, cx);
        xDragLine = static_cast<int16_t>(cx);
        ReleaseDC(pane, dc);
        ShowMouseDateInStatus();
        return 1;
    }
    // These cursors replace the tool's cursor only while hovering, so they do not disturb a press
    // in progress.
    if (!s->bFrozen && !bMouseDown) {
        if (HitColumnHeadingBand(pane, WM_MOUSEMOVE, x, y)) SetCursorCached(theProgram.hcurSelColumn);
        else if (HitColumnBorder(pane, WM_MOUSEMOVE, x, y)) SetCursorCached(theProgram.hcurColWidth);
        else if (HitColumnMoveGrip(pane, WM_MOUSEMOVE, x, y)) SetCursorCached(theProgram.hcurColMove);
    }
    return 1;
}

// Auto-scroll over a scroll bar while a symbol is dragged: one step per excursion.
LRESULT frameMove(HWND pane, WPARAM hit, int sx, int sy) {
    SCHED* s = chart();
    if (!s) return 1;
    theMouse.bPointerInFrame = 1;
    if (objectFrameMove(pane, hit, sx, sy)) return 1;
    if ((s->nTool != TOOL_SELECT && s->nTool != TOOL_OBJECTS) || !bMouseDown || !theMouse.bAutoScrollArmed) return 1;
    // A column drag's band and marker stand at device positions a scroll would move.
    if (s->bColWidthDrag || s->bColMoveDrag) return 1;
    // Non-client messages carry screen coordinates, while the edges compared below are client
    // ones.
    POINT p{sx, sy};
    ScreenToClient(pane, &p);
    // The line is erased before the scroll, because scrolled pixels could no longer be inverted
    // back at the old x. bKeepSelection is raised just for the scroll message, which SendMessage
    // finishes before it returns.
    auto step = [&](UINT scrollMsg, WPARAM code) {
        bKeepSelection = 1;
        if (xDragLine > 0) {
            if (HDC dc = GetDC(pane)) {
                invertDragLine(dc, *s, xDragLine);
                ReleaseDC(pane, dc);
            }
        }
        xDragLine = 0;
        SendMessage(s->hwndMainPane, scrollMsg, code, 0);
        bKeepSelection = 0;
        theMouse.bAutoScrollArmed = 0;
    };
    if (hit == HTVSCROLL) {
        ptMouse.x = p.x;
        // Once the pointer is right of the date area's end, that end is already in view and there
        // is nothing more to scroll to.
        if (p.x > PaneX(s->nDateRight)) return 1;
        step(WM_HSCROLL, SB_LINERIGHT);
    } else if (hit == HTHSCROLL) {
        step(WM_VSCROLL, SB_LINEDOWN);
    }
    return 1;
}

LRESULT release(HWND pane, int x, int y);

LRESULT frameRelease(HWND pane, int sx, int sy) {
    // A symbol drag released over the frame is abandoned, not placed.
    if (bSymbolDragArmed) {
        ResetDragState(pane);
        bSymbolDragArmed = bConnectNextSymbol = 0;
        bMouseDown = 0;
        return 1;
    }
    POINT p{sx, sy};
    ScreenToClient(pane, &p);
    RECT r{};
    GetClientRect(pane, &r);
    // In a client area 300 wide, a release at x 310 counts as 299. The inner max keeps the upper
    // bound from falling below the lower one when the area is empty, which std::clamp does not
    // allow.
    p.x = std::clamp<int>(p.x, r.left, std::max<int>(r.left, r.right - 1));
    p.y = std::clamp<int>(p.y, r.top, std::max<int>(r.top, r.bottom - 1));
    return release(pane, p.x, p.y);
}

void redrawAfterMove(SCHED& s) {
    // The whole line area is redrawn only if needed; otherwise just the selected line is laid out
    // again and its band repainted.
    if (NeedsLineAreaRedraw()) {
        InvalidateLineArea();
    } else {
        LayoutTaskLines(s.Select_LineNo, s.Select_LineNo);
        InvalidateLineBandChart();
    }
}

LRESULT release(HWND pane, int x, int y) {
    SCHED* s = chart();
    if (!s) return 1;
    // Object, column and frame drags claim their release before the symbol code below, which would
    // otherwise reset the state they share.
    if (objectReleaseFirst(pane, x, y)) return 1;
    if (ColumnDragRelease(pane, WM_LBUTTONUP, x, y)) return 1;
    if (s->bFreeTextTool) return 1;
    if (FrameDragRelease(pane)) return 1;
    if (!(s = chart())) return 1;
    theMouse.rcXorLast = RECT{theMouse.rcXor.x1, theMouse.rcXor.y1, theMouse.rcXor.x2, theMouse.rcXor.y2};
    theMouse.rcXor = XorRect{};
    // Without a selection or an armed drag, line and symbol indexes left from before must not
    // steer the code below.
    if (s->nSelKind == SEL_NONE && !bSymbolDragArmed) s->Select_LineNo = s->nSelSymbol = -1;
    bUnscaledDrawing = 0;
    SetCursorCached(hcurArrow);
    nDragMoves = 0;
    bMouseDown = 0;
    bSymRowPicked = 0;
    ptMouse = POINT{x, y};
    const Areas a = areas(*s);
    // Returns false if no device context is available, and the release then stops. -1 marks the
    // line as gone.
    auto eraseLine = [&]() -> bool {
        HDC dc = GetDC(pane);
        if (!dc) return false;
        if (xDragLine > 0) invertDragLine(dc, *s, xDragLine);
        xDragLine = -1;
        ReleaseDC(pane, dc);
        return true;
    };
    if (bSymbolDragArmed && s->bSymbolDrag) {
        s->bModified = 1;
        if (!eraseLine()) return 0;
        s->bSymbolDrag = 0;
        // Letting go beside the date area gives the symbol no date, so the drag ends without
        // adding one.
        if (x < a.dateLeft || x > a.dateRight) {
            ResetDragState(pane);
            return 1;
        }
        // Room is made before the symbol is added. Growing may move the chart's memory, so record
        // and blocks are fetched and locked again afterwards.
        if (!GrowSymbols()) {
            if ((s = chart())) ShowMessageById(s->hwndChart, kMsgNoMemoryToAdd, kMessagePlain);
            bSymbolDragArmed = 0;
            ResetDragState(pane);
            return 1;
        }
        if (!(s = chart())) return 1;
        LockChartBlocks();
        AddSymbolAtMouse(x, y);
        if (!(s = chart())) return 1;
        LockChartBlocks();
        SortLineSymbols();
        // Sorting can change the symbols' positions, so the old indexes are dropped rather than
        // left pointing at another symbol.
        s->nSelKind = s->nSelSymLast = s->nSelSymbol = s->Select_LineNo = -1;
        bSymbolDragArmed = 0;
        ResetDragState(pane);
        UpdateMenus();
        return 1;
    }
    if (s->bSymbolDrag && s->nSelKind == SEL_SYMBOL) {
        s->bModified = 1;
        if (!eraseLine()) return 0;
        LockChartBlocks();
        MoveSelectedSymbolToDate();
        if (s->bDependencyMode) {
            // The moved symbol is handed to the propagation through these two globals, and the
            // selection is read back from them afterwards.
            nConnectLine = s->Select_LineNo;
            nConnectSym = s->nSelSymbol;
            PropagateSymbolMove();
            s->Select_LineNo = nConnectLine;
            s->nSelSymbol = nConnectSym;
            if (NeedsLineAreaRedraw()) {
                bRedoHeadings = bRedoLineLayout = bRedoGridLines = 1;
                InvalidateLineArea();
            } else {
                LayoutTaskLines(s->Select_LineNo, s->Select_LineNo);
                InvalidateLineBandChart();
            }
        } else {
            // Without dependencies only this line changed: its symbols are put back in order and
            // the layout is marked for renewal before the redraw.
            SortLineSymbols();
            bRedoLineLayout = 1;
            redrawAfterMove(*s);
        }
    }
    ResetDragState(pane);
    return 1;
}

} // namespace

// Ends what move() set up for a drag and works without a locked chart too. The armed flags,
// bMouseDown and xDragLine are left alone, so callers clear those themselves.
void ResetDragState(HWND) {
    if (SCHED* s = chart()) {
        s->bCellEdit = 0;
        s->bSymbolDrag = 0;
    }
    hwndEditPane = HWND{};
    bDragDcHeld = 0;
}

void ShowMouseDateInStatus() {
    nStatusMode = 1;
    // While the readout belongs to a symbol it is kept, and the status bar is just told to show it
    // again.
    if (!bReadoutFromSymbol && chart()) ReadoutFromPointer();
    if (hwndStatusBar) SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
}

// x and y are client coordinates for the client messages and screen coordinates for the two
// non-client ones. A double-click follows the same path as a press, with msg passed on so that
// handlers can tell them apart.
LRESULT HandleChartMouse(HWND pane, UINT msg, WPARAM wParam, int x, int y) {
    if (!bChartLocked) LockCurrentChart();
    if (!chart()) return 1;
    switch (msg) {
    case WM_RBUTTONDOWN: rightButton(*chart(), x, y); return 1;
    case WM_MBUTTONDOWN: middleButton(*chart()); return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return press(pane, msg, x, y);
    case WM_MOUSEMOVE: return move(pane, x, y);
    case WM_NCMOUSEMOVE: return frameMove(pane, wParam, x, y);
    case WM_NCLBUTTONUP: return frameRelease(pane, x, y);
    case WM_LBUTTONUP: return release(pane, x, y);
    default: return 1;
    }
}

void CancelChartDrag(HWND hwndChart) {
    const HWND saved = hwndCurrentChart;
    // The cancel helpers work on the current chart, so the given one is made current for the time
    // being; the previous one is restored and locked again at the end, even if this lock fails.
    hwndCurrentChart = hwndChart;
    LockCurrentChart();
    if (SCHED* s = chart()) {
        // Inverted back while xDragLine still holds its position; after the reset to -1 the line
        // could not be found again.
        if (xDragLine > 0 && s->hwndMainPane) {
            if (HDC dc = GetDC(s->hwndMainPane)) {
                invertDragLine(dc, *s, xDragLine);
                ReleaseDC(s->hwndMainPane, dc);
            }
        }
        xDragLine = -1;
        CancelColumnDrag();
        CancelDrawObjectDrag(s->hwndMainPane);
        CancelFrameDrag(s->hwndMainPane);
        ResetDragState(s->hwndMainPane);
        bSymbolDragArmed = bConnectNextSymbol = 0;
        bMouseDown = 0;
        nDragMoves = 0;
        bSampleMode = 0;
    }
    hwndCurrentChart = saved;
    LockCurrentChart();
}
