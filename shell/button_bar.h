// The button bar: a modeless child dialog across the top of the frame with sixteen
// owner-drawn buttons (icon faces, five of them toggles) and the face and size boxes of
// the text style.
#pragma once

#include "platform/win.h"

#include <cstdint>

BOOL ModelessBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Draws a button's face into dc: up or down. A negative id draws the face of button -id
// and leaves the status bar alone; a positive id drawn down shows its help text there.
void DrawBarButton(HDC hdc, BOOL bUp, int id);
// Shows a button pressed or raised at once (and, for a toggle, sets its state; a toggle
// already in that state is not drawn again).
void SetBarButtonState(UINT nCommand, BOOL bDown);

// The five toggle states, 1 pressed.
extern int16_t bBoldDown, bItalicDown, bLeftDown, bCenterDown, bRightDown;
// The button faces drawn by SetBarButtonState so far; tests may reset it.
extern int nBarButtonRedraws;
