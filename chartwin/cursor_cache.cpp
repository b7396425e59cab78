/*
 * Filters cursor requests by comparing handles with hCursorCurrent, which must match the cursor
 * really shown, or a needed change is skipped.
 */
#include "chartwin/cursor_cache.h"

#include "chartwin/mouse_state.h"
#include "platform/win.h"
#include "shell/program_state.h"

HCURSOR hcurCachedLast;
int nSetCursorCachedCalls = 0;

void SetCursorCached(HCURSOR cursor) {
    if (bCursorLocked || cursor == hCursorCurrent) return;
    hCursorCurrent = cursor;
    hcurCachedLast = cursor;
    ++nSetCursorCachedCalls;
    SetCursor(cursor);
}
