// The settings block of KV31A chart files and templates: the distinct template field by
// field, the fields the block does not carry, the writer's repairs and cuts, the
// reader's repairs, the early end, merging and damaged blocks.
#include "core/palette.h"
#include "files/codec.h"
#include "files/settings_v31a.h"
#include "files/settings_v31a_table.h"
#include "files/settings_v400.h"
#include "files/template_v400.h"
#include "tests/files/kv31a_support.h"
#include "platform/menu.h"
#include "tests/kit/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace kv31atest;
using settingstest::FieldText;

// Drives the KV31A settings reader and writer against one shared chart record, S(), and checks the
// words, texts and sizes that come out. Most tests read a fixture, or write bytes and read them
// back, with SetNewChartDefaults between the steps so that a value found afterwards came from the
// bytes and not from the step before. S() hands out the live record, so a test that compares
// before and after must take its snapshot here first. The snapshot is a raw byte copy, padding
// included, which lets the later whole-record comparisons work byte for byte. Some settings and
// the merge flag live outside the record and are handled separately.
std::unique_ptr<SCHED> CopyOf(const SCHED& s) {
    auto copy = std::make_unique<SCHED>();
    std::memcpy(copy.get(), &s, sizeof(SCHED));
    return copy;
}

// The fixture's numbers mostly count upwards in the order the fields are stored, so a field read
// one place too early or too late shows up as a neighbour's number. The mismatch itself then tells
// how far the reader has slipped.
TEST_F(Kv31aSettingsTest, TheDistinctTemplateReadsFieldByField) {
    ASSERT_EQ(0, ReadTemplate("kv31a.ktp"));
    SCHED& s = S();
    const auto& conn = s.aPaletteConn;
    const auto& sym = s.aPaletteSym;
    const auto& place = s.aPaletteSymPlace;
    const auto& g = s.aVertGrid;
    const auto& g2 = s.aVertGrid2;
    // The actual value is copied in when the table is built, not looked up when it is checked, so
    // the table has to come after the read.
    struct Word {
        const char* name;
        int16_t actual;
        int expected;
    };
    // The first index picks the palette row and the second the entry. Connector entries hold five
    // words each, so entry n starts at 100 + 5n: entry 9 starts at 145, its type is 146 and its
    // line colour, in row 4, is 149. The symbol palette then follows at 150, but its last stored
    // field goes to row 1, which is why 162 sits there while 151 is in row 2.
    const Word words[] = {
        {"nZoom", s.nZoom, 75},
        // connector palette rows 0-4 of entries 0 and 9
        {"conn fill [0]", conn[0][0], 100}, {"conn line colour [0]", conn[4][0], 104},
        {"conn fill [9]", conn[0][9], 145}, {"conn type [9]", conn[1][9], 146},
        {"conn line colour [9]", conn[4][9], 149},
        // symbol palette: fields 1-7 to rows 0, 2..7, placements, the last field to row 1
        {"sym fill [0]", sym[0][0], 150}, {"sym shape [0]", sym[2][0], 151}, {"sym marking [0]", sym[3][0], 152},
        {"sym outline [0]", sym[4][0], 153}, {"sym mark colour [0]", sym[5][0], 154},
        {"sym spare [0]", sym[6][0], 155}, {"sym fill pattern [0]", sym[7][0], 156},
        {"date V [0]", place[0][0], 157}, {"date H [0]", place[1][0], 158}, {"text V [0]", place[2][0], 159},
        {"text H [0]", place[3][0], 160}, {"line pattern [0]", place[4][0], 161},
        {"mark-letter position [0]", sym[1][0], 162}, {"sym shape [3]", sym[2][3], 99},
        {"mark-letter position [15]", sym[1][15], 356},
        // page and calendar switches
        {"bShowPageNumber", s.bShowPageNumber, 357}, {"bShadeHolidays", s.bShadeHolidays, 364},
        // frame, colours and calendar
        {"bRoundCorners", s.bRoundCorners, 366}, {"nFrameColor", s.nFrameColor, 368},
        {"nBackColor", s.nBackColor, 5}, {"nChartTextColor", s.nChartTextColor, 369},
        {"aSymFontColor[0]", s.aSymFontColor[0], 370}, {"nLineTextColor", s.nLineTextColor, 373},
        {"nWeekStartDay", s.nWeekStartDay, 374}, {"nCurDateLineColor", s.nCurDateLineColor, 377},
        {"nCurDateLineWidth", s.nCurDateLineWidth, 379},
        // title lines: entries 0-5 of aTitleLineStyle in three pairs
        {"title 1 size", s.aTitleLineSize[0], 380}, {"style entry 0", s.aTitleLineStyle[0][0], 381},
        {"title 1 colour", s.aTitleLineColor[0], 382}, {"style entry 1", s.aTitleLineStyle[0][1], 383},
        {"nDefaultFontSize", s.nDefaultFontSize, 16}, {"nDefaultFontAttr", s.nDefaultFontAttr, 386},
        {"nTitleFontSize", s.nTitleFontSize, 387}, {"nTitleFontAttr", s.nTitleFontAttr, 389},
        {"title 2 size", s.aTitleLineSize[1], 390}, {"style entry 2", s.aTitleLineStyle[1][0], 391},
        {"title 2 colour", s.aTitleLineColor[1], 392}, {"style entry 3", s.aTitleLineStyle[1][1], 393},
        {"title 3 size", s.aTitleLineSize[2], 394}, {"style entry 4", s.aTitleLineStyle[2][0], 395},
        {"title 3 colour", s.aTitleLineColor[2], 396}, {"style entry 5", s.aTitleLineStyle[2][1], 397},
        // columns
        {"left 0 size", s.aLeftCols[0].nColFontSize, 398}, {"left 0 underline", s.aLeftCols[0].nColFontAttr, 401},
        {"left 1 size", s.aLeftCols[1].nColFontSize, 403}, {"right 0 size", s.aRightCols[0].nColFontSize, 423},
        {"right 4 underline", s.aRightCols[4].nColFontAttr, 446},
        // the other text styles
        {"nLineTextSize", s.nLineTextSize, 448}, {"nLineTextUnderline", s.nLineTextUnderline, 450},
        {"nPageFontSize", s.nPageFontSize, 451}, {"nPageFontAttr", s.nPageFontAttr, 454},
        {"heading 0 size", s.aHeadFontSize[0], 455}, {"heading 3 underline", s.aHeadFontAttr[3], 470},
        {"nAsOfFontSize", s.nAsOfFontSize, 471}, {"nAsOfFontAttr", s.nAsOfFontAttr, 474},
        {"symbol 1 size", s.aSymFontSize[0], 475}, {"symbol 2 size", s.aSymFontSize[1], 478},
        {"symbol 3 size", s.aSymFontSize[2], 482}, {"symbol 3 underline", s.aSymFontAttr[2], 485},
        {"nLegendFontSize", s.nLegendFontSize, 486}, {"nLegendFontAttr", s.nLegendFontAttr, 489},
        // legend entries
        {"nLegendLast", s.nLegendLast, 1}, {"pick symbol 1 [0]", s.aLegendPick[0][0], 490},
        {"shown connector [1]", s.aLegendSym[2][1], 501},
        {"nLinesPerPage", s.nLinesPerPage, 502},
        // horizontal grid: fields to words 1, 2, 0, 3, 4, 5
        {"horz word 1", s.aHorzGrid[1], 503}, {"horz word 2", s.aHorzGrid[2], 504},
        {"horz word 0", s.aHorzGrid[0], 505}, {"horz word 3", s.aHorzGrid[3], 506},
        {"horz word 4", s.aHorzGrid[4], 507}, {"horz word 5", s.aHorzGrid[5], 508},
        // vertical grid: words 0, 4, 5, 6 / 10, 12, 13, 14 / ... and word 30 with the
        // hourly words 0, 1, 2
        {"word 0", g[0], 509}, {"word 4", g[4], 510}, {"word 5", g[5], 511}, {"word 6", g[6], 512},
        {"word 10", g[10], 513}, {"word 12", g[12], 514}, {"word 13", g[13], 515}, {"word 14", g[14], 516},
        {"word 15", g[15], 517}, {"word 17", g[17], 518}, {"word 18", g[18], 519}, {"word 19", g[19], 520},
        {"word 20", g[20], 521}, {"word 22", g[22], 522}, {"word 23", g[23], 523}, {"word 24", g[24], 524},
        {"word 25", g[25], 525}, {"word 27", g[27], 526}, {"word 28", g[28], 527}, {"word 29", g[29], 528},
        {"word 30", g[30], 529}, {"hourly word 0", g2[0], 530}, {"hourly word 1", g2[1], 531},
        {"hourly word 2", g2[2], 532},
        // heading levels; the frequencies of this fixture lie in 1..200
        {"nHeadUnit[0]", s.nHeadUnit[0], 545}, {"aHeadFreq[0]", s.aHeadFreq[0], 2},
        {"aHeadStart[0]", s.aHeadStart[0], 550}, {"nHeadUnit[3]", s.nHeadUnit[3], 566},
        {"aHeadFreq[3]", s.aHeadFreq[3], 200}, {"aHeadStart[3]", s.aHeadStart[3], 571},
        // legend options and spare words
        {"bLegendFrame", s.bLegendFrame, 573}, {"nLegendCols", s.nLegendCols, 575},
        {"nLegendColorA", s.nLegendColorA, 577}, {"aLegendSpare[0]", s.aLegendSpare[0], 578},
        {"aLegendSpare[1]", s.aLegendSpare[1], 579},
        // switches
        {"nTitleAlign", s.nTitleAlign, 580}, {"nSettingsSpareB", s.nSettingsSpareB, 581},
        {"bLineGuides", s.bLineGuides, 582}, {"bPrintGray", bPrintGray, 584}, {"bHourly", s.bHourly, 587},
        {"bEqualMonths", s.bEqualMonths, 590}, {"bHeadBottom", s.bHeadBottom, 593},
        // vertical connectors
        {"vconn colour [0]", s.aPaletteVConn[0][0], 594}, {"vconn shape [3]", s.aPaletteVConn[2][3], 605},
        // current-date line, screen face, fiscal-year grid: words 2, 7, 8, 9
        {"bShowCurDateLine", s.bShowCurDateLine, 606}, {"bHelvOnScreen", bHelvOnScreen, 607},
        {"word 2", g[2], 608}, {"word 7", g[7], 609}, {"word 8", g[8], 610}, {"word 9", g[9], 611},
        // start and end dates
        {"start month", s.dtStart.nMonth, 3}, {"start day", s.dtStart.nDay, 15}, {"start year", s.dtStart.nYear, 2025},
        {"end month", s.dtEnd.nMonth, 11}, {"end day", s.dtEnd.nDay, 20}, {"end year", s.dtEnd.nYear, 2027},
        // printing
        {"bHideBorder", s.bHideBorder, 614}, {"nPrintScaling", nPrintScaling, 615},
        {"nSymDateFormat", s.nSymDateFormat, 618},
    };
    // A mismatch does not stop the loop, so one run names all the wrong fields and a shift can be
    // told from a single bad entry.
    for (const Word& w : words) EXPECT_EQ(w.expected, w.actual) << w.name;

    EXPECT_EQ('A', sym.aMarkLetters[0]);
    // The cast matters where char is signed: the stored letter is then negative, while a plain
    // 0xE9 would be 233, and equal bytes would compare as different.
    EXPECT_EQ(static_cast<char>(0xE9), sym.aMarkLetters[3]);
    EXPECT_EQ('P', sym.aMarkLetters[15]);

    struct Text {
        const char* name;
        std::string actual;
        std::string expected;
    };
    // The long texts test the field limits. A closing '!' after a run of one letter proves that
    // the last character arrived: the left heading is 59 letters plus '!', 60 in all, and the
    // right 4 face is 54 plus '!', 55 in all, the length at which the writer cuts a column face.
    const Text texts[] = {
        {"outline 3", FieldText(s.aPaletteSymFile[3]), "STAR.SYM"},
        {"outline 9 fills its field", FieldText(s.aPaletteSymFile[9]), "OUTLINE09.SYM"},
        {"szTitle1Font", FieldText(s.szTitle1Font), "Title One Face"},
        {"szTitleFont", FieldText(s.szTitleFont), "Chart Face"},
        {"szChartFont", FieldText(s.szChartFont), "Chart Face"},
        {"szTitle3Font", FieldText(s.szTitle3Font), "Title Three Face"},
        {"left 0 heading 1", FieldText(s.aLeftCols[0].szColHead1), std::string(59, 'H') + "!"},
        {"left 0 face", FieldText(s.aLeftCols[0].szColFont), "L0 Face"},
        {"right 4 heading 2", FieldText(s.aRightCols[4].szColHead2), "R4 head two"},
        {"right 4 face", FieldText(s.aRightCols[4].szColFont), std::string(54, 'F') + "!"},
        {"heading 0 face", FieldText(s.aHeadFont[0]), "Heading Zero"},
        {"heading 3 face", FieldText(s.aHeadFont[3]), "Heading Three"},
        {"szLegendFont", FieldText(s.szLegendFont), "Legend Face"},
        {"legend 1 text 1 fills its field", FieldText(s.aLegendText1[1]), std::string(50, 'L')},
        {"legend 1 text 2", FieldText(s.aLegendText2[1]), "Second entry"},
        {"month 1", FieldText(s.aDateNames[0].szMonthName), "Januar"},
        {"month 12", FieldText(s.aDateNames[11].szMonthName), "Dezember!Dezember!"},
        {"month 12 letter", FieldText(s.aDateNames[11].szMonthLetter), "Dez"},
        {"Sunday", FieldText(s.aDateNames[0].szWeekdayName), "Sonntag"},
        {"Saturday short", FieldText(s.aDateNames[6].szWeekdayShort), "Samstag"},
        {"szPageWord", FieldText(s.szPageWord), "Seite"},
        {"szOfWord", FieldText(s.szOfWord), "von"},
    };
    for (const Text& t : texts) EXPECT_EQ(t.expected, t.actual) << t.name;

    // Single-precision fields are widened to double here. Widening is exact, so their expected
    // values must be float literals too: 0.6f widened matches, whereas the double 0.6 is a
    // different number and would fail.
    struct Real {
        const char* name;
        double actual;
        double expected;
    };
    const Real reals[] = {
        {"dChartWidth", s.dChartWidth, 14.0},          {"dChartHeight", s.dChartHeight, 10.25},
        {"fLeftColWidth[0]", s.fLeftColWidth[0], 2.5}, {"fRightColWidth[4]", s.fRightColWidth[4], 0.25},
        {"dSymbolSize", s.dSymbolSize, 1.6},           {"dLegendHeight", s.dLegendHeight, 1.75},
        {"dPaperWidth", s.dPaperWidth, 13.25},         {"dPaperHeight", s.dPaperHeight, 9.75},
        {"fMarginTop", s.fMarginTop, 0.6f},            {"fMarginRight", s.fMarginRight, 0.9f},
    };
    for (const Real& r : reals) EXPECT_DOUBLE_EQ(r.expected, r.actual) << r.name;
}

TEST_F(Kv31aSettingsTest, WhatTheBlockDoesNotCarryKeepsTheChartsValues) {
    SCHED& s = S();
    // Must be taken before the read, since s refers to the record that the read changes.
    const auto before = CopyOf(s);
    ASSERT_EQ(0, ReadTemplate("kv31a.ktp"));
    const SCHED& b = *before;
    EXPECT_EQ(b.bLandscape, s.bLandscape);
    EXPECT_EQ(b.bCustomSymbolSize, s.bCustomSymbolSize);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(b.aLeftCols[k].nColHeadAlign, s.aLeftCols[k].nColHeadAlign);
        EXPECT_EQ(b.aRightCols[k].nColHeadAlign, s.aRightCols[k].nColHeadAlign);
        EXPECT_EQ(b.aLeftColCellAlign[k], s.aLeftColCellAlign[k]);
        EXPECT_EQ(b.aRightColCellAlign[k], s.aRightColCellAlign[k]);
    }
    EXPECT_EQ(b.aHeadAlign, s.aHeadAlign);
    EXPECT_EQ(b.aVertGrid[31], s.aVertGrid[31]) << "minutes";
    // Starts at 3 because words 0 to 2 are in the block; the distinct template sets them to 530,
    // 531 and 532.
    for (int k = 3; k < 14; ++k) EXPECT_EQ(b.aVertGrid2[k], s.aVertGrid2[k]) << "word " << k;
    EXPECT_EQ(b.aVertGrid[1], s.aVertGrid[1]) << "work flags";
    EXPECT_EQ(b.bMinutes, s.bMinutes);
    EXPECT_EQ(b.nSettingsSpareA, s.nSettingsSpareA);
    EXPECT_EQ(b.nWorkStartHour, s.nWorkStartHour);
    EXPECT_EQ(b.nWorkStartMinute, s.nWorkStartMinute);
    EXPECT_EQ(b.nWorkEndHour, s.nWorkEndHour);
    EXPECT_EQ(b.nWorkEndMinute, s.nWorkEndMinute);
    EXPECT_EQ(b.nLabelSpacing, s.nLabelSpacing);
    EXPECT_EQ(b.nLineWeight, s.nLineWeight);
    EXPECT_EQ(b.bFiscalYearSub1, s.bFiscalYearSub1);
    EXPECT_EQ(b.nToolboxSymRows, s.nToolboxSymRows);
    EXPECT_EQ(b.nToolboxConnRows, s.nToolboxConnRows);
    EXPECT_EQ(b.nToolboxVConnRows, s.nToolboxVConnRows);
    EXPECT_EQ(b.bToolboxExtra, s.bToolboxExtra);
    EXPECT_EQ(b.bFontSize31, s.bFontSize31);
    EXPECT_EQ(b.aLineObjDefaults, s.aLineObjDefaults);
    EXPECT_EQ(b.aBoxObjDefaults, s.aBoxObjDefaults);
    EXPECT_EQ(b.aCircleObjDefaults, s.aCircleObjDefaults);
}

// Works in two passes. The first walks the format's own field table and compares field by field,
// so a failure names the group, field and entry. The second compares whole records, which catches
// a reader that writes somewhere the table does not mention.
TEST_F(Kv31aSettingsTest, EveryFieldLandsWhereTheCurrentVersionPutsIt) {
    // The KV400 and KV31A distinct templates hold the same value in every field the two
    // blocks share (but the heading frequencies): read, they must give the same words.
    ASSERT_EQ(0, ReadFixture("settings-distinct"));
    const auto current = CopyOf(S());
    // Clears out the values of the first read. Without it, a field that the KV31A reader skipped
    // would still hold the KV400 value and pass as equal.
    SetNewChartDefaults();
    ASSERT_EQ(0, ReadTemplate("kv31a.ktp"));
    SCHED& previous = S();
    int compared = 0;
    for (int g = 0; g < kV31GroupCount; ++g) {
        const V31Group& group = kV31Groups[g];
        // The legend group has no fixed length. nLegendLast is the index of the last entry, so the
        // 1 in this template means two entries; reading on to a fixed count would compare entries
        // the file never set.
        const int entries = group.repeat == V31Repeat::Legend ? previous.nLegendLast + 1 : group.count;
        // A field is reached through the first accessor that is set, tried in the order word,
        // real, single, text, letter. The early returns leave the field uncounted, so compared
        // holds just the fields whose values were really checked.
        auto check = [&](const V31Field& f, int i) {
            SCOPED_TRACE(std::string(group.name) + ": " + f.name + " entry " + std::to_string(i));
            // Compared as std::string, because == on two char pointers would compare addresses and
            // not the names.
            if (std::string(f.name) == "aHeadFreq") return;
            if (f.ref.word) {
                const int16_t* a = f.ref.word(*current, i);
                const int16_t* b = f.ref.word(previous, i);
                // Program-wide settings are the same word for both charts.
                if (a == b) return;
                EXPECT_EQ(*a, *b);
            } else if (f.ref.real) {
                EXPECT_DOUBLE_EQ(*f.ref.real(*current, i), *f.ref.real(previous, i));
            } else if (f.ref.single) {
                EXPECT_FLOAT_EQ(*f.ref.single(*current, i), *f.ref.single(previous, i));
            } else if (f.ref.text) {
                // Stops at the terminator, so bytes behind it are not looked at here. The byte
                // comparison at the end of the test covers those.
                EXPECT_STREQ(f.ref.text(*current, i), f.ref.text(previous, i));
            } else if (f.ref.letter) {
                EXPECT_EQ(*f.ref.letter(*current, i), *f.ref.letter(previous, i));
            } else {
                return;
            }
            ++compared;
        };
        // Head fields occur once per group and take index 0; entry fields are repeated for each
        // entry.
        for (int r = 0; r < group.headCount; ++r) check(group.head[r], 0);
        for (int i = 0; i < entries; ++i)
            for (int r = 0; r < group.entryCount; ++r) check(group.entry[r], i);
    }
    // A lower bound, so that a table which came out empty or much too short cannot pass by
    // checking next to nothing.
    EXPECT_GT(compared, 600);

    // And nothing else differs: with the fields only the current version carries (and
    // the frequencies) taken over, the two records are the same.
    auto taken = CopyOf(previous);
    // The copying goes from the KV400 record c into the copy t, so the live record stays as it was
    // read. A new field that KV400 carries and KV31A does not has to be added to this list, or the
    // byte comparison may fail on it.
    SCHED& t = *taken;
    const SCHED& c = *current;
    t.bLandscape = c.bLandscape;
    t.bCustomSymbolSize = c.bCustomSymbolSize;
    for (int k = 0; k < 5; ++k) {
        t.aLeftCols[k].nColHeadAlign = c.aLeftCols[k].nColHeadAlign;
        t.aRightCols[k].nColHeadAlign = c.aRightCols[k].nColHeadAlign;
    }
    t.aLeftColCellAlign = c.aLeftColCellAlign;
    t.aRightColCellAlign = c.aRightColCellAlign;
    t.aHeadAlign = c.aHeadAlign;
    t.aHeadFreq = c.aHeadFreq;
    t.aVertGrid[31] = c.aVertGrid[31];
    for (int k = 3; k < 14; ++k) t.aVertGrid2[k] = c.aVertGrid2[k];
    t.bMinutes = c.bMinutes;
    t.nSettingsSpareA = c.nSettingsSpareA;
    t.nWorkStartHour = c.nWorkStartHour;
    t.nWorkStartMinute = c.nWorkStartMinute;
    t.nWorkEndHour = c.nWorkEndHour;
    t.nWorkEndMinute = c.nWorkEndMinute;
    t.nLabelSpacing = c.nLabelSpacing;
    t.nLineWeight = c.nLineWeight;
    t.bFiscalYearSub1 = c.bFiscalYearSub1;
    t.nToolboxSymRows = c.nToolboxSymRows;
    t.nToolboxConnRows = c.nToolboxConnRows;
    t.nToolboxVConnRows = c.nToolboxVConnRows;
    t.bToolboxExtra = c.bToolboxExtra;
    t.bFontSize31 = c.bFontSize31;
    t.aLineObjDefaults = c.aLineObjDefaults;
    t.aBoxObjDefaults = c.aBoxObjDefaults;
    t.aCircleObjDefaults = c.aCircleObjDefaults;
    // Viewed as raw bytes so that padding and the tails of text fields count too. Both records
    // started from the new-chart defaults, so those bytes are expected to agree as well.
    const auto* a = reinterpret_cast<const unsigned char*>(&c);
    const auto* b = reinterpret_cast<const unsigned char*>(&t);
    // A loop in place of memcmp gives the offset, which can be matched to a member of SCHED. It
    // stops at the first difference, as one wrong text would otherwise report many.
    for (size_t at = 0; at < sizeof(SCHED); ++at)
        if (a[at] != b[at]) {
            ADD_FAILURE() << "the records differ at byte " << at;
            break;
        }
}

TEST_F(Kv31aSettingsTest, TheDistinctTemplateReadsThenWritesItself) {
    ASSERT_EQ(0, ReadTemplate("kv31a.ktp"));
    // The comparison is done inside EXPECT_TRUE, which keeps two binary strings from being printed
    // when they differ. A field changed on the way in, or cut or repaired on the way out, would
    // show here as a differing byte.
    EXPECT_TRUE(WriteTemplateBytes() == Fixture("kv31a.ktp"));
}

// Covers two effects of a write: repaired words are changed in the open chart itself, and
// over-long texts come back from the file shortened.
TEST_F(Kv31aSettingsTest, TheWriterRepairsAndCuts) {
    SCHED& s = S();
    s.nZoom = 500;
    s.nFrameColor = -1;
    s.nLegendBackColor = -2;
    s.aHeadFontColor[2] = -1;
    s.aLeftCols[3].nColColor = -1; // not a guarded word
    // Each run is longer than what survives: 19 against 18 for the long names, 8 against 7 for the
    // short ones, 59 against 55 for the column face and 45 against 30 for the title face.
    std::memset(s.aDateNames[4].szMonthName, 'M', 19);
    std::memset(s.aDateNames[4].szMonthShort, 's', 8);
    std::memset(s.aDateNames[2].szWeekdayName, 'W', 19);
    std::memset(s.aDateNames[2].szWeekdayShort, 'w', 8);
    std::memset(s.aRightCols[1].szColFont, 'C', 59);
    std::memset(s.szTitle2Font, 'T', 45);
    // Well past the last entry that gets written. The file ends up with entries 0 to 14, so the
    // count reads back as 14.
    s.nLegendLast = 30;
    const std::string bytes = WriteTemplateBytes();

    // Checked on the record that was just written, before anything is read. A zoom of 500 has
    // become 0 and negative colours have become 99, so writing is not a read-only operation on the
    // chart.
    EXPECT_EQ(0, s.nZoom);
    EXPECT_EQ(99, s.nFrameColor);
    EXPECT_EQ(99, s.nLegendBackColor);
    EXPECT_EQ(99, s.aHeadFontColor[2]);
    // The column colour goes through untouched: -1 stays in the record here and also comes back
    // from the file below.
    EXPECT_EQ(-1, s.aLeftCols[3].nColColor);

    // Read back into a new chart: the cut texts and the repaired words.
    SetNewChartDefaults();
    ASSERT_EQ(0, ReadTemplateBytes(bytes));
    EXPECT_EQ(std::string(18, 'M'), FieldText(S().aDateNames[4].szMonthName));
    EXPECT_EQ(std::string(7, 's'), FieldText(S().aDateNames[4].szMonthShort));
    EXPECT_EQ(std::string(18, 'W'), FieldText(S().aDateNames[2].szWeekdayName));
    EXPECT_EQ(std::string(7, 'w'), FieldText(S().aDateNames[2].szWeekdayShort));
    EXPECT_EQ(std::string(55, 'C'), FieldText(S().aRightCols[1].szColFont)) << "a column face is cut to 55";
    EXPECT_EQ(std::string(30, 'T'), FieldText(S().szTitle2Font));
    EXPECT_EQ(99, S().nFrameColor);
    EXPECT_EQ(-1, S().aLeftCols[3].nColColor);
    EXPECT_EQ(14, S().nLegendLast) << "fifteen entries written";
    EXPECT_EQ(0, S().nZoom);
}

TEST_F(Kv31aSettingsTest, WhiteInTheGuardedWordsComesBackAsBlack) {
    SCHED& s = S();
    s.nChartTextColor = 0;
    s.aSymFontColor[0] = 0;
    s.nSpareColorA = 0;
    s.nSpareColorB = 0;
    s.nLineTextColor = 0;
    s.nCurDateLineColor = 0;
    s.aTitleLineColor[0] = 0;
    s.aHeadFontColor[1] = 0;
    s.aTitleLineColor[1] = 0; // not turned Black
    s.nFrameColor = 0;        // nor this
    const std::string bytes = WriteTemplateBytes();
    SetNewChartDefaults();
    ASSERT_EQ(0, ReadTemplateBytes(bytes));
    for (int16_t c : {S().nChartTextColor, S().nSpareColorA, S().nSpareColorB, S().nCurDateLineColor,
                      S().aTitleLineColor[0], S().aHeadFontColor[1]})
        EXPECT_EQ(nColorBlack, c);
    // The symbol text colour and the task-line colour are read again by their text
    // styles, where 0 stays.
    EXPECT_EQ(nColorWhite, S().aSymFontColor[0]);
    EXPECT_EQ(nColorWhite, S().nLineTextColor);
    EXPECT_EQ(nColorWhite, S().aTitleLineColor[1]);
    EXPECT_EQ(nColorWhite, S().nFrameColor);
}

// Both ends of the range are allowed, so 200 stays and 201 becomes 1. The second half shows that
// the limit belongs to the KV31A reader: the same 201 passes through the KV400 writer and reader
// unchanged.
TEST_F(Kv31aSettingsTest, HeadingFrequenciesOutsideOneTo200ReadAsOne) {
    ASSERT_EQ(0, ReadTemplate("kv31a-headfreq.ktp"));
    EXPECT_EQ(1, S().aHeadFreq[0]) << "0";
    EXPECT_EQ(1, S().aHeadFreq[1]) << "-5";
    EXPECT_EQ(1, S().aHeadFreq[2]) << "201";
    EXPECT_EQ(200, S().aHeadFreq[3]);

    // The current version keeps 201.
    S().aHeadFreq[2] = 201;
    std::string bytes;
    {
        // The sink lives just for this block, so its contents are copied out to bytes before it
        // goes.
        fieldio::FileSink sink("kv400-headfreq.ktp");
        // Set for the one write and cleared straight after, because it is program-wide state that
        // later writes would see.
        bWriteTemplateTag = 1;
        EXPECT_EQ(0, WriteSettingsV400(sink.handle));
        bWriteTemplateTag = 0;
        bytes = sink.contents();
    }
    // Overwrites the value in memory, so that the 201 found after the read must have come from the
    // file.
    S().aHeadFreq[2] = 7;
    fieldio::FileSource file(bytes, "kv400-headfreq.ktp");
    ASSERT_EQ(0, ReadTemplateV400(Chart().window, file.handle));
    EXPECT_EQ(201, S().aHeadFreq[2]);
    EXPECT_EQ(200, S().aHeadFreq[3]);
}

TEST_F(Kv31aSettingsTest, LegendColumns) {
    // Starts at a value that neither outcome gives, so a reader that left it alone would fail the
    // check. An early end is not an error: the read still returns 0, and this word alone tells the
    // two apart.
    int16_t early = -1;
    ASSERT_EQ(0, ReadTemplate("kv31a-legend-cols-zero.ktp", &early));
    EXPECT_EQ(0, early);
    // A zero count is repaired to 3 and reading carries on to the end of the block, unlike the
    // negative count below.
    EXPECT_EQ(3, S().nLegendCols);

    // A negative count ends the block at once with 3; what follows is not read.
    SetNewChartDefaults();
    // Serves as a marker for where reading stopped. In the distinct template's numbering the spare
    // word is 574, the column count 575 and the title alignment 580, so the first must have been
    // read and the last must still hold the default.
    const int16_t titleAlign = S().nTitleAlign;
    ASSERT_EQ(0, ReadTemplate("kv31a-legend-cols-negative.ktp", &early));
    EXPECT_EQ(1, early);
    EXPECT_EQ(3, S().nLegendCols);
    EXPECT_EQ(574, S().nLegendSpareWord) << "read before it";
    EXPECT_EQ(titleAlign, S().nTitleAlign) << "not read";
}

TEST_F(Kv31aSettingsTest, ZoomCheckMarks) {
    // Sets the mark by hand so that the read has something to remove. The template's zoom of 75
    // must move the mark from 553 to 551; without this line the check on 553 could pass with no
    // clearing done.
    CheckMenuItem(hMainMenu, 553, MF_BYCOMMAND | MF_CHECKED);
    ASSERT_EQ(0, ReadTemplate("kv31a.ktp"));
    EXPECT_TRUE(kit::MainMenuItemChecked(551));
    EXPECT_FALSE(kit::MainMenuItemChecked(553));
    EXPECT_TRUE(kit::MainMenuItemChecked(610));
}

// Builds the whole expected record from the chart before the merge plus a short list of changes,
// then compares all bytes. A setting that starts to leak in from the file fails the test without
// having to be named in it.
TEST_F(Kv31aSettingsTest, MergingKeepsTheOpenChartsSettings) {
    SCHED& s = S();
    // Differs from the 1 in the file, so a count taken over from the template would show.
    s.nLegendLast = 3;
    const auto before = CopyOf(s);
    auto expected = CopyOf(s);
    // These two are not members of SCHED, so the record comparison cannot see them and they need
    // checks of their own.
    const int16_t gray = bPrintGray, helv = bHelvOnScreen;
    bMergeChart = 1;
    ASSERT_EQ(0, ReadTemplate("kv31a.ktp"));
    bMergeChart = 0;

    // The next few settings do change in a merge. Zoom, the second symbol size and the horizontal
    // grid word take the template's 75, 478 and 503, but the legend frame ends as 1, not as the
    // 573 that a plain read stores.
    expected->nZoom = 75;
    expected->aSymFontSize[1] = 478;
    expected->aHorzGrid[1] = 503;
    expected->bLegendFrame = 1;
    // The paper size comes from the open chart and not from the template's 13.25 by 9.75: a chart
    // 14.0 wide would give 13.3. As the records are compared by bytes, this must be the same
    // double calculation that the reader makes; a rounded constant could differ in the last bit.
    expected->dPaperWidth = before->dChartWidth - 0.7;
    expected->dPaperHeight = before->dChartHeight - 0.7;
    // Repairs that run on the kept values.
    std::memcpy(expected->szSymFont2, before->szChartFont, 60);
    // All 60 bytes are copied, and not just the text up to its terminator, because the comparison
    // below also sees what lies behind it.
    std::memcpy(expected->szSymFont3, before->szChartFont, 60);
    expected->nLegendCols = 3;
    EXPECT_EQ(3, s.nLegendLast);
    EXPECT_EQ(0, std::memcmp(expected.get(), &s, sizeof(SCHED))) << "a setting beyond these changed";
    EXPECT_EQ(gray, bPrintGray);
    EXPECT_EQ(helv, bHelvOnScreen);
}

TEST_F(Kv31aSettingsTest, MergingKeepsTheLegendCountOnEveryWayOut) {
    // An early end in the legend options: the kept value of the open chart is negative.
    S().nLegendLast = 2;
    // While merging, the chart's own count decides and not the 575 in the file. The kept -1
    // therefore ends the block early and is repaired to 3, although the template itself is whole.
    S().nLegendCols = -1;
    bMergeChart = 1;
    int16_t early = 0;
    EXPECT_EQ(0, ReadTemplate("kv31a.ktp", &early));
    EXPECT_EQ(1, early);
    EXPECT_EQ(3, S().nLegendCols);
    // The file's legend count is 1, so a 2 here means the chart's count was put back even though
    // the read left early.
    EXPECT_EQ(2, S().nLegendLast);
    // A block that fails after the legend entries.
    S().nLegendLast = 4;
    const std::string bytes = Fixture("kv31a.ktp");
    // The cut at 5000 bytes lies behind the legend entries, so the file's count has already been
    // read when the failure comes. The chart's 4 must be put back on this path too.
    EXPECT_EQ(-1, ReadTemplateBytes(bytes.substr(0, 5000)));
    EXPECT_EQ(4, S().nLegendLast);
    // Cleared last because both reads above run as merges. The checks before it are EXPECTs, which
    // do not leave the test, so this line is reached even when one of them fails.
    bMergeChart = 0;
}

TEST_F(Kv31aSettingsTest, ATemplateCutBeforeItsLastFieldFails) {
    const std::string bytes = Fixture("kv31a-legend-cols-zero.ktp");
    // A file read fails only when no byte of a field arrives: a cut inside the last
    // field still reads it.
    for (size_t n = 5; n + 8 <= bytes.size(); ++n) {
        SetNewChartDefaults();
        // ASSERT ends the test at the first prefix that is wrongly accepted, which is the shortest
        // such cut, and avoids a report for each later one.
        ASSERT_EQ(-1, ReadTemplateBytes(bytes.substr(0, n))) << "prefix of " << n << " bytes";
    }
    SetNewChartDefaults();
    // The uncut bytes must be accepted, which shows that the failures above come from the cutting
    // and not from the fixture.
    EXPECT_EQ(0, ReadTemplateBytes(bytes));
}

TEST_F(Kv31aSettingsTest, FailuresOfTheWriterEndIt) {
    // A budget of 0 makes the first write fail, and the larger ones let the writer get further
    // into the block, so the error has to be passed up from different depths.
    for (long budget : {0L, 7L, 300L, 3000L}) {
        // The writer can repair words in the record, so each round starts again from the same
        // defaults.
        SetNewChartDefaults();
        fieldio::FileSink sink("kv31a-fail.ktp");
        // Set after the sink has been made and set back to -1 before the next round, so the limit
        // applies to the settings write and not to the setup around it.
        FsFailWritesAfter(budget);
        EXPECT_EQ(-1, WriteSettingsV31A(sink.handle)) << budget;
        FsFailWritesAfter(-1);
    }
}

} // namespace
