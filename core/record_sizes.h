// Nominal sizes of the records kept in a chart's growable blocks, and the steps by which
// those blocks grow. The size fields of the chart record (dwBytes...) count nominal
// bytes; a block of records holds floor(bytes / nominal size) records, whatever the
// records' real size in memory.
#pragma once

#include <cstdint>

constexpr int32_t kTaskLineBytes = 128;  // one TASKLINE
constexpr int32_t kTaskLineStep = 128;   // added per line
constexpr int32_t kSymMapRowBytes = 256; // one SYMMAP row
constexpr int32_t kSymMapStep = 258;     // added per line
constexpr int32_t kSymRecordBytes = 32;  // one SYM1, SYM2 or SYM3
constexpr int32_t kSymRecordStep = 32;   // added per symbol to each of the three
constexpr int32_t kFreeTextObjBytes = 174;
constexpr int32_t kFreeTextObjStep = 179;
constexpr int32_t kGraphicObjBytes = 274;
constexpr int32_t kGraphicObjStep = 276;
constexpr int32_t kDrawObjBytes = 16;
constexpr int32_t kDrawObjStep = 18;
constexpr int32_t kFontFaceBytes = 149;
constexpr int32_t kFontFaceStep = 153;
constexpr int32_t kFontSizeBytes = 8;
constexpr int32_t kFontSizeStep = 8;

// How many records of the given nominal size a block of `bytes` nominal bytes holds.
constexpr int32_t RecordsIn(int32_t bytes, int32_t nominal) {
    return bytes > 0 ? bytes / nominal : 0;
}
