// The 19-colour palette of the charts, and the default symbol, connector and
// vertical-connector palettes of a chart.
#pragma once

#include <array>
#include <cstdint>

constexpr int kPaletteColors = 19; // colour indexes 0..18
constexpr int16_t kColorNull = 19; // no colour (transparent), where a field allows it
constexpr int16_t kColorUnset = 99; // a text-style colour not set: the chart text colour

// The red, green and blue values (0..255) of colours 0..18, and the names of colours
// 0..19 ("White" .. "Black", then "Null").
struct PALETTETABLES {
    std::array<int16_t, kPaletteColors> red;
    std::array<int16_t, kPaletteColors> green;
    std::array<int16_t, kPaletteColors> blue;
    std::array<const char*, kPaletteColors + 1> names;
};
extern PALETTETABLES PALETTE;

// The palette indexes of Black (18) and White (0).
extern int16_t nColorBlack;
extern int16_t nColorWhite;

// Fills the palette's colours and names; also called once at start-up.
void SetDefaultPalette();
// A palette colour as red + 256 x green + 65536 x blue; Black's for an index outside
// 0..18.
uint32_t PaletteRGB(int index);

// Gives the current chart the default symbol, connector and vertical-connector palettes.
void SetDefaultPaletteEntries();
