// The chart window's editing services in their least form: the toolbox and the Symbol
// Maker windows, the mouse and keyboard handlers, the selection and the in-place editors.
// The editing issues fill them in.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <vector>

LRESULT ToolboxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SymbolMakerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The mouse messages of the panes; recorded, 0.
struct ChartMouseCall {
    HWND pane;
    UINT msg = 0;
    WPARAM keys = 0;
    int x = 0;
    int y = 0;
};
LRESULT HandleChartMouse(HWND pane, UINT msg, WPARAM wParam, int x, int y);
std::vector<ChartMouseCall>& ChartMouseCalls();
// A drag begun in the chart window's pane ended elsewhere; recorded.
void CancelChartDrag(HWND hwndChart);
std::vector<HWND>& CancelledDrags();

// The keys of the chart: PgUp and PgDn turn the pages, F8 freezes, F9 redraws.
void ChartKeyDown(UINT vk);
// Empties the selection and refreshes the menus.
void ClearSelection();
// Ends a running in-place edit (clears its flags).
void EndInPlaceEdit();
LRESULT InPlaceEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The EDIT class's own procedure, remembered when the first editor is subclassed.
extern WNDPROC lpfnEditWndProc;
// Destroys an in-place editor and frees its "EditData" block.
void DestroyInPlaceEdit(HWND hwnd);
// Destroys each in-place editor of the current chart that exists and forgets them.
void DestroyChartEditors();
// Zeroes the current chart's scroll offsets and the scroll thumbs.
void ResetScroll();
