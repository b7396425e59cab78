/*
 * Shifts symbol dates by turning each one into a work-day number, adding the step and turning the
 * number back into a date. The conversions in both directions count from the chart's start date,
 * so that date is replaced during the loop and settled at the end. Results pass through dtShared,
 * which the two comparison functions read.
 */
#include "core/date_shift.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/selection_targets.h"

#include <numeric>
#include <vector>

namespace {

constexpr UINT kMsgProgramError = 21;
constexpr UINT kMsgMaxShift = 89;

// Weights of 13 and 32 exceed any month or day, so keys sort by year, month, day: 1995-03-15 gives
// (1995 * 13 + 3) * 32 + 15 = 830031.
long dateKey(const DATEREC& d) { return (static_cast<long>(d.nYear) * 13 + d.nMonth) * 32 + d.nDay; }

int monthLength(int month, int year) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

} // namespace

int IsAfterChartEnd() { return bChartLocked && lpSched && dateKey(dtShared) > dateKey(lpSched->dtEnd) ? 1 : 0; }

int IsBeforeDate(const DATEREC& date) { return dateKey(dtShared) < dateKey(date) ? 1 : 0; }

void ShiftAllDates(int nDays, int bBackward) {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (s.nLastLine < 0 || s.nLastLine > s.nLineCapacity) return;
    if (!s.bBlocksLocked || !s.lpTaskLines || !s.lpSymMap || !s.lpSym1) {
        ShowMessageById(s.hwndChart, kMsgProgramError, kMessagePlain);
        return;
    }
    // Checked before dtStart is replaced, so a refused request leaves the chart unchanged.
    if (nDays > kMaxShiftDays) {
        ShowMessageById(s.hwndChart, kMsgMaxShift, kMessagePlain);
        return;
    }
    // Day numbers of dates moved back must stay positive: the axis starts, for the
    // shift, on January 1 of the year before.
    const DATEREC savedStart = s.dtStart;
    DATEREC tempStart{1, 1, static_cast<int16_t>(savedStart.nYear - 1), 0};
    s.dtStart = tempStart;
    bCalendarDirty = 1;

    std::vector<int> lines = SelectedTargetLines(s);
    if (s.nSelLineLast < 0) {
        lines.resize(static_cast<size_t>(s.nLastLine) + 1);
        std::iota(lines.begin(), lines.end(), 0);
    }
    bool earlier = false;
    DATEREC earliest = savedStart;
    const long step = bBackward ? -static_cast<long>(nDays) : nDays;
    for (const int line : lines) {
        const int last = LastSymbolPosition(s.lpTaskLines[line]);
        for (int p = 0; p <= last; ++p) {
            const int32_t sym = s.lpSymMap[line].aSymbolNo[p];
            if (sym < 0 || sym > s.nLastSymbol) continue;
            SYM1& r = s.lpSym1[sym];
            const DATEREC from{r.nSymMonth, r.nSymDay, r.nSymYear, 0};
            const LONG n = DayNumberFromDate(&from);
            // Dates before the temporary start have number -1 and stay as they are.
            if (n < 0) continue;
            // The start date has number 1 but offset 0, hence the minus one below: day 10 moved by
            // 5 becomes 15, which is offset 14 * 24 = 336 hours. TRUE lets the result pass the
            // chart's end.
            const long moved = n + step;
            if (moved < 1)
                dtShared = tempStart;
            else
                DateFromChartOffset((moved - 1) * 24, TRUE, -1);
            r.nSymMonth = dtShared.nMonth;
            r.nSymDay = dtShared.nDay;
            r.nSymYear = dtShared.nYear;
            r.nSymDayNo = dtShared.nDayNo;
            // The end date grows inside the loop, so later symbols are compared with the extended
            // one.
            if (IsAfterChartEnd())
                s.dtEnd = DATEREC{dtShared.nMonth,
                                  static_cast<int16_t>(monthLength(dtShared.nMonth, dtShared.nYear)), dtShared.nYear,
                                  s.dtEnd.nDayNo};
            // Compared with savedStart because s.dtStart holds the temporary date here.
            if (IsBeforeDate(savedStart) && (!earlier || IsBeforeDate(earliest))) {
                earliest = dtShared;
                earlier = true;
            }
        }
    }
    if (earlier)
        s.dtStart = DATEREC{earliest.nMonth, 1, earliest.nYear, savedStart.nDayNo};
    else
        s.dtStart = savedStart;
    // Tables built from the temporary start must be dropped before the next date conversion.
    bCalendarDirty = 1;
}
