// The XOR box the chart window draws around the selected symbol.
#pragma once

#include <cstdint>

// The box is on screen; opening a chart file or a template clears it.
inline int16_t bSymSelBoxShown = 0;
