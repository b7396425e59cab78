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
