// The work-day tables of each open chart, cached per year beside the chart's record.
// A chart keeps the tables of every year it has been asked for, keyed by the calendar
// inputs they were built from; the date routines drop them when the inputs change or
// the calendar is marked dirty, and the chart's closing frees them.
#pragma once

#include "platform/base.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The first and last year the calendar counts.
constexpr int kFirstCalendarYear = 0;
constexpr int kLastCalendarYear = 3000;

// What a chart's work-day numbers depend on.
struct CalendarInputs {
    int16_t startMonth = 0;
    int16_t startDay = 0;
    int16_t startYear = 0;
    int16_t endMonth = 0;
    int16_t endDay = 0;
    int16_t endYear = 0;
    int16_t workSaturdays = 0;
    int16_t workSundays = 0;
    int16_t equalMonths = 0;
    int16_t equalMonthDays = 0;

    bool operator==(const CalendarInputs&) const = default;
};

// The length of a month under the chart's rules: every month equalMonthDays long
// (kept within 1..31) while equalMonths is set, else the usual lengths with a 29-day
// February in every year divisible by 4. 0 for a month outside 1..12.
int CalendarMonthLength(const CalendarInputs& in, int month, int year);
// 1 when the weekday (0 Sunday .. 6 Saturday) is a work day of the working week.
inline int IsWorkWeekday(const CalendarInputs& in, int weekday) {
    if (weekday == 6) return in.workSaturdays ? 1 : 0;
    if (weekday == 0) return in.workSundays ? 1 : 0;
    return 1;
}
// The work days of a month under the chart's rules.
int CalendarMonthWorkDays(const CalendarInputs& in, int month, int year);
// The last work day of the year's December; the month's last day when it has none.
int LastWorkDayOfDecember(const CalendarInputs& in, int year);

// The tables of one year. Months are indexed 0..11.
struct CalendarYear {
    int year = 0;
    std::array<int16_t, 12> length{};                  // days of each month
    std::array<int16_t, 12> count{};                   // work days of each month
    std::array<std::array<int16_t, 31>, 12> days{};    // the work days in order, 0 after count
    std::array<std::array<int16_t, 32>, 12> upTo{};    // work days among days 1..d, d = 0..31
    std::array<int32_t, 13> before{};                  // work days of the months before m
};

class ChartCalendar {
public:
    const CalendarInputs& Inputs() const { return inputs_; }
    // Drops every table and starts afresh for the inputs.
    void Reset(const CalendarInputs& in);
    bool IsSet() const { return set_; }

    // The tables of a year 0..3000, built when first asked for.
    const CalendarYear& Year(int year);
    // Work days from January 1 of the start year up to December 31 of year - 1, for a
    // year from the start year to 3001.
    int64_t WorkDaysBeforeYear(int year);
    // The year, from the start year through lastYear, that holds the n-th work day
    // (n >= 1) counted from January 1 of the start year; -1 when that day lies later.
    int YearOfWorkDay(int64_t n, int lastYear);

    // How many years' tables are held (tests and benchmarks).
    size_t YearsHeld() const { return held_; }

    // Bookkeeping of the date routines.
    bool weekdayTableBuilt = false; // the chart's weekday table matches the inputs
    bool unsetSeen = false;         // the drop for an unset year (-1) has been made
    int mirroredYear = -1;          // the year last copied into the chart's record

private:
    void ExtendTotals(int throughYear);

    CalendarInputs inputs_{};
    bool set_ = false;
    std::vector<std::unique_ptr<CalendarYear>> years_; // by year 0..3000
    size_t held_ = 0;
    std::vector<int64_t> before_; // before_[i]: work days of the years start .. start + i - 1
};

// The cache of the chart whose record has this handle, made on first use.
ChartCalendar& CalendarOfChart(HGLOBAL hSched);
// Frees the cache of a chart; called when the chart's record is freed.
void FreeChartCalendarCache(HGLOBAL hSched);
// The number of charts that hold a cache (tests).
int ChartCalendarCount();
