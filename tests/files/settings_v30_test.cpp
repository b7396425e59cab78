// The settings blocks of the 3.0 templates ("KV30 " and "KV30B") and the early colour
// numbers: fixtures of known contents read field by field, the repairs, the early ends
// and the fields that fail the block.
#include "tests/files/v30_support.h"

#include "core/palette.h"
#include "files/old_color.h"
#include "files/settings_v30.h"
#include "platform/fs.h"
#include "tests/kit/main_menu.h"

#include <functional>
#include <vector>

using namespace v30test;
using fieldio::FileSource;

namespace {

// ---- Early colour numbers ----

TEST(OldColors, EveryEarlyNumberAndThoseThatPass) {
    // Pairs of early number and current index. 0 to 14 go through the translation, and 15, 19, 99
    // and the negative numbers come back as they are. The mapping cannot be reversed: 7 and 12
    // both give 2, and 13 and 14 both give 18.
    const std::pair<int16_t, int16_t> table[] = {
        {0, 0},   {1, 8},   {2, 6},   {3, 4},   {4, 5},   {5, 1},   {6, 3},
        {7, 2},   {8, 15},  {9, 16},  {10, 17}, {11, 11}, {12, 2},  {13, 18},
        {14, 18}, {15, 15}, {99, 99}, {-1, -1}, {-7, -7}, {19, 19},
    };
    std::string fields;
    for (auto [old, index] : table) {
        EXPECT_EQ(index, OldColorIndex(old)) << old;
        std::string f = std::to_string(old);
        // Each number fills a field of eight characters, padded with spaces: "10" is followed by
        // six. The 20 pairs make 160 bytes, which the reads below consume in table order.
        f.resize(8, ' ');
        fields += f;
    }
    FileSource file(fields, "old-colours.bin");
    for (auto [old, index] : table)
        EXPECT_EQ(index, ReadOldColorIndex(file.handle)) << old;
    // The end of the file: -1 passes unchanged and the read is marked failed.
    EXPECT_EQ(-1, ReadOldColorIndex(file.handle));
    // The failed read and a stored -1 return the same number, so this flag is what tells them
    // apart.
    EXPECT_EQ(0, bFieldReadOK);
}

// ---- Reading the blocks ----

class V30SettingsTest : public V30Test {
  protected:
    // Reads template bytes through the reader of their tag, after the tag.
    int16_t ReadBytes(const std::string& bytes) {
        S();
        FileSource file(bytes, "v30-settings.ktp");
        // One byte longer than the tag and zeroed, so the five bytes read are terminated for
        // strcmp.
        char tag[6] = {};
        EXPECT_EQ(5u, _lread(file.handle, tag, 5));
        // Both readers start just behind the tag. An unknown tag is reported by the check below
        // but still goes to the KV30 reader.
        if (std::strcmp(tag, "KV30B") == 0) return ReadTemplateV30B(Chart().window, file.handle);
        EXPECT_STREQ("KV30 ", tag);
        return ReadSettingsV30(Chart().window, file.handle);
    }
    // Reads a fixture unchanged; tests that alter one field pass their bytes to ReadBytes
    // themselves.
    int16_t ReadFixture(const std::string& name) { return ReadBytes(FixtureBytes(name)); }
};

// Fields of different integer types are widened to int, so one table can hold words, switches and
// mark letters together.
struct Word {
    const char* name;
    int actual;
    int expected;
};

void ExpectWords(std::initializer_list<Word> words) {
    // Uses a check that carries on after a mismatch, so one run lists every wrong field by name.
    // That pattern tells a single bad field from a reader that has lost its place.
    for (const Word& w : words)
        EXPECT_EQ(w.expected, w.actual) << w.name;
}

TEST_F(V30SettingsTest, TheKV30TemplateReadsFieldByField) {
    // These three copies are taken before the read because the file holds no value for them, or
    // one that must not reach them; they are compared at the end.
    const std::string chartFontBefore = FieldText(S().szChartFont);
    const auto markLetterPos = S().aPaletteSym.markLetterPos();
    const COLUMNDEF untouched = S().aLeftCols[2];
    ASSERT_EQ(0, ReadFixture("tpl-v30.ktp"));
    SCHED& s = S();
    const auto& conn = s.aPaletteConn;
    const auto& sym = s.aPaletteSym;
    const auto& g = s.aVertGrid;
    const auto& g2 = s.aVertGrid2;
    // Most plain words in the fixture count upwards from 100 in reading order, so a reader one
    // field out of step shows its neighbour's number. A connector takes three of them: entry 9 has
    // its line pattern at 100 + 9 * 3 + 2 = 129. A palette symbol takes four: entry 15 has its
    // shape at 130 + 15 * 4 = 190. Colours are given as the index after translation, except the
    // first spare colour, which keeps its 7 where a translated 7 would be 2.
    ExpectWords({
        {"nZoom", s.nZoom, 75},
        // Group 2: early colours translated, a colour of 99 kept.
        {"conn 0 fill", conn.fillColor()[0], 99},
        {"conn 0 type", conn.connType()[0], 100},
        {"conn 0 fill pattern", conn.fillPattern()[0], 101},
        {"conn 0 line pattern", conn.linePattern()[0], 102},
        {"conn 0 line colour", conn.lineColor()[0], 6},
        {"conn 1 fill", conn.fillColor()[1], 4},
        {"conn 9 fill", conn.fillColor()[9], 1},
        {"conn 9 line pattern", conn.linePattern()[9], 129},
        {"conn 9 line colour", conn.lineColor()[9], 3},
        // Group 3.
        {"sym 0 fill", sym.fillColor()[0], 2},
        {"sym 0 shape", sym.shape()[0], 130},
        {"sym 0 marking", sym.marking()[0], 131},
        {"sym 0 outline", sym.outlineColor()[0], 15},
        {"sym 0 mark colour", sym.markColor()[0], 16},
        {"sym 0 spare", sym.spare()[0], 132},
        {"sym 0 fill pattern", sym.fillPattern()[0], 133},
        {"sym 0 letter", sym.aMarkLetters[0], 'A'},
        {"sym 15 fill", sym.fillColor()[15], 17},
        {"sym 15 shape", sym.shape()[15], 190},
        {"sym 15 outline", sym.outlineColor()[15], 11},
        {"sym 15 mark colour", sym.markColor()[15], 2},
        {"sym 15 fill pattern", sym.fillPattern()[15], 193},
        {"sym 15 letter", sym.aMarkLetters[15], 'P'},
        // Group 4.
        {"bShowPageNumber", s.bShowPageNumber, 1},
        {"bShowAsOfDate", s.bShowAsOfDate, 0},
        {"bSymbolsDateSensitive", s.bSymbolsDateSensitive, 1},
        {"bConnectorsDateSensitive", s.bConnectorsDateSensitive, -1},
        // Group 7: the chart-text, symbol-style-1 and line colours are read again later.
        {"nSymDateFormat", s.nSymDateFormat, 197},
        {"bRoundCorners", s.bRoundCorners, 198},
        {"nFrameThickness", s.nFrameThickness, 199},
        {"nFrameColor", s.nFrameColor, 18},
        {"nBackColor", s.nBackColor, 1},
        {"nChartTextColor", s.nChartTextColor, 3},
        {"aSymFontColor[0]", s.aSymFontColor[0], 1},
        {"nSpareColorA (not translated)", s.nSpareColorA, 7},
        {"nSpareColorB", s.nSpareColorB, 6},
        {"nLineTextColor", s.nLineTextColor, 2},
        {"nWeekStartDay", s.nWeekStartDay, 200},
        {"nFiscalYearMonth", s.nFiscalYearMonth, 201},
        {"nHeadDateOrder", s.nHeadDateOrder, 202},
        {"nCurDateLineColor", s.nCurDateLineColor, 5},
        {"nCurDateLineStyle", s.nCurDateLineStyle, 203},
        {"nCurDateLineWidth", s.nCurDateLineWidth, 204},
        // Group 8: title line 1, chart text, title lines 2 and 3.
        {"aTitleLineSize[0]", s.aTitleLineSize[0], 205},
        {"title 1 style", s.aTitleLineStyle.style(0), 206},
        {"aTitleLineColor[0]", s.aTitleLineColor[0], 1},
        {"nTitleFontSize", s.nTitleFontSize, 207},
        {"nTitleFontStyle", s.nTitleFontStyle, 208},
        {"aTitleLineSize[1]", s.aTitleLineSize[1], 209},
        {"title 2 style", s.aTitleLineStyle.style(1), 210},
        {"aTitleLineColor[1]", s.aTitleLineColor[1], 2},
        {"aTitleLineSize[2]", s.aTitleLineSize[2], 211},
        {"title 3 style", s.aTitleLineStyle.style(2), 212},
        {"aTitleLineColor[2]", s.aTitleLineColor[2], 15},
        // Group 9: left columns 0 and 1, right column 0.
        {"left 0 size", s.aLeftCols[0].nColFontSize, 213},
        {"left 0 style", s.aLeftCols[0].nColFontStyle, 214},
        {"left 0 colour", s.aLeftCols[0].nColColor, 16},
        {"left 1 size", s.aLeftCols[1].nColFontSize, 215},
        {"left 1 colour", s.aLeftCols[1].nColColor, 17},
        {"right 0 size", s.aRightCols[0].nColFontSize, 217},
        {"right 0 style", s.aRightCols[0].nColFontStyle, 218},
        {"right 0 colour", s.aRightCols[0].nColColor, 11},
        // Group 10.
        {"nLineTextSize", s.nLineTextSize, 219},
        {"nLineTextStyle", s.nLineTextStyle, 220},
        {"nPageFontSize", s.nPageFontSize, 221},
        {"nPageFontColor", s.nPageFontColor, 18},
        {"aHeadFontSize[0]", s.aHeadFontSize[0], 223},
        {"aHeadFontStyle[0]", s.aHeadFontStyle[0], 224},
        {"aHeadFontColor[0]", s.aHeadFontColor[0], 18},
        {"aHeadFontColor[1]", s.aHeadFontColor[1], 8},
        {"aHeadFontColor[2]", s.aHeadFontColor[2], 6},
        {"aHeadFontSize[3]", s.aHeadFontSize[3], 229},
        {"aHeadFontColor[3]", s.aHeadFontColor[3], 4},
        {"nAsOfFontSize", s.nAsOfFontSize, 231},
        {"nAsOfFontColor", s.nAsOfFontColor, 5},
        {"aSymFontSize[0]", s.aSymFontSize[0], 233},
        {"aSymFontStyle[1]", s.aSymFontStyle[1], 236},
        {"aSymFontColor[1]", s.aSymFontColor[1], 3},
        {"aSymFontSize[2]", s.aSymFontSize[2], 237},
        {"aSymFontColor[2]", s.aSymFontColor[2], 2},
        {"nLegendFontSize", s.nLegendFontSize, 239},
        {"nLegendFontStyle", s.nLegendFontStyle, 240},
        {"nLegendFontColor", s.nLegendFontColor, 15},
        // Group 12.
        {"nLegendLast", s.nLegendLast, 1},
        {"legend 0 pick 1", s.aLegendPick.symbol1Entry()[0], 241},
        {"legend 0 pick connector", s.aLegendPick.connectorEntry()[0], 243},
        {"legend 0 shown connector", s.aLegendSym.connectorShown()[0], 246},
        {"legend 1 pick 1", s.aLegendPick.symbol1Entry()[1], 247},
        {"legend 1 shown connector", s.aLegendSym.connectorShown()[1], 252},
        // Groups 13 to 18.
        {"nLinesPerPage", s.nLinesPerPage, 33},
        {"horizontal line type", s.aHorzGrid.lineType(), 253},
        {"horizontal colour", s.aHorzGrid.color(), 16},
        {"horizontal graph shown", s.aHorzGrid.graphShown(), 254},
        {"horizontal fourth word", s.aHorzGrid.spare(), 255},
        {"horizontal left", s.aHorzGrid.leftShown(), 256},
        {"horizontal right", s.aHorzGrid.rightShown(), 257},
        {"yearly shown", g[0], 258},
        {"yearly line type", g[4], 259},
        {"yearly frequency", g[5], 260},
        {"yearly colour", g[6], 17},
        {"quarterly shown", g[10], 261},
        {"quarterly colour", g[14], 11},
        {"monthly shown", g[15], 264},
        {"weekly frequency", g[23], 269},
        {"daily colour", g[29], 18},
        {"hourly shown", g[30], 273},
        {"hourly line type", g2[0], 274},
        {"hourly frequency", g2[1], 275},
        {"hourly colour", g2[2], 8},
        {"nHeadUnit[0]", s.nHeadUnit[0], 1},
        {"aHeadFormat[0]", s.aHeadFormat[0], 276},
        {"aHeadShowA[0]", s.aHeadShowA[0], 277},
        {"aHeadShowB[0]", s.aHeadShowB[0], 278},
        {"aHeadFreq[0]", s.aHeadFreq[0], 2},
        {"aHeadStart[0]", s.aHeadStart[0], 279},
        {"nHeadUnit[3]", s.nHeadUnit[3], 4},
        {"aHeadFreq[3]", s.aHeadFreq[3], 5},
        {"aHeadStart[3]", s.aHeadStart[3], 291},
        {"bLegendFrame", s.bLegendFrame, 0},
        {"nLegendSpareWord", s.nLegendSpareWord, 292},
        {"nLegendCols", s.nLegendCols, 4},
        {"nLegendBackColor", s.nLegendBackColor, 6},
        {"nLegendColorA", s.nLegendColorA, 4},
        {"aLegendSpare[0]", s.aLegendSpare[0], 293},
        {"aLegendSpare[1]", s.aLegendSpare[1], 294},
        {"nTitleAlign", s.nTitleAlign, 2},
        {"nSettingsSpareB", s.nSettingsSpareB, 295},
    });
    // All sixteen palette symbols must end with the same four placements, so one entry skipped or
    // filled differently is reported by its number.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(2, s.aPaletteSymPlace.aShapeDateHPlace()[k]) << k;
        EXPECT_EQ(0, s.aPaletteSymPlace.aShapeDateVPlace()[k]) << k;
        EXPECT_EQ(1, s.aPaletteSymPlace.aShapeTextHPlace()[k]) << k;
        EXPECT_EQ(3, s.aPaletteSymPlace.aShapeTextVPlace()[k]) << k;
    }
    EXPECT_EQ(markLetterPos, s.aPaletteSym.markLetterPos())
        << "the mark-letter positions are not in the file";
    EXPECT_DOUBLE_EQ(14.0, s.dChartWidth);
    EXPECT_DOUBLE_EQ(10.25, s.dChartHeight);
    // The paper size is the chart size less 0.7 both ways: 14.0 gives 13.3 and 10.25 gives 9.55.
    EXPECT_DOUBLE_EQ(13.3, s.dPaperWidth);
    EXPECT_DOUBLE_EQ(9.55, s.dPaperHeight);
    EXPECT_FLOAT_EQ(2.5f, s.fLeftColWidth[0]);
    EXPECT_FLOAT_EQ(1.25f, s.fLeftColWidth[1]);
    EXPECT_FLOAT_EQ(1.5f, s.fRightColWidth[0]);
    EXPECT_DOUBLE_EQ(1.6, s.dSymbolSize);
    EXPECT_DOUBLE_EQ(1.75, s.dLegendHeight);

    EXPECT_EQ("Title One Face", FieldText(s.szTitle1Font));
    // The chart face lands in szTitleFont, while szChartFont is a separate field that a non-empty
    // face in the file does not touch here.
    EXPECT_EQ("Chart Face", FieldText(s.szTitleFont));
    EXPECT_EQ(chartFontBefore, FieldText(s.szChartFont))
        << "a chart face read as given leaves the chart font";
    EXPECT_EQ("Title Two Face", FieldText(s.szTitle2Font));
    EXPECT_EQ("Title Three Face", FieldText(s.szTitle3Font));
    EXPECT_EQ("Head 0 line one", FieldText(s.aLeftCols[0].szColHead1));
    EXPECT_EQ("Head 0 line two", FieldText(s.aLeftCols[0].szColHead2));
    EXPECT_EQ("Column 0 Face", FieldText(s.aLeftCols[0].szColFont));
    EXPECT_EQ("Column 1 Face", FieldText(s.aLeftCols[1].szColFont));
    EXPECT_EQ("Head 2 line two", FieldText(s.aRightCols[0].szColHead2));
    // Compares the whole column record, so a stray write to any of its fields is caught. The file
    // describes only left columns 0 and 1 and right column 0.
    EXPECT_EQ(0, std::memcmp(&untouched, &s.aLeftCols[2], sizeof untouched))
        << "a column not in the file";
    EXPECT_EQ("Task Line Face", FieldText(s.szLineFont));
    EXPECT_EQ("Page Caption Face", FieldText(s.szPageFont));
    EXPECT_EQ("Heading Zero", FieldText(s.aHeadFont[0]));
    EXPECT_EQ("Heading Three", FieldText(s.aHeadFont[3]));
    EXPECT_EQ("As Of Face", FieldText(s.szAsOfFont));
    EXPECT_EQ("Symbol One Face", FieldText(s.szSymFont));
    EXPECT_EQ("Symbol Three Face", FieldText(s.szSymFont3));
    EXPECT_EQ("Legend Face", FieldText(s.szLegendFont));
    EXPECT_EQ("Entry 0 line one", FieldText(s.aLegendText1[0]));
    EXPECT_EQ("Entry 1 line two", FieldText(s.aLegendText2[1]));
    // Month names count from January at 0 to December at 11, and weekday names from Sunday at 0 to
    // Saturday at 6.
    EXPECT_EQ("Januar", FieldText(s.aDateNames[0].szMonthName));
    EXPECT_EQ("Jan.", FieldText(s.aDateNames[0].szMonthShort));
    EXPECT_EQ("Dz", FieldText(s.aDateNames[11].szMonthLetter));
    EXPECT_EQ("Sonntag", FieldText(s.aDateNames[0].szWeekdayName));
    EXPECT_EQ("Sa.", FieldText(s.aDateNames[6].szWeekdayShort));
    EXPECT_EQ("Seite", FieldText(s.szPageWord));
    EXPECT_EQ("von", FieldText(s.szOfWord));

    // The background (Aqua) goes to the chart window's class and the panes' class.
    EXPECT_EQ(PaletteRGB(1), MainBrush());
    // Both window classes get the brush of colour index 1, the translated background checked above
    // as nBackColor.
    EXPECT_EQ(PaletteRGB(1), PaneBrush());
}

TEST_F(V30SettingsTest, TheKV30BTemplateReadsFieldByField) {
    ASSERT_EQ(0, ReadFixture("tpl-v30b.ktp"));
    SCHED& s = S();
    const auto& g = s.aVertGrid;
    const auto& g2 = s.aVertGrid2;
    ExpectWords({
        {"nZoom", s.nZoom, 75},
        {"conn 0 fill", s.aPaletteConn.fillColor()[0], 8},
        {"conn 9 line colour", s.aPaletteConn.lineColor()[9], 3},
        {"sym 15 letter", s.aPaletteSym.aMarkLetters[15], 'P'},
        {"sym 15 fill pattern", s.aPaletteSym.fillPattern()[15], 193},
        {"nCurDateLineStyle", s.nCurDateLineStyle, 203},
        {"nSpareColorA (translated)", s.nSpareColorA, 2},
        // Group 8: title line 1, the default style, chart text, title lines 2 and 3.
        {"aTitleLineSize[0]", s.aTitleLineSize[0], 205},
        {"title 1 style", s.aTitleLineStyle.style(0), 206},
        {"aTitleLineColor[0]", s.aTitleLineColor[0], 1},
        {"title 1 underline", s.aTitleLineStyle.underline(0), 207},
        {"nDefaultFontSize", s.nDefaultFontSize, 208},
        {"nDefaultFontStyle", s.nDefaultFontStyle, 209},
        {"nDefaultTextColor", s.nDefaultTextColor, 3},
        {"nDefaultFontAttr", s.nDefaultFontAttr, 210},
        {"nTitleFontSize", s.nTitleFontSize, 211},
        {"nTitleFontStyle", s.nTitleFontStyle, 212},
        {"nChartTextColor", s.nChartTextColor, 2},
        {"nTitleFontAttr", s.nTitleFontAttr, 213},
        {"aTitleLineColor[1]", s.aTitleLineColor[1], 15},
        {"title 2 underline", s.aTitleLineStyle.underline(1), 216},
        {"aTitleLineSize[2]", s.aTitleLineSize[2], 217},
        {"aTitleLineColor[2]", s.aTitleLineColor[2], 16},
        {"title 3 underline", s.aTitleLineStyle.underline(2), 219},
        // Group 9, with the column underlines.
        {"left 0 size", s.aLeftCols[0].nColFontSize, 220},
        {"left 0 colour", s.aLeftCols[0].nColColor, 17},
        {"left 0 underline", s.aLeftCols[0].nColFontAttr, 222},
        {"left 1 colour", s.aLeftCols[1].nColColor, 11},
        {"right 0 style", s.aRightCols[0].nColFontStyle, 227},
        {"right 0 colour", s.aRightCols[0].nColColor, 2},
        {"right 0 underline", s.aRightCols[0].nColFontAttr, 228},
        // Group 10: a heading underline of -1 clears the level's colour.
        {"nLineTextSize", s.nLineTextSize, 229},
        {"nLineTextColor", s.nLineTextColor, 18},
        {"nLineTextUnderline", s.nLineTextUnderline, 231},
        {"nPageFontAttr", s.nPageFontAttr, 234},
        {"aHeadFontColor[0]", s.aHeadFontColor[0], 8},
        {"aHeadFontAttr[0]", s.aHeadFontAttr[0], 237},
        {"aHeadFontSize[1]", s.aHeadFontSize[1], 238},
        {"aHeadFontColor[1]", s.aHeadFontColor[1], 0},
        {"aHeadFontAttr[1]", s.aHeadFontAttr[1], -1},
        {"aHeadFontSize[2]", s.aHeadFontSize[2], 241},
        {"aHeadFontColor[2]", s.aHeadFontColor[2], 4},
        {"aHeadFontAttr[3]", s.aHeadFontAttr[3], 246},
        {"nAsOfFontAttr", s.nAsOfFontAttr, 249},
        {"aSymFontColor[0]", s.aSymFontColor[0], 3},
        {"aSymFontAttr[0]", s.aSymFontAttr[0], 252},
        {"aSymFontAttr[2]", s.aSymFontAttr[2], 258},
        {"nLegendFontColor", s.nLegendFontColor, 16},
        {"nLegendFontAttr", s.nLegendFontAttr, 261},
        {"legend 1 shown connector", s.aLegendSym.connectorShown()[1], 273},
        {"nLinesPerPage", s.nLinesPerPage, 33},
        {"horizontal line type", s.aHorzGrid.lineType(), 274},
        {"horizontal right", s.aHorzGrid.rightShown(), 278},
        {"yearly shown", g[0], 279},
        {"yearly colour", g[6], 11},
        {"hourly frequency", g2[1], 296},
        {"hourly colour", g2[2], 6},
        {"aHeadStart[3]", s.aHeadStart[3], 312},
        {"nLegendColorA", s.nLegendColorA, 5},
        {"aLegendSpare[1]", s.aLegendSpare[1], 315},
        {"nSettingsSpareB", s.nSettingsSpareB, 316},
        // Group 19: switches.
        {"bLineGuides", s.bLineGuides, 317},
        {"nStEndReserved", s.nStEndReserved, 318},
        {"bPrintGray", bPrintGray, 1},
        {"nEqualMonthDays", s.nEqualMonthDays, 25},
        {"bHideTaskLinks", s.bHideTaskLinks, 319},
        {"bHourly", s.bHourly, 320},
        {"bEqualMonths", s.bEqualMonths, 0},
        {"bFiscalYearAdd1", s.bFiscalYearAdd1, 321},
        {"bHeadTop", s.bHeadTop, 322},
        {"bHeadBottom", s.bHeadBottom, 323},
        // Groups 21 and 22.
        {"vconn 0 colour", s.aPaletteVConn.color()[0], 1},
        {"vconn 0 pattern", s.aPaletteVConn.linePattern()[0], 324},
        {"vconn 0 shape", s.aPaletteVConn.shape()[0], 325},
        {"vconn 3 colour", s.aPaletteVConn.color()[3], 15},
        {"vconn 3 shape", s.aPaletteVConn.shape()[3], 331},
        {"bShowCurDateLine", s.bShowCurDateLine, 1},
        {"bHelvOnScreen", bHelvOnScreen, 1},
        {"fiscal shown", g[2], 1},
        {"fiscal line type", g[7], 2},
        {"fiscal frequency", g[8], 3},
        {"fiscal colour", g[9], 11},
    });
    // The empty title-1 face takes the chart face read after it.
    EXPECT_EQ("Arial", FieldText(s.szTitle1Font));
    // The default text face belongs to this block and is absent from the KV30 table of faces.
    EXPECT_EQ("Default Face", FieldText(s.szDefaultFont));
    EXPECT_EQ("Arial", FieldText(s.szTitleFont));
    EXPECT_EQ("Arial", FieldText(s.szChartFont));
    EXPECT_EQ("Heading One", FieldText(s.aHeadFont[1]));
    EXPECT_EQ("Dezember", FieldText(s.aDateNames[11].szMonthName));
    EXPECT_EQ("Samstag", FieldText(s.aDateNames[6].szWeekdayName));
    EXPECT_EQ("von", FieldText(s.szOfWord));
    // Here the paper size has fields of its own: 13.25 and 9.75 are stored values, not the chart
    // size less 0.7 that the KV30 block yields.
    EXPECT_DOUBLE_EQ(13.25, s.dPaperWidth);
    EXPECT_DOUBLE_EQ(9.75, s.dPaperHeight);
}

TEST_F(V30SettingsTest, EmptyFacesTakeTheChartFont) {
    const std::string before = FieldText(S().szChartFont);
    // The old chart font must be a real name and differ from "Modern", or the checks below could
    // not tell which of the two a face had taken.
    ASSERT_FALSE(before.empty());
    ASSERT_NE("Modern", before);

    // KV30: title line 1 comes before the chart face and takes the chart font it had.
    ASSERT_EQ(0, ReadFixture("tpl-v30-chartface-empty.ktp"));
    SCHED& s = S();
    EXPECT_EQ(before, FieldText(s.szTitle1Font));
    EXPECT_EQ("Modern", FieldText(s.szTitleFont));
    EXPECT_EQ("Modern", FieldText(s.szChartFont));
    // A face that is given stays as it is, even though it is read after the chart face.
    EXPECT_EQ("Title Two Face", FieldText(s.szTitle2Font));
    EXPECT_EQ("Modern", FieldText(s.szTitle3Font));
    EXPECT_EQ("Modern", FieldText(s.aLeftCols[1].szColFont));
    EXPECT_EQ("Column 0 Face", FieldText(s.aLeftCols[0].szColFont));
    EXPECT_EQ("Modern", FieldText(s.aHeadFont[2]));
    EXPECT_EQ("Heading One", FieldText(s.aHeadFont[1]));
    EXPECT_EQ("Modern", FieldText(s.szLegendFont));

    // KV30B: every empty face, before and after the chart face, the default style's too.
    SetNewChartDefaults();
    // The defaults were set again just above, so the "Modern" left by the first read cannot pass
    // for a result of this one.
    ASSERT_EQ(0, ReadFixture("tpl-v30b-chartface-empty.ktp"));
    for (const char* face :
         {s.szTitleFont, s.szChartFont, s.szTitle1Font, s.szDefaultFont, s.szTitle2Font,
          s.aRightCols[0].szColFont, s.aHeadFont[3], s.szSymFont2})
        EXPECT_STREQ("Modern", face);
    // Faces with a name of their own are left alone on this path as well.
    EXPECT_EQ("Title Three Face", FieldText(s.szTitle3Font));
    EXPECT_EQ("Column 1 Face", FieldText(s.aLeftCols[1].szColFont));
}

TEST_F(V30SettingsTest, RepairedValues) {
    ASSERT_EQ(0, ReadFixture("tpl-v30-repairs.ktp"));
    SCHED& s = S();
    // The repaired index, not the stored 25, also decides the two class brushes checked next.
    EXPECT_EQ(0, s.nBackColor) << "background 25 reads as White";
    EXPECT_EQ(PaletteRGB(0), MainBrush());
    EXPECT_EQ(PaletteRGB(0), PaneBrush());
    EXPECT_EQ(18, s.nSpareColorA);
    EXPECT_EQ(18, s.aTitleLineColor[0]) << "early 0 is White, and a title colour 0 becomes Black";
    // Heading frequencies are repaired level by level: 0 and 1 end at 1 while level 2 keeps 4.
    EXPECT_EQ(1, s.aHeadFreq[0]);
    EXPECT_EQ(1, s.aHeadFreq[1]);
    EXPECT_EQ(4, s.aHeadFreq[2]);

    ASSERT_EQ(0, ReadFixture("tpl-v30-legend-height.ktp"));
    EXPECT_DOUBLE_EQ(8.0, s.dChartHeight);
    // The legend ends at exactly half the chart height, 4.0 of 8.0, whereas the next fixture ends
    // with no legend height at all.
    EXPECT_DOUBLE_EQ(4.0, s.dLegendHeight);
    ASSERT_EQ(0, ReadFixture("tpl-v30-legend-small.ktp"));
    EXPECT_DOUBLE_EQ(0.0, s.dLegendHeight);

    // KV30B: a column colour of 0 stays White, a chart-text colour of 0 becomes Black.
    ASSERT_EQ(0, ReadFixture("tpl-v30b-colzero.ktp"));
    // The KV30 block turns a column colour of 0 into 18, so the two readers differ here and cannot
    // share that repair.
    EXPECT_EQ(0, s.aLeftCols[1].nColColor);
    EXPECT_EQ(18, s.nChartTextColor);
    EXPECT_EQ(16, s.aTitleLineColor[2]) << "the block read on past the column";
}

TEST_F(V30SettingsTest, BackgroundAndClassBrushes) {
    // A display of two colours: every background is White.
    nDeviceColors = 2;
    // With more colours this fixture gives background 1, so the 0 below comes from the display and
    // not from the file.
    ASSERT_EQ(0, ReadFixture("tpl-v30.ktp"));
    EXPECT_EQ(0, S().nBackColor);
    EXPECT_EQ(PaletteRGB(0), MainBrush());
    nDeviceColors = 256;

    // Without a main pane only the chart window's class changes.
    SetClassBrush(Chart().window, kMainBrushBefore);
    // Both classes get known brushes first, so that a brush left untouched can be recognised by
    // its colour.
    SetClassBrush(Chart().mainPane, kPaneBrushBefore);
    // Only the record loses the pane; the window still exists, so its class brush can be read
    // afterwards through the chart.
    S().hwndMainPane = HWND{};
    ASSERT_EQ(0, ReadFixture("tpl-v30b-back25.ktp"));
    EXPECT_EQ(0, S().nBackColor);
    EXPECT_EQ(PaletteRGB(0), MainBrush());
    EXPECT_EQ(kPaneBrushBefore, PaneBrush());
    // Put back so that in the next part the unchanged pane brush is due to the start-up flag and
    // not to a missing pane.
    S().hwndMainPane = Chart().mainPane;

    // While the program starts the stored value stays and no brush changes.
    SetClassBrush(Chart().window, kMainBrushBefore);
    bStartupState = 1;
    ASSERT_EQ(0, ReadFixture("tpl-v30b-back25.ktp"));
    // The same fixture gave 0 a few lines up. During start-up the repair is skipped along with the
    // brushes, so the raw 25 stays in the record.
    EXPECT_EQ(25, S().nBackColor);
    // The same rule for the KV30 reader, whose fixture also has background 25.
    ASSERT_EQ(0, ReadFixture("tpl-v30-repairs.ktp"));
    EXPECT_EQ(25, S().nBackColor);
    EXPECT_EQ(kMainBrushBefore, MainBrush());
    EXPECT_EQ(kPaneBrushBefore, PaneBrush());
}

TEST_F(V30SettingsTest, EarlyEnds) {
    SCHED& s = S();
    // A full copy of the record, against which fields behind the cut are compared.
    const SCHED before = s;

    // Cut after group 13: the first three fields of group 14 read as -1 and are stored;
    // the third ends the block and the chart keeps everything after it.
    for (const char* name : {"tpl-v30-cut13.ktp", "tpl-v30b-cut13.ktp"}) {
        // The first fixture leaves -1 in three words of this grid. Restoring them makes the second
        // fixture store its own -1 values, and lets the words behind them be compared with the
        // copy.
        std::memcpy(&s.aHorzGrid, &before.aHorzGrid, sizeof s.aHorzGrid);
        // The block ends early, yet the result is 0, the same as for a complete one; a caller
        // cannot tell the two apart by it.
        ASSERT_EQ(0, ReadFixture(name)) << name;
        // The last field before the cut, which shows that the read got this far.
        EXPECT_EQ(33, s.nLinesPerPage) << name;
        EXPECT_EQ(-1, s.aHorzGrid.lineType()) << name;
        EXPECT_EQ(-1, s.aHorzGrid.color()) << name;
        EXPECT_EQ(-1, s.aHorzGrid.graphShown()) << name;
        // Words 0 to 2 took the failed reads; word 3 is the first that must still have the chart's
        // value, and word 5 is the last.
        EXPECT_EQ(before.aHorzGrid[3], s.aHorzGrid.spare()) << name;
        EXPECT_EQ(before.aHorzGrid[5], s.aHorzGrid.rightShown()) << name;
        EXPECT_EQ(before.aVertGrid, s.aVertGrid) << name;
        EXPECT_EQ(before.aHeadFreq, s.aHeadFreq) << name;
        EXPECT_EQ(before.nTitleAlign, s.nTitleAlign) << name;
        EXPECT_EQ(FieldText(before.aDateNames[0].szMonthName),
                  FieldText(s.aDateNames[0].szMonthName))
            << name;
    }

    // Inside the month names: 1, which counts as success; the name that failed is
    // cleared and the rest keep the chart's values.
    ASSERT_EQ(1, ReadFixture("tpl-v30b-cut-months.ktp"));
    // Index 2 is March. Its long name is complete, its short name is where the file stops, and its
    // letter would have come next.
    EXPECT_EQ("Maerz", FieldText(s.aDateNames[2].szMonthName));
    EXPECT_EQ("", FieldText(s.aDateNames[2].szMonthShort));
    EXPECT_EQ(FieldText(before.aDateNames[2].szMonthLetter),
              FieldText(s.aDateNames[2].szMonthLetter));
    // Weekday names follow the months in the file, so they too keep what the chart had.
    EXPECT_EQ(FieldText(before.aDateNames[0].szWeekdayName),
              FieldText(s.aDateNames[0].szWeekdayName));
    EXPECT_EQ(25, s.nEqualMonthDays) << "group 19 was read";

    // A paper width of -5: the chart width less half an inch, and the block ends; the
    // paper height keeps the value group 5 gave it.
    s.bShowCurDateLine = 7;
    // The switch was set to 7 just above, a value the full fixture does not store there, so
    // finding 7 again proves the read stopped before it.
    ASSERT_EQ(0, ReadFixture("tpl-v30b-paper-neg.ktp"));
    // The repair takes 0.5 off the chart width: 14.0 - 0.5 = 13.5. The height still shows the
    // earlier allowance of 0.7, which gives 9.55, because its own field was never reached.
    EXPECT_DOUBLE_EQ(13.5, s.dPaperWidth);
    EXPECT_DOUBLE_EQ(10.25 - 0.7, s.dPaperHeight);
    EXPECT_EQ(7, s.bShowCurDateLine);
    EXPECT_EQ(0, bHelvOnScreen);
}

TEST_F(V30SettingsTest, ZoomAndPageNumberCheckMarks) {
    constexpr UINT kZoomItems[] = {550, 551, 552, 553, 554, 555};
    kit::InstallTestMainMenu();
    struct Case {
        const char* fixture;
        // The menu item that must be checked after the read: a zoom of 75 has item 551, and 150
        // has none.
        UINT zoomItem; // 0: none checked
    } cases[] = {{"tpl-v30.ktp", 551}, {"tpl-v30-zoom150.ktp", 0}, {"tpl-v30b.ktp", 551}};
    // The order matters: the middle fixture has to remove the check mark the first one set, and
    // the last has to bring it back.
    for (const Case& c : cases) {
        ASSERT_EQ(0, ReadFixture(c.fixture)) << c.fixture;
        // Looks at all six items each time, so a mark left on an old zoom is caught as well as a
        // missing one.
        for (UINT item : kZoomItems)
            EXPECT_EQ(item == c.zoomItem, kit::MainMenuItemChecked(item)) << c.fixture;
        EXPECT_TRUE(kit::MainMenuItemChecked(610)) << c.fixture;
    }
    // The fixtures before this one left item 610 checked, so the read has to clear the mark, not
    // merely leave it unset.
    ASSERT_EQ(0, ReadBytes(WithField("tpl-v30b.ktp", "bShowPageNumber", "0")));
    EXPECT_FALSE(kit::MainMenuItemChecked(610));
    kit::RemoveTestMainMenu();
}

TEST_F(V30SettingsTest, ZoomFailsTheBlockBeforeAnythingElse) {
    SCHED& s = S();
    const auto conn = s.aPaletteConn;
    // Starts at 0 so that the 1 found after the read can only have come from the reader.
    s.bLegendFrame = 0;
    EXPECT_EQ(-1, ReadFixture("tpl-v30-zoom-neg.ktp"));
    // The refused value is stored before the block fails, so after a result of -1 the record still
    // holds it.
    EXPECT_EQ(-1, s.nZoom);
    // The connector palette follows the zoom in the file and must be exactly as it was.
    EXPECT_EQ(conn, s.aPaletteConn);
    EXPECT_EQ(1, s.bLegendFrame) << "set before the zoom";
    EXPECT_EQ(kMainBrushBefore, MainBrush());

    // A zoom without a menu item of its own is still accepted.
    ASSERT_EQ(0, ReadFixture("tpl-v30-zoom150.ktp"));
    EXPECT_EQ(150, s.nZoom);
}

TEST_F(V30SettingsTest, FortyLegendEntriesKeepFifteenAndReadInStep) {
    ASSERT_EQ(0, ReadFixture("tpl-v30-legend40.ktp"));
    SCHED& s = S();
    // This is the index of the last entry, not a count: 14 stands for the fifteen entries 0 to 14.
    EXPECT_EQ(14, s.nLegendLast);
    EXPECT_EQ("Entry 14 line two", FieldText(s.aLegendText2[14]));
    // The fields from here on lie behind the legend entries. They come out right only if the 25
    // entries that are not kept are still read from the file and dropped.
    EXPECT_EQ(33, s.nLinesPerPage);
    EXPECT_DOUBLE_EQ(1.75, s.dLegendHeight);
    EXPECT_EQ(2, s.nTitleAlign);
    EXPECT_EQ("Seite", FieldText(s.szPageWord));
}

// One field of a fixture replaced, and what the reader then returns.
struct FieldCase {
    const char* fixture;
    // The label by which WithField finds the field to replace, so it has to match the fixture's
    // own description, not a member of SCHED.
    const char* field;
    const char* value;
    // What the reader must return: -1 for a failed block, 0 for one accepted even if cut short, 1
    // for an end inside the names.
    int result;
    // May be left out of a case; an empty function tests as false, and the loop then checks the
    // result alone.
    std::function<void(SCHED&)> check = {};
};

TEST_F(V30SettingsTest, FieldsThatFailAndThoseThatDoNot) {
    // A result of 0 covers three outcomes: the value is kept, it is replaced by a default, or it
    // ends the block early. The checks tell them apart. For an early end they look at a field
    // further on and require that it does not have the fixture's number. Limits differ from field
    // to field: bShowAsOfDate accepts -1 and fails at -2, while a size or style of -1 fails the
    // block.
    const FieldCase cases[] = {
        // Both blocks.
        {"tpl-v30.ktp", "bShowAsOfDate", "-2", -1},
        {"tpl-v30.ktp", "bShowAsOfDate", "-1", 0},
        {"tpl-v30.ktp", "dChartWidth", "-2", -1},
        {"tpl-v30.ktp", "fRightColWidth[0]", "-1.5", -1},
        {"tpl-v30.ktp", "dSymbolSize", "-1", 0},
        {"tpl-v30.ktp", "nLinesPerPage", "1", -1, [](SCHED& s) { EXPECT_EQ(2, s.nLinesPerPage); }},
        {"tpl-v30.ktp", "dLegendHeight", "-.5", -1,
         [](SCHED& s) { EXPECT_EQ(0.0, s.dLegendHeight); }},
        {"tpl-v30.ktp", "title line 2 size", "-1", -1},
        {"tpl-v30.ktp", "left column 1 nColFontStyle", "-3", -1},
        {"tpl-v30.ktp", "heading level 2 style", "-1", -1},
        {"tpl-v30.ktp", "nLegendCols", "0", 0, [](SCHED& s) { EXPECT_EQ(3, s.nLegendCols); }},
        {"tpl-v30.ktp", "nLegendCols", "-1", 0,
         [](SCHED& s) {
             // 0 and -1 both turn into 3 columns, but only -1 also stops the read, so the legend
             // background never gets the fixture's 6.
             EXPECT_EQ(3, s.nLegendCols);
             EXPECT_NE(6, s.nLegendBackColor) << "the block ended";
         }},
        {"tpl-v30.ktp", "bLegendFrame", "-4", 0, [](SCHED& s) { EXPECT_EQ(1, s.bLegendFrame); }},
        {"tpl-v30.ktp", "nLegendBackColor", "-1", 0,
         [](SCHED& s) { EXPECT_EQ(99, s.nLegendBackColor); }},
        {"tpl-v30.ktp", "legend 1 spare word", "-1", 0,
         [](SCHED& s) { EXPECT_NE(2, s.nTitleAlign); }},
        {"tpl-v30.ktp", "nTitleAlign", "-1", 0,
         [](SCHED& s) {
             // The alignment falls back to 1, and the spare word behind it is not read, so it
             // cannot be 295.
             EXPECT_EQ(1, s.nTitleAlign);
             EXPECT_NE(295, s.nSettingsSpareB);
         }},
        {"tpl-v30.ktp", "nSettingsSpareB", "-9", 0,
         [](SCHED& s) { EXPECT_EQ(1, s.nSettingsSpareB); }},
        {"tpl-v30.ktp", "monthly grid frequency", "-1", 0,
         [](SCHED& s) {
             // Monthly words start at index 15, with the frequency three further on. The -1 is
             // stored as read, unlike the fiscal frequency in the KV30B cases, which becomes 1.
             EXPECT_EQ(-1, s.aVertGrid[18]);
             EXPECT_NE(276, s.aHeadFormat[0]) << "the block ended";
         }},
        // KV30: colours repaired, not refused.
        {"tpl-v30.ktp", "chart text colour", "-1", 0,
         [](SCHED& s) { EXPECT_EQ(-1, s.nChartTextColor); }},
        {"tpl-v30.ktp", "chart text colour", "0", 0,
         [](SCHED& s) { EXPECT_EQ(18, s.nChartTextColor); }},
        {"tpl-v30.ktp", "left column 0 nColColor", "0", 0,
         [](SCHED& s) { EXPECT_EQ(18, s.aLeftCols[0].nColColor); }},
        {"tpl-v30.ktp", "nSpareColorA", "13", 0, [](SCHED& s) { EXPECT_EQ(13, s.nSpareColorA); }},
        {"tpl-v30.ktp", "aPaletteSym[3] marking letter", "-23", 0,
         [](SCHED& s) { EXPECT_EQ('\xE9', s.aPaletteSym.aMarkLetters[3]); }},
        // KV30B: negative colours of the styles fail, but not those of title line 1 and
        // the heading levels.
        {"tpl-v30b.ktp", "default style colour", "-1", -1},
        {"tpl-v30b.ktp", "chart text colour", "-1", -1},
        {"tpl-v30b.ktp", "title line 3 colour", "-2", -1},
        {"tpl-v30b.ktp", "title line 1 colour", "-1", 0,
         [](SCHED& s) { EXPECT_EQ(-1, s.aTitleLineColor[0]); }},
        {"tpl-v30b.ktp", "default style underline", "-1", -1},
        {"tpl-v30b.ktp", "right column 0 nColColor", "-1", -1,
         [](SCHED& s) { EXPECT_EQ(227, s.aRightCols[0].nColFontStyle); }},
        {"tpl-v30b.ktp", "left column 0 nColFontAttr", "-1", -1},
        {"tpl-v30b.ktp", "task lines colour", "-1", -1},
        {"tpl-v30b.ktp", "legend underline", "-1", -1},
        {"tpl-v30b.ktp", "heading level 2 colour", "-1", 0,
         [](SCHED& s) { EXPECT_EQ(-1, s.aHeadFontColor[2]); }},
        {"tpl-v30b.ktp", "heading level 0 colour", "0", 0,
         [](SCHED& s) { EXPECT_EQ(18, s.aHeadFontColor[0]); }},
        {"tpl-v30b.ktp", "heading level 3 size", "-1", -1},
        {"tpl-v30b.ktp", "nCurDateLineColor", "0", 0,
         [](SCHED& s) { EXPECT_EQ(18, s.nCurDateLineColor); }},
        {"tpl-v30b.ktp", "dPaperHeight", "-3", 0,
         [](SCHED& s) {
             // Height is repaired by the same 0.5 as a negative width: 10.25 - 0.5 = 9.75. The
             // width was read just before and keeps its stored 13.25.
             EXPECT_DOUBLE_EQ(10.25 - 0.5, s.dPaperHeight);
             EXPECT_DOUBLE_EQ(13.25, s.dPaperWidth);
         }},
        {"tpl-v30b.ktp", "bHelvOnScreen", "-1", 0,
         [](SCHED& s) {
             // The switch falls back to 0 and the block ends there. The current-date switch before
             // it was still read, and the fiscal line type after it was not.
             EXPECT_EQ(0, bHelvOnScreen);
             EXPECT_EQ(1, s.bShowCurDateLine);
             EXPECT_NE(2, s.aVertGrid[7]) << "the block ended";
         }},
        {"tpl-v30b.ktp", "fiscal grid frequency", "-1", 0,
         [](SCHED& s) { EXPECT_EQ(1, s.aVertGrid[8]); }},
        {"tpl-v30b.ktp", "fiscal grid colour", "-1", 0,
         [](SCHED& s) { EXPECT_EQ(1, s.aVertGrid[9]); }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.field + " = " + c.value);
        // Each case starts from fresh globals and defaults. Without that, the checks that a later
        // field was not read would see values left by an earlier case that read the block to its
        // end.
        ResetReaderGlobals();
        SetNewChartDefaults();
        // Only one field differs from a fixture that otherwise reads with 0, so the result can be
        // put down to that field.
        EXPECT_EQ(c.result, ReadBytes(WithField(c.fixture, c.field, c.value)));
        if (c.check) c.check(S());
    }
}

TEST_F(V30SettingsTest, TextCountsOutsideTheirFieldsFail) {
    // The replaced value is the length stored ahead of a text. A count too large for its field, or
    // a negative one, is refused instead of being cut, as cutting would leave the reader at the
    // wrong place in the file. A bad month name gives 1, like a file that ends among the names,
    // while the other texts here give -1.
    const FieldCase cases[] = {
        {"tpl-v30.ktp", "chart text face", "31", -1},
        {"tpl-v30.ktp", "chart text face", "-1", -1},
        {"tpl-v30.ktp", "left column 0 szColHead1", "61", -1},
        {"tpl-v30.ktp", "heading level 1 face", "61", -1},
        {"tpl-v30.ktp", "spare text", "31", -1},
        {"tpl-v30.ktp", "legend 1 text 2", "51", -1},
        {"tpl-v30b.ktp", "title line 2 face", "56", -1},
        {"tpl-v30b.ktp", "month 1 long name", "20", 1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.field + " = " + c.value);
        // Clears the texts and numbers the previous case left before its bad count stopped it.
        SetNewChartDefaults();
        EXPECT_EQ(c.result, ReadBytes(WithField(c.fixture, c.field, c.value)));
    }
}

// Every prefix of every template: no overrun, a result the callers know, and a block
// cut before its last field ahead of the early-end fields fails.
TEST_F(V30SettingsTest, EveryPrefixOfTheTemplates) {
    for (const char* name : {"tpl-v30.ktp", "tpl-v30b.ktp", "tpl-v30-legend40.ktp"}) {
        const std::string bytes = FixtureBytes(name);
        // The place in the fixture where the legend height starts; it marks the boundary between
        // cuts that must fail and cuts that may succeed.
        const long legendHeight = FieldOffset(name, "dLegendHeight");
        // Chooses the reader by the tag, as the stream below no longer contains it.
        const bool b = bytes.compare(0, 5, "KV30B") == 0;
        // Starts at 5, the length of the tag, so the first round hands the reader an empty block.
        // The last round hands it the complete one.
        for (size_t n = 5; n <= bytes.size(); ++n) {
            // Through the stream, which the codec reads like a file.
            fieldio::StreamTarget stream(bytes.substr(5, n - 5));
            // The file handle is 0 because the bytes come from the stream. A new stream is made
            // for every length, so each read starts at the first byte behind the tag.
            const int16_t result =
                b ? ReadTemplateV30B(Chart().window, 0) : ReadSettingsV30(Chart().window, 0);
            ASSERT_TRUE(result == -1 || result == 0 || result == 1) << name << " " << n;
            // Keeping n bytes keeps offsets 0 to n - 1. If the legend height started at offset
            // 3000, a cut at 3000 would hold none of it and must fail. Longer cuts are held only
            // to the three known results, since from there on the block may end early and still
            // count as read.
            if (static_cast<long>(n) <= legendHeight) {
                ASSERT_EQ(-1, result) << name << " cut at " << n;
            }
        }
    }
}

} // namespace
