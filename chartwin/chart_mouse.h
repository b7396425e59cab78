// The one mouse handler of the chart panes: presses, moves and releases in a pane and
// over its frame, the right button (fit in window and back), the middle button (next
// tool), the select tool's general press and the symbol drags (a drag along a selected
// line adds a symbol at the release date, a drag of the selected symbol in the object
// tool moves it). The object and drawing tools' branches answer "not taken" until their
// modules are built. State: chartwin/mouse_state.h.
#pragma once

#include "platform/win.h"

// x and y are pane pixels (for frame messages, screen pixels with wParam the hit code).
// 1; 0 when no DC can be had for a symbol drag, and for a press in the pane that holds an
// active cell edit.
LRESULT HandleChartMouse(HWND pane, UINT msg, WPARAM wParam, int x, int y);
// Ends a drag: bCellEdit, hwndEditPane, bSymbolDrag and bDragDcHeld cleared.
void ResetDragState(HWND pane = HWND{});
// Date readout of xDatePointer on the status bar, leaving the date in dtShared.
void ShowMouseDateInStatus();
// A drag begun in chart window hwndChart ended elsewhere: its feedback is erased and the
// drag forgotten, with that chart current for the while.
void CancelChartDrag(HWND hwndChart);
