// The memory metafile of the clipboard copy and the OLE presentation (output kind 4):
// the printer as reference DC, anisotropic mapping over the whole chart in printer
// pixels.
#pragma once

#include "platform/base.h"

// Sets up kind 4 for the window: 1, or 0 when a device context cannot be made.
BOOL OpenMetafileDC(HWND hwnd);
