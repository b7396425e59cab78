/*
 * Orders a rectangle's corners and draws its outline, working directly on the arguments without
 * keeping any state.
 */
#include "chartwin/frame_lines_stand_in.h"

#include <utility>

void NormalizeRect(RECT* lpRect, int nMode) {
    if (!lpRect) return;
    if (lpRect->left > lpRect->right) std::swap(lpRect->left, lpRect->right);
    const bool down = nMode == 1;
    // Equal edges stay as they are in either mode.
    if (down ? lpRect->top > lpRect->bottom : lpRect->top < lpRect->bottom) std::swap(lpRect->top, lpRect->bottom);
}

void DrawFrameLines(HDC hdc, int x1, int y1, int x2, int y2) {
    MoveToEx(hdc, x1, y1, nullptr);
    LineTo(hdc, x2, y1);
    LineTo(hdc, x2, y2);
    LineTo(hdc, x1, y2);
    LineTo(hdc, x1, y1);
}
