// The height of one line of the system font (character height plus external leading),
// set when the frame window is created. The chart pane's vertical scroll offset nScrollY
// counts steps of this many device units.
#pragma once

#include <cstdint>

inline int16_t nSysLineHeight = 0;
