// The page geometry that printing and the frozen view save in the chart record and put
// back afterwards.
#pragma once

// Makes the chart of hwndCurrentChart current; when a page geometry is saved
// (bPageGeomSaved), clears the flag and puts the chart size, the four margins, the legend
// height and the five left column widths back from the saved copies. Otherwise it
// changes nothing. The chart writers call it first, so that a chart is never written with
// a geometry meant for printing.
void RestorePageGeometry();
