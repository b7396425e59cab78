// The memory metafile of the clipboard copy and the OLE presentation (output kind 4):
// the printer as reference DC, anisotropic mapping over the whole chart in printer
// pixels.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Sets up kind 4 for the window: 1, or 0 when a device context or the background brush
// cannot be made (what was made is deleted again).
BOOL OpenMetafileDC(HWND hwnd);
// The last set-up failed for want of a printer DC.
extern int16_t bMetafileNoPrinter;
