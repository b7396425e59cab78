// Reading the oldest chart files straight through ReadChartV2: every field of the base
// fixture against values written by hand, the copies under the other tags, and the
// fields with rules of their own.
#include "tests/files/chart_v2_support.h"

#include "core/dates.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/main_menu.h"
#include "tests/kit/snapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

using namespace v2test;

// ---- The base chart, field by field ----

void ExpectBaseSettings(SCHED& s) {
    // These values must hold after a plain read and after a merge alike, because a merge takes
    // over the file's settings too. A value that differs between the two cases does not belong
    // here.
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(301, s.lSpanDays);
    EXPECT_EQ((std::array<int, 4>{3, 4, 2024, 1}),
              (std::array<int, 4>{s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear, s.dtStart.nDayNo}));
    EXPECT_EQ((std::array<int, 4>{11, 29, 2024, 190}),
              (std::array<int, 4>{s.dtEnd.nMonth, s.dtEnd.nDay, s.dtEnd.nYear, s.dtEnd.nDayNo}));
    EXPECT_EQ((std::array<int, 4>{6, 10, 2024, 70}),
              (std::array<int, 4>{s.dtAsOf.nMonth, s.dtAsOf.nDay, s.dtAsOf.nYear, s.dtAsOf.nDayNo}));
    EXPECT_EQ(1, s.bAsOfSet);
    EXPECT_EQ(1, s.bShowPageNumber);
    EXPECT_EQ(2, s.bShowAsOfDate);
    EXPECT_EQ(0, s.bSymbolsDateSensitive);
    EXPECT_EQ(3, s.bConnectorsDateSensitive);
    EXPECT_DOUBLE_EQ(14.5, s.dChartWidth);
    // The paper size is not a field of its own in the checks: it is the chart size less 0.7, so
    // 14.5 gives 13.8 and 9.25 gives 8.55.
    EXPECT_DOUBLE_EQ(14.5 - 0.7, s.dPaperWidth);
    EXPECT_DOUBLE_EQ(9.25, s.dChartHeight);
    EXPECT_DOUBLE_EQ(9.25 - 0.7, s.dPaperHeight);
    EXPECT_FLOAT_EQ(2.25f, s.fLeftColWidth[0]);
    EXPECT_FLOAT_EQ(1.375f, s.fLeftColWidth[1]);
    EXPECT_FLOAT_EQ(1.625f, s.fRightColWidth[0]);
    EXPECT_DOUBLE_EQ(1.125, s.dSymbolSize);
    EXPECT_EQ(2, s.nSymDateFormat);
    EXPECT_EQ(1, s.bRoundCorners);
    EXPECT_EQ(3, s.nFrameThickness);
    // Colours outside the range become 18 at both ends, here 25 and further down -3. The text
    // colours of task lines are an exception and stay as read, see ExpectBaseLines.
    EXPECT_EQ(18, s.nFrameColor) << "25 is clamped to Black";
    EXPECT_EQ(5, s.nBackColor);
    EXPECT_EQ(18, s.nChartTextColor) << "-3 is clamped to Black";
    EXPECT_EQ(10, s.nSpareColorA);
    EXPECT_EQ(11, s.nSpareColorB);
    EXPECT_EQ(2, s.nWeekStartDay);
    EXPECT_EQ(4, s.nFiscalYearMonth);
    EXPECT_EQ(1, s.nHeadDateOrder);
    EXPECT_EQ(6, s.nCurDateLineColor);
    EXPECT_EQ(2, s.nCurDateLineStyle);
    EXPECT_EQ(4, s.nCurDateLineWidth);

    // Titles: size, the style word of the pair, colour.
    EXPECT_EQ("Bridge Works Schedule", FieldText(s.szTitle1));
    EXPECT_EQ("Times New Roman", FieldText(s.szTitle1Font));
    EXPECT_EQ("Phase Two", FieldText(s.szTitle2));
    EXPECT_EQ("Courier New", FieldText(s.szTitle2Font));
    EXPECT_EQ("Prepared by the site office", FieldText(s.szTitle3));
    EXPECT_EQ("Arial", FieldText(s.szTitle3Font)) << "an empty face takes the chart font";
    EXPECT_EQ((std::array<int16_t, 3>{24, 20, 18}), s.aTitleLineSize);
    EXPECT_EQ(1, s.aTitleLineStyle.style(0));
    EXPECT_EQ(2, s.aTitleLineStyle.style(1));
    EXPECT_EQ(3, s.aTitleLineStyle.style(2));
    EXPECT_EQ((std::array<int16_t, 3>{3, 4, 14}), s.aTitleLineColor);

    // The three columns of the file: left 0, left 1, right 0.
    struct Col {
        // A reference, so the checks read the chart's own column and the list holds no copy of it.
        const COLUMNDEF& def;
        const char *head1, *head2, *face;
        int size, style, color;
    };
    for (const Col& c : {Col{s.aLeftCols[0], "Task", "Name", "Arial Narrow", 10, 1, 2},
                         Col{s.aLeftCols[1], "Owner", "", "Garamond", 9, 2, 15},
                         Col{s.aRightCols[0], "Notes", "Right", "Verdana", 8, 3, 16}}) {
        EXPECT_EQ(c.head1, FieldText(c.def.szColHead1));
        EXPECT_EQ(c.head2, FieldText(c.def.szColHead2));
        EXPECT_EQ(c.face, FieldText(c.def.szColFont));
        EXPECT_EQ(c.size, c.def.nColFontSize);
        EXPECT_EQ(c.style, c.def.nColFontStyle);
        EXPECT_EQ(c.color, c.def.nColColor);
    }

    EXPECT_EQ("Line Face", FieldText(s.szLineFont));
    EXPECT_EQ(11, s.nLineTextSize);
    EXPECT_EQ(2, s.nLineTextStyle);
    EXPECT_EQ(13, s.nLineTextColor) << "the task-line style's colour comes after the first one";
    EXPECT_EQ("Page Face", FieldText(s.szPageFont));
    EXPECT_EQ(7, s.nPageFontSize);
    EXPECT_EQ(1, s.nPageFontStyle);
    EXPECT_EQ(17, s.nPageFontColor);
    EXPECT_EQ("Head Zero", FieldText(s.aHeadFont[0]));
    EXPECT_EQ("Arial", FieldText(s.aHeadFont[1]));
    EXPECT_EQ("Head Two", FieldText(s.aHeadFont[2]));
    EXPECT_EQ(12, s.aHeadFontSize[0]);
    EXPECT_EQ(13, s.aHeadFontSize[1]);
    EXPECT_EQ(14, s.aHeadFontSize[2]);
    EXPECT_EQ(1, s.aHeadFontStyle[0]);
    EXPECT_EQ(2, s.aHeadFontStyle[1]);
    EXPECT_EQ(3, s.aHeadFontStyle[2]);
    EXPECT_EQ(1, s.aHeadFontColor[0]);
    EXPECT_EQ(2, s.aHeadFontColor[1]);
    EXPECT_EQ(3, s.aHeadFontColor[2]);
    EXPECT_EQ("As Of Face", FieldText(s.szAsOfFont));
    EXPECT_EQ(16, s.nAsOfFontSize);
    EXPECT_EQ(2, s.nAsOfFontStyle);
    EXPECT_EQ(4, s.nAsOfFontColor);
    EXPECT_EQ("Symbol Face", FieldText(s.szSymFont));
    EXPECT_EQ(17, s.aSymFontSize[0]);
    EXPECT_EQ(3, s.aSymFontStyle[0]);
    EXPECT_EQ(9, s.aSymFontColor[0]) << "the symbol style's colour comes after the first one";
    EXPECT_EQ("Legend Face", FieldText(s.szLegendFont));
    EXPECT_EQ(19, s.nLegendFontSize);
    EXPECT_EQ(1, s.nLegendFontStyle);
    EXPECT_EQ(5, s.nLegendFontColor);

    EXPECT_EQ(2, s.nLegendLast);
    EXPECT_EQ("Milestone", FieldText(s.aLegendText1[0]));
    EXPECT_EQ("Link", FieldText(s.aLegendText1[1]));
    EXPECT_EQ("Review", FieldText(s.aLegendText1[2]));
    EXPECT_EQ(44, s.aLegendOldStyle[0]);
    // The file's style 60 is therefore kept as 110, while 44 and 3 are outside that range and stay
    // as they are.
    EXPECT_EQ(110, s.aLegendOldStyle[1]) << "styles 51..99 are kept 50 higher";
    EXPECT_EQ(3, s.aLegendOldStyle[2]);
    EXPECT_EQ(12, s.nLinesPerPage);
    EXPECT_DOUBLE_EQ(1.5, s.dLegendHeight);

    // Heading flags 1, 5 and 10.
    EXPECT_EQ((std::array<int16_t, 4>{1, 3, 5, 0}), s.nHeadUnit);
    EXPECT_EQ(1, s.aHeadFormat[0]);
    EXPECT_EQ(1, s.aHeadFormat[1]);
    EXPECT_EQ(1, s.aHeadFormat[2]);
    EXPECT_EQ(2, s.nHeadRowDrawn);

    // Grid words that follow each other in the file go to scattered slots: 0, 3, 4 and 5 for the
    // horizontal grid, 0, 10, 15, 20 and 25 for the vertical one.
    EXPECT_EQ(20, s.aHorzGrid[0]);
    EXPECT_EQ(21, s.aHorzGrid[3]);
    EXPECT_EQ(22, s.aHorzGrid[4]);
    EXPECT_EQ(23, s.aHorzGrid[5]);
    EXPECT_EQ(31, s.aVertGrid[0]);
    EXPECT_EQ(32, s.aVertGrid[10]);
    EXPECT_EQ(33, s.aVertGrid[15]);
    EXPECT_EQ(34, s.aVertGrid[20]);
    EXPECT_EQ(35, s.aVertGrid[25]);

    EXPECT_EQ(0, s.bLegendFrame);
    EXPECT_EQ(41, s.nLegendSpareWord);
    EXPECT_EQ(2, s.nLegendCols);
    EXPECT_EQ(18, s.nLegendBackColor);
    EXPECT_EQ(14, s.nLegendColorA);
    EXPECT_EQ(47, s.aLegendSpare[0]);
    EXPECT_EQ(8, s.aLegendSpare[1]);
    EXPECT_EQ(3, s.aLegendSpare[2]);
    EXPECT_EQ(2, s.nTitleAlign);
    EXPECT_EQ(77, s.nSettingsSpareB);
}

// What one symbol must hold after the read. fileDayNo is the day number kept from the file and
// dayNo the one counted from the chart's start; the two can differ. shape and nextStyle are
// entries of the symbol and connector palettes, not old style numbers.
struct SymExpect {
    int month, day, year, fileDayNo, dayNo;
    int textH, dateH, textV, dateV;
    int nextSym, textStyle, textSize;
    int shape, nextStyle;
    const char* text;
};

// Finds the symbol by line and position, then checks its three records. It works on the current
// chart through lpSched, so the chart under test must be the current one.
void ExpectSymbol(int line, int pos, const SymExpect& e) {
    SCHED& s = *lpSched;
    const int32_t sym = SymAt(s, line, pos);
    // The index is checked before use because the three symbol arrays are addressed with it
    // directly. A failure here leaves this function, and the caller goes on with its next symbol.
    ASSERT_GE(sym, 0);
    ASSERT_LE(sym, s.nLastSymbol);
    const SYM1& a = s.lpSym1[sym];
    const SYM2& b = s.lpSym2[sym];
    const SYM3& c = s.lpSym3[sym];
    SCOPED_TRACE("line " + std::to_string(line) + " position " + std::to_string(pos));
    EXPECT_EQ(e.month, a.nSymMonth);
    EXPECT_EQ(e.day, a.nSymDay);
    EXPECT_EQ(e.year, a.nSymYear);
    EXPECT_EQ(e.fileDayNo, a.nSymDayNo);
    EXPECT_EQ(e.dayNo, a.lSymDayNo);
    EXPECT_EQ(e.textH, a.nTextHPlace);
    EXPECT_EQ(e.dateH, a.nDateHPlace);
    EXPECT_EQ(e.textV, a.nTextVPlace);
    EXPECT_EQ(e.dateV, a.nDateVPlace);
    EXPECT_EQ(e.textStyle, a.nSymTextStyle);
    EXPECT_EQ(e.textSize, a.nSymTextSize);
    EXPECT_EQ(e.shape, a.nSymShape);
    // A position within the line, not a chart-wide symbol number: the same values are expected
    // after a merge, where the file's symbols are numbered from 2 instead of 0.
    EXPECT_EQ(e.nextSym, b.nNextSym);
    // Expected even where nNextSym is -1, so a symbol that leads nowhere still has its connector
    // style converted and an entry taken for it.
    EXPECT_EQ(e.nextStyle, b.nNextStyle);
    EXPECT_EQ(e.text, SymText(sym));
    // The fixed values of every old symbol: no time, no size factor, no second connector,
    // no task links.
    EXPECT_EQ(0, a.nSymTextUnderline);
    EXPECT_EQ(0, a.nSymHour);
    EXPECT_EQ(0, c.lSymMinute);
    EXPECT_EQ(0.0f, b.fSymSize);
    EXPECT_EQ(-1, b.nNextSym2);
    EXPECT_EQ(-1, b.nNextStyle2);
    // -1 marks a free link slot. The five slots are spread over two records, the first two in SYM2
    // and the other three in SYM3.
    for (int16_t v : {b.nLink1Line, b.nLink1Sym, b.nLink2Line, b.nLink2Sym, c.nLink3Line, c.nLink3Sym, c.nLink4Line,
                      c.nLink4Sym, c.nLink5Line, c.nLink5Sym})
        EXPECT_EQ(-1, v);
    EXPECT_EQ(0, b.nLink1Style);
    EXPECT_EQ(0, b.nLink2Style);
}

void ExpectBaseLines(int first) {
    SCHED& s = *lpSched;
    struct LineExpect {
        const char *left0, *left1, *right0;
        int dir, days, color, style, size, lastSym;
    };
    // The two rows of a cell are joined by "\r\n", and the break stays when the upper row is
    // empty, as in "\r\nClient". lastSym is the position of the line's last symbol, so 2, 1 and 0
    // stand for three, two and one symbols.
    const LineExpect lines[3] = {
        {"Design\r\nReview", "A", "\r\nClient", 1, 5, 25, 1, 11, 2},
        {"Build", "", "Frame", 0, 12, 3, 2, 13, 1},
        {"", "", "\r\nHandover", -1, 0, 99, 3, 8, 0},
    };
    for (int k = 0; k < 3; ++k) {
        const int n = first + k;
        SCOPED_TRACE("line " + std::to_string(n));
        const LineExpect& e = lines[k];
        EXPECT_EQ(e.left0, Cell(n, 0, 0));
        EXPECT_EQ(e.left1, Cell(n, 1, 0));
        EXPECT_EQ(e.right0, Cell(n, 0, 1));
        // The file fills left columns 0 and 1 and right column 0; the remaining ones must come out
        // empty. The last argument of Cell picks the side, 0 for left and 1 for right.
        for (int c = 2; c < 5; ++c) EXPECT_EQ("", Cell(n, c, 0));
        for (int c = 1; c < 5; ++c) EXPECT_EQ("", Cell(n, c, 1));
        // The line is looked up after this call, so that the pointer used is the one the chart
        // holds once its blocks are locked.
        LockChartBlocks();
        const TASKLINE& l = s.lpTaskLines[n];
        EXPECT_EQ(e.dir, l.nDateOffsetDir);
        EXPECT_EQ(e.days, l.nDateOffsetDays);
        // No clamping here: 25 and 99 stay in the line, although the same 25 becomes 18 as a frame
        // colour.
        EXPECT_EQ(e.color, l.nTextColor) << "stored as read";
        EXPECT_EQ(e.style, l.nTextStyle);
        EXPECT_EQ(e.size, l.nTextSize);
        EXPECT_EQ(e.lastSym, l.nLastSym);
        EXPECT_EQ(-1, l.nGridStyle);
    }
    // Work days from 3/4/2024 (day 1); every day of the week is a work day in a new chart.
    ExpectSymbol(first, 0, {3, 4, 2024, 1, 1, 1, 2, 0, 3, 1, 1, 9, 0, 0, "Start"});
    ExpectSymbol(first, 1, {3, 15, 2024, 10, 12, 2, 0, 1, 2, 2, 2, 10, 1, 1, "Check"});
    ExpectSymbol(first, 2, {3, 22, 2024, 15, 19, 0, 1, 2, 0, -1, 0, 12, 1, 0, ""});
    ExpectSymbol(first + 1, 0, {4, 2, 2024, 0, 30, 1, 2, 0, 3, -1, 1, 9, 2, 2, "Pour"});
    ExpectSymbol(first + 1, 1, {4, 9, 2024, 0, 37, 1, 2, 0, 3, -1, 1, 9, 3, 1, ""});
    ExpectSymbol(first + 2, 0, {5, 20, 2024, 0, 78, 1, 2, 0, 3, -1, 1, 9, 4, 3, "End"});
}

// Expected values of one symbol palette entry. The single outline value stands for both the
// outline and the marking colour.
struct SymEntry {
    int fill, shape, marking, outline;
};
// Expected values of one connector palette entry. The order differs from the conversion table's:
// here the fill pattern comes before the line pattern.
struct ConnEntry {
    int fill, type, fillPattern, linePattern, lineColor;
};

// Besides the listed values, checks that the marking takes the outline's colour and that the fill
// pattern is 0, which holds for each entry built from an old file.
void ExpectSymEntry(const SCHED& s, int e, const SymEntry& x) {
    const PALETTESYM& p = s.aPaletteSym;
    SCOPED_TRACE("symbol palette entry " + std::to_string(e));
    EXPECT_EQ(x.fill, p.fillColor()[e]);
    EXPECT_EQ(x.shape, p.shape()[e]);
    EXPECT_EQ(x.marking, p.marking()[e]);
    EXPECT_EQ(x.outline, p.outlineColor()[e]);
    EXPECT_EQ(x.outline, p.markColor()[e]);
    EXPECT_EQ(0, p.fillPattern()[e]);
}

void ExpectConnEntry(const SCHED& s, int e, const ConnEntry& x) {
    const PALETTECONN& p = s.aPaletteConn;
    SCOPED_TRACE("connector palette entry " + std::to_string(e));
    EXPECT_EQ(x.fill, p.fillColor()[e]);
    EXPECT_EQ(x.type, p.connType()[e]);
    EXPECT_EQ(x.fillPattern, p.fillPattern()[e]);
    EXPECT_EQ(x.linePattern, p.linePattern()[e]);
    EXPECT_EQ(x.lineColor, p.lineColor()[e]);
}

// before is the chart as it was ahead of the read, needed to show that entries past the built ones
// are untouched. The palettes are filled in order of first use, the chart's symbols first and then
// the legend.
void ExpectBasePalettes(const SCHED& s, const SCHED& before) {
    // Six symbols need five entries, since two of them share one, and the legend's two symbols add
    // two more: seven entries, last index 6.
    EXPECT_EQ(6, nSymPaletteLast);
    // Four distinct connectors on the lines and one in the legend make five entries, last index 4.
    EXPECT_EQ(4, nConnPaletteLast);
    ExpectSymEntry(s, 0, {6, 30, 2, 6});  // style 44, colour 6
    ExpectSymEntry(s, 1, {6, 4, 0, 6});   // style 9, colour 6 (two symbols)
    // An unfilled symbol has fill 0 and outline 18, whereas the filled ones above carry their
    // colour in both places.
    ExpectSymEntry(s, 2, {0, 4, 5, 18});  // unfilled style 8 with marking 5
    ExpectSymEntry(s, 3, {0, 0, 0, 18});  // style 70, taken as 0
    ExpectSymEntry(s, 4, {18, 0, 0, 18}); // style 1, colour 25 clamped
    // Style 44 again, yet it can't share entry 0: the legend half of its table row gives shape 12
    // unfilled, the symbol half gives shape 30 filled.
    ExpectSymEntry(s, 5, {0, 12, 2, 18}); // legend: style 44, spare 47
    ExpectSymEntry(s, 6, {2, 1, 3, 2});   // legend: style 3, colour 2, spare 3
    ExpectConnEntry(s, 0, {0, 20, 0, 3, 18}); // old style 12, not coloured
    // Style 45 ends in the same entry as style 0, so two symbols with different numbers in the
    // file point at one entry.
    ExpectConnEntry(s, 1, {0, 0, 0, 3, 18});  // old styles 0 and 45
    // For this type the colour goes to the fill and the line stays 18. Entry 4 below, of another
    // type, has its colour in both.
    ExpectConnEntry(s, 2, {9, 1, 4, 0, 18});  // old style 3, colour 9
    ExpectConnEntry(s, 3, {18, 1, 0, 0, 18}); // old style 1, colour -3 clamped
    // These are the values of the legend half of table row 10, {5, 3, 1, 0}: type 5, line pattern
    // 3, coloured. The symbol half of that row is not coloured and would have left the colour out.
    ExpectConnEntry(s, 4, {4, 5, 0, 3, 4});   // legend: style 60, colour 4
    // The entries not built keep their values.
    for (size_t row = 0; row < s.aPaletteSym.size(); ++row)
        for (int e = 7; e < 16; ++e) EXPECT_EQ(before.aPaletteSym[row][e], s.aPaletteSym[row][e]);
    // Starts behind the five connector entries built above; this palette has ten entries where the
    // symbol loop runs to sixteen.
    for (size_t row = 0; row < s.aPaletteConn.size(); ++row)
        for (int e = 5; e < 10; ++e) EXPECT_EQ(before.aPaletteConn[row][e], s.aPaletteConn[row][e]);

    // Legend: entry 0 symbol, entry 1 connector, entry 2 symbol.
    EXPECT_EQ((std::array<int, 3>{1, 0, 0}), (std::array<int, 3>{s.aLegendSym.symbol1Shown()[0],
                                                               s.aLegendSym.symbol2Shown()[0],
                                                               s.aLegendSym.connectorShown()[0]}));
    // The second legend entry is a connector because its kept style is 110. Exactly one of the
    // three flags is set for each entry.
    EXPECT_EQ((std::array<int, 3>{0, 0, 1}), (std::array<int, 3>{s.aLegendSym.symbol1Shown()[1],
                                                               s.aLegendSym.symbol2Shown()[1],
                                                               s.aLegendSym.connectorShown()[1]}));
    EXPECT_EQ((std::array<int, 3>{1, 0, 0}), (std::array<int, 3>{s.aLegendSym.symbol1Shown()[2],
                                                               s.aLegendSym.symbol2Shown()[2],
                                                               s.aLegendSym.connectorShown()[2]}));
    // The picks are palette indexes and have to match the entries the legend added above: symbols
    // 5 and 6, connector 4. Just the pick of the kind shown is checked.
    EXPECT_EQ(5, s.aLegendPick.symbol1Entry()[0]);
    EXPECT_EQ(4, s.aLegendPick.connectorEntry()[1]);
    EXPECT_EQ(6, s.aLegendPick.symbol1Entry()[2]);
}

// Runs the full set of checks on each fixture name, so a copy under another tag is held to the
// handwritten values and not merely to the first file.
class V2BaseFile : public V2Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(V2BaseFile, EveryFieldAsWritten) {
    // Copied by value before the read, which changes the chart in place. A reference would compare
    // the chart with itself.
    const SCHED before = S();
    ASSERT_EQ(0, Read(GetParam()));
    SCHED& s = S();
    ExpectBaseSettings(s);
    EXPECT_EQ(-1, s.nFreeTextLast);
    EXPECT_EQ(2, s.nLastLine);
    // Three, two and one symbols on the three lines make six, numbered 0 to 5.
    EXPECT_EQ(5, s.nLastSymbol);
    ExpectBaseLines(0);
    ExpectBasePalettes(s, before);
    // Zoom 75 and page numbers on; the background's brush in both classes.
    for (UINT item : {550u, 552u, 553u, 554u, 555u}) EXPECT_FALSE(kit::MainMenuItemChecked(item)) << item;
    // Item 551 is the one for zoom 75, and the other zoom items must lose their check mark. Item
    // 610 follows bShowPageNumber.
    EXPECT_TRUE(kit::MainMenuItemChecked(551));
    EXPECT_TRUE(kit::MainMenuItemChecked(610));
    EXPECT_EQ(PaletteRGB(5), ClassBrushColor(Chart().window));
    EXPECT_EQ(PaletteRGB(5), ClassBrushColor(Chart().mainPane));
}

INSTANTIATE_TEST_SUITE_P(Tags, V2BaseFile,
                         ::testing::Values("korbo", "korbo-kv2c", "korbo-kv214", "korbo-kv2c-lower"));

// Reads each copy into a chart of its own and compares whole snapshots, which also covers fields
// the handwritten checks leave out. It does not use the V2Test fixture, so it resets the reader's
// globals and clears the clock itself.
TEST(V2Copies, GiveTheSameChart) {
    ResetReaderGlobals();
    std::vector<kit::Snapshot> snaps;
    for (const char* name : {"korbo", "korbo-kv2c", "korbo-kv214", "korbo-kv2c-lower"}) {
        kit::ScopedChart chart;
        chart.MakeCurrent();
        ASSERT_EQ(0, ReadBytes(FixtureBytes(std::string(name) + ".krb"), chart.window)) << name;
        // The snapshot is taken of the current chart, so this chart is made current again after
        // the read.
        chart.MakeCurrent();
        snaps.push_back(kit::CaptureChart());
    }
    ClearTestClock();
    // Comparing each with the first is enough: if all equal snapshot 0, they equal one another.
    for (size_t k = 1; k < snaps.size(); ++k) EXPECT_SAME_CHART(snaps[0], snaps[k]);
}

// ---- Fields with rules of their own ----

TEST_F(V2Test, ZoomCheckMarks) {
    // A zoom without a menu item of its own is kept as read and leaves the whole group unchecked.
    // Zoom 0 is a value with a meaning and checks item 553.
    ASSERT_EQ(0, Read("korbo-zoom-125"));
    EXPECT_EQ(125, S().nZoom);
    for (UINT item = 550; item <= 555; ++item) EXPECT_FALSE(kit::MainMenuItemChecked(item)) << item;
    ASSERT_EQ(0, Read("korbo-zoom-0"));
    EXPECT_TRUE(kit::MainMenuItemChecked(553)) << "&Fit in Window";
    for (UINT item : {550u, 551u, 552u, 554u, 555u}) EXPECT_FALSE(kit::MainMenuItemChecked(item)) << item;
}

// The reads follow one another on the same chart, so each must overwrite what the one before left.
// A legend that is too small ends as exactly 0; the tall one ends at 4.0 in a chart 8.0 high.
TEST_F(V2Test, PageSizesAndLegendHeight) {
    ASSERT_EQ(0, Read("korbo-width-10"));
    EXPECT_DOUBLE_EQ(10.0, S().dChartWidth);
    EXPECT_NEAR(9.3, S().dPaperWidth, 1e-12);
    ASSERT_EQ(0, Read("korbo-legend-small"));
    EXPECT_EQ(0.0, S().dLegendHeight);
    ASSERT_EQ(0, Read("korbo-legend-tall"));
    EXPECT_DOUBLE_EQ(8.0, S().dChartHeight);
    EXPECT_DOUBLE_EQ(4.0, S().dLegendHeight);
}

// The read fails, but the chart is not put back: nLinesPerPage has already been set to 2 and the
// legend texts read earlier remain. Callers can't take a failed read for an unchanged chart.
TEST_F(V2Test, OneLinePerPageFails) {
    EXPECT_EQ(-1, Read("korbo-lines-per-page-1"));
    EXPECT_EQ(2, S().nLinesPerPage);
    EXPECT_EQ("Milestone", FieldText(S().aLegendText1[0])) << "what was read before stays";
}

// The background has its own rule: 25 becomes 0 here, not 18 as with the other colours. With two
// device colours even the valid 5 becomes 0. In the startup state the colour is still stored, but
// the class brushes are left alone.
TEST_F(V2Test, BackgroundOutOfRange) {
    struct Case {
        int16_t startup;
        int16_t deviceColors;
        const char* fixture;
        int16_t color;
        bool brushes;
    };
    for (const Case& c : {Case{1, 256, "korbo-back-25", 0, false}, Case{0, 256, "korbo-back-25", 0, true},
                          Case{0, 2, "korbo", 0, true}, Case{1, 256, "korbo", 5, false}}) {
        SCOPED_TRACE(std::string(c.fixture) + " startup " + std::to_string(c.startup) + " colours " +
                     std::to_string(c.deviceColors));
        // Both brushes are set to known colours for each case, because window class brushes
        // outlast a read and a leftover from the previous case would hide a missing change.
        SetClassBrush(Chart().window, kChartBrush);
        SetClassBrush(Chart().mainPane, kPaneBrush);
        bStartupState = c.startup;
        nDeviceColors = c.deviceColors;
        ASSERT_EQ(0, Read(c.fixture));
        EXPECT_EQ(c.color, S().nBackColor);
        EXPECT_EQ(c.brushes ? PaletteRGB(c.color) : kChartBrush, ClassBrushColor(Chart().window));
        EXPECT_EQ(c.brushes ? PaletteRGB(c.color) : kPaneBrush, ClassBrushColor(Chart().mainPane));
    }
}

// The clock is set before the read, since the date is taken from it while reading. The year 2025
// differs from the file's own dates, so the result can't come from them.
TEST_F(V2Test, AsOfZeroIsTodayFromTheClock) {
    SetTestClock({2025, 3, 15, 9, 0, 0});
    ASSERT_EQ(0, Read("korbo-asof-zero"));
    SCHED& s = S();
    EXPECT_EQ(0, s.bAsOfSet);
    EXPECT_EQ(3, s.dtAsOf.nMonth);
    EXPECT_EQ(15, s.dtAsOf.nDay);
    EXPECT_EQ(2025, s.dtAsOf.nYear) << "not the century of the 1995 start";
    const DATEREC today{3, 15, 2025, 0};
    // The field has 16 bits, so the low half of the day number is compared. A value such as 40000
    // would appear as -25536 on both sides.
    EXPECT_EQ(static_cast<int16_t>(DayNumberFromDate(&today) & 0xFFFF), s.dtAsOf.nDayNo);
}

// Single fields of the base file replaced by hand: what fails, what ends the read with
// success, and what is repaired.
TEST_F(V2Test, FieldRules) {
    // label names the field to replace in the base file, field is the new text and result the
    // expected return value. check may be empty where the result says enough.
    struct Case {
        const char* label;
        const char* field;
        int16_t result;
        std::function<void(SCHED&)> check;
    };
    // Taken before any case runs, to compare with fields that lie behind the point where a read
    // stops.
    const SCHED defaults = S();
    // The limit differs from field to field: -1 fails as the start month but is stored as
    // bConnectorsDateSensitive, where -2 fails. The replacement texts are padded to eight
    // characters. From field 140 on, -1 ends the read with success, and the fields behind it keep
    // their defaults.
    const Case cases[] = {
        {"2 last task line", "-2      ", -1, {}},
        {"4 dtStart month", "-1      ", -1, [](SCHED& s) { EXPECT_EQ(-1, s.dtStart.nMonth); }},
        {"10 dtEnd year", "-1      ", -1, {}},
        {"12 dtAsOf month", "-1      ", -1, [](SCHED& s) { EXPECT_EQ(1, s.bAsOfSet); }},
        {"13 dtAsOf day", "0       ", 0,
         [](SCHED& s) {
             // Day 0 discards the file's date of 6/10 as a whole, month and year included, and
             // switches the as-of mark off. Month -1 above fails instead, with the mark still on.
             EXPECT_EQ(0, s.bAsOfSet);
             EXPECT_EQ((std::array<int, 3>{6, 15, 2024}),
                       (std::array<int, 3>{s.dtAsOf.nMonth, s.dtAsOf.nDay, s.dtAsOf.nYear}));
         }},
        {"16 bShowPageNumber", "-2      ", -1, {}},
        {"16 bShowPageNumber", "0       ", 0, [](SCHED&) { EXPECT_FALSE(kit::MainMenuItemChecked(610)); }},
        {"19 bConnectorsDateSensitive", "-2      ", -1, {}},
        {"19 bConnectorsDateSensitive", "-1      ", 0, [](SCHED& s) { EXPECT_EQ(-1, s.bConnectorsDateSensitive); }},
        {"20 dChartWidth", "-1.5    ", -1, {}},
        {"20 dChartWidth", "-1      ", 0, [](SCHED& s) { EXPECT_DOUBLE_EQ(-1.7, s.dPaperWidth); }},
        {"24 fRightColWidth[0]", "-2      ", -1, {}},
        {"51 aTitleLineSize[0]", "-1      ", -1, {}},
        {"50 szTitle1Font", "31      ", -1, {}},
        {"65 aLeftCols[0].szColHead2", "-1      ", -1, {}},
        {"68 aLeftCols[0].nColFontStyle", "-1      ", -1, {}},
        {"69 aLeftCols[0].nColColor", "19      ", 0, [](SCHED& s) { EXPECT_EQ(18, s.aLeftCols[0].nColColor); }},
        {"114 ignored text", "31      ", -1, {}},
        {"116 legend 0 text", "31      ", -1, {}},
        {"140 bLegendFrame", "-1      ", 0,
         [&](SCHED& s) {
             // The -1 itself is not stored: the frame flag is set to 1, and the column count
             // behind it is no longer read.
             EXPECT_EQ(1, s.bLegendFrame);
             EXPECT_EQ(defaults.nLegendCols, s.nLegendCols);
         }},
        {"141 nLegendSpareWord", "-1      ", 0,
         [&](SCHED& s) { EXPECT_EQ(defaults.nLegendSpareWord, s.nLegendSpareWord); }},
        {"142 nLegendCols", "0       ", 0,
         [](SCHED& s) {
             // 0 columns is replaced by 3 and the read goes on, as the title alignment from the
             // file shows. In the next case -1 gives the same 3 but ends the read there.
             EXPECT_EQ(3, s.nLegendCols);
             EXPECT_EQ(2, s.nTitleAlign);
         }},
        {"142 nLegendCols", "-1      ", 0,
         [&](SCHED& s) {
             EXPECT_EQ(3, s.nLegendCols);
             EXPECT_EQ(defaults.nLegendBackColor, s.nLegendBackColor);
         }},
        {"145 aLegendSpare[1]", "-1      ", 0,
         [&](SCHED& s) {
             // Legend entries are converted one at a time, so a stop at entry 1 leaves entry 0
             // finished and entry 1 as the defaults had it.
             EXPECT_EQ(1, s.aLegendSym.symbol1Shown()[0]) << "entry 0 is converted";
             EXPECT_EQ(defaults.aLegendSym.connectorShown()[1], s.aLegendSym.connectorShown()[1]);
             EXPECT_EQ(defaults.nTitleAlign, s.nTitleAlign);
         }},
        {"146 nTitleAlign", "-1      ", 0,
         [&](SCHED& s) {
             EXPECT_EQ(1, s.nTitleAlign);
             EXPECT_EQ(defaults.nSettingsSpareB, s.nSettingsSpareB);
         }},
        {"147 nSettingsSpareB", "-5      ", 0, [](SCHED& s) { EXPECT_EQ(1, s.nSettingsSpareB); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " = '" + c.field + "'");
        // Each case starts from a new chart; otherwise values from the previous case would pass
        // for defaults or hide that a field was not read.
        SetNewChartDefaults();
        EXPECT_EQ(c.result, ReadBytesOf(WithField("korbo.krb", c.label, c.field)));
        // An empty std::function tests as false, and calling it would throw.
        if (c.check) c.check(S());
    }
}

// ---- Heading rows ----

TEST_F(V2Test, HeadingFlagsOverwriteTheThirdRow) {
    // Four flags, 1, 2, 3 and 5, compete for three rows. Flag 5 gives unit 3 with format 1, as in
    // the base chart, and lands in the third row over what flag 3 had put there.
    ASSERT_EQ(0, Read("korbo-heads-1235"));
    SCHED& s = S();
    EXPECT_EQ((std::array<int16_t, 4>{1, 1, 3, 0}), s.nHeadUnit);
    EXPECT_EQ(1, s.aHeadFormat[0]);
    EXPECT_EQ(5, s.aHeadFormat[1]);
    EXPECT_EQ(1, s.aHeadFormat[2]);
    EXPECT_EQ(2, s.nHeadRowDrawn);
}

// The read ends with result 0 at the second grid word. What came before is kept, and later
// settings, heading rows and lines stay as the chart had them.
TEST_F(V2Test, StopAtAGridWordLeavesTheRest) {
    const SCHED before = S();
    EXPECT_EQ(0, Read("korbo-stop-131"));
    SCHED& s = S();
    EXPECT_EQ(20, s.aHorzGrid[0]);
    EXPECT_EQ(before.aHorzGrid[3], s.aHorzGrid[3]) << "the stopping value is not kept";
    EXPECT_EQ(before.aHorzGrid[4], s.aHorzGrid[4]);
    EXPECT_EQ(before.aVertGrid[0], s.aVertGrid[0]);
    EXPECT_EQ(before.nHeadUnit, s.nHeadUnit) << "the heading rows as the chart had them";
    EXPECT_EQ(before.aHeadFormat, s.aHeadFormat);
    EXPECT_EQ(before.nFreeTextLast, s.nFreeTextLast);
    EXPECT_EQ(before.nLastLine, s.nLastLine) << "no lines read";
    // The base file holds 0 for this field, so the 1 shows that the read did not get that far.
    EXPECT_EQ(1, s.bLegendFrame);
}

// The end of the data at this point counts as success, not as an error. Fields already read stay,
// and since the conversions come later, no palette entry is built.
TEST_F(V2Test, FileEndingAfterTheLegendHeight) {
    const SCHED before = S();
    EXPECT_EQ(0, Read("korbo-cut-118"));
    SCHED& s = S();
    EXPECT_EQ(12, s.nLinesPerPage);
    EXPECT_DOUBLE_EQ(1.5, s.dLegendHeight);
    EXPECT_EQ(before.nHeadUnit, s.nHeadUnit);
    EXPECT_EQ(before.aHorzGrid, s.aHorzGrid);
    EXPECT_EQ(before.aVertGrid, s.aVertGrid);
    EXPECT_EQ(before.nLastLine, s.nLastLine);
    EXPECT_EQ(before.nLastSymbol, s.nLastSymbol);
    EXPECT_EQ(before.aLegendSym, s.aLegendSym) << "no legend conversion";
    EXPECT_EQ(before.aLegendPick, s.aLegendPick);
    EXPECT_EQ(before.aPaletteSym, s.aPaletteSym);
    EXPECT_EQ(-1, nSymPaletteLast);
}

// ---- Lines: none, and merging ----

TEST_F(V2Test, NoLinesOutsideAMerge) {
    // Result 1 sets this case apart from success (0) and failure (-1). The fields ahead of the
    // lines have been read by then, so the legend still has its last index of 2.
    EXPECT_EQ(1, Read("korbo-no-lines"));
    SCHED& s = S();
    EXPECT_EQ(-1, s.nLastLine);
    EXPECT_EQ(-1, s.nLastSymbol);
    EXPECT_EQ(1, s.bLegendFrame) << "the fields behind the lines are not read";
    EXPECT_EQ(2, s.nLegendLast);
}

// Tests with bMergeChart set, where the file's lines are added to a chart that already has
// content. BuildOwnChart must run before the read, and before any copy of the chart taken for
// comparison.
class V2Merge : public V2Test {
  protected:
    // A chart of five lines (0..4) with texts, two symbols on line 1 and two free texts.
    void BuildOwnChart() {
        SCHED& s = S();
        kit::ChartBuilder b;
        // The argument is the last line's index, not a count, hence the loop up to and including
        // 4.
        b.Lines(4);
        for (int n = 0; n <= 4; ++n) {
            char text[20];
            std::snprintf(text, sizeof text, "own %d", n);
            ASSERT_EQ(1, SetCellText(0, n, text, 0));
        }
        // The shapes are palette entries. Entry 3 is chosen so that the merge test can see what it
        // shows after the palette is rebuilt.
        b.Symbol(1, kit::SymbolSpec{.shape = 3});
        b.Symbol(1, kit::SymbolSpec{.shape = 0});
        // Room for two texts is made first, then the last index is set to 1. The counters are
        // plain markers that the tests expect back unchanged.
        ASSERT_TRUE(GrowFreeTexts());
        ASSERT_TRUE(GrowFreeTexts());
        s.nFreeTextLast = 1;
        s.nFreeTextChars = 12;
        s.nLastLine = 4; // the chart's last used line, as the load leaves it before a merge
        // Set last, once the chart is complete; it is what makes the following read append.
        bMergeChart = 1;
    }
};

TEST_F(V2Merge, AppendsTheLinesAndKeepsTheFreeTexts) {
    BuildOwnChart();
    // Copied after the chart is built, so that palette entries behind the rebuilt ones are
    // compared with this chart and not with an empty one.
    const SCHED before = S();
    ASSERT_EQ(0, Read("korbo"));
    SCHED& s = S();
    for (int n = 0; n <= 4; ++n) EXPECT_EQ("own " + std::to_string(n), Cell(n, 0, 0));
    EXPECT_EQ(1, Line(1).nLastSym);
    // The chart's own symbols keep numbers 0 and 1, so the file's first symbol gets number 2, as
    // checked below.
    EXPECT_EQ(0, Sym(1, 0));
    EXPECT_EQ(1, Sym(1, 1));
    ExpectBaseLines(5);
    EXPECT_EQ(7, s.nLastLine);
    EXPECT_EQ(1 + 6, s.nLastSymbol) << "the file's symbols are numbered after the chart's";
    EXPECT_EQ(2, Sym(5, 0));
    // The file's settings, and both palettes rebuilt from entry 0: the chart's own symbols
    // now show the file's entries.
    ExpectBaseSettings(s);
    ExpectBasePalettes(s, before);
    // The symbol still says entry 3, but the entry has been rebuilt from the file's style 70,
    // taken as 0, so the symbol is now drawn with shape 0.
    EXPECT_EQ(3, S1(1, 0).nSymShape);
    EXPECT_EQ(0, s.aPaletteSym.shape()[3]);
    // The chart's free-form texts stay.
    EXPECT_EQ(1, s.nFreeTextLast);
    EXPECT_EQ(12, s.nFreeTextChars);
}

// Unlike a plain read of this file, which ends with 1 before the later fields, a merge carries on
// past the missing lines and returns 0, because the chart has lines of its own.
TEST_F(V2Merge, FileWithoutLinesAddsNone) {
    BuildOwnChart();
    EXPECT_EQ(0, Read("korbo-no-lines"));
    SCHED& s = S();
    EXPECT_EQ(4, s.nLastLine);
    EXPECT_EQ(1, s.nLastSymbol);
    for (int n = 0; n <= 4; ++n) EXPECT_EQ("own " + std::to_string(n), Cell(n, 0, 0));
    EXPECT_EQ(1, s.nFreeTextLast);
    EXPECT_EQ(0, s.bLegendFrame) << "the fields behind the lines are read";
}

} // namespace
