// The fixed decorations of a chart page: background and chart frame, the frame lines of
// the date area and the text columns, the column headings, the page caption and the
// as-of date stamp.
#pragma once

#include <string>
struct SCHED;

#include "platform/gdi.h"

// Background, chart frame, drawing objects, area frame lines, page border, heading rule.
void DrawPageFrame();
// The lines round the date area and between the text columns.
void DrawAreaFrameLines();
// The heading of column 0..4 of side 0 (left) or 1 (right): mode 0 for the page, 1 a
// normal redraw, 2 highlighted (white on black).
void DrawColumnHeadings(HDC dc, int mode, int column, int side);
// Redraws one column heading directly on a pane, highlighted when the flag is 1.
void RedrawColumnHeading(HWND hwnd, int bHighlight, int column, int side);
// A click (button-down: highlight) or double-click (the COLHEAD dialog) on a heading.
void ColumnHeadingClick(int column, UINT message, int side, HWND hwnd);
// The page caption ("Page n of m") and the as-of date above the heading band.
void DrawPageNumber();
// The page caption as the painter draws it: page word, current page, "of" word, pages.
std::string PageNumberText(const SCHED& s);
void DrawAsOfDate();
