// Drawing the line, box and circle objects of a chart.
#pragma once

#include "platform/gdi.h"

// One object of its list; nothing for an index outside the list. bNoScroll 0 subtracts the
// pane's scroll position (the page painter passes 1: its DC carries the scroll). 1.
int DrawLineObject(HDC hdc, int nIndex, int bNoScroll);
int DrawBoxObject(HDC hdc, int nIndex, int bNoScroll);
int DrawCircleObject(HDC hdc, int nIndex, int bNoScroll);
// Every object of the current page on the output, with the handle squares of the selected
// ones inverted on the screen. 1.
int DrawAllDrawObjects();

// Orders a rectangle's corners in place: left becomes the smaller and right the larger x.
// nMode 1 puts the smaller y in top (y growing downwards); any other nMode puts the larger
// y in top (for coordinates whose y grows upwards). A null pointer does nothing.
void NormalizeRect(RECT* lpRect, int nMode);
// The outline of a rectangle as four segments in the current pen, from (x1, y1) round to
// (x2, y1), (x2, y2), (x1, y2) and back to (x1, y1). Inverting pens draw it out again.
void DrawFrameLines(HDC hdc, int x1, int y1, int x2, int y2);
