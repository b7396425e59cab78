/*
 * Defines the rows of the settings blocks as constant tables, which the block engine walks to
 * write or read a chart's settings. A row ties a file field to an address in the record through a
 * small function of the record and the entry index, and names the repair or check that goes with
 * it. Row order is the file format: moving, adding or removing a row shifts the fields after it.
 * Order also carries dependencies, since some rules use values stored by earlier rows; the chart
 * face in the title styles has to be read before the faces that fall back on it.
 */
#include "files/settings_rows.h"

#include "core/sched.h"
#include "core/vert_grid.h"
#include "files/settings_row_makers.h"
#include "files/settings_v400.h"

namespace settingrows {

namespace {

// The vertical-grid units, in file order: KV31A has the first six.
constexpr GRIDUNIT kGridUnits[] = {GRID_YEARLY,  GRID_QUARTERLY, GRID_MONTHLY,
                                   GRID_WEEKLY,  GRID_DAILY,     GRID_HOURLY,
                                   GRID_MINUTES, GRID_30MIN,     GRID_15MIN};

} // namespace

// ---- Connector palette, per entry ----
const SettingField kConnEntry[] = {
    Int("aPaletteConn fill colour", REF_WORD(s.aPaletteConn.fillColor()[i])),
    Int("aPaletteConn connector type", REF_WORD(s.aPaletteConn.connType()[i])),
    Int("aPaletteConn fill pattern", REF_WORD(s.aPaletteConn.fillPattern()[i])),
    Int("aPaletteConn line pattern", REF_WORD(s.aPaletteConn.linePattern()[i])),
    Int("aPaletteConn line colour", REF_WORD(s.aPaletteConn.lineColor()[i])),
    Zero("connector zero field", RR::None, kSetPlain),
};

// ---- Symbol palette, per entry ----
const SettingField kSymEntry[] = {
    Int("aPaletteSym fill colour", REF_WORD(s.aPaletteSym.fillColor()[i])),
    Int("aPaletteSym shape", REF_WORD(s.aPaletteSym.shape()[i])),
    Int("aPaletteSym marking", REF_WORD(s.aPaletteSym.marking()[i])),
    Int("aPaletteSym outline colour", REF_WORD(s.aPaletteSym.outlineColor()[i])),
    Int("aPaletteSym mark colour", REF_WORD(s.aPaletteSym.markColor()[i])),
    Int("aPaletteSym spare", REF_WORD(s.aPaletteSym.spare()[i])),
    Int("aPaletteSym fill pattern", REF_WORD(s.aPaletteSym.fillPattern()[i])),
    Letter("aPaletteSym marking letter", REF_LETTER(s.aPaletteSym.aMarkLetters[i])),
    Int("aShapeDateVPlace", REF_WORD(s.aPaletteSymPlace.aShapeDateVPlace()[i])),
    Int("aShapeDateHPlace", REF_WORD(s.aPaletteSymPlace.aShapeDateHPlace()[i])),
    Int("aShapeTextVPlace", REF_WORD(s.aPaletteSymPlace.aShapeTextVPlace()[i])),
    Int("aShapeTextHPlace", REF_WORD(s.aPaletteSymPlace.aShapeTextHPlace()[i])),
    Int("aShapeLinePattern", REF_WORD(s.aPaletteSymPlace.aShapeLinePattern()[i])),
    BufText("aPaletteSymFile", REF_TEXT(s.aPaletteSymFile[i]), 13, 13, 13, RR::OutlineFile),
    Int("aPaletteSym mark-letter position", REF_WORD(s.aPaletteSym.markLetterPos()[i])),
};

// ---- Page and calendar switches ----
const SettingField kSwitches[] = {
    Int("bShowPageNumber", REF_WORD(s.bShowPageNumber)),
    Int("bShowAsOfDate", REF_WORD(s.bShowAsOfDate)),
    Int("bSymbolsDateSensitive", REF_WORD(s.bSymbolsDateSensitive)),
    Int("bConnectorsDateSensitive", REF_WORD(s.bConnectorsDateSensitive)),
    Int("nMonthAlign", REF_WORD(s.nMonthAlign)),
    Int("bWorkSaturdays", REF_WORD(s.bWorkSaturdays)),
    Int("bWorkSundays", REF_WORD(s.bWorkSundays)),
    Int("bShadeHolidays", REF_WORD(s.bShadeHolidays), RR::PageNumberMark),
};

// ---- Frame, colours and calendar ----
const SettingField kFrameColors[] = {
    Int("bRoundCorners", REF_WORD(s.bRoundCorners)),
    Int("nFrameThickness", REF_WORD(s.nFrameThickness)),
    Color("nFrameColor", REF_WORD(s.nFrameColor)),
    Color("nBackColor", REF_WORD(s.nBackColor), RR::BackColor),
    Color("nChartTextColor", REF_WORD(s.nChartTextColor), RR::ZeroIsBlack),
    Color("aSymFontColor[0]", REF_WORD(s.aSymFontColor[0]), RR::ZeroIsBlack),
    Color("nSpareColorA", REF_WORD(s.nSpareColorA), RR::ZeroIsBlack),
    Color("nSpareColorB", REF_WORD(s.nSpareColorB), RR::ZeroIsBlack),
    Color("nLineTextColor", REF_WORD(s.nLineTextColor), RR::ZeroIsBlack),
    Int("nWeekStartDay", REF_WORD(s.nWeekStartDay)),
    Int("nFiscalYearMonth", REF_WORD(s.nFiscalYearMonth)),
    Int("nHeadDateOrder", REF_WORD(s.nHeadDateOrder)),
    Color("nCurDateLineColor", REF_WORD(s.nCurDateLineColor), RR::ZeroIsBlack),
    Int("nCurDateLineStyle", REF_WORD(s.nCurDateLineStyle)),
    Int("nCurDateLineWidth", REF_WORD(s.nCurDateLineWidth)),
};

// ---- Title, default and chart text styles ----
const SettingField kTitleStyles[] = {
    // title line 1
    Text("szTitle1Font", REF_TEXT(s.szTitle1Font), 60, kFaceWrite, kFaceRead),
    Int("aTitleLineSize[0]", REF_WORD(s.aTitleLineSize[0])),
    Int("aTitleLineStyle[0] style", REF_WORD(s.aTitleLineStyle.style(0))),
    Color("aTitleLineColor[0]", REF_WORD(s.aTitleLineColor[0]), RR::ZeroIsBlack),
    Int("aTitleLineStyle[0] underline", REF_WORD(s.aTitleLineStyle.underline(0))),
    // default style
    Text("szDefaultFont", REF_TEXT(s.szDefaultFont), 60, kFaceWrite, kFaceRead),
    Int("nDefaultFontSize", REF_WORD(s.nDefaultFontSize), RR::DefaultSize),
    Int("nDefaultFontStyle", REF_WORD(s.nDefaultFontStyle)),
    Color("nDefaultTextColor", REF_WORD(s.nDefaultTextColor)),
    Int("nDefaultFontAttr", REF_WORD(s.nDefaultFontAttr)),
    // chart text
    Text("szTitleFont", REF_TEXT(s.szTitleFont), 60, kFaceWrite, kFaceRead, RR::ChartFace),
    Int("nTitleFontSize", REF_WORD(s.nTitleFontSize)),
    Int("nTitleFontStyle", REF_WORD(s.nTitleFontStyle)),
    Color("nChartTextColor (chart text)", REF_WORD(s.nChartTextColor), RR::ZeroIsBlack),
    Int("nTitleFontAttr", REF_WORD(s.nTitleFontAttr)),
    // title line 2
    Text("szTitle2Font", REF_TEXT(s.szTitle2Font), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aTitleLineSize[1]", REF_WORD(s.aTitleLineSize[1])),
    Int("aTitleLineStyle[1] style", REF_WORD(s.aTitleLineStyle.style(1))),
    Color("aTitleLineColor[1]", REF_WORD(s.aTitleLineColor[1])),
    Int("aTitleLineStyle[1] underline", REF_WORD(s.aTitleLineStyle.underline(1))),
    // title line 3
    Text("szTitle3Font", REF_TEXT(s.szTitle3Font), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aTitleLineSize[2]", REF_WORD(s.aTitleLineSize[2])),
    Int("aTitleLineStyle[2] style", REF_WORD(s.aTitleLineStyle.style(2))),
    Color("aTitleLineColor[2]", REF_WORD(s.aTitleLineColor[2])),
    Int("aTitleLineStyle[2] underline", REF_WORD(s.aTitleLineStyle.underline(2))),
};

// ---- The other text styles ----
#define HEAD_STYLE(k)                                                                              \
    BufText("aHeadFont[" #k "]", REF_TEXT(s.aHeadFont[k]), 60, kFaceWrite, 60, RR::HeadFace),          \
        Int("aHeadFontSize[" #k "]", REF_WORD(s.aHeadFontSize[k])),                                    \
        Int("aHeadFontStyle[" #k "]", REF_WORD(s.aHeadFontStyle[k])),                                  \
        Color("aHeadFontColor[" #k "]", REF_WORD(s.aHeadFontColor[k]), RR::ZeroIsBlack),               \
        Int("aHeadFontAttr[" #k "]", REF_WORD(s.aHeadFontAttr[k]), RR::HeadUnderline)

// Read these after kTitleStyles, whose szTitleFont row sets the szChartFont that empty faces take
// here. Within a heading level the colour must stay ahead of the attribute, because a negative
// attribute sets that colour to 0. nLineTextColor and aSymFontColor[0] are also fields of
// kFrameColors: the same word is written in both places, and on a load without merging the later
// one read wins. The second symbol size is a plain field, so it replaces the open chart's value
// while merging too. For the third, a size of 2 becomes 12 and 3 is kept.
const SettingField kTextStyles[] = {
    // task lines
    Text("szLineFont", REF_TEXT(s.szLineFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nLineTextSize", REF_WORD(s.nLineTextSize)),
    Int("nLineTextStyle", REF_WORD(s.nLineTextStyle)),
    Color("nLineTextColor (task lines)", REF_WORD(s.nLineTextColor)),
    Int("nLineTextUnderline", REF_WORD(s.nLineTextUnderline)),
    // page caption
    Text("szPageFont", REF_TEXT(s.szPageFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nPageFontSize", REF_WORD(s.nPageFontSize)),
    Int("nPageFontStyle", REF_WORD(s.nPageFontStyle)),
    Color("nPageFontColor", REF_WORD(s.nPageFontColor)),
    Int("nPageFontAttr", REF_WORD(s.nPageFontAttr)),
    // heading levels 0..3
    HEAD_STYLE(0),
    HEAD_STYLE(1),
    HEAD_STYLE(2),
    HEAD_STYLE(3),
    // as-of date
    Text("szAsOfFont", REF_TEXT(s.szAsOfFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nAsOfFontSize", REF_WORD(s.nAsOfFontSize)),
    Int("nAsOfFontStyle", REF_WORD(s.nAsOfFontStyle)),
    Color("nAsOfFontColor", REF_WORD(s.nAsOfFontColor)),
    Int("nAsOfFontAttr", REF_WORD(s.nAsOfFontAttr)),
    // symbol style 1
    Text("szSymFont", REF_TEXT(s.szSymFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aSymFontSize[0]", REF_WORD(s.aSymFontSize[0])),
    Int("aSymFontStyle[0]", REF_WORD(s.aSymFontStyle[0])),
    Color("aSymFontColor[0] (symbol style 1)", REF_WORD(s.aSymFontColor[0])),
    Int("aSymFontAttr[0]", REF_WORD(s.aSymFontAttr[0])),
    // symbol style 2
    Text("szSymFont2", REF_TEXT(s.szSymFont2), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aSymFontSize[1]", REF_WORD(s.aSymFontSize[1]), RR::None, kSetPlain),
    Int("aSymFontStyle[1]", REF_WORD(s.aSymFontStyle[1])),
    Color("aSymFontColor[1]", REF_WORD(s.aSymFontColor[1])),
    Int("aSymFontAttr[1]", REF_WORD(s.aSymFontAttr[1])),
    // symbol style 3
    Text("szSymFont3", REF_TEXT(s.szSymFont3), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("aSymFontSize[2]", REF_WORD(s.aSymFontSize[2]), RR::SymStyle3Size),
    Int("aSymFontStyle[2]", REF_WORD(s.aSymFontStyle[2])),
    Color("aSymFontColor[2]", REF_WORD(s.aSymFontColor[2])),
    Int("aSymFontAttr[2]", REF_WORD(s.aSymFontAttr[2])),
    // legend
    Text("szLegendFont", REF_TEXT(s.szLegendFont), 60, kFaceWrite, kFaceRead, RR::Face),
    Int("nLegendFontSize", REF_WORD(s.nLegendFontSize)),
    Int("nLegendFontStyle", REF_WORD(s.nLegendFontStyle)),
    Color("nLegendFontColor", REF_WORD(s.nLegendFontColor)),
    Int("nLegendFontAttr", REF_WORD(s.nLegendFontAttr)),
};
#undef HEAD_STYLE

// ---- Spare text ----
const SettingField kSpareText[] = {
    Marker("spare text", "Dummy", 30),
};

// ---- Legend entries ----
const SettingField kLegendHead[] = {
    {"nLegendLast", SettingKind::Int, kSetPlain, 0, 0, 0, nullptr, REF_WORD(s.nLegendLast),
     WR::LegendCount, RR::LegendCount},
};

// Repeats once per legend entry in the file, which may be more than the record's 15. With a file
// count of 16, entries 0 to 14 are stored, and 15 and 16 are read and dropped. That is why the two
// texts go through szFieldBuf: a Text row would write straight to aLegendText1[i], past the end of
// the array for a dropped entry. Keep to row kinds that respect this when adding one. The texts
// are copied as whole 50-byte fields, and not at all while merging. A rule that ends the block
// early must not be used here, since the engine treats it as a failure inside entries.
const SettingField kLegendEntry[] = {
    BufText("aLegendText1", REF_TEXT(s.aLegendText1[i]), 50, 50, 50, RR::LegendText),
    BufText("aLegendText2", REF_TEXT(s.aLegendText2[i]), 50, 50, 50, RR::LegendText),
    Int("aLegendPick symbol 1 entry", REF_WORD(s.aLegendPick.symbol1Entry()[i])),
    Int("aLegendPick symbol 2 entry", REF_WORD(s.aLegendPick.symbol2Entry()[i])),
    Int("aLegendPick connector entry", REF_WORD(s.aLegendPick.connectorEntry()[i])),
    Int("aLegendSym symbol 1 shown", REF_WORD(s.aLegendSym.symbol1Shown()[i])),
    Int("aLegendSym symbol 2 shown", REF_WORD(s.aLegendSym.symbol2Shown()[i])),
    Int("aLegendSym connector shown", REF_WORD(s.aLegendSym.connectorShown()[i])),
};

// ---- Lines and legend height ----
const SettingField kLines[] = {
    Int("nLinesPerPage", REF_WORD(s.nLinesPerPage), RR::LinesPerPage),
    Real("dLegendHeight", REF_REAL(s.dLegendHeight), RR::LegendHeight),
};

// ---- Horizontal grid ----
const SettingField kHorzGrid[] = {
    Int("aHorzGrid line type", REF_WORD(s.aHorzGrid.lineType()), RR::None, kSetPlain),
    Int("aHorzGrid colour", REF_WORD(s.aHorzGrid.color())),
    Int("aHorzGrid graph shown", REF_WORD(s.aHorzGrid.graphShown())),
    Int("aHorzGrid fourth word", REF_WORD(s.aHorzGrid.spare())),
    Int("aHorzGrid left columns shown", REF_WORD(s.aHorzGrid.leftShown())),
    Int("aHorzGrid right columns shown", REF_WORD(s.aHorzGrid.rightShown())),
};

// ---- Vertical grid, per unit ----
const SettingField kVertGridUnit[] = {
    Int("vertical grid shown", REF_WORD(*VertGridWords(s, kGridUnits[i]).shown)),
    Int("vertical grid line type", REF_WORD(*VertGridWords(s, kGridUnits[i]).lineType)),
    Int("vertical grid frequency", REF_WORD(*VertGridWords(s, kGridUnits[i]).frequency)),
    Int("vertical grid colour", REF_WORD(*VertGridWords(s, kGridUnits[i]).color)),
};

// ---- Legend options ----
const SettingField kLegendOptions[] = {
    Int("bLegendFrame", REF_WORD(s.bLegendFrame), RR::LegendFrame),
    Int("nLegendSpareWord", REF_WORD(s.nLegendSpareWord)),
    Int("nLegendCols", REF_WORD(s.nLegendCols), RR::LegendCols),
    Color("nLegendBackColor", REF_WORD(s.nLegendBackColor), RR::LegendBackColor),
    Color("nLegendColorA", REF_WORD(s.nLegendColorA)),
};

// One word per entry, stored as read: there is no rule, so a negative or large value goes into the
// record and back out to the file unchanged. The number of entries comes from the group that uses
// this table, and for a fixed count the engine makes no bounds check, so the count must not exceed
// the length of aLegendSpare. A negative frame, column count or background colour in
// kLegendOptions ends the block with success, and groups listed after that table are then not
// read; if this one is among them, its words keep the values the record had before.
const SettingField kLegendSpare[] = {
    Int("aLegendSpare", REF_WORD(s.aLegendSpare[i])),
};

// ---- Names ----
// Long names are cut to 18 characters and short names to 7 before writing.
const SettingField kMonthNames[] = {
    Text("szMonthName", REF_TEXT(s.aDateNames[i].szMonthName), 20, 18, 19),
    Text("szMonthShort", REF_TEXT(s.aDateNames[i].szMonthShort), 9, 7, 8),
    Text("szMonthLetter", REF_TEXT(s.aDateNames[i].szMonthLetter), 4, 3, 3),
};

// Takes its names from the same aDateNames array as the months, with the weekday as index, but
// needs a table of its own because the number of entries is set per group. The limits step down
// from the field size: a 20-byte name is read with a maximum of 19 and written with 18, a 9-byte
// short name with 8 and 7. What is written therefore stays within what the reader accepts, and the
// reader's limit leaves a byte of the field over. Keep that order when changing a size; the letter
// field of 4 has 3 for both.
const SettingField kWeekdayNames[] = {
    Text("szWeekdayName", REF_TEXT(s.aDateNames[i].szWeekdayName), 20, 18, 19),
    Text("szWeekdayShort", REF_TEXT(s.aDateNames[i].szWeekdayShort), 9, 7, 8),
    Text("szWeekdayLetter", REF_TEXT(s.aDateNames[i].szWeekdayLetter), 4, 3, 3),
};

// Neither row uses the entry index, so this table belongs in the head of a group, where it is
// handled once; as repeating entries it would store the same two words again and again. Both
// fields have 10 bytes and a limit of 9 in either direction, so a word of full length survives
// saving and loading. Outside a merge the field is cleared before it is read, so a shorter word
// leaves nothing of the old one behind; during a merge the clearing is skipped, because the open
// chart's word has to survive. An empty word stays empty, as no rule fills it in.
const SettingField kPageWords[] = {
    Text("szPageWord", REF_TEXT(s.szPageWord), 10, 9, 9),
    Text("szOfWord", REF_TEXT(s.szOfWord), 10, 9, 9),
};

// ---- Vertical-connector palette, per entry ----
const SettingField kVConnEntry[] = {
    Int("aPaletteVConn colour", REF_WORD(s.aPaletteVConn.color()[i])),
    Int("aPaletteVConn line pattern", REF_WORD(s.aPaletteVConn.linePattern()[i])),
    Int("aPaletteVConn shape", REF_WORD(s.aPaletteVConn.shape()[i])),
};

// ---- Paper, current-date line, screen face and fiscal-year grid ----
const SettingField kPaper[] = {
    Real("dPaperWidth", REF_REAL(s.dPaperWidth), RR::PaperWidth),
    Real("dPaperHeight", REF_REAL(s.dPaperHeight), RR::PaperHeight),
    Int("bShowCurDateLine", REF_WORD(s.bShowCurDateLine), RR::NegativeIsOne),
    Int("bHelvOnScreen", REF_GLOBAL(bHelvOnScreen), RR::NegativeIsZero),
    Int("fiscal grid shown", REF_WORD(*VertGridWords(s, GRID_FISCAL).shown), RR::NegativeIsZero),
    Int("fiscal grid line type", REF_WORD(*VertGridWords(s, GRID_FISCAL).lineType), RR::NegativeIsZero),
    Int("fiscal grid frequency", REF_WORD(*VertGridWords(s, GRID_FISCAL).frequency), RR::NegativeIsOne),
    Int("fiscal grid colour", REF_WORD(*VertGridWords(s, GRID_FISCAL).color), RR::NegativeIsOne),
};

} // namespace settingrows
