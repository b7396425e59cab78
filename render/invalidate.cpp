/*
 * Turns requests to repaint parts of the chart into Windows update regions for its panes. An
 * operation gets the locked chart from chart(), converts chart units to scrolled client
 * coordinates with cx and cy, fills the shared rcInvalid and hands it to InvalidateRect at once,
 * so the next operation may overwrite it. The line operations first lay out the current page with
 * the chart blocks locked, because their rectangles come from the task lines' positions; they also
 * leave the redraw range behind. Without a locked chart nothing is invalidated, though a request
 * may still be counted. When the chart is frozen, several operations invalidate whole panes
 * instead of a rectangle.
 */
#include "render/invalidate.h"

#include "chartwin/chart_modes.h"
#include "chartwin/invert_column_body.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/heading_rows.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "shell/program_state.h"

#include <algorithm>

int16_t nRedrawFirstLine = -1;
int16_t nRedrawLastLine = -1;
int nChartInvalidations;
int nLineAreaInvalidations;
int nLinesAndLegendInvalidations;
int nColumnHeadingInvalidations;
int nLineBandInvalidations;
int nLineBandPanesInvalidations;
int nLineBandChartInvalidations;
int nLineRangeInvalidations;
int nLegendInvalidations;
int nTitleBlockInvalidations;
int nDateHeadingInvalidations;
int nLastBandLine = -1;
RECT rcInvalid{};

namespace {

// Null unless the chart is locked as well as present; the operations return early on null, before
// they compute any rectangle.
SCHED* chart() {
    return bChartLocked && lpSched ? lpSched : nullptr;
}

// Chart units to client coordinates of the main pane, 16-bit as the panes keep them.
int cx(const SCHED& s, int x) {
    // Scrolling is counted in device steps, so it is taken off after the conversion: device
    // position 250 with nScrollX 3 and nScrollStepX 20 gives 190. The cast keeps 16 bits, so a
    // result of 40000 would wrap to -25536.
    return int16_t(LogicalToDeviceX(int16_t(x)) - s.nScrollX * nScrollStepX);
}
int cy(const SCHED& s, int y) {
    return int16_t(LogicalToDeviceY(int16_t(y)) - s.nScrollY * nScrollStepY);
}

void setRect(int l, int t, int r, int b) {
    rcInvalid = RECT{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
}

bool usable(HWND pane) {
    // A null handle must not reach InvalidateRect, which would take it as a request to repaint
    // every window; a pane that has been destroyed is skipped as well.
    return pane && IsWindow(pane);
}
void invalidateRect(HWND pane) {
    if (usable(pane)) InvalidateRect(pane, &rcInvalid, TRUE);
}
void invalidateWhole(HWND pane) {
    if (usable(pane)) InvalidateRect(pane, nullptr, TRUE);
}

// The effects named B, C and D of the operations.
void effectB() {
    if (lpSched) lpSched->bCellEdit = 0;
    bDragFeedback = 0;
}
void effectC() {
    effectB();
    if (lpSched) lpSched->nSelSymLast = lpSched->nSelLineLast = -1;
}

// The page's first and last line; first < 0 when the page has none.
struct PageLines {
    int first, last;
};
PageLines pageLines(const SCHED& s) {
    const int first = (int(s.nCurPage) - 1) * s.nLinesPerPage;
    const int last = std::min<int>(first + s.nLinesPerPage - 1, s.nLastLine);
    return {first, last};
}

int lineHeight(const SCHED& s, int cap, int over) {
    // The line area is divided by the lines per page, at least 1. Above 100 lines a fixed divisor
    // takes over: 150 lines give 100 for the band (cap 100) but 20 for the line range (cap 0, over
    // 20).
    int L = s.nLinesPerPage > 0 ? s.nLinesPerPage : 1;
    if (L > 100) L = cap > 0 ? cap : over;
    return LogicalToDeviceY(int16_t(s.nLinesBottom - s.nLinesTop)) / L;
}

int lineTop(const SCHED& s, int line) {
    // Without task lines, or for an index outside their records, the top of the line area stands
    // in, so the array is not read out of bounds.
    if (!s.lpTaskLines || line < 0 || line >= TaskLineRecords()) return cy(s, s.nLinesTop);
    return cy(s, s.lpTaskLines[line].nLineY);
}

// The line-band set-up: blocks locked, the page's lines laid out, the rectangle made,
// the blocks unlocked again. False when nothing is to be invalidated.
bool bandRect() {
    SCHED* ps = chart();
    if (!ps) return false;
    SCHED& s = *ps;
    effectB();
    const PageLines page = pageLines(s);
    if (page.first < 0) return false;
    // The lock state found on entry is restored on exit: blocks that a caller had already locked
    // stay locked. Layout and rectangle both fall inside the lock, and layout comes first because
    // the rectangle reads the line positions.
    const bool locked = s.bBlocksLocked != 0;
    if (!locked) LockChartBlocks();
    hwndDrawPane = s.hwndMainPane;
    if (page.first <= page.last) LayoutTaskLines(page.first, page.last);
    const bool ok = GetLineBandRect();
    if (!locked) UnlockChartBlocks();
    return ok;
}

// A selected line outside the chart: the main pane's task-line area, no redraw range.
void lineAreaInstead(SCHED& s) {
    setRect(cx(s, s.nLeftMargin), cy(s, s.nLinesTop), cx(s, s.nRightMargin + 100), cy(s, s.nLinesBottom));
    invalidateRect(s.hwndMainPane);
}

bool selectedLineValid(const SCHED& s) {
    return s.Select_LineNo >= 0 && s.Select_LineNo <= s.nLastLine;
}

} // namespace

bool GetLineBandRect() {
    SCHED* ps = chart();
    if (!ps) return false;
    SCHED& s = *ps;
    const PageLines page = pageLines(s);
    if (page.first < 0 || !selectedLineValid(s)) return false;
    const int sel = s.Select_LineNo;
    const int h = lineHeight(s, 100, 100);
    // Pages under 15 lines get a band two lines high, others four. A page of exactly 15 lines is
    // neither small nor large: it has the four-line band, but only one line of it lies above the
    // selected line.
    const bool small = s.nLinesPerPage < 15;
    const bool large = s.nLinesPerPage > 15;
    int top, bottom, first, last;
    // The first line's band starts one line height above the line area, so it reaches into the
    // heading. A page with a single line also takes this branch, as it is tested before the last
    // line.
    if (sel == page.first) {
        top = cy(s, s.nLinesTop) - h;
        bottom = top + (small ? 2 : 4) * h;
        first = sel;
        last = sel + (small ? 2 : 4);
    } else if (sel == page.last) {
        first = sel - (small ? 2 : 4);
        last = sel;
        top = lineTop(s, sel) - (small ? h : 3 * h);
        top = std::max(top, cy(s, 0));
        bottom = cy(s, 9980);
        if (first > page.first) --first;
    } else {
        // For a line inside the page the band starts one line height above it, two on large pages,
        // but not above the line area. A selected line on an earlier page puts the band at the top
        // of the line area.
        top = lineTop(s, sel) - h - (large ? h : 0);
        if (sel < page.first) top = cy(s, s.nLinesTop);
        top = std::max(top, cy(s, s.nLinesTop));
        bottom = top + (small ? 2 : 4) * h;
        first = sel - 1;
        if (large && sel - 2 >= page.first) first = sel - 2;
        last = first + (small ? 2 : 4);
        if (first > page.first) --first;
    }
    setRect(cx(s, s.nLeftMargin - 100), top, cx(s, s.nRightMargin), bottom);
    nRedrawFirstLine = int16_t(first);
    nRedrawLastLine = int16_t(last);
    return true;
}

bool GetLineRangeRect(int first, int last) {
    SCHED* ps = chart();
    if (!ps) return false;
    SCHED& s = *ps;
    const PageLines page = pageLines(s);
    if (page.first < 0 || s.nLastLine < 0) return false;
    // The arguments may come in either order and outside the chart; they are clamped to existing
    // lines and then sorted.
    first = std::clamp(first, 0, int(s.nLastLine));
    last = std::clamp(last, 0, int(s.nLastLine));
    if (last < first) std::swap(first, last);
    // Large pages widen the range by three lines on each side, except where it already touches the
    // page's edge: 5..8 on a 20-line first page becomes 2..11. The clamp below cuts back whatever
    // leaves the page.
    if (s.nLinesPerPage > 15) {
        if (first != page.first) first -= 3;
        if (last != page.last) last += 3;
    }
    // The upper bound is raised to at least page.first because std::clamp needs ordered bounds,
    // and a page beyond the last line has last < first.
    first = std::clamp(first, page.first, std::max(page.first, page.last));
    last = std::clamp(last, page.first, std::max(page.first, page.last));
    const int h = lineHeight(s, 0, 20);
    const int top = lineTop(s, first) - h;
    int bottom = lineTop(s, last) + h;
    if (bottom < 0) bottom = cy(s, s.nLinesBottom);
    setRect(cx(s, s.nLeftMargin - 100), top, cx(s, s.nRightMargin + 500), bottom);
    nRedrawFirstLine = int16_t(first);
    nRedrawLastLine = int16_t(last);
    return true;
}

void GetColumnHeadingRect() {
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    const int side = nSelHeadSide, column = nSelHeadColumn;
    // The column must be checked before it indexes the edge arrays, whose entries 0..4 are used
    // for either side.
    if ((side != 0 && side != 1) || column < 0 || column > 4) return;
    const int l = side ? s.nRColLeftX[size_t(column)] : s.nColLeftX[size_t(column)];
    const int r = side ? s.nRColRightX[size_t(column)] : s.nColRightX[size_t(column)];
    setRect(cx(s, l), cy(s, s.nHeadTop), cx(s, r), cy(s, s.nLinesTop));
}

namespace {

// The selected line's band in the main pane and, when frozen, the left pane; without the
// frozen view `mainAgain` names the main pane a second time, as the panes form does.
// Without a valid selected line the page's line area instead. nLastLine.
int invalidateBand(bool mainAgain) {
    // Noted before the lock test, so the line is recorded even when nothing can be invalidated.
    if (lpSched) nLastBandLine = lpSched->Select_LineNo;
    SCHED* ps = chart();
    if (!ps) return 0;
    SCHED& s = *ps;
    if (!selectedLineValid(s)) {
        effectC();
        if (pageLines(s).first >= 0) lineAreaInstead(s);
        return s.nLastLine;
    }
    if (bandRect()) {
        invalidateRect(s.hwndMainPane);
        // The left pane takes the same rectangle as the main pane. Repeating the main pane adds
        // nothing to its update region, since InvalidateRect accumulates areas.
        if (s.bFrozen) invalidateRect(s.hwndLeftPane);
        else if (mainAgain) invalidateRect(s.hwndMainPane);
    }
    s.nSelSymLast = s.nSelLineLast = -1;
    return s.nLastLine;
}

} // namespace

int InvalidateLineBand() {
    ++nLineBandInvalidations;
    return invalidateBand(false);
}

int InvalidateLineBandPanes() {
    ++nLineBandPanesInvalidations;
    return invalidateBand(true);
}

void InvalidateLineBandChart() {
    ++nLineBandChartInvalidations;
    if (lpSched) nLastBandLine = lpSched->Select_LineNo;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    if (!selectedLineValid(s)) {
        effectC();
        if (pageLines(s).first >= 0) lineAreaInstead(s);
        return;
    }
    if (bandRect()) {
        // bandRect has already set the redraw range; only the rectangle is narrowed here. For the
        // page's first line the band starts above the line area, so its top is brought down to
        // nLinesTop.
        rcInvalid.top = std::max<LONG>(rcInvalid.top, cy(s, s.nLinesTop));
        rcInvalid.left = cx(s, s.nDateLeft - 100);
        rcInvalid.right = cx(s, s.nDateRight + 100);
        invalidateRect(s.hwndMainPane);
    }
    s.nSelSymLast = s.nSelLineLast = -1;
}

void InvalidateLineRange(int first, int last) {
    ++nLineRangeInvalidations;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    effectB();
    const PageLines page = pageLines(s);
    if (page.first < 0) return;
    const bool locked = s.bBlocksLocked != 0;
    if (!locked) LockChartBlocks();
    hwndDrawPane = s.hwndMainPane;
    if (page.first <= page.last) LayoutTaskLines(page.first, page.last);
    const bool ok = GetLineRangeRect(first, last);
    if (!locked) UnlockChartBlocks();
    if (ok) {
        // Replaces the left edge that GetLineRangeRect took from the left margin, which keeps the
        // left columns out of the repaint.
        rcInvalid.left = cx(s, s.nDateLeft - 100);
        invalidateRect(s.hwndMainPane);
    }
    s.nSelSymLast = s.nSelLineLast = -1;
}

void InvalidateLinesAndLegend() {
    ++nLinesAndLegendInvalidations;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    if (s.bFrozen) {
        // This also counts as a chart invalidation, so both counters rise for one request.
        InvalidateChart();
        return;
    }
    effectB();
    setRect(cx(s, s.nLeftMargin), cy(s, s.nLinesTop), cx(s, s.nRColRightX[4]),
            cy(s, std::max(s.nLinesBottom, s.nLegendBottom)));
    invalidateRect(s.hwndMainPane);
}

int InvalidateColumnHeadings() {
    ++nColumnHeadingInvalidations;
    SCHED* ps = chart();
    if (!ps) return 0;
    SCHED& s = *ps;
    const PageLines page = pageLines(s);
    if (page.first >= 0 && page.first <= page.last) {
        const bool locked = s.bBlocksLocked != 0;
        if (!locked) LockChartBlocks();
        LayoutTaskLines(page.first, page.last);
        if (!locked) UnlockChartBlocks();
    }
    if (s.bFrozen) {
        // The left columns' headings are in the corner pane and the right columns' headings in the
        // heading pane.
        if (nSelHeadSide == 0) invalidateWhole(s.hwndCornerPane);
        else if (nSelHeadSide == 1) invalidateWhole(s.hwndHeadPane);
    } else {
        GetColumnHeadingRect();
        invalidateRect(s.hwndMainPane);
    }
    effectC();
    return 0;
}

void InvalidateTitleBlock() {
    ++nTitleBlockInvalidations;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    if (!s.bFrozen) {
        if (bTitleRectOnly) {
            setRect(cx(s, s.nLeftMargin), cy(s, 0), cx(s, s.nRightMargin), cy(s, s.nHeadTop));
            invalidateRect(s.hwndMainPane);
            // The restriction is used up by one request; the next one invalidates the whole main
            // pane unless the flag is set again.
            bTitleRectOnly = 0;
        } else {
            invalidateWhole(s.hwndMainPane);
        }
    }
    effectC();
}

void InvalidateDateHeadings() {
    ++nDateHeadingInvalidations;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    if (s.bFrozen) {
        invalidateWhole(s.hwndHeadPane);
    } else {
        setRect(cx(s, s.nLeftMargin), cy(s, s.nHeadTop), cx(s, s.nRightMargin), cy(s, s.nLinesTop));
        invalidateRect(s.hwndMainPane);
        if (s.bHeadBottom) {
            // rcInvalid can be refilled here because InvalidateRect has already added the first
            // band to the pane's update region. Both bands are repainted together.
            setRect(cx(s, s.nLeftMargin), cy(s, GetLowerHeadingRowY(0, 0)), cx(s, s.nRightMargin),
                    cy(s, GetLowerHeadingRowY(3, 1)));
            invalidateRect(s.hwndMainPane);
        }
    }
    effectC();
}

void InvalidateLineAreaPanes() {
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    setRect(cx(s, s.nLeftMargin), cy(s, s.nLinesTop), cx(s, s.nRightMargin + 100), cy(s, s.nLinesBottom));
    invalidateRect(s.hwndMainPane);
    if (s.bFrozen) invalidateRect(s.hwndLeftPane);
    effectC();
}

void InvalidateLineArea() {
    ++nLineAreaInvalidations;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    setRect(cx(s, s.nLeftMargin), cy(s, s.nLinesTop), cx(s, s.nRightMargin + 100), cy(s, s.nLinesBottom));
    invalidateRect(s.hwndMainPane);
    effectC();
}

void InvalidateLeftColumns() {
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    // Index 4 is the outermost left column, so the area runs from its left edge to the date area,
    // with 100 chart units added on both sides.
    setRect(cx(s, s.nColLeftX[4] - 100), cy(s, s.nLinesTop), cx(s, s.nDateLeft + 100), cy(s, s.nLinesBottom));
    invalidateRect(s.bFrozen ? s.hwndLeftPane : s.hwndMainPane);
    effectC();
}

void InvalidateLegend() {
    ++nLegendInvalidations;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    if (!s.bFrozen) {
        setRect(cx(s, s.nLeftMargin - 100), cy(s, s.nLinesBottom), cx(s, s.nRightMargin + 100),
                cy(s, s.nLegendBottom + 100));
        invalidateRect(s.hwndMainPane);
    }
    effectC();
}

void InvalidateColumnBlock(int side) {
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    // Cell editing ends even when the chart is frozen and nothing is invalidated; drag feedback is
    // left alone here. A side other than 0 counts as the right block.
    s.bCellEdit = 0;
    if (s.bFrozen) return;
    if (side == 0)
        setRect(cx(s, s.nColLeftX[4]), cy(s, s.nHeadTop), cx(s, s.nDateLeft), cy(s, s.nLinesBottom));
    else
        setRect(cx(s, s.nDateRight), cy(s, s.nHeadTop), cx(s, s.nRColRightX[4]), cy(s, s.nLinesBottom));
    invalidateRect(s.hwndMainPane);
}

void InvalidateChart() {
    ++nChartInvalidations;
    SCHED* ps = chart();
    if (!ps) return;
    SCHED& s = *ps;
    effectB();
    if (s.bFrozen) {
        for (HWND pane : {s.hwndHeadPane, s.hwndCornerPane, s.hwndLeftPane, s.hwndMainPane}) invalidateWhole(pane);
        s.bRelayout = 1;
    } else {
        if (s.nSelKind == SEL_COLUMN) {
            // The inversion needs the selected side and index, so they are reset to -1 only after
            // it.
            InvertColumnBody(s.hwndMainPane, s.nSelColSide, s.nSelColIndex);
            s.nSelColSide = s.nSelColIndex = -1;
        }
        invalidateWhole(s.hwndMainPane);
    }
    if (!bKeepSelection) s.nSelSymLast = s.nSelLineLast = -1;
}
