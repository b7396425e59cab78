// Invalidation of the current chart's panes. Until the area invalidators are built, each
// request invalidates the chart window's panes whole (and counts the requests, so that
// the editing code and its tests can see that a redraw was asked for).
#pragma once

#include <cstdint>

// Redraw every pane of the current chart: the main pane, and in the frozen view all four
// panes (the panes are then placed again, bRelayout).
void InvalidateChart();
// Redraw the task-line area of the current chart's main pane.
void InvalidateLineArea();
// Redraw the task lines and the legend of the current chart.
void InvalidateLinesAndLegend();
// Redraw the selected column's heading; returns 0.
int InvalidateColumnHeadings();
// Redraw the selected line's band; returns nLastLine.
int InvalidateLineBand();
// Redraw the selected line's band across the date area.
void InvalidateLineBandChart();
// Redraw the legend.
void InvalidateLegend();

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
extern int nLineBandChartInvalidations;
extern int nLegendInvalidations;
