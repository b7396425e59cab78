// The click parts of the text columns in the chart panes: the tool gate of the column
// tests, the heading band and the column it selects (shown by inverting its body), a click
// on a line's cells, the selected line's cells redrawn highlighted or plain, and the line
// count of the shared text buffer, and the grips that start the width and move drags.
#pragma once

#include "platform/win.h"

#include <cstdint>

// The tool gate: the column tests answer only in the select and object tools.
bool ColumnToolsActive();
// 1 when (x, y) lies in the 100 chart units above the task-line area over either block
// of columns (left and top edges inside, right and bottom outside).
int HitColumnHeadingBand(HWND hwnd, UINT msg, int x, int y);
// Selects (SEL_COLUMN) and inverts the column strictly under x in the heading band.
void SelectColumnAtPoint(HWND hwnd, UINT msg, int x, int y);
// Inverts the column's body (task-line area) on the pane; twice restores it.
void InvertColumnBody(HWND hwnd, int side, int column);
inline void InvertColumnHeading(HWND hwnd, int side, int column) { InvertColumnBody(hwnd, side, column); }
// The width grip: the 5 pixels inside a column's inner edge from the heading area's top
// to the task-line area's bottom; 1 and nColDragSide, nColDragIndex (else both -1).
int HitColumnBorder(HWND hwnd, UINT msg, int x, int y);
// The move grip: a strip 120 chart units high across the top of the heading area, 60
// units short of each column edge; 1 and nColMoveFromSide, nColMoveFromIndex (else -1).
// Zero-width columns have neither grip; outside the select and object tools none answers.
int HitColumnMoveGrip(HWND hwnd, UINT msg, int x, int y);
// The heading band, else the width grip, else the move grip; a hit ends the tests.
int HitAnyColumnArea(HWND hwnd, UINT msg, int x, int y);
// A click in a line's text columns: selects the nearest line, lists it (Shift adds, at
// most 40) and draws its cells highlighted; a double-click opens its description.
void ClickLineCell(HWND hwnd, UINT msg, int y);
// The selected line's cells drawn white on black (bHighlight) or in their colours.
void DrawSelectedLineCells(HWND hwnd, int bHighlight);
// The text colour index of the selected line.
int GetSelectedLineColor();
// Text lines in szFieldBuf: CR, CR LF and CR CR break; a lone LF does not.
int16_t CountBufferLines();
