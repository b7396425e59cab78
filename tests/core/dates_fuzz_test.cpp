// Seeded random input for the date routines: texts, date words and positions as damaged
// chart files, imports and dialogs may bring them. Nothing may crash, hang or overflow,
// and every answer must be a valid one.
#include "core/dates.h"

#include "tests/core/calendar_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

using namespace testing_calendar;

namespace {

// The seed fixes the whole run, and each draw moves the generator on: a draw added, removed or
// reordered in a helper changes the input of every later round.
class Random {
  public:
    explicit Random(uint32_t seed) : rng_(seed) {}
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int16_t Word() { return int16_t(Between(INT16_MIN, INT16_MAX)); }
    int32_t Long() { return int32_t(std::uniform_int_distribution<int64_t>(INT32_MIN, INT32_MAX)(rng_)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

    // A date word: mostly plausible, sometimes anything.
    int16_t DateWord(int lo, int hi) { return Chance(80) ? int16_t(Between(lo, hi)) : Word(); }

    // A text of digits and separators, sometimes long, sometimes with long digit runs.
    std::string DateText() {
        static const char kOthers[] = "/.-, x\t";
        std::string text;
        const int length = Chance(10) ? Between(10, 300) : Between(0, 14);
        // The length is tested before an addition, so a run of digits may overshoot it: a text of
        // 13 characters with a target of 14 can grow to 25. A target of 0 gives the empty text.
        while (int(text.size()) < length) {
            if (Chance(15)) {
                // A run repeats one digit up to 12 times, more digits than a 32-bit number holds.
                text.append(size_t(Between(1, 12)), char('0' + Between(0, 9)));
            } else if (Chance(65)) {
                text += char('0' + Between(0, 9));
            } else {
                // sizeof counts the closing NUL, 8 for 7 characters, so the highest index is 8 - 2
                // = 6 and no NUL cuts the text short.
                text += kOthers[Between(0, int(sizeof kOthers) - 2)];
            }
        }
        return text;
    }

    // A calendar, now and then a damaged one.
    void Calendar(SCHED& s) {
        s.dtStart = DATEREC{DateWord(1, 12), DateWord(1, 31), DateWord(1900, 2100), 0};
        if (Chance(10)) s.dtStart.nYear = int16_t(Between(0, 3000));
        // The end may lie up to two years before the start. The sum is an int and wraps in the
        // cast: 32760 + 12 = 32772 becomes -32764.
        s.dtEnd = DATEREC{DateWord(1, 12), DateWord(1, 31), int16_t(s.dtStart.nYear + Between(-2, 12)), 0};
        if (Chance(5)) s.dtEnd.nYear = Word();
        s.bWorkSaturdays = int16_t(Between(0, 1));
        s.bWorkSundays = int16_t(Between(0, 1));
        s.bEqualMonths = int16_t(Chance(20));
        s.nEqualMonthDays = DateWord(20, 31);
        s.nWorkStartHour = DateWord(0, 24);
        s.nWorkStartMinute = DateWord(0, 59);
        s.nWorkEndHour = DateWord(0, 24);
        s.nWorkEndMinute = DateWord(0, 59);
        s.bHourly = int16_t(Between(0, 1));
        s.bMinutes = int16_t(Between(0, 1));
        s.lSpanDays = Chance(80) ? Between(-5, 5000) : Long();
        if (Chance(30)) s.nCalendarYear = -1;
        // The flag is a global, not part of the record. In the other rounds the settings change
        // without this method raising it.
        if (Chance(30)) bCalendarDirty = 1;
    }

  private:
    std::mt19937 rng_;
};

// The month must be 1 to 12, since it indexes the table; callers test it first. Equal months win
// over the leap day, and their length is held to 1 to 31 so that a damaged length such as 400 is
// expected as 31.
int MonthLength(const SCHED& s, int month, int year) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (s.bEqualMonths) return std::clamp<int>(s.nEqualMonthDays, 1, 31);
    if (month == 2 && year % 4 == 0) return 29;
    return kLengths[month - 1];
}

} // namespace

TEST(DatesFuzz, ParseDateGivesAFullDateOrNothing) {
    Random rnd(0x4b6f7262);
    CalendarChart chart;
    for (int i = 0; i < 20000; ++i) {
        SCHED& s = chart.MakeCurrent();
        rnd.Calendar(s);
        nIntlDate = int16_t(rnd.Between(-1, 3));
        const std::string text = rnd.DateText();
        SCOPED_TRACE(text);
        DATEREC d{};
        const int result = ParseDate(text.c_str(), &d, 0, rnd.Between(0, 1));
        if (result != 0) {
            ASSERT_EQ(-1, result);
            continue;
        }
        ASSERT_GE(d.nMonth, 1);
        ASSERT_LE(d.nMonth, 12);
        ASSERT_GE(d.nYear, 1000);
        ASSERT_GE(d.nDay, 1);
        ASSERT_LE(d.nDay, MonthLength(s, d.nMonth, d.nYear));
    }
    nIntlDate = 0;
}

TEST(DatesFuzz, DayNumbersAreMinusOneOrPositive) {
    Random rnd(0x44617465);
    CalendarChart chart;
    for (int i = 0; i < 20000; ++i) {
        SCHED& s = chart.MakeCurrent();
        rnd.Calendar(s);
        // Month, day and year reach past their valid ranges even in the plausible draws, and the
        // day number field holds a random word.
        const DATEREC d{rnd.DateWord(0, 13), rnd.DateWord(0, 32), rnd.DateWord(0, 3100), rnd.Word()};
        const LONG n = DayNumberFromDate(&d);
        ASSERT_TRUE(n == -1 || n >= 1) << d.nMonth << "/" << d.nDay << "/" << d.nYear << ": " << n;
    }
}

TEST(DatesFuzz, PositionsAcrossTheWholeRangeGiveDates) {
    Random rnd(0x4f666673);
    CalendarChart chart;
    const LONG edges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 23, 24, INT32_MAX - 1, INT32_MAX};
    for (int i = 0; i < 5000; ++i) {
        SCHED& s = chart.MakeCurrent();
        rnd.Calendar(s);
        const LONG hours = rnd.Chance(20) ? edges[rnd.Between(0, 8)] : rnd.Chance(50) ? rnd.Long() : rnd.Between(0, 200000);
        const LONG minutes = rnd.Chance(30) ? -1 : rnd.Chance(20) ? edges[rnd.Between(0, 8)] : rnd.Long();
        const BOOL noClamp = rnd.Between(0, 1);
        DateFromChartOffset(hours, noClamp, minutes);

        // With a sound start date and no clamp, a position gives a real date on or after
        // the start, never further than the position itself.
        const DATEREC start = s.dtStart;
        const bool soundStart = start.nMonth >= 1 && start.nMonth <= 12 && start.nYear >= 0 &&
                                start.nYear <= 3000 && start.nDay >= 1 &&
                                start.nDay <= MonthLength(s, start.nMonth, start.nYear);
        // The clamp may answer with an end date, which in a random calendar can lie before the
        // start, so the bounds below are tested for unclamped positions alone.
        if (!soundStart || !noClamp || hours < 0) continue;
        const DATEREC got = dtShared;
        SCOPED_TRACE(std::to_string(hours) + " from " + std::to_string(start.nMonth) + "/" +
                     std::to_string(start.nDay) + "/" + std::to_string(start.nYear));
        ASSERT_GE(got.nMonth, 1);
        ASSERT_LE(got.nMonth, 12);
        ASSERT_GE(got.nDay, 1);
        ASSERT_LE(got.nDay, MonthLength(s, got.nMonth, got.nYear));
        const LONG n = DayNumberFromDate(&got);
        ASSERT_GE(n, 1);
        // The start is number 1, so n - 1 is the day index: hours 47 give index 1 and a number of
        // at most 2. It is not an equality because a far position stops in year 3000.
        ASSERT_LE(int64_t(n) - 1, int64_t(hours) / 24);
        if (minutes != -1 && s.bMinutes) {
            ASSERT_GE(nSharedMinute, 0);
            ASSERT_LE(nSharedMinute, 59);
        }
    }
}
