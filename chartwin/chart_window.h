// The chart's MDI child window (class KorboMain): its creation builds the chart (new, or
// read from a file) with its panes, in-place editors and toolbox; its messages make the
// chart current, lay out the panes, switch the frame's menu and pass keys on; its closing
// asks to save or tells the container, and its destruction frees the chart record.
#pragma once

#include "platform/win.h"

LRESULT ChartWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL InitChartWindow(HWND hwnd);
BOOL CreateChartChildWindows(HWND hwnd);
void FreeChartWindowData(HWND hwnd);
