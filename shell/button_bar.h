// The button bar: a modeless child dialog across the top of the frame. Until its buttons
// are built it holds only the face and size boxes of the text style.
#pragma once

#include "platform/win.h"

BOOL ModelessBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Shows a button pressed or raised; until the buttons exist the request is only recorded
// (BarButtonStateLog, shell/button_bar_state.h).
void SetBarButtonState(UINT nCommand, BOOL bDown);
