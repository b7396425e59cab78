// The frame window (class KorboFrame): an MDI frame holding the button bar, the MDI client
// with the chart windows and the status bar. Its creation does most of start-up; its
// destruction frees what the creation made and writes the recent-files list.
#pragma once

#include "platform/win.h"

LRESULT FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The second half of the frame's creation.
void InitFrameWindow(HWND hwnd, const CREATESTRUCT* cs);
// The clean-up of the frame's destruction.
void FrameShutdown();
// Asks every chart window to close and destroys each that agrees; stops at the first
// that refuses.
void CloseAllCharts();
// Reads the "intl" settings of the Windows settings.
void ReadIntlSettings();
