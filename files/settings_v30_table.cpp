/*
 * Lays out, as constant rows, the order in which the values of a 3.0 settings block stand in the
 * file and the place in memory each one goes to. Each row couples a kind, a block mask and a rule
 * with a small function that turns the record and an entry index into an address, so the table
 * holds no pointer into a chart. Rows are collected into arrays, and kV30Groups strings the arrays
 * together in file order. Row order matters beyond the file position, because several rules use
 * values stored by earlier rows: column faces fall back on the chart font, and the legend height
 * is limited by the chart height. A row left out or moved would shift every later field of its
 * block.
 */
#include "files/settings_v30_table.h"

#include "core/sched.h"
#include "core/vert_grid.h"
#include "files/settings_v400.h"

namespace {

using R = V30Rule;
using K = V30Kind;

// Mask bit 1. A row marked with it counts for the "KV30 " block alone, and its twin for the other
// block usually stands close by under the same name.
constexpr uint8_t V30 = kBlockV30;
// Mask bit 2. Two rows for one record word are needed where the blocks treat it differently:
// nCurDateLineColor has no rule under V30, but under V30B a 0 becomes Black.
constexpr uint8_t V30B = kBlockV30B;
// 1 | 2 = 3, so a row with this mask answers to a test of either bit. The masks have to be tested
// with &, since comparing for equality with V30 would pass over the shared rows.
constexpr uint8_t BOTH = kBlockBoth;

// Where a value lives: `s` is the record, `i` the entry index.
#define WORD(expr)                                                                                 \
    V30Ref {                                                                                       \
        .word = [](SCHED& s, [[maybe_unused]] int i) -> int16_t* { return &(expr); }               \
    }
// The argument is pasted into the lambda, so it must name the record `s` and the index `i` exactly
// so. Only the `real` accessor is set and the other four stay null, which ties this macro to rows
// of kind Real. The fixed return type double* makes the compiler reject a float or a word passed
// here by mistake.
#define REAL(expr)                                                                                 \
    V30Ref {                                                                                       \
        .real = [](SCHED& s, [[maybe_unused]] int i) -> double* { return &(expr); }                \
    }
// Kept apart from REAL because these record fields are floats: storing a double through their
// address would run over the neighbouring field. The three column widths use it, while dSymbolSize
// in the same group is a double and goes through REAL.
#define SINGLE(expr)                                                                               \
    V30Ref {                                                                                       \
        .single = [](SCHED& s, [[maybe_unused]] int i) -> float* { return &(expr); }               \
    }
// Takes no address, unlike its neighbours: the expression is a character array, which turns into a
// pointer to its first character. The array's size is lost on the way, which is why a text row has
// to carry fieldSize itself.
#define TEXT(expr)                                                                                 \
    V30Ref {                                                                                       \
        .text = [](SCHED& s, [[maybe_unused]] int i) -> char* { return (expr); }                   \
    }
// Points at a single character although its one row is of kind Int, because the file holds a whole
// integer there. `word` is therefore null in that row, and the value has to be stored by the
// LetterByte rule through `letter`. Only the low 8 bits are kept: a file value of 321 (256 + 65)
// gives the character 65.
#define LETTER(expr)                                                                               \
    V30Ref {                                                                                       \
        .letter = [](SCHED& s, [[maybe_unused]] int i) -> char* { return &(expr); }                \
    }
// For variables outside the record, so both parameters are ignored. bPrintGray and bHelvOnScreen
// are reached this way: reading a KV30B block changes them for the program and not just for the
// chart being loaded.
#define GLOBAL(var)                                                                                \
    V30Ref {                                                                                       \
        .word = [](SCHED&, int) -> int16_t* { return &(var); }                                     \
    }

// The three zeros are max, fieldSize and level, which matter only to strings and heading levels.
// The values are given by position, so they must follow the member order of V30Field. With no rule
// named, the value is stored as read, whatever its range.
constexpr V30Field Int(const char* name, uint8_t blocks, V30Ref ref, R rule = R::None) {
    return {name, K::Int, blocks, 0, 0, 0, ref, rule};
}
// Differs from Int only in the kind, which asks for the early colour number to be translated; the
// target is an int16_t word in both cases. Picking the wrong one compiles without complaint and
// gives wrong colours, so nSpareColorA, which needs no translation in the first block, is an Int
// row there and a Color row in the second.
constexpr V30Field Color(const char* name, uint8_t blocks, V30Ref ref, R rule = R::None) {
    return {name, K::Color, blocks, 0, 0, 0, ref, rule};
}
// Has no block parameter and marks each row for both blocks. The two paper-size rows therefore
// also carry BOTH, and it is the mask of their group that keeps them out of a "KV30 " block. The
// rule has no default, so a new real field must state how bad values are handled.
constexpr V30Field Real(const char* name, V30Ref ref, R rule) {
    return {name, K::Real, BOTH, 0, 0, 0, ref, rule};
}
// Marked for both blocks like a Real row, but the separate kind tells the reader to store through
// the float accessor. The rows built with it use NotBelowMinusOne: a width of -1 is accepted and
// kept, while -1.5 fails the block.
constexpr V30Field Single(const char* name, V30Ref ref, R rule) {
    return {name, K::Single, BOTH, 0, 0, 0, ref, rule};
}
// `max` limits the count found in the file and `fieldSize` gives the room in the record; they are
// separate because a block may allow less than the field can hold. A month name, for example,
// takes up to 19 characters in a field of 20, which leaves one for the terminating zero.
constexpr V30Field Text(const char* name, uint8_t blocks, V30Ref ref, int16_t max,
                        int16_t fieldSize, R rule = R::None) {
    // max and fieldSize are neighbours of the same type, so swapping them would still compile. For
    // a face of the first block the order gives 30 and then 60. The level stays 0 here because
    // only the heading rows use it, and they are written out without this helper.
    return {name, K::Text, blocks, max, fieldSize, 0, ref, rule};
}
// The reference is empty, so all five accessors are null and none of them may be called for such a
// row. The row still has to be there: it uses up one integer of the file, and without the three of
// them the placement words after them would be read from the wrong position.
constexpr V30Field Skip(const char* name) {
    return {name, K::Skip, BOTH, 0, 0, 0, {}, R::None};
}

// Text-style faces of the two blocks.
constexpr int16_t kFaceV30 = 30;
// Faces of both blocks go into fields of 60, and only the accepted count differs. A face name of
// 40 characters is within the limit of a V30B row but over the 30 of a V30 row, so the two limits
// can't be merged without changing what the first block accepts.
constexpr int16_t kFaceV30B = 55;

// The three text columns of these versions: left columns 0 and 1, right column 0.
COLUMNDEF& column(SCHED& s, int i) {
    // With the group's count of 3, i runs over 0, 1 and 2, which gives left 0, left 1 and right 0.
    // Any higher index would land on right column 0 again, so raising the count alone would
    // overwrite that column. The result is a reference so that the addresses taken by the row
    // macros point into the record and not into a copy.
    return i < 2 ? s.aLeftCols[i] : s.aRightCols[0];
}

// The vertical-grid units of group 15, in file order.
constexpr GRIDUNIT kGridUnits[] = {GRID_YEARLY, GRID_QUARTERLY, GRID_MONTHLY,
                                   GRID_WEEKLY, GRID_DAILY,     GRID_HOURLY};

// ---- Group 1: zoom ----
const V30Field kZoom[] = {
    Int("nZoom", BOTH, WORD(s.nZoom), R::Zoom),
};

// ---- Group 2: connector palette, per entry ----
const V30Field kConnEntry[] = {
    Color("aPaletteConn fill colour", BOTH, WORD(s.aPaletteConn.fillColor()[i])),
    Int("aPaletteConn connector type", BOTH, WORD(s.aPaletteConn.connType()[i])),
    Int("aPaletteConn fill pattern", BOTH, WORD(s.aPaletteConn.fillPattern()[i])),
    Int("aPaletteConn line pattern", BOTH, WORD(s.aPaletteConn.linePattern()[i])),
    Color("aPaletteConn line colour", BOTH, WORD(s.aPaletteConn.lineColor()[i])),
};

// ---- Group 3: symbol palette, per entry (the mark-letter position is not in the file) ----
const V30Field kSymEntry[] = {
    Color("aPaletteSym fill colour", BOTH, WORD(s.aPaletteSym.fillColor()[i])),
    Int("aPaletteSym shape", BOTH, WORD(s.aPaletteSym.shape()[i])),
    Int("aPaletteSym marking", BOTH, WORD(s.aPaletteSym.marking()[i])),
    Color("aPaletteSym outline colour", BOTH, WORD(s.aPaletteSym.outlineColor()[i])),
    Color("aPaletteSym mark colour", BOTH, WORD(s.aPaletteSym.markColor()[i])),
    Int("aPaletteSym spare", BOTH, WORD(s.aPaletteSym.spare()[i])),
    Int("aPaletteSym fill pattern", BOTH, WORD(s.aPaletteSym.fillPattern()[i])),
    {"aPaletteSym marking letter", K::Int, BOTH, 0, 0, 0, LETTER(s.aPaletteSym.aMarkLetters[i]),
     R::LetterByte},
};

// ---- Group 4: page switches ----
const V30Field kSwitches[] = {
    Int("bShowPageNumber", BOTH, WORD(s.bShowPageNumber), R::PageSwitch),
    Int("bShowAsOfDate", BOTH, WORD(s.bShowAsOfDate), R::PageSwitch),
    Int("bSymbolsDateSensitive", BOTH, WORD(s.bSymbolsDateSensitive), R::PageSwitch),
    Int("bConnectorsDateSensitive", BOTH, WORD(s.bConnectorsDateSensitive), R::PageSwitchLast),
};

// ---- Group 5: page size, column widths, symbol size ----
const V30Field kPage[] = {
    Real("dChartWidth", REAL(s.dChartWidth), R::ChartWidth),
    Real("dChartHeight", REAL(s.dChartHeight), R::ChartHeight),
    Single("fLeftColWidth[0]", SINGLE(s.fLeftColWidth[0]), R::NotBelowMinusOne),
    Single("fLeftColWidth[1]", SINGLE(s.fLeftColWidth[1]), R::NotBelowMinusOne),
    Single("fRightColWidth[0]", SINGLE(s.fRightColWidth[0]), R::NotBelowMinusOne),
    Real("dSymbolSize", REAL(s.dSymbolSize), R::NotBelowMinusOne),
};

// ---- Group 6: placement defaults of all 16 symbol-palette entries ----
const V30Field kPlacements[] = {
    Skip("placement spare 1"),
    Skip("placement spare 2"),
    Skip("placement spare 3"),
    Int("aShapeDateHPlace", BOTH, WORD(s.aPaletteSymPlace.aShapeDateHPlace()[i]), R::AllEntries),
    Int("aShapeDateVPlace", BOTH, WORD(s.aPaletteSymPlace.aShapeDateVPlace()[i]), R::AllEntries),
    Int("aShapeTextHPlace", BOTH, WORD(s.aPaletteSymPlace.aShapeTextHPlace()[i]), R::AllEntries),
    Int("aShapeTextVPlace", BOTH, WORD(s.aPaletteSymPlace.aShapeTextVPlace()[i]), R::AllEntries),
};

// ---- Group 7: frame, colours and calendar ----
const V30Field kFrameColors[] = {
    Int("nSymDateFormat", BOTH, WORD(s.nSymDateFormat)),
    Int("bRoundCorners", BOTH, WORD(s.bRoundCorners)),
    Int("nFrameThickness", BOTH, WORD(s.nFrameThickness)),
    Color("nFrameColor", BOTH, WORD(s.nFrameColor)),
    Color("nBackColor", BOTH, WORD(s.nBackColor), R::BackColor),
    Color("nChartTextColor", V30, WORD(s.nChartTextColor), R::NonPositiveIsBlack),
    Color("nChartTextColor", V30B, WORD(s.nChartTextColor), R::ZeroIsBlack),
    Color("aSymFontColor[0]", BOTH, WORD(s.aSymFontColor[0]), R::ZeroIsBlack),
    // The first block keeps this word in the current numbering.
    Int("nSpareColorA", V30, WORD(s.nSpareColorA), R::ZeroIsBlack),
    Color("nSpareColorA", V30B, WORD(s.nSpareColorA), R::ZeroIsBlack),
    Color("nSpareColorB", BOTH, WORD(s.nSpareColorB), R::ZeroIsBlack),
    Color("nLineTextColor", BOTH, WORD(s.nLineTextColor), R::ZeroIsBlack),
    Int("nWeekStartDay", BOTH, WORD(s.nWeekStartDay)),
    Int("nFiscalYearMonth", BOTH, WORD(s.nFiscalYearMonth)),
    Int("nHeadDateOrder", BOTH, WORD(s.nHeadDateOrder)),
    Color("nCurDateLineColor", V30, WORD(s.nCurDateLineColor)),
    Color("nCurDateLineColor", V30B, WORD(s.nCurDateLineColor), R::ZeroIsBlack),
    Int("nCurDateLineStyle", BOTH, WORD(s.nCurDateLineStyle)),
    Int("nCurDateLineWidth", BOTH, WORD(s.nCurDateLineWidth)),
};

// ---- Group 8: title and chart text styles ----
const V30Field kTitleStyles[] = {
    // The first block: title line 1, chart text, title lines 2 and 3; no underlines.
    Text("szTitle1Font", V30, TEXT(s.szTitle1Font), kFaceV30, 60, R::Face),
    Int("aTitleLineSize[0]", V30, WORD(s.aTitleLineSize[0]), R::NegativeFails),
    Int("aTitleLineStyle[0] style", V30, WORD(s.aTitleLineStyle.style(0)), R::NegativeFails),
    Color("aTitleLineColor[0]", V30, WORD(s.aTitleLineColor[0]), R::ZeroIsBlack),
    Text("szTitleFont", V30, TEXT(s.szTitleFont), kFaceV30, 60, R::ChartFaceV30),
    Int("nTitleFontSize", V30, WORD(s.nTitleFontSize), R::NegativeFails),
    Int("nTitleFontStyle", V30, WORD(s.nTitleFontStyle), R::NegativeFails),
    Color("nChartTextColor (chart text)", V30, WORD(s.nChartTextColor), R::ZeroIsBlack),
    Text("szTitle2Font", V30, TEXT(s.szTitle2Font), kFaceV30, 60, R::Face),
    Int("aTitleLineSize[1]", V30, WORD(s.aTitleLineSize[1]), R::NegativeFails),
    Int("aTitleLineStyle[1] style", V30, WORD(s.aTitleLineStyle.style(1)), R::NegativeFails),
    Color("aTitleLineColor[1]", V30, WORD(s.aTitleLineColor[1]), R::ZeroIsBlack),
    Text("szTitle3Font", V30, TEXT(s.szTitle3Font), kFaceV30, 60, R::Face),
    Int("aTitleLineSize[2]", V30, WORD(s.aTitleLineSize[2]), R::NegativeFails),
    Int("aTitleLineStyle[2] style", V30, WORD(s.aTitleLineStyle.style(2)), R::NegativeFails),
    Color("aTitleLineColor[2]", V30, WORD(s.aTitleLineColor[2]), R::ZeroIsBlack),

    // The second block: title line 1, the default style, chart text, title lines 2 and
    // 3, each with an underline.
    Text("szTitle1Font", V30B, TEXT(s.szTitle1Font), kFaceV30B, 60, R::FaceLater),
    Int("aTitleLineSize[0]", V30B, WORD(s.aTitleLineSize[0]), R::NegativeFails),
    Int("aTitleLineStyle[0] style", V30B, WORD(s.aTitleLineStyle.style(0)), R::NegativeFails),
    Color("aTitleLineColor[0]", V30B, WORD(s.aTitleLineColor[0]), R::ZeroIsBlack),
    Int("aTitleLineStyle[0] underline", V30B, WORD(s.aTitleLineStyle.underline(0)),
        R::NegativeFails),
    Text("szDefaultFont", V30B, TEXT(s.szDefaultFont), kFaceV30B, 60, R::FaceLater),
    Int("nDefaultFontSize", V30B, WORD(s.nDefaultFontSize), R::NegativeFails),
    Int("nDefaultFontStyle", V30B, WORD(s.nDefaultFontStyle), R::NegativeFails),
    Color("nDefaultTextColor", V30B, WORD(s.nDefaultTextColor), R::NegativeFails),
    Int("nDefaultFontAttr", V30B, WORD(s.nDefaultFontAttr), R::NegativeFails),
    Text("szTitleFont", V30B, TEXT(s.szTitleFont), kFaceV30B, 60, R::ChartFaceV30B),
    Int("nTitleFontSize", V30B, WORD(s.nTitleFontSize), R::NegativeFails),
    Int("nTitleFontStyle", V30B, WORD(s.nTitleFontStyle), R::NegativeFails),
    Color("nChartTextColor (chart text)", V30B, WORD(s.nChartTextColor), R::BlackOrFail),
    Int("nTitleFontAttr", V30B, WORD(s.nTitleFontAttr), R::NegativeFails),
    Text("szTitle2Font", V30B, TEXT(s.szTitle2Font), kFaceV30B, 60, R::Face),
    Int("aTitleLineSize[1]", V30B, WORD(s.aTitleLineSize[1]), R::NegativeFails),
    Int("aTitleLineStyle[1] style", V30B, WORD(s.aTitleLineStyle.style(1)), R::NegativeFails),
    Color("aTitleLineColor[1]", V30B, WORD(s.aTitleLineColor[1]), R::NegativeFails),
    Int("aTitleLineStyle[1] underline", V30B, WORD(s.aTitleLineStyle.underline(1)),
        R::NegativeFails),
    Text("szTitle3Font", V30B, TEXT(s.szTitle3Font), kFaceV30B, 60, R::Face),
    Int("aTitleLineSize[2]", V30B, WORD(s.aTitleLineSize[2]), R::NegativeFails),
    Int("aTitleLineStyle[2] style", V30B, WORD(s.aTitleLineStyle.style(2)), R::NegativeFails),
    Color("aTitleLineColor[2]", V30B, WORD(s.aTitleLineColor[2]), R::NegativeFails),
    Int("aTitleLineStyle[2] underline", V30B, WORD(s.aTitleLineStyle.underline(2)),
        R::NegativeFails),
};

// ---- Group 9: the three text columns, per column ----
const V30Field kColumn[] = {
    Text("szColHead1", BOTH, TEXT(column(s, i).szColHead1), 60, 60),
    Text("szColHead2", BOTH, TEXT(column(s, i).szColHead2), 60, 60),
    Text("szColFont", V30, TEXT(column(s, i).szColFont), kFaceV30, 60, R::Face),
    Text("szColFont", V30B, TEXT(column(s, i).szColFont), kFaceV30B, 60, R::Face),
    Int("nColFontSize", BOTH, WORD(column(s, i).nColFontSize), R::NegativeFails),
    Int("nColFontStyle", BOTH, WORD(column(s, i).nColFontStyle), R::NegativeFails),
    Color("nColColor", V30, WORD(column(s, i).nColColor), R::ZeroIsBlack),
    Color("nColColor", V30B, WORD(column(s, i).nColColor), R::NegativeFails),
    Int("nColFontAttr", V30B, WORD(column(s, i).nColFontAttr), R::NegativeFails),
};

// ---- Group 10: the other text styles ----
// A style of the first block (face, size, style, colour) and of the second (with an
// underline, and a negative colour failing).
#define STYLE(label, face, size, style, color, underline)                                          \
    Text(label " face", V30, TEXT(face), kFaceV30, 60, R::Face),                                   \
        Int(label " size", V30, WORD(size), R::NegativeFails),                                     \
        Int(label " style", V30, WORD(style), R::NegativeFails),                                   \
        Color(label " colour", V30, WORD(color), R::ZeroIsBlack),                                  \
        Text(label " face", V30B, TEXT(face), kFaceV30B, 60, R::Face),                             \
        Int(label " size", V30B, WORD(size), R::NegativeFails),                                    \
        Int(label " style", V30B, WORD(style), R::NegativeFails),                                  \
        Color(label " colour", V30B, WORD(color), R::NegativeFails),                               \
        Int(label " underline", V30B, WORD(underline), R::NegativeFails)
// A heading level: the face through szFieldBuf; a colour 0 becomes Black in both blocks;
// in the second a negative underline clears the colour instead of failing.
#define HEAD_STYLE(k)                                                                              \
    V30Field{"aHeadFont[" #k "]", K::HeadFace, BOTH, 60, 60, k, TEXT(s.aHeadFont[k]), R::None},    \
        Int("aHeadFontSize[" #k "]", BOTH, WORD(s.aHeadFontSize[k]), R::NegativeFails),            \
        Int("aHeadFontStyle[" #k "]", BOTH, WORD(s.aHeadFontStyle[k]), R::NegativeFails),          \
        Color("aHeadFontColor[" #k "]", BOTH, WORD(s.aHeadFontColor[k]), R::ZeroIsBlack),          \
        V30Field {                                                                                 \
        "aHeadFontAttr[" #k "]", K::Int, V30B, 0, 0, k, WORD(s.aHeadFontAttr[k]), R::HeadUnderline \
    }

// Each STYLE gives nine rows, four for the first block and five for the second, and each
// HEAD_STYLE gives five, the last for the second block only. Seven styles and four levels thus
// make 83 rows, of which a "KV30 " block uses 44 and a "KV30B" block 55. In a heading level the
// colour row must come before the underline row, whose rule may reset that colour to 0. The colour
// of symbol style 1 was already stored by group 7 and is replaced here.
const V30Field kTextStyles[] = {
    STYLE("task lines", s.szLineFont, s.nLineTextSize, s.nLineTextStyle, s.nLineTextColor,
          s.nLineTextUnderline),
    STYLE("page caption", s.szPageFont, s.nPageFontSize, s.nPageFontStyle, s.nPageFontColor,
          s.nPageFontAttr),
    HEAD_STYLE(0),
    HEAD_STYLE(1),
    HEAD_STYLE(2),
    HEAD_STYLE(3),
    STYLE("as-of date", s.szAsOfFont, s.nAsOfFontSize, s.nAsOfFontStyle, s.nAsOfFontColor,
          s.nAsOfFontAttr),
    STYLE("symbol style 1", s.szSymFont, s.aSymFontSize[0], s.aSymFontStyle[0], s.aSymFontColor[0],
          s.aSymFontAttr[0]),
    STYLE("symbol style 2", s.szSymFont2, s.aSymFontSize[1], s.aSymFontStyle[1], s.aSymFontColor[1],
          s.aSymFontAttr[1]),
    STYLE("symbol style 3", s.szSymFont3, s.aSymFontSize[2], s.aSymFontStyle[2], s.aSymFontColor[2],
          s.aSymFontAttr[2]),
    STYLE("legend", s.szLegendFont, s.nLegendFontSize, s.nLegendFontStyle, s.nLegendFontColor,
          s.nLegendFontAttr),
};
#undef STYLE
#undef HEAD_STYLE

// ---- Group 11: spare text ----
const V30Field kSpareText[] = {
    {"spare text", K::Spare, BOTH, 30, 0, 0, {}, R::None},
};

// ---- Group 12: legend entries ----
const V30Field kLegendHead[] = {
    Int("nLegendLast", BOTH, WORD(s.nLegendLast), R::LegendCount),
};
// One entry is two texts and six words, all eight fields together before the next entry starts.
// The number of repeats comes from the file and not from the record, so surplus entries must still
// be read to the end: otherwise nLinesPerPage would be taken from the middle of a legend entry.
// The index must not be used on the record's arrays for those surplus entries.
const V30Field kLegendEntry[] = {
    Text("aLegendText1", BOTH, TEXT(s.aLegendText1[i]), 50, 50),
    Text("aLegendText2", BOTH, TEXT(s.aLegendText2[i]), 50, 50),
    Int("aLegendPick symbol 1 entry", BOTH, WORD(s.aLegendPick.symbol1Entry()[i])),
    Int("aLegendPick symbol 2 entry", BOTH, WORD(s.aLegendPick.symbol2Entry()[i])),
    Int("aLegendPick connector entry", BOTH, WORD(s.aLegendPick.connectorEntry()[i])),
    Int("aLegendSym symbol 1 shown", BOTH, WORD(s.aLegendSym.symbol1Shown()[i])),
    Int("aLegendSym symbol 2 shown", BOTH, WORD(s.aLegendSym.symbol2Shown()[i])),
    Int("aLegendSym connector shown", BOTH, WORD(s.aLegendSym.connectorShown()[i])),
};

// ---- Group 13: lines and legend height ----
const V30Field kLines[] = {
    Int("nLinesPerPage", BOTH, WORD(s.nLinesPerPage), R::LinesPerPage),
    Real("dLegendHeight", REAL(s.dLegendHeight), R::LegendHeight),
};

// ---- Group 14: horizontal grid ----
const V30Field kHorzGrid[] = {
    Int("aHorzGrid line type", BOTH, WORD(s.aHorzGrid.lineType())),
    Color("aHorzGrid colour", BOTH, WORD(s.aHorzGrid.color())),
    Int("aHorzGrid graph shown", BOTH, WORD(s.aHorzGrid.graphShown()), R::Ends),
    Int("aHorzGrid fourth word", BOTH, WORD(s.aHorzGrid.spare()), R::Ends),
    Int("aHorzGrid left columns shown", BOTH, WORD(s.aHorzGrid.leftShown()), R::Ends),
    Int("aHorzGrid right columns shown", BOTH, WORD(s.aHorzGrid.rightShown()), R::Ends),
};

// ---- Group 15: vertical grid, per unit ----
const V30Field kVertGridUnit[] = {
    Int("vertical grid shown", BOTH, WORD(*VertGridWords(s, kGridUnits[i]).shown), R::Ends),
    Int("vertical grid line type", BOTH, WORD(*VertGridWords(s, kGridUnits[i]).lineType), R::Ends),
    Int("vertical grid frequency", BOTH, WORD(*VertGridWords(s, kGridUnits[i]).frequency), R::Ends),
    Color("vertical grid colour", BOTH, WORD(*VertGridWords(s, kGridUnits[i]).color), R::Ends),
};

// ---- Group 16: date-heading levels, per level ----
const V30Field kHeadLevel[] = {
    Int("nHeadUnit", BOTH, WORD(s.nHeadUnit[i])),
    Int("aHeadFormat", BOTH, WORD(s.aHeadFormat[i])),
    Int("aHeadShowA", BOTH, WORD(s.aHeadShowA[i])),
    Int("aHeadShowB", BOTH, WORD(s.aHeadShowB[i])),
    Int("aHeadFreq", BOTH, WORD(s.aHeadFreq[i]), R::HeadFreq),
    Int("aHeadStart", BOTH, WORD(s.aHeadStart[i])),
};

// ---- Group 17: legend options, then one spare word per legend entry ----
const V30Field kLegendOptions[] = {
    Int("bLegendFrame", BOTH, WORD(s.bLegendFrame), R::LegendFrame),
    Int("nLegendSpareWord", BOTH, WORD(s.nLegendSpareWord), R::Ends),
    Int("nLegendCols", BOTH, WORD(s.nLegendCols), R::LegendCols),
    Color("nLegendBackColor", BOTH, WORD(s.nLegendBackColor), R::LegendBackColor),
    Color("nLegendColorA", BOTH, WORD(s.nLegendColorA), R::Ends),
};
// A second pass over the legend entries, driven by the same file count as the first, so that count
// has to be remembered between the two groups. A negative word ends the block with success, and
// then the title alignment, the names and whatever else follows stay unread.
const V30Field kLegendSpare[] = {
    Int("aLegendSpare", BOTH, WORD(s.aLegendSpare[i]), R::Ends),
};

// ---- Group 18: title alignment and a spare word ----
const V30Field kTitleAlign[] = {
    Int("nTitleAlign", BOTH, WORD(s.nTitleAlign), R::NegativeIsOneEnds),
    Int("nSettingsSpareB", BOTH, WORD(s.nSettingsSpareB), R::NegativeIsOne),
};

// ---- Names: group 19 of the first block, group 20 of the second ----
const V30Field kMonthNames[] = {
    Text("szMonthName", V30, TEXT(s.aDateNames[i].szMonthName), 19, 20, R::Name),
    Text("szMonthShort", V30, TEXT(s.aDateNames[i].szMonthShort), 8, 9, R::Name),
    Text("szMonthLetter", V30, TEXT(s.aDateNames[i].szMonthLetter), 3, 4, R::Name),
    Text("szMonthName", V30B, TEXT(s.aDateNames[i].szMonthName), 19, 20, R::MonthName),
    Text("szMonthShort", V30B, TEXT(s.aDateNames[i].szMonthShort), 8, 9, R::MonthName),
    Text("szMonthLetter", V30B, TEXT(s.aDateNames[i].szMonthLetter), 3, 4, R::MonthName),
};
// Shares aDateNames with the months: the weekdays fill the name fields of entries 0 to 6, the
// months those of entries 0 to 11. Both blocks use the Name rule here, so a weekday that can't be
// read is left empty and reading goes on, whereas an unreadable month name ends a "KV30B" block.
const V30Field kWeekdayNames[] = {
    Text("szWeekdayName", BOTH, TEXT(s.aDateNames[i].szWeekdayName), 19, 20, R::Name),
    Text("szWeekdayShort", BOTH, TEXT(s.aDateNames[i].szWeekdayShort), 8, 9, R::Name),
    Text("szWeekdayLetter", BOTH, TEXT(s.aDateNames[i].szWeekdayLetter), 3, 4, R::Name),
};
// The last fields of a "KV30 " block, since the two groups after this one belong to the second
// block only. Each word takes up to 9 characters in a field of 10. As the field is cleared before
// reading, a word that can't be read comes out empty and doesn't keep the old chart's text.
const V30Field kPageWords[] = {
    Text("szPageWord", BOTH, TEXT(s.szPageWord), 9, 10, R::Name),
    Text("szOfWord", BOTH, TEXT(s.szOfWord), 9, 10, R::Name),
};

// ---- Group 19 of the second block: switches ----
const V30Field kMoreSwitches[] = {
    Int("bLineGuides", V30B, WORD(s.bLineGuides)),
    Int("nStEndReserved", V30B, WORD(s.nStEndReserved)),
    Int("bPrintGray", V30B, GLOBAL(bPrintGray)),
    Int("nEqualMonthDays", V30B, WORD(s.nEqualMonthDays)),
    Int("bHideTaskLinks", V30B, WORD(s.bHideTaskLinks)),
    Int("bHourly", V30B, WORD(s.bHourly)),
    Int("bEqualMonths", V30B, WORD(s.bEqualMonths)),
    Int("bFiscalYearAdd1", V30B, WORD(s.bFiscalYearAdd1)),
    Int("bHeadTop", V30B, WORD(s.bHeadTop)),
    Int("bHeadBottom", V30B, WORD(s.bHeadBottom)),
};

// ---- Group 21 of the second block: vertical-connector palette, per entry ----
const V30Field kVConnEntry[] = {
    Color("aPaletteVConn colour", V30B, WORD(s.aPaletteVConn.color()[i])),
    Int("aPaletteVConn line pattern", V30B, WORD(s.aPaletteVConn.linePattern()[i])),
    Int("aPaletteVConn shape", V30B, WORD(s.aPaletteVConn.shape()[i])),
};

// ---- Group 22 of the second block: paper, current-date line, screen face, fiscal grid ----
const V30Field kPaper[] = {
    Real("dPaperWidth", REAL(s.dPaperWidth), R::PaperWidth),
    Real("dPaperHeight", REAL(s.dPaperHeight), R::PaperHeight),
    Int("bShowCurDateLine", V30B, WORD(s.bShowCurDateLine), R::NegativeIsOneEnds),
    Int("bHelvOnScreen", V30B, GLOBAL(bHelvOnScreen), R::NegativeIsZeroEnds),
    Int("fiscal grid shown", V30B, WORD(*VertGridWords(s, GRID_FISCAL).shown),
        R::NegativeIsZeroEnds),
    Int("fiscal grid line type", V30B, WORD(*VertGridWords(s, GRID_FISCAL).lineType),
        R::NegativeIsZeroEnds),
    Int("fiscal grid frequency", V30B, WORD(*VertGridWords(s, GRID_FISCAL).frequency),
        R::NegativeIsOneEnds),
    Color("fiscal grid colour", V30B, WORD(*VertGridWords(s, GRID_FISCAL).color),
          R::NegativeIsOneEnds),
};

#undef WORD
#undef REAL
#undef SINGLE
#undef TEXT
#undef LETTER
#undef GLOBAL

// Takes the array by reference, so N comes from its type and a plain pointer won't compile. This
// keeps the counts in the group table right when rows are added or removed. The cast matches the
// int members of V30Group.
template <size_t N> constexpr int countOf(const V30Field (&)[N]) {
    return static_cast<int>(N);
}

} // namespace

// For groups read once. The entry pointer is null with a count of 0, so the repeat kind has no
// effect. The index passed to the accessors is 0 here, which is why the placement rows with [i]
// name the first of the 16 entries that the AllEntries rule fills. `rows` must be the array
// itself, because countOf needs its size.
#define HEAD_ONLY(name, blocks, rows)                                                              \
    { name, blocks, rows, countOf(rows), nullptr, 0, V30Repeat::Fixed, 0 }
// For groups without head fields. The rows repeat entry by entry: the connector palette is five
// fields for entry 0, then five for entry 1, and so on, 50 in all. n also bounds the index used on
// the record's arrays and on kGridUnits, whose six units match the 6 of the vertical grid, so it
// can't be raised on its own.
#define ENTRIES(name, blocks, rows, n)                                                             \
    { name, blocks, nullptr, 0, rows, countOf(rows), V30Repeat::Fixed, n }

// The order here is the file order, not the order of the arrays above: the switches come before
// the names. It also settles which value lasts. The page group derives the paper width from the
// chart width, so a chart 11 wide gets 11 - 0.7 = 10.3, and a "KV30 " block leaves it at that. In
// a "KV30B" block the last group stores its own width over it, or 11 - 0.5 = 10.5 when the file's
// value is below -1. The two legend groups are written out in full because they have both head and
// entry rows; their count of 0 is unused, as the file supplies the number.
const V30Group kV30Groups[] = {
    HEAD_ONLY("zoom", BOTH, kZoom),
    ENTRIES("connector palette", BOTH, kConnEntry, 10),
    ENTRIES("symbol palette", BOTH, kSymEntry, 16),
    HEAD_ONLY("page switches", BOTH, kSwitches),
    HEAD_ONLY("page size, column widths, symbol size", BOTH, kPage),
    HEAD_ONLY("placement defaults", BOTH, kPlacements),
    HEAD_ONLY("frame, colours and calendar", BOTH, kFrameColors),
    HEAD_ONLY("title and chart text styles", BOTH, kTitleStyles),
    ENTRIES("text columns", BOTH, kColumn, 3),
    HEAD_ONLY("text styles", BOTH, kTextStyles),
    HEAD_ONLY("spare text", BOTH, kSpareText),
    {"legend entries", BOTH, kLegendHead, countOf(kLegendHead), kLegendEntry, countOf(kLegendEntry),
     V30Repeat::Legend, 0},
    HEAD_ONLY("lines and legend height", BOTH, kLines),
    HEAD_ONLY("horizontal grid", BOTH, kHorzGrid),
    ENTRIES("vertical grid", BOTH, kVertGridUnit, 6),
    ENTRIES("date-heading levels", BOTH, kHeadLevel, 4),
    {"legend options", BOTH, kLegendOptions, countOf(kLegendOptions), kLegendSpare,
     countOf(kLegendSpare), V30Repeat::Legend, 0},
    HEAD_ONLY("title alignment", BOTH, kTitleAlign),
    HEAD_ONLY("switches", kBlockV30B, kMoreSwitches),
    ENTRIES("month names", BOTH, kMonthNames, 12),
    ENTRIES("weekday names", BOTH, kWeekdayNames, 7),
    HEAD_ONLY("page caption words", BOTH, kPageWords),
    ENTRIES("vertical-connector palette", kBlockV30B, kVConnEntry, 4),
    HEAD_ONLY("paper, current-date line, screen face and fiscal-year grid", kBlockV30B, kPaper),
};

// Worked out here because the header declares the array without a size, so sizeof can only be
// applied where the initialiser is seen. The count covers all 24 groups, including the three that
// only "KV30B" has, so a loop up to it must still check each group's mask. The extern declaration
// in the included header is what makes this constant visible to other source files.
const int kV30GroupCount = static_cast<int>(sizeof kV30Groups / sizeof kV30Groups[0]);
