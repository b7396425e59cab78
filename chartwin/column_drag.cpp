/*
 * Runs the two mouse drags on text columns, one changing a width and one moving a column. The hit
 * tests leave the side and index in the chart, a press function arms one drag and notes the pane,
 * ColumnDragMove redraws the feedback, and ColumnDragRelease removes it, applies the result and
 * ends the drag. Feedback is drawn by inverting pixels, so it is erased by drawing it again at the
 * same place; ptRubberEnd, rcXor and ptDropMarker remember that place and must match what is on
 * the screen.
 */
#include "chartwin/column_drag.h"

#include "chartwin/column_click.h"
#include "chartwin/column_delete.h"
#include "chartwin/column_grips.h"
#include "chartwin/column_move.h"
#include "chartwin/cursor_cache.h"
#include "chartwin/drawobj_draw.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/msgbox.h"
#include "render/chart_mapping.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "shell/cursors.h"
#include "shell/program_state.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// In ptRubberEnd.x this means that no band is on the screen.
constexpr int kNone = -10000;

// The pane the running column drag draws on.
HWND hwndBandPane;

bool validPlace(int side, int i) { return (side == 0 || side == 1) && i >= 0 && i < 5; }

// The band between two device x values, inverted: inset by 30 chart units on every side,
// from the top of the heading area to the bottom of the task-line area.
void invertBand(HDC dc, const SCHED& s, int xa, int xb) {
    const int d = LogicalToDeviceX(30);
    RECT r{xa, PaneY(s.nHeadTop) + d, xb, PaneY(s.nLinesBottom) - d};
    // xb can lie left of xa, so the edges are put in order before the inset. With 200, 150 and an
    // inset of 2 the band runs from 152 to 198.
    NormalizeRect(&r, 1);
    const HPEN old = SelectChartPen(dc, 3, 7);
    // R2_NOT inverts whatever is below the pen, so the same call made twice leaves the pane as it
    // was.
    SetROP2(dc, R2_NOT);
    DrawFrameLines(dc, r.left + d, r.top, r.right - d, r.bottom);
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, old);
}

// The outer edge of the width-dragged column, in chart units.
int outerEdge(const SCHED& s) {
    // The outer edge stays still during a width drag; the inner border follows the mouse. The new
    // width is the distance between the two.
    return s.nColDragSide == 0 ? s.nColLeftX[s.nColDragIndex] : s.nRColRightX[s.nColDragIndex];
}

// Takes the drawn feedback out of the band pane.
void eraseFeedback(const SCHED& s) {
    // Call this while the drag flags and the column edges are still those the band was drawn with:
    // the flags choose which band to redraw, and a width band is rebuilt from the outer edge.
    const bool band = theMouse.ptRubberEnd.x != kNone;
    const bool marker = ptDropMarker.x != -1;
    if ((band || marker) && hwndBandPane) {
        if (HDC dc = GetDC(hwndBandPane)) {
            if (band && s.bColWidthDrag && validPlace(s.nColDragSide, s.nColDragIndex))
                invertBand(dc, s, PaneX(outerEdge(s)), theMouse.ptRubberEnd.x);
            else if (band && s.bColMoveDrag && !theMouse.rcXor.none())
                invertBand(dc, s, theMouse.rcXor.x1, theMouse.rcXor.x2);
            // With the erase flag the marker's stored position is used, so the side and column
            // given here do not matter.
            DrawColumnDropMarker(dc, 0, 0, 1);
            ReleaseDC(hwndBandPane, dc);
        }
    }
    theMouse.ptRubberEnd.x = kNone;
    theMouse.rcXor = XorRect{};
    ptDropMarker = POINT{-1, -1};
}

void endDrag(SCHED& s) {
    // The -1 values fail validPlace, so no later step can take a finished drag's column for a
    // current one.
    s.bColWidthDrag = s.bColMoveDrag = 0;
    s.nColDragSide = s.nColDragIndex = -1;
    s.nColMoveFromSide = s.nColMoveFromIndex = -1;
    s.nColMoveToSide = s.nColMoveToIndex = -1;
    bMouseDown = 0;
    hwndBandPane = HWND{};
    SetCursorCached(hcurArrow);
}

std::array<uint32_t, 10> handles(const SCHED& s) {
    std::array<uint32_t, 10> h{};
    // Entries 0 to 4 are the left columns and 5 to 9 the right ones, the split showHandles relies
    // on.
    for (int k = 0; k < 10; ++k) h[k] = s.hColumnText[k].id;
    return h;
}

void showHandles(HWND owner, const std::array<uint32_t, 10>& before, const std::array<uint32_t, 10>& after) {
    std::string text = "Left\t\t\t\tRight\nBefore\tAfter\t\tBefore\tAfter\n";
    for (int i = 0; i < 5; ++i) {
        const char* row = "%u\t%u\t\t%u\t%u\n";
        // The first call only measures. A row of 14 characters gets a buffer of 15 for the closing
        // zero, which the resize then drops.
        const int n = std::snprintf(nullptr, 0, row, before[i], after[i], before[5 + i], after[5 + i]);
        std::string line(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
        std::snprintf(line.data(), line.size(), row, before[i], after[i], before[5 + i], after[5 + i]);
        line.resize(line.size() - 1);
        text += line;
    }
    MessageBox(owner, text.c_str(), "Column Text Memory Handles", MB_OK);
}

} // namespace

// Relies on HitColumnBorder having just set nColDragSide and nColDragIndex; neither is set here.
bool ColumnWidthPress(HWND pane, UINT, int x, int) {
    SCHED* s = chart();
    if (!s) return false;
    theMouse.ptAnchor.x = x;
    theMouse.ptRubberEnd.x = kNone;
    hwndBandPane = pane;
    SetCursorCached(theProgram.hcurColWidth);
    s->bColWidthDrag = 1;
    return true;
}

bool ColumnMovePress(HWND pane, UINT, int x, int) {
    SCHED* s = chart();
    if (!s) return false;
    theMouse.ptAnchor.x = x;
    theMouse.ptRubberEnd.x = kNone;
    // Nothing is drawn yet. Old values left here would make the first move invert a band or marker
    // that is not on the screen.
    theMouse.rcXor = XorRect{};
    ptDropMarker = POINT{-1, -1};
    hwndBandPane = pane;
    SetCursorCached(theProgram.hcurColMove);
    s->bColMoveDrag = 1;
    return true;
}

bool ColumnDragMove(HWND pane, int x, int) {
    SCHED* s = chart();
    if (!s || !(s->bColWidthDrag || s->bColMoveDrag)) return false;
    // x belongs to another pane's coordinates, so nothing is drawn, but the move still counts as
    // handled because the drag is running.
    if (pane != hwndBandPane) return true;
    HDC dc = GetDC(pane);
    if (!dc) return true;
    if (s->bColWidthDrag) {
        if (validPlace(s->nColDragSide, s->nColDragIndex)) {
            const int F = PaneX(outerEdge(*s));
            // Old band out, new band in, then the new x noted. Storing x earlier would erase at
            // the wrong place.
            if (theMouse.ptRubberEnd.x != kNone) invertBand(dc, *s, F, theMouse.ptRubberEnd.x);
            invertBand(dc, *s, F, x);
            theMouse.ptRubberEnd.x = x;
        }
    } else if (validPlace(s->nColMoveFromSide, s->nColMoveFromIndex)) {
        const int side = s->nColMoveFromSide, i = s->nColMoveFromIndex;
        // The band follows ptDragDelta, which has to be up to date before this call, while the
        // drop test below works from the anchor and x.
        const int dx = theMouse.ptDragDelta.x;
        const int newL = PaneX(side == 0 ? s->nColLeftX[i] : s->nRColLeftX[i]) + dx;
        const int newR = PaneX(side == 0 ? s->nColRightX[i] : s->nRColRightX[i]) + dx;
        if (theMouse.ptRubberEnd.x != kNone && !theMouse.rcXor.none())
            invertBand(dc, *s, theMouse.rcXor.x1, theMouse.rcXor.x2);
        invertBand(dc, *s, newL, newR);
        theMouse.rcXor = XorRect{newL, PaneY(s->nHeadTop), newR, PaneY(s->nLinesBottom)};
        theMouse.ptRubberEnd.x = x;
        // The old marker goes before the target is searched again. With no target the side is -1,
        // and the second call draws nothing.
        DrawColumnDropMarker(dc, 0, 0, 1);
        FindColumnDropTarget(pane, WM_MOUSEMOVE, theMouse.ptAnchor.x, x);
        DrawColumnDropMarker(dc, s->nColMoveToSide, s->nColMoveToIndex, 0);
    }
    ReleaseDC(pane, dc);
    return true;
}

bool ColumnDragRelease(HWND pane, UINT msg, int x, int) {
    SCHED* s = chart();
    if (!s || !(s->bColWidthDrag || s->bColMoveDrag)) return false;
    // Comes first, since storing a width or moving a column changes the edges the feedback was
    // drawn from.
    eraseFeedback(*s);
    if (s->bColWidthDrag) {
        const int side = s->nColDragSide, i = s->nColDragIndex;
        if (validPlace(side, i)) {
            const int sx = s->nScrollX * nScrollStepX;
            // The scroll offset turns the pane position into a chart position: x 100 with nScrollX
            // 3 and a step of 8 gives 125 before the conversion.
            const int E = DeviceToLogicalX(static_cast<int16_t>(x + 1 + sx));
            // 10000 chart units span dChartWidth, so 1500 units on a chart 11.0 wide give 1.65.
            // The absolute value keeps the width from going negative when the border is dragged
            // past the outer edge.
            const double width = std::abs(E - outerEdge(*s)) / 10000.0 * s->dChartWidth;
            float& stored = side == 0 ? s->fLeftColWidth[i] : s->fRightColWidth[i];
            // Saves the old width, so it must stay ahead of the assignment.
            RecordColumnWidthUndo(side, i, stored);
            stored = static_cast<float>(width);
            s->bModified = 1;
            bRedoGridLines = bRedoHeadings = bRedoLineLayout = 1;
            endDrag(*s);
            InvalidateChart();
            return true;
        }
        endDrag(*s);
        return true;
    }
    // The target is worked out afresh from the release position. Without one the drag just ends
    // and the chart is unchanged.
    if (FindColumnDropTarget(pane, msg, theMouse.ptAnchor.x, x)) {
        const auto before = handles(*s);
        // Kept in locals because the chart is looked up again after the move, and the sides are
        // still needed to choose what to redraw.
        const int16_t toSide = s->nColMoveToSide, toIndex = s->nColMoveToIndex;
        const int16_t fromSide = s->nColMoveFromSide;
        MoveColumn(toSide, toIndex, fromSide, s->nColMoveFromIndex);
        if (!(s = chart())) return true;
        // A move within one side redraws that block alone; a move across changes both blocks, so
        // line layout, headings and grid lines are redone.
        if (toSide == fromSide) {
            InvalidateColumnBlock(toSide);
        } else {
            bRedoLineLayout = bRedoHeadings = bRedoGridLines = 1;
            InvalidateChart();
        }
        if (!(s = chart())) return true;
        s->bModified = 1;
        if (bDiagBoxes) {
            showHandles(s->hwndMainPane, before, handles(*s));
            if (!(s = chart())) return true;
        }
    }
    endDrag(*s);
    return true;
}

void CancelColumnDrag() {
    SCHED* s = chart();
    if (!s) return;
    // The erase needs the drag flags, so it precedes their clearing. Unlike endDrag, this function
    // leaves bMouseDown and the cursor to its caller.
    if (s->bColWidthDrag || s->bColMoveDrag) eraseFeedback(*s);
    const bool wasDragging = s->bColWidthDrag || s->bColMoveDrag;
    s->bColWidthDrag = s->bColMoveDrag = 0;
    s->nColDragSide = s->nColDragIndex = -1;
    s->nColMoveFromSide = s->nColMoveFromIndex = -1;
    s->nColMoveToSide = s->nColMoveToIndex = -1;
    if (wasDragging) hwndBandPane = HWND{};
}
