// The word tables of the chart record that have named rows or words: the symbol,
// connector and vertical-connector palettes, the legend rows, the title line styles and
// the horizontal grid settings. Each is the word array itself (element order is fixed:
// the chart files store the words in this order) with accessors for the named parts.
#pragma once

#include <array>
#include <cstdint>

// A named row `name` = element `index` of a table of rows, as a reference to the row.
// clang-format off
#define KORBO_ROW(name, index)                                                             \
    auto& name() { return (*this)[index]; }                                                \
    const auto& name() const { return (*this)[index]; }
// clang-format on

// Symbol palette: eight rows of 16 entries, then one marking letter per entry.
struct PALETTESYM : std::array<std::array<int16_t, 16>, 8> {
    std::array<char, 16> aMarkLetters;

    KORBO_ROW(fillColor, 0)
    KORBO_ROW(markLetterPos, 1) // 0 upper, 1 middle, 2 lower
    KORBO_ROW(shape, 2)         // built-in 0..38, 99 custom outline
    KORBO_ROW(marking, 3)
    KORBO_ROW(outlineColor, 4)
    KORBO_ROW(markColor, 5)
    KORBO_ROW(spare, 6)
    KORBO_ROW(fillPattern, 7)
};

// Symbol palette placements: five rows of 16 entries.
struct PALETTESYMPLACE : std::array<std::array<int16_t, 16>, 5> {
    KORBO_ROW(aShapeDateVPlace, 0) // 0 above, 1 middle, 2 below, 3 hidden
    KORBO_ROW(aShapeDateHPlace, 1) // 0 left, 1 centre, 2 right
    KORBO_ROW(aShapeTextVPlace, 2)
    KORBO_ROW(aShapeTextHPlace, 3)
    KORBO_ROW(aShapeLinePattern, 4)
};

// Horizontal-connector palette: five rows of 10 entries.
struct PALETTECONN : std::array<std::array<int16_t, 10>, 5> {
    KORBO_ROW(fillColor, 0)
    KORBO_ROW(connType, 1)    // 0..25
    KORBO_ROW(fillPattern, 2) // 0..11
    KORBO_ROW(linePattern, 3)
    KORBO_ROW(lineColor, 4)
};

// Vertical-connector (task-link) palette: three rows of 4 entries.
struct PALETTEVCONN : std::array<std::array<int16_t, 4>, 3> {
    KORBO_ROW(color, 0)
    KORBO_ROW(linePattern, 1)
    KORBO_ROW(shape, 2)
};

// Legend: which parts of each of the 15 entries are shown (flags).
struct LEGENDSYMROWS : std::array<std::array<int16_t, 15>, 3> {
    KORBO_ROW(symbol1Shown, 0)
    KORBO_ROW(symbol2Shown, 1)
    KORBO_ROW(connectorShown, 2)
};

// Legend: the palette entries each of the 15 entries shows.
struct LEGENDPICKROWS : std::array<std::array<int16_t, 15>, 3> {
    KORBO_ROW(symbol1Entry, 0)   // symbol palette 0..15
    KORBO_ROW(symbol2Entry, 1)   // symbol palette 0..15
    KORBO_ROW(connectorEntry, 2) // connector palette 0..9
};

// Title lines 1..3 (index 0..2): pairs of style and underline.
struct TITLELINESTYLE : std::array<std::array<int16_t, 2>, 3> {
    int16_t& style(int line) { return (*this)[line][0]; }
    int16_t& underline(int line) { return (*this)[line][1]; }
    const int16_t& style(int line) const { return (*this)[line][0]; }
    const int16_t& underline(int line) const { return (*this)[line][1]; }
};

// Horizontal grid lines of the chart.
struct HORZGRID : std::array<int16_t, 6> {
    int16_t& graphShown() { return (*this)[0]; }
    int16_t& lineType() { return (*this)[1]; } // line type or width 0..4
    int16_t& color() { return (*this)[2]; }    // line or shade colour
    int16_t& spare() { return (*this)[3]; }    // kept only in the settings block
    int16_t& leftShown() { return (*this)[4]; }
    int16_t& rightShown() { return (*this)[5]; }
};

#undef KORBO_ROW
