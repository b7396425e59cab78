/*
 * Brings the current chart's record, and the program-wide state kept beside it, to known starting
 * values. SetNewChartDefaults does the full job in a fixed order, because later steps copy what
 * earlier ones wrote: the black palette index, the chart font, today's dates and the page margins.
 * Its helpers each handle one group of fields and rely on that order. ResetDocumentState is a
 * smaller reset that leaves dates, fonts and undo alone, and both go through ResetChartFlags. With
 * no current chart the full reset does nothing, while the smaller one still clears the
 * program-wide flags.
 */
#include "core/defaults.h"

#include "chartwin/edit_state.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/palette.h"
#include "core/paste_buffer.h"
#include "core/sched.h"
#include "core/vert_grid.h"
#include "core/week_start.h"
#include "exchange/print_setup.h"
#include "files/load_state.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "render/drawing_cache.h"
#include "render/paint_state.h"
#include "shell/cursors.h"
#include "shell/dispatch_state.h"
#include "shell/frame_state.h"
#include "shell/pane_background.h"
#include "shell/program_state.h"

#include <cstring>

namespace {

// Becomes the chart font, and from there the font of the columns, titles and headings, since
// setColumns and setFaces copy szChartFont.
constexpr const char* kDefaultFace = "Arial";
constexpr const char* kDefaultTemplate = "DEFAULT.KTP";
constexpr int16_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthLetters[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
constexpr const char* kWeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kWeekdayShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kWeekdayLetters[7] = {"S", "M", "T", "W", "T", "F", "S"};

// A text field cleared whole and given the text (cut to the field).
template <size_t N> void setText(char (&field)[N], const char* text) {
    // A null text gives an empty field. The text is cut and zero-padded in a local copy before the
    // field is touched, so a source inside the same field is still read whole. At most N - 1
    // characters are kept: a four-byte field given "March" ends as "Mar" and a zero.
    const size_t n = text ? strnlen(text, N - 1) : 0;
    char copy[N] = {};
    std::memcpy(copy, text ? text : "", n);
    std::memcpy(field, copy, N);
}

// February gets 28 days here whatever the year. SetNewChartDefaults calls PrepareCalendarYear
// afterwards, which sets February for the start year, so in 2024 the entry goes from 28 to 29.
// After ResetDocumentState it stays 28 until a calendar routine sets it.
void setMonthDays() {
    for (int m = 0; m < 12; ++m) aMonthDays[m] = kMonthLengths[m];
}

// Fields the steps below do not name: their values as a new chart has them.
void setUnnamedDefaults(SCHED& s) {
    // Runs ahead of the other steps and shares some arrays with them: entry 1 of aSymFontSize is
    // zeroed here, while setSizes gives entries 0 and 2 the size 12. A field that no step sets
    // keeps whatever the record held before, so a new SCHED field needs a line here or in a later
    // step.
    s.bShadeHolidays = 0;
    s.bFreeTextTool = 0;
    s.bObjectSelect = 0;
    s.nFileVersion = 0;
    s.nEditColumn = 0;
    s.nEditSide = 0;
    s.nTool = 0;
    s.bToolboxShown = 0;
    s.bEqualMonths = 0;
    s.nDefaultStyleKind = 0;
    s.nSelHeadRow = 0;
    s.nCurSymShape = 0;
    s.nCurConnEntry = 0;
    s.nCurConnStyle = 0;
    s.bDependencyMode = 0;
    s.aLegendSym = {};
    s.nLegendCols = 0;
    s.nLegendSpareWord = 0;
    s.nLegendFontAttr = 0;
    s.nTitleFontSize = 0;
    s.aSymFontSize[1] = 0;
    s.aSymFontColor[1] = 0;
    s.aSymFontColor[2] = 0;
    s.nWeekStartDay = 0;
    s.nZoom = 0;
    s.nScrollX = 0;
    s.nScrollY = 0;
    s.nScrollYSaved = 0;
    s.nScrollXRight = 0;
    s.nStyleSize = 0;
    s.nStyleBold = 0;
    s.nStyleItalic = 0;
    s.nStyleKind = 0;
    s.nStyleHeight = 0;
    s.nStyleUnderline = 0;
    s.bModified = 0;
    s.bOutlineGraphics = 0;
    s.bRecentre = 0;
    s.nMonthAlign = 0;
    s.nSelLegend = 0;
    s.rcSelSymbol = {};
    s.nLinesTop = 0;
    s.lHeadWork = 0;
    s.bPaintWorkA = 0;
    s.bPaintWorkB = 0;
    s.bObjectsOnPage = 1;
    s.aSavedGeom = {};
    s.aHorzGrid.spare() = 0;
}

// The saved move, column and free-text undo. A column's text heap and cells kept for
// undoing a column delete are freed first.
void clearUndo(SCHED& s) {
    // The old handles are read before they are overwritten, so they must be null or live blocks; a
    // record in fresh memory has to be zeroed before its first reset. Both are set to null further
    // down, which keeps a second reset from freeing the same blocks again.
    if (s.hUndoColumnText) GlobalFree(s.hUndoColumnText);
    if (s.hUndoColumnText2) GlobalFree(s.hUndoColumnText2);
    s.lpUndoColCells = nullptr;
    s.nUndoKind = -1;
    // Words 1-24 and 27-32 (counted from 1) are unused (-1); the others 0.
    for (size_t i = 0; i < s.aUndoMove.size(); ++i)
        s.aUndoMove[i] = int16_t((i < 24 || (i >= 26 && i < 32)) ? -1 : 0);
    s.nUndoColSide = -1;
    s.nUndoColIndex = -1;
    s.fUndoColWidth = 1.0f;
    s.hUndoColumnText = HGLOBAL{};
    s.dwUndoColBytes = 0;
    s.lUndoColLen = 0;
    s.nUndoColAlign = 0;
    s.hUndoColumnText2 = HGLOBAL{};
    std::memset(&s.UndoColumnDef, 0, sizeof s.UndoColumnDef);
    setText(s.UndoColumnDef.szColFont, kDefaultFace);
    s.UndoColumnDef.nColFontSize = 12;
}

// VertGridWords hands out pointers to the fields of one unit, so a single loop body can set all
// ten units. The number in nColorBlack is copied into each, so it must have its value before this
// runs.
void setGrids(SCHED& s) {
    for (GRIDUNIT unit : {GRID_YEARLY, GRID_FISCAL, GRID_QUARTERLY, GRID_MONTHLY, GRID_WEEKLY, GRID_DAILY,
                          GRID_HOURLY, GRID_MINUTES, GRID_30MIN, GRID_15MIN}) {
        const VERTGRIDWORDS w = VertGridWords(s, unit);
        *w.shown = 0;
        // The work flag is optional: its pointer is null for a unit without one.
        if (w.workFlag) *w.workFlag = 1;
        *w.lineType = 0;
        *w.frequency = 1;
        *w.color = nColorBlack;
    }
    s.aHorzGrid.graphShown() = 0;
    s.aHorzGrid.leftShown() = 0;
    s.aHorzGrid.rightShown() = 0;
}

// Must run after the chart font is set, because each column takes its own copy of szChartFont. A
// later change of the chart font does not reach these copies by itself. Left and right columns get
// the same values.
void setColumns(SCHED& s) {
    for (auto* side : {&s.aLeftCols, &s.aRightCols}) {
        for (COLUMNDEF& c : *side) {
            c.nColFontSize = 10;
            setText(c.szColFont, s.szChartFont);
            setText(c.szColHead1, "");
            setText(c.szColHead2, "");
            c.nColColor = kColorUnset;
            c.nColFontStyle = 0;
            c.nColFontAttr = 0;
            c.nColHeadAlign = 1;
        }
    }
    s.ColumnTextLen.fill(0);
    s.aLeftColCellAlign.fill(0);
    s.aRightColCellAlign.fill(0);
}

// The colours of the chart text, the current-date line and the text styles.
void setTextColours(SCHED& s) {
    s.nChartTextColor = nColorBlack;
    s.nCurDateLineColor = nColorBlack;
    s.nCurDateLineWidth = 1;
    s.nCurDateLineStyle = 1;
    s.aSymFontColor[0] = kColorUnset;
    s.nPageFontColor = kColorUnset;
    s.nAsOfFontColor = kColorUnset;
    s.aTitleLineColor.fill(kColorUnset);
    s.aHeadFontColor.fill(kColorUnset);
    s.nLegendFontColor = kColorUnset;
    s.nLineTextColor = kColorUnset;
    s.nSpareColorA = nColorBlack;
    s.nSpareColorB = nColorBlack;
    s.nLegendColorA = nColorBlack;
    s.nLegendBackColor = nColorBlack;
}

// Today's date, straight from the clock: the as-of date, and the year it falls in as
// the date axis.
void setToday(SCHED& s) {
    // On 15 March 2024 the as-of date becomes 3/15/2024 and the axis runs from 1/1/2024 to
    // 12/31/2024. The fourth value of each record, the day number, is left 0 because none is
    // worked out here. dtShared is overwritten on the way, so a caller must have copied out any
    // result it still needs.
    const LOCALDATE today = GetLocalDate();
    dtShared.nMonth = int16_t(today.month);
    dtShared.nDay = int16_t(today.day);
    dtShared.nYear = int16_t(today.year);
    s.dtAsOf = DATEREC{dtShared.nMonth, dtShared.nDay, dtShared.nYear, 0};
    s.bAsOfSet = 0;
    s.dtStart = DATEREC{1, 1, dtShared.nYear, 0};
    s.dtEnd = DATEREC{12, 31, dtShared.nYear, 0};
}

// One array serves both months and weekdays: entry 0 holds January and Sunday, entry 6 July and
// Saturday, and entries 7 to 11 have a month but empty weekday names. The Sunday-first order
// matches the 0 to 6 that CalcWeekday returns.
void setDateNames(SCHED& s) {
    std::memset(s.aDateNames.data(), 0, sizeof s.aDateNames);
    for (int m = 0; m < 12; ++m) {
        setText(s.aDateNames[m].szMonthName, kMonthNames[m]);
        setText(s.aDateNames[m].szMonthShort, kMonthShort[m]);
        setText(s.aDateNames[m].szMonthLetter, kMonthLetters[m]);
    }
    for (int d = 0; d < 7; ++d) {
        setText(s.aDateNames[d].szWeekdayName, kWeekdayNames[d]);
        setText(s.aDateNames[d].szWeekdayShort, kWeekdayShort[d]);
        setText(s.aDateNames[d].szWeekdayLetter, kWeekdayLetters[d]);
    }
}

void setLegend(SCHED& s) {
    s.aLegendSpare.fill(0);
    s.aLegendWork.fill(0);
    s.aLegendPick = {};
    s.aLegendOldStyle.fill(-1);
    s.aLegendEntryX.fill(-1);
    s.aLegendEntryY.fill(-1);
    std::memset(s.aLegendText1, 0, sizeof s.aLegendText1);
    std::memset(s.aLegendText2, 0, sizeof s.aLegendText2);
    s.nLegendFontColor = kColorUnset;
    s.nLegendFontStyle = 0;
    s.nLegendFontSize = 14;
}

// Reads szChartFont as the source for the other faces, so it must be set before this runs.
// szSymFont2 and szSymFont3 are left empty instead of taking the chart font.
void setFaces(SCHED& s) {
    setText(s.szTitle1, "");
    setText(s.szTitle2, "");
    setText(s.szTitle3, "");
    const char* face = s.szChartFont;
    setText(s.szTitle1Font, face);
    setText(s.szTitle2Font, face);
    setText(s.szTitle3Font, face);
    setText(s.szLineFont, face);
    setText(s.szPageFont, face);
    for (auto& headFace : s.aHeadFont) setText(headFace, face);
    setText(s.szAsOfFont, face);
    setText(s.szDefaultFont, face);
    setText(s.szSymFont, face);
    setText(s.szLegendFont, face);
    setText(s.szSymFont2, "");
    setText(s.szSymFont3, "");
}

void setSizes(SCHED& s) {
    s.aTitleLineSize = {24, 18, 18};
    s.nLineTextSize = 18;
    s.nPageFontSize = 12;
    s.aHeadFontSize.fill(14);
    s.nDefaultFontSize = 14;
    s.nAsOfFontSize = 12;
    s.aSymFontSize[0] = 12;
    s.aSymFontSize[2] = 12;
    s.nLegendFontSize = 14;
    s.lSpanDays = 300;
}

void setPageAndStyles(SCHED& s) {
    // Wider than high, in line with the bLandscape = 1 that SetNewChartDefaults sets; a change to
    // one calls for a change to the other.
    s.dChartWidth = 11.0;
    s.dChartHeight = 8.5;
    s.dPaperWidth = 10.5;
    s.dPaperHeight = 8.0;
    s.nCurPage = 1;
    s.nTitleFontStyle = 0;
    s.nTitleFontAttr = 0;
    s.aTitleLineStyle = {};
    s.nLineTextStyle = 0;
    s.nLineTextUnderline = 0;
    s.aSymFontStyle.fill(0);
    s.aSymFontAttr.fill(0);
    s.aHeadFontStyle.fill(0);
    s.aHeadFontAttr.fill(0);
    s.nPageFontStyle = 0;
    s.nPageFontAttr = 0;
    s.nAsOfFontStyle = 0;
    s.nAsOfFontAttr = 0;
    s.nDefaultFontStyle = 0;
    s.nDefaultFontAttr = 0;
    s.nLegendFontStyle = 0;
    s.nLegendFontAttr = 0;
    s.nDefaultFreeTextAlign = 0;
    s.nLinesPerPage = 7;
    s.dLegendHeight = 0.0;
}

// A chart background other than White becomes White, and so do the panes' brush when
// the chart's main pane exists.
void setBackground(SCHED& s) {
    // A chart that is already White skips the pane call as well. nColorWhite is both compared and
    // stored here, so it must have its value before this step.
    if (s.nBackColor == nColorWhite) return;
    s.nBackColor = nColorWhite;
    if (s.hwndMainPane) SetChartPaneBackground(s.hwndMainPane, PaletteRGB(nColorWhite));
}

// Lays the page out from the margins set just before. The left column at index 4 runs from the
// left margin, 800, to 2500, where the date area begins; that area ends at 9250, the same place as
// nRightMargin, which is thus the position of an edge and not a width. The legend's top and bottom
// are both 9250, so it takes no height, in agreement with dLegendHeight 0.
void setColumnGeometry(SCHED& s) {
    s.nColLeftX[4] = s.nLeftMargin;
    s.nColRightX[4] = 2500;
    s.nDateLeft = 2500;
    s.nDateRight = 9250;
    s.nLinesBottom = 9250;
    s.nLegendTop = 9250;
    s.nLegendBottom = 9250;
    nOutputRightEdge = s.nRightMargin;
    nOutputRightEdge2 = s.nRightMargin;
    s.nHeadTop = 1800;
    s.nLayoutWorkA = 1000;
    s.nLayoutWorkB = 1006;
    s.nLayoutWorkC = -1;
    // Counted from 0: the 7 lines of nLinesPerPage less 1.
    s.nLastLine = 6;
    nHitTestDistance = 9999;
    s.fLeftColWidth = {3.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    s.fRightColWidth.fill(0.0f);
}

// The last-object fields hold an index, so an empty list is -1; a 0 would claim that one object
// exists. The selection fields use -1 for none in the same way.
void setDrawingObjects(SCHED& s) {
    s.nLineObjLast = -1;
    s.nBoxObjLast = -1;
    s.nCircleObjLast = -1;
    s.nRubberLine = {};
    s.nRubberBox = {};
    s.nRubberCircle = {};
    s.aDragWork = {};
    s.nSelLineObj = -1;
    s.nSelBoxObj = -1;
    s.nSelCircleObj = -1;
    s.aLineObjDefaults = {nColorBlack, 0, 0};
    s.aBoxObjDefaults = {kColorNull, nColorBlack, 0};
    s.aCircleObjDefaults = {kColorNull, nColorBlack, 0};
    s.bColWidthDrag = 0;
    s.bColMoveDrag = 0;
}

} // namespace

// Can be called with no chart open: the first five flags belong to the program, and only
// bSymbolDrag lives in the chart's record.
void ResetChartFlags() {
    bSymbolDragArmed = 0;
    bConnectNextSymbol = 0;
    bPasteArmed = 0;
    bSavePending = 0;
    bPrintCancelled = 0;
    if (lpSched) lpSched->bSymbolDrag = 0;
}

void SetNewChartDefaults() {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    // The cursor shown until now is kept and put back by the last statement, so a return added in
    // between would leave the wait cursor on screen.
    const HCURSOR before = ShowChartCursor(hcurWait);

    setUnnamedDefaults(s);

    // OLE and file link (nothing is released here).
    s.bEmbedded = 0;
    s.bLinkOpened = 0;
    s.bAsOfSet = 0;
    s.bReadOnlySnapshot = 0;
    setText(s.szObjectName, "");
    setText(s.szContainerName, "");
    s.hwndFreeTextEdit = HWND{};
    // These pointers and the registration number are simply forgotten. A chart that still holds
    // them must have released and revoked them before this call, as nothing can reach them
    // afterwards through the record.
    s.m_pMoniker = nullptr;
    s.m_pFileMoniker = nullptr;
    s.m_pMonikerDisplayName = nullptr;
    s.m_dwRegROT = 0;

    clearUndo(s);

    // Editing and file state.
    s.bCellEdit = 0;
    s.bCellEditPending = 0;
    s.bPageGeomSaved = 0;
    s.nStEndReserved = 1;
    s.nSelSymLast = -1;
    s.nSelLineLast = -1;
    s.bFrozen = 0;
    // Set before PrepareCalendarYear near the end, which builds the work-day tables from the
    // chart's working week.
    s.bWorkSaturdays = 1;
    s.bWorkSundays = 1;
    s.bFiscalYearAdd1 = 0;
    s.bFiscalYearSub1 = 0;
    // Forgotten, not closed: a file still open on this chart must be closed before the reset.
    s.hChartFile = 0;
    s.bUntitled = 0;
    s.hwndCellEdit = HWND{};
    s.hwndCellEdit2 = HWND{};
    s.bHideBorder = 0;
    s.bSavedHideBorder = 0;
    bInsertMode = 0;
    bRedrawTitleBlock = 0;
    bPaintAreaFrame = 1;
    fCustomScaleX = 1.0f;
    fCustomScaleY = 1.0f;

    // Comes before ApplyChartOrientation so that the call finds the new orientation in the record.
    s.bLandscape = 1;
    // A snapshot's hidden window must not turn the program's one printer: the chart it
    // copies keeps its own orientation.
    if (!bInvisibleInstance) ApplyChartOrientation();

    // Locks, and the paste buffer emptied by its counters.
    s.bPicturesLocked = 0;
    s.bLineObjsLocked = 0;
    s.bBoxObjsLocked = 0;
    s.bCircleObjsLocked = 0;
    s.bFreeTextsLocked = 0;
    s.bFreeTextHeapLocked = 0;
    s.bBlocksPresent = 0;
    s.bBlocksLocked = 0;
    bPasteLocked = 0;
    nPasteColumnTextLast.fill(0);
    // Holds the index of the last item, so -1 means empty. Memory behind the paste buffer is not
    // freed here.
    nPasteLast = -1;
    s.nPictureLast = -1;

    s.fMarginLeft = s.fMarginRight = s.fMarginTop = s.fMarginBottom = 0.5f;
    s.bLineGuides = 1;

    // The last index and the character count describe the same texts, so they are reset together
    // or kept together.
    if (!bMergeChart) {
        s.nFreeTextLast = -1;
        s.nFreeTextChars = 0;
    }
    s.nSelFreeText = -1;
    s.nEditLine = -1;
    nInPlaceEditPending = -1;
    nPictureEditState = -1;
    s.nEqualMonthDays = 28;
    // Must come before every step that copies the black index, among them setGrids, the connector
    // palette loop and setTextColours. They store the number itself, so setting it later would
    // leave them with the old one.
    nColorBlack = 18;

    if (hwndFrame) {
        s.nToolboxX = 0;
        s.nToolboxY = 0;
    }
    s.nToolboxWidth = 80;
    s.nToolboxHeight = 288;
    s.nToolboxSymRows = 4;
    s.nToolboxConnRows = 5;
    s.nToolboxVConnRows = 1;
    s.bToolboxExtra = 0;

    s.bHideTaskLinks = 0;
    s.bHourly = 1;
    s.bMinutes = 0;
    s.nSettingsSpareA = 0;
    // The source for setColumns and setFaces further down; set after them, the columns and titles
    // would carry the previous chart's font.
    setText(s.szChartFont, kDefaultFace);
    s.nChartFontSize = 14;
    s.bFontSize31 = 0;
    setText(s.szTitleFont, kDefaultFace);
    s.aHeadStart.fill(1);
    s.aHeadFreq.fill(1);
    s.bShowCurDateLine = 1;
    s.nSymTextLast = -1;
    s.nLabelSpacing = 1;
    s.nLineWeight = 0;

    ResetChartFlags();
    SetDefaultPaletteEntries();

    setText(s.szPageWord, "Page");
    setText(s.szOfWord, "of");

    // Date-heading levels: yearly and monthly labels at the top.
    s.aHeadShowA.fill(1);
    s.aHeadShowB.fill(0);
    s.aHeadAlign.fill(1);
    s.bHeadTop = 1;
    s.bHeadBottom = 0;
    s.nHeadUnit = {1, 3, 0, 0};
    s.aHeadFormat = {1, 1, 0, 0};

    s.nHeadRowDrawn = 1;
    s.nSettingsSpareB = 1;
    s.nSymDateFormat = 1;
    s.bLegendFrame = 1;
    s.nMonthHeadWork = -1;
    s.nMonthGridWork = -1;
    s.nWeekHeadWork = -1;
    s.nWeekGridWork = -1;

    setGrids(s);

    // From 0:00 to 24:00, the full 24 hours that a work day takes on the date axis.
    s.nWorkStartHour = 0;
    s.nWorkStartMinute = 0;
    s.nWorkEndHour = 24;
    s.nWorkEndMinute = 0;

    SetDefaultPalette();

    s.nFiscalYearMonth = 0;
    nPagePaintMode = 0;
    s.bRoundCorners = 0;
    bMenuStateDirty = 0;
    s.bSymbolsDateSensitive = 0;
    s.bConnectorsDateSensitive = 0;
    s.bShowPageNumber = 1;
    s.bShowAsOfDate = 1;
    s.dSymbolSize = 1.0;
    s.bCustomSymbolSize = 0;

    // The four entries differ only in line pattern, which equals the entry's index: entry 2 gets
    // pattern 2.
    for (int e = 0; e < 4; ++e) {
        s.aPaletteVConn.color()[e] = nColorBlack;
        s.aPaletteVConn.linePattern()[e] = int16_t(e);
        s.aPaletteVConn.shape()[e] = 0;
    }

    s.aHorzGrid.lineType() = 0;
    s.aHorzGrid.color() = nColorBlack;
    nColorWhite = 0;
    s.nSelKind = -1;
    s.nColDragSide = -1;
    s.nColDragIndex = -1;
    s.nColMoveFromSide = -1;
    s.nColMoveFromIndex = -1;
    s.nColMoveToSide = -1;
    s.nColMoveToIndex = -1;
    s.nFrameColor = nColorBlack;

    setColumns(s);

    s.nSelColSide = -1;
    s.nSelColIndex = -1;
    setTextColours(s);
    s.nTitleAlign = 1;
    s.nLastSymbol = -1;

    setText(s.szTemplateName, kDefaultTemplate);

    setMonthDays();
    nToolboxPending = -1;
    nMousePending = -1;
    s.nLegendLast = -1;

    setToday(s);
    setDateNames(s);
    setLegend(s);
    setFaces(s);

    s.nSelSymbol = -1;
    s.Select_LineNo = -1;

    setSizes(s);
    setPageAndStyles(s);

    // Set before setColumnGeometry, which copies them into the first column edge and the two
    // output right edges.
    s.nLeftMargin = 800;
    s.nRightMargin = 9250;
    s.nFrameThickness = 2;
    s.nFrameColor = nColorBlack;

    setBackground(s);

    // Colours again, after the palette.
    s.nChartTextColor = nColorBlack;
    s.aSymFontColor[0] = kColorUnset;
    s.nSpareColorA = nColorBlack;
    s.nSpareColorB = nColorBlack;
    s.nLineTextColor = kColorUnset;
    s.nDefaultTextColor = kColorUnset;
    s.nFiscalYearMonth = 0;
    s.nHeadDateOrder = 0;
    s.nCurDateLineColor = nColorBlack;
    s.nCurDateLineStyle = 1;
    s.nCurDateLineWidth = 1;

    setColumnGeometry(s);
    ForgetDrawingObjects();

    // The work-day tables of the start year.
    s.nCalendarYear = -1;
    // Needs the dates from setToday: tables are made only for a year between the chart's start and
    // end years, and here both are the current year.
    PrepareCalendarYear(s.dtStart.nYear);
    s.nCalendarYear = s.dtStart.nYear;

    s.nFrozenSplitX = 0;
    s.dLineSpacing = 5.0;
    s.bRelayout = 0;

    setDrawingObjects(s);
    SetWeekStartIndex(s);

    ShowChartCursor(before);
}

// Resets counts and selections only; unlike the full reset it frees no undo blocks and rebuilds no
// calendar.
void ResetDocumentState() {
    bInsertMode = 0;
    if (!lpSched) {
        ResetChartFlags();
        return;
    }
    SCHED& s = *lpSched;
    if (!bMergeChart) s.nFreeTextLast = -1;
    s.nSelFreeText = -1;
    nInPlaceEditPending = -1;
    s.nEditLine = -1;

    ResetChartFlags();

    s.nLastSymbol = -1;
    // The character count goes with the free-form texts, which a merge keeps.
    if (!bMergeChart) s.nFreeTextChars = 0;
    s.nPictureLast = -1;
    s.nSymTextLast = -1;

    nColorBlack = 18;
    nColorWhite = 0;
    s.nSelSymbol = -1;
    setMonthDays();
    nToolboxPending = -1;
    nMousePending = -1;

    setText(s.szTitle1, "");
    setText(s.szTitle2, "");
    setText(s.szTitle3, "");
    s.Select_LineNo = -1;
    s.nSelSymbol = -1;
    s.lHeadWork = 0;
    s.nCurPage = 1;
    s.nLeftMargin = 800;
    s.nRightMargin = 9250;
    s.nColLeftX[1] = 0;
    s.bRoundCorners = 0;
    nHitTestDistance = 9999;

    ForgetDrawingObjects();
}
