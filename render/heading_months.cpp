// Monthly headings (full, three-letter or one-letter names by the room available, month
// numbers, names or numbers with the year, a counter) and the monthly grid lines.
#include "render/heading_drawers.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/holidays.h"
#include "core/sched.h"
#include "render/call_log.h"
#include "render/heading_rows.h"
#include "render/heading_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kMsgMaxMonths = 41;
// Bounds both the estimate and the drawing loop: an estimate of 399 is accepted, 400 is refused.
constexpr int kMaxMonthIntervals = 399;

// Drops the sign and forces 1..12, so -3 becomes 3, 0 becomes 1 and 20 becomes 12. The divisions
// by f below rely on it not being 0.
int monthFrequency(int frequency) {
    return std::clamp(std::abs(frequency), 1, 12);
}

// Rounds up for positive a (11 / 3 gives 4); for zero or negative a it is plain division, which
// truncates towards zero. b must be positive.
int ceilDiv(int a, int b) {
    return a <= 0 ? a / b : (a + b - 1) / b;
}

// The estimate of the number of intervals, which bounds the walk and the limit.
long monthEstimate(const SCHED& s, int f) {
    // Within one year or two adjacent years this is the count of months divided by f: November to
    // February gives 2 - 11 + 13 = 4. Over longer spans it is a generous bound: March 2020 to May
    // 2022 with f = 1 gives 24 + 9 + 5 + 1 = 39 for 27 months.
    const long sm = s.dtStart.nMonth, em = s.dtEnd.nMonth;
    const long years = long(s.dtEnd.nYear) - s.dtStart.nYear;
    if (years == 0) return (em - sm + 1) / f;
    if (years == 1) return (em - sm + 13) / f;
    const long y = years + (sm == 1 && em == 12 ? 1 : 0);
    const long a = sm != 1 ? ceilDiv(int(12 - sm), f) : 0;
    const long e = ceilDiv(int(em), f);
    return y * 12 / f + a + e + 1;
}

// Interval i runs from pos[i] to pos[i + 1], so pos holds n + 1 entries. The table does not own
// them: they lie in the chart's work buffer or in the shared scratch table.
struct MonthTable {
    int16_t* pos;
    int n;    // intervals
    int last; // index of the first boundary placed at the right edge
};

// The heading drawer shows a message for TooMany only; the grid drawer returns silently on either
// failure.
enum class MonthBuild { Built, TooMany, Nothing };

// The month boundaries into buffer k; refused past the limit, nothing for a negative
// estimate (an end before the start).
MonthBuild buildMonthTable(int k, int f, MonthTable* t) {
    SCHED& s = *lpSched;
    // Both refusals come before the first write, so a refused build leaves the buffer and *t as
    // they were.
    const long estimate = monthEstimate(s, f);
    if (estimate > kMaxMonthIntervals) return MonthBuild::TooMany;
    if (estimate < 0) return MonthBuild::Nothing;
    const int left = s.nDateLeft, right = HeadingRightEdge();
    const bool align = s.nMonthAlign != 0;
    const bool divisions = nLastMonthDiv >= 0;
    int16_t* pos = HeadTablePositions(k);
    // One entry is held back because n intervals need n + 1 boundaries.
    const int cap = HeadTableCapacity(k) - 1;
    int n = int(std::min<long>(estimate, cap));
    int last = -1;
    pos[0] = TableX(left);
    // Written back to the chart, so later readers of the span see 1 as well.
    if (s.lSpanDays == 0) s.lSpanDays = 1;
    // The walk starts from the chart's own start date, not the first of its month, so the first
    // interval may be a partial month.
    int year = s.dtStart.nYear, month = s.dtStart.nMonth, day = s.dtStart.nDay;
    for (int i = 1; i <= n; ++i) {
        bool exists = true;
        // Goes month by month even when f is larger, because each start found may lie in a
        // neighbouring month and decides which month to ask for next.
        for (int step = 0; step < f && exists; ++step) {
            // A division start late in the month before stays in its own period.
            const int ahead = align && divisions && day > 15 ? 2 : 1;
            // With a division start of 28 January the period is February's, so the next month
            // asked for is 1 + 2 = 3. Sums past 12 are carried into the year by HeadingMonthStart.
            DATEREC d{};
            exists = HeadingMonthStart(year, month + ahead, align, &d);
            if (exists) {
                year = d.nYear;
                month = d.nMonth;
                day = d.nDay;
            }
        }
        int32_t x = right;
        if (exists) {
            const DATEREC d{int16_t(month), int16_t(day), int16_t(year), 0};
            x = HeadingBoundaryX(DayNumberFromDate(&d), FALSE);
        }
        // Only the first boundary to reach the right edge is noted in last; the later ones are
        // still filled in, so pos is defined up to n.
        if (x >= right) {
            x = right;
            if (last < 0) last = i;
        }
        pos[i] = TableX(x);
        // Ends the table early when no month start was found, the day is negative or the position
        // runs backwards. This keeps pos from decreasing, and the closing boundary goes to the
        // right edge.
        if (!exists || day < 0 || pos[i] < pos[i - 1]) {
            n = i;
            pos[n] = TableX(right);
            last = i;
            break;
        }
    }
    // If no boundary reached the edge, the final one is moved there and its interval takes up the
    // remainder.
    if (last < 0) last = n;
    pos[n] = TableX(right);
    t->pos = pos;
    t->n = n;
    t->last = last;
    return MonthBuild::Built;
}

// The label month and year advanced by f plain months.
void advanceMonth(int* month, int* year, int f) {
    *month += f;
    // November plus 3 gives 14, which becomes February of the next year. The labels count calendar
    // months this way, independently of the dates behind the boundaries.
    while (*month > 12) {
        *month -= 12;
        ++*year;
    }
}

// How many characters of a month's long name fit: 10, 3 or 1.
int nameLength(const MonthTable& t) {
    // With more than two intervals the first is ignored, since a partial first month would
    // otherwise shorten every name.
    const int first = t.n <= 2 ? 0 : 1;
    auto fits = [&](const char* probe) {
        // A name may fill at most 95% of its interval: a probe 57 wide needs 60. Zero-width
        // intervals, such as those collapsed at the right edge, are not counted.
        const double need = HeadingLabelWidth(probe) / 0.95;
        for (int i = first; i < t.n; ++i) {
            const int w = DeviceWidth(t.pos[i], t.pos[i + 1]);
            if (w > 0 && w < need) return false;
        }
        return true;
    };
    // Nine letters is the length of the longest English month name; the result is used as a printf
    // precision, so 10 leaves such names whole.
    if (fits("ZZZZZZZZZ")) return 10;
    return fits("ZZZ") ? 3 : 1;
}

void monthLabel(char* out, size_t size, const SCHED& s, int format, int month, int year, long p,
                int h) {
    const int m = std::clamp(month, 1, 12) - 1;
    // The second remainder keeps the result in 0..99 for a negative year too.
    const int yy = ((year % 100) + 100) % 100;
    switch (format) {
    case 2: std::snprintf(out, size, "%d", month); break;
    case 3: std::snprintf(out, size, "%.8s'%02d", s.aDateNames[m].szMonthShort, yy); break;
    case 4: std::snprintf(out, size, "%d'%02d", month, yy); break;
    // p is the counter less one, so this prints the counter's absolute value: p = 0 gives 1, p =
    // -1 gives 0 and p = -2 gives 1.
    case 5: std::snprintf(out, size, "%ld", p >= 0 ? p + 1 : std::labs(p) - 1); break;
    default: std::snprintf(out, size, "%.*s", h, s.aDateNames[m].szMonthName); break;
    }
}

} // namespace

void DrawMonthlyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                        int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawMonthlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    const int f = monthFrequency(frequency);
    // Starts from what the last stored build left behind: positions in the buffer, n in the
    // drawer's first own word and last in nMonthHeadWork.
    MonthTable t{HeadTablePositions(HWB_MONTH), HeadTableWord(HWB_MONTH, 0), s.nMonthHeadWork};
    // Format is passed as 0 because it does not affect the positions, so a change of label style
    // reuses the table. The key does not cover n and last, hence their own range checks before pos
    // is indexed.
    const bool stored = HeadTableReusable(HWB_MONTH, 3, 0, f) && t.n >= 0 &&
                        t.n < HeadTableCapacity(HWB_MONTH) && t.last >= 0 && t.last <= t.n;
    if (!stored) {
        const MonthBuild built = buildMonthTable(HWB_MONTH, f, &t);
        if (built != MonthBuild::Built) {
            if (built == MonthBuild::TooMany) ShowHeadingMessage(nullptr, kMsgMaxMonths);
            // Clearing the key and the last index makes the next paint build again instead of
            // reusing an older table.
            ForgetHeadTable(HWB_MONTH);
            s.nMonthHeadWork = -1;
            return;
        }
        s.nMonthHeadWork = int16_t(t.last);
        HeadTableWord(HWB_MONTH, 0) = t.n;
        // Stored after the build, because the build may turn a zero span into 1 and the span is
        // part of the key; stored earlier, the key would not match at the next paint.
        StoreHeadTableKey(HWB_MONTH, 3, 0, f);
    }
    const int right = HeadingRightEdge();
    const int h = format == 1 ? nameLength(t) : 10;
    const bool hidden = HeadingLabelsHidden(row, yTop);
    const int yText = HeadingTextTop(yTop, yBottom, 9);
    const int deviceRight = DeviceX(right);
    int month = std::clamp<int>(s.dtStart.nMonth, 1, 12), year = s.dtStart.nYear;
    long p = long(startNumber) - 1;
    for (int i = 0; i <= t.last && i < kMaxMonthIntervals; ++i) {
        if (i < t.n) {
            char label[40];
            monthLabel(label, sizeof label, s, format, month, year, p, h);
            const int32_t x0 = t.pos[i], x1 = t.pos[i + 1];
            const int width = HeadingLabelWidth(label);
            const int room = DeviceWidth(x0, x1);
            const int centre = (DeviceX(x0) + DeviceX(x1)) / 2;
            bool draw;
            // A label wider than its interval is dropped in the first interval; elsewhere it needs
            // its centre plus a quarter of its width left of the edge. With width 40, centre 490
            // and edge 500, 490 + 10 is not below 500, so it is skipped.
            if (width > room)
                draw = i > 0 && centre + width / 4 < deviceRight;
            else
                draw = centre < deviceRight;
            if (draw && !hidden) DrawHeadingLabel(label, x0, x1, yText, row);
            // Drawn even when the label is hidden or left out.
            DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
        }
        // Steps once per boundary so that month, year and counter stay level with index i.
        advanceMonth(&month, &year, f);
        p += f;
    }
}

void DrawMonthlyGridLines(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                          int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawMonthlyGridLines",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    // The grid's table is rebuilt at every paint.
    MonthTable t{};
    // Uses a buffer of its own, so the heading's stored table stays intact, and stores no key.
    if (buildMonthTable(HWB_MONTH_GRID, monthFrequency(frequency), &t) != MonthBuild::Built) return;
    s.nMonthGridWork = int16_t(t.last);
    const int right = HeadingRightEdge();
    for (int i = 0; i <= t.last && i < t.n; ++i) {
        // Grid mode of DrawHeadingSeparator does not test the right edge, so the loop must stop
        // here itself.
        if (t.pos[i] >= right) break;
        DrawHeadingSeparator(t.pos[i], yTop, yBottom, TRUE);
    }
}
