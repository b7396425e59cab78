// Free-form texts of the current page: measured, their boxes re-fitted to the text and
// written back, then drawn with their background, text and border on any output.
#pragma once

#include "core/records.h"
#include "platform/base.h"

#include <cstdint>

// Set by commands that change the fonts of free texts: the next drawing re-fits every
// box. Cleared by DrawFreeTexts.
extern int16_t bRemeasureFreeTexts;
// The zoom the previous free-text drawing saw (INT16_MIN before the first).
extern int16_t nFreeTextZoomSeen;

// Draws text `index` (-1 all) of the current page on hdcOut; mode 0 normal, 1 erase (the
// old text in the chart background colour, tokens left as they stand). 0.
int DrawFreeTexts(HWND pane, FREETEXTOBJ* texts, int index, int mode);
