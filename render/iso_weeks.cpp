#include "render/iso_weeks.h"

#include "core/dates.h"
#include "render/heading_tables.h"

namespace {

// The offset of a year's first ISO week from its 1 January, by that day's weekday
// (Sunday 0 .. Saturday 6), and the same for the year after.
int firstOffset(int weekday) {
    static const int p[7] = {-1, 0, 1, 2, 3, -3, -2};
    return p[weekday];
}
int nextOffset(int weekday) {
    static const int q[7] = {1, 0, -1, -2, -3, 3, 2};
    return q[weekday];
}

} // namespace

int IsoDaysInYear(int year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 366 : 365;
}

int IsoDayOfYear(int month, int day, int year) {
    int n = day - 1;
    for (int m = 1; m < month && m <= 12; ++m)
        n += GregorianMonthLength(m, year);
    return n;
}

int IsoWeekNumber(int month, int day, int year) {
    const int p = firstOffset(CalcWeekday(1, 1, year));
    const int q = nextOffset(CalcWeekday(1, 1, year + 1));
    const int s = IsoDayOfYear(month, day, year) + p;
    // Before the first Monday of week 1: the last week of the year before.
    if (s < 0) return IsoWeekNumber(12, 31, year - 1);
    if (s >= IsoDaysInYear(year) + p + q) return 1;
    return s / 7 + 1;
}
