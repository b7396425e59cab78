// Program-wide values of the painters that a new chart starts from.
#pragma once

#include "render/output.h"

#include <cstdint>

// The page painter's paint mode: the update region word of the output pass.
inline int16_t& nPagePaintMode = nPaintRegion;
// The painters frame the chart areas.
inline int16_t bPaintAreaFrame = 1;
// The output set-up's two copies of the chart's right edge, in chart units.
inline int16_t nOutputRightEdge = 0;
inline int16_t nOutputRightEdge2 = 0;
