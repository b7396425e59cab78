/*
 * Supplies the fixed colour table and the palettes a chart starts with. SetDefaultPalette copies
 * the constant table into the global PALETTE, which PaletteRGB reads, so it must run before a
 * colour is asked for; until then the values are zero and every index comes out black.
 * SetDefaultPaletteEntries stores colour indexes, not colour values, in the current chart, so the
 * order of the colour table decides how the defaults look.
 */
#include "core/palette.h"

#include "core/current_chart.h"
#include "core/sched.h"

#include <cstring>

PALETTETABLES PALETTE{};
int16_t nColorBlack = 18;
int16_t nColorWhite = 0;

namespace {

struct Colour {
    const char* name;
    int16_t red, green, blue;
};

constexpr Colour kColours[kPaletteColors] = {
    {"White", 255, 255, 255}, {"Aqua", 0, 255, 255},       {"Fuschia", 255, 0, 255},
    {"Blue", 0, 0, 255},      {"Yellow", 255, 255, 0},     {"Lime", 0, 255, 0},
    {"Red", 255, 0, 0},       {"Silver", 192, 192, 192},   {"Gray", 128, 128, 128},
    {"Teal", 0, 128, 128},    {"Purple", 128, 0, 128},     {"Navy", 0, 0, 128},
    {"Olive", 128, 128, 0},   {"Green", 0, 128, 0},        {"Maroon", 128, 0, 0},
    {"Lt. Yellow", 255, 255, 128}, {"Lt. Green", 0, 255, 128}, {"Lt. Blue", 128, 255, 255},
    {"Black", 0, 0, 0},
};

// The default symbol palette: fill colour and shape of entries 0..15.
constexpr int16_t kSymbolFill[16] = {5, 6, 4, 18, 5, 3, 7, 2, 9, 10, 8, 2, 18, 18, 18, 16};
// Entries 0 and 1 have shapes 1 and 0; from entry 2 on the shape number equals the entry number.
constexpr int16_t kSymbolShape[16] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int16_t kMarkLetterMiddle = 1;
constexpr int16_t kDateBelow = 2, kDateCentre = 1, kTextAbove = 0, kTextCentre = 1;

// The default connector palette: fill colour of entries 0..9; entry 2 is drawn in
// Maroon, the others in Black.
constexpr int16_t kConnectorFill[10] = {3, 2, 14, 18, 5, 6, 7, 8, 9, 10};
constexpr int kMaroonConnector = 2;
constexpr int16_t kMaroon = 14;

} // namespace

void SetDefaultPalette() {
    for (int i = 0; i < kPaletteColors; ++i) {
        PALETTE.red[i] = kColours[i].red;
        PALETTE.green[i] = kColours[i].green;
        PALETTE.blue[i] = kColours[i].blue;
        PALETTE.names[i] = kColours[i].name;
    }
    // The loop ends at colour 18; slot 19 has a name but no red, green or blue value.
    PALETTE.names[kColorNull] = "Null";
}

uint32_t PaletteRGB(int index) {
    // Also catches kColorNull (19) and kColorUnset (99), which would read past the three colour
    // arrays.
    if (index < 0 || index >= kPaletteColors) index = 18;
    // Red goes in the low byte: Teal (0, 128, 128) gives 128 x 256 + 128 x 65536 = 8421376.
    return uint32_t(PALETTE.red[index] & 0xFF) | uint32_t(PALETTE.green[index] & 0xFF) << 8 |
           uint32_t(PALETTE.blue[index] & 0xFF) << 16;
}

void SetDefaultPaletteEntries() {
    if (!lpSched) return;
    SCHED& s = *lpSched;

    PALETTESYM& sym = s.aPaletteSym;
    for (int e = 0; e < 16; ++e) {
        sym.fillColor()[e] = kSymbolFill[e];
        sym.markLetterPos()[e] = kMarkLetterMiddle;
        sym.shape()[e] = kSymbolShape[e];
        sym.marking()[e] = 0;
        sym.outlineColor()[e] = nColorBlack;
        sym.markColor()[e] = nColorBlack;
        sym.spare()[e] = 0;
        sym.fillPattern()[e] = 0;
        sym.aMarkLetters[e] = ' ';
    }
    PALETTESYMPLACE& place = s.aPaletteSymPlace;
    place.aShapeDateVPlace().fill(kDateBelow);
    place.aShapeDateHPlace().fill(kDateCentre);
    place.aShapeTextVPlace().fill(kTextAbove);
    place.aShapeTextHPlace().fill(kTextCentre);
    place.aShapeLinePattern().fill(0);
    std::memset(s.aPaletteSymFile, 0, sizeof s.aPaletteSymFile);

    PALETTECONN& conn = s.aPaletteConn;
    for (int e = 0; e < 10; ++e) {
        conn.fillColor()[e] = kConnectorFill[e];
        conn.connType()[e] = int16_t(e);
        conn.fillPattern()[e] = 0;
        conn.linePattern()[e] = 0;
        // Entry 2 has a Maroon line as well as a Maroon fill, its kConnectorFill value being 14
        // too.
        conn.lineColor()[e] = e == kMaroonConnector ? kMaroon : nColorBlack;
    }

    PALETTEVCONN& vconn = s.aPaletteVConn;
    // The four entries differ only in line pattern, 0 to 3.
    for (int e = 0; e < 4; ++e) {
        vconn.color()[e] = nColorBlack;
        vconn.linePattern()[e] = int16_t(e);
        vconn.shape()[e] = 0;
    }
}
