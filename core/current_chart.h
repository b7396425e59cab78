// The current chart: the one chart whose window every entry point names before working.
#pragma once

#include "platform/base.h"

// The current chart's window, 0 when no chart is current.
extern HWND hwndCurrentChart;

// The window that owns the current chart's reports.
HWND CurrentChartWindow();
