// Work-day numbers and positions on the date axis of the current chart.
#include "core/dates.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "core/workday_cache.h"

#include <algorithm>
#include <compare>
#include <tuple>

DATEREC dtShared{};
int16_t nSharedHour = 0;
int16_t nSharedMinute = 0;
int16_t bCalendarDirty = 1;
int16_t nWeekdayYearFirst = 0;
int16_t nWeekdayYearLast = 0;
std::array<int16_t, 12> aMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

constexpr std::array<int16_t, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kMinutesPerDay = 1440;
// The weekday table covers the start year and at most seven more.
constexpr int kWeekdayYears = 8;

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

bool validYear(int year) { return year >= kFirstCalendarYear && year <= kLastCalendarYear; }
bool validMonth(int month) { return month >= 1 && month <= 12; }

CalendarInputs inputsOf(const SCHED& s) {
    CalendarInputs in;
    in.startMonth = s.dtStart.nMonth;
    in.startDay = s.dtStart.nDay;
    in.startYear = s.dtStart.nYear;
    in.endMonth = s.dtEnd.nMonth;
    in.endDay = s.dtEnd.nDay;
    in.endYear = s.dtEnd.nYear;
    in.workSaturdays = s.bWorkSaturdays ? 1 : 0;
    in.workSundays = s.bWorkSundays ? 1 : 0;
    in.equalMonths = s.bEqualMonths ? 1 : 0;
    in.equalMonthDays = s.bEqualMonths ? s.nEqualMonthDays : 0;
    return in;
}

bool validStart(const CalendarInputs& in) { return validMonth(in.startMonth) && validYear(in.startYear); }

int equalMonthLength(const SCHED& s) { return std::clamp<int>(s.nEqualMonthDays, 1, 31); }

// The weekdays of the chart's first years, as the chart record keeps them.
void fillWeekdayTable(SCHED& s, const CalendarInputs& in) {
    const int first = in.startYear;
    const int n = std::clamp(in.endYear - first, 1, kWeekdayYears - 1);
    for (auto& year : s.aWeekday)
        for (auto& row : year) row.fill(0);
    for (int i = 0; i <= n; ++i) {
        const int year = first + i;
        for (int m = 1; m <= 12; ++m) {
            const int len = CalendarMonthLength(in, m, year);
            const int weekday1 = CalcWeekday(m, 1, year);
            for (int d = 1; d <= len; ++d)
                s.aWeekday[i][m - 1][d - 1] = static_cast<int16_t>((weekday1 + d - 1) % 7);
        }
    }
    nWeekdayYearFirst = static_cast<int16_t>(first);
    nWeekdayYearLast = static_cast<int16_t>(first + n);
}

// The current chart's calendar cache, dropped first when it is stale: the calendar was
// marked dirty, the tables were marked unset (nCalendarYear -1), or the chart's dates,
// working week or month rules changed since the tables were built. Null without a
// current chart.
ChartCalendar* currentCalendar() {
    if (!lpSched || !hCurSched) return nullptr;
    SCHED& s = *lpSched;
    ChartCalendar& cal = CalendarOfChart(hCurSched);
    const CalendarInputs in = inputsOf(s);
    const bool unset = s.nCalendarYear == -1;
    if (!cal.IsSet() || bCalendarDirty || (unset && !cal.unsetSeen) || !(cal.Inputs() == in)) {
        cal.Reset(in);
        cal.unsetSeen = unset;
        bCalendarDirty = 0;
    }
    if (!unset) cal.unsetSeen = false;
    if (!cal.weekdayTableBuilt) {
        fillWeekdayTable(s, in);
        cal.weekdayTableBuilt = true;
    }
    return &cal;
}

// Shows the tables of a year in the chart record, for a year within the chart's start
// and end years; other years leave the record's tables as they are.
void mirrorYear(SCHED& s, ChartCalendar& cal, int year) {
    const CalendarInputs& in = cal.Inputs();
    if (year < in.startYear || year > in.endYear || !validYear(year)) return;
    if (cal.mirroredYear == year && s.nCalendarYear == year) return;
    const CalendarYear& t = cal.Year(year);
    s.nCalendarYear = static_cast<int16_t>(year);
    for (int m = 0; m < 12; ++m) {
        s.aWorkDayCount[m] = t.count[m];
        s.aWorkDays[m] = t.days[m];
        s.aLastWorkDay[m] = static_cast<int16_t>(t.count[m] - 1);
    }
    cal.mirroredYear = year;
}

// The start day within its month: day 0 stands for the end of the month before, and a
// day past the month's length for its last day.
int startDayIn(const CalendarYear& startTable, const CalendarInputs& in) {
    return std::clamp<int>(in.startDay, 0, startTable.length[in.startMonth - 1]);
}

// The day of the work day `count` places after `day` in month m of the year's tables.
int nthWorkDayIn(const CalendarYear& t, int month, int day, int64_t count) {
    if (count <= 0) return day;
    const int m = month - 1;
    const int from = t.upTo[m][std::clamp<int>(day, 0, t.length[m])];
    const int64_t index = from + count - 1;
    if (index < t.count[m]) return t.days[m][index];
    if (t.count[m] > from) return t.days[m][t.count[m] - 1];
    return day;
}

} // namespace

void SetFebruaryLength(int year) {
    if (lpSched && lpSched->bEqualMonths)
        aMonthDays[1] = static_cast<int16_t>(equalMonthLength(*lpSched));
    else
        aMonthDays[1] = year % 4 == 0 ? 29 : 28;
}

void ResetMonthDays() {
    if (lpSched && lpSched->bEqualMonths)
        aMonthDays.fill(static_cast<int16_t>(equalMonthLength(*lpSched)));
    else
        aMonthDays = kMonthLengths;
}

int CalcWeekday(int month, int day, int year) {
    static constexpr int kMonthKeys[12] = {6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (!validMonth(month)) return 0;
    const int64_t y = year;
    int64_t k = kMonthKeys[month - 1] + int64_t(day);
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (month <= 2 && leap) --k;
    return static_cast<int>(floorMod(k + y + floorDiv(y, 4) + floorDiv(y, 400) - floorDiv(y, 100), 7));
}

int IsWorkDay(int day, int month, int year) {
    if (!validMonth(month)) return 0;
    const CalendarInputs in = lpSched ? inputsOf(*lpSched) : CalendarInputs{};
    return IsWorkWeekday(in, CalcWeekday(month, day, year));
}

int FirstWorkDayFrom(int day, int month, int year) {
    if (!validMonth(month)) return -1;
    const CalendarInputs in = lpSched ? inputsOf(*lpSched) : CalendarInputs{};
    const int len = CalendarMonthLength(in, month, year);
    if (day > len) return 0;
    for (int d = std::max(day, 1); d <= len; ++d)
        if (IsWorkWeekday(in, CalcWeekday(month, d, year))) return d;
    return -1;
}

void BuildWeekdayTable() {
    // The cache rebuilds the table whenever it drops the chart's tables.
    currentCalendar();
}

void PrepareCalendarYear(int year) {
    SetFebruaryLength(year);
    if (year < 1900) year += year <= 50 ? 2000 : 1900;
    ChartCalendar* cal = currentCalendar();
    if (!cal) return;
    mirrorYear(*lpSched, *cal, year);
}

int CountStartMonthWorkDays(int /*spare*/, int month, int year) {
    ChartCalendar* cal = currentCalendar();
    if (!cal || !validStart(cal->Inputs()) || !validMonth(month) || !validYear(year)) return 0;
    const CalendarYear& t = cal->Year(year);
    const int m = month - 1;
    const int startDay = std::clamp<int>(cal->Inputs().startDay, 0, t.length[m]);
    return t.count[m] - t.upTo[m][startDay];
}

int CountWorkDaysToDay(int day, int month, int year) {
    ChartCalendar* cal = currentCalendar();
    if (!cal || !validStart(cal->Inputs()) || !validMonth(month) || !validYear(year)) return 0;
    const CalendarYear& t = cal->Year(year);
    const int m = month - 1;
    const int startDay = std::clamp<int>(cal->Inputs().startDay, 0, t.length[m]);
    const int through = std::clamp<int>(day, 0, t.length[m]);
    return std::max(0, t.upTo[m][through] - t.upTo[m][startDay]);
}

LONG WorkDaysLeftInStartMonth() {
    ChartCalendar* cal = currentCalendar();
    if (!cal || !validStart(cal->Inputs())) return 0;
    const CalendarInputs& in = cal->Inputs();
    return 1 + CountStartMonthWorkDays(0, in.startMonth, in.startYear);
}

int NthWorkDayAfter(int month, int day, int count) {
    ChartCalendar* cal = currentCalendar();
    if (!cal || !validMonth(month)) return day;
    const int prepared = lpSched->nCalendarYear;
    const int year = validYear(prepared) ? prepared : cal->Inputs().startYear;
    return nthWorkDayIn(cal->Year(year), month, day, count);
}

LONG DayNumberFromDate(const DATEREC* date) {
    ResetMonthDays();
    if (!date || !lpSched) return -1;
    const int month = date->nMonth;
    const int day = date->nDay;
    const int year = date->nYear;
    if (!validMonth(month) || day < 0 || day > 31 || !validYear(year)) return -1;
    if (!validStart(inputsOf(*lpSched))) return -1;
    ChartCalendar* cal = currentCalendar();
    if (!cal) return -1;
    SCHED& s = *lpSched;
    const CalendarInputs& in = cal->Inputs();

    SetFebruaryLength(year);
    const CalendarYear& dateTable = cal->Year(year);
    const CalendarYear& startTable = cal->Year(in.startYear);
    const int startMonth = in.startMonth;
    const int startDay = startDayIn(startTable, in);
    const int dayIn = std::clamp<int>(day, 0, dateTable.length[month - 1]);

    // Before the start date: -1; the start date itself: 1.
    const int startYear = in.startYear;
    const auto order = std::tie(year, month, dayIn) <=> std::tie(startYear, startMonth, startDay);
    if (order < 0) {
        mirrorYear(s, *cal, year);
        return -1;
    }
    if (order == 0) {
        mirrorYear(s, *cal, year);
        return 1;
    }
    // The tables left in the record are those of the last year within the chart's
    // years that the count passed through.
    mirrorYear(s, *cal, std::min<int>(year, in.endYear));

    const int64_t upToDate = cal->WorkDaysBeforeYear(year) + dateTable.before[month - 1] +
                             dateTable.upTo[month - 1][dayIn];
    const int64_t upToStart = startTable.before[startMonth - 1] + startTable.upTo[startMonth - 1][startDay];
    return static_cast<LONG>(1 + upToDate - upToStart);
}

void DateFromChartOffset(LONG lHours, BOOL bNoClamp, LONG lMinutes) {
    if (!lpSched) return;
    SCHED& s = *lpSched;

    // The day index and the hour of the day; the minute position gives the time within
    // the working window. A window of no length counts as a whole day.
    const int64_t dayIndex = floorDiv(lHours, 24);
    int64_t hour = floorMod(lHours, 24);
    int64_t minute = 0;
    int64_t window = (int64_t(s.nWorkEndHour) - s.nWorkStartHour) * 60 + s.nWorkEndMinute - s.nWorkStartMinute;
    if (window <= 0) window = kMinutesPerDay;
    if (lMinutes != -1 && (window != kMinutesPerDay || s.bMinutes)) {
        const int64_t t = int64_t(s.nWorkStartHour) * 60 + s.nWorkStartMinute + floorMod(lMinutes, window);
        hour = floorDiv(t, 60);
        minute = floorMod(t, 60);
    }
    nSharedMinute = 0;

    if (dayIndex > s.lSpanDays && !bNoClamp) {
        dtShared = s.dtEnd;
        nSharedHour = s.bHourly ? s.nWorkEndHour : int16_t(12);
        nSharedMinute = s.bMinutes ? s.nWorkEndMinute : int16_t(0);
        return;
    }
    if (lHours < 0) {
        dtShared = s.dtStart;
        nSharedHour = s.bHourly ? s.nWorkStartHour : int16_t(12);
        nSharedMinute = s.bMinutes ? s.nWorkStartMinute : int16_t(0);
        return;
    }

    int month = s.dtStart.nMonth;
    int day = s.dtStart.nDay;
    int year = s.dtStart.nYear;
    ChartCalendar* cal = validStart(inputsOf(s)) ? currentCalendar() : nullptr;
    if (cal) {
        const CalendarInputs& in = cal->Inputs();
        const CalendarYear& startTable = cal->Year(in.startYear);
        const int startDay = startDayIn(startTable, in);
        const int m = in.startMonth - 1;
        const int inStartMonth = startTable.count[m] - startTable.upTo[m][startDay];
        if (dayIndex == 0) {
            // The start date itself, as the chart holds it.
        } else if (dayIndex <= inStartMonth) {
            day = nthWorkDayIn(startTable, in.startMonth, startDay, dayIndex);
        } else {
            // The n-th work day counted from January 1 of the start year: found in the
            // yearly totals, then in that year's months. Without bNoClamp the search ends
            // with the end year (the start year is always searched whole).
            const int64_t n = startTable.before[m] + startTable.upTo[m][startDay] + dayIndex;
            const int lastYear = bNoClamp ? kLastCalendarYear
                                          : std::clamp<int>(in.endYear, in.startYear, kLastCalendarYear);
            const int found = cal->YearOfWorkDay(n, lastYear);
            if (found >= 0) {
                const CalendarYear& t = cal->Year(found);
                const int64_t r = n - cal->WorkDaysBeforeYear(found);
                int mi = 0;
                while (mi < 11 && t.before[mi + 1] < r) ++mi;
                month = mi + 1;
                day = t.days[mi][r - t.before[mi] - 1];
                year = found;
            } else {
                year = bNoClamp ? kLastCalendarYear : in.endYear;
                month = 12;
                day = LastWorkDayOfDecember(in, year);
            }
        }
        SetFebruaryLength(year);
        mirrorYear(s, *cal, std::min<int>(year, in.endYear));
    }

    dtShared.nMonth = static_cast<int16_t>(month);
    dtShared.nDay = static_cast<int16_t>(day);
    dtShared.nYear = static_cast<int16_t>(year);
    nSharedHour = static_cast<int16_t>(hour);
    nSharedMinute = static_cast<int16_t>(minute);
}
