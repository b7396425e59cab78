// The one-time notices of the status bar: after a save the status bar shows once what
// happened ("File saved: " and the path and time, "File not saved. ", and the same for
// templates) and then returns to its normal display. Until the status bar exists, the
// notice is kept here and its redraw requests are counted.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Notices of the save commands.
constexpr int16_t kNoticeChartSaved = 455;
constexpr int16_t kNoticeChartNotSaved = 456;
constexpr int16_t kNoticeTemplateSaved = 457;
constexpr int16_t kNoticeTemplateNotSaved = 458;

// The notice the status bar shows next, 0 none.
extern int16_t nStatusNotice;
// The status bar window.
extern HWND hwndStatusBar;

// Asks the status bar to draw itself again (and so show the notice).
void InvalidateStatusBar();
// The redraw requests so far; tests may reset it.
extern int nStatusBarInvalidations;
