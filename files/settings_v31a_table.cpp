/*
 * Lists the fields of one settings block as data, so that a single description serves both saving
 * and loading. Each row ties a name to a reference into the chart record or to a program-wide
 * variable, and some rows add a repair rule for values read or written. The rows are gathered into
 * small arrays, and the group table at the end strings these together with arrays taken from the
 * included row headers. Groups that repeat hand an entry index i to their rows. The position of a
 * row is its position in the file, so order matters everywhere here.
 */
#include "files/settings_v31a_table.h"

#include "core/sched.h"
#include "core/vert_grid.h"
#include "files/settings_row_makers.h"
#include "files/settings_rows.h"
#include "files/settings_v400.h"

namespace {

using namespace settingrows;

// The column of entry i of the column group: left indexes 0..4, then right indexes 0..4.
COLUMNDEF& column(SCHED& s, int i) {
    // Folds the two column arrays into one run of ten, so a single group can describe them all.
    // Entry 4 is aLeftCols[4], the last on the left, and entry 7 is aRightCols[7 - 5], that is
    // aRightCols[2]. The index is not checked and must stay within 0..9, which the repeat count 10
    // of the "text columns" group has to respect. The result is a reference into the record
    // itself, so a row can store through it as well as read.
    return i < 5 ? s.aLeftCols[i] : s.aRightCols[i - 5];
}

// ---- Zoom ----
const SettingField kZoom[] = {
    Int("nZoom", REF_WORD(s.nZoom), RR::Zoom, kSetPlain, WR::Zoom),
};

// ---- Page size, column widths and symbol size ----
const SettingField kPage[] = {
    Real("dChartWidth", REF_REAL(s.dChartWidth), RR::ChartWidth),
    Real("dChartHeight", REF_REAL(s.dChartHeight), RR::ChartHeight),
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
};

// ---- Text columns, per column ----
const SettingField kColumn[] = {
    Text("szColHead1", REF_TEXT(column(s, i).szColHead1), 60, 60, 60),
    Text("szColHead2", REF_TEXT(column(s, i).szColHead2), 60, 60, 60),
    Text("szColFont", REF_TEXT(column(s, i).szColFont), 60, kColFaceMax, kColFaceMax, RR::Face),
    Int("nColFontSize", REF_WORD(column(s, i).nColFontSize)),
    Int("nColFontStyle", REF_WORD(column(s, i).nColFontStyle)),
    Int("nColColor", REF_WORD(column(s, i).nColColor)),
    Int("nColFontAttr", REF_WORD(column(s, i).nColFontAttr)),
    Zero("column zero field", RR::NotNegative, kSetPlain),
};

// ---- Date-heading levels, per level ----
const SettingField kHeadLevel[] = {
    Int("nHeadUnit", REF_WORD(s.nHeadUnit[i])),
    Int("aHeadFormat", REF_WORD(s.aHeadFormat[i])),
    Int("aHeadShowA", REF_WORD(s.aHeadShowA[i])),
    Int("aHeadShowB", REF_WORD(s.aHeadShowB[i])),
    Int("aHeadFreq", REF_WORD(s.aHeadFreq[i]), RR::HeadFreqTo200),
    Int("aHeadStart", REF_WORD(s.aHeadStart[i])),
    Zero("heading zero field", RR::None, kSetPlain),
};

// ---- Switches ----
const SettingField kMoreSwitches[] = {
    Int("nTitleAlign", REF_WORD(s.nTitleAlign)),
    Int("nSettingsSpareB", REF_WORD(s.nSettingsSpareB), RR::NegativeIsOne),
    Int("bLineGuides", REF_WORD(s.bLineGuides)),
    Int("nStEndReserved", REF_WORD(s.nStEndReserved)),
    Int("bPrintGray", REF_GLOBAL(bPrintGray)),
    Int("nEqualMonthDays", REF_WORD(s.nEqualMonthDays)),
    Int("bHideTaskLinks", REF_WORD(s.bHideTaskLinks)),
    Int("bHourly", REF_WORD(s.bHourly)),
    Int("bEqualMonths", REF_WORD(s.bEqualMonths)),
    Int("bFiscalYearAdd1", REF_WORD(s.bFiscalYearAdd1)),
    Int("bHeadTop", REF_WORD(s.bHeadTop)),
    Int("bHeadBottom", REF_WORD(s.bHeadBottom)),
};

// ---- Start and end dates ----
const SettingField kDates[] = {
    Int("dtStart month", REF_WORD(s.dtStart.nMonth)), Int("dtStart day", REF_WORD(s.dtStart.nDay)),
    Int("dtStart year", REF_WORD(s.dtStart.nYear)),   Int("dtEnd month", REF_WORD(s.dtEnd.nMonth)),
    Int("dtEnd day", REF_WORD(s.dtEnd.nDay)),         Int("dtEnd year", REF_WORD(s.dtEnd.nYear)),
};

// ---- Printing and margins ----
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
    Zero("closing zero field 1", RR::None, kSetPlain),
    Zero("closing zero field 2", RR::None, kSetPlain),
    Zero("closing zero field 3", RR::None, kSetPlain),
};

} // namespace

// No marker separates the groups, so moving, adding or dropping one shifts each field behind it
// and existing files no longer line up. A repeated group runs through all its rows for one entry
// before the next: "text columns" has 8 rows and 10 entries, 80 fields, and "date-heading levels"
// has 7 rows and 4 entries, 28 fields. The two legend groups are written out in full because they
// have head rows as well as entry rows and take their repeat from SettingRepeat::Legend, not from
// a fixed number.
const SettingGroup kV31Groups[] = {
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
    {"legend entries", kLegendHead, countOf(kLegendHead), kLegendEntry, countOf(kLegendEntry),
     SettingRepeat::Legend, 0},
    HEAD_ONLY("lines and legend height", kLines),
    HEAD_ONLY("horizontal grid", kHorzGrid),
    ENTRIES("vertical grid", kVertGridUnit, 6),
    ENTRIES("date-heading levels", kHeadLevel, 4),
    {"legend options", kLegendOptions, countOf(kLegendOptions), kLegendSpare, countOf(kLegendSpare),
     SettingRepeat::Legend, 0},
    HEAD_ONLY("switches", kMoreSwitches),
    ENTRIES("month names", kMonthNames, 12),
    ENTRIES("weekday names", kWeekdayNames, 7),
    HEAD_ONLY("page caption words", kPageWords),
    ENTRIES("vertical-connector palette", kVConnEntry, 4),
    HEAD_ONLY("paper, current-date line, screen face and fiscal-year grid", kPaper),
    HEAD_ONLY("start and end dates", kDates),
    HEAD_ONLY("printing and margins", kPrinting),
};

// Worked out here because the header declares the array without a bound, so other sources cannot
// apply sizeof to it. A group added above is counted by itself; the 24 rows give 24.
const int kV31GroupCount = static_cast<int>(sizeof kV31Groups / sizeof kV31Groups[0]);
