// The page geometry that printing and the frozen view save in the chart record and put
// back afterwards.
#pragma once

#include "platform/base.h"

// Unless a geometry is saved already (bPageGeomSaved): makes the pane's chart current,
// saves the chart size, the four margins, the legend height and the five left column
// widths, and in the frozen view narrows the chart to the pane (main and heading panes
// lose the left margin and columns; main and left-column panes the bottom margin, the
// legend and the heading band), then sets the scale denominators and the screen scaling.
void SavePageGeometry(HWND pane);
// Makes the chart of hwndCurrentChart current; when a page geometry is saved
// (bPageGeomSaved), clears the flag and puts the chart size, the four margins, the legend
// height and the five left column widths back from the saved copies. Otherwise it
// changes nothing. The chart writers call it first, so that a chart is never written with
// a geometry meant for printing.
void RestorePageGeometry();
