/*
 * Builds today's date record from the local clock; a work-day number of 40000 would be kept as the
 * word -25536.
 */
#include "files/as_of_date.h"

#include "core/dates.h"
#include "core/sched.h"

void SetAsOfDateToday(SCHED& s) {
    const LOCALDATE today = GetLocalDate();
    DATEREC d{static_cast<int16_t>(today.month), static_cast<int16_t>(today.day),
              static_cast<int16_t>(today.year), 0};
    d.nDayNo = static_cast<int16_t>(static_cast<uint16_t>(DayNumberFromDate(&d) & 0xFFFF));
    s.dtAsOf = d;
    s.bAsOfSet = 0;
}
