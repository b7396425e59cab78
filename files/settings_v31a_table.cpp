#include "files/settings_v31a_table.h"

#include "core/sched.h"
#include "core/vert_grid.h"
#include "files/settings_v400.h"

namespace {

using RR = V31Read;
using WR = V31Write;

// Where a value lives: `s` is the record, `i` the entry index.
#define WORD(expr) V31Ref{.word = [](SCHED& s, [[maybe_unused]] int i) -> int16_t* { return &(expr); }}
#define REAL(expr) V31Ref{.real = [](SCHED& s, [[maybe_unused]] int i) -> double* { return &(expr); }}
#define SINGLE(expr) V31Ref{.single = [](SCHED& s, [[maybe_unused]] int i) -> float* { return &(expr); }}
#define TEXT(expr) V31Ref{.text = [](SCHED& s, [[maybe_unused]] int i) -> char* { return (expr); }}
#define LETTER(expr) V31Ref{.letter = [](SCHED& s, [[maybe_unused]] int i) -> char* { return &(expr); }}
// A program-wide setting carried by the block.
#define GLOBAL(var) V31Ref{.word = [](SCHED&, int) -> int16_t* { return &(var); }}

constexpr V31Field Int(const char* name, V31Ref ref, RR rule = RR::None, uint8_t flags = 0, WR wrule = WR::None) {
    return {name, V31Kind::Int, flags, 0, 0, 0, nullptr, ref, wrule, rule};
}
// A colour word that the writer writes as 99 when it is negative.
constexpr V31Field Color(const char* name, V31Ref ref, RR rule = RR::None) {
    return Int(name, ref, rule, 0, WR::ColorNot99);
}
constexpr V31Field Zero(const char* name, RR rule = RR::None) {
    return {name, V31Kind::Int, static_cast<uint8_t>(kV31Plain | kV31Zero), 0, 0, 0, nullptr, {}, WR::None, rule};
}
constexpr V31Field Real(const char* name, V31Ref ref, RR rule = RR::None) {
    return {name, V31Kind::Real, 0, 0, 0, 0, nullptr, ref, WR::None, rule};
}
// A text kept in a record field of fieldSize bytes.
constexpr V31Field Text(const char* name, V31Ref ref, int16_t fieldSize, int16_t writeMax, int16_t readMax,
                        RR rule = RR::None) {
    return {name, V31Kind::Text, 0, writeMax, readMax, fieldSize, nullptr, ref, WR::None, rule};
}
// A text read into szFieldBuf; its rule decides what is kept.
constexpr V31Field BufText(const char* name, V31Ref ref, int16_t fieldSize, int16_t writeMax, int16_t readMax,
                           RR rule) {
    return {name, V31Kind::Text, kV31FieldBuf, writeMax, readMax, fieldSize, nullptr, ref, WR::None, rule};
}
// A fixed text: written as given, read into szFieldBuf and dropped.
constexpr V31Field Constant(const char* name, const char* text, int16_t max) {
    return {name, V31Kind::Text, kV31FieldBuf, max, max, 0, text, {}, WR::None, RR::None};
}

// Text-style faces: written with 30 characters, read with up to 55.
constexpr int16_t kFaceWrite = 30;
constexpr int16_t kFaceRead = 55;
// Column faces are cut to the reader's maximum, so that every face written can be read.
constexpr int16_t kColFaceMax = 55;

// The vertical-grid units of the vertical-grid group, in file order.
constexpr GRIDUNIT kGridUnits[] = {GRID_YEARLY, GRID_QUARTERLY, GRID_MONTHLY, GRID_WEEKLY, GRID_DAILY, GRID_HOURLY};

// The column of entry i of the column group: left indexes 0..4, then right indexes 0..4.
COLUMNDEF& column(SCHED& s, int i) { return i < 5 ? s.aLeftCols[i] : s.aRightCols[i - 5]; }

// ---- Zoom ----
const V31Field kZoom[] = {
    Int("nZoom", WORD(s.nZoom), RR::Zoom, kV31Plain, WR::Zoom),
};

// ---- Connector palette, per entry ----
const V31Field kConnEntry[] = {
    Int("aPaletteConn fill colour", WORD(s.aPaletteConn.fillColor()[i])),
    Int("aPaletteConn connector type", WORD(s.aPaletteConn.connType()[i])),
    Int("aPaletteConn fill pattern", WORD(s.aPaletteConn.fillPattern()[i])),
    Int("aPaletteConn line pattern", WORD(s.aPaletteConn.linePattern()[i])),
    Int("aPaletteConn line colour", WORD(s.aPaletteConn.lineColor()[i])),
    Zero("connector zero field"),
};

// ---- Symbol palette, per entry ----
const V31Field kSymEntry[] = {
    Int("aPaletteSym fill colour", WORD(s.aPaletteSym.fillColor()[i])),
    Int("aPaletteSym shape", WORD(s.aPaletteSym.shape()[i])),
    Int("aPaletteSym marking", WORD(s.aPaletteSym.marking()[i])),
    Int("aPaletteSym outline colour", WORD(s.aPaletteSym.outlineColor()[i])),
    Int("aPaletteSym mark colour", WORD(s.aPaletteSym.markColor()[i])),
    Int("aPaletteSym spare", WORD(s.aPaletteSym.spare()[i])),
    Int("aPaletteSym fill pattern", WORD(s.aPaletteSym.fillPattern()[i])),
    {"aPaletteSym marking letter", V31Kind::Int, 0, 0, 0, 0, nullptr, LETTER(s.aPaletteSym.aMarkLetters[i]),
     WR::None, RR::None},
    Int("aShapeDateVPlace", WORD(s.aPaletteSymPlace.aShapeDateVPlace()[i])),
    Int("aShapeDateHPlace", WORD(s.aPaletteSymPlace.aShapeDateHPlace()[i])),
    Int("aShapeTextVPlace", WORD(s.aPaletteSymPlace.aShapeTextVPlace()[i])),
    Int("aShapeTextHPlace", WORD(s.aPaletteSymPlace.aShapeTextHPlace()[i])),
    Int("aShapeLinePattern", WORD(s.aPaletteSymPlace.aShapeLinePattern()[i])),
    BufText("aPaletteSymFile", TEXT(s.aPaletteSymFile[i]), 13, 13, 13, RR::OutlineFile),
    Int("aPaletteSym mark-letter position", WORD(s.aPaletteSym.markLetterPos()[i])),
};

// ---- Page and calendar switches ----
const V31Field kSwitches[] = {
    Int("bShowPageNumber", WORD(s.bShowPageNumber)),
    Int("bShowAsOfDate", WORD(s.bShowAsOfDate)),
    Int("bSymbolsDateSensitive", WORD(s.bSymbolsDateSensitive)),
    Int("bConnectorsDateSensitive", WORD(s.bConnectorsDateSensitive)),
    Int("nMonthAlign", WORD(s.nMonthAlign)),
    Int("bWorkSaturdays", WORD(s.bWorkSaturdays)),
    Int("bWorkSundays", WORD(s.bWorkSundays)),
    Int("bShadeHolidays", WORD(s.bShadeHolidays), RR::PageNumberMark),
};

// ---- Page size, column widths and symbol size ----
const V31Field kPage[] = {
    Real("dChartWidth", REAL(s.dChartWidth), RR::ChartWidth),
    Real("dChartHeight", REAL(s.dChartHeight), RR::ChartHeight),
    Real("fLeftColWidth[0]", SINGLE(s.fLeftColWidth[0])),
    Real("fLeftColWidth[1]", SINGLE(s.fLeftColWidth[1])),
    Real("fLeftColWidth[2]", SINGLE(s.fLeftColWidth[2])),
    Real("fLeftColWidth[3]", SINGLE(s.fLeftColWidth[3])),
    Real("fLeftColWidth[4]", SINGLE(s.fLeftColWidth[4])),
    Real("fRightColWidth[0]", SINGLE(s.fRightColWidth[0])),
    Real("fRightColWidth[1]", SINGLE(s.fRightColWidth[1])),
    Real("fRightColWidth[2]", SINGLE(s.fRightColWidth[2])),
    Real("fRightColWidth[3]", SINGLE(s.fRightColWidth[3])),
    Real("fRightColWidth[4]", SINGLE(s.fRightColWidth[4])),
    Real("dSymbolSize", REAL(s.dSymbolSize)),
};

// ---- Frame, colours and calendar ----
const V31Field kFrameColors[] = {
    Int("bRoundCorners", WORD(s.bRoundCorners)),
    Int("nFrameThickness", WORD(s.nFrameThickness)),
    Color("nFrameColor", WORD(s.nFrameColor)),
    Color("nBackColor", WORD(s.nBackColor), RR::BackColor),
    Color("nChartTextColor", WORD(s.nChartTextColor), RR::ZeroIsBlack),
    Color("aSymFontColor[0]", WORD(s.aSymFontColor[0]), RR::ZeroIsBlack),
    Color("nSpareColorA", WORD(s.nSpareColorA), RR::ZeroIsBlack),
    Color("nSpareColorB", WORD(s.nSpareColorB), RR::ZeroIsBlack),
    Color("nLineTextColor", WORD(s.nLineTextColor), RR::ZeroIsBlack),
    Int("nWeekStartDay", WORD(s.nWeekStartDay)),
    Int("nFiscalYearMonth", WORD(s.nFiscalYearMonth)),
    Int("nHeadDateOrder", WORD(s.nHeadDateOrder)),
    Color("nCurDateLineColor", WORD(s.nCurDateLineColor), RR::ZeroIsBlack),
    Int("nCurDateLineStyle", WORD(s.nCurDateLineStyle)),
    Int("nCurDateLineWidth", WORD(s.nCurDateLineWidth)),
};

// ---- Title, default and chart text styles ----
const V31Field kTitleStyles[] = {
    // title line 1
    Text("szTitle1Font", TEXT(s.szTitle1Font), 60, kFaceWrite, kFaceRead),
    Int("aTitleLineSize[0]", WORD(s.aTitleLineSize[0])),
    Int("aTitleLineStyle[0] style", WORD(s.aTitleLineStyle.style(0))),
    Color("aTitleLineColor[0]", WORD(s.aTitleLineColor[0]), RR::ZeroIsBlack),
    Int("aTitleLineStyle[0] underline", WORD(s.aTitleLineStyle.underline(0))),
    // default style
    Text("szDefaultFont", TEXT(s.szDefaultFont), 60, kFaceWrite, kFaceRead),
    Int("nDefaultFontSize", WORD(s.nDefaultFontSize), RR::DefaultSize),
    Int("nDefaultFontStyle", WORD(s.nDefaultFontStyle)),
    Color("nDefaultTextColor", WORD(s.nDefaultTextColor)),
    Int("nDefaultFontAttr", WORD(s.nDefaultFontAttr)),
    // chart text
    Text("szTitleFont", TEXT(s.szTitleFont), 60, kFaceWrite, kFaceRead, RR::ChartFace),
    Int("nTitleFontSize", WORD(s.nTitleFontSize)),
    Int("nTitleFontStyle", WORD(s.nTitleFontStyle)),
    Color("nChartTextColor (chart text)", WORD(s.nChartTextColor), RR::ZeroIsBlack),
    Int("nTitleFontAttr", WORD(s.nTitleFontAttr)),
    // title line 2
    Text("szTitle2Font", TEXT(s.szTitle2Font), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aTitleLineSize[1]", WORD(s.aTitleLineSize[1])),
    Int("aTitleLineStyle[1] style", WORD(s.aTitleLineStyle.style(1))),
    Color("aTitleLineColor[1]", WORD(s.aTitleLineColor[1])),
    Int("aTitleLineStyle[1] underline", WORD(s.aTitleLineStyle.underline(1))),
    // title line 3
    Text("szTitle3Font", TEXT(s.szTitle3Font), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aTitleLineSize[2]", WORD(s.aTitleLineSize[2])),
    Int("aTitleLineStyle[2] style", WORD(s.aTitleLineStyle.style(2))),
    Color("aTitleLineColor[2]", WORD(s.aTitleLineColor[2])),
    Int("aTitleLineStyle[2] underline", WORD(s.aTitleLineStyle.underline(2))),
};

// ---- Text columns, per column ----
const V31Field kColumn[] = {
    Text("szColHead1", TEXT(column(s, i).szColHead1), 60, 60, 60),
    Text("szColHead2", TEXT(column(s, i).szColHead2), 60, 60, 60),
    Text("szColFont", TEXT(column(s, i).szColFont), 60, kColFaceMax, kColFaceMax, RR::Face),
    Int("nColFontSize", WORD(column(s, i).nColFontSize)),
    Int("nColFontStyle", WORD(column(s, i).nColFontStyle)),
    Int("nColColor", WORD(column(s, i).nColColor)),
    Int("nColFontAttr", WORD(column(s, i).nColFontAttr)),
    Zero("column zero field", RR::NotNegative),
};

// ---- The other text styles ----
#define HEAD_STYLE(k)                                                                             \
    BufText("aHeadFont[" #k "]", TEXT(s.aHeadFont[k]), 60, kFaceWrite, 60, RR::HeadFace),         \
        Int("aHeadFontSize[" #k "]", WORD(s.aHeadFontSize[k])),                                   \
        Int("aHeadFontStyle[" #k "]", WORD(s.aHeadFontStyle[k])),                                 \
        Color("aHeadFontColor[" #k "]", WORD(s.aHeadFontColor[k]), RR::ZeroIsBlack),              \
        Int("aHeadFontAttr[" #k "]", WORD(s.aHeadFontAttr[k]), RR::HeadUnderline)

const V31Field kTextStyles[] = {
    // task lines
    Text("szLineFont", TEXT(s.szLineFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nLineTextSize", WORD(s.nLineTextSize)),
    Int("nLineTextStyle", WORD(s.nLineTextStyle)),
    Color("nLineTextColor (task lines)", WORD(s.nLineTextColor)),
    Int("nLineTextUnderline", WORD(s.nLineTextUnderline)),
    // page caption
    Text("szPageFont", TEXT(s.szPageFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nPageFontSize", WORD(s.nPageFontSize)),
    Int("nPageFontStyle", WORD(s.nPageFontStyle)),
    Color("nPageFontColor", WORD(s.nPageFontColor)),
    Int("nPageFontAttr", WORD(s.nPageFontAttr)),
    // heading levels 0..3
    HEAD_STYLE(0),
    HEAD_STYLE(1),
    HEAD_STYLE(2),
    HEAD_STYLE(3),
    // as-of date
    Text("szAsOfFont", TEXT(s.szAsOfFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nAsOfFontSize", WORD(s.nAsOfFontSize)),
    Int("nAsOfFontStyle", WORD(s.nAsOfFontStyle)),
    Color("nAsOfFontColor", WORD(s.nAsOfFontColor)),
    Int("nAsOfFontAttr", WORD(s.nAsOfFontAttr)),
    // symbol style 1
    Text("szSymFont", TEXT(s.szSymFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aSymFontSize[0]", WORD(s.aSymFontSize[0])),
    Int("aSymFontStyle[0]", WORD(s.aSymFontStyle[0])),
    Color("aSymFontColor[0] (symbol style 1)", WORD(s.aSymFontColor[0])),
    Int("aSymFontAttr[0]", WORD(s.aSymFontAttr[0])),
    // symbol style 2; its size is taken even when merging
    Text("szSymFont2", TEXT(s.szSymFont2), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aSymFontSize[1]", WORD(s.aSymFontSize[1]), RR::None, kV31Plain),
    Int("aSymFontStyle[1]", WORD(s.aSymFontStyle[1])),
    Color("aSymFontColor[1]", WORD(s.aSymFontColor[1])),
    Int("aSymFontAttr[1]", WORD(s.aSymFontAttr[1])),
    // symbol style 3
    Text("szSymFont3", TEXT(s.szSymFont3), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aSymFontSize[2]", WORD(s.aSymFontSize[2]), RR::SymStyle3Size),
    Int("aSymFontStyle[2]", WORD(s.aSymFontStyle[2])),
    Color("aSymFontColor[2]", WORD(s.aSymFontColor[2])),
    Int("aSymFontAttr[2]", WORD(s.aSymFontAttr[2])),
    // legend
    Text("szLegendFont", TEXT(s.szLegendFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nLegendFontSize", WORD(s.nLegendFontSize)),
    Int("nLegendFontStyle", WORD(s.nLegendFontStyle)),
    Color("nLegendFontColor", WORD(s.nLegendFontColor)),
    Int("nLegendFontAttr", WORD(s.nLegendFontAttr)),
};
#undef HEAD_STYLE

// ---- Spare text ----
const V31Field kSpareText[] = {
    Constant("spare text", "Dummy", 30),
};

// ---- Legend entries ----
const V31Field kLegendHead[] = {
    {"nLegendLast", V31Kind::Int, kV31Plain, 0, 0, 0, nullptr, WORD(s.nLegendLast), WR::LegendCount,
     RR::LegendCount},
};
const V31Field kLegendEntry[] = {
    BufText("aLegendText1", TEXT(s.aLegendText1[i]), 50, 50, 50, RR::LegendText),
    BufText("aLegendText2", TEXT(s.aLegendText2[i]), 50, 50, 50, RR::LegendText),
    Int("aLegendPick symbol 1 entry", WORD(s.aLegendPick.symbol1Entry()[i])),
    Int("aLegendPick symbol 2 entry", WORD(s.aLegendPick.symbol2Entry()[i])),
    Int("aLegendPick connector entry", WORD(s.aLegendPick.connectorEntry()[i])),
    Int("aLegendSym symbol 1 shown", WORD(s.aLegendSym.symbol1Shown()[i])),
    Int("aLegendSym symbol 2 shown", WORD(s.aLegendSym.symbol2Shown()[i])),
    Int("aLegendSym connector shown", WORD(s.aLegendSym.connectorShown()[i])),
};

// ---- Lines and legend height ----
const V31Field kLines[] = {
    Int("nLinesPerPage", WORD(s.nLinesPerPage), RR::LinesPerPage),
    Real("dLegendHeight", REAL(s.dLegendHeight), RR::LegendHeight),
};

// ---- Horizontal grid; its line type is taken even when merging ----
const V31Field kHorzGrid[] = {
    Int("aHorzGrid line type", WORD(s.aHorzGrid.lineType()), RR::None, kV31Plain),
    Int("aHorzGrid colour", WORD(s.aHorzGrid.color())),
    Int("aHorzGrid graph shown", WORD(s.aHorzGrid.graphShown())),
    Int("aHorzGrid fourth word", WORD(s.aHorzGrid.spare())),
    Int("aHorzGrid left columns shown", WORD(s.aHorzGrid.leftShown())),
    Int("aHorzGrid right columns shown", WORD(s.aHorzGrid.rightShown())),
};

// ---- Vertical grid, per unit from yearly to hourly ----
const V31Field kVertGridUnit[] = {
    Int("vertical grid shown", WORD(*VertGridWords(s, kGridUnits[i]).shown)),
    Int("vertical grid line type", WORD(*VertGridWords(s, kGridUnits[i]).lineType)),
    Int("vertical grid frequency", WORD(*VertGridWords(s, kGridUnits[i]).frequency)),
    Int("vertical grid colour", WORD(*VertGridWords(s, kGridUnits[i]).color)),
};

// ---- Date-heading levels, per level ----
const V31Field kHeadLevel[] = {
    Int("nHeadUnit", WORD(s.nHeadUnit[i])),
    Int("aHeadFormat", WORD(s.aHeadFormat[i])),
    Int("aHeadShowA", WORD(s.aHeadShowA[i])),
    Int("aHeadShowB", WORD(s.aHeadShowB[i])),
    Int("aHeadFreq", WORD(s.aHeadFreq[i]), RR::HeadFreq),
    Int("aHeadStart", WORD(s.aHeadStart[i])),
    Zero("heading zero field"),
};

// ---- Legend options, then one spare word per legend entry ----
const V31Field kLegendOptions[] = {
    Int("bLegendFrame", WORD(s.bLegendFrame), RR::LegendFrame),
    Int("nLegendSpareWord", WORD(s.nLegendSpareWord)),
    Int("nLegendCols", WORD(s.nLegendCols), RR::LegendCols),
    Color("nLegendBackColor", WORD(s.nLegendBackColor), RR::LegendBackColor),
    Color("nLegendColorA", WORD(s.nLegendColorA)),
};
const V31Field kLegendSpare[] = {
    Int("aLegendSpare", WORD(s.aLegendSpare[i])),
};

// ---- Switches ----
const V31Field kMoreSwitches[] = {
    Int("nTitleAlign", WORD(s.nTitleAlign)),
    Int("nSettingsSpareB", WORD(s.nSettingsSpareB), RR::NegativeIsOne),
    Int("bLineGuides", WORD(s.bLineGuides)),
    Int("nStEndReserved", WORD(s.nStEndReserved)),
    Int("bPrintGray", GLOBAL(bPrintGray)),
    Int("nEqualMonthDays", WORD(s.nEqualMonthDays)),
    Int("bHideTaskLinks", WORD(s.bHideTaskLinks)),
    Int("bHourly", WORD(s.bHourly)),
    Int("bEqualMonths", WORD(s.bEqualMonths)),
    Int("bFiscalYearAdd1", WORD(s.bFiscalYearAdd1)),
    Int("bHeadTop", WORD(s.bHeadTop)),
    Int("bHeadBottom", WORD(s.bHeadBottom)),
};

// ---- Names: long names are cut to 18 characters and short names to 7 ----
const V31Field kMonthNames[] = {
    Text("szMonthName", TEXT(s.aDateNames[i].szMonthName), 20, 18, 19),
    Text("szMonthShort", TEXT(s.aDateNames[i].szMonthShort), 9, 7, 8),
    Text("szMonthLetter", TEXT(s.aDateNames[i].szMonthLetter), 4, 3, 3),
};
const V31Field kWeekdayNames[] = {
    Text("szWeekdayName", TEXT(s.aDateNames[i].szWeekdayName), 20, 18, 19),
    Text("szWeekdayShort", TEXT(s.aDateNames[i].szWeekdayShort), 9, 7, 8),
    Text("szWeekdayLetter", TEXT(s.aDateNames[i].szWeekdayLetter), 4, 3, 3),
};
const V31Field kPageWords[] = {
    Text("szPageWord", TEXT(s.szPageWord), 10, 9, 9),
    Text("szOfWord", TEXT(s.szOfWord), 10, 9, 9),
};

// ---- Vertical-connector palette, per entry ----
const V31Field kVConnEntry[] = {
    Int("aPaletteVConn colour", WORD(s.aPaletteVConn.color()[i])),
    Int("aPaletteVConn line pattern", WORD(s.aPaletteVConn.linePattern()[i])),
    Int("aPaletteVConn shape", WORD(s.aPaletteVConn.shape()[i])),
};

// ---- Paper, current-date line, screen face and fiscal-year grid ----
const V31Field kPaper[] = {
    Real("dPaperWidth", REAL(s.dPaperWidth), RR::PaperWidth),
    Real("dPaperHeight", REAL(s.dPaperHeight), RR::PaperHeight),
    Int("bShowCurDateLine", WORD(s.bShowCurDateLine), RR::NegativeIsOne),
    Int("bHelvOnScreen", GLOBAL(bHelvOnScreen), RR::NegativeIsZero),
    Int("fiscal grid shown", WORD(*VertGridWords(s, GRID_FISCAL).shown), RR::NegativeIsZero),
    Int("fiscal grid line type", WORD(*VertGridWords(s, GRID_FISCAL).lineType), RR::NegativeIsZero),
    Int("fiscal grid frequency", WORD(*VertGridWords(s, GRID_FISCAL).frequency), RR::NegativeIsOne),
    Int("fiscal grid colour", WORD(*VertGridWords(s, GRID_FISCAL).color), RR::NegativeIsOne),
};

// ---- Start and end dates ----
const V31Field kDates[] = {
    Int("dtStart month", WORD(s.dtStart.nMonth)),
    Int("dtStart day", WORD(s.dtStart.nDay)),
    Int("dtStart year", WORD(s.dtStart.nYear)),
    Int("dtEnd month", WORD(s.dtEnd.nMonth)),
    Int("dtEnd day", WORD(s.dtEnd.nDay)),
    Int("dtEnd year", WORD(s.dtEnd.nYear)),
};

// ---- Printing and margins ----
const V31Field kPrinting[] = {
    Int("bHideBorder", WORD(s.bHideBorder)),
    Int("nPrintScaling", GLOBAL(nPrintScaling)),
    Int("nSpareSetting", GLOBAL(nSpareSetting)),
    Int("bDependencyMode", WORD(s.bDependencyMode)),
    Int("nSymDateFormat", WORD(s.nSymDateFormat)),
    Real("fMarginTop", SINGLE(s.fMarginTop)),
    Real("fMarginBottom", SINGLE(s.fMarginBottom)),
    Real("fMarginLeft", SINGLE(s.fMarginLeft)),
    Real("fMarginRight", SINGLE(s.fMarginRight), RR::Margins),
    Zero("closing zero field 1"),
    Zero("closing zero field 2"),
    Zero("closing zero field 3"),
};

#undef WORD
#undef REAL
#undef SINGLE
#undef TEXT
#undef LETTER
#undef GLOBAL

template <size_t N> constexpr int countOf(const V31Field (&)[N]) { return static_cast<int>(N); }

} // namespace

#define HEAD_ONLY(name, rows) {name, rows, countOf(rows), nullptr, 0, V31Repeat::Fixed, 0}
#define ENTRIES(name, rows, n) {name, nullptr, 0, rows, countOf(rows), V31Repeat::Fixed, n}

const V31Group kV31Groups[] = {
    HEAD_ONLY("zoom", kZoom),
    ENTRIES("connector palette", kConnEntry, 10),
    ENTRIES("symbol palette", kSymEntry, 16),
    HEAD_ONLY("page and calendar switches", kSwitches),
    HEAD_ONLY("page size, column widths and symbol size", kPage),
    HEAD_ONLY("frame, colours and calendar", kFrameColors),
    HEAD_ONLY("title, default and chart text styles", kTitleStyles),
    ENTRIES("text columns", kColumn, 10),
    HEAD_ONLY("text styles", kTextStyles),
    HEAD_ONLY("spare text", kSpareText),
    {"legend entries", kLegendHead, countOf(kLegendHead), kLegendEntry, countOf(kLegendEntry), V31Repeat::Legend, 0},
    HEAD_ONLY("lines and legend height", kLines),
    HEAD_ONLY("horizontal grid", kHorzGrid),
    ENTRIES("vertical grid", kVertGridUnit, 6),
    ENTRIES("date-heading levels", kHeadLevel, 4),
    {"legend options", kLegendOptions, countOf(kLegendOptions), kLegendSpare, countOf(kLegendSpare),
     V31Repeat::Legend, 0},
    HEAD_ONLY("switches", kMoreSwitches),
    ENTRIES("month names", kMonthNames, 12),
    ENTRIES("weekday names", kWeekdayNames, 7),
    HEAD_ONLY("page caption words", kPageWords),
    ENTRIES("vertical-connector palette", kVConnEntry, 4),
    HEAD_ONLY("paper, current-date line, screen face and fiscal-year grid", kPaper),
    HEAD_ONLY("start and end dates", kDates),
    HEAD_ONLY("printing and margins", kPrinting),
};

const int kV31GroupCount = static_cast<int>(sizeof kV31Groups / sizeof kV31Groups[0]);
