#include "files/settings_table.h"

#include "core/sched.h"
#include "core/vert_grid.h"
#include "files/settings_v400.h"

namespace {

using RR = ReadRule;
using WR = WriteRule;

// Where a value lives: `s` is the record, `i` the entry index.
#define WORD(expr) SettingRef{.word = [](SCHED& s, [[maybe_unused]] int i) -> int16_t* { return &(expr); }}
#define REAL(expr) SettingRef{.real = [](SCHED& s, [[maybe_unused]] int i) -> double* { return &(expr); }}
#define SINGLE(expr) SettingRef{.single = [](SCHED& s, [[maybe_unused]] int i) -> float* { return &(expr); }}
#define TEXT(expr) SettingRef{.text = [](SCHED& s, [[maybe_unused]] int i) -> char* { return (expr); }}
#define LETTER(expr) SettingRef{.letter = [](SCHED& s, [[maybe_unused]] int i) -> char* { return &(expr); }}
// A program-wide setting carried by the block.
#define GLOBAL(var) SettingRef{.word = [](SCHED&, int) -> int16_t* { return &(var); }}

constexpr SettingField Int(const char* name, SettingRef ref, RR rule = RR::None, uint8_t flags = 0,
                           WR wrule = WR::None) {
    return {name, SettingKind::Int, flags, 0, 0, 0, nullptr, ref, wrule, rule};
}
constexpr SettingField Color(const char* name, SettingRef ref, RR rule = RR::None) {
    return Int(name, ref, rule, 0, WR::ColorNot99);
}
constexpr SettingField Zero(const char* name, RR rule = RR::None, uint8_t flags = 0) {
    return {name, SettingKind::Int, static_cast<uint8_t>(flags | kSetZero), 0, 0, 0, nullptr, {}, WR::None, rule};
}
constexpr SettingField LongZero(const char* name) {
    return {name, SettingKind::Long, kSetZero, 0, 0, 0, nullptr, {}, WR::None, RR::None};
}
constexpr SettingField Real(const char* name, SettingRef ref, RR rule = RR::None) {
    return {name, SettingKind::Real, 0, 0, 0, 0, nullptr, ref, WR::None, rule};
}
// A text kept in a record field of fieldSize bytes.
constexpr SettingField Text(const char* name, SettingRef ref, int16_t fieldSize, int16_t writeMax,
                            int16_t readMax, RR rule = RR::None) {
    return {name, SettingKind::Text, 0, writeMax, readMax, fieldSize, nullptr, ref, WR::None, rule};
}
// A text read into szFieldBuf; its rule decides what is kept.
constexpr SettingField BufText(const char* name, SettingRef ref, int16_t fieldSize, int16_t writeMax,
                               int16_t readMax, RR rule) {
    return {name, SettingKind::Text, kSetFieldBuf, writeMax, readMax, fieldSize, nullptr, ref, WR::None, rule};
}
// A fixed text: written as given, read into szFieldBuf and not compared.
constexpr SettingField Marker(const char* name, const char* text, int16_t max, RR rule = RR::None) {
    return {name, SettingKind::Text, kSetFieldBuf, max, max, 0, text, {}, WR::None, rule};
}

// Text-style faces: written with 30 characters, read with up to 55.
constexpr int16_t kFaceWrite = 30;
constexpr int16_t kFaceRead = 55;
// Column faces are cut to the reader's maximum, so that every face written can be read.
constexpr int16_t kColFaceMax = 55;

// The vertical-grid units of group 14, in file order.
constexpr GRIDUNIT kGridUnits[] = {GRID_YEARLY, GRID_QUARTERLY, GRID_MONTHLY, GRID_WEEKLY, GRID_DAILY,
                                   GRID_HOURLY, GRID_MINUTES,   GRID_30MIN,   GRID_15MIN};

// The column of entry i of group 8: left indexes 0..4, then right indexes 0..4.
COLUMNDEF& column(SCHED& s, int i) { return i < 5 ? s.aLeftCols[i] : s.aRightCols[i - 5]; }
int16_t& cellAlign(SCHED& s, int i) { return i < 5 ? s.aLeftColCellAlign[i] : s.aRightColCellAlign[i - 5]; }

// ---- Group 1: frame and zoom ----
const SettingField kFrameZoom[] = {
    Marker("begin marker", "Begin Template", 14, RR::BeginMarker),
    Int("nZoom", WORD(s.nZoom), RR::Zoom, kSetPlain, WR::Zoom),
};

// ---- Group 2: connector palette, per entry ----
const SettingField kConnEntry[] = {
    Int("aPaletteConn fill colour", WORD(s.aPaletteConn.fillColor()[i])),
    Int("aPaletteConn connector type", WORD(s.aPaletteConn.connType()[i])),
    Int("aPaletteConn fill pattern", WORD(s.aPaletteConn.fillPattern()[i])),
    Int("aPaletteConn line pattern", WORD(s.aPaletteConn.linePattern()[i])),
    Int("aPaletteConn line colour", WORD(s.aPaletteConn.lineColor()[i])),
    Zero("connector zero field", RR::None, kSetPlain),
};

// ---- Group 3: symbol palette, per entry ----
const SettingField kSymEntry[] = {
    Int("aPaletteSym fill colour", WORD(s.aPaletteSym.fillColor()[i])),
    Int("aPaletteSym shape", WORD(s.aPaletteSym.shape()[i])),
    Int("aPaletteSym marking", WORD(s.aPaletteSym.marking()[i])),
    Int("aPaletteSym outline colour", WORD(s.aPaletteSym.outlineColor()[i])),
    Int("aPaletteSym mark colour", WORD(s.aPaletteSym.markColor()[i])),
    Int("aPaletteSym spare", WORD(s.aPaletteSym.spare()[i])),
    Int("aPaletteSym fill pattern", WORD(s.aPaletteSym.fillPattern()[i])),
    {"aPaletteSym marking letter", SettingKind::Int, 0, 0, 0, 0, nullptr,
     LETTER(s.aPaletteSym.aMarkLetters[i]), WR::None, RR::LetterByte},
    Int("aShapeDateVPlace", WORD(s.aPaletteSymPlace.aShapeDateVPlace()[i])),
    Int("aShapeDateHPlace", WORD(s.aPaletteSymPlace.aShapeDateHPlace()[i])),
    Int("aShapeTextVPlace", WORD(s.aPaletteSymPlace.aShapeTextVPlace()[i])),
    Int("aShapeTextHPlace", WORD(s.aPaletteSymPlace.aShapeTextHPlace()[i])),
    Int("aShapeLinePattern", WORD(s.aPaletteSymPlace.aShapeLinePattern()[i])),
    BufText("aPaletteSymFile", TEXT(s.aPaletteSymFile[i]), 13, 13, 13, RR::OutlineFile),
    Int("aPaletteSym mark-letter position", WORD(s.aPaletteSym.markLetterPos()[i])),
};

// ---- Group 4: page and calendar switches ----
const SettingField kSwitches[] = {
    Int("bShowPageNumber", WORD(s.bShowPageNumber)),
    Int("bShowAsOfDate", WORD(s.bShowAsOfDate)),
    Int("bSymbolsDateSensitive", WORD(s.bSymbolsDateSensitive)),
    Int("bConnectorsDateSensitive", WORD(s.bConnectorsDateSensitive)),
    Int("nMonthAlign", WORD(s.nMonthAlign)),
    Int("bWorkSaturdays", WORD(s.bWorkSaturdays)),
    Int("bWorkSundays", WORD(s.bWorkSundays)),
    Int("bShadeHolidays", WORD(s.bShadeHolidays), RR::PageNumberMark),
};

// ---- Group 5: page size and column widths ----
const SettingField kPage[] = {
    Real("dChartWidth", REAL(s.dChartWidth), RR::ChartWidth),
    Real("dChartHeight", REAL(s.dChartHeight), RR::ChartHeight),
    Int("bLandscape", WORD(s.bLandscape)),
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
    Int("bCustomSymbolSize", WORD(s.bCustomSymbolSize)),
};

// ---- Group 6: frame, colours and calendar ----
const SettingField kFrameColors[] = {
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

// ---- Group 7: title, default and chart text styles ----
const SettingField kTitleStyles[] = {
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

// ---- Group 8: text columns, per column ----
const SettingField kColumn[] = {
    Text("szColHead1", TEXT(column(s, i).szColHead1), 60, 60, 60),
    Text("szColHead2", TEXT(column(s, i).szColHead2), 60, 60, 60),
    Text("szColFont", TEXT(column(s, i).szColFont), 60, kColFaceMax, kColFaceMax, RR::Face),
    Int("nColFontSize", WORD(column(s, i).nColFontSize)),
    Int("nColFontStyle", WORD(column(s, i).nColFontStyle)),
    Int("nColColor", WORD(column(s, i).nColColor)),
    Int("nColFontAttr", WORD(column(s, i).nColFontAttr)),
    Int("nColHeadAlign", WORD(column(s, i).nColHeadAlign)),
    Int("cell alignment", WORD(cellAlign(s, i)), RR::CellAlign),
    Zero("column zero field", RR::NotNegative, kSetPlain),
};

// ---- Group 9: the other text styles ----
#define HEAD_STYLE(k)                                                                             \
    BufText("aHeadFont[" #k "]", TEXT(s.aHeadFont[k]), 60, kFaceWrite, 60, RR::HeadFace),         \
        Int("aHeadFontSize[" #k "]", WORD(s.aHeadFontSize[k])),                                   \
        Int("aHeadFontStyle[" #k "]", WORD(s.aHeadFontStyle[k])),                                 \
        Color("aHeadFontColor[" #k "]", WORD(s.aHeadFontColor[k]), RR::ZeroIsBlack),              \
        Int("aHeadFontAttr[" #k "]", WORD(s.aHeadFontAttr[k]), RR::HeadUnderline)

const SettingField kTextStyles[] = {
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
    // symbol style 2
    Text("szSymFont2", TEXT(s.szSymFont2), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aSymFontSize[1]", WORD(s.aSymFontSize[1]), RR::None, kSetPlain),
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

// ---- Group 10: spare text ----
const SettingField kSpareText[] = {
    Marker("spare text", "Dummy", 30),
};

// ---- Group 11: legend entries ----
const SettingField kLegendHead[] = {
    {"nLegendLast", SettingKind::Int, kSetPlain, 0, 0, 0, nullptr, WORD(s.nLegendLast), WR::LegendCount,
     RR::LegendCount},
};
const SettingField kLegendEntry[] = {
    BufText("aLegendText1", TEXT(s.aLegendText1[i]), 50, 50, 50, RR::LegendText),
    BufText("aLegendText2", TEXT(s.aLegendText2[i]), 50, 50, 50, RR::LegendText),
    Int("aLegendPick symbol 1 entry", WORD(s.aLegendPick.symbol1Entry()[i])),
    Int("aLegendPick symbol 2 entry", WORD(s.aLegendPick.symbol2Entry()[i])),
    Int("aLegendPick connector entry", WORD(s.aLegendPick.connectorEntry()[i])),
    Int("aLegendSym symbol 1 shown", WORD(s.aLegendSym.symbol1Shown()[i])),
    Int("aLegendSym symbol 2 shown", WORD(s.aLegendSym.symbol2Shown()[i])),
    Int("aLegendSym connector shown", WORD(s.aLegendSym.connectorShown()[i])),
};

// ---- Group 12: lines and legend height ----
const SettingField kLines[] = {
    Int("nLinesPerPage", WORD(s.nLinesPerPage), RR::LinesPerPage),
    Real("dLegendHeight", REAL(s.dLegendHeight), RR::LegendHeight),
};

// ---- Group 13: horizontal grid ----
const SettingField kHorzGrid[] = {
    Int("aHorzGrid line type", WORD(s.aHorzGrid.lineType()), RR::None, kSetPlain),
    Int("aHorzGrid colour", WORD(s.aHorzGrid.color())),
    Int("aHorzGrid graph shown", WORD(s.aHorzGrid.graphShown())),
    Int("aHorzGrid fourth word", WORD(s.aHorzGrid.spare())),
    Int("aHorzGrid left columns shown", WORD(s.aHorzGrid.leftShown())),
    Int("aHorzGrid right columns shown", WORD(s.aHorzGrid.rightShown())),
};

// ---- Group 14: vertical grid, per unit ----
const SettingField kVertGridUnit[] = {
    Int("vertical grid shown", WORD(*VertGridWords(s, kGridUnits[i]).shown)),
    Int("vertical grid line type", WORD(*VertGridWords(s, kGridUnits[i]).lineType)),
    Int("vertical grid frequency", WORD(*VertGridWords(s, kGridUnits[i]).frequency)),
    Int("vertical grid colour", WORD(*VertGridWords(s, kGridUnits[i]).color)),
};

// ---- Group 15: date-heading levels, per level ----
const SettingField kHeadLevel[] = {
    Int("nHeadUnit", WORD(s.nHeadUnit[i])),
    Int("aHeadFormat", WORD(s.aHeadFormat[i])),
    Int("aHeadShowA", WORD(s.aHeadShowA[i])),
    Int("aHeadShowB", WORD(s.aHeadShowB[i])),
    Int("aHeadFreq", WORD(s.aHeadFreq[i]), RR::HeadFreq),
    Int("aHeadStart", WORD(s.aHeadStart[i])),
    Int("aHeadAlign", WORD(s.aHeadAlign[i])),
    Zero("heading zero field", RR::None, kSetPlain),
};

// ---- Group 16: legend options ----
const SettingField kLegendOptions[] = {
    Int("bLegendFrame", WORD(s.bLegendFrame), RR::LegendFrame),
    Int("nLegendSpareWord", WORD(s.nLegendSpareWord)),
    Int("nLegendCols", WORD(s.nLegendCols), RR::LegendCols),
    Color("nLegendBackColor", WORD(s.nLegendBackColor), RR::LegendBackColor),
    Color("nLegendColorA", WORD(s.nLegendColorA)),
};
const SettingField kLegendSpare[] = {
    Int("aLegendSpare", WORD(s.aLegendSpare[i])),
};

// ---- Group 17: switches ----
const SettingField kMoreSwitches[] = {
    Int("nTitleAlign", WORD(s.nTitleAlign)),
    Int("nSettingsSpareB", WORD(s.nSettingsSpareB), RR::NegativeIsOne),
    Int("bLineGuides", WORD(s.bLineGuides)),
    Int("nStEndReserved", WORD(s.nStEndReserved)),
    Int("bPrintGray", GLOBAL(bPrintGray)),
    Int("nEqualMonthDays", WORD(s.nEqualMonthDays)),
    Int("bHideTaskLinks", WORD(s.bHideTaskLinks)),
    Int("bHourly", WORD(s.bHourly)),
    Int("bMinutes", WORD(s.bMinutes)),
    Int("nSettingsSpareA", WORD(s.nSettingsSpareA)),
    Int("bEqualMonths", WORD(s.bEqualMonths)),
    Int("bFiscalYearAdd1", WORD(s.bFiscalYearAdd1)),
    Int("bHeadTop", WORD(s.bHeadTop)),
    Int("bHeadBottom", WORD(s.bHeadBottom)),
};

// ---- Group 18: names ----
// Long names are cut to 18 characters and short names to 7 before writing.
const SettingField kMonthNames[] = {
    Text("szMonthName", TEXT(s.aDateNames[i].szMonthName), 20, 18, 19),
    Text("szMonthShort", TEXT(s.aDateNames[i].szMonthShort), 9, 7, 8),
    Text("szMonthLetter", TEXT(s.aDateNames[i].szMonthLetter), 4, 3, 3),
};
const SettingField kWeekdayNames[] = {
    Text("szWeekdayName", TEXT(s.aDateNames[i].szWeekdayName), 20, 18, 19),
    Text("szWeekdayShort", TEXT(s.aDateNames[i].szWeekdayShort), 9, 7, 8),
    Text("szWeekdayLetter", TEXT(s.aDateNames[i].szWeekdayLetter), 4, 3, 3),
};
const SettingField kPageWords[] = {
    Text("szPageWord", TEXT(s.szPageWord), 10, 9, 9),
    Text("szOfWord", TEXT(s.szOfWord), 10, 9, 9),
};

// ---- Group 19: vertical-connector palette, per entry ----
const SettingField kVConnEntry[] = {
    Int("aPaletteVConn colour", WORD(s.aPaletteVConn.color()[i])),
    Int("aPaletteVConn line pattern", WORD(s.aPaletteVConn.linePattern()[i])),
    Int("aPaletteVConn shape", WORD(s.aPaletteVConn.shape()[i])),
};

// ---- Group 20: paper, current-date line, screen face and fiscal-year grid ----
const SettingField kPaper[] = {
    Real("dPaperWidth", REAL(s.dPaperWidth), RR::PaperWidth),
    Real("dPaperHeight", REAL(s.dPaperHeight), RR::PaperHeight),
    Int("bShowCurDateLine", WORD(s.bShowCurDateLine), RR::NegativeIsOne),
    Int("bHelvOnScreen", GLOBAL(bHelvOnScreen), RR::NegativeIsZero),
    Int("fiscal grid shown", WORD(*VertGridWords(s, GRID_FISCAL).shown), RR::NegativeIsZero),
    Int("fiscal grid line type", WORD(*VertGridWords(s, GRID_FISCAL).lineType), RR::NegativeIsZero),
    Int("fiscal grid frequency", WORD(*VertGridWords(s, GRID_FISCAL).frequency), RR::NegativeIsOne),
    Int("fiscal grid colour", WORD(*VertGridWords(s, GRID_FISCAL).color), RR::NegativeIsOne),
};

// ---- Group 21: dates and the working day ----
const SettingField kDates[] = {
    Int("dtStart month", WORD(s.dtStart.nMonth)),
    Int("dtStart day", WORD(s.dtStart.nDay)),
    Int("dtStart year", WORD(s.dtStart.nYear)),
    Int("nWorkStartHour", WORD(s.nWorkStartHour)),
    Int("nWorkStartMinute", WORD(s.nWorkStartMinute)),
    Int("nLabelSpacing", WORD(s.nLabelSpacing)),
    Int("nLineWeight", WORD(s.nLineWeight)),
    LongZero("dates zero long 1"),
    LongZero("dates zero long 2"),
    Int("dtEnd month", WORD(s.dtEnd.nMonth)),
    Int("dtEnd day", WORD(s.dtEnd.nDay)),
    Int("dtEnd year", WORD(s.dtEnd.nYear)),
    Int("nWorkEndHour", WORD(s.nWorkEndHour)),
    Int("nWorkEndMinute", WORD(s.nWorkEndMinute)),
    Zero("dates zero field 1"),
    Zero("dates zero field 2"),
    LongZero("dates zero long 3"),
    LongZero("dates zero long 4"),
};

// ---- Group 22: printing, margins, toolbox and object defaults ----
const SettingField kPrinting[] = {
    Int("bHideBorder", WORD(s.bHideBorder)),
    Int("nPrintScaling", GLOBAL(nPrintScaling)),
    Int("nSpareSetting", GLOBAL(nSpareSetting)),
    Int("bDependencyMode", WORD(s.bDependencyMode)),
    Int("nSymDateFormat", WORD(s.nSymDateFormat)),
    Real("fMarginTop", SINGLE(s.fMarginTop)),
    Real("fMarginBottom", SINGLE(s.fMarginBottom)),
    Real("fMarginLeft", SINGLE(s.fMarginLeft)),
    Real("fMarginRight", SINGLE(s.fMarginRight), RR::Margins),
    Zero("printing zero field 1", RR::None, kSetPlain),
    Zero("printing zero field 2", RR::None, kSetPlain),
    Int("bFiscalYearSub1", WORD(s.bFiscalYearSub1)),
    Int("nToolboxSymRows", WORD(s.nToolboxSymRows)),
    Int("nToolboxConnRows", WORD(s.nToolboxConnRows)),
    Int("nToolboxVConnRows", WORD(s.nToolboxVConnRows)),
    Int("bToolboxExtra", WORD(s.bToolboxExtra)),
    Int("bFontSize31", WORD(s.bFontSize31)),
    Int("aLineObjDefaults colour", WORD(s.aLineObjDefaults[0])),
    Int("aLineObjDefaults pattern", WORD(s.aLineObjDefaults[1])),
    Int("aLineObjDefaults line ends", WORD(s.aLineObjDefaults[2])),
    Int("aBoxObjDefaults background", WORD(s.aBoxObjDefaults[0])),
    Int("aBoxObjDefaults border colour", WORD(s.aBoxObjDefaults[1])),
    Int("aBoxObjDefaults pattern", WORD(s.aBoxObjDefaults[2])),
    Int("aCircleObjDefaults background", WORD(s.aCircleObjDefaults[0])),
    Int("aCircleObjDefaults border colour", WORD(s.aCircleObjDefaults[1])),
    Int("aCircleObjDefaults pattern", WORD(s.aCircleObjDefaults[2])),
};

// ---- Group 23: end marker ----
const SettingField kEnd[] = {
    Marker("end marker", "End Template", 12),
};

#undef WORD
#undef REAL
#undef SINGLE
#undef TEXT
#undef LETTER
#undef GLOBAL

template <size_t N> constexpr int countOf(const SettingField (&)[N]) { return static_cast<int>(N); }

} // namespace

#define HEAD_ONLY(name, rows) {name, rows, countOf(rows), nullptr, 0, SettingRepeat::Fixed, 0}
#define ENTRIES(name, rows, n) {name, nullptr, 0, rows, countOf(rows), SettingRepeat::Fixed, n}

const SettingGroup kSettingGroups[] = {
    HEAD_ONLY("frame and zoom", kFrameZoom),
    ENTRIES("connector palette", kConnEntry, 10),
    ENTRIES("symbol palette", kSymEntry, 16),
    HEAD_ONLY("page and calendar switches", kSwitches),
    HEAD_ONLY("page size and column widths", kPage),
    HEAD_ONLY("frame, colours and calendar", kFrameColors),
    HEAD_ONLY("title, default and chart text styles", kTitleStyles),
    ENTRIES("text columns", kColumn, 10),
    HEAD_ONLY("text styles", kTextStyles),
    HEAD_ONLY("spare text", kSpareText),
    {"legend entries", kLegendHead, countOf(kLegendHead), kLegendEntry, countOf(kLegendEntry),
     SettingRepeat::Legend, 0},
    HEAD_ONLY("lines and legend height", kLines),
    HEAD_ONLY("horizontal grid", kHorzGrid),
    ENTRIES("vertical grid", kVertGridUnit, 9),
    ENTRIES("date-heading levels", kHeadLevel, 4),
    {"legend options", kLegendOptions, countOf(kLegendOptions), kLegendSpare, countOf(kLegendSpare),
     SettingRepeat::Legend, 0},
    HEAD_ONLY("switches", kMoreSwitches),
    ENTRIES("month names", kMonthNames, 12),
    ENTRIES("weekday names", kWeekdayNames, 7),
    HEAD_ONLY("page caption words", kPageWords),
    ENTRIES("vertical-connector palette", kVConnEntry, 4),
    HEAD_ONLY("paper, current-date line, screen face and fiscal-year grid", kPaper),
    HEAD_ONLY("dates and the working day", kDates),
    HEAD_ONLY("printing, margins, toolbox and object defaults", kPrinting),
    HEAD_ONLY("end marker", kEnd),
};

const int kSettingGroupCount = static_cast<int>(sizeof kSettingGroups / sizeof kSettingGroups[0]);
