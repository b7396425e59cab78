// Program-wide values of the painters that a new chart starts from.
#pragma once

#include <cstdint>

// The page painter's paint mode.
inline int16_t nPagePaintMode = 0;
// The painters frame the chart areas.
inline int16_t bPaintAreaFrame = 1;
// The output set-up's two copies of the chart's right edge, in chart units.
inline int16_t nOutputRightEdge = 0;
inline int16_t nOutputRightEdge2 = 0;
