// The pen, brush and clip region the painters keep selected between paints.
#pragma once

#include "platform/base.h"

inline HGDIOBJ hCachedPen;
inline HGDIOBJ hCachedBrush;
inline HGDIOBJ hCachedClipRegion;

// Forgets the cached pen and brush (the objects themselves stay) and drops the clip
// region, so that the next paint makes them afresh.
inline void ForgetDrawingObjects() {
    hCachedPen = HGDIOBJ{};
    hCachedBrush = HGDIOBJ{};
    hCachedClipRegion = HGDIOBJ{};
}
