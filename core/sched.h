// The record of one open chart. It lives in a moveable, zero-filled memory block whose
// handle is kept with the chart's window; zero-filled bytes are its creation state. The
// current chart's record is reached through lpSched.
//
// Each field's comment starts with its kind:
//   P  a chart setting, kept in the settings block of chart files and templates
//   F  saved with the chart file outside the settings block
//   E  editing, selection, view or undo state of the open chart; not saved
//   C  computed by layout and painting before it is read
//   M  memory bookkeeping of the chart's blocks
//   O  OLE and file state
//
// Per-column arrays of ten elements hold the left side first (elements 0..4 = left
// column indexes 0..4, counted outward from the date area) and then the right side
// (elements 5..9); see core/columns.h. Arrays of five hold one side by index. Far
// pointers are valid only while their block's lock flag is set.
#pragma once

#include "chartwin/drawobj.h"
#include "core/daterec.h"
#include "core/records.h"
#include "core/sched_words.h"
#include "platform/base.h"

#include <array>
#include <cstdint>
#include <type_traits>

// The definition of one text column.
struct COLUMNDEF {
    int16_t nColColor;     // colour of the column's text style
    int16_t nColFontSize;  // size of the column text
    int16_t nColFontStyle; // style of the column text
    int16_t nColFontAttr;  // underline of the column text
    int16_t nColHeadAlign; // alignment of the column heading
    char szColFont[60];    // face of the column text
    char szColHead1[60];   // first line of the column heading
    char szColHead2[60];   // second line of the column heading
};

// The names of one month (record m - 1 for month m) and, in records 0..6, of one weekday
// (Sunday first).
struct DATENAMES {
    char szMonthName[20];
    char szMonthShort[9];
    char szMonthLetter[4];
    char szWeekdayName[20];
    char szWeekdayShort[9];
    char szWeekdayLetter[4];
};

struct SCHED {
    // ---- Layout depths and editing state ----
    double dTitleDepth; // C: height of the title block in inches, measured by the layout pass
    // C: height of the title block plus the date-heading rows in inches, summed by the layout
    // pass; when columns and headings are frozen the heading pane is sized from dHeadDepth -
    // dTitleDepth
    double dHeadDepth;
    // E: selected free-form text object (index into the FREETEXTOBJ records), -1 none
    int16_t nSelFreeText;
    // F: the chart has an explicit as-of date (Current Date dialog); when off the as-of date is
    // today and the chart file stores no as-of date
    int16_t bAsOfSet;
    int16_t bCellEdit; // E: an in-place cell edit is active
    // E: start the in-place cell edit after the next paint (the paint handler reads and clears it)
    int16_t bCellEditPending;
    int16_t nEditLine;      // E: task line of the cell being edited, -1 none
    int16_t nEditColumn;    // E: column index 0..4 of the cell being edited
    int16_t nEditSide;      // E: side of the cell being edited: 0 left, 1 right
    int16_t bShadeHolidays; // P: holiday days are shaded in the date area ("Shade Holidays")
    // E: free-text insertion armed: the next click in the chart places a free-form text
    int16_t bFreeTextTool;
    // E: object-select mode: clicks hit-test free-form texts and pictures first
    int16_t bObjectSelect;
    int16_t nFileVersion; // E: version code of the chart file last read (FILEVERSION)
    int16_t nPictureLast; // F: index of the last imported picture (GRAPHICOBJ record), -1 none

    // ---- Calendar rules, margins and toolbox placement ----
    int16_t bWorkSundays;   // P: Sundays are work days
    int16_t bWorkSaturdays; // P: Saturdays are work days
    float fMarginLeft;      // P: left page margin in inches
    float fMarginRight;     // P: right page margin in inches
    float fMarginTop;       // P: top page margin in inches
    float fMarginBottom;    // P: bottom page margin in inches
    // P: line guides are drawn between the task lines (the View menu's Line Guides item)
    int16_t bLineGuides;
    int16_t nToolboxX;        // E: x of the floating toolbox inside the chart pane
    int16_t nToolboxY;        // E: y of the floating toolbox
    int16_t nToolboxWidth;    // E: width of the toolbox
    int16_t nToolboxHeight;   // E: height of the toolbox (recomputed from the palette rows)
    int16_t bToolboxExtra;    // P: "Extra Highlighting for Selection" (toolbox customisation)
    int16_t bFreeTextsLocked; // M: the FREETEXTOBJ block is locked
    // P: word kept in the settings block; the Start/End dialog saves it on entry and restores it
    // on Cancel; nothing else uses it
    int16_t nStEndReserved;
    int16_t bFreeTextHeapLocked; // M: the free-text heap is locked

    // ---- Free-form texts and window handles ----
    HGLOBAL hFreeTextHeap;       // M: the free-text heap: the texts of all free-form text objects
    int32_t dwBytesFreeTextHeap; // M: allocated size of the free-text heap
    char* lpFreeTextHeap;        // M: the locked free-text heap
    HGLOBAL hFreeTexts;          // M: the FREETEXTOBJ records
    int32_t dwBytesFreeTexts;    // M: allocated size of the FREETEXTOBJ block
    FREETEXTOBJ* lpFreeTexts;    // M: the locked FREETEXTOBJ records
    // F: index of the last FREETEXTOBJ record, -1 none ("Number Text Objects")
    int16_t nFreeTextLast;
    HWND hwndCellEdit;     // E: the EDIT control of in-place cell editing (child of the main pane)
    HWND hwndFreeTextEdit; // E: the EDIT control of free-form text editing
    HWND hwndCellEdit2;    // E: the second cell-editing EDIT control, in the left-column pane
    HWND hwndChart;        // E: the chart's MDI child window; owner of the chart's message boxes
    HWND hwndMainPane;     // E: the main chart pane (bottom right; both scroll bars)
    HWND hwndToolbox;      // E: the chart's toolbox window
    HWND hwndLeftPane;     // E: the left-column pane (frozen view)
    HWND hwndHeadPane;     // E: the heading pane (top right, frozen view)
    HWND hwndCornerPane;   // E: the corner pane (top left, frozen view)
    int16_t bFrozen;       // E: the View menu's Freeze Columns & Headings is on (four panes)
    int16_t nEqualMonthDays; // P: length in days of every month while bEqualMonths is on (20..28)
    // P: task links (vertical connectors) are hidden; the View menu's Task Links item is checked
    // while this is 0
    int16_t bHideTaskLinks;
    int16_t nTool;             // E: tool mode (TOOLMODE)
    int16_t nColDragSide;      // E: column being resized: side, -1 none
    int16_t nColDragIndex;     // E: column being resized: index 0..4, -1 none
    int16_t nColMoveFromSide;  // E: column move: source side, -1 none
    int16_t nColMoveFromIndex; // E: column move: source index
    int16_t nColMoveToSide;    // E: column move: target side
    int16_t nColMoveToIndex;   // E: column move: target index
    int16_t nHeadLevels;       // C: number of heading rows shown at the top, minus 1 (-1 none)
    int16_t nHeadRowWork;      // C: work value of the heading layout (set to -1 by it)
    // C: heading levels (0..3) of the rows shown at the top, in order; nHeadLevels + 1 are valid
    std::array<int16_t, 4> aHeadLevelTop;
    int16_t bHourly;  // P: hourly detail: symbol times keep their hour (else 12) ("Hourly Detail")
    int16_t bMinutes; // P: minute detail: symbol times keep their minute (else 0) ("Minute Detail")
    int16_t nSettingsSpareA; // P: kept in the settings block; nothing else uses it
    int16_t bToolboxShown;   // E: the toolbox window is shown
    int16_t bEqualMonths;    // P: "Months all same length": every month counts nEqualMonthDays days

    // ---- Column-text bookkeeping, default text style and date-heading levels ----
    // M: used length in bytes of each column-text heap (per-column order above)
    std::array<int32_t, 10> ColumnTextLen;
    // M: index of the last used byte of the symbol-text heap, -1 empty (32 bits, as are the
    // offsets into that heap)
    int32_t nSymTextLast;
    // P: distance of the symbol date labels from the symbol: 1 Normal, 2 Closer, 3 Closest, 4
    // Further (Preferences)
    int16_t nLabelSpacing;
    // P: default text style (used for new free-form text objects): colour
    int16_t nDefaultTextColor;
    char szDefaultFont[60];    // P: default text style: face
    int16_t nDefaultFontSize;  // P: default text style: size
    int16_t nDefaultFontStyle; // P: default text style: style
    int16_t nDefaultFontAttr;  // P: default text style: underline
    // E: alignment given to a new free-form text object: 0 left, 1 centred, 2 right
    int16_t nDefaultFreeTextAlign;
    // E: which default text style the Default Text Styles command is editing: 0..5, one value per
    // menu item (Chart, Column Text, Legend, Symbol Text, Symbol Mark, Freeform Text)
    int16_t nDefaultStyleKind;
    // P: fiscal-year headings add 1 to the computed year ("Add 1 to Computed Year")
    int16_t bFiscalYearAdd1;
    // P: fiscal-year headings subtract 1 from the computed year ("Sub 1 from Computed Year")
    int16_t bFiscalYearSub1;
    int16_t nSelHeadRow; // E: heading row 0..3 last clicked
    int16_t bHeadTop;    // P: date headings are shown above the task-line area ("Show at Top")
    int16_t bHeadBottom; // P: date headings are shown below the task-line area ("Show at Bottom")
    // P: one word per heading level 0..3, kept in the settings block; nothing else reads it
    std::array<int16_t, 4> aHeadShowA;
    std::array<int16_t, 4> aHeadShowB; // P: a second such word per level
    std::array<int16_t, 4> aHeadAlign; // P: label alignment of heading levels 0..3
    std::array<int16_t, 4> aHeadFreq;  // P: frequency of heading levels 0..3: a label every n units
    // P: unit of heading levels 0..3 (HEADUNIT: 1 yearly, 2 quarterly, 3 monthly, 4 weekly, 5
    // daily, 6 hourly, 7 minutes, 0 none)
    std::array<int16_t, 4> nHeadUnit;
    // P: label format of heading levels 0..3 within their unit (HEADFORMAT)
    std::array<int16_t, 4> aHeadFormat;
    std::array<int16_t, 4> aHeadStart; // P: first number of numbered labels of heading levels 0..3
    // C: heading levels of the rows shown at the bottom, in order
    std::array<int16_t, 4> aHeadLevelBottom;
    std::array<int16_t, 4> aHeadRowY; // C: y positions of the heading rows
    // E: index of the last entry of the symbol multi-selection (aSelSymLine, aSelSymIndex), -1
    // none
    int16_t nSelSymLast;
    int16_t nSelLineLast; // E: index of the last entry of aSelLines, -1 none
    int16_t nCurSymShape; // E: toolbox: current symbol palette entry 0..15
    // E: toolbox: current entry 0..9 of the connector palette aPaletteConn (set by the connector
    // selection dialog)
    int16_t nCurConnEntry;
    // E: toolbox: current entry of the vertical-connector (task-link) palette aPaletteVConn (set
    // by the vertical-connector selection dialog)
    int16_t nCurConnStyle;
    char szPageWord[10]; // P: first word of the page caption (Page n of m)
    char szOfWord[10];   // P: second word of the page caption
    // M: nine work buffers of the date-heading drawers, locked for the life of the chart: three of
    // 400 bytes, four of 200 bytes, two of 800 bytes, in that order
    std::array<char*, 9> lpHeadWork;
    // M: handles of the nine heading work buffers, kept so that they can be freed
    std::array<HGLOBAL, 9> hHeadWork;
    int16_t nMonthHeadWork; // C: work index of the monthly heading drawer, -1 none
    int16_t nMonthGridWork; // C: work index of the monthly grid-line drawer
    int16_t nWeekHeadWork;  // C: work index of the weekly heading drawer (0..198 or -1)
    int16_t nWeekGridWork;  // C: work index of the weekly grid-line drawer (0..198 or -1)
    // P: the chart font: face shown in the button bar's font list and copied into every new face
    // field
    char szChartFont[60];
    int16_t nChartFontSize; // P: size of the chart font
    // P: "Version 3.1 Font Size Compatibility" (Preferences); set by readers of earlier file
    // versions
    int16_t bFontSize31;

    // ---- Block bookkeeping and text columns ----
    // M: the task-line blocks have been locked at least once since they were allocated
    int16_t bBlocksPresent;
    // M: task lines, SYMMAP, the three symbol arrays, the column-text heaps and the symbol-text
    // heap are locked
    int16_t bBlocksLocked;
    int16_t bPicturesLocked; // M: the GRAPHICOBJ block is locked
    // F: highest symbol number in use (index into SYM1, SYM2, SYM3); a new symbol takes the next
    // number; -1 none. 32 bits: numbers are never handed out twice, and a full chart needs
    // more than 32,767 of them
    int32_t nLastSymbol;
    // C: first task line of the page being painted: (nCurPage - 1) x nLinesPerPage
    int16_t nPageFirstLine;
    int16_t nPageLastLine;  // C: last task line of that page: nPageFirstLine + nLinesPerPage - 1
    int16_t nFreeTextChars; // M: total length of all free-form texts (at most 19,998)
    // M: last task-line index for which TASKLINE and SYMMAP space is allocated
    int16_t nLineCapacity;
    std::array<char*, 10> lpColumnText;        // M: the locked column-text heaps (per-column order)
    std::array<HGLOBAL, 10> hColumnText;       // M: the column-text heaps (per-column order)
    std::array<int32_t, 10> dwBytesColumnText; // M: allocated sizes of the column-text heaps
    // P: cell-text alignment of the left columns by index: 0 left, 1 centred, 2 right
    std::array<int16_t, 5> aLeftColCellAlign;
    std::array<int16_t, 5> aRightColCellAlign; // P: the same for the right columns
    int16_t nSelColSide;    // E: selected column: side, -1 none (also the sort-key column)
    int16_t nSelColIndex;   // E: selected column: index, -1 none
    HGLOBAL hSymText;       // M: the symbol-text heap
    int32_t dwBytesSymText; // M: allocated size of the symbol-text heap
    char* lpSymText;        // M: the locked symbol-text heap
    // P: the left text columns by index (index 0 next to the date area)
    std::array<COLUMNDEF, 5> aLeftCols;
    std::array<COLUMNDEF, 5> aRightCols; // P: the right text columns by index

    // ---- Growable-block pointers, drawing objects and date names ----
    TASKLINE* lpTaskLines;  // M: the locked TASKLINE array
    GRAPHICOBJ* lpPictures; // M: the locked GRAPHICOBJ array
    DRAWOBJ* lpLineObjs;    // M: the locked list of line objects (DRAWOBJ)
    DRAWOBJ* lpBoxObjs;     // M: the locked list of box objects
    DRAWOBJ* lpCircleObjs;  // M: the locked list of circle objects
    int16_t nLineObjLast;   // F: index of the last line object, -1 none
    int16_t nBoxObjLast;    // F: index of the last box object, -1 none
    int16_t nCircleObjLast; // F: index of the last circle object, -1 none
    // E: mouse drag of a line object: being drawn, being moved, end being dragged (flags)
    std::array<int16_t, 3> nRubberLine;
    // E: further drag flags of the mouse handler: which end of the line (2), which sides of the
    // box (4), which sides of the circle (4) are being dragged
    std::array<int16_t, 10> aDragWork;
    // E: mouse drag of a box object: being drawn, being moved, being resized (flags)
    std::array<int16_t, 3> nRubberBox;
    std::array<int16_t, 3> nRubberCircle; // E: the same for a circle object
    int32_t dwBytesLineObjs;              // M: allocated size of the line-object list
    int32_t dwBytesBoxObjs;               // M: allocated size of the box-object list
    int32_t dwBytesCircleObjs;            // M: allocated size of the circle-object list
    HGLOBAL hLineObjs;                    // M: the line-object list
    HGLOBAL hBoxObjs;                     // M: the box-object list
    HGLOBAL hCircleObjs;                  // M: the circle-object list
    int16_t bLineObjsLocked;              // M: the line-object list is locked
    int16_t bBoxObjsLocked;               // M: the box-object list is locked
    int16_t bCircleObjsLocked;            // M: the circle-object list is locked
    int16_t nSelLineObj;                  // E: selected line object, -1 none
    int16_t nSelBoxObj;                   // E: selected box object, -1 none
    int16_t nSelCircleObj;                // E: selected circle object, -1 none
    // P: attributes given to a new line object: colour, line pattern (0..3), line ends (0..6)
    std::array<int16_t, 3> aLineObjDefaults;
    // P: attributes given to a new box object: background colour (0..19, 19 = Null), border
    // colour, pattern (0..3)
    std::array<int16_t, 3> aBoxObjDefaults;
    std::array<int16_t, 3> aCircleObjDefaults; // P: the same for a new circle object
    int16_t bColWidthDrag;                     // E: a column-width drag is in progress
    int16_t bColMoveDrag;                      // E: a column-move drag is in progress
    // P: names of the months (record m - 1 for month m) and of the weekdays (records 0..6 for
    // Sunday..Saturday) used in date headings and labels
    std::array<DATENAMES, 12> aDateNames;

    // ---- Handles and sizes of the task-line and symbol blocks ----
    HGLOBAL hTaskLines;       // M: the TASKLINE array (128 bytes per line)
    HGLOBAL hPictures;        // M: the GRAPHICOBJ array
    HGLOBAL hSymMap;          // M: the SYMMAP array (256 bytes per line)
    HGLOBAL hSym2;            // M: the SYM2 array (32 bytes per symbol)
    int32_t dwBytesSym2;      // M: allocated size of SYM2
    HGLOBAL hSym3;            // M: the SYM3 array
    int32_t dwBytesSym3;      // M: allocated size of SYM3
    int32_t dwBytesSymMap;    // M: allocated size of SYMMAP
    int32_t dwBytesTaskLines; // M: allocated size of the TASKLINE array
    int32_t dwBytesPictures;  // M: allocated size of the GRAPHICOBJ array
    SYM1* lpSym1;             // M: the locked SYM1 array
    SYM2* lpSym2;             // M: the locked SYM2 array
    SYM3* lpSym3;             // M: the locked SYM3 array
    SYMMAP* lpSymMap;         // M: the locked SYMMAP array
    HGLOBAL hSym1;            // M: the SYM1 array
    int32_t dwBytesSym1;      // M: allocated size of SYM1
    int16_t bDependencyMode;  // P: dependency mode: moving a symbol moves the symbols linked to it

    // ---- Dates, page geometry, frame and legend ----
    int16_t nLastLine; // F: index of the last task line of the chart; it always ends a whole page
    // P: the page frame and the legend box have rounded corners (Frame/Background dialog)
    int16_t bRoundCorners;
    // P: format of the symbol date labels: -3 minute, -2 hour and minute (24-hour), -4 hour and
    // minute (12-hour), -1 hour, 0 day, 1 month and day, 2 month, day and year, 3 month and year,
    // 4 month, 5 day from start of schedule, 6 minute from start of schedule, 7 minute from start
    // shown as nn.nn; outside -4..7 the dialog resets it to 1
    int16_t nSymDateFormat;
    // F: the chart's as-of (current) date: month, day, year, work-day number (DATEREC)
    DATEREC dtAsOf;
    DATEREC dtEnd;         // P,F: the end date of the date axis
    DATEREC dtStart;       // P,F: the start date of the date axis (work day 1)
    int16_t nLinesPerPage; // P: task lines per page, 2..300 (Layout dialog)
    // C: corner radius of the rounded frame, computed by the frame painter (at least 5)
    int16_t nCornerRadius;
    double dChartWidth;      // P: width of the chart (page) in inches
    double dChartHeight;     // P: height of the chart in inches
    double dPaperWidth;      // P: width of the paper in inches
    double dPaperHeight;     // P: height of the paper in inches
    int16_t nFrameThickness; // P: thickness of the frame line
    int16_t nFrameColor;     // P: colour of the frame
    // P: background colour of the chart (0..18; another value paints White); also the background
    // brush of the chart panes
    int16_t nBackColor;
    // P: three rows of 15 words, one word per legend entry 0..14 per row: "Symbol 1" shown,
    // "Symbol 2" shown, "Connector" shown (flags)
    LEGENDSYMROWS aLegendSym;
    int16_t nLegendCols;      // P: legend entries per row; 0 or more than 10 is drawn as 4
    int16_t nLegendSpareWord; // P: legend word kept in the settings block; nothing else uses it
    int16_t bLegendFrame;     // P: the legend box is framed ("Legend Frame")
    int16_t nLegendColorA; // P: legend colour word kept in the settings block; nothing else uses it
    int16_t nLegendBackColor; // P: a second such legend colour word
    int16_t nLegendFontColor; // P: legend text style: colour
    int16_t nLegendFontStyle; // P: legend text style: style
    int16_t nLegendFontAttr;  // P: legend text style: underline
    int16_t nLegendFontSize;  // P: legend text style: size
    // P: index of the last legend entry, -1 none; at most 14 (message 19 "Maximum # of legend
    // entries is 15")
    int16_t nLegendLast;
    // P: one word per legend entry, kept only by the settings block
    std::array<int16_t, 15> aLegendSpare;
    // E: one word per legend entry, cleared by the defaults; not saved
    std::array<int16_t, 15> aLegendWork;
    // E: style number of a legend entry as read from an oldest-version file, -1 none
    std::array<int16_t, 15> aLegendOldStyle;
    // P: three rows of 15 words: palette entry of symbol 1 (0..15), palette entry of symbol 2
    // (0..15), connector palette entry (0..9) of each legend entry
    LEGENDPICKROWS aLegendPick;
    // C: x of each drawn legend entry, computed by the legend painter, -1 none
    std::array<int16_t, 15> aLegendEntryX;
    std::array<int16_t, 15> aLegendEntryY; // C: y of each drawn legend entry, -1 none
    char szLegendFont[60];                 // P: legend text style: face
    char aLegendText1[15][50];             // P: first text line of each legend entry
    char aLegendText2[15][50];             // P: second text line of each legend entry
    // P: height of the legend area in inches (less than half the chart height)
    double dLegendHeight;

    // ---- Chart text style and titles ----
    char szTitleFont[60];   // P: chart text style (Default Text Styles > Chart): face
    int16_t nTitleFontSize; // P: chart text style: size
    // P: chart text style: colour; also the colour used for any text whose own colour index is out
    // of range
    int16_t nChartTextColor;
    int16_t nTitleFontStyle; // P: chart text style: style
    int16_t nTitleFontAttr;  // P: chart text style: underline
    int16_t nTitleAlign;     // P: alignment of the three title lines
    char szTitle2Font[60];   // P: title line 2: face
    char szTitle3Font[60];   // P: title line 3: face
    // P: title lines 1..3: colour (99 = use nChartTextColor)
    std::array<int16_t, 3> aTitleLineColor;
    // C: title lines 1..3: y position, computed by the title layout
    std::array<int16_t, 3> aTitleLineY;
    std::array<int16_t, 3> aTitleLineSize; // P: title lines 1..3: size
    // P: title lines 1..3: style and underline, as three pairs (style, underline)
    TITLELINESTYLE aTitleLineStyle;
    char szTitle1Font[60]; // P: title line 1: face
    char szTitle1[100];    // F: text of title line 1
    char szTitle2[100];    // F: text of title line 2
    char szTitle3[100];    // F: text of title line 3

    // ---- Task-line and symbol text styles, column geometry ----
    char szLineFont[60];        // P: task-line text style: face
    int16_t nLineTextStyle;     // P: task-line text style: style, copied into each new TASKLINE
    int16_t nLineTextUnderline; // P: task-line text style: underline, copied into each new TASKLINE
    int16_t nLineTextSize;      // P: task-line text style: size, copied into each new TASKLINE
    char szSymFont[60];         // P: symbol text style: face
    // P: second symbol style: face (kept in the settings block; nothing else uses this style)
    char szSymFont2[60];
    char szSymFont3[60];       // P: symbol mark style: face
    double dSymbolSize;        // P: symbol size factor (0.1 to 5.0 through the custom size dialog)
    int16_t bCustomSymbolSize; // P: a custom symbol size was set ("Custom Symbol Size")
    // C: 10 x dSymbolSize, computed by the page painter for scaling symbol outlines
    int16_t nSymbolScale;
    int16_t bPaintWorkA; // C: one-shot work flag of the page painter
    int16_t bPaintWorkB; // C: a second one-shot work flag of the page painter
    // P: sizes of the symbol text style, the second symbol style and the symbol mark style
    std::array<int16_t, 3> aSymFontSize;
    std::array<int16_t, 3> aSymFontStyle; // P: their styles
    std::array<int16_t, 3> aSymFontAttr;  // P: their underlines
    // C: left x of the left columns by index, computed by the layout
    std::array<int16_t, 5> nColLeftX;
    std::array<int16_t, 5> nColRightX;  // C: right x of the left columns by index
    std::array<int16_t, 5> nRColLeftX;  // C: left x of the right columns by index
    std::array<int16_t, 5> nRColRightX; // C: right x of the right columns by index
    // P: widths in inches of the left columns by index (0 = column not shown)
    std::array<float, 5> fLeftColWidth;
    std::array<float, 5> fRightColWidth; // P: widths in inches of the right columns by index

    // ---- Grid lines ----
    // Vertical grid lines of each unit of the date axis: shown, line type, frequency (a line
    // every n units) and colour, and a work flag of each unit's heading drawer. Reach the
    // words through VertGridWords (core/vert_grid.h).
    // P: 0 yearly shown, 1 yearly work flag, 2 fiscal shown, 3 fiscal work flag, 4-6 yearly
    // line type, frequency, colour, 7-9 the same for fiscal; then shown, work flag, line type,
    // frequency, colour for quarterly (10-14), monthly (15-19), weekly (20-24) and daily
    // (25-29); 30 hourly shown, 31 minutes shown
    std::array<int16_t, 32> aVertGrid;
    int16_t nHourHeadWork;   // C: work flag of the hourly heading drawer
    int16_t nMinuteHeadWork; // C: work flag of the minute heading drawer
    // P: 0-2 hourly line type, frequency, colour; 3-5 the same for minutes; then shown, line
    // type, frequency, colour for 30-minute lines (6-9) and for 15-minute lines (10-13)
    std::array<int16_t, 14> aVertGrid2;
    // P: horizontal grid lines: graph area shown (flag), line type or width (0..4), line or shade
    // colour, a word kept only in the settings block, left columns shown (flag), right columns
    // shown (flag)
    HORZGRID aHorzGrid;

    // ---- Colours, calendar options, heading and caption text styles ----
    // P: colours of the symbol text style, the second symbol style and the symbol mark style
    std::array<int16_t, 3> aSymFontColor;
    int16_t nSpareColorA;   // P: colour word kept in the settings block; nothing else uses it
    int16_t nSpareColorB;   // P: a second such colour word
    int16_t nLineTextColor; // P: task-line text style: colour, copied into each new TASKLINE
    // P: first day of the week for weekly headings: 1 Sunday ... 7 Saturday; the Start/End dialog
    // turns 0 into 1 when it opens
    int16_t nWeekStartDay;
    int16_t nFiscalYearMonth; // P: first month of the fiscal year: 0 January ... 11 December
    int16_t nSettingsSpareB;  // P: kept in the settings block; nothing else uses it
    // P: order of day, month and year in the date-heading labels (the heading drawers select their
    // layout by it)
    int16_t nHeadDateOrder;
    std::array<int16_t, 4> aHeadFontSize; // P: date-heading levels 0..3: size
    int16_t nLayoutWorkA;                 // C: work value of the page-frame layout
    int16_t nLayoutWorkB;                 // C: second layout work value
    // C: third layout work value, compared by the hit test of the heading band
    int16_t nLayoutWorkC;
    std::array<int16_t, 4> aHeadFontStyle; // P: date-heading levels 0..3: style
    std::array<int16_t, 4> aHeadFontAttr;  // P: date-heading levels 0..3: underline
    char aHeadFont[4][60];                 // P: date-heading levels 0..3: face
    std::array<int16_t, 4> aHeadFontColor; // P: date-heading levels 0..3: colour
    int16_t nWorkStartHour;                // P: start of the working day: hour
    int16_t nWorkStartMinute;              // P: start of the working day: minute
    int16_t nWorkEndHour;                  // P: end of the working day: hour (at most 24)
    int16_t nWorkEndMinute;                // P: end of the working day: minute
    int16_t nPageFontSize;                 // P: page-caption text style: size
    int16_t nPageFontStyle;                // P: page-caption text style: style
    int16_t nPageFontAttr;                 // P: page-caption text style: underline
    int16_t nPageFontColor;                // P: page-caption text style: colour
    char szPageFont[60];                   // P: page-caption text style: face
    int16_t nAsOfFontSize;                 // P: as-of date text style: size
    int16_t nAsOfFontStyle;                // P: as-of date text style: style
    int16_t nAsOfFontAttr;                 // P: as-of date text style: underline
    char szAsOfFont[60];                   // P: as-of date text style: face
    int16_t nCurDateLineColor;             // P: current-date line: colour
    int16_t nCurDateLineStyle;             // P: current-date line: line type (Current Date dialog)
    int16_t nCurDateLineWidth;             // P: current-date line: thickness 0..5 (0 = not drawn)
    int16_t nAsOfFontColor;                // P: as-of date text style: colour

    // ---- View state and file ----
    int16_t nZoom;            // P: zoom in per cent: 0 fit in window, 50, 75, 100, 200, 400
    int16_t nScrollX;         // E: horizontal scroll offset of the main pane
    int16_t nScrollY;         // E: vertical scroll offset of the main pane
    int16_t nScrollYSaved;    // E: vertical scroll offset kept while the panes are re-arranged
    int16_t nScrollXRight;    // E: copy of nScrollX taken by the screen set-up before painting
    int16_t bLandscape;       // P: page orientation is landscape
    char szFileName[256];     // O: path of the chart's file (at most 128 characters are used)
    char szTemplateName[256]; // E: name of the chart's template

    // ---- Paint work values, page and document state ----
    int32_t lCurDateX; // C: x of the current-date line, computed by the page painter
    int32_t lLineWork; // C: copy of lCurDateX taken by the task-line painter for its connectors
    int32_t lHeadWork; // C: work value of the date-heading drawers
    // C: top of the drawn as-of date text in pane coordinates, used by the hit test
    int16_t nAsOfTextTop;
    int16_t nAsOfTextLeft; // C: left edge of the drawn as-of date text in pane coordinates
    // E: current page, from 1; its first task line is (nCurPage - 1) x nLinesPerPage
    int16_t nCurPage;
    int16_t nStyleSize;    // E: text-style dialogs: point size being edited
    int16_t nStyleBold;    // E: text-style dialogs: bold being edited
    int16_t nStyleItalic;  // E: text-style dialogs: italic being edited
    int16_t nStyleKind;    // E: text-style dialogs: kind of text being edited
    int16_t nStyleHeight;  // E: text-style dialogs: character height being edited
    int16_t nHeadRowDrawn; // C: work value of the date-heading drawers (set to -1 by them)
    // O: file handle of the chart's file, kept open with write access denied to others while the
    // chart is open; 0 none. A platform file handle, so as wide as the platform's
    HFILE hChartFile;
    int16_t bUntitled; // O: the chart has no file name yet
    // P: the View menu's Symbols - Date Sensitive option, read by the symbol painters
    int16_t bSymbolsDateSensitive;
    // P: the View menu's Connectors - Date Sensitive option, read by the connector painters
    int16_t bConnectorsDateSensitive;
    int16_t bShowPageNumber;  // P: the page caption (Page n of m) is shown
    int16_t bShowAsOfDate;    // P: the as-of date is shown ("Display Date")
    int16_t bSymbolDrag;      // E: a symbol drag is in progress
    int16_t bModified;        // E: the chart changed since it was last saved
    int16_t bHasFileName;     // O: the chart has a file name, so Save does not ask for one
    int16_t bIsTemplate;      // O: the chart was last saved or loaded as a template
    int16_t bShowCurDateLine; // P: the current-date line is shown ("Display Line")
    // P: the page border is hidden (the View menu's Border item is checked while this is 0)
    int16_t bHideBorder;
    // E: bHideBorder kept while columns and headings are frozen (freezing hides the border,
    // unfreezing restores it)
    int16_t bSavedHideBorder;
    int16_t nStyleUnderline; // E: text-style dialogs: underline being edited
    // E: the View menu's Outline Only for Imported Graphics option: pictures are drawn as outlines
    int16_t bOutlineGraphics;
    // E: one-shot request to the screen set-up to centre on the zoom point; cleared when done
    int16_t bRecentre;
    int16_t nCalendarYear;   // C: year for which the work-day tables below were last built, -1 none
    int16_t nMonthAlign;     // P: "Align Month Start With" setting of the date headings
    int16_t nToolboxSymRows; // P: toolbox: rows of the symbol palette shown, 1..4
    int16_t nToolboxConnRows;  // P: toolbox: rows of the connector palette shown, 1..5
    int16_t nToolboxVConnRows; // P: toolbox: rows of the vertical-connector palette shown, 0..1

    // ---- Symbol and connector palettes ----
    // P: symbol palette, placement rows: date label vertical aShapeDateVPlace (0 Above, 1 Middle,
    // 2 Below, 3 Hide), date label horizontal aShapeDateHPlace (0 Left, 1 Center, 2 Right), symbol
    // text vertical aShapeTextVPlace, symbol text horizontal aShapeTextHPlace, line pattern
    // aShapeLinePattern; a symbol whose own placement is -1 uses its entry's row value
    PALETTESYMPLACE aPaletteSymPlace;
    // P: symbol palette: file name of the custom outline of entries whose shape is 99
    char aPaletteSymFile[16][13];
    // P: connector palette rows: fill colour, connector type (0..25), fill pattern (0..11), line
    // pattern, line colour
    PALETTECONN aPaletteConn;
    PALETTEVCONN aPaletteVConn; // P: vertical-connector palette rows: colour, line pattern, shape
    // P: symbol palette rows: fill colour, mark-letter position (0 Upper, 1 Middle, 2 Lower),
    // shape (built-in 0..38; 99 = custom outline from aPaletteSymFile), marking, outline colour,
    // mark colour, a spare row, fill pattern; then one marking letter per entry
    PALETTESYM aPaletteSym;

    // ---- Work-day tables ----
    std::array<int16_t, 12> aWorkDayCount; // C: number of work days of months 1..12
    // C: day of month of each work day of months 1..12, in order
    std::array<std::array<int16_t, 31>, 12> aWorkDays;
    // C: weekday (0 Sunday ... 6 Saturday) of each day, for eight years from the start year; per
    // year 13 rows of 31, rows 0..11 used
    std::array<std::array<std::array<int16_t, 31>, 13>, 8> aWeekday;
    // C: index in aWorkDays of the last work day of months 1..12
    std::array<int16_t, 12> aLastWorkDay;
    // C: work-day number of the end date: the length of the date axis in work days
    int32_t lSpanDays;

    // ---- Selection, scaling and layout ----
    std::array<int16_t, 50> aSelLines; // E: selected task lines (last entry nSelLineLast)
    // E: multi-selection of symbols: line of each selected symbol
    std::array<int16_t, 50> aSelSymLine;
    // E: multi-selection of symbols: position of each selected symbol in its line
    std::array<int16_t, 50> aSelSymIndex;
    // C: numerator of the x scale from chart units to device pixels (device pixels per inch, with
    // the zoom)
    int32_t lScaleNumX;
    int32_t lScaleNumY;    // C: numerator of the y scale
    int32_t lScaleDenX;    // C: denominator of the x scale (chart units per inch)
    int32_t lScaleDenY;    // C: denominator of the y scale
    int16_t nLegendTop;    // C: y of the top of the legend area
    int16_t nLegendBottom; // C: y of the bottom of the legend area
    int16_t nSelKind;      // E: kind of the selected chart element (SELKIND), -1 none
    int16_t Select_LineNo; // E: selected task line, -1 none
    int16_t nSelSymbol;    // E: selected symbol: its position in the selected line, -1 none
    int16_t nSelLegend;    // E: selected legend entry
    // E: left, top, right, bottom of the XOR box drawn around the selected symbol
    std::array<int16_t, 4> rcSelSymbol;
    int16_t nHeadTop;     // C: y of the top of the heading band (bottom of the title block)
    int16_t nLinesTop;    // C: y of the top of the task-line area
    int16_t nDateLeft;    // C: x of the left edge of the date area (right edge of the left columns)
    int16_t nLeftMargin;  // C: x of the left edge of the chart area
    int16_t nRightMargin; // C: x of the right edge of the chart area
    int16_t nDateRight; // C: x of the right edge of the date area (left edge of the right columns)
    int16_t nLinesBottom;  // C: y of the bottom of the task-line area
    int16_t nFrozenSplitX; // C: x of the split between the frozen left columns and the date area
    // C: height of one task line in chart units: (nLinesBottom - nLinesTop) / nLinesPerPage
    double dLineSpacing;
    // E: the layout must be recomputed before the next paint (set when frozen panes are
    // invalidated)
    int16_t bRelayout;

    // ---- Undo ----
    int16_t nUndoKind; // E: kind of the one-level undo (UNDOKIND), -1 none
    // E: positions and sizes saved for undoing a move or a column-width change (-1 when unused)
    std::array<int16_t, 36> aUndoMove;
    int16_t nUndoColSide;  // E: column-delete undo: side of the deleted column, -1 none
    int16_t nUndoColIndex; // E: column-delete undo: index of the deleted column, -1 none
    float fUndoColWidth;   // E: column-delete undo: width of the deleted column in inches
    // E: column-delete undo: the deleted column's text heap, taken over from the column
    HGLOBAL hUndoColumnText;
    int32_t dwUndoColBytes;  // E: column-delete undo: allocated size of that heap
    int32_t lUndoColLen;     // E: column-delete undo: used length of that heap
    int16_t nUndoColAlign;   // E: column-delete undo: cell alignment of the deleted column
    COLUMNDEF UndoColumnDef; // E: column-delete undo: the deleted column's definition
    // E: column-delete undo: the deleted column's cells, 8 bytes per task line 0..nLastLine (the
    // line's alignment override for the column, the cell's text offset and its length); freed with
    // the chart
    HGLOBAL hUndoColumnText2;
    BYTE* lpUndoColCells;     // E: the locked block of hUndoColumnText2
    FREETEXTOBJ UndoFreeText; // E: free-text-delete undo: copy of the deleted object
    // E: symbol-delete undo: line and position of the deleted symbol and the saved words of its
    // SYM1, SYM2 and SYM3 records
    std::array<int16_t, 121> aUndoSymbol;

    // ---- Page placement, saved geometry and OLE state ----
    // C: x of the date area's left edge, computed; added to object positions when objects are
    // converted between page and area coordinates
    int16_t nAreaOriginX;
    int16_t nAreaOriginY; // C: y of the line area's top, computed; used the same way
    // E: free-form texts, pictures and drawing objects are held in page coordinates (cleared while
    // frozen, when they are held relative to the areas)
    int16_t bObjectsOnPage;
    // E: page geometry saved while columns and headings are frozen: chart width, chart height,
    // top, bottom, right and left margin, legend height, the five left column widths
    std::array<double, 12> aSavedGeom;
    int16_t bPageGeomSaved; // E: aSavedGeom holds a saved geometry
    double dUnitsPerInchX;  // C: chart units per inch across: 10,000 / dChartWidth
    double dUnitsPerInchY;  // C: chart units per inch down: 10,000 / dChartHeight
    int16_t bEmbedded;      // O: the chart is an embedded OLE object
    int16_t bLinkOpened;    // O: the chart was opened as a linked file through OLE
    // O: the chart is a hidden read-only snapshot made for the clipboard or OLE
    int16_t bReadOnlySnapshot;
    char szContainerName[40];    // O: name of the OLE container application
    char szObjectName[40];       // O: name of the container's document
    void* m_pMoniker;            // O: file moniker of the chart
    void* m_pMonikerDisplayName; // O: display name of m_pMoniker
    void* m_pFileMoniker;        // O: second copy of the file moniker (released with m_pMoniker)
    int32_t m_dwRegROT;          // O: running-object-table registration of the moniker
    // P: weight of printed lines: -1 Lighter, 0 Normal, 1 Thicker, 2 Thickest (Preferences)
    int16_t nLineWeight;

    // ---- Date-heading work words kept in memory only (never written to a file) ----
    // C: first day of the week for the weekly headings and the month alignment: 0 Monday ...
    // 6 Sunday, set from nWeekStartDay where settings arrive (SetWeekStartIndex)
    int16_t nWeekStartIndex;
    int16_t nYearHeadWork;    // C: interval count of the calendar-year heading table
    int16_t nFiscalHeadWork;  // C: interval count of the fiscal-year heading table
    int16_t nYearGridWork;    // C: interval count of the yearly grid table
    int16_t nQuarterHeadWork; // C: interval count of the quarterly table
    // C: what each of the nine heading work tables was last built for (the drawer's unit,
    // format and frequency and the chart's date-axis settings; word 0 is 1 once built) and
    // the drawer's own words beside it; a stored table is reused only for the same
    std::array<std::array<int32_t, 24>, 9> aHeadWorkKey;
};

static_assert(std::is_aggregate_v<SCHED>);
static_assert(std::is_trivially_copyable_v<SCHED>);
static_assert(std::is_trivially_destructible_v<SCHED>);

// The bytes allocated beyond the record in its block.
constexpr uint32_t kSchedSpareBytes = 100;
