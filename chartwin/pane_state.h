// Program-wide state of the chart panes' mouse handling that the painters read.
#pragma once

#include "platform/base.h"

#include <cstdint>

// The column whose heading is selected: side 0 left / 1 right and index 0..4.
inline int16_t nSelHeadSide = -1;
inline int16_t nSelHeadColumn = -1;
// The mouse position last seen over a pane, in chart units (used to re-centre a zoom).
inline POINT ptMouseChart{0, 0};
