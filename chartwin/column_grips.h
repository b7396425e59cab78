// Where a text column can be dragged: the drop place of a column being moved and the
// marker that shows it. The width and move grips themselves are declared with the other
// column tests (chartwin/column_click.h).
#pragma once

#include "platform/gdi.h"
#include "platform/win.h"

// Device position of the drop marker on screen, (-1, -1) none. One for the program.
inline POINT ptDropMarker{-1, -1};

// The new place of the dragged column (nColMoveFromSide, nColMoveFromIndex) for a drag
// from startX to currentX: 1 and nColMoveToSide, nColMoveToIndex; 0 (both -1) when the
// drag is shorter than the column's width, did not move, or ends on the column's own
// place. Zero-width columns are never a place.
int FindColumnDropTarget(HWND hwnd, UINT msg, int startX, int currentX);
// Draws the drop marker for the target place by inversion (bErase 0), or takes a drawn
// marker out again (bErase 1). A target outside sides 0/1 and indexes 0..4 draws nothing.
void DrawColumnDropMarker(HDC hdc, int side, int column, int bErase);
