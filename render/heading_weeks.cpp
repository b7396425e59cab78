// Weekly headings (day of the month of the week's first work day or of its last day,
// running numbers, ISO 8601 weeks) and the weekly grid lines.
#include "render/heading_drawers.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "render/call_log.h"
#include "render/heading_rows.h"
#include "render/heading_tables.h"
#include "render/iso_weeks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT kMsgWeeksNoRoom = 43;
constexpr int kMaxWeekIndex = 198;

int weekFrequency(int frequency) {
    return std::clamp(std::abs(frequency), 1, 52);
}

// Work days from one week's last day to the next.
int workWeek(const SCHED& s) {
    return 5 + (s.bWorkSaturdays ? 1 : 0) + (s.bWorkSundays ? 1 : 0);
}

bool spansTooManyYears(const SCHED& s) {
    return s.dtEnd.nYear - s.dtStart.nYear > 3;
}

// The date of a work-day number, not held at the end date.
DATEREC dateOfDay(LONG dn) {
    DateFromChartOffset((std::max<LONG>(dn, 1) - 1) * 24, TRUE, -1);
    return dtShared;
}

// Normalises the stored week start so that the week's last day is a work day (unless the
// chart starts on the week's last day) and answers the first boundary date: the start
// date when it is the week's last day, else the next such day.
DATEREC firstWeekEnd(SCHED& s) {
    int last = WeekStartIndexOf(s);
    const DATEREC start = s.dtStart;
    if (CalcWeekday(start.nMonth, start.nDay, start.nYear) != last) {
        if (last == 6 && !s.bWorkSaturdays) last = 5;
        if (last == 0 && !s.bWorkSundays) last = s.bWorkSaturdays ? 6 : 5;
        s.nWeekStartIndex = int16_t(last);
    }
    const long serial = DaySerial(start.nMonth, start.nDay, start.nYear);
    for (int ahead = 0; ahead <= 7; ++ahead) {
        const DATEREC d = DateOfSerial(serial + ahead);
        if (CalcWeekday(d.nMonth, d.nDay, d.nYear) == last) return d;
    }
    return start;
}

// Week boundaries from a first boundary's day number, `step` work days apart; the
// interval count, or -1 past the limit.
int weekBoundaries(LONG first, LONG step, BOOL weekly, int16_t* pos) {
    SCHED& s = *lpSched;
    const int right = HeadingRightEdge();
    pos[0] = TableX(s.nDateLeft);
    LONG dn = first;
    int k = 1;
    while (true) {
        if (dn >= s.lSpanDays || dn < 0) {
            pos[k] = TableX(right);
            return k;
        }
        if (k > kMaxWeekIndex) return -1;
        pos[k] = TableX(HeadingBoundaryX(dn, weekly));
        dn += step;
        ++k;
    }
}

// The day shown by format 1 for a boundary date: the week's first work day.
int weekStartDay(const SCHED& s, const DATEREC& d) {
    const int last = WeekStartIndexOf(s);
    const int wd = CalcWeekday(d.nMonth, d.nDay, d.nYear);
    if (wd == (last + 1) % 7 || (wd == 1 && last == 5)) return d.nDay;
    int day = d.nDay - (workWeek(s) - 1);
    if (day < 1) day += d.nMonth == 1 ? 31 : GregorianMonthLength(d.nMonth - 1, d.nYear);
    return day;
}

// Labels, fitting and separators of a weekly row from its table.
void drawWeekRow(int row, int format, int f, int startNumber, const int16_t* pos,
                 const int16_t* labels, int n, int yTop, int yBottom) {
    const SCHED& s = *lpSched;
    const int left = s.nDateLeft, right = HeadingRightEdge();
    const bool hidden = HeadingLabelsHidden(row, yTop);
    const int yText = HeadingTextTop(yTop, yBottom, 9);
    const int deviceRight = DeviceX(right);
    long counter = startNumber;
    for (int i = 0; i < n; ++i) {
        const int32_t x0 = pos[i], x1 = pos[i + 1];
        if (x0 < left || x0 > right || x1 < left || (x0 + x1) / 2 > right) break;
        char label[24];
        if (format == 3 || format == 4)
            std::snprintf(label, sizeof label, "%ld", std::labs(counter));
        else
            std::snprintf(label, sizeof label, "%d", labels[i]);
        bool draw = !hidden;
        if (i == n - 1) {
            const int room = deviceRight - DeviceX(x0);
            draw = draw && room >= 0.8 * HeadingLabelWidth(label) &&
                   (DeviceX(x0) + DeviceX(x1)) / 2 < deviceRight;
        }
        if (draw) DrawHeadingLabel(label, x0, x1, yText, row);
        DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
        counter += f;
        if (format == 3 && counter > 52) counter -= 52;
    }
}

// Keeps the chart's working week, week start, calendar, span and start date for the
// ISO drawer, which counts every day as a work day, and puts them back on every way out.
class AllDaysWorked {
  public:
    explicit AllDaysWorked(SCHED& s)
        : s_(s), saturdays_(s.bWorkSaturdays), sundays_(s.bWorkSundays),
          weekStart_(s.nWeekStartIndex), span_(s.lSpanDays), start_(s.dtStart),
          calendarYear_(s.nCalendarYear), workDayCount_(s.aWorkDayCount), workDays_(s.aWorkDays),
          weekday_(s.aWeekday), lastWorkDay_(s.aLastWorkDay), monthDays_(aMonthDays),
          weekdayFirst_(nWeekdayYearFirst), weekdayLast_(nWeekdayYearLast) {
        s.bWorkSaturdays = s.bWorkSundays = 1;
        bCalendarDirty = 1;
        PrepareCalendarYear(s.dtEnd.nYear);
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
        s.nWeekStartIndex = 0;
    }
    ~AllDaysWorked() {
        s_.bWorkSaturdays = saturdays_;
        s_.bWorkSundays = sundays_;
        s_.nWeekStartIndex = weekStart_;
        s_.dtStart = start_;
        bCalendarDirty = 1;
        s_.lSpanDays = span_;
        s_.nCalendarYear = calendarYear_;
        s_.aWorkDayCount = workDayCount_;
        s_.aWorkDays = workDays_;
        s_.aWeekday = weekday_;
        s_.aLastWorkDay = lastWorkDay_;
        aMonthDays = monthDays_;
        nWeekdayYearFirst = weekdayFirst_;
        nWeekdayYearLast = weekdayLast_;
    }
    AllDaysWorked(const AllDaysWorked&) = delete;
    AllDaysWorked& operator=(const AllDaysWorked&) = delete;

  private:
    SCHED& s_;
    int16_t saturdays_, sundays_, weekStart_;
    int32_t span_;
    DATEREC start_;
    int16_t calendarYear_;
    decltype(SCHED::aWorkDayCount) workDayCount_;
    decltype(SCHED::aWorkDays) workDays_;
    decltype(SCHED::aWeekday) weekday_;
    decltype(SCHED::aLastWorkDay) lastWorkDay_;
    std::array<int16_t, 12> monthDays_;
    int16_t weekdayFirst_, weekdayLast_;
};

// The ISO table into pos and labels; the interval count, or -1 past the limit.
int buildIsoTable(int f, int16_t* pos, int16_t* labels) {
    SCHED& s = *lpSched;
    AllDaysWorked guard(s);
    const DATEREC start = s.dtStart;
    const int wd = CalcWeekday(start.nMonth, start.nDay, start.nYear);
    long monday = DaySerial(start.nMonth, start.nDay, start.nYear);
    if (wd == 0)
        monday += 1;
    else if (wd != 1)
        monday -= wd - 1;
    const DATEREC firstBoundary = DateOfSerial(monday + 7);
    if (s.lSpanDays == 0) s.lSpanDays = 1;
    const int n = weekBoundaries(DayNumberFromDate(&firstBoundary), 7L * f, FALSE, pos);
    if (n < 0) return -1;
    for (int i = 0; i < n; ++i) {
        const long first = i == 0 ? monday : monday + 7 + 7L * f * (i - 1);
        const DATEREC d = DateOfSerial(first);
        labels[i] = int16_t(IsoWeekNumber(d.nMonth, d.nDay, d.nYear));
    }
    return n;
}

// The day-of-month and running-number table into pos and labels; the interval count,
// or -1 past the limit.
int buildWeekTable(int format, int f, int16_t* pos, int16_t* labels) {
    SCHED& s = *lpSched;
    const DATEREC first = firstWeekEnd(s);
    if (s.lSpanDays == 0) s.lSpanDays = 1;
    const LONG step = LONG(workWeek(s)) * f;
    const LONG dn1 = DayNumberFromDate(&first);
    const int n = weekBoundaries(dn1, step, TRUE, pos);
    if (n < 0) return -1;
    if (format == 1 || format == 2 || format < 1 || format > 4) {
        for (int i = 0; i < n; ++i) {
            const DATEREC d = i == 0 ? first : dateOfDay(dn1 + step * i);
            labels[i] = int16_t(format == 1 ? weekStartDay(s, d) : d.nDay);
        }
    }
    return n;
}

} // namespace

void DrawWeeklyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawWeeklyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (spansTooManyYears(s)) return;
    const int f = weekFrequency(frequency);
    const int labelFormat = format >= 1 && format <= 5 ? format : 2;
    int16_t* pos = HeadTablePositions(HWB_WEEK);
    int16_t* labels = HeadTablePositions(HWB_WEEK_LABEL);
    int n = s.nWeekHeadWork;
    const bool stored = HeadTableReusable(HWB_WEEK, 4, labelFormat, f) && n >= 0 &&
                        n <= kMaxWeekIndex;
    if (!stored) {
        n = labelFormat == 5 ? buildIsoTable(f, pos, labels)
                             : buildWeekTable(labelFormat, f, pos, labels);
        if (n < 0) {
            ShowHeadingMessage(nullptr, kMsgWeeksNoRoom);
            s.nWeekHeadWork = -1;
            ForgetHeadTable(HWB_WEEK);
            return;
        }
        s.nWeekHeadWork = int16_t(n);
        StoreHeadTableKey(HWB_WEEK, 4, labelFormat, f);
    }
    drawWeekRow(row, labelFormat, f, startNumber, pos, labels, n, yTop, yBottom);
}

void DrawWeeklyGridLines(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                         int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawWeeklyGridLines",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (spansTooManyYears(s) || s.dtStart.nYear < 1900) return;
    const int f = weekFrequency(frequency);
    const DATEREC first = firstWeekEnd(s);
    if (s.lSpanDays == 0) s.lSpanDays = 1;
    const LONG week = workWeek(s);
    const LONG dn1 = DayNumberFromDate(&first) + week * (f - 1);
    int16_t* pos = HeadTablePositions(HWB_WEEK_GRID);
    const int n = weekBoundaries(dn1, week * f, TRUE, pos);
    s.nWeekGridWork = int16_t(n);
    const int right = HeadingRightEdge();
    for (int i = 0; i < n; ++i)
        if (pos[i] < right) DrawHeadingSeparator(pos[i], yTop, yBottom, TRUE);
}
