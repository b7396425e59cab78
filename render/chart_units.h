// Storing computed positions in the chart's 16-bit words.
#pragma once

#include <cmath>
#include <cstdint>

// A computed value truncated toward zero into a 16-bit word; values beyond the word's
// range become its nearest limit and a value that is not a number becomes 0, so damaged
// sizes and margins never make an undefined conversion.
inline int16_t TruncToWord(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(v);
}

// The same into 32 bits.
inline int32_t TruncToLong(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}
