// A calendar date as the chart keeps it: month, day, full year and the low word of the
// date's work-day number.
#pragma once

#include <cstdint>

struct DATEREC {
    int16_t nMonth; // 1..12
    int16_t nDay;   // 1..31
    int16_t nYear;  // full year, e.g. 1995
    int16_t nDayNo; // low 16 bits of the work-day number (0xFFFF for -1)
};
