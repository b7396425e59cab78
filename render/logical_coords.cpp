/*
 * Scales chart y to device pixels in 64 bits, or returns it unchanged without a usable scale.
 */
#include "render/logical_coords.h"

#include "core/current_chart.h"
#include "core/sched.h"

int LogicalToDeviceY(int y) {
    if (!bChartLocked || !lpSched || lpSched->lScaleDenY <= 0) return y;
    return static_cast<int>(int64_t(y) * lpSched->lScaleNumY / lpSched->lScaleDenY);
}
