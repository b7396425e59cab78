// The hourglass and arrow cursors, made when the frame window is created, and the
// cursor shown. Until the window layer shows cursors, the cursor set last is only
// recorded here.
#pragma once

#include "platform/base.h"

// A cursor handle, declared as the window layer declares it.
struct HcursorTag;
using HCURSOR = Handle<HcursorTag>;

inline HCURSOR hcurWait;
inline HCURSOR hcurArrow;

// The cursor shown, and how many times one was set.
inline HCURSOR hcurShown;
inline int nCursorChanges = 0;

// Shows the cursor and returns the one shown before.
inline HCURSOR ShowChartCursor(HCURSOR cursor) {
    const HCURSOR before = hcurShown;
    hcurShown = cursor;
    ++nCursorChanges;
    return before;
}
