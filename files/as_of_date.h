// The as-of date of a chart read without one of its own.
#pragma once

struct SCHED;

// Makes today's date, from the clock, the chart's as-of date (with the low word of its
// work-day number) and clears bAsOfSet. Every chart reader calls it when the file's
// as-of date is missing or not set.
void SetAsOfDateToday(SCHED& s);
