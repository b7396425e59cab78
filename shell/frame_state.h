// Program-wide state of the frame window that the chart model reads.
#pragma once

#include "platform/base.h"

// The frame window; owner of the memory messages raised while a chart's blocks are
// created or rebuilt.
extern HWND hwndFrame;
// 1 from the frame's creation until the first command or chart mouse action. While it
// is set a new chart's free-text heap is not allocated.
extern int16_t bStartupState;
