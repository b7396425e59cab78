// The chart record's layout rules: zero fill is the creation state, column order, and
// the named words of the grid tables.
#include "core/columns.h"
#include "core/sched.h"
#include "core/vert_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The left five columns run backwards and the right five forwards: screen column 2 is element 3,
// column 7 is element 6. A side index counts from the side's first element, so right index 4 is 5
// + 4 = 9. Anything out of range gives -1.
TEST(ColumnOrderTest, ScreenColumnsMapToTheirElements) {
    const int expected[10] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};
    for (int column = 1; column <= 10; ++column) {
        EXPECT_EQ(expected[column - 1], ColumnElement(column)) << "screen column " << column;
        EXPECT_EQ(column, ScreenColumn(expected[column - 1]));
    }
    EXPECT_EQ(-1, ColumnElement(0));
    EXPECT_EQ(-1, ColumnElement(11));
    EXPECT_EQ(0, SideColumnElement(kLeftSide, 0));
    EXPECT_EQ(9, SideColumnElement(kRightSide, 4));
    EXPECT_EQ(-1, SideColumnElement(2, 0));
    EXPECT_EQ(-1, SideColumnElement(kLeftSide, 5));
}

TEST(SchedRecordTest, ZeroFilledBytesAreAnEmptyChart) {
    auto bytes = std::make_unique<unsigned char[]>(sizeof(SCHED));
    std::memset(bytes.get(), 0, sizeof(SCHED));
    // No constructor runs on these bytes, so the test holds only while zero in every field checked
    // means empty or unset.
    const auto* s = reinterpret_cast<const SCHED*>(bytes.get());
    EXPECT_FALSE(s->hTaskLines);
    EXPECT_FALSE(s->hwndChart);
    EXPECT_EQ(nullptr, s->lpSymMap);
    EXPECT_EQ(0, s->nLastSymbol);
    EXPECT_EQ(0, s->aPaletteSym.shape()[15]);
    EXPECT_EQ(0, s->aPaletteSym.aMarkLetters[0]);
}

// Values are written through the named accessors and read back by plain index, so a name that came
// to point at another word would fail. fillPattern()[3], for example, must be word [7][3].
TEST(SchedRecordTest, WordTablesKeepTheirElementOrder) {
    auto s = std::make_unique<SCHED>();
    s->aPaletteSym.fillColor()[3] = 7;
    s->aPaletteSym.fillPattern()[3] = 11;
    EXPECT_EQ(7, s->aPaletteSym[0][3]);
    EXPECT_EQ(11, s->aPaletteSym[7][3]);
    s->aPaletteSymPlace.aShapeTextHPlace()[2] = 1;
    EXPECT_EQ(1, s->aPaletteSymPlace[3][2]);
    s->aPaletteConn.lineColor()[9] = 18;
    EXPECT_EQ(18, s->aPaletteConn[4][9]);
    s->aPaletteVConn.shape()[1] = 2;
    EXPECT_EQ(2, s->aPaletteVConn[2][1]);
    s->aLegendPick.connectorEntry()[14] = 9;
    EXPECT_EQ(9, s->aLegendPick[2][14]);
    // Here the argument picks the row and the name picks the word in it, so underline(2) is
    // [2][1].
    s->aTitleLineStyle.underline(2) = 1;
    EXPECT_EQ(1, s->aTitleLineStyle[2][1]);
    s->aHorzGrid.spare() = 5;
    EXPECT_EQ(5, s->aHorzGrid[3]);
}

TEST(SchedRecordTest, VerticalGridWordsOfEachUnit) {
    auto s = std::make_unique<SCHED>();
    // The fields hold addresses, not values: all these words are zero in a new record, so values
    // could not tell one from another.
    struct Case {
        GRIDUNIT unit;
        int16_t* shown;
        int16_t* work;
        int16_t* type;
        int16_t* frequency;
        int16_t* color;
    };
    auto& g = s->aVertGrid;
    auto& g2 = s->aVertGrid2;
    // The yearly and fiscal words are interleaved; from quarterly to daily each unit has five
    // words in a row. Hourly and minutes are spread over both tables, with the work flag in a
    // field of its own. The 30 and 15 minute units have no work flag, so that pointer is null.
    const Case cases[] = {
        {GRID_YEARLY, &g[0], &g[1], &g[4], &g[5], &g[6]},
        {GRID_FISCAL, &g[2], &g[3], &g[7], &g[8], &g[9]},
        {GRID_QUARTERLY, &g[10], &g[11], &g[12], &g[13], &g[14]},
        {GRID_MONTHLY, &g[15], &g[16], &g[17], &g[18], &g[19]},
        {GRID_WEEKLY, &g[20], &g[21], &g[22], &g[23], &g[24]},
        {GRID_DAILY, &g[25], &g[26], &g[27], &g[28], &g[29]},
        {GRID_HOURLY, &g[30], &s->nHourHeadWork, &g2[0], &g2[1], &g2[2]},
        {GRID_MINUTES, &g[31], &s->nMinuteHeadWork, &g2[3], &g2[4], &g2[5]},
        {GRID_30MIN, &g2[6], nullptr, &g2[7], &g2[8], &g2[9]},
        {GRID_15MIN, &g2[10], nullptr, &g2[11], &g2[12], &g2[13]},
    };
    for (const Case& c : cases) {
        const VERTGRIDWORDS w = VertGridWords(*s, c.unit);
        EXPECT_EQ(c.shown, w.shown) << "unit " << c.unit;
        EXPECT_EQ(c.work, w.workFlag) << "unit " << c.unit;
        EXPECT_EQ(c.type, w.lineType) << "unit " << c.unit;
        EXPECT_EQ(c.frequency, w.frequency) << "unit " << c.unit;
        EXPECT_EQ(c.color, w.color) << "unit " << c.unit;
    }
}

// Values from -1 to 127 come back unchanged; others, the delete mark included, become -1, so a
// loop up to the last position does not run at all.
TEST(TaskLineTest, PositionLoopsTreatBadLastSymAsNoSymbols) {
    TASKLINE line{};
    for (int16_t last : {int16_t(-1), int16_t(0), int16_t(127)}) {
        line.nLastSym = last;
        EXPECT_EQ(last, LastSymbolPosition(line));
    }
    for (int16_t bad : {int16_t(128), kLineDeleteMark, int16_t(-2), int16_t(-32768)}) {
        line.nLastSym = bad;
        EXPECT_EQ(-1, LastSymbolPosition(line)) << bad;
    }
}

} // namespace
