// The click parts of the text columns in the chart panes: the tool gate of the column
// tests, the heading band and the column it selects (shown by inverting its body), a click
// on a line's cells, the selected line's cells redrawn highlighted or plain, and the line
// count of the shared text buffer. The border and move grips answer 0 until the column
// drags are built.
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
// The grips of the column drags: words reset to -1; 0 until those drags are built.
int HitColumnBorder(HWND hwnd, UINT msg, int x, int y);
int HitColumnMoveGrip(HWND hwnd, UINT msg, int x, int y);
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
