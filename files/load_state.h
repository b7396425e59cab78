// Flags that steer the chart-file code while a chart is read.
#pragma once

#include <cstdint>

// Lines are being read (a chart file, or lines read back after a sort): the line count
// is not padded to a whole page meanwhile.
extern int16_t bLoadingLines;
// A chart is being merged into the open one.
extern int16_t bMergeChart;
