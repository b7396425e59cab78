// Invalidation of chart areas: each editing path asks for a repaint of only the part of
// the chart it changed. The areas are computed in a pane's client coordinates (16-bit)
// into one shared update rectangle and invalidated with erasing; the task-line band
// operations also name the lines the next screen paint redraws.
#pragma once

#include "platform/base.h"

#include <cstdint>

// The band of the selected line (main pane; also the left pane when frozen); nLastLine.
int InvalidateLineBand();
// The same, the main pane and then the left pane when frozen (the main pane again
// otherwise); nLastLine.
int InvalidateLineBandPanes();
// The band of the selected line within the date area, not above the task lines.
void InvalidateLineBandChart();
// Lines first..last of the page (widened on large pages), from the date area's left edge.
void InvalidateLineRange(int first, int last);
// The task lines and the legend (the whole chart when frozen).
void InvalidateLinesAndLegend();
// The selected column's heading (frozen: the pane holding it, whole); 0.
int InvalidateColumnHeadings();
// The title block (the whole main pane unless bTitleRectOnly; nothing when frozen).
void InvalidateTitleBlock();
// The date-heading bands (the heading pane when frozen).
void InvalidateDateHeadings();
// The task-line area of the main pane, and of the left pane when frozen.
void InvalidateLineAreaPanes();
// The task-line area of the main pane.
void InvalidateLineArea();
// The left column block of the task-line area (the left pane when frozen).
void InvalidateLeftColumns();
// The legend (nothing when frozen).
void InvalidateLegend();
// The left (0) or right (1) column block from the heading band down (nothing when frozen).
void InvalidateColumnBlock(int side);
// Every pane: the main pane whole, or all four panes and a new pane layout when frozen.
void InvalidateChart();

// The rectangles, in client coordinates, into rcInvalid. The line-band rectangle also
// sets the redraw range; both return false when the selected line or the page has none.
bool GetLineBandRect();
bool GetLineRangeRect(int first, int last);
void GetColumnHeadingRect();
// The shared update rectangle the rectangle operations fill.
extern RECT rcInvalid;

// The task lines that the next screen paint redraws, -1 none (set by the line-band
// invalidators; read and reset by the visible-line search of the painter).
extern int16_t nRedrawFirstLine;
extern int16_t nRedrawLastLine;

// The number of requests of each kind so far; tests may reset them.
extern int nChartInvalidations;
extern int nLineAreaInvalidations;
extern int nLinesAndLegendInvalidations;
extern int nColumnHeadingInvalidations;
extern int nLineBandInvalidations;
extern int nLineBandPanesInvalidations;
extern int nLineBandChartInvalidations;
extern int nLineRangeInvalidations;
extern int nLegendInvalidations;
extern int nTitleBlockInvalidations;
extern int nDateHeadingInvalidations;
// The selected line (Select_LineNo) of the last band request.
extern int nLastBandLine;
