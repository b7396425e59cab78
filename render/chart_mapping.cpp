// The six mapping functions. The original multiplied in 32 bits, which overflows on
// today's screens and printers (fit mode on a tall window, symbols at 1200 dpi); the
// products are taken in 64 bits and then truncated as the original truncates, so the
// results are the same wherever 32 bits did not overflow.
#include "render/chart_mapping.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "render/output.h"

#include <cmath>
#include <limits>

namespace {

bool unmapped() { return !bChartLocked || !lpSched; }

int16_t low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF)); }

// Truncating division; 0 for a zero divisor (never reached: callers test it).
int64_t div64(int64_t a, int64_t b) { return b ? a / b : 0; }

bool sampling() { return bSampleMode && !lpSched->bSymbolDrag; }

} // namespace

int32_t SaturateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int16_t LogicalToDeviceX(int16_t x) {
    if (unmapped()) return x;
    if (sampling()) return x;
    const SCHED& s = *lpSched;
    if (s.lScaleDenX <= 0) return x;
    return low16(div64(int64_t{x} * s.lScaleNumX, s.lScaleDenX));
}

int16_t LogicalToDeviceY(int16_t y) {
    if (unmapped()) return y;
    if (sampling()) return y;
    const SCHED& s = *lpSched;
    if (s.lScaleDenY <= 0) return y;
    return low16(div64(int64_t{y} * s.lScaleNumY, s.lScaleDenY));
}

int16_t DeviceToLogicalX(int16_t x) {
    if (unmapped()) return x;
    const SCHED& s = *lpSched;
    if (s.lScaleNumX <= 0) return x;
    return low16(div64(int64_t{x} * s.lScaleDenX, s.lScaleNumX));
}

int16_t DeviceToLogicalY(int16_t y) {
    if (unmapped()) return y;
    const SCHED& s = *lpSched;
    if (s.lScaleNumY <= 0) return y;
    return low16(div64(int64_t{y} * s.lScaleDenY, s.lScaleNumY));
}

int32_t ScaleSymbolY(int32_t len) {
    if (unmapped()) return len;
    const SCHED& s = *lpSched;
    if (sampling()) return static_cast<int32_t>(int64_t{len} * 666 / 10000);
    int64_t r = len;
    if (s.lScaleDenY > 0) r = div64(int64_t{len} * s.nSymbolScale * s.lScaleNumY, int64_t{s.lScaleDenY} * 10);
    return r <= 0 ? 1 : SaturateToInt32(static_cast<double>(r));
}

int32_t ScaleSymbolX(int32_t len) {
    if (unmapped()) return len;
    const SCHED& s = *lpSched;
    if (sampling()) return static_cast<int32_t>(int64_t{len} * 666 / 10000);
    int64_t r = len;
    int64_t px = SaturateToInt32(dLogPixelsX), py = SaturateToInt32(dLogPixelsY);
    if (s.lScaleDenY > 0 && dLogPixelsY > 0) {
        // len × scale × numY × px fits 64 bits for every 16-bit length and 32-bit factors
        // met in practice; it is taken in 128 bits to be safe.
        __int128 num = static_cast<__int128>(len) * s.nSymbolScale * s.lScaleNumY * px;
        __int128 den = static_cast<__int128>(s.lScaleDenY) * py * 10;
        if (den) {
            __int128 q = num / den;
            r = q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : static_cast<int64_t>(q);
        }
    }
    return r <= 0 ? 1 : SaturateToInt32(static_cast<double>(r));
}
