// Setting the mouse cursor of the chart panes through a one-entry cache: the window
// system is asked only when the cursor changes and no in-place editor holds the pointer.
#pragma once

#include "platform/base.h"

// Sets the cursor unless bCursorLocked is set or it is hCursorCurrent already; then it
// becomes hCursorCurrent.
void SetCursorCached(HCURSOR cursor);

// The cursor last set through the cache and how many times the window system was asked;
// tests may reset them.
extern HCURSOR hcurCachedLast;
extern int nSetCursorCachedCalls;
