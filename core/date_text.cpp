// Reading dates typed or stored as text.
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "shell/intl.h"

#include <cstdint>

namespace {

// Only the first ten characters of a date text are read.
constexpr int kDateTextChars = 10;
// A number of the date text must fit a 16-bit word.
constexpr int32_t kMaxDateNumber = 32767;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The character at i, or 0 (a non-digit) past the end of the text or of the ten
// characters that are read.
char charAt(const char* text, int i, int length) { return i < length ? text[i] : '\0'; }

// Reads the digits of [from, to) as a decimal number; false when it passes 32,767.
bool readNumber(const char* text, int from, int to, int32_t* out) {
    int32_t n = 0;
    for (int i = from; i < to; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > kMaxDateNumber) return false;
    }
    *out = n;
    return true;
}

int startYear() { return lpSched ? lpSched->dtStart.nYear : 0; }

} // namespace

int SplitDateText(const char* text) {
    if (!text) return 1;
    int length = 0;
    while (length < kDateTextChars && text[length] != '\0') ++length;

    // First separator: the first non-digit. None, one in the first place, or the end of
    // the text right after the first number is no date.
    int sep1 = 0;
    while (sep1 < length && isDigit(text[sep1])) ++sep1;
    if (sep1 >= kDateTextChars || sep1 == 0 || sep1 >= length) return 1;

    // Second separator: the next non-digit, still within the ten characters; the end of
    // the text counts, but then no third number can follow.
    int sep2 = sep1 + 1;
    while (sep2 < length && isDigit(text[sep2])) ++sep2;
    if (sep2 >= kDateTextChars || sep2 >= length) return 1;

    // The third number starts right after the second separator.
    const int third = sep2 + 1;
    if (!isDigit(charAt(text, third, length))) return 1;
    int end = third;
    while (end < length && isDigit(text[end])) ++end;

    int32_t a = 0, b = 0, c = 0;
    if (!readNumber(text, 0, sep1, &a) || !readNumber(text, sep1 + 1, sep2, &b) ||
        !readNumber(text, third, end, &c))
        return 1;

    int16_t month, day, year;
    switch (nIntlDate) {
    case 1: day = int16_t(a), month = int16_t(b), year = int16_t(c); break;
    case 2: year = int16_t(a), month = int16_t(b), day = int16_t(c); break;
    default: month = int16_t(a), day = int16_t(b), year = int16_t(c); break;
    }
    dtShared.nMonth = month;
    dtShared.nDay = day;
    dtShared.nYear = year;
    return 0;
}

int ParseDate(const char* text, DATEREC* date, int /*spare*/, BOOL bCenturyWindow) {
    if (SplitDateText(text) != 0) return -1;
    int32_t year = dtShared.nYear;
    const int month = dtShared.nMonth;
    const int day = dtShared.nDay;

    if (year < 100) {
        if (bCenturyWindow)
            year += year <= 50 ? 2000 : 1900;
        else
            year += (startYear() / 100) * 100;
    }
    // Years from 100 to 999 are refused; so is a year that is still not a full one (a
    // chart whose start year has no century) or that no longer fits its word.
    if (year < 1000 || year > kMaxDateNumber) return -1;

    // The month lengths of the current chart, with February of the year.
    ResetMonthDays();
    PrepareCalendarYear(year);

    if (month < 1 || month > 12) return -1;
    if (day < 1 || day > aMonthDays[month - 1]) return -1;
    if (!date) return -1;

    date->nMonth = int16_t(month);
    date->nDay = int16_t(day);
    date->nYear = int16_t(year);
    date->nDayNo = static_cast<int16_t>(static_cast<uint16_t>(DayNumberFromDate(date) & 0xFFFF));
    return 0;
}

int ParseDialogDate(const char* text, DATEREC* date, int spare, BOOL bCenturyWindow) {
    return ParseDate(text, date, spare, bCenturyWindow);
}
