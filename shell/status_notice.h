// The one-time notices of the status bar: after a save the status bar shows once what
// happened ("File saved: " and the path and time, "File not saved. ", and the same for
// templates) and then returns to its page display. The save code sets the display mode
// (nStatusMode) and invalidates the bar.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Notices of the save commands.
constexpr int16_t kNoticeChartSaved = 455;
constexpr int16_t kNoticeChartNotSaved = 456;
constexpr int16_t kNoticeTemplateSaved = 457;
constexpr int16_t kNoticeTemplateNotSaved = 458;

// What the status bar's next paint shows (its display mode, shell/status_bar.h).
extern int16_t nStatusMode;
// The status bar window.
extern HWND hwndStatusBar;

// Asks the status bar to draw itself again (whole).
void InvalidateStatusBar();
// The redraw requests so far; tests may reset it.
extern int nStatusBarInvalidations;
