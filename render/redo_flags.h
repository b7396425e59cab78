// Requests to the painters to recompute cached values at the next paint. Each flag has
// one variable; the other names are references to it.
#pragma once

#include <cstdint>

// The date-heading and grid drawers rebuild their stored positions; the page painter
// clears it after the grid lines are drawn.
inline int16_t bHeadingsDirty = 0;
inline int16_t& bRedoHeadings = bHeadingsDirty;
// The task lines are laid out again before painting; the line layout clears it.
inline int16_t bRelayoutLines = 0;
inline int16_t& bRedoLineLayout = bRelayoutLines;
inline int16_t& bRedoLayout = bRelayoutLines;
// The monthly and weekly grid drawers rebuild their tables while it is set. It starts
// set and nothing clears it, so they rebuild them at every paint.
inline int16_t bGridStale = 1;
inline int16_t& bRedoGridLines = bGridStale;
inline int16_t& bRedrawCache = bGridStale;
