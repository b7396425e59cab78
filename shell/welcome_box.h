// The welcome box: a small modeless window shown at the start of the frame's creation
// that goes away by itself after the fourth tick of user activity, on the fifth mouse
// movement over it, or at once when started for embedding.
#pragma once

#include "platform/win.h"

BOOL WelcomeBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Counts one unit of user activity; the fourth closes the box.
void TickWelcomeBox();
