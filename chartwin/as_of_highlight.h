// The as-of date footer redrawn highlighted or normal on a pane. Until the selection
// drawers are built, each call is only recorded.
#pragma once

#include "platform/base.h"

#include <vector>

struct AsOfHighlightCall {
    HWND pane;
    int bHighlight = 0;
};
inline std::vector<AsOfHighlightCall> aAsOfHighlightCalls;

inline void HighlightAsOfDate(HWND pane, int bHighlight) { aAsOfHighlightCalls.push_back({pane, bHighlight}); }
