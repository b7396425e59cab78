// The chart window's floating toolbox (class Tool1Main): six tool buttons and the symbol,
// connector and task-link palettes, drawn with the chart's own drawers. Presses choose the
// tool or a palette entry; double-clicks open the palette dialogs; the caption drags it.
#pragma once

#include "platform/win.h"
#include "shell/toolbox_refresh.h" // GetToolboxHeight

// The toolbox window's procedure.
LRESULT ToolBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT ToolboxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ToolBoxWndProc(hwnd, msg, wParam, lParam);
}
// Gives the selected symbols palette entry nEntry: nKind 1 symbol shape, 2 connector,
// 3 task link; nShiftState negative while Shift is held (the second connector or link).
// The selection is cleared afterwards. Needs the chart blocks locked.
void ApplyPaletteToSelection(int nEntry, int nKind, int nShiftState);
// Applies the TOOLMODE row of the chart's nTool: mode flags and cursor (hCursorCurrent).
void ApplyToolMode();
