// The printer set-up and print-job state that the chart model relies on.
#pragma once

#include "exchange/printer_setup.h"

#include <cstdint>

// The two custom print scale factors.
inline float fCustomScaleX = 1.0f;
inline float fCustomScaleY = 1.0f;
// The scale factors of the print job in use (1 outside printing); the printer fonts
// are made at this scale.
inline float fPrintScaleX = 1.0f;
inline float fPrintScaleY = 1.0f;
// The last print job was cancelled.
inline int16_t bPrintCancelled = 0;
