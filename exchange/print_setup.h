// The printer set-up and print-job state that the chart model relies on.
#pragma once

#include "exchange/printer_setup.h"

#include <cstdint>

// The scale factors of the print job (1.0 outside printing): the custom factors that
// Print Options enters, or those of "Scale to Fit"; the printer fonts and pictures are
// made at this scale. The custom-factor names are the same variables.
inline float fPrintScaleX = 1.0f;
inline float fPrintScaleY = 1.0f;
inline float& fCustomScaleX = fPrintScaleX;
inline float& fCustomScaleY = fPrintScaleY;
// The last print job was cancelled.
inline int16_t bPrintCancelled = 0;
