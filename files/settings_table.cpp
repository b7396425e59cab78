/*
 * Describes a settings block as constant data and does no reading or writing itself. Each row
 * pairs a field's name with the place in SCHED that holds it, often with a rule for odd values;
 * repeated rows also take an entry index i. Rows private to this table sit in the unnamed
 * namespace, the shared ones come from settingrows, and kSettingGroups strings both together. A
 * row's place decides which file field it meets, so adding, dropping or swapping one shifts the
 * fields after it.
 */
#include "files/settings_table.h"

#include "core/sched.h"
#include "core/vert_grid.h"
#include "files/settings_row_makers.h"
#include "files/settings_rows.h"
#include "files/settings_v400.h"

namespace {

using namespace settingrows;

// The column of entry i of group 8: left indexes 0..4, then right indexes 0..4.
COLUMNDEF& column(SCHED& s, int i) {
    // The file holds ten columns in one run while SCHED keeps two arrays of five, so the index is
    // split here: i = 4 is the last left column, i = 5 is aRightCols[0] and i = 9 is
    // aRightCols[4]. i must lie in 0..9, which the count of 10 in the "text columns" group keeps.
    // A reference is returned, so a row reaches the chart's own column and not a copy.
    return i < 5 ? s.aLeftCols[i] : s.aRightCols[i - 5];
}
// The cell alignment of a column lies outside COLUMNDEF, in two arrays of its own, yet in the
// block it is one of the column's rows. This lets kColumn name it by the same index i as the other
// fields.
int16_t& cellAlign(SCHED& s, int i) {
    // The split at 5 must stay the same as in column(), or an alignment would land on a different
    // column from its headings and font. For i = 7 both pick index 2 on the right side.
    return i < 5 ? s.aLeftColCellAlign[i] : s.aRightColCellAlign[i - 5];
}

// ---- Group 1: frame and zoom ----
const SettingField kFrameZoom[] = {
    Marker("begin marker", "Begin Template", 14, RR::BeginMarker),
    Int("nZoom", REF_WORD(s.nZoom), RR::Zoom, kSetPlain, WR::Zoom),
};

// ---- Group 5: page size and column widths ----
const SettingField kPage[] = {
    Real("dChartWidth", REF_REAL(s.dChartWidth), RR::ChartWidth),
    Real("dChartHeight", REF_REAL(s.dChartHeight), RR::ChartHeight),
    Int("bLandscape", REF_WORD(s.bLandscape)),
    Real("fLeftColWidth[0]", REF_SINGLE(s.fLeftColWidth[0])),
    Real("fLeftColWidth[1]", REF_SINGLE(s.fLeftColWidth[1])),
    Real("fLeftColWidth[2]", REF_SINGLE(s.fLeftColWidth[2])),
    Real("fLeftColWidth[3]", REF_SINGLE(s.fLeftColWidth[3])),
    Real("fLeftColWidth[4]", REF_SINGLE(s.fLeftColWidth[4])),
    Real("fRightColWidth[0]", REF_SINGLE(s.fRightColWidth[0])),
    Real("fRightColWidth[1]", REF_SINGLE(s.fRightColWidth[1])),
    Real("fRightColWidth[2]", REF_SINGLE(s.fRightColWidth[2])),
    Real("fRightColWidth[3]", REF_SINGLE(s.fRightColWidth[3])),
    Real("fRightColWidth[4]", REF_SINGLE(s.fRightColWidth[4])),
    Real("dSymbolSize", REF_REAL(s.dSymbolSize)),
    Int("bCustomSymbolSize", REF_WORD(s.bCustomSymbolSize)),
};

// ---- Group 8: text columns, per column ----
const SettingField kColumn[] = {
    Text("szColHead1", REF_TEXT(column(s, i).szColHead1), 60, 60, 60),
    Text("szColHead2", REF_TEXT(column(s, i).szColHead2), 60, 60, 60),
    Text("szColFont", REF_TEXT(column(s, i).szColFont), 60, kColFaceMax, kColFaceMax, RR::Face),
    Int("nColFontSize", REF_WORD(column(s, i).nColFontSize)),
    Int("nColFontStyle", REF_WORD(column(s, i).nColFontStyle)),
    Int("nColColor", REF_WORD(column(s, i).nColColor)),
    Int("nColFontAttr", REF_WORD(column(s, i).nColFontAttr)),
    Int("nColHeadAlign", REF_WORD(column(s, i).nColHeadAlign)),
    Int("cell alignment", REF_WORD(cellAlign(s, i)), RR::CellAlign),
    Zero("column zero field", RR::NotNegative, kSetPlain),
};

// ---- Group 15: date-heading levels, per level ----
const SettingField kHeadLevel[] = {
    Int("nHeadUnit", REF_WORD(s.nHeadUnit[i])),
    Int("aHeadFormat", REF_WORD(s.aHeadFormat[i])),
    Int("aHeadShowA", REF_WORD(s.aHeadShowA[i])),
    Int("aHeadShowB", REF_WORD(s.aHeadShowB[i])),
    Int("aHeadFreq", REF_WORD(s.aHeadFreq[i]), RR::HeadFreq),
    Int("aHeadStart", REF_WORD(s.aHeadStart[i])),
    Int("aHeadAlign", REF_WORD(s.aHeadAlign[i])),
    Zero("heading zero field", RR::None, kSetPlain),
};

// ---- Group 17: switches ----
const SettingField kMoreSwitches[] = {
    Int("nTitleAlign", REF_WORD(s.nTitleAlign)),
    Int("nSettingsSpareB", REF_WORD(s.nSettingsSpareB), RR::NegativeIsOne),
    Int("bLineGuides", REF_WORD(s.bLineGuides)),
    Int("nStEndReserved", REF_WORD(s.nStEndReserved)),
    Int("bPrintGray", REF_GLOBAL(bPrintGray)),
    Int("nEqualMonthDays", REF_WORD(s.nEqualMonthDays)),
    Int("bHideTaskLinks", REF_WORD(s.bHideTaskLinks)),
    Int("bHourly", REF_WORD(s.bHourly)),
    Int("bMinutes", REF_WORD(s.bMinutes)),
    Int("nSettingsSpareA", REF_WORD(s.nSettingsSpareA)),
    Int("bEqualMonths", REF_WORD(s.bEqualMonths)),
    Int("bFiscalYearAdd1", REF_WORD(s.bFiscalYearAdd1)),
    Int("bHeadTop", REF_WORD(s.bHeadTop)),
    Int("bHeadBottom", REF_WORD(s.bHeadBottom)),
};

// ---- Group 21: dates and the working day ----
const SettingField kDates[] = {
    Int("dtStart month", REF_WORD(s.dtStart.nMonth)),
    Int("dtStart day", REF_WORD(s.dtStart.nDay)),
    Int("dtStart year", REF_WORD(s.dtStart.nYear)),
    Int("nWorkStartHour", REF_WORD(s.nWorkStartHour)),
    Int("nWorkStartMinute", REF_WORD(s.nWorkStartMinute)),
    Int("nLabelSpacing", REF_WORD(s.nLabelSpacing)),
    Int("nLineWeight", REF_WORD(s.nLineWeight)),
    LongZero("dates zero long 1"),
    LongZero("dates zero long 2"),
    Int("dtEnd month", REF_WORD(s.dtEnd.nMonth)),
    Int("dtEnd day", REF_WORD(s.dtEnd.nDay)),
    Int("dtEnd year", REF_WORD(s.dtEnd.nYear)),
    Int("nWorkEndHour", REF_WORD(s.nWorkEndHour)),
    Int("nWorkEndMinute", REF_WORD(s.nWorkEndMinute)),
    Zero("dates zero field 1"),
    Zero("dates zero field 2"),
    LongZero("dates zero long 3"),
    LongZero("dates zero long 4"),
};

// ---- Group 22: printing, margins, toolbox and object defaults ----
const SettingField kPrinting[] = {
    Int("bHideBorder", REF_WORD(s.bHideBorder)),
    Int("nPrintScaling", REF_GLOBAL(nPrintScaling)),
    Int("nSpareSetting", REF_GLOBAL(nSpareSetting)),
    Int("bDependencyMode", REF_WORD(s.bDependencyMode)),
    Int("nSymDateFormat", REF_WORD(s.nSymDateFormat)),
    Real("fMarginTop", REF_SINGLE(s.fMarginTop)),
    Real("fMarginBottom", REF_SINGLE(s.fMarginBottom)),
    Real("fMarginLeft", REF_SINGLE(s.fMarginLeft)),
    Real("fMarginRight", REF_SINGLE(s.fMarginRight), RR::Margins),
    Zero("printing zero field 1", RR::None, kSetPlain),
    Zero("printing zero field 2", RR::None, kSetPlain),
    Int("bFiscalYearSub1", REF_WORD(s.bFiscalYearSub1)),
    Int("nToolboxSymRows", REF_WORD(s.nToolboxSymRows)),
    Int("nToolboxConnRows", REF_WORD(s.nToolboxConnRows)),
    Int("nToolboxVConnRows", REF_WORD(s.nToolboxVConnRows)),
    Int("bToolboxExtra", REF_WORD(s.bToolboxExtra)),
    Int("bFontSize31", REF_WORD(s.bFontSize31)),
    Int("aLineObjDefaults colour", REF_WORD(s.aLineObjDefaults[0])),
    Int("aLineObjDefaults pattern", REF_WORD(s.aLineObjDefaults[1])),
    Int("aLineObjDefaults line ends", REF_WORD(s.aLineObjDefaults[2])),
    Int("aBoxObjDefaults background", REF_WORD(s.aBoxObjDefaults[0])),
    Int("aBoxObjDefaults border colour", REF_WORD(s.aBoxObjDefaults[1])),
    Int("aBoxObjDefaults pattern", REF_WORD(s.aBoxObjDefaults[2])),
    Int("aCircleObjDefaults background", REF_WORD(s.aCircleObjDefaults[0])),
    Int("aCircleObjDefaults border colour", REF_WORD(s.aCircleObjDefaults[1])),
    Int("aCircleObjDefaults pattern", REF_WORD(s.aCircleObjDefaults[2])),
};

// ---- Group 23: end marker ----
const SettingField kEnd[] = {
    Marker("end marker", "End Template", 12),
};

} // namespace

// HEAD_ONLY groups hold rows that occur once, while ENTRIES groups repeat theirs for the given
// count: the 10 rows of kColumn for 10 columns make 100 fields, the 8 rows of kHeadLevel for 4
// levels make 32. A count must not exceed what the rows can index, such as the five left and five
// right columns. The two legend groups are spelled out because their length varies with the chart:
// they carry SettingRepeat::Legend and a count of 0. The first has the legend count as its head
// row, so the count comes ahead of the entries it governs.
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

// Worked out here because the header declares kSettingGroups without a bound, so sizeof works only
// where the initializer is seen. It follows the table by itself when a group is added; at present
// it gives 25. The shared row arrays differ: their header states their bounds, which is what lets
// countOf measure kLegendHead and its like in this table.
const int kSettingGroupCount = static_cast<int>(sizeof kSettingGroups / sizeof kSettingGroups[0]);
