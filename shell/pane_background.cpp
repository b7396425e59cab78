/*
 * Swaps the brush on the window class, so every window of that class erases with the new colour.
 */
#include "shell/pane_background.h"

#include "platform/win.h"

void SetChartPaneBackground(HWND anyPane, COLORREF rgb) {
    if (!IsWindow(anyPane)) return;
    const HBRUSH brush = CreateSolidBrush(rgb);
    const DWORD old = SetClassWord(anyPane, GCW_HBRBACKGROUND, brush);
    // Deleted only after the swap, when the class no longer refers to it.
    if (old) DeleteObject(HGDIOBJ(static_cast<uint32_t>(old)));
}
