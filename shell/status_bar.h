// The status bar window (class StatClass). Until its displays are built it only paints
// its class brush; the display mode and the menu-help id are kept for them.
#pragma once

#include "platform/win.h"

constexpr int16_t kStatusMenuHelp = 1;
constexpr int16_t kStatusPageDisplay = 99;

LRESULT StatusWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sets the page display and invalidates the bar.
void ShowStatusPageDisplay();
