// The entries of the text importers that the load dispatcher calls.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Basic CSV layout: the line's next field pair goes to left column 1, and the pair after
// it to right column 0. Set by the load dispatcher for import kinds 1 and 2 (and by the
// Basic Import Options dialog); never cleared by an import.
extern int16_t bBasicLeftCol;
extern int16_t bBasicRightCol;
inline int16_t& bReadOptLeft = bBasicLeftCol;
inline int16_t& bReadOptRight = bBasicRightCol;

// Import kinds 0, 1, 2, 4, 5, 6, 7 and 9 into the chart window hwnd from the open file h,
// read from its start: 1, or 0 when the basic header is missing or bad or memory ran out.
int ImportTextFile(HWND hwnd, HFILE h);
// Import kind 3, the expanded layout (one or more passes separated by "@PRINT"): 1, or 0
// when the work buffers cannot be had.
int ImportExpandedFile(HWND hwnd, HFILE h);
// Import kind 9, the ten-column expanded layout: as ImportExpandedFile.
int ImportExpanded10File(HWND hwnd, HFILE h);
// Import kind 8, through the custom import filter (exchange/custom_import.h): 1 after an
// import (also when the filter maps nothing), 0 when the dialog was cancelled, no filter is
// defined or memory ran out.
int ImportCustomFile(HWND hwnd, HFILE h);
// Import kind 5, MPX records (reached through ImportTextFile; exchange/mpx_import.h): 1 at
// the end of the data, 0 when memory ran out.
int ImportMpxFile(HWND hwnd, HFILE h);
