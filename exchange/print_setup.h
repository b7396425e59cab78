// The printer set-up and print-job state that the chart model relies on.
#pragma once

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/base.h"

#include <cstdint>

// The two custom print scale factors.
inline float fCustomScaleX = 1.0f;
inline float fCustomScaleY = 1.0f;
// The last print job was cancelled.
inline int16_t bPrintCancelled = 0;

// Until the printing code exists, building the printer set-up only records the call,
// its window and the orientation it found.
inline int nOrientationApplied = 0;
inline int16_t nOrientationLandscape = -1;
inline HWND hwndOrientationChart;

// Builds the printer set-up for the current chart's orientation (bLandscape).
inline void ApplyChartOrientation(HWND hwnd, int /*unused*/) {
    ++nOrientationApplied;
    nOrientationLandscape = lpSched ? lpSched->bLandscape : int16_t(-1);
    hwndOrientationChart = hwnd;
}
