/*
 * Renumbers the chart's first weekday so that Monday counts as 0.
 */
#include "core/week_start.h"

void SetWeekStartIndex(SCHED& s) {
    const int day = s.nWeekStartDay;
    if (day == 1)
        s.nWeekStartIndex = 6;
    else if (day >= 2 && day <= 7)
        s.nWeekStartIndex = int16_t(day - 2);
    else
        s.nWeekStartIndex = 0;
}
