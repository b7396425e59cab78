// The symbol and connector palettes an oldest-version file rebuilds: shared entries,
// date-sensitive fills, full palettes for symbols, connectors and legend entries, and the
// legend conversion on its own.
#include "tests/files/chart_v2_support.h"

#include <gtest/gtest.h>

namespace {

using namespace v2test;

TEST_F(V2Test, DateSensitiveSymbolsAreFilledWithTheirColour) {
    ASSERT_EQ(0, Read("korbo-date-sensitive"));
    SCHED& s = S();
    // Old style 8 (unfilled) with colour 6 and marking 5; style 70 (taken as 0) with colour 2.
    const int e = S1(1, 0).nSymShape;
    EXPECT_EQ(6, s.aPaletteSym.fillColor()[e]);
    EXPECT_EQ(6, s.aPaletteSym.outlineColor()[e]);
    EXPECT_EQ(5, s.aPaletteSym.marking()[e]);
    const int f = S1(1, 1).nSymShape;
    EXPECT_EQ(2, s.aPaletteSym.fillColor()[f]);
    EXPECT_EQ(2, s.aPaletteSym.outlineColor()[f]);
    EXPECT_EQ(0, s.aPaletteSym.shape()[f]);
}

TEST_F(V2Test, SeventeenthSymbolLookTakesTheLastEntry) {
    ASSERT_EQ(0, Read("korbo-17-symbols"));
    SCHED& s = S();
    EXPECT_EQ(15, nSymPaletteLast);
    for (int p = 0; p < 16; ++p) EXPECT_EQ(p, S1(0, p).nSymShape) << p;
    EXPECT_EQ(15, S1(0, 16).nSymShape);
    // Entry 15 keeps the look of the sixteenth symbol (old style 17, colour 2).
    EXPECT_EQ(9, s.aPaletteSym.shape()[15]);
    EXPECT_EQ(2, s.aPaletteSym.fillColor()[15]);
}

TEST_F(V2Test, EleventhConnectorKeepsItsSlotValue) {
    ASSERT_EQ(0, Read("korbo-11-connectors"));
    EXPECT_EQ(9, nConnPaletteLast);
    for (int p = 0; p < 10; ++p) EXPECT_EQ(p, S2(0, p).nNextStyle) << p;
    EXPECT_EQ(0, S2(0, 10).nNextStyle);
    for (int p = 0; p <= 10; ++p) EXPECT_EQ(0, S1(0, p).nSymShape) << "one look for all the symbols";
}

TEST_F(V2Test, LegendEntriesWithFullPalettes) {
    ASSERT_EQ(0, Read("korbo-legend-full-symbols"));
    SCHED& s = S();
    EXPECT_EQ(15, s.aLegendPick.symbol1Entry()[0]) << "a legend symbol takes the last entry";
    EXPECT_EQ(1, s.aLegendSym.symbol1Shown()[0]);
    EXPECT_EQ(0, s.aLegendSym.connectorShown()[0]);

    ASSERT_EQ(0, Read("korbo-legend-full-connectors"));
    EXPECT_EQ(123, s.aLegendOldStyle[0]);
    EXPECT_EQ(0, s.aLegendPick.connectorEntry()[0]) << "a legend connector takes entry 0";
    EXPECT_EQ(0, s.aLegendSym.symbol1Shown()[0]);
    EXPECT_EQ(1, s.aLegendSym.connectorShown()[0]);
}

TEST_F(V2Test, LegendConversion) {
    SCHED& s = S();
    struct Case {
        int16_t style, colour, spare;
        bool connector;
        int16_t a, b, c, d, e; // symbol: fill, shape, marking, outline; connector: fill, type, fill
                               // pattern, line pattern, line colour
    };
    const Case cases[] = {
        {110, 4, 0, true, 4, 5, 0, 3, 4},     // old connector style 10: coloured
        {112, 4, 0, true, 0, 3, 0, 3, 0},     // old connector style 12: not coloured, line colour 0
        {123, 9, 0, true, 9, 9, 4, 0, 9},     // old connector style 23
        {150, 4, 0, true, 0, 0, 0, 0, 0},     // connector style 50: taken as 0
        {44, 6, 47, false, 0, 12, 2, 18, 0},  // spare 45..53 gives marking 2
        {44, 6, 3, false, 0, 12, 3, 18, 0},   // other spares are the marking
        {3, 2, 53, false, 2, 1, 2, 2, 0},     // filled in the legend conversion
        {30, 5, 0, false, 0, 17, 0, 18, 0},   // filled for symbols, not for the legend
        {100, 5, 44, false, 0, 0, 44, 18, 0}, // 100 is a symbol style, taken as 0
        {-4, 5, 54, false, 0, 0, 54, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("old style " + std::to_string(c.style) + " spare " + std::to_string(c.spare));
        nSymPaletteLast = -1;
        nConnPaletteLast = -1;
        const int16_t e = ConvertOldStyleTables(c.style, c.colour, c.spare);
        EXPECT_EQ(0, e);
        if (c.connector) {
            EXPECT_EQ(0, nConnPaletteLast);
            EXPECT_EQ(c.a, s.aPaletteConn.fillColor()[0]);
            EXPECT_EQ(c.b, s.aPaletteConn.connType()[0]);
            EXPECT_EQ(c.c, s.aPaletteConn.fillPattern()[0]);
            EXPECT_EQ(c.d, s.aPaletteConn.linePattern()[0]);
            EXPECT_EQ(c.e, s.aPaletteConn.lineColor()[0]);
        } else {
            EXPECT_EQ(0, nSymPaletteLast);
            EXPECT_EQ(c.a, s.aPaletteSym.fillColor()[0]);
            EXPECT_EQ(c.b, s.aPaletteSym.shape()[0]);
            EXPECT_EQ(c.c, s.aPaletteSym.marking()[0]);
            EXPECT_EQ(c.d, s.aPaletteSym.outlineColor()[0]);
            EXPECT_EQ(c.d, s.aPaletteSym.markColor()[0]);
        }
    }
    // The same look again finds its entry; a full palette gives 0 or the last entry.
    nSymPaletteLast = 3;
    s.aPaletteSym.fillColor()[2] = 2;
    s.aPaletteSym.shape()[2] = 1;
    s.aPaletteSym.marking()[2] = 3;
    s.aPaletteSym.outlineColor()[2] = 2;
    EXPECT_EQ(2, ConvertOldStyleTables(3, 2, 3));
    EXPECT_EQ(3, nSymPaletteLast);
    nSymPaletteLast = 15;
    nConnPaletteLast = 9;
    EXPECT_EQ(15, ConvertOldStyleTables(27, 11, 0));
    EXPECT_EQ(0, ConvertOldStyleTables(127, 11, 0));
    EXPECT_EQ(15, nSymPaletteLast);
    EXPECT_EQ(9, nConnPaletteLast);
}

} // namespace
