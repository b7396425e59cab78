#include "chartwin/cursor_cache.h"

HCURSOR hcurCachedLast;
int nSetCursorCachedCalls = 0;

void SetCursorCached(HCURSOR cursor) {
    hcurCachedLast = cursor;
    ++nSetCursorCachedCalls;
}
