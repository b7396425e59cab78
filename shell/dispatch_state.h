// Flags of the command dispatcher that a new chart starts without.
#pragma once

#include <cstdint>

// The menus must be brought up to date with the chart.
inline int16_t bMenuStateDirty = 0;
// The chart window's title block must be drawn again.
inline int16_t bRedrawTitleBlock = 0;
// A save command is under way.
inline int16_t bSavePending = 0;
