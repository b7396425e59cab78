// Custom symbol outline files (extension sym, written by the Symbol Maker): a count and
// that many grid points as integer fields of the chart-file codec. The one reader of the
// program, for the chart's drawers and the Symbol Maker alike.
#pragma once

#include "platform/base.h"

#include <array>
#include <cstdint>

constexpr int kMaxOutlinePoints = 200;
constexpr int kMaxOutlineFigures = 15;

struct OutlinePoint {
    int16_t x = 0; // grid coordinates; a negative x begins a new figure
    int16_t y = 0;
};

// What one read of an outline file gives, in file form.
struct SymbolOutline {
    int count = 0;               // the points the file holds, within 0..200
    bool countOutOfRange = false; // the stored count lay outside 0..200
    int pairsRead = 0;           // pairs whose two fields were both read
    std::array<OutlinePoint, kMaxOutlinePoints> points{}; // fields not read are -1
};

// Reads the count and the points from an open file; a count above 200 reads 200 points,
// a negative one none. Never stops on a field it cannot read.
SymbolOutline ReadSymbolOutline(HFILE h);

// A grid coordinate as symbol units from the centre: 5 g - 105 (21 is the centre).
inline int OutlineGridToUnits(int g) {
    return 5 * g - 105;
}
