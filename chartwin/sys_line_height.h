// The height of one line of the system font (character height plus external leading),
// measured when the frame window is created: the pixels of one vertical scroll position.
#pragma once

#include "render/output.h"

inline int16_t& nSysLineHeight = nScrollStepY;
