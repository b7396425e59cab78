// The grid of the page's task lines (lines or shaded bands in the date area and the two
// column blocks, with per-line overrides, and the screen's line guides), the holiday
// bands and the current-date line.
#pragma once

void DrawTaskLineGrid();
void ShadeHolidays();
void DrawCurrentDateLine();
