// What lies under the pointer in a chart pane (the nearest task line, the nearest symbol
// of that line, the fixed areas of the page), and the small chart-window operations of the
// dispatcher and the mouse handler: moving the selected symbol to the computed date,
// clearing symbols and connections of the selected lines, resetting the scroll, copying
// the chart window to the clipboard, the symbol box's background brush.
//
// Pointer positions are pane pixels; a chart x lies at LogicalToDeviceX(x) - nScrollX *
// nScrollUnitX, a chart y likewise (PaneX/PaneY).
#pragma once

#include "platform/win.h"

#include <cstdint>

// Chart units to pane pixels of the current chart, with the pane's scroll.
int PaneX(int v);
int PaneY(int v);

// Selects the task line of the current page nearest to y (SEL_LINE); 0 when y lies
// outside the task-line area or no placed line is there. Equal distances: the lower line.
int NearestLineAtY(int y, int unused = 0);
// Selects the nearest symbol of the nearest line within the tolerance (SEL_SYMBOL); with
// no symbol near, the line stays selected (SEL_LINE by NearestLineAtY, nSelKind then -1).
int SymbolAtPoint(int x, int y, int tolerance);
// 1 when the symbol's date and time are not before the chart start and working hour.
int IsSymbolOnOrAfterStart(int32_t sym);
// The legend, title, as-of header, column heading and upper heading-row clicks, in this
// order; 1 when an area was hit.
int FixedAreaClick(HWND hwnd, UINT msg);
// The selected symbol takes the date, hour and minute of dtShared, nSharedHour and
// nSharedMinute; its old ones go to the move-from record (core/propagate.h).
void MoveSelectedSymbolToDate();
// Menu commands 266, 265 and 280 on the selected line(s) or symbol.
void ClearSymbols();
void ClearHorzConnections();
void ClearVertConnections();
// Zeroes the current chart's scroll offsets and the scroll thumbs of its panes (the
// chart window itself has no scroll bars).
void ResetScroll();
// The chart window's client area to the clipboard as a colour bitmap (CF_BITMAP); a beep
// when the clipboard is busy or no bitmap can be made.
void CopyPaneBitmap(HWND hwnd);
// The chart background brush of the current output (the null brush on a plotter or a
// device of fewer than 3 colours), kept until DeleteSymbolBoxBrush; 1 when obtained.
int CreateSymbolBoxBrush();
void DeleteSymbolBoxBrush();
