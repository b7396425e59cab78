/*
 * Stores tables of heading boundary positions between screen paints and supplies the measuring and
 * date arithmetic used to build them. A drawer asks HeadTableReusable first; on a refusal it fills
 * HeadTablePositions within HeadTableCapacity, then calls StoreHeadTableKey. The key holds the
 * chart settings the positions were built from, so a change in one of them forces a new build.
 * Charts without a work buffer share static scratch tables, which are rebuilt at each use.
 */
#include "render/heading_tables.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/holidays.h"
#include "platform/font.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "render/redo_flags.h"

#include <algorithm>
#include <array>
#include <cstring>

// Goes up with each stored key, also for a table that lies in scratch.
long nHeadTablesBuilt = 0;

namespace {

constexpr int kKeyWords = 20; // words 0..19 the key, 20..23 the drawer's own

// A table for a chart whose buffers are missing: drawn once, never stored.
std::array<int16_t, 404> scratch[9];

// A setting that moves boundaries must be listed here, or an outdated table would be reused. Flags
// are packed so that combinations stay distinct: Saturdays only gives 2, Sundays only 1, both 3.
std::array<int32_t, kKeyWords> keyOf(int unit, int format, int frequency) {
    const SCHED& s = *lpSched;
    return {1,
            unit,
            format,
            frequency,
            s.dtStart.nMonth,
            s.dtStart.nDay,
            s.dtStart.nYear,
            s.dtEnd.nMonth,
            s.dtEnd.nDay,
            s.dtEnd.nYear,
            s.lSpanDays,
            s.nDateLeft,
            s.nRColLeftX[0],
            s.bWorkSaturdays * 2 + s.bWorkSundays,
            s.nMonthAlign,
            s.nFiscalYearMonth * 4 + s.bFiscalYearAdd1 * 2 + s.bFiscalYearSub1,
            s.nWeekStartIndex,
            s.bEqualMonths * 100 + s.nEqualMonthDays,
            nLastMonthDiv,
            0};
}

} // namespace

// Scratch is shared by all charts, so its content holds only until the next build for the same k.
int16_t* HeadTablePositions(int k) {
    char* p = lpSched->lpHeadWork[k];
    return p ? reinterpret_cast<int16_t*>(p) : scratch[k].data();
}

// Counts entries, not bytes: two bytes make one position.
int HeadTableCapacity(int k) {
    return lpSched->lpHeadWork[k] ? kHeadWorkBytes[k] / 2 : int(scratch[k].size());
}

// Only screen output reuses a table; printer and metafile output build afresh. The drawer's own
// words 20..23 are not compared.
bool HeadTableReusable(int k, int unit, int format, int frequency) {
    if (nOutputKind != OUT_SCREEN || bHeadingsDirty || !lpSched->lpHeadWork[k]) return false;
    const auto key = keyOf(unit, format, frequency);
    return std::equal(key.begin(), key.end(), lpSched->aHeadWorkKey[k].begin());
}

void StoreHeadTableKey(int k, int unit, int format, int frequency) {
    ++nHeadTablesBuilt;
    const auto key = keyOf(unit, format, frequency);
    std::copy(key.begin(), key.end(), lpSched->aHeadWorkKey[k].begin());
}

// Zeroing the first word is enough, because every key made by keyOf starts with 1.
void ForgetHeadTable(int k) {
    lpSched->aHeadWorkKey[k][0] = 0;
}

// An index outside 0..3 is clamped, so a write through the reference cannot reach the key words: i
// = 7 gives word 23.
int32_t& HeadTableWord(int k, int i) {
    return lpSched->aHeadWorkKey[k][kKeyWords + std::clamp(i, 0, 3)];
}

// Saturates instead of wrapping: 40000 is stored as 32767, not as a negative position.
int16_t TableX(int64_t x) {
    return int16_t(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX));
}

int DeviceX(int32_t x) {
    return LogicalToDeviceX(TableX(x));
}

// Converts both ends and subtracts, so the width agrees with where the separators land after
// rounding.
int DeviceWidth(int32_t x0, int32_t x1) {
    return DeviceX(x1) - DeviceX(x0);
}

int HeadingLabelWidth(const char* text) {
    HDC dc = nOutputKind > OUT_PRINTER && hdcRef ? hdcRef : hdcOut;
    // The low word of the extent is the width, the high word the height.
    return LOWORD(GetTextExtent(dc, text, int(std::strlen(text))));
}

int GregorianMonthLength(int month, int year) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    // Century years are leap years only when divisible by 400: February has 28 days in 1900 and 29
    // in 2000.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

int WeekStartIndexOf(const SCHED& s) {
    return s.nWeekStartIndex >= 0 && s.nWeekStartIndex <= 6 ? s.nWeekStartIndex : 0;
}

int AlignmentWeekday(const SCHED& s) {
    // Index 0 is Monday (1), 5 is Saturday (6) and 6 wraps to Sunday (0). A Saturday that is not
    // worked falls back to Monday, and so does a Sunday unless both weekend days are worked.
    const int w = (WeekStartIndexOf(s) + 1) % 7;
    if (w == 6 && !s.bWorkSaturdays) return 1;
    if (w == 0 && !(s.bWorkSaturdays && s.bWorkSundays)) return 1;
    return w;
}

int FiscalMonthIndex(const SCHED& s) {
    int m = s.nFiscalYearMonth;
    // Values from 50 up carry the same month with 50 added: 53 gives index 3.
    if (m >= 50) m -= 50;
    return m >= 0 && m <= 11 ? m : 0;
}

int TwoDigitYear(int year, int startYear) {
    // 2005 gives 5; 1998 in a chart starting in 1995 gives 1998 - 1900 = 98.
    return year >= 2000 ? year - 2000 : year - 100 * (startYear / 100);
}

bool HeadingMonthStart(int year, int month, bool align, DATEREC* out) {
    // Months past December or before January carry into the years.
    year += (month - 1) >= 0 ? (month - 1) / 12 : -((12 - month) / 12);
    // Must follow the year line, which needs the original month. Month 14 of 2023 becomes February
    // 2024, and month 0 becomes December of the year before.
    month = ((month - 1) % 12 + 12) % 12 + 1;
    const SCHED& s = *lpSched;
    if (align) {
        // A division defined for the month takes priority, and its start may lie in another month
        // or year than the one asked for.
        if (const MONTHDIV* div = FindMonthDivision(year, month)) {
            *out = DATEREC{div->nDivStartMonth, div->nDivStartDay, div->nDivStartYear, 0};
            return true;
        }
        const int weekday = AlignmentWeekday(s);
        // Any weekday first occurs within days 1..7, so the search ends before its limit.
        for (int day = 1; day <= 10; ++day) {
            if (CalcWeekday(month, day, year) == weekday) {
                *out = DATEREC{int16_t(month), int16_t(day), int16_t(year), 0};
                return true;
            }
        }
        return false;
    }
    // Without alignment the month starts at its first working day; a result of 0 or less means
    // none was found.
    const int day = FirstWorkDayFrom(1, month, year);
    if (day <= 0) return false;
    *out = DATEREC{int16_t(month), int16_t(day), int16_t(year), 0};
    return true;
}

long DaySerial(int month, int day, int year) {
    // Counts years from March, so a leap day comes last in its year. Serial 0 is 1 March of year
    // 0, and 1 January 2000 gives 4 * 146097 + 146037 = 730425.
    const long y = long(year) - (month <= 2 ? 1 : 0);
    // Rounds down for negative years too, which keeps yoe in 0..399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (long(month) + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

DATEREC DateOfSerial(long serial) {
    const long era = (serial >= 0 ? serial : serial - 146096) / 146097;
    const long doe = serial - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of a 400-year cycle, 146096,
    // gives (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    // Turns the March-based month back: 0..9 are March to December, 10 and 11 January and
    // February, which belong to the following calendar year.
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return DATEREC{int16_t(month), int16_t(day), int16_t(year), 0};
}
