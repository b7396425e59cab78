// The oldest chart files describe a symbol by an old style number (0..54) and a colour,
// and a connector by an old connector style (0..39) and a colour. These tables turn the
// old styles into the values of symbol and connector palette entries. Symbols and legend
// entries use different columns; the two differ in places and are applied as they stand.
#pragma once

#include <array>
#include <cstdint>

constexpr int kOldSymbolStyles = 55;
constexpr int kOldConnectorStyles = 40;

struct OldSymbolStyle {
    int8_t shape;        // symbol conversion: palette shape
    int8_t filled;       // symbol conversion: the fill takes the symbol's colour
    int8_t marking;      // symbol conversion: marking (0: the symbol's own marking)
    int8_t legendShape;  // legend conversion: palette shape
    int8_t legendFilled; // legend conversion: the fill takes the entry's colour
};

struct OldConnectorLook {
    int8_t type;        // connector palette type
    int8_t linePattern; // line pattern
    int8_t coloured;    // the fill takes the connector's colour
    int8_t fillPattern; // fill pattern
};

struct OldConnectorStyle {
    OldConnectorLook symbol; // for a symbol's same-line connector
    OldConnectorLook legend; // for a legend entry
};

extern const std::array<OldSymbolStyle, kOldSymbolStyles> kOldSymbolStyleTable;
extern const std::array<OldConnectorStyle, kOldConnectorStyles> kOldConnectorStyleTable;
