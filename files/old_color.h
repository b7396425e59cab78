// Colour numbers of the early palette, which had 15 colours, as the 3.0 chart files and
// templates store them.
#pragma once

#include "platform/base.h"

#include <cstdint>

// The palette index of an early colour number: 0..14 are translated; a negative value
// and every value from 15 up pass unchanged.
int16_t OldColorIndex(int16_t old);
// Reads one integer field holding an early colour number and translates it. A failed
// read gives -1 (bFieldReadOK 0), which passes unchanged.
int16_t ReadOldColorIndex(HFILE h);
