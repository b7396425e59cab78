// Dates and the work-day calendar of the current chart: reading dates typed or stored as
// text, turning a date into its work-day number and a position on the date axis back
// into a date and time, and the per-year work-day tables behind both.
//
// Work-day numbers count from the chart's start date, which is 1 whatever weekday it
// is; each later work day adds 1, and a day that is not a work day carries the number
// of the last work day on or before it. -1 means before the start date or not a date.
// Holidays never change a number. A position is a count of hours from the start date at
// 0:00, 24 to each work day; day index = position / 24, and index k is the k-th work
// day after the start date.
//
// The routines work on the current chart (lpSched) and share the globals below;
// callers copy a result out before calling another routine of this module.
#pragma once

#include "core/daterec.h"
#include "platform/base.h"

#include <array>
#include <cstdint>

// The date the routines fill and read: the result of SplitDateText and of
// DateFromChartOffset, the input of FormatDate.
extern DATEREC dtShared;
// The hour and minute that go with dtShared, written by DateFromChartOffset.
extern int16_t nSharedHour;
extern int16_t nSharedMinute;
// The work-day tables must be rebuilt; 1 at program start. Set by whatever loads,
// imports into or activates a chart or changes its dates or working week; cleared by
// PrepareCalendarYear.
extern int16_t bCalendarDirty;
// First and last year of the weekday table built last.
extern int16_t nWeekdayYearFirst;
extern int16_t nWeekdayYearLast;
// The twelve month lengths. Every DayNumberFromDate resets them to the chart's rules;
// SetFebruaryLength and PrepareCalendarYear set February for a year.
extern std::array<int16_t, 12> aMonthDays;

// Reading a date text. Three numbers within the first 10 characters, in the user's date
// order (nIntlDate), go into month, day and year of dtShared: 0, or 1 when the text is
// not three numbers (or a number is above 32,767).
int SplitDateText(const char* text);
// Parses a date text into `date` (nDayNo = low word of its work-day number): 0, or -1.
// A year below 100 is completed: with bCenturyWindow 0..50 become 2000..2050 and 51..99
// 1951..1999; without it the year takes the start year's century. `spare` is ignored.
int ParseDate(const char* text, DATEREC* date, int spare, BOOL bCenturyWindow);
// The Start/End dates dialog's parser; the same as ParseDate.
int ParseDialogDate(const char* text, DATEREC* date, int spare, BOOL bCenturyWindow);

// The work-day number of a date (month, day, full year; nDayNo is not read), or -1.
// Day 0 counts as the end of the month before; a day past the month's length counts as
// the month's last day.
LONG DayNumberFromDate(const DATEREC* date);
// The date and time of an hour position and a minute position (-1 for none) into
// dtShared, nSharedHour and nSharedMinute. Negative positions give the start date, day
// indexes past lSpanDays the end date unless bNoClamp is set.
void DateFromChartOffset(LONG lHours, BOOL bNoClamp, LONG lMinutes);

// Makes the current chart's work-day tables (nCalendarYear, aWorkDayCount, aWorkDays,
// aLastWorkDay) those of `year`, when that year lies within the chart's start and end
// years; a year below 1900 is taken as a two-digit year. Always sets February.
void PrepareCalendarYear(int year);
// Sets February in aMonthDays for the year.
void SetFebruaryLength(int year);
// Sets aMonthDays to the current chart's month lengths (February 28 days).
void ResetMonthDays();
// Fills the current chart's aWeekday for its start year and up to seven more.
void BuildWeekdayTable();
// The weekday of a date, 0 Sunday .. 6 Saturday (proleptic Gregorian; a day past the
// month's end counts on into the next month). 0 for a month outside 1..12.
int CalcWeekday(int month, int day, int year);
// 1 when the date is a work day of the current chart's working week, else 0.
int IsWorkDay(int day, int month, int year);
// The first work day of the month on or after `day`; 0 when the day is past the month's
// last day; -1 when no work day follows.
int FirstWorkDayFrom(int day, int month, int year);

// The counting steps of the current chart, relative to its start date.
// Work days of the month after the start date's day (the last day index that falls in
// the start month when given the start month); 0 when the start day is past the month's
// end. `spare` is ignored.
int CountStartMonthWorkDays(int spare, int month, int year);
// Work days of the month after the start date's day, through `day`; 0 when the day is
// not after the start day.
int CountWorkDaysToDay(int day, int month, int year);
// The start date (which counts 1) and the work days after it in its month.
LONG WorkDaysLeftInStartMonth();
// The day of the month of the work day `count` places after `day` in the year last
// prepared: `day` itself for count 0, the month's last work day when fewer follow, and
// `day` when the month has no work day after it.
int NthWorkDayAfter(int month, int day, int count);
