// The dialogs of Setup > Dates, Setup > Page Layout and Setup > International: the date
// headings (DATEHEAD) with the clicks on the heading rows, the schedule dates (STENDBOX),
// the page layout (LAYOUT) and the chart's month names, weekday names and page words
// (MONTHEDIT, WEEKEDIT, OTHEREDIT). Each is owned by the chart window and works on the
// current chart; the commands that open them are rows of the command table.
#pragma once

#include "platform/win.h"

// ---- DATEHEAD ----
constexpr int kHeadRowList = 2011;   // + row 0..3: the format list
constexpr int kHeadRowFreq = 2015;   // + row: the frequency
constexpr int kHeadRowStart = 2019;  // + row: the start number
constexpr int kHeadRowAlign = 501;   // + 3 x row + 0 Left, 1 Ctr., 2 Rt.
constexpr int kHeadShowTop = 2023;
constexpr int kHeadShowBottom = 2024;
constexpr int kHeadMonthAlign = 2025;
constexpr int kHeadFormatCount = 34; // entries of each format list

// The text of format entry 0..33 of the lists (entry 28 with the intl suffixes as they
// are now); "" for any other index.
const char* HeadFormatText(int index);
// The list entry of a unit and format: a unit outside 1..7 is entry 0 ("(None)"), a
// format outside its unit's range the unit's first format.
int HeadFormatIndex(int unit, int format);

BOOL DateHeadDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
// Mouse handling of upper heading rows 1 to 4: x and xLeft in the pane's device units after
// scrolling; WM_LBUTTONDOWN selects and inverts the row, any other message opens DATEHEAD.
void DateHeadRow1Click(HWND hwnd, UINT message, int x, int xLeft);
void DateHeadRow2Click(HWND hwnd, UINT message, int x, int xLeft);
void DateHeadRow3Click(HWND hwnd, UINT message, int x, int xLeft);
void DateHeadRow4Click(HWND hwnd, UINT message, int x, int xLeft);
// Inverts upper heading row 1..4 (bInvert 1) or paints it afresh (any other value) on the
// heading pane when frozen, else on the main pane. A row that the current row layout does
// not hold is left alone.
void RedrawHeadingRow(int bInvert, HWND hwnd, int row);

// ---- STENDBOX ----
constexpr int kDatesStart = 1402;
constexpr int kDatesEnd = 1403;
constexpr int kDatesStartHint = 1409;
constexpr int kDatesEndHint = 1410;
constexpr int kDatesFiscalMonth = 2012;
constexpr int kDatesFiscalAdd = 2019;
constexpr int kDatesFiscalSub = 505;
constexpr int kDatesWeekStart = 2013;
constexpr int kDatesEqualMonths = 2024;
constexpr int kDatesMonthDays = 2022;
constexpr int kDatesWorkSaturdays = 2023;
constexpr int kDatesWorkSundays = 2025;
constexpr int kDatesShadeHolidays = 2026;
constexpr int kDatesHourly = 2021;
constexpr int kDatesMinutes = 504;
constexpr int kDatesStartTimeLabel = 501;
constexpr int kDatesEndTimeLabel = 502;
constexpr int kDatesStartHour = 2027;
constexpr int kDatesStartMinute = 2028;
constexpr int kDatesEndHour = 2029;
constexpr int kDatesEndMinute = 2030;
constexpr int kDatesTimeSep = 2031;

BOOL StEndBoxDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// ---- LAYOUT ----
constexpr int kLayoutWidth = 1800;
constexpr int kLayoutHeight = 1801;
constexpr int kLayoutLines = 1803;
constexpr int kLayoutLegend = 1804;
constexpr int kLayoutOk = 1809;
constexpr int kLayoutCancel = 1810;
constexpr int kLayoutMarginLeft = 1820;
constexpr int kLayoutMarginRight = 1821;
constexpr int kLayoutMarginTop = 1822;
constexpr int kLayoutMarginBottom = 1823;
constexpr int kLayoutLeftCol = 1830;   // + index 0..4, 0 next to the date area
constexpr int kLayoutRightCol = 1840;  // + index 0..4
constexpr int kLayoutPortrait = 517;
constexpr int kLayoutLandscape = 518;
constexpr int kLayoutOrientGroup = 519;
constexpr int kLayoutPaperWidth = 504;
constexpr int kLayoutPaperHeight = 505;
constexpr int kLayoutUsableWidth = 511;
constexpr int kLayoutUsableHeight = 512;

// Runs LAYOUT for the current chart and applies what it set (relayout, page, zoom or
// panes, the lines of one page).
void PageLayoutCommand(HWND hwnd);
BOOL LayoutDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
void FillLayoutFields(HWND hdlg);
void ReadLayoutFields(HWND hdlg);

// ---- MONTHEDIT, WEEKEDIT, OTHEREDIT ----
constexpr int kNamesOk = 199;
constexpr int kNamesCancel = 200;
constexpr int kLongNameChars = 19;  // a long month or weekday name
constexpr int kPageWordChars = 8;

BOOL MonthEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WeekEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL OtherEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
