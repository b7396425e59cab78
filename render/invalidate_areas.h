// Invalidation of the legend, the selected line's band, the title block and the date
// headings. Until the area invalidators are built, each request invalidates the chart
// window's panes whole and counts the requests, as the landed invalidators do.
#pragma once

// Redraw the legend.
void InvalidateLegend();
// Redraw the selected line's band: in the main pane; in the main and left panes; in the
// date area. The first two return nLastLine.
int InvalidateLineBand();
int InvalidateLineBandPanes();
void InvalidateLineBandChart();
// Redraw the title block (title lines, page number, as-of date).
void InvalidateTitleBlock();
// Redraw the date-heading band.
void InvalidateDateHeadings();

// The number of requests of each kind so far, and the line each band request was for
// (Select_LineNo then); tests may reset them.
extern int nLegendInvalidations;
extern int nLineBandInvalidations;
extern int nLineBandPanesInvalidations;
extern int nLineBandChartInvalidations;
extern int nTitleBlockInvalidations;
extern int nDateHeadingInvalidations;
extern int nLastBandLine;
