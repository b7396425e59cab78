// Requests to the painters to recompute cached values at the next paint.
#pragma once

#include <cstdint>

// The date-heading drawers recompute their cached values; the page painter clears it.
inline int16_t bRedoHeadings = 0;
// The next layout pass recomputes the symbol layout; the line layout clears it.
inline int16_t bRedoLayout = 0;
// The vertical grid-line drawers recompute their cached positions.
inline int16_t bRedrawCache = 0;
