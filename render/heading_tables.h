// What the unit drawers of the date headings share beyond the row rules: their stored
// boundary tables in the chart's heading work buffers, the start of a month, year and
// fiscal-year naming, label widths and device x positions.
#pragma once

#include "core/daterec.h"
#include "core/sched.h"

#include <cstdint>

// The heading work buffers by use.
enum HEADWORKBUF {
    HWB_WEEK = 0,       // weekly heading boundaries
    HWB_WEEK_LABEL = 1, // weekly label numbers
    HWB_WEEK_GRID = 2,  // weekly grid boundaries
    HWB_YEAR = 3,       // calendar-year heading
    HWB_FISCAL = 4,     // fiscal-year heading
    HWB_YEAR_GRID = 5,  // yearly grid
    HWB_QUARTER = 6,    // quarters (101 positions)
    HWB_MONTH = 7,      // monthly heading
    HWB_MONTH_GRID = 8, // monthly grid
};

// The positions of work buffer k and how many it holds.
int16_t* HeadTablePositions(int k);
int HeadTableCapacity(int k);
// The table of buffer k may be drawn as stored: the output is the screen, the headings
// are not marked dirty and the table was last built for this unit, format and frequency
// and for the chart's present date axis.
bool HeadTableReusable(int k, int unit, int format, int frequency);
// Records what the table of buffer k was just built for (or forgets it, after a refusal).
void StoreHeadTableKey(int k, int unit, int format, int frequency);
void ForgetHeadTable(int k);
// Spare words kept with a stored table (0..3), for a drawer's own counts.
int32_t& HeadTableWord(int k, int i);
// Tables built since program start (tests compare it around a paint).
extern long nHeadTablesBuilt;

// Puts x into the 16-bit range of a table entry.
int16_t TableX(int64_t x);
// The device x of a chart x.
int DeviceX(int32_t x);
// The device width between two chart x positions.
int DeviceWidth(int32_t x0, int32_t x1);
// The width of a label on the context the labels are measured on.
int HeadingLabelWidth(const char* text);

// The start of a month for the headings: its first work day, or
// with `align` the month-division entry of that year and month when the table has one,
// else the first of days 1 to 10 on the alignment weekday. Months outside 1..12 carry
// into the years. False when the month has no start.
bool HeadingMonthStart(int year, int month, bool align, DATEREC* out);
// The alignment weekday (Sunday 0 .. Saturday 6): the week starting day, a Saturday only
// when Saturdays are worked and a Sunday only when both weekend days are, Monday otherwise.
int AlignmentWeekday(const SCHED& s);
// The fiscal-year start month index 0..11 (a stored value of 50 or more less 50).
int FiscalMonthIndex(const SCHED& s);
// Two-digit year of a year label: Y - 2000 from 2000 on, else Y - 100 x (start year div 100).
int TwoDigitYear(int year, int startYear);
// The length of a month of the Gregorian calendar (month 1..12).
int GregorianMonthLength(int month, int year);
// The weekly drawers' week start word brought into 0..6 (anything else is Monday).
int WeekStartIndexOf(const SCHED& s);
// A Gregorian date as a count of days, and back (for stepping dates day by day).
long DaySerial(int month, int day, int year);
DATEREC DateOfSerial(long serial);
