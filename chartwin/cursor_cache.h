// Setting the mouse cursor of the chart panes. Until the chart window shows cursors,
// the cursor asked for is only recorded.
#pragma once

#include "platform/base.h"

// Sets the mouse cursor (unless the cursor is locked or is already the current one).
void SetCursorCached(HCURSOR cursor);

// The cursor asked for last and how many times one was asked for; tests may reset them.
extern HCURSOR hcurCachedLast;
extern int nSetCursorCachedCalls;
