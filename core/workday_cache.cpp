/*
 * Counts work days by month and year and keeps the results for each chart. A ChartCalendar builds
 * year tables and running yearly totals on demand from the inputs given to Reset, which must come
 * first and drops everything derived from earlier inputs. CalendarOfChart creates a chart's
 * calendar at its first use; FreeChartCalendarCache destroys it, and references to it are invalid
 * from then on.
 */
#include "core/workday_cache.h"

#include "core/dates.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int16_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int workDaysPerWeek(const CalendarInputs& in) {
    return 5 + (in.workSaturdays ? 1 : 0) + (in.workSundays ? 1 : 0);
}

} // namespace

int CalendarMonthLength(const CalendarInputs& in, int month, int year) {
    if (month < 1 || month > 12) return 0;
    // Equal months override February as well; the clamp keeps the length within the 31 days that
    // Year walks.
    if (in.equalMonths) return std::clamp<int>(in.equalMonthDays, 1, 31);
    if (month == 2 && year % 4 == 0) return 29;
    return kMonthLengths[month - 1];
}

int CalendarMonthWorkDays(const CalendarInputs& in, int month, int year) {
    const int len = CalendarMonthLength(in, month, year);
    if (len == 0) return 0;
    const int first = CalcWeekday(month, 1, year);
    const int weeks = len / 7;
    // Seven days in a row hold the same number of work days wherever they start, so only the rest
    // needs testing. With a five-day week, a 31-day month that starts on a Friday has 4 * 5 = 20
    // plus that Friday, 21.
    int n = weeks * workDaysPerWeek(in);
    for (int i = 0; i < len % 7; ++i) n += IsWorkWeekday(in, (first + i) % 7);
    return n;
}

int LastWorkDayOfDecember(const CalendarInputs& in, int year) {
    const int len = CalendarMonthLength(in, 12, year);
    const int first = CalcWeekday(12, 1, year);
    for (int d = len; d >= 1; --d)
        if (IsWorkWeekday(in, (first + d - 1) % 7)) return d;
    // Reached when equal months leave a December without a work day, such as a single day that
    // falls on a free Sunday.
    return len;
}

void ChartCalendar::Reset(const CalendarInputs& in) {
    inputs_ = in;
    set_ = true;
    years_.clear();
    held_ = 0;
    before_.assign(1, 0);
    weekdayTableBuilt = false;
    unsetSeen = false;
    mirroredYear = -1;
}

const CalendarYear& ChartCalendar::Year(int year) {
    year = std::clamp(year, kFirstCalendarYear, kLastCalendarYear);
    if (years_.empty()) years_.resize(kLastCalendarYear + 1);
    auto& slot = years_[year];
    if (slot) return *slot;

    slot = std::make_unique<CalendarYear>();
    CalendarYear& t = *slot;
    t.year = year;
    for (int m = 0; m < 12; ++m) {
        const int len = CalendarMonthLength(inputs_, m + 1, year);
        const int first = CalcWeekday(m + 1, 1, year);
        int n = 0;
        for (int d = 1; d <= 31; ++d) {
            if (d <= len && IsWorkWeekday(inputs_, (first + d - 1) % 7))
                t.days[m][n++] = static_cast<int16_t>(d);
            // Also filled past the month's end, where it keeps the final count. With a five-day
            // week, a month starting on a Saturday has upTo 0, 0, 1 for days 1 to 3, and 3 is its
            // first entry in days.
            t.upTo[m][d] = static_cast<int16_t>(n);
        }
        t.length[m] = static_cast<int16_t>(len);
        t.count[m] = static_cast<int16_t>(n);
        t.before[m + 1] = t.before[m] + n;
    }
    ++held_;
    return t;
}

void ChartCalendar::ExtendTotals(int throughYear) {
    const int start = inputs_.startYear;
    throughYear = std::min(throughYear, kLastCalendarYear);
    if (before_.empty()) before_.assign(1, 0);
    // before_[k] holds the work days before startYear + k, so its size less 1 is the number of
    // years already totalled and y starts at the next.
    for (int y = start + static_cast<int>(before_.size()) - 1; y <= throughYear; ++y) {
        int64_t total = 0;
        if (y >= kFirstCalendarYear && !years_.empty() && years_[y]) {
            total = years_[y]->before[12];
        } else {
            for (int m = 1; m <= 12; ++m) total += CalendarMonthWorkDays(inputs_, m, y);
        }
        before_.push_back(before_.back() + total);
    }
}

int64_t ChartCalendar::WorkDaysBeforeYear(int year) {
    const int start = inputs_.startYear;
    if (year <= start) return 0;
    year = std::min(year, kLastCalendarYear + 1);
    ExtendTotals(year - 1);
    return before_[year - start];
}

int ChartCalendar::YearOfWorkDay(int64_t n, int lastYear) {
    const int start = inputs_.startYear;
    lastYear = std::min(lastYear, kLastCalendarYear);
    if (lastYear < start || n < 1) return -1;
    if (before_.empty()) before_.assign(1, 0);
    // Extend the yearly totals only as far as the day needs.
    while (before_.back() < n && start + static_cast<int>(before_.size()) - 1 <= lastYear) {
        ExtendTotals(start + static_cast<int>(before_.size()) - 1);
    }
    const auto last = before_.begin() + std::min<ptrdiff_t>(before_.size(), lastYear - start + 2);
    // Finds the first total that reaches n: with totals 0, 260, 521, day 260 lies in the start
    // year and day 261 in the next. If lastYear is the start year, day 261 gives -1.
    const auto it = std::lower_bound(before_.begin() + 1, last, n);
    if (it == last) return -1;
    return start + static_cast<int>(it - before_.begin()) - 1;
}

namespace {

std::unordered_map<uint32_t, std::unique_ptr<ChartCalendar>>& charts() {
    static std::unordered_map<uint32_t, std::unique_ptr<ChartCalendar>> table;
    return table;
}

// The chart asked for last, so that a run of calls on one chart skips the lookup.
uint32_t lastId = 0;
ChartCalendar* lastCalendar = nullptr;

} // namespace

ChartCalendar& CalendarOfChart(HGLOBAL hSched) {
    if (lastCalendar && lastId == hSched.id) return *lastCalendar;
    auto& slot = charts()[hSched.id];
    if (!slot) slot = std::make_unique<ChartCalendar>();
    lastId = hSched.id;
    lastCalendar = slot.get();
    return *slot;
}

void FreeChartCalendarCache(HGLOBAL hSched) {
    // Must come before the erase, or the next call with this id would return a destroyed calendar.
    if (lastId == hSched.id) {
        lastId = 0;
        lastCalendar = nullptr;
    }
    charts().erase(hSched.id);
}

int ChartCalendarCount() { return static_cast<int>(charts().size()); }
