// The user's date order and date separator, from the "intl" section of the Windows
// settings. Until the settings are read they are month/day/year and "/".
#pragma once

#include <cstdint>

// 0 month/day/year, 1 day/month/year, 2 year/month/day.
inline int16_t nIntlDate = 0;
// The date separator: one character and its terminator.
inline char szIntlDateSep[2] = "/";
