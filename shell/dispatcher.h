// The command dispatcher: every WM_COMMAND of the frame comes here first. It runs the
// preamble (current chart, start-up caption, welcome box, the Text Style choice), then
// the command's row of the command table; an id with no row goes to the active chart
// window.
#pragma once

#include "platform/win.h"

void DoCommand(HWND hwndFrame, WPARAM nCommand, LPARAM lParam);
// Moves the check mark of the View menu's zoom items to `id`.
void CheckZoomCommand(HWND hwnd, UINT id);
// Opens a chart window: a new untitled chart for New, else the file waiting in
// szPendingFile (the recent-files and drop commands mark it pending themselves).
void OpenChartWindowFor(UINT command);
