// Invalidation of the current chart's panes. Until the painter exists, these count the
// requests so that the editing code and its tests can see that a redraw was asked for.
#pragma once

// Redraw every pane of the current chart.
void InvalidateChart();
// Redraw the task-line area of the current chart's main pane.
void InvalidateLineArea();

// The number of requests of each kind so far; tests may reset them.
extern int nChartInvalidations;
extern int nLineAreaInvalidations;
