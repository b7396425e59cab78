// The page layout without painting, for commands that need page positions.
#pragma once

#include "platform/base.h"

// Sets up the screen factors for the window and lays out the page (margins, columns,
// title block, heading rows); the date area's origin goes to nAreaOriginX/Y. 1, or 0 when
// the background brush cannot be made.
BOOL ComputeChartGeometry(HWND window);
