// What the KV31A and KV400 chart files have in common at the level of fields: the tag's
// length, the longest texts of the records, and the two layouts of their records.
#pragma once

#include <cstdint>

constexpr int kTagLength = 5;

// Longest texts of the records: cell texts and symbol texts.
constexpr int kCellTextFieldMax = 199;
constexpr int kSymbolTextFieldMax = 179;
constexpr int kFreeTextFieldMax = 999;
constexpr int kPicturePathMax = 255;

// The record layouts. A KV31A symbol has no minute, reserved words or size factor, a
// line no alignments and a free text no alignment.
enum class ChartLayout : uint8_t { V31A, V400 };
