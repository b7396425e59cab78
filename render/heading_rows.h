// The rows of date headings above the task-line area ("Show at Top"), mirrored below it
// ("Show at Bottom"), and the vertical grid lines: the row layout, the band painters, the
// row dispatcher and the rules that every unit drawer shares.
#pragma once

#include "platform/gdi.h"

#include <cstdint>

// The level list and every row y; moves the top and bottom of the task-line area and the
// top of the legend.
void LayoutDateHeadingRows();
void DrawUpperDateHeadings(HWND hwnd);
void DrawLowerDateHeadings(HWND hwnd);
void DrawVerticalGridLines(HWND hwnd);
// One row to the drawer of its unit, in heading mode.
void DrawDateHeadingRow(HWND hwnd, int row, int unit, int format, int frequency, int startNumber,
                        int yTop, int yBottom);
// Top (bBottom 0) or bottom (1) y of an upper or lower row 0..3; 0 for any other row.
int GetUpperHeadingRowY(int row, int bBottom);
int GetLowerHeadingRowY(int row, int bBottom);

// The font kind of heading level 0..3 (6, 7, 10, 15).
int HeadingFontKind(int level);

// ---- Rules shared by the unit drawers ----
// The x of a day number's boundary in chart units: the left edge of the date area plus
// (dn - 1) spans of one day (dn for the weekly drawers), at most the right edge.
int32_t HeadingBoundaryX(int32_t dayNo, BOOL bWeekly);
// The right edge of the date area (the left edge of the innermost right column).
int HeadingRightEdge();
// The device top of a label between yTop and yBottom (chart units) for the output's
// current font; divisor 9, or 7 for the daily, hourly and minute drawers.
int HeadingTextTop(int yTop, int yBottom, int divisor);
// The label alignment of a row: aHeadAlign of the row for an upper row, of
// nHeadLevels - row for a lower one (its text row below the top of the line area),
// clamped to 0..3.
int HeadingLabelAlign(int row, int yText);
// Writes a label of the interval x0..x1 (chart units) at device y yText, 30 units in
// from both ends, aligned by HeadingLabelAlign.
void DrawHeadingLabel(const char* text, int32_t x0, int32_t x1, int yText, int row);
// The labels of a row are hidden (only its separators show) when the colour of the level
// the row shows equals the chart background.
BOOL HeadingLabelsHidden(int row, int yTop);
// A separator at x: in heading mode from yTop to yBottom when x is left of the right edge,
// in grid mode through the task-line area.
void DrawHeadingSeparator(int32_t x, int yTop, int yBottom, BOOL bGrid);
// A limit message of a drawer: a string-table message owned by the chart window (or by
// `owner` when given), or a "Program Error" code.
void ShowHeadingMessage(HWND owner, UINT id);
void ReportHeadingError(const char* code);

// The start day number stored by the heading painters for the span tests.
int32_t HeadingStartDay();
