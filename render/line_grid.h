// The grid of the page's task lines, the holiday bands and the current-date line. Until
// their painters are built, the calls are only logged.
#pragma once

void DrawTaskLineGrid();
void ShadeHolidays();
void DrawCurrentDateLine();
