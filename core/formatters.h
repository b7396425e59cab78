// Dates, real numbers and integers written as text into the shared text buffer.
#pragma once

#include <cstdint>
#include <span>

// The formatters' output; callers copy what they need before the next call.
extern char szTextBuf[200];

// Writes the month, day and year of dtShared in the user's date order (nIntlDate; any
// value but 1 and 2 is month/day/year) with the user's separator between the parts.
int FormatDate();
// Writes the value with two decimals and no leading "0" before the point (0.5 gives
// ".50", 11 gives "11.00"); a value of 80 digits or more, or one that is not a number,
// gives an empty text. The first 20 bytes of `buffer` are cleared.
int FormatReal2(double value, std::span<char> buffer);
// Writes the decimal text of the value.
int FormatInteger(int16_t value);
