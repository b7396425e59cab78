// The KV400 settings block: the writer against the generator's golden files, the reader
// against fixtures of known contents, its repairs, merge mode, early ends and damaged
// blocks.
#include "tests/files/settings_support.h"

#include "chartwin/page_geometry.h"
#include "core/palette.h"
#include "files/settings_table.h"
#include "platform/fs.h"
#include "platform/menu.h"

#include <functional>
#include <memory>
#include <vector>

using namespace settingstest;
using fieldio::Blanks;
using fieldio::FileSink;
using fieldio::FileSource;
using fieldio::StreamTarget;

namespace {

// ---- The writer ----

TEST_F(SettingsTest, ANewChartWritesTheDefaultsTemplate) {
    // The template is a 5-byte tag followed by the settings block, so substr(5) of the golden file
    // is exactly what a stream write has to give. The assertion on the next line matters for that
    // call too: on an empty string substr(5) would throw.
    const std::string golden = FixtureBytes("settings-defaults");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(golden, WriteTemplateBytes());
    // The writer can change the record while it writes, as WriterRepairsTheRecord shows, so a
    // second pass over the same chart checks that the first one left nothing behind that alters
    // the output.
    EXPECT_EQ(golden, WriteTemplateBytes()) << "a second write differs";
    EXPECT_EQ(golden.substr(5), WriteBlockToStream()) << "the stream block is the file's after the tag";
    // The flag is a global that outlives the call. It has to be 0 again after the template writes.
    EXPECT_EQ(0, bWriteTemplateTag);
}

// The block goes to a real file handle here, not to a stream, so the absent tag is a matter of
// which writer was called and not of where the bytes go.
TEST_F(SettingsTest, TheTagGoesToTheFileOnlyWhenAsked) {
    FileSink sink("settings-notag.ktp");
    ASSERT_EQ(0, WriteSettingsV400(sink.handle));
    EXPECT_EQ(FixtureBytes("settings-defaults").substr(5), sink.contents());
}

// The writer treats bad values in two ways. The zoom and two of the colours are corrected in the
// chart's own record, while the column colour stays as it is and the long face is shortened only
// in the output.
TEST_F(SettingsTest, WriterRepairsTheRecord) {
    S().nZoom = -5;
    S().nLegendColorA = -1;
    S().nChartTextColor = -1;
    S().aLeftCols[2].nColColor = -1;
    S().dPaperWidth = -0.3;
    // The 58 letters and their terminator make the 59 bytes copied below. The file field takes 55
    // characters, so three of the letters must be missing from the block.
    const std::string face58(58, 'W');
    std::memcpy(S().aRightCols[1].szColFont, face58.c_str(), 59);
    // The record can be checked only after this call, because the repairs are made to it during
    // the write.
    const std::string block = WriteBlockToStream();
    // The zoom field follows the begin marker's 22 bytes.
    EXPECT_EQ(Blanks("0·······"), block.substr(22, 8));
    EXPECT_EQ(0, S().nZoom);
    EXPECT_EQ(99, S().nLegendColorA);
    EXPECT_EQ(99, S().nChartTextColor);
    // A column colour of -1 is left alone, unlike the legend and chart text colours above, which
    // both turn from -1 into 99. It also survives the read further down.
    EXPECT_EQ(-1, S().aLeftCols[2].nColColor);
    EXPECT_EQ(face58, FieldText(S().aRightCols[1].szColFont)) << "the record keeps the long face";
    // The pattern joins three neighbouring fields: the length 55 padded to eight characters, the
    // letters, and the 10 that starts the next field. A 56th letter or a gap after the text would
    // break the match.
    EXPECT_NE(std::string::npos, block.find(Blanks("55······") + std::string(55, 'W') + Blanks("10······")));

    // One above the largest zoom that the reader's table accepts unchanged, which is 400. The
    // writer resets it to 0 just as it did the negative one.
    S().nZoom = 401;
    WriteBlockToStream();
    EXPECT_EQ(0, S().nZoom);

    // Read back into a fresh chart: every value as the file holds it.
    kit::ScopedChart other(Options());
    // SetNewChartDefaults takes no chart, so the second chart has to be current before it runs,
    // and the read that follows needs the same.
    other.MakeCurrent();
    SetNewChartDefaults();
    // With a handle of 0 the reader takes its bytes from the stream that this object sets up, and
    // with any other handle from that file.
    StreamTarget in(block);
    EXPECT_EQ(0, ReadSettingsV400(other.window, 0));
    EXPECT_EQ(99, other->nLegendColorA);
    EXPECT_EQ(99, other->nChartTextColor);
    EXPECT_EQ(-1, other->aLeftCols[2].nColColor);
    EXPECT_EQ(std::string(55, 'W'), FieldText(other->aRightCols[1].szColFont));
    EXPECT_DOUBLE_EQ(-0.3, other->dPaperWidth) << "a negative real keeps its sign";
}

// While a saved geometry is pending, the page values in the record are temporary. The writer has
// to put the saved ones back before it writes any of them, or the temporary page would end up in
// the file.
TEST_F(SettingsTest, WriterPutsASavedPageGeometryBackFirst) {
    SCHED& s = S();
    // The order is chart width, height, top, bottom, right and left margin, legend height, then
    // the left column widths. Right comes before left: 1.0 ends up in fMarginRight and 1.5 in
    // fMarginLeft. All the values differ, so a swapped pair shows.
    s.aSavedGeom = {12.5, 9.0, 0.25, 0.75, 1.0, 1.5, 2.0, 3.5, 0.5, 0, 0, 0};
    s.bPageGeomSaved = 1;
    // These two stand for the temporary page. The 30.0 and 3.0 must be replaced by the saved 12.5
    // and 0.25.
    s.dChartWidth = 30.0;
    s.fMarginTop = 3.0f;
    const std::string block = WriteBlockToStream();
    // The flag is cleared with the restore, so the saved values are used once and cannot overwrite
    // a later change to the page.
    EXPECT_EQ(0, s.bPageGeomSaved);
    EXPECT_EQ(12.5, s.dChartWidth);
    EXPECT_EQ(9.0, s.dChartHeight);
    EXPECT_EQ(0.25f, s.fMarginTop);
    EXPECT_EQ(0.75f, s.fMarginBottom);
    EXPECT_EQ(1.0f, s.fMarginRight);
    EXPECT_EQ(1.5f, s.fMarginLeft);
    EXPECT_EQ(2.0, s.dLegendHeight);
    EXPECT_EQ(3.5f, s.fLeftColWidth[0]);
    EXPECT_EQ(0.5f, s.fLeftColWidth[1]);
    // Reals are written with three decimals and padded on the right to eight characters: "12.500"
    // gets two blanks and "9.000" three. Finding the saved size in the block shows that the
    // restore came before these fields were written.
    EXPECT_NE(std::string::npos, block.find("12.500  9.000   "));
    // Without a saved geometry nothing moves.
    s.dChartWidth = 20.0;
    // The write has already cleared bPageGeomSaved, so this call finds nothing to restore and the
    // 20.0 must stay, although aSavedGeom still holds 12.5.
    RestorePageGeometry();
    EXPECT_EQ(20.0, s.dChartWidth);
}

TEST_F(SettingsTest, WriteFailuresEndTheWriter) {
    const size_t size = FixtureBytes("settings-defaults").size();
    // The budgets are bytes that still succeed: none, part of the tag, the whole tag, the tag with
    // the 22-byte begin marker (5 + 22 = 27), a place among the fields, and all but the last byte.
    // The cast keeps the list to one type, which the braces require.
    for (long budget : {0L, 3L, 5L, 27L, 1000L, static_cast<long>(size) - 1}) {
        FileSink sink("settings-full.ktp");
        FsFailWritesAfter(budget);
        EXPECT_EQ(-1, WriteTemplateV400(sink.handle)) << budget;
        // The limit belongs to the file layer and not to the sink, so it has to be lifted here or
        // it would also hit the writes that come after this loop.
        FsFailWritesAfter(-1);
    }
    for (StreamFault fault : {StreamFault::Error, StreamFault::Short}) {
        StreamTarget target;
        target.stream().SetFault(fault, 4000);
        EXPECT_EQ(-1, WriteSettingsV400(0));
        // Exactly 4000 bytes arrive for both kinds of fault. What was written before the fault
        // stays in the stream, and the writer sends nothing more after it.
        EXPECT_EQ(4000u, target.written().size());
    }
    // No current chart.
    const HWND window = hwndCurrentChart;
    // The window, the record pointer and the lock count describe the current chart together, so
    // all three are cleared to agree that there is none. The saved window goes back before
    // LockCurrentChart, which needs a chart to lock.
    hwndCurrentChart = HWND{};
    lpSched = nullptr;
    bChartLocked = 0;
    EXPECT_EQ(-1, WriteSettingsV400(0));
    EXPECT_EQ(-1, ReadSettingsV400(window, 0));
    hwndCurrentChart = window;
    LockCurrentChart();
}

// ---- Reading a fixture of known contents ----

TEST_F(SettingsTest, TheDistinctFixtureReadsFieldByField) {
    // The fixture numbers most of its fields upwards in file order, so a swapped or shifted field
    // turns up as a wrong number under its own name. A failed read ends the test at once, as the
    // comparisons would mean nothing after it.
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    SCHED& s = S();
    struct Word {
        const char* name;
        int16_t actual;
        int expected;
    };
    const auto& conn = s.aPaletteConn;
    const auto& sym = s.aPaletteSym;
    const auto& place = s.aPaletteSymPlace;
    const auto& g = s.aVertGrid;
    const auto& g2 = s.aVertGrid2;
    // Entry n of the connector palette starts at 100 + 5n, which gives 145 for entry 9. A symbol
    // entry uses 13 numbers from 150 on, so the last field of entry 15 would be 150 + 15 * 13 + 12
    // = 357. It is 356 because the shape of entry 3 is 99 and uses up no number.
    const Word words[] = {
        {"nZoom", s.nZoom, 75},
        // connector palette rows 0-4, entries 0 and 9
        {"conn fill [0]", conn[0][0], 100}, {"conn type [0]", conn[1][0], 101},
        {"conn fill pattern [0]", conn[2][0], 102}, {"conn line pattern [0]", conn[3][0], 103},
        {"conn line colour [0]", conn[4][0], 104}, {"conn fill [9]", conn[0][9], 145},
        {"conn line colour [9]", conn[4][9], 149},
        // symbol palette: fields 1-7 to rows 0, 2..7, the last field to row 1
        {"sym fill [0]", sym[0][0], 150}, {"sym shape [0]", sym[2][0], 151}, {"sym marking [0]", sym[3][0], 152},
        {"sym outline [0]", sym[4][0], 153}, {"sym mark colour [0]", sym[5][0], 154},
        {"sym spare [0]", sym[6][0], 155}, {"sym fill pattern [0]", sym[7][0], 156},
        {"date V [0]", place[0][0], 157}, {"date H [0]", place[1][0], 158}, {"text V [0]", place[2][0], 159},
        {"text H [0]", place[3][0], 160}, {"line pattern [0]", place[4][0], 161},
        {"mark-letter position [0]", sym[1][0], 162}, {"sym shape [3]", sym[2][3], 99},
        {"mark-letter position [15]", sym[1][15], 356},
        // page and calendar switches
        {"bShowPageNumber", s.bShowPageNumber, 357}, {"bShadeHolidays", s.bShadeHolidays, 364},
        {"bLandscape", s.bLandscape, 1}, {"bCustomSymbolSize", s.bCustomSymbolSize, 365},
        // frame and colours
        {"bRoundCorners", s.bRoundCorners, 366}, {"nFrameColor", s.nFrameColor, 368},
        {"nBackColor", s.nBackColor, 5}, {"nChartTextColor", s.nChartTextColor, 369},
        {"nSpareColorB", s.nSpareColorB, 372}, {"nCurDateLineWidth", s.nCurDateLineWidth, 379},
        // title line k: size, style, colour, underline
        {"title 1 size", s.aTitleLineSize[0], 380}, {"title 1 style", s.aTitleLineStyle[0][0], 381},
        {"title 1 colour", s.aTitleLineColor[0], 382}, {"title 1 underline", s.aTitleLineStyle[0][1], 383},
        {"nDefaultFontSize", s.nDefaultFontSize, 16}, {"nDefaultTextColor", s.nDefaultTextColor, 385},
        {"nTitleFontSize", s.nTitleFontSize, 387}, {"nTitleFontAttr", s.nTitleFontAttr, 389},
        {"title 2 size", s.aTitleLineSize[1], 390}, {"title 2 style", s.aTitleLineStyle[1][0], 391},
        {"title 2 colour", s.aTitleLineColor[1], 392}, {"title 2 underline", s.aTitleLineStyle[1][1], 393},
        {"title 3 underline", s.aTitleLineStyle[2][1], 397},
        // columns
        {"left 0 size", s.aLeftCols[0].nColFontSize, 398}, {"left 0 colour", s.aLeftCols[0].nColColor, 400},
        {"left 0 heading alignment", s.aLeftCols[0].nColHeadAlign, 402},
        {"left 1 cell alignment", s.aLeftColCellAlign[1], 1}, {"right 0 size", s.aRightCols[0].nColFontSize, 423},
        {"right 4 heading alignment", s.aRightCols[4].nColHeadAlign, 447},
        {"right 4 cell alignment", s.aRightColCellAlign[4], 2},
        // text styles; symbol style k is element k-1
        {"nLineTextSize", s.nLineTextSize, 448}, {"nLineTextColor", s.nLineTextColor, 373},
        {"heading 0 size", s.aHeadFontSize[0], 455}, {"heading 0 colour", s.aHeadFontColor[0], 457},
        {"heading 3 underline", s.aHeadFontAttr[3], 470}, {"symbol 1 size", s.aSymFontSize[0], 475},
        {"symbol 1 colour", s.aSymFontColor[0], 370}, {"symbol 1 underline", s.aSymFontAttr[0], 477},
        {"symbol 2 size", s.aSymFontSize[1], 478}, {"symbol 2 colour", s.aSymFontColor[1], 480},
        {"symbol 3 style", s.aSymFontStyle[2], 483}, {"symbol 3 underline", s.aSymFontAttr[2], 485},
        {"nLegendFontAttr", s.nLegendFontAttr, 489},
        // legend entries
        {"nLegendLast", s.nLegendLast, 1}, {"pick symbol 1 [0]", s.aLegendPick[0][0], 490},
        {"pick symbol 2 [0]", s.aLegendPick[1][0], 491}, {"pick connector [0]", s.aLegendPick[2][0], 492},
        {"shown symbol 1 [0]", s.aLegendSym[0][0], 493}, {"shown connector [1]", s.aLegendSym[2][1], 501},
        {"nLinesPerPage", s.nLinesPerPage, 502},
        // horizontal grid: fields to words 1, 2, 0, 3, 4, 5
        {"horz word 1", s.aHorzGrid[1], 503}, {"horz word 2", s.aHorzGrid[2], 504},
        {"horz word 0", s.aHorzGrid[0], 505}, {"horz word 3", s.aHorzGrid[3], 506},
        {"horz word 4", s.aHorzGrid[4], 507}, {"horz word 5", s.aHorzGrid[5], 508},
        // vertical grid: shown, line type, frequency, colour per unit
        {"yearly shown", g[0], 509}, {"yearly type", g[4], 510}, {"yearly freq", g[5], 511},
        {"yearly colour", g[6], 512}, {"quarterly shown", g[10], 513}, {"quarterly type", g[12], 514},
        {"quarterly freq", g[13], 515}, {"quarterly colour", g[14], 516}, {"monthly shown", g[15], 517},
        {"monthly type", g[17], 518}, {"monthly freq", g[18], 519}, {"monthly colour", g[19], 520},
        {"weekly shown", g[20], 521}, {"weekly type", g[22], 522}, {"weekly freq", g[23], 523},
        {"weekly colour", g[24], 524}, {"daily shown", g[25], 525}, {"daily type", g[27], 526},
        {"daily freq", g[28], 527}, {"daily colour", g[29], 528}, {"hourly shown", g[30], 529},
        {"hourly type", g2[0], 530}, {"hourly freq", g2[1], 531}, {"hourly colour", g2[2], 532},
        {"minutes shown", g[31], 533}, {"minutes type", g2[3], 534}, {"minutes freq", g2[4], 535},
        {"minutes colour", g2[5], 536}, {"30 min shown", g2[6], 537}, {"30 min type", g2[7], 538},
        {"30 min freq", g2[8], 539}, {"30 min colour", g2[9], 540}, {"15 min shown", g2[10], 541},
        {"15 min type", g2[11], 542}, {"15 min freq", g2[12], 543}, {"15 min colour", g2[13], 544},
        {"work flags untouched", g[1], 1},
        // heading levels
        {"nHeadUnit[0]", s.nHeadUnit[0], 545}, {"aHeadFreq[0]", s.aHeadFreq[0], 549},
        {"aHeadAlign[3]", s.aHeadAlign[3], 572},
        // legend options
        {"bLegendFrame", s.bLegendFrame, 573}, {"nLegendCols", s.nLegendCols, 575},
        {"nLegendColorA", s.nLegendColorA, 577}, {"aLegendSpare[0]", s.aLegendSpare[0], 578},
        {"aLegendSpare[1]", s.aLegendSpare[1], 579}, {"aLegendSpare[2]", s.aLegendSpare[2], 0},
        // switches
        {"nTitleAlign", s.nTitleAlign, 580}, {"bPrintGray", bPrintGray, 584}, {"bHeadBottom", s.bHeadBottom, 593},
        // vertical connectors
        {"vconn colour [0]", s.aPaletteVConn[0][0], 594}, {"vconn pattern [0]", s.aPaletteVConn[1][0], 595},
        {"vconn shape [3]", s.aPaletteVConn[2][3], 605},
        // paper, screen face, fiscal-year grid: words 2, 7, 8, 9
        {"bShowCurDateLine", s.bShowCurDateLine, 606}, {"bHelvOnScreen", bHelvOnScreen, 607},
        {"fiscal shown", g[2], 608}, {"fiscal type", g[7], 609}, {"fiscal freq", g[8], 610},
        {"fiscal colour", g[9], 611},
        // dates and the working day
        {"start month", s.dtStart.nMonth, 3}, {"start day", s.dtStart.nDay, 15}, {"start year", s.dtStart.nYear, 2025},
        {"nWorkStartHour", s.nWorkStartHour, 8}, {"nWorkStartMinute", s.nWorkStartMinute, 0},
        {"nLabelSpacing", s.nLabelSpacing, 612}, {"nLineWeight", s.nLineWeight, 613},
        {"end month", s.dtEnd.nMonth, 11}, {"end day", s.dtEnd.nDay, 20}, {"end year", s.dtEnd.nYear, 2027},
        {"nWorkEndHour", s.nWorkEndHour, 17}, {"nWorkEndMinute", s.nWorkEndMinute, 30},
        // printing, toolbox, object defaults
        {"bHideBorder", s.bHideBorder, 614}, {"nPrintScaling", nPrintScaling, 615},
        {"nSpareSetting", nSpareSetting, 616}, {"nSymDateFormat", s.nSymDateFormat, 618},
        {"bFiscalYearSub1", s.bFiscalYearSub1, 619}, {"nToolboxSymRows", s.nToolboxSymRows, 620},
        {"bFontSize31", s.bFontSize31, 624}, {"line colour", s.aLineObjDefaults[0], 625},
        {"box background", s.aBoxObjDefaults[0], 628}, {"circle pattern", s.aCircleObjDefaults[2], 633},
    };
    // Every row fails at this same line, so the name is what tells which field is wrong. EXPECT
    // and not ASSERT lets one run report all the wrong fields.
    for (const Word& w : words) EXPECT_EQ(w.expected, w.actual) << w.name;

    // The marking letters: the low byte of each field.
    EXPECT_EQ('A', sym.aMarkLetters[0]);
    // The cast is needed where plain char is signed: the stored letter is then -23, and a bare
    // 0xE9 would be compared as 233.
    EXPECT_EQ(static_cast<char>(0xE9), sym.aMarkLetters[3]);
    EXPECT_EQ('P', sym.aMarkLetters[15]);

    // The record keeps its texts in char arrays. They are turned into strings here so that the
    // comparison is by content and not by address.
    struct Text {
        const char* name;
        std::string actual;
        std::string expected;
    };
    // Texts that end in "!" reach the last character a field can carry, so a reader that stops one
    // short loses the mark. The face of 54 letters and "!" has 55 characters, the longest the
    // writer puts out; a face of 56 makes the read fail in the repairs table.
    const Text texts[] = {
        {"outline 3", FieldText(s.aPaletteSymFile[3]), "STAR.SYM"},
        {"outline 9 fills its field", FieldText(s.aPaletteSymFile[9]), "OUTLINE09.SYM"},
        {"outline 0", FieldText(s.aPaletteSymFile[0]), ""},
        {"szTitle1Font", FieldText(s.szTitle1Font), "Title One Face"},
        {"szDefaultFont", FieldText(s.szDefaultFont), "Default Face"},
        {"szTitleFont", FieldText(s.szTitleFont), "Chart Face"},
        {"szChartFont", FieldText(s.szChartFont), "Chart Face"},
        {"szTitle3Font", FieldText(s.szTitle3Font), "Title Three Face"},
        {"left 0 heading 1", FieldText(s.aLeftCols[0].szColHead1), std::string(59, 'H') + "!"},
        {"left 0 heading 2", FieldText(s.aLeftCols[0].szColHead2), "L0 head two"},
        {"left 0 face", FieldText(s.aLeftCols[0].szColFont), "L0 Face"},
        {"right 3 heading 1", FieldText(s.aRightCols[3].szColHead1), "R3 head one"},
        {"right 4 face", FieldText(s.aRightCols[4].szColFont), std::string(54, 'F') + "!"},
        {"szLineFont", FieldText(s.szLineFont), "Task Line Face"},
        {"heading 0 face", FieldText(s.aHeadFont[0]), "Heading Zero"},
        {"heading 3 face", FieldText(s.aHeadFont[3]), "Heading Three"},
        {"szSymFont2", FieldText(s.szSymFont2), "Symbol Two Face"},
        {"szLegendFont", FieldText(s.szLegendFont), "Legend Face"},
        {"legend 0 text 1", FieldText(s.aLegendText1[0]), "First entry, line one"},
        {"legend 1 text 1 fills its field", FieldText(s.aLegendText1[1]), std::string(50, 'L')},
        {"legend 1 text 2", FieldText(s.aLegendText2[1]), "Second entry"},
        {"legend 2 text 1", FieldText(s.aLegendText1[2]), ""},
        {"month 1", FieldText(s.aDateNames[0].szMonthName), "Januar"},
        {"month 1 short", FieldText(s.aDateNames[0].szMonthShort), "Jan."},
        {"month 1 letter", FieldText(s.aDateNames[0].szMonthLetter), "Ja"},
        {"month 12", FieldText(s.aDateNames[11].szMonthName), "Dezember!Dezember!"},
        {"month 12 letter", FieldText(s.aDateNames[11].szMonthLetter), "Dez"},
        {"Sunday", FieldText(s.aDateNames[0].szWeekdayName), "Sonntag"},
        {"Saturday short", FieldText(s.aDateNames[6].szWeekdayShort), "Samstag"},
        {"Saturday letter", FieldText(s.aDateNames[6].szWeekdayLetter), "Sa"},
        {"record 7 weekday stays empty", FieldText(s.aDateNames[7].szWeekdayName), ""},
        {"szPageWord", FieldText(s.szPageWord), "Seite"},
        {"szOfWord", FieldText(s.szOfWord), "von"},
    };
    for (const Text& t : texts) EXPECT_EQ(t.expected, t.actual) << t.name;

    struct Real {
        const char* name;
        double actual;
        double expected;
    };
    // The margins are floats that widen to double here, so the expected values need the f suffix.
    // The float nearest 0.6 differs from the double 0.6 by far more than EXPECT_DOUBLE_EQ allows.
    // Widths such as 2.5 and 0.375 are exact in both types.
    const Real reals[] = {
        {"dChartWidth", s.dChartWidth, 14.0},          {"dChartHeight", s.dChartHeight, 10.25},
        {"fLeftColWidth[0]", s.fLeftColWidth[0], 2.5}, {"fLeftColWidth[4]", s.fLeftColWidth[4], 0.375},
        {"fRightColWidth[0]", s.fRightColWidth[0], 1.5}, {"fRightColWidth[4]", s.fRightColWidth[4], 0.25},
        {"dSymbolSize", s.dSymbolSize, 1.6},           {"dLegendHeight", s.dLegendHeight, 1.75},
        {"dPaperWidth", s.dPaperWidth, 13.25},         {"dPaperHeight", s.dPaperHeight, 9.75},
        {"fMarginTop", s.fMarginTop, 0.6f},            {"fMarginBottom", s.fMarginBottom, 0.7f},
        {"fMarginLeft", s.fMarginLeft, 0.8f},          {"fMarginRight", s.fMarginRight, 0.9f},
    };
    for (const Real& r : reals) EXPECT_DOUBLE_EQ(r.expected, r.actual) << r.name;
}

TEST_F(SettingsTest, TheDistinctFixtureReadsThenWritesItself) {
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    // Byte equality covers what the field list above leaves out. It also needs the settings that
    // live outside the record, such as bPrintGray and nPrintScaling, to go back into the file as
    // they were read.
    EXPECT_EQ(FixtureBytes("settings-distinct"), WriteTemplateBytes());
}

TEST_F(SettingsTest, AStreamReadsLikeAFile) {
    const std::string block = FixtureBytes("settings-distinct").substr(5);
    {
        // The braces end the input stream before the block is written to another one below.
        StreamTarget in(block);
        ASSERT_EQ(0, ReadSettingsV400(Chart().window, 0));
        // The reader must stop exactly at the end of the block. One byte too few or too many would
        // put whatever follows in a stream out of step.
        EXPECT_EQ(block.size(), in.position());
    }
    EXPECT_EQ(75, S().nZoom);
    EXPECT_EQ(633, S().aCircleObjDefaults[2]);
    EXPECT_EQ(block, WriteBlockToStream());
}

// ---- The reader's repairs ----

struct RepairCase {
    const char* fixture;
    // May be empty, and then the case starts from the plain defaults. Cases that end early use it
    // to plant a value such as 77 in a field the reader should not reach.
    std::function<void(SCHED&)> before; // set-up beyond a new chart
    int16_t result;
    // Runs for failing reads as well, because fields read before the failure stay in the record.
    // It is called without a test for empty, so every case has to supply one.
    std::function<void(SCHED&)> check;
};

// Inherits the whole set-up of SettingsTest and adds nothing. The separate name lets the table be
// run on its own.
class SettingsRepairs : public SettingsTest {};

TEST_F(SettingsRepairs, Table) {
    const RepairCase cases[] = {
        {"settings-zoom-400", nullptr, 0, [](SCHED& s) { EXPECT_EQ(400, s.nZoom); }},
        {"settings-zoom-150", nullptr, 0, [](SCHED& s) { EXPECT_EQ(150, s.nZoom); }},
        {"settings-zoom-negative", [](SCHED& s) { s.aPaletteConn[0][0] = 77; }, -1,
         [](SCHED& s) { EXPECT_EQ(77, s.aPaletteConn[0][0]) << "nothing after the zoom is read"; }},
        {"settings-repairs", nullptr, 0,
         [](SCHED& s) {
             EXPECT_EQ(18, s.nChartTextColor);
             EXPECT_EQ(0, s.nDefaultTextColor);
             EXPECT_EQ(0, s.nLineTextColor) << "its second field is stored as read";
             EXPECT_EQ(0, s.aSymFontColor[0]) << "its second field is stored as read";
             EXPECT_EQ(18, s.aTitleLineColor[0]);
             EXPECT_EQ(18, s.nCurDateLineColor);
             EXPECT_EQ(18, s.nSpareColorA);
             EXPECT_EQ(0, s.nBackColor);
             EXPECT_EQ(14, s.nDefaultFontSize);
             EXPECT_EQ(12, s.aSymFontSize[2]);
             EXPECT_EQ(18, s.aHeadFontColor[1]);
             EXPECT_EQ(-1, s.aHeadFontAttr[3]);
             EXPECT_EQ(0, s.aHeadFontColor[3]) << "a negative underline clears the colour";
             EXPECT_EQ(0, s.aLeftColCellAlign[0]);
             EXPECT_EQ(0, s.aRightColCellAlign[4]);
             EXPECT_DOUBLE_EQ(4.25, s.dLegendHeight);
             EXPECT_EQ(1, s.aHeadFreq[0]);
             EXPECT_EQ(1, s.aHeadFreq[1]);
             // The frequency of -9999 comes through as it is, while the other three levels end up
             // as 1.
             EXPECT_EQ(-9999, s.aHeadFreq[2]);
             EXPECT_EQ(1, s.aHeadFreq[3]);
             EXPECT_EQ(3, s.nLegendCols);
             EXPECT_EQ(1, s.nSettingsSpareB);
             EXPECT_EQ(1, s.bShowCurDateLine);
             EXPECT_EQ(0, bHelvOnScreen);
             EXPECT_DOUBLE_EQ(10.5, s.dPaperWidth);
             EXPECT_DOUBLE_EQ(8.0, s.dPaperHeight);
             EXPECT_EQ(0, s.aVertGrid[2]);
             EXPECT_EQ(0, s.aVertGrid[7]);
             EXPECT_EQ(1, s.aVertGrid[8]);
             EXPECT_EQ(1, s.aVertGrid[9]);
             EXPECT_EQ(5.0f, s.fMarginTop) << "not above half the width";
             EXPECT_EQ(0.5f, s.fMarginBottom);
             EXPECT_EQ(0.5f, s.fMarginLeft);
             EXPECT_EQ(-0.25f, s.fMarginRight) << "a negative margin is kept";
         }},
        {"settings-legend-height-small", nullptr, 0, [](SCHED& s) { EXPECT_EQ(0.0, s.dLegendHeight); }},
        {"settings-legend-height-negative", [](SCHED& s) { s.aHorzGrid[2] = 7; }, -1,
         [](SCHED& s) {
             // The height is set to 0 in the record even though the read then fails, so the caller
             // is not left with the negative value.
             EXPECT_EQ(0.0, s.dLegendHeight);
             EXPECT_EQ(7, s.aHorzGrid[2]) << "the grid after it is not read";
         }},
        {"settings-lines-per-page-1", [](SCHED& s) { s.nLinesPerPage = 40; }, -1,
         [](SCHED& s) { EXPECT_EQ(2, s.nLinesPerPage); }},
        {"settings-column-zero-negative", [](SCHED& s) { s.aLeftCols[1].nColFontSize = 77; }, -1,
         [](SCHED& s) {
             EXPECT_EQ(0, s.aLeftColCellAlign[0]);
             EXPECT_EQ(77, s.aLeftCols[1].nColFontSize) << "the next column is not read";
         }},
        {"settings-chart-height-negative", [](SCHED& s) { s.dPaperHeight = 3.0; }, -1,
         [](SCHED& s) {
             // The chart height is stored before it is judged and stays at -2.0 after the failure,
             // unlike the legend height, which is set to 0. The 3.0 planted in the paper height
             // shows that the read went no further.
             EXPECT_EQ(-2.0, s.dChartHeight);
             EXPECT_EQ(3.0, s.dPaperHeight);
         }},
        {"settings-column-face-56", [](SCHED& s) { s.aRightCols[3].nColFontSize = 77; }, -1,
         [](SCHED& s) { EXPECT_EQ(10, s.aRightCols[3].nColFontSize) << "the columns before it were read"; }},
    };
    for (const RepairCase& c : cases) {
        // The checks run inside lambdas that do not know their fixture. The trace adds its name to
        // every failure in them.
        SCOPED_TRACE(c.fixture);
        S();
        // A case leaves its values in the chart, and a failed read leaves half a block, so each
        // one starts again from the defaults. The set-up has to come afterwards, or the defaults
        // would wipe out the planted value.
        SetNewChartDefaults();
        if (c.before) c.before(S());
        // A wrong result does not end the loop: the case is still checked and the remaining
        // fixtures still run.
        EXPECT_EQ(c.result, ReadFixture(c.fixture));
        c.check(S());
    }
}

// The pane brush belongs to the window class and not to the chart record, so the parts of this
// test share it. The brush is renewed or left alone depending on the device, the start-up state
// and whether the chart has its main pane.
TEST_F(SettingsTest, BackgroundAndThePaneBrush) {
    // Out of range: White, and a White brush in the pane class; the old brush is gone.
    HBRUSH before = PaneBrush();
    ASSERT_EQ(0, ReadFixture("settings-repairs"));
    EXPECT_EQ(nColorWhite, S().nBackColor);
    EXPECT_EQ(RGB(255, 255, 255), PaneBrushColor());
    COLORREF c;
    EXPECT_FALSE(BrushColor(before, &c)) << "the replaced brush is deleted";

    // A colour of the palette gives its brush.
    SetNewChartDefaults();
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    EXPECT_EQ(5, S().nBackColor);
    // The first comparison ties the brush to palette entry 5, the second fixes that entry as pure
    // green. With the first alone, a wrong palette would agree with itself.
    EXPECT_EQ(PaletteRGB(5), PaneBrushColor());
    EXPECT_EQ(RGB(0, 255, 0), PaneBrushColor());

    // A device of two colours: any background reads White.
    SetNewChartDefaults();
    // The file still says 5, but with two device colours the stored background becomes White as
    // well, not just the brush. The count goes back to 256 because the later parts expect the
    // palette colours.
    nDeviceColors = 2;
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    EXPECT_EQ(nColorWhite, S().nBackColor);
    EXPECT_EQ(RGB(255, 255, 255), PaneBrushColor());
    nDeviceColors = 256;

    // While the program starts: the stored value, and the brush untouched.
    SetNewChartDefaults();
    // A colour that no read in this test produces, so a brush left over from an earlier part
    // cannot be mistaken for this one.
    SetPaneBrush(RGB(1, 2, 3));
    before = PaneBrush();
    bStartupState = 1;
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    EXPECT_EQ(5, S().nBackColor);
    // The handles are compared and not the colours, so a new brush of the same colour would fail
    // too.
    EXPECT_EQ(before, PaneBrush());
    bStartupState = 0;
    ASSERT_EQ(0, ReadFixture("settings-repairs"));
    EXPECT_EQ(0, S().nBackColor);

    // A chart without its main pane leaves the class brush alone.
    SetNewChartDefaults();
    SetPaneBrush(RGB(1, 2, 3));
    before = PaneBrush();
    // The pane is taken away after the defaults are set and given back at the end, so only this
    // read sees a chart without it. The background is still stored in the record; only the brush
    // is skipped.
    S().hwndMainPane = HWND{};
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    EXPECT_EQ(5, S().nBackColor);
    EXPECT_EQ(before, PaneBrush());
    S().hwndMainPane = Pane();
}

TEST_F(SettingsTest, ZoomAndPageNumberCheckMarks) {
    // At most one of these items is checked after a read. A zoom of 75 marks 551, the 0 of a new
    // chart marks 553 and 400 marks 555. A zoom of 150 has no item, so none is marked.
    constexpr UINT kZoomItems[] = {550, 551, 552, 553, 554, 555};
    struct Case {
        const char* fixture;
        UINT zoomItem; // 0: none checked
        bool pageNumbers;
    } cases[] = {
        {"settings-defaults", 553, true},
        {"settings-distinct", 551, true},
        {"settings-zoom-400", 555, true},
        {"settings-zoom-150", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        SetNewChartDefaults();
        // Marks left from before, which the reader must clear.
        for (UINT item : {550u, 554u}) CheckMenuItem(hMainMenu, item, MF_BYCOMMAND | MF_CHECKED);
        // The mark starts as the opposite of what is expected, so a reader that never touches it
        // fails whichever way the case goes.
        CheckMenuItem(hMainMenu, 610, MF_BYCOMMAND | (c.pageNumbers ? MF_UNCHECKED : MF_CHECKED));
        ASSERT_EQ(0, ReadFixture(c.fixture));
        // All six items are looked at, not just the expected one, so a stale mark on 550 or 554 is
        // noticed. A zoomItem of 0 equals none of them and therefore requires all six to be clear.
        for (UINT item : kZoomItems) EXPECT_EQ(item == c.zoomItem, kit::MainMenuItemChecked(item)) << item;
        EXPECT_EQ(c.pageNumbers, kit::MainMenuItemChecked(610));
    }
    // A negative zoom fails before the marks are touched.
    SetNewChartDefaults();
    // Item 551 is checked beforehand because the failing read has to leave it so. Clearing the old
    // marks before testing the zoom would lose it.
    CheckMenuItem(hMainMenu, 551, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_EQ(-1, ReadFixture("settings-zoom-negative"));
    EXPECT_TRUE(kit::MainMenuItemChecked(551));
    // A merge takes the merged file's zoom, and its mark.
    SetNewChartDefaults();
    bMergeChart = 1;
    EXPECT_EQ(0, ReadFixture("settings-zoom-400"));
    bMergeChart = 0;
    EXPECT_TRUE(kit::MainMenuItemChecked(555));
    // Without a menu nothing is checked and nothing fails.
    kit::RemoveTestMainMenu();
    SetNewChartDefaults();
    EXPECT_EQ(0, ReadFixture("settings-distinct"));
}

TEST_F(SettingsTest, EmptyFacesTakeTheChartFace) {
    // Every face empty: the chart face becomes "Modern" and every other face follows,
    // the title-line-1 and default faces, read before it, included.
    std::memset(S().szTitle2Font, 'x', 59); // a longer text before: the face read replaces it whole
    ASSERT_EQ(0, ReadFixture("settings-faces-empty"));
    SCHED& s = S();
    for (const char* face : {s.szTitleFont, s.szChartFont, s.szTitle1Font, s.szDefaultFont, s.szTitle2Font,
                             s.szTitle3Font, s.szLineFont, s.szPageFont, s.aHeadFont[0], s.aHeadFont[3],
                             s.szAsOfFont, s.szSymFont, s.szSymFont2, s.szSymFont3, s.szLegendFont,
                             s.aLeftCols[0].szColFont, s.aLeftCols[4].szColFont, s.aRightCols[0].szColFont,
                             s.aRightCols[4].szColFont}) {
        // The comparison runs to the first terminator. Had the reader copied the letters without
        // one, the second title face would still show the x characters put there above.
        EXPECT_STREQ("Modern", face);
    }

    // The chart face "Arial" and empty column faces: every column gets "Arial", whatever
    // the chart face was before.
    SetNewChartDefaults();
    // "Courier" is planted as the old chart face and in every column. A column that kept its own
    // face, or took the chart face before the new one was read, would show it instead of "Arial".
    std::strcpy(S().szChartFont, "Courier");
    // The loop goes over pointers because a braced list of the arrays themselves would hold
    // copies, and the faces would be changed in those and not in the chart.
    for (auto* cols : {&S().aLeftCols, &S().aRightCols})
        for (COLUMNDEF& c : *cols) std::strcpy(c.szColFont, "Courier");
    ASSERT_EQ(0, ReadFixture("settings-faces-columns-empty"));
    EXPECT_STREQ("Arial", S().szChartFont);
    for (auto* cols : {&S().aLeftCols, &S().aRightCols})
        for (COLUMNDEF& c : *cols) EXPECT_STREQ("Arial", c.szColFont);
}

// ---- Legend entries ----

TEST_F(SettingsTest, ALegendCountBeyondTheRecordIsReadButNotStored) {
    ASSERT_EQ(0, ReadFixture("settings-legend-40"));
    SCHED& s = S();
    // The field holds the index of the last entry and not a count. The record has room for 15
    // entries, so a file with 40 gives 14 here and not 39.
    EXPECT_EQ(14, s.nLegendLast);
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ("Entry " + std::to_string(k), FieldText(s.aLegendText1[k]));
        EXPECT_EQ("Second line " + std::to_string(k), FieldText(s.aLegendText2[k]));
        // Within the 15 stored entries the symbol number is simply k, while the connector number
        // starts again at 10: entry 12 has symbol 12 and connector 2. A mix-up of the two rows
        // therefore shows from entry 10 on.
        EXPECT_EQ(k % 16, s.aLegendPick[0][k]);
        EXPECT_EQ(k % 10, s.aLegendPick[2][k]);
        EXPECT_EQ(1000 + k, s.aLegendSpare[k]);
    }
    // The fields after all 40 entries and spare words are in step.
    EXPECT_EQ(7, s.nLegendColorA);
    // The 25 entries without room still have to be read through. If the reader stopped after 15,
    // these later fields would be filled from legend text.
    EXPECT_EQ(2, s.nTitleAlign);
    EXPECT_EQ(25, s.nEqualMonthDays);
    EXPECT_EQ(1, s.bHeadBottom);
    EXPECT_EQ("de", FieldText(s.szOfWord));
}

TEST_F(SettingsTest, ANegativeLegendCountReadsNoEntries) {
    // The defaults fixture has -1: no entries and no spare words, and the block reads.
    S().nLegendLast = 3;
    // The text is planted to show that a count of -1 does not clear old entries. Only the count
    // changes, and what lies beyond it stays in the record.
    std::strcpy(S().aLegendText1[0], "kept");
    ASSERT_EQ(0, ReadFixture("settings-defaults"));
    EXPECT_EQ(-1, S().nLegendLast);
    EXPECT_EQ("kept", FieldText(S().aLegendText1[0]));
}

TEST_F(SettingsTest, ShorterLegendTextsReplaceLongerOnes) {
    // All 50 characters are filled, with no terminator among them. The new text has 21, so any z
    // left after it would show up in the string.
    std::memset(S().aLegendText1[0], 'z', 50);
    std::memset(S().aLegendText2[1], 'z', 50);
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    EXPECT_EQ("First entry, line one", FieldText(S().aLegendText1[0]));
    EXPECT_EQ("Second entry", FieldText(S().aLegendText2[1]));
}

// ---- Early ends ----

TEST_F(SettingsTest, ANegativeLegendColumnCountEndsTheBlockEarly) {
    // A second result beside the return value: the read can succeed with 0 and still stop before
    // the end of the block, and then this becomes 1.
    int16_t early = 0;
    ASSERT_EQ(0, ReadFixture("settings-legend-cols-negative", &early));
    EXPECT_EQ(1, early) << "the caller learns that fields are left in the file";
    SCHED& s = S();
    EXPECT_EQ(3, s.nLegendCols);
    // This word and the next come before the column count in the block, so they carry the file's
    // numbers. The values from the background colour on are those of the new chart.
    EXPECT_EQ(573, s.bLegendFrame);
    EXPECT_EQ(574, s.nLegendSpareWord);
    EXPECT_EQ(18, s.nLegendBackColor) << "not read";
    // Everything after it keeps the new chart's values.
    EXPECT_EQ(4, s.nToolboxSymRows);
    EXPECT_EQ(5, s.nToolboxConnRows);
    EXPECT_EQ(1, s.nToolboxVConnRows);
    EXPECT_EQ(0.5f, s.fMarginTop);
    EXPECT_EQ(0.5f, s.fMarginRight);
    EXPECT_EQ(18, s.aLineObjDefaults[0]);
    EXPECT_EQ(19, s.aBoxObjDefaults[0]);
    EXPECT_EQ(0, s.aLegendSpare[0]);
    EXPECT_EQ(1, s.dtStart.nMonth);

    // A template keeps the plain result.
    SetNewChartDefaults();
    FileSource file(FixtureBytes("settings-legend-cols-negative"), "settings-template.ktp");
    // ReadTemplateV400 has no way to report an early end, so a shortened template looks like a
    // complete one to its caller. It reads the tag itself and therefore gets the file from its
    // first byte.
    EXPECT_EQ(0, ReadTemplateV400(Chart().window, file.handle));
    EXPECT_EQ(3, S().nLegendCols);

    struct Case {
        const char* fixture;
        std::function<void(SCHED&)> check;
    } others[] = {
        {"settings-legend-frame-negative", [](SCHED& s) { EXPECT_EQ(1, s.bLegendFrame); }},
        {"settings-legend-back-negative", [](SCHED& s) {
             // The negative background is replaced by 99 before the read stops. The legend colour
             // after it still has the new chart's 18.
             EXPECT_EQ(99, s.nLegendBackColor);
             EXPECT_EQ(18, s.nLegendColorA);
         }}};
    for (const Case& c : others) {
        SetNewChartDefaults();
        // Cleared for each case, since a 1 left by the one before would let a missing report pass.
        early = 0;
        EXPECT_EQ(0, ReadFixture(c.fixture, &early)) << c.fixture;
        EXPECT_EQ(1, early) << c.fixture;
        c.check(S());
    }
    // Starts as 1 to prove that a complete read writes 0 here and does not just leave the variable
    // alone.
    early = 1;
    SetNewChartDefaults();
    EXPECT_EQ(0, ReadFixture("settings-defaults", &early));
    EXPECT_EQ(0, early);
}

// ---- Merging ----

TEST_F(SettingsTest, MergingKeepsTheOpenChartsSettings) {
    SCHED& s = S();
    // Byte copies, so that the comparison below sees every byte of the record.
    auto before = std::make_unique<SCHED>();
    auto expectedCopy = std::make_unique<SCHED>();
    std::memcpy(before.get(), &s, sizeof(SCHED));
    // Assigning one record to another need not carry the padding between its fields, and memcmp
    // would then report a difference where no setting has changed.
    std::memcpy(expectedCopy.get(), &s, sizeof(SCHED));
    SCHED& expected = *expectedCopy;
    // These two settings are globals outside the record, so the comparison of the record cannot
    // cover them. The file has 584 and 607 for them, and neither value may arrive.
    const int16_t gray = bPrintGray, helv = bHelvOnScreen;
    bMergeChart = 1;
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    bMergeChart = 0;

    expected.nZoom = 75;
    expected.aSymFontSize[1] = 478;
    expected.aHorzGrid[1] = 503;
    // The result is 1, not the 573 that an ordinary read of this fixture stores.
    expected.bLegendFrame = 1;
    // The paper size follows the open chart and not the file's 13.25 by 9.75: 11.0 - 0.7 = 10.3
    // and 8.5 - 0.7 = 7.8. It is calculated here because memcmp compares every bit, and a typed
    // 10.3 could differ in the last one.
    expected.dPaperWidth = before->dChartWidth - 0.7;
    expected.dPaperHeight = before->dChartHeight - 0.7;
    // Repairs that run on the kept values: the empty faces of symbol styles 2 and 3 take
    // the chart font, and a legend column count of 0 reads as 3.
    std::memcpy(expected.szSymFont2, before->szChartFont, 60);
    // All 60 bytes are copied, with whatever stands after the terminator, because the comparison
    // of the record sees those bytes too.
    std::memcpy(expected.szSymFont3, before->szChartFont, 60);
    expected.nLegendCols = 3;

    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(478, s.aSymFontSize[1]);
    // lineType() is word 1 of the grid, the same word that is set to 503 in the expected record.
    EXPECT_EQ(503, s.aHorzGrid.lineType());
    EXPECT_DOUBLE_EQ(10.3, s.dPaperWidth);
    EXPECT_DOUBLE_EQ(7.8, s.dPaperHeight);
    EXPECT_EQ(-1, s.nLegendLast) << "the open chart's own legend count";
    EXPECT_STREQ("Arial", s.szSymFont2);
    // The named checks come first because memcmp can only say that something differs, not which
    // field it is.
    EXPECT_EQ(0, std::memcmp(&expected, &s, sizeof(SCHED))) << "a setting beyond these changed";
    EXPECT_EQ(gray, bPrintGray);
    EXPECT_EQ(helv, bHelvOnScreen);
    EXPECT_EQ(RGB(255, 255, 255), PaneBrushColor()) << "the brush follows the kept background";
}

TEST_F(SettingsTest, MergingKeepsTheLegendCountAlsoWhenTheBlockEndsEarly) {
    // The open chart's legend column count is negative, so the merge read ends in the
    // legend options; the legend count read from the file must not survive it.
    S().nLegendLast = 2;
    S().nLegendCols = -1;
    int16_t early = 0;
    bMergeChart = 1;
    EXPECT_EQ(0, ReadFixture("settings-distinct", &early));
    bMergeChart = 0;
    EXPECT_EQ(1, early);
    EXPECT_EQ(3, S().nLegendCols);
    // The file's own value is 1, so the 2 shows that the open chart's count was put back even
    // though the block ended early.
    EXPECT_EQ(2, S().nLegendLast);

    // And a merge that fails keeps it too.
    S().nLegendLast = 4;
    bMergeChart = 1;
    const std::string bytes = FixtureBytes("settings-distinct");
    FileSource cut(bytes.substr(0, 5000), "settings-cut.ktp");
    char tag[5];
    // ReadSettingsV400 expects the handle just behind the tag, so the test reads the five bytes
    // away first.
    _lread(cut.handle, tag, 5);
    EXPECT_EQ(-1, ReadSettingsV400(Chart().window, cut.handle));
    bMergeChart = 0;
    // The failing path has to put the count back as well. The 4 differs from the file's 1 and from
    // the 2 used before.
    EXPECT_EQ(4, S().nLegendLast);
}

// ---- Damaged blocks ----

TEST_F(SettingsTest, EveryProperPrefixFails) {
    const std::string bytes = FixtureBytes("settings-defaults");
    const std::filesystem::path path = fieldio::SandboxPath("settings-prefix.ktp");
    // The lengths start at 5 because the tag is read separately and has to be complete. The first
    // round therefore leaves an empty block, and the last one lacks a single byte.
    for (size_t n = 5; n < bytes.size(); ++n) {
        fieldio::WriteFileBytes(path, bytes.substr(0, n));
        const HFILE h = _lopen(path.c_str(), OF_READ);
        ASSERT_NE(HFILE_ERROR, h);
        char tag[5];
        _lread(h, tag, 5);
        const int16_t result = ReadSettingsV400(Chart().window, h);
        // Closed before the result is checked, so that a failed assertion does not leave the file
        // open. The next round also writes to the same path again.
        _lclose(h);
        // The loop stops at the first prefix that is accepted, as one mistake in the reader could
        // otherwise be reported for a long run of lengths.
        ASSERT_EQ(-1, result) << "prefix of " << n << " bytes";
    }
    std::filesystem::remove(path);
    // The same steps on the full file must succeed. Without this the failures above could come
    // from the way the file is opened and not from the missing bytes.
    FileSource whole(bytes, "settings-whole.ktp");
    char tag[5];
    _lread(whole.handle, tag, 5);
    EXPECT_EQ(0, ReadSettingsV400(Chart().window, whole.handle));
}

TEST_F(SettingsTest, AStreamThatFailsMidwayFailsTheBlock) {
    const std::string block = FixtureBytes("settings-distinct").substr(5);
    // The faults fall on the first byte, inside the 22-byte begin marker, on the first byte of the
    // zoom field, in the middle and on the last byte. Even with only that one missing the block
    // must be refused.
    for (size_t at : {size_t{0}, size_t{10}, size_t{22}, block.size() / 2, block.size() - 1}) {
        for (StreamFault fault : {StreamFault::Error, StreamFault::Short}) {
            SetNewChartDefaults();
            StreamTarget in(block);
            in.stream().SetFault(fault, at);
            EXPECT_EQ(-1, ReadSettingsV400(Chart().window, 0)) << at;
        }
    }
}

TEST_F(SettingsTest, TemplatesCheckTheirTag) {
    std::string bytes = FixtureBytes("settings-distinct");
    {
        // Each source uses the same file name, so the braces close one before the next is created.
        FileSource file(bytes, "settings-tag.ktp");
        EXPECT_EQ(0, ReadTemplateV400(Chart().window, file.handle));
        EXPECT_EQ(75, S().nZoom);
    }
    bytes[1] = 'v';
    {
        SetNewChartDefaults();
        FileSource file(bytes, "settings-tag.ktp");
        EXPECT_EQ(0, ReadTemplateV400(Chart().window, file.handle)) << "the tag compares without regard to case";
    }
    // The new tag is as long as the old one and the block behind it is unchanged, so only the tag
    // can be the reason for the refusal.
    bytes.replace(0, 5, "KV31A");
    {
        SetNewChartDefaults();
        FileSource file(bytes, "settings-tag.ktp");
        EXPECT_EQ(-1, ReadTemplateV400(Chart().window, file.handle));
        // The 0 is the new chart's zoom. The file has 75, so the block was not read after the tag
        // was refused.
        EXPECT_EQ(0, S().nZoom);
    }
    {
        // Three bytes are fewer than the tag needs, so this tests a file that ends inside it,
        // where the case above has a complete but different tag.
        FileSource file("KV4", "settings-tag.ktp");
        EXPECT_EQ(-1, ReadTemplateV400(Chart().window, file.handle));
    }
}

// ---- The table itself ----

TEST(SettingsTable, TextFieldsFitTheirRecordFields) {
    for (int g = 0; g < kSettingGroupCount; ++g) {
        const SettingGroup& group = kSettingGroups[g];
        // Each group has two lists of rows, one for its head and one for its entries, and each
        // comes with its own count. Pairing them lets the same checks run over both.
        for (const auto& [rows, count] : {std::pair{group.head, group.headCount}, std::pair{group.entry, group.entryCount}}) {
            for (int r = 0; r < count; ++r) {
                const SettingField& f = rows[r];
                if (f.kind != SettingKind::Text) continue;
                // The condition takes in the whole "or", so a row that is a constant or has the
                // buffer flag is held to 200 characters. Other rows are held to the size of their
                // record field, since a longer text would run into the field after it.
                EXPECT_LE(f.readMax, f.constant || (f.flags & kSetFieldBuf) ? 200 : f.fieldSize) << f.name;
                if (!f.constant) {
                    // This also covers rows with the buffer flag: their reads are held to 200
                    // above, but what they write may not be longer than the record field.
                    EXPECT_LE(f.writeMax, f.fieldSize) << f.name;
                }
                // Rows with the buffer flag were measured against 200 and not against their own
                // size, so a size left at 0 could go unnoticed in the read check.
                if (f.ref.text && (f.flags & kSetFieldBuf)) {
                    EXPECT_GT(f.fieldSize, 0) << f.name;
                }
            }
        }
    }
}

} // namespace
