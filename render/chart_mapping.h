// The mapping of the logical chart space (10000 x 10000 units over the chart's size) to
// the device of the output pass, and of symbol lengths, by the chart's scale ratios.
#pragma once

#include <cstdint>

// x × lScaleNumX / lScaleDenX, truncated toward zero, as its low 16 bits; x itself when
// the denominator is not positive, and while bSampleMode is set without a symbol drag.
// The product is taken in 64 bits.
int16_t LogicalToDeviceX(int16_t x);
int16_t LogicalToDeviceY(int16_t y);
// The inverse: x × lScaleDenX / lScaleNumX; x itself when the numerator is not positive.
int16_t DeviceToLogicalX(int16_t x);
int16_t DeviceToLogicalY(int16_t y);
// A symbol-geometry length on the device, by the vertical scale on both axes (the
// horizontal one corrected by the device's aspect), at least 1; in sample mode len ×
// 666 / 10000 with no minimum.
int32_t ScaleSymbolX(int32_t len);
int32_t ScaleSymbolY(int32_t len);
// A double truncated toward zero to 32 bits: NaN gives 0, values outside the range
// the nearest limit.
int32_t SaturateToInt32(double v);
