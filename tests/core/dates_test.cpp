/*
 * Checks date arithmetic in both directions, from a date to its work day number and from an hour
 * position back to a date, and the reading of typed dates. The broad tests compare each day of a
 * calendar with a separately written walk; the others pin single results with their numbers worked
 * out. The routines read the current chart's record and leave answers in globals such as dtShared,
 * nSharedHour and aMonthDays. Tests of those routines therefore set up a chart before the calls
 * and read the globals before another call can overwrite them.
 */
#include "core/dates.h"

#include "tests/core/calendar_chart.h"
#include "tests/kit/boxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace testing_calendar;

namespace {

// The calendar walked day by day, independently of the code under test: month lengths
// by the chart's rules, the weekday of the 1st from std::chrono and counted on from it.
struct Walk {
    CalendarSetting c;

    int MonthLength(int m, int y) const {
        static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (c.equalMonths) return c.equalMonthDays;
        if (m == 2 && y % 4 == 0) return 29;
        return kLengths[m - 1];
    }
    // Counting on from the 1st gives a weekday to days the real calendar lacks: 2/1/1900 is a
    // Thursday, 4, so 2/29/1900 is (4 + 28) % 7 = 4. Each month starts afresh, so with months of
    // 20 days Saturday 1/20/2024 is followed by Thursday 2/1/2024.
    static int Weekday(int m, int d, int y) {
        using namespace std::chrono;
        const unsigned first =
            weekday{sys_days{year{y} / month{unsigned(m)} / day{1}}}.c_encoding();
        return int((first + unsigned(d) - 1) % 7);
    }
    bool IsWork(int m, int d, int y) const {
        const int w = Weekday(m, d, y);
        if (w == 6) return c.workSaturdays;
        if (w == 0) return c.workSundays;
        return true;
    }
};

std::string Text(const DATEREC& d) {
    return std::to_string(d.nMonth) + "/" + std::to_string(d.nDay) + "/" + std::to_string(d.nYear);
}

// Walks from the start date to the end of the year after the end year. Every day's
// number must equal the walk's count, and every work day (and the start) must come back
// from its position.
void CheckAgainstWalk(CalendarChart& chart, const CalendarSetting& c) {
    chart.Set(c);
    const Walk walk{c};
    int m = c.start.nMonth, d = c.start.nDay, y = c.start.nYear;
    // The start has number 1 even when it is not a work day.
    LONG n = 1;
    int mismatches = 0;
    bool first = true;
    // Goes one year past the end because numbers go on there. ADD_FAILURE does not end the loop,
    // so the count of mismatches keeps a wrong rule from reporting every day.
    while (y <= c.end.nYear + 1 && mismatches < 5) {
        // A day off keeps the number of the work day before it: with weekends off and a start on
        // 1/1/2024, Friday 1/5 and the weekend after it are all 5.
        if (!first && walk.IsWork(m, d, y)) ++n;
        const DATEREC date = Date(m, d, y);
        const LONG got = DayNumberFromDate(&date);
        if (got != n) {
            ADD_FAILURE() << "number of " << Text(date) << ": " << got << ", walk " << n;
            ++mismatches;
        }
        // Days off are left out here, since they share a number and its position leads back to the
        // work day: 1/6/2024 has 5, and position 4 * 24 gives 1/5.
        if (first || walk.IsWork(m, d, y)) {
            // Unclamped, because the walk passes the end date; -1 stands for no minute position.
            DateFromChartOffset((n - 1) * 24, 1, -1);
            if (dtShared.nMonth != m || dtShared.nDay != d || dtShared.nYear != y) {
                ADD_FAILURE() << "position of " << Text(date) << " (" << n << ") gives " << Text(dtShared);
                ++mismatches;
            }
        }
        first = false;
        if (++d > walk.MonthLength(m, y)) {
            d = 1;
            if (++m > 12) m = 1, ++y;
        }
    }
}

struct Weekend {
    bool saturdays;
    bool sundays;
    const char* name;
};
const Weekend kWeekends[] = {
    {true, true, "every day"},
    {false, true, "Saturdays off"},
    {true, false, "Sundays off"},
    {false, false, "weekends off"},
};

} // namespace

TEST(CalcWeekday, EqualsTheGregorianCalendarForYears0To3000) {
    using namespace std::chrono;
    EXPECT_EQ(6, CalcWeekday(1, 1, 2000)); // a Saturday
    int mismatches = 0;
    for (int y = 0; y <= 3000 && mismatches < 5; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            // std::chrono:: is needed because inside its own initializer a plain last would name
            // the new variable.
            const unsigned last = unsigned((year{y} / month{m} / std::chrono::last).day());
            for (unsigned d = 1; d <= last; ++d) {
                const unsigned expected = weekday{sys_days{year{y} / month{m} / day{d}}}.c_encoding();
                if (CalcWeekday(int(m), int(d), y) != int(expected)) {
                    ADD_FAILURE() << m << "/" << d << "/" << y;
                    ++mismatches;
                }
            }
        }
    }
    // A day past the month's end counts on into the next month; a bad month gives 0.
    EXPECT_EQ(CalcWeekday(3, 1, 1900), CalcWeekday(2, 29, 1900));
    // 0 is also Sunday's number, so the result alone does not tell a bad month from a Sunday.
    EXPECT_EQ(0, CalcWeekday(13, 1, 2000));
}

TEST(WorkDayNumbers, FollowTheWalkForEveryWeekendStartAndSpan) {
    CalendarChart chart;
    const DATEREC starts[] = {Date(3, 15, 2023), Date(1, 1, 2024), Date(2, 28, 2024), Date(12, 31, 2021)};
    for (const Weekend& w : kWeekends) {
        for (const DATEREC& start : starts) {
            // The span counts the start year: 1 year from 12/31/2021 ends on the start itself, and
            // the walk goes on through 2022.
            for (int span : {1, 2, 8, 10}) {
                SCOPED_TRACE(std::string(w.name) + ", start " + Text(start) + ", " + std::to_string(span) + " years");
                CheckAgainstWalk(chart, {start, Date(12, 31, start.nYear + span - 1), w.saturdays, w.sundays});
            }
        }
    }
    // A Saturday start with only Saturdays off: the start is not a work day.
    for (int span : {1, 2, 8, 10}) {
        SCOPED_TRACE("Saturday start, " + std::to_string(span) + " years");
        CheckAgainstWalk(chart, {Date(1, 6, 2024), Date(12, 31, 2024 + span - 1), false, true});
    }
}

TEST(WorkDayNumbers, FollowTheWalkWithEqualMonths) {
    CalendarChart chart;
    for (int days : {20, 28}) {
        for (const Weekend& w : kWeekends) {
            // The start days fit both lengths: 12/20 is the year's last day with months of 20 and
            // an ordinary one with months of 28.
            for (const DATEREC& start : {Date(1, 1, 2024), Date(3, 15, 2023), Date(12, 20, 2021)}) {
                SCOPED_TRACE(std::string(w.name) + ", months of " + std::to_string(days) + ", start " + Text(start));
                CheckAgainstWalk(chart, {start, Date(12, days, start.nYear + 2), w.saturdays, w.sundays, true, days});
            }
        }
    }
}

TEST(WorkDayNumbers, SpecificDates) {
    CalendarChart chart;
    struct Case {
        const char* what;
        CalendarSetting c;
        DATEREC date;
        LONG expected;
    };
    const CalendarSetting mondayStart{Date(1, 1, 2024), Date(12, 31, 2024), false, false};
    const CalendarSetting saturdayStart{Date(1, 6, 2024), Date(12, 31, 2024), false, true};
    // January 2024 has 23 work days and February 21. Day 0 of February therefore gives 23, and
    // 2/31, held at the month's end, 23 + 21 = 44; day 32 is refused. In the other calendar the
    // Saturday start is 1, Sunday 2 and Monday to Friday 3 to 7, and the next Saturday, a day off,
    // stays at 7.
    const Case cases[] = {
        {"Monday start", mondayStart, Date(1, 1, 2024), 1},
        {"its Friday", mondayStart, Date(1, 5, 2024), 5},
        {"its Saturday", mondayStart, Date(1, 6, 2024), 5},
        {"its Sunday", mondayStart, Date(1, 7, 2024), 5},
        {"next Monday", mondayStart, Date(1, 8, 2024), 6},
        {"the day before the start", mondayStart, Date(12, 31, 2023), -1},
        {"year 3001", mondayStart, Date(1, 1, 3001), -1},
        {"month 13", mondayStart, Date(13, 1, 2024), -1},
        {"month 0", mondayStart, Date(0, 1, 2024), -1},
        {"day 32", mondayStart, Date(1, 32, 2024), -1},
        {"day 0 of February: the end of January", mondayStart, Date(2, 0, 2024), 23},
        {"a day past the month's end", mondayStart, Date(2, 31, 2024), 44},
        {"Saturday start", saturdayStart, Date(1, 6, 2024), 1},
        {"Sunday after it", saturdayStart, Date(1, 7, 2024), 2},
        {"Monday after it", saturdayStart, Date(1, 8, 2024), 3},
        {"the next Saturday", saturdayStart, Date(1, 13, 2024), 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        chart.Set(k.c);
        EXPECT_EQ(k.expected, DayNumberFromDate(&k.date));
    }
}

TEST(WorkDayNumbers, LongChartsCountTheirLastYearsRight) {
    // Weekdays of every year come from the date itself, not from a table of eight years.
    CalendarChart chart;
    // 2028 and 2029 lie beyond the first eight years, 2020 to 2027, and the walk adds 2030.
    CheckAgainstWalk(chart, {Date(1, 1, 2020), Date(12, 31, 2029), false, false});
}

TEST(WorkDayNumbers, LeapDayIsAWorkDayWhicheverYearIsPreparedFirst) {
    CalendarChart chart;
    // Preparing 1995 leaves February at 28 days, which must not decide a question about 1996.
    for (int firstYear : {1995, 1996}) {
        SCOPED_TRACE(firstYear);
        chart.Set({Date(1, 1, 1995), Date(12, 31, 1996), true, false});
        PrepareCalendarYear(firstYear);
        // IsWorkDay takes day, month, year, while Date takes month, day, year.
        EXPECT_EQ(1, IsWorkDay(29, 2, 1996));
        const DATEREC feb28 = Date(2, 28, 1996), feb29 = Date(2, 29, 1996);
        EXPECT_EQ(DayNumberFromDate(&feb28) + 1, DayNumberFromDate(&feb29));
    }
}

TEST(WorkDayNumbers, EachChartKeepsItsOwnTables) {
    // Chart A counts every day, chart B has Sundays off; B's numbers must be those of a
    // chart on its own, whether or not the calendar was marked dirty on the switch.
    CalendarChart a;
    a.Set({Date(1, 1, 2024), Date(12, 31, 2024), true, true});
    CalendarChart b;
    b.Set({Date(1, 1, 2024), Date(12, 31, 2024), true, false});
    const DATEREC jan6 = Date(1, 6, 2024), jan7 = Date(1, 7, 2024), jan8 = Date(1, 8, 2024);
    // Cleared after the switch, the flag gives no hint that the chart changed, so the routines
    // have to notice it themselves.
    for (int dirty : {1, 0}) {
        SCOPED_TRACE(dirty);
        a.MakeCurrent();
        bCalendarDirty = int16_t(dirty);
        EXPECT_EQ(8, DayNumberFromDate(&jan8));
        b.MakeCurrent();
        bCalendarDirty = int16_t(dirty);
        EXPECT_EQ(6, DayNumberFromDate(&jan6));
        EXPECT_EQ(6, DayNumberFromDate(&jan7));
        EXPECT_EQ(7, DayNumberFromDate(&jan8));
        // The weekday table of B is B's own.
        EXPECT_EQ(6, b.MakeCurrent().aWeekday[0][0][5]); // 1/6/2024 is a Saturday
        a.MakeCurrent();
        EXPECT_EQ(7, DayNumberFromDate(&jan7));
    }
}

TEST(WorkDayNumbers, FollowAChangedWorkingWeekWithoutTheDirtyFlag) {
    CalendarChart chart;
    SCHED& s = chart.Set({Date(1, 1, 2024), Date(12, 31, 2024), true, true});
    const DATEREC jan8 = Date(1, 8, 2024);
    EXPECT_EQ(8, DayNumberFromDate(&jan8));
    // Written straight into the record. Without Sunday 1/7 the number of 1/8 drops from 8 to 7,
    // and moving the start to 1/2 takes off one more.
    s.bWorkSundays = 0;
    bCalendarDirty = 0;
    EXPECT_EQ(7, DayNumberFromDate(&jan8));
    s.dtStart = Date(1, 2, 2024);
    EXPECT_EQ(6, DayNumberFromDate(&jan8));
}

TEST(WorkDayNumbers, DatesBeforeTheStartYearOrOutsideTheYearsCount) {
    CalendarChart chart;
    // A chart of the 1400s counts with its own years, not with those of 19xx or 20xx.
    const CalendarSetting c{Date(1, 1, 1450), Date(12, 31, 1451), false, false};
    CheckAgainstWalk(chart, c);
    // A start date whose year or month is not valid numbers nothing.
    SCHED& s = chart.Set(c);
    s.dtStart.nMonth = 13;
    const DATEREC d = Date(6, 1, 1450);
    EXPECT_EQ(-1, DayNumberFromDate(&d));
    s.dtStart = Date(1, 1, 3001);
    EXPECT_EQ(-1, DayNumberFromDate(&d));
    EXPECT_EQ(-1, DayNumberFromDate(nullptr));
}

TEST(DateFromChartOffset, ScansEveryYearToThePosition) {
    // 2022 and 2023 have 260 work days each: position 521 is the first work day of 2024.
    CalendarChart chart;
    // The start, a Friday, is day index 0. Indexes 1 to 260 fall in 2022 and 261 to 520 in 2023,
    // so 521 is Monday 1/1/2024.
    chart.Set({Date(12, 31, 2021), Date(12, 31, 2024), false, false});
    for (BOOL noClamp : {0, 1}) {
        dtShared = Date(7, 7, 1977);
        DateFromChartOffset(521 * 24, noClamp, -1);
        EXPECT_EQ(1, dtShared.nMonth);
        EXPECT_EQ(1, dtShared.nDay);
        EXPECT_EQ(2024, dtShared.nYear);
    }
}

TEST(DateFromChartOffset, PositionsAndClamps) {
    CalendarChart chart;
    struct Case {
        const char* what;
        // Hours count in work days of 24: 36 is day index 1, 1/2/2024, at hour 12. A negative
        // position gives the start.
        LONG hours;
        BOOL noClamp;
        // -1 means no minute position. With minute detail and a day inside the calendar, other
        // values are taken modulo the working window: 8 to 17 has 540 minutes, so 600 leaves 60,
        // which is 9:00, and -30 becomes 510, which is 16:30. A window of no length counts as 1440
        // minutes, so 1441 from 9:00 gives 9:01.
        LONG minutes;
        int startHour, startMinute, endHour, endMinute;
        // When the position is held at the start or the end, these choose the time: noon without
        // hours, otherwise the window's start or end, such as 17:30.
        bool hourly, minutely;
        DATEREC date;
        int hour, minute;
    };
    // Start Monday 1/1/2024, end Friday 12/27/2024, weekends off: the end is work day 260
    // (lSpanDays), at day index 259; 12/30 and 12/31 follow it.
    const DATEREC start = Date(1, 1, 2024), end = Date(12, 27, 2024);
    // lSpanDays is 260 while the end has day index 259, so the clamp lets index 260 pass as 12/30
    // and holds 261 at the end date. Without it 261 is 12/31 and keeps its own hour, 5.
    const Case cases[] = {
        {"position 0", 0, 0, -1, 0, 0, 24, 0, true, false, start, 0, 0},
        {"position 36", 36, 0, -1, 0, 0, 24, 0, true, false, Date(1, 2, 2024), 12, 0},
        {"position -1", -1, 0, -1, 0, 0, 24, 0, false, false, start, 12, 0},
        {"position -1 with detail", -1, 1, -1, 8, 15, 17, 45, true, true, start, 8, 15},
        {"the lowest position", INT32_MIN, 0, INT32_MIN, 8, 0, 17, 0, true, true, start, 8, 0},
        {"the end date", 259 * 24, 0, -1, 0, 0, 24, 0, false, false, end, 0, 0},
        {"day index lSpanDays", 260 * 24, 0, -1, 0, 0, 24, 0, false, false, Date(12, 30, 2024), 0, 0},
        {"one day past it", 261 * 24, 0, -1, 0, 0, 24, 0, false, false, end, 12, 0},
        {"one day past it, hourly", 261 * 24 + 5, 0, -1, 8, 0, 17, 30, true, true, end, 17, 30},
        {"one day past it, no clamp", 261 * 24 + 5, 1, -1, 0, 0, 24, 0, true, false, Date(12, 31, 2024), 5, 0},
        {"window 8-17, minute 600", 24, 0, 600, 8, 0, 17, 0, true, true, Date(1, 2, 2024), 9, 0},
        {"whole day, no minute detail", 24, 0, 600, 0, 0, 24, 0, true, false, Date(1, 2, 2024), 0, 0},
        {"whole day with minute detail", 24, 0, 605, 0, 0, 24, 0, true, true, Date(1, 2, 2024), 10, 5},
        {"window of no length", 24, 0, 1441, 9, 0, 9, 0, true, true, Date(1, 2, 2024), 9, 1},
        {"window ending before it starts", 24, 0, 30, 17, 0, 8, 0, true, true, Date(1, 2, 2024), 17, 30},
        {"minute position -30", 0, 0, -30, 0, 0, 24, 0, true, true, start, 23, 30},
        {"minute position -30 in 8-17", 0, 0, -30, 8, 0, 17, 0, true, true, start, 16, 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SCHED& s = chart.Set({start, end, false, false});
        ASSERT_EQ(260, s.lSpanDays);
        s.nWorkStartHour = int16_t(k.startHour);
        s.nWorkStartMinute = int16_t(k.startMinute);
        s.nWorkEndHour = int16_t(k.endHour);
        s.nWorkEndMinute = int16_t(k.endMinute);
        s.bHourly = k.hourly;
        s.bMinutes = k.minutely;
        DateFromChartOffset(k.hours, k.noClamp, k.minutes);
        EXPECT_EQ(Text(k.date), Text(dtShared));
        EXPECT_EQ(k.hour, nSharedHour);
        EXPECT_EQ(k.minute, nSharedMinute);
    }
}

TEST(DateFromChartOffset, EndsAtTheEndYearOrYear3000) {
    CalendarChart chart;
    // lSpanDays past the end date (the painter keeps at least start + 1): the position
    // lies in the next year, which the clamp stops at the end year's last work day.
    SCHED& s = chart.Set({Date(12, 1, 2024), Date(12, 31, 2024), false, false});
    // The large span keeps lSpanDays from stopping index 100, which leaves the end year as the
    // limit under test.
    s.lSpanDays = 1000;
    DateFromChartOffset(100 * 24, 0, -1);
    EXPECT_EQ("12/31/2024", Text(dtShared));
    DateFromChartOffset(100 * 24, 1, -1);
    EXPECT_EQ(2025, dtShared.nYear);
    // Far past: with bNoClamp the last work day of year 3000 (a Wednesday).
    DateFromChartOffset(INT32_MAX, 1, -1);
    EXPECT_EQ("12/31/3000", Text(dtShared));
    // INT32_MAX is 89478485 * 24 + 7: the day is cut back, the hour within the day stays.
    EXPECT_EQ(7, nSharedHour);
    // Equal months: December's last day may not be a work day.
    s.bEqualMonths = 1;
    // 12/20/3000 is a Saturday, so the answer has to step back from the month's last day.
    s.nEqualMonthDays = 20;
    DateFromChartOffset(INT32_MAX, 1, -1);
    EXPECT_EQ(12, dtShared.nMonth);
    EXPECT_EQ(3000, dtShared.nYear);
    EXPECT_EQ(1, IsWorkDay(dtShared.nDay, 12, 3000));
}

TEST(CalendarTables, TheRecordShowsTheYearLastPrepared) {
    CalendarChart chart;
    SCHED& s = chart.Set({Date(1, 1, 1995), Date(12, 31, 1996), true, false});
    bCalendarDirty = 1;
    PrepareCalendarYear(1996);
    EXPECT_EQ(0, bCalendarDirty);
    EXPECT_EQ(1996, s.nCalendarYear);
    EXPECT_EQ(29, aMonthDays[1]);
    // February 1996: 29 days, four Sundays (4, 11, 18, 25).
    EXPECT_EQ(25, s.aWorkDayCount[1]);
    // An index, not a day: 25 work days fill entries 0 to 24, and entry 24 holds the 29th. Entry 3
    // is the 5th because Sunday the 4th is skipped.
    EXPECT_EQ(24, s.aLastWorkDay[1]);
    EXPECT_EQ(29, s.aWorkDays[1][24]);
    EXPECT_EQ(5, s.aWorkDays[1][3]);
    // A two-digit year is a year of the 1900s or 2000s.
    PrepareCalendarYear(95);
    EXPECT_EQ(1995, s.nCalendarYear);
    EXPECT_EQ(28, aMonthDays[1]);
    // A year outside the chart's years leaves the tables, but sets February.
    PrepareCalendarYear(2000);
    // From here aMonthDays describes 2000 and the record's tables 1995, so February's length
    // cannot be taken as that of nCalendarYear.
    EXPECT_EQ(1995, s.nCalendarYear);
    EXPECT_EQ(29, aMonthDays[1]);
    // Counting passes through the date's own year.
    const DATEREC d = Date(3, 1, 1996);
    DayNumberFromDate(&d);
    EXPECT_EQ(1996, s.nCalendarYear);
    // The weekday table covers the start year and at least one more.
    EXPECT_EQ(1995, nWeekdayYearFirst);
    EXPECT_EQ(1996, nWeekdayYearLast);
    // Indexed by year from nWeekdayYearFirst, month from 0 and day from 0.
    EXPECT_EQ(4, s.aWeekday[1][1][28]); // 2/29/1996, a Thursday
}

TEST(CalendarTables, MonthLengthsFollowTheChart) {
    CalendarChart chart;
    SCHED& s = chart.Set({Date(1, 1, 1999), Date(12, 31, 1999), true, true});
    aMonthDays.fill(5);
    const DATEREC d = Date(3, 3, 1999);
    DayNumberFromDate(&d);
    EXPECT_EQ(31, aMonthDays[0]);
    EXPECT_EQ(28, aMonthDays[1]);
    SetFebruaryLength(2000);
    EXPECT_EQ(29, aMonthDays[1]);
    SetFebruaryLength(1900);
    EXPECT_EQ(29, aMonthDays[1]); // every year divisible by 4
    s.bEqualMonths = 1;
    s.nEqualMonthDays = 20;
    DayNumberFromDate(&d);
    for (int16_t len : aMonthDays) EXPECT_EQ(20, len);
    // A length from a damaged file stays within a month's 31 days.
    s.nEqualMonthDays = 400;
    ResetMonthDays();
    // June has 30 days in the usual table, so 31 can come from the limited equal length alone.
    EXPECT_EQ(31, aMonthDays[5]);
}

TEST(CalendarTables, CountingStepsAndWorkDayTests) {
    // Start Wednesday 1/10/2024 with weekends off. January 2024 has work days 1-5, 8-12,
    // 15-19, 22-26, 29-31.
    CalendarChart chart;
    chart.Set({Date(1, 10, 2024), Date(12, 31, 2024), false, false});
    // NthWorkDayAfter and WorkDaysLeftInStartMonth are given no year, so the year has to be
    // prepared first.
    PrepareCalendarYear(2024);
    EXPECT_EQ(15, CountStartMonthWorkDays(0, 1, 2024)); // 11, 12, 15..19, 22..26, 29..31
    EXPECT_EQ(16, WorkDaysLeftInStartMonth());
    // Counts after the start: 11 and 12, since 13 and 14 are a weekend. A day before the start
    // gives 0.
    EXPECT_EQ(2, CountWorkDaysToDay(14, 1, 2024));
    EXPECT_EQ(0, CountWorkDaysToDay(9, 1, 2024));
    // The month comes before the day here, unlike the helpers around it. A count of 0 gives the
    // day itself.
    EXPECT_EQ(10, NthWorkDayAfter(1, 10, 0));
    EXPECT_EQ(11, NthWorkDayAfter(1, 10, 1));
    EXPECT_EQ(15, NthWorkDayAfter(1, 13, 1));
    EXPECT_EQ(31, NthWorkDayAfter(1, 10, 40)); // fewer follow: the month's last work day
    EXPECT_EQ(0, IsWorkDay(13, 1, 2024));
    EXPECT_EQ(1, IsWorkDay(12, 1, 2024));
    EXPECT_EQ(0, IsWorkDay(1, 13, 2024));
    EXPECT_EQ(15, FirstWorkDayFrom(13, 1, 2024));
    // The 1st is accepted although the chart starts on the 10th, so days before the start are not
    // skipped. A day past the month gives 0, while -1 means that no work day is left or the month
    // is bad.
    EXPECT_EQ(1, FirstWorkDayFrom(0, 1, 2024));
    EXPECT_EQ(0, FirstWorkDayFrom(32, 1, 2024));
    EXPECT_EQ(-1, FirstWorkDayFrom(30, 3, 2024)); // Saturday 3/30 and Sunday 3/31
    EXPECT_EQ(-1, FirstWorkDayFrom(1, 0, 2024));
}

TEST(CalendarTables, AreFreedWithTheChart) {
    const int before = ChartCalendarCount();
    {
        // The inner block destroys the chart before the last count.
        CalendarChart chart;
        chart.Set({Date(1, 1, 2024), Date(12, 31, 2024), true, true});
        EXPECT_EQ(before + 1, ChartCalendarCount());
    }
    EXPECT_EQ(before, ChartCalendarCount());
}

TEST(SplitDateText, FindsThreeNumbers) {
    // Numbers are stored in the order of the text, without a check of month or day, so 32767
    // passes as nMonth. No more than the first ten characters count: 12/31/19951 gives 1995. An
    // empty middle number is 0, an empty first or last one is refused. 65537 is refused rather
    // than wrapped to 1.
    struct Case {
        const char* text;
        int result;
        int month = 0, day = 0, year = 0;
    } cases[] = {
        {"12/31/1995", 0, 12, 31, 1995},
        {"1//95", 0, 1, 0, 95},
        {"1/2/1995x", 0, 1, 2, 1995},
        {"12/31/19951", 0, 12, 31, 1995},
        {"12/31/1995 and more", 0, 12, 31, 1995},
        {"1-2-3", 0, 1, 2, 3},
        {" 1/2/95", 1},
        {"1/2", 1},
        {"1/2/", 1},
        {"1995", 1},
        {"1/2/ 95", 1},
        {"", 1},
        {"/1/2", 1},
        {"1234567890/1/1", 1},
        {"1/12345678/9", 1}, // the third number would start past the ten characters
        {"1/65537/19", 1},
        {"123456/1/1", 1},
        {"32767/1/1", 0, 32767, 1, 1},
        {"32768/1/1", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        dtShared = Date(9, 9, 9);
        ASSERT_EQ(k.result, SplitDateText(k.text));
        if (k.result == 0) {
            EXPECT_EQ(k.month, dtShared.nMonth);
            EXPECT_EQ(k.day, dtShared.nDay);
            EXPECT_EQ(k.year, dtShared.nYear);
        }
    }
    EXPECT_EQ(1, SplitDateText(nullptr));
}

TEST(ParseDate, ReadsTheUsersDateOrder) {
    CalendarChart chart;
    struct Case {
        const char* text;
        // 0 is month first, 1 day first, 2 year first; other values such as 7 and -1 act as 0.
        int order;
        // With the window, short years up to 50 become 20xx and from 51 on 19xx. Without it the
        // century is that of the start year: 99 gives 2099 from 2003, and 05 gives 1905 from 1995.
        BOOL window;
        // A start in year 50 has century 0, so 5 stays 5 and is refused, like 999, for being below
        // 1000.
        int startYear;
        bool equal30;
        std::optional<DATEREC> expected;
    } cases[] = {
        {"12/31/1995", 0, 0, 1995, false, Date(12, 31, 1995)},
        {"31/12/1995", 0, 0, 1995, false, std::nullopt},
        {"31.12.1995", 1, 0, 1995, false, Date(12, 31, 1995)},
        {"1995-12-31", 2, 0, 1995, false, Date(12, 31, 1995)},
        {"12/31/1995", 7, 0, 1995, false, Date(12, 31, 1995)},
        {"31/12/1995", -1, 0, 1995, false, std::nullopt},
        {" 1/2/95", 0, 0, 1995, false, std::nullopt},
        {"1/2", 0, 0, 1995, false, std::nullopt},
        {"1995", 0, 0, 1995, false, std::nullopt},
        {"1/2/ 95", 0, 0, 1995, false, std::nullopt},
        {"1//95", 0, 0, 1995, false, std::nullopt},
        {"1/2/1995x", 0, 0, 1995, false, Date(1, 2, 1995)},
        {"12/31/19951", 0, 0, 1995, false, Date(12, 31, 1995)},
        {"1/1/123", 0, 0, 1995, false, std::nullopt},
        {"1/1/999", 0, 0, 1995, false, std::nullopt},
        {"1/1/1000", 0, 0, 1995, false, Date(1, 1, 1000)},
        {"1/1/50", 0, 1, 1995, false, Date(1, 1, 2050)},
        {"1/1/51", 0, 1, 1995, false, Date(1, 1, 1951)},
        {"1/1/00", 0, 1, 1995, false, Date(1, 1, 2000)},
        {"1/1/99", 0, 0, 2003, false, Date(1, 1, 2099)},
        {"1/1/96", 0, 0, 1995, false, Date(1, 1, 1996)},
        {"1/1/05", 0, 0, 1995, false, Date(1, 1, 1905)},
        {"2/29/1900", 0, 0, 1995, false, Date(2, 29, 1900)},
        {"2/29/1999", 0, 0, 1995, false, std::nullopt},
        {"2/30/1999", 0, 0, 1995, true, Date(2, 30, 1999)},
        {"2/31/1999", 0, 0, 1995, true, std::nullopt},
        {"13/1/1999", 0, 0, 1995, false, std::nullopt},
        {"0/1/1999", 0, 0, 1995, false, std::nullopt},
        {"1/65537/19", 0, 0, 1995, false, std::nullopt},
        {"123456/1/1", 0, 0, 1995, false, std::nullopt},
        {"1/1/5", 0, 0, 50, false, std::nullopt}, // a start year without a century
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " order " + std::to_string(k.order));
        SCHED& s = chart.Set({Date(1, 1, int16_t(k.startYear)), Date(12, 31, int16_t(k.startYear)), true, true,
                              k.equal30, 30});
        nIntlDate = int16_t(k.order);
        DATEREC got = Date(7, 7, 7);
        const int result = ParseDate(k.text, &got, 0, k.window);
        if (!k.expected) {
            EXPECT_EQ(-1, result);
            continue;
        }
        ASSERT_EQ(0, result);
        EXPECT_EQ(Text(*k.expected), Text(got));
        const DATEREC probe = got;
        // nDayNo has 16 bits, so the number is cut to the same width before comparing.
        EXPECT_EQ(int16_t(DayNumberFromDate(&probe)), got.nDayNo);
        (void)s;
    }
    nIntlDate = 0;
}

TEST(ParseDate, DatesBeforeTheStartAreAcceptedWithNoNumber) {
    CalendarChart chart;
    chart.Set({Date(1, 1, 2024), Date(12, 31, 2024), true, true});
    DATEREC got{};
    ASSERT_EQ(0, ParseDate("12/31/2023", &got, 0, 0));
    // This is -1 in 16 bits: the caller gets a valid date and must look at nDayNo to see that it
    // has no number.
    EXPECT_EQ(uint16_t(0xFFFF), uint16_t(got.nDayNo));
    ASSERT_EQ(0, ParseDialogDate("1/3/24", &got, 0, 1));
    EXPECT_EQ(3, got.nDayNo);
}

TEST(ParseDate, MonthLengthsAreTheCurrentChartsOwn) {
    // Another chart's equal months left in the month table must not refuse a 31st.
    CalendarChart a;
    SCHED& sa = a.Set({Date(1, 1, 2024), Date(12, 31, 2024), true, true, true, 20});
    const DATEREC d = Date(1, 5, 2024);
    // Called to fill aMonthDays with A's months of 20 days.
    DayNumberFromDate(&d);
    (void)sa;
    CalendarChart b;
    b.Set({Date(1, 1, 2024), Date(12, 31, 2024), true, true});
    DATEREC got{};
    EXPECT_EQ(0, ParseDate("1/31/2024", &got, 0, 0));
}

TEST(DatesWithoutAChart, DoNothingHarmful) {
    ASSERT_FALSE(bChartLocked);
    SCHED* saved = lpSched;
    lpSched = nullptr;
    const DATEREC d = Date(1, 1, 2024);
    EXPECT_EQ(-1, DayNumberFromDate(&d));
    dtShared = Date(3, 3, 2003);
    DateFromChartOffset(100, 0, -1);
    EXPECT_EQ("3/3/2003", Text(dtShared));
    PrepareCalendarYear(2024);
    EXPECT_EQ(29, aMonthDays[1]);
    DATEREC got{};
    // A year of four digits needs no chart; a short one does, unless the window supplies the
    // century.
    EXPECT_EQ(0, ParseDate("1/1/2024", &got, 0, 0));
    EXPECT_EQ(-1, ParseDate("1/1/24", &got, 0, 0)); // no start year to take a century from
    EXPECT_EQ(0, ParseDate("1/1/24", &got, 0, 1));
    EXPECT_EQ(0, NthWorkDayAfter(1, 0, 3));
    // Put back so that later tests find the pointer as it was.
    lpSched = saved;
}
