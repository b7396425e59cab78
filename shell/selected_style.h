// The style of the selected chart element, carried into the style transfer fields and the
// button bar's toggles. Until the text-style operations are built, the least form: the
// chart's font and size, and the five toggles raised.
#pragma once

#include "platform/base.h"

void LoadSelectedStyle(HWND hwndChart);
