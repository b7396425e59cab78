// Moving the dates of a chart's symbols by a number of work days, and the comparisons of
// the shared date record with the chart's dates that it uses.
#pragma once

#include "core/daterec.h"

// The largest shift one request may make.
constexpr int kMaxShiftDays = 365;

// Moves every symbol of the target lines (the selected lines when the line selection has
// entries, else every line) nDays work days forward, or back when bBackward is set; a
// negative count moves the other way. The end date grows to the last day of the month of
// a symbol moved past it, the start date to the first day of the month of the earliest
// symbol moved before it. Needs the chart blocks locked (message 21 otherwise); a count
// above 365 shows message 89; either way nothing moves.
void ShiftAllDates(int nDays, int bBackward);

// Whether the shared date record lies after the chart's end date (by year, month, day).
int IsAfterChartEnd();
// Whether the shared date record lies before `date`.
int IsBeforeDate(const DATEREC& date);
