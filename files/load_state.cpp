/*
 * Defines the two load flags, which start at 0 (off).
 */
#include "files/load_state.h"

int16_t bLoadingLines;
int16_t bMergeChart;
