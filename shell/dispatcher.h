// The command dispatcher: every WM_COMMAND of the frame comes here first. It runs the
// preamble (current chart, start-up caption, welcome box), then the command's handler;
// an id with no handler goes to the active chart window.
#pragma once

#include "platform/win.h"

void DoCommand(HWND hwndFrame, WPARAM nCommand, LPARAM lParam);
// Moves the check mark of the View menu's zoom items to `id`.
void CheckZoomCommand(HWND hwnd, UINT id);
