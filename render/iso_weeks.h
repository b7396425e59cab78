// ISO 8601 week numbers of the weekly headings. Weekdays are those of CalcWeekday
// (core/dates.h): Sunday 0 .. Saturday 6, proleptic Gregorian.
#pragma once

// 366 in Gregorian leap years, else 365.
int IsoDaysInYear(int year);
// The day of the year counted from 0 (1 January = 0).
int IsoDayOfYear(int month, int day, int year);
// The ISO week 1..53 of a date; a date in the last days of December can belong to week 1
// of the next year and one in the first days of January to the last week of the year
// before.
int IsoWeekNumber(int month, int day, int year);
