// Yearly headings (calendar, two-digit, quoted, generic and fiscal years), the yearly
// and fiscal-yearly grid lines, and the quarterly headings and grid.
#include "render/heading_drawers.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "platform/res.h"
#include "render/call_log.h"
#include "render/heading_rows.h"
#include "render/heading_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr UINT kMsgMaxQuarters = 42;
constexpr UINT kMsgMaxYears = 44;
// With at most 99 intervals a table needs 100 entries, as interval i runs from pos[i] to pos[i +
// 1].
constexpr int kMaxYearIntervals = 99;
constexpr int kMaxQuarterIntervals = 99;

enum class YearKind { Calendar, Fiscal };

// A frequency of 0 becomes 1 and -2 becomes 2, so yearCount can divide by the result.
int yearFrequency(int frequency) {
    return std::clamp(std::abs(frequency), 1, 100);
}

// Gives an upper bound, not the exact number of intervals: 2020 to 2024 gives 6 at a frequency of
// 1 and 3 at a frequency of 2. Table entries past the chart's end are set to the right edge, and
// the drawers skip the intervals of no width this leaves.
int yearCount(const SCHED& s, int f) {
    return (s.dtEnd.nYear - s.dtStart.nYear + 1 + f) / f;
}

// x of a boundary date, and whether it lies within the chart's span.
int32_t dateX(const DATEREC& d, LONG* dn) {
    *dn = DayNumberFromDate(&d);
    return HeadingBoundaryX(*dn, FALSE);
}

// Fills pos[0..n] with the year boundaries starting in month M of each year; the count
// of intervals, 0 when there is no span.
int buildYearTable(YearKind kind, int f, int n, int16_t* pos) {
    const SCHED& s = *lpSched;
    const int left = s.nDateLeft, right = HeadingRightEdge();
    const int firstMonth = kind == YearKind::Fiscal ? FiscalMonthIndex(s) + 1 : 1;
    const bool align = s.nMonthAlign != 0;
    n = std::max(n, 1);
    pos[0] = TableX(left);
    // The first boundary is the first day of a new year after the chart's start. With fiscal years
    // from October, a start in March 2021 has it in October 2021, while a start in November 2021
    // at a frequency of 1 has it in October 2022.
    const int y1 = s.dtStart.nMonth >= firstMonth ? s.dtStart.nYear + f : s.dtStart.nYear;
    DATEREC d{};
    LONG dn = -1;
    int32_t x = right;
    // The first boundary ignores the month alignment when the chart starts in that same month; the
    // later ones follow the setting alone.
    if (HeadingMonthStart(y1, firstMonth, align && s.dtStart.nMonth != firstMonth, &d)) {
        x = dateX(d, &dn);
        if (dn < 1 || x < 0 || x < left) x = right;
    } else {
        // A month without a start counts as lying past the span, so the test below closes the
        // table with one interval.
        dn = s.lSpanDays + 1;
    }
    pos[1] = TableX(x);
    // The first boundary lies beyond the chart, so one interval covers the whole width and no
    // later year is looked up.
    if (dn > s.lSpanDays) {
        pos[1] = TableX(right);
        return 1;
    }
    for (int k = 2; k <= n; ++k) {
        int32_t xk = right;
        if (HeadingMonthStart(y1 + (k - 1) * f, firstMonth, align, &d)) {
            xk = dateX(d, &dn);
            if (dn < 1 || dn > s.lSpanDays || xk > right) xk = right;
        }
        pos[k] = TableX(xk);
    }
    // The last entry is the right edge whatever the loop found, so the final interval ends with
    // the heading.
    pos[n] = TableX(right);
    return n;
}

// The table of a calendar, fiscal or grid row: the stored one on a screen repaint, else
// built anew. The interval count, or -1 when refused.
int yearTable(int buffer, int16_t& count, YearKind kind, int unit, int format, int frequency,
              int16_t** pos) {
    SCHED& s = *lpSched;
    const int f = yearFrequency(frequency);
    *pos = HeadTablePositions(buffer);
    // The buffer holds positions only, so the interval count lives in the chart's own field. It is
    // checked as well because the drawers read pos[count], which must lie inside the buffer.
    if (HeadTableReusable(buffer, unit, format, frequency) && count >= 1 &&
        count < HeadTableCapacity(buffer))
        return count;
    const int n = yearCount(s, f);
    if (n > kMaxYearIntervals) {
        // The stored key is dropped on refusal, so a later repaint can't take an older table for
        // this one. Callers get -1, which also makes a plain loop up to the count do nothing.
        ForgetHeadTable(buffer);
        return -1;
    }
    count = int16_t(buildYearTable(kind, f, n, *pos));
    StoreHeadTableKey(buffer, unit, format, frequency);
    return count;
}

// Fiscal labels ignore the format. The two-digit forms count from 2000 once that year is reached,
// so a chart from 1998 shows 98, 99, 00; the width of 2 is a minimum, and 2105 comes out as 105.
void yearLabel(char* out, size_t size, YearKind kind, int format, int year, int startYear) {
    if (kind == YearKind::Fiscal) {
        std::snprintf(out, size, "FY%02d", TwoDigitYear(year, startYear));
    } else if (format == 2) {
        std::snprintf(out, size, "%02d", TwoDigitYear(year, startYear));
    } else if (format == 3) {
        std::snprintf(out, size, "'%02d", TwoDigitYear(year, startYear));
    } else {
        std::snprintf(out, size, "%d", year);
    }
}

// The year that names the first fiscal interval.
int firstFiscalYear(const SCHED& s) {
    int year = s.dtStart.nYear;
    if (s.bFiscalYearAdd1) ++year;
    if (s.bFiscalYearSub1) --year;
    const int m = FiscalMonthIndex(s);
    const int start = s.dtStart.nMonth;
    // A fiscal year starting in January to June, stored below 12, is named after the calendar year
    // it starts in: with an April start (index 3), February 2024 belongs to 2023. Otherwise it
    // takes the year after its start: with an October start (index 9), October 2024 belongs to
    // 2025. A stored 53 also means April but follows the second rule, so April 2024 gives 2025.
    if (m < 6 && s.nFiscalYearMonth < 12) {
        if (start <= m) --year;
    } else if (start > m) {
        ++year;
    }
    return year;
}

void drawYearRow(YearKind kind, int row, int format, int frequency, int yTop, int yBottom) {
    SCHED& s = *lpSched;
    // An impossible range answers the limit before the missing span, as the steps go.
    const int f = yearFrequency(frequency);
    if (yearCount(s, f) > kMaxYearIntervals) {
        ShowHeadingMessage(nullptr, kMsgMaxYears);
        return;
    }
    if (s.lSpanDays == 0) {
        ReportHeadingError("Error #GR2-01");
        return;
    }
    const int buffer = kind == YearKind::Fiscal ? HWB_FISCAL : HWB_YEAR;
    // A reference, because yearTable writes the new interval count back into the chart for the
    // next repaint.
    int16_t& count = kind == YearKind::Fiscal ? s.nFiscalHeadWork : s.nYearHeadWork;
    int16_t* pos = nullptr;
    // The calendar formats all use 1 in the key, since they differ in their labels and not in
    // their boundaries.
    const int n = yearTable(buffer, count, kind, 1, kind == YearKind::Fiscal ? 5 : 1, frequency,
                            &pos);
    if (n < 0) return;
    const bool hidden = HeadingLabelsHidden(row, yTop);
    const int yText = HeadingTextTop(yTop, yBottom, 9);
    int year = kind == YearKind::Fiscal ? firstFiscalYear(s) : s.dtStart.nYear;
    // The year advances in the loop header so that an interval skipped for having no width still
    // uses up its year.
    for (int i = 0; i < n; ++i, year += f) {
        const int32_t x0 = pos[i], x1 = pos[i + 1];
        const int width = DeviceWidth(x0, x1);
        if (x1 == x0) continue;
        char label[16];
        yearLabel(label, sizeof label, kind, format, year, s.dtStart.nYear);
        // A label wider than its interval is left out, but the separator is still drawn.
        if (!hidden && width >= HeadingLabelWidth(label))
            DrawHeadingLabel(label, x0, x1, yText, row);
        DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
    }
}

// Generic year numbers: a local table, recomputed at every call.
void drawGenericYears(int row, int frequency, int startNumber, int yTop, int yBottom) {
    SCHED& s = *lpSched;
    const int f = yearFrequency(frequency);
    const int n = yearCount(s, f);
    if (n >= kMaxYearIntervals + 1) {
        ShowHeadingMessage(nullptr, kMsgMaxYears);
        return;
    }
    if (s.lSpanDays == 0 || n < 1) return;
    const int left = s.nDateLeft, right = HeadingRightEdge();
    int16_t pos[kMaxYearIntervals + 2];
    pos[0] = TableX(left);
    int intervals = n;
    // Boundaries are the January starts of every f-th year after the start year. The first one at
    // or past the right edge ends the table, so no intervals of no width pile up behind it.
    for (int k = 1; k <= n; ++k) {
        DATEREC d{};
        int32_t x = right;
        if (HeadingMonthStart(s.dtStart.nYear + k * f, 1, false, &d)) {
            LONG dn = 0;
            x = dateX(d, &dn);
            if (dn < 1 || x > right) x = right;
        }
        pos[k] = TableX(x);
        if (x >= right) {
            intervals = k;
            break;
        }
    }
    pos[intervals] = TableX(right);
    const bool hidden = HeadingLabelsHidden(row, yTop);
    const int yText = HeadingTextTop(yTop, yBottom, 9);
    for (int i = 0; i < intervals; ++i) {
        const int32_t x0 = pos[i], x1 = pos[i + 1];
        if (x1 == x0) continue;
        char label[16];
        // The sum is made in 64 bits so that a large start number can't overflow. The sign is
        // dropped: from -2 in steps of 1 the labels read 2, 1, 0, 1.
        std::snprintf(label, sizeof label, "%lld", std::llabs(int64_t(startNumber) + int64_t(i) * f));
        if (!hidden && DeviceWidth(x0, x1) >= HeadingLabelWidth(label))
            DrawHeadingLabel(label, x0, x1, yText, row);
        DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
    }
}

// ---- Quarters ----

// Quarter 1..4 of a month when the fiscal year starts in month F.
int quarterOf(int month, int firstMonth) {
    // Adding 12 keeps the remainder from going negative: February with a year from October gives
    // (2 - 10 + 12) % 12 = 4, which is quarter 2.
    return ((month - firstMonth + 12) % 12) / 3 + 1;
}

// The quarter must be 1 to 4, as it indexes the word list directly. Formats without a case of
// their own print the bare number.
void quarterLabel(char* out, size_t size, int format, int quarter, int year, long counter) {
    static const char* const words[4] = {"First", "Second", "Third", "Fourth"};
    // The second remainder brings a negative year into 0..99 too.
    const int yy = ((year % 100) + 100) % 100;
    switch (format) {
    case 1: {
        // The buffer starts zeroed, so a string that can't be loaded gives an empty label; a
        // longer one is cut to four characters.
        char roman[16] = {};
        LoadString(HINSTANCE{}, UINT(11 + quarter), roman, sizeof roman);
        roman[4] = 0;
        std::snprintf(out, size, "%s", roman);
        break;
    }
    case 3: std::snprintf(out, size, "%s", words[quarter - 1]); break;
    case 4: std::snprintf(out, size, "Q%d", quarter); break;
    case 5: std::snprintf(out, size, "%dQ'%02d", quarter, yy); break;
    case 6: std::snprintf(out, size, "Q%d'%02d", quarter, yy); break;
    case 7: std::snprintf(out, size, "%ld", counter); break;
    default: std::snprintf(out, size, "%d", quarter); break;
    }
}

} // namespace

void DrawYearlyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawYearlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    // Only the generic years use the start number. Any format other than 4 or 5 is drawn as
    // calendar years.
    if (format == 4)
        drawGenericYears(row, frequency, startNumber, yTop, yBottom);
    else if (format == 5)
        drawYearRow(YearKind::Fiscal, row, format, frequency, yTop, yBottom);
    else
        drawYearRow(YearKind::Calendar, row, format, frequency, yTop, yBottom);
}

void DrawYearlyGridLines(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                         int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawYearlyGridLines",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (s.lSpanDays == 0) {
        ReportHeadingError("Error #GR2-01");
        return;
    }
    // Calendar and fiscal grids share one buffer and one count, so the 5 or 1 passed as the key's
    // format is what keeps one from reusing the other's lines.
    const YearKind kind = format == 5 ? YearKind::Fiscal : YearKind::Calendar;
    int16_t* pos = nullptr;
    // More than 99 intervals draw nothing, with no message in grid mode.
    const int n = yearTable(HWB_YEAR_GRID, s.nYearGridWork, kind, 0, format == 5 ? 5 : 1,
                            frequency, &pos);
    for (int i = 0; i < n; ++i)
        if (pos[i + 1] != pos[i]) DrawHeadingSeparator(pos[i], yTop, yBottom, TRUE);
}

void DrawQuarterlyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                          int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawQuarterlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    // The frequency only steps the running number of format 7. Boundaries fall at every quarter
    // whatever it is, which is why the table key holds 0 for it.
    const int f = std::min(std::abs(frequency), 20);
    const int fiscal = FiscalMonthIndex(s);
    const int firstMonth = fiscal + 1;
    const int startMonth = std::clamp<int>(s.dtStart.nMonth, 1, 12);
    const int endMonth = std::clamp<int>(s.dtEnd.nMonth, 1, 12);
    // Four quarters a year, less the whole ones after the end month and before the start month:
    // May 2023 to August 2024 gives 8 - 1 - 1 = 6.
    int n = (s.dtEnd.nYear - s.dtStart.nYear + 1) * 4 - (12 - endMonth) / 3 - (startMonth - 1) / 3;
    if (n > kMaxQuarterIntervals) {
        if (!bGrid) ShowHeadingMessage(nullptr, kMsgMaxQuarters);
        ForgetHeadTable(HWB_QUARTER);
        return;
    }
    // Unlike the yearly rows, this one goes on after the error: it takes the span from the end
    // date and stores it in the chart.
    if (s.lSpanDays == 0) {
        ReportHeadingError("Error #GR2-02");
        const LONG end = DayNumberFromDate(&s.dtEnd);
        if (end > 0) s.lSpanDays = end;
    }
    const int left = s.nDateLeft, right = HeadingRightEdge();
    const int buffer = HWB_QUARTER;
    int16_t* pos = HeadTablePositions(buffer);
    const int capacity = HeadTableCapacity(buffer);
    // The grid and the heading build the same boundaries; the format picks only labels.
    const int keyFormat = 0;
    if (HeadTableReusable(buffer, 2, keyFormat, 0) && s.nQuarterHeadWork >= 1 &&
        s.nQuarterHeadWork < capacity) {
        n = s.nQuarterHeadWork;
    } else {
        n = std::max(n, 0);
        pos[0] = TableX(left);
        int month = startMonth, year = s.dtStart.nYear;
        // Keeps one place free behind the last boundary for the closing entry; with 101 positions
        // the last boundary is entry 99.
        const int lastEntry = std::min(kMaxQuarterIntervals, capacity - 2);
        for (int i = 1; i <= n; ++i) {
            // The first month of the next quarter.
            const int q = quarterOf(month, firstMonth);
            // With a year from October, February is in quarter 2, so next is (9 + 6) % 12 + 1 = 4
            // and the month moves on 2 to April. From then on each step is 3 months.
            const int next = (firstMonth - 1 + 3 * q) % 12 + 1;
            const int ahead = (next - month + 12) % 12;
            month += ahead == 0 ? 12 : ahead;
            while (month > 12) {
                month -= 12;
                ++year;
            }
            DATEREC d{int16_t(month), 1, int16_t(year), 0};
            if (s.nMonthAlign) {
                // A failed lookup falls back to the first of the month, so each quarter keeps a
                // boundary and the labels stay in step.
                if (!HeadingMonthStart(year, month, true, &d)) d = DATEREC{int16_t(month), 1, int16_t(year), 0};
            } else {
                const int day = FirstWorkDayFrom(1, month, year);
                if (day > 0 && day < GregorianMonthLength(month, year)) d.nDay = int16_t(day);
            }
            const LONG dn = DayNumberFromDate(&d);
            int32_t x = right;
            // A boundary outside the span collapses onto the right edge, leaving an interval of no
            // width.
            if (dn >= 0 && dn <= s.lSpanDays) x = HeadingBoundaryX(dn, FALSE);
            if (i == 1 && (x < 0 || x < left)) x = right;
            pos[std::min(i, lastEntry)] = TableX(x);
        }
        // The closing entry after the last quarter start.
        if (pos[std::min(n, lastEntry)] <= right) ++n;
        n = std::min(n, capacity - 1);
        pos[n] = TableX(right);
        s.nQuarterHeadWork = int16_t(n);
        StoreHeadTableKey(buffer, 2, keyFormat, 0);
    }

    // Labels: the year of the first quarter and its number.
    int year = s.dtStart.nYear;
    // Follows the same naming rule as firstFiscalYear, with the start month held to 1..12.
    if (fiscal < 6 && s.nFiscalYearMonth < 12) {
        if (startMonth <= fiscal) --year;
    } else if (startMonth > fiscal) {
        ++year;
    }
    int quarter = quarterOf(startMonth, firstMonth);
    long counter = startNumber;
    const bool hidden = bGrid ? true : HeadingLabelsHidden(row, yTop);
    const int yText = bGrid ? 0 : HeadingTextTop(yTop, yBottom, 9);
    // The closing entry always leaves an interval of no width at the end: the last
    // quarter is the last interval that has a width.
    int lastQuarter = n - 1;
    while (lastQuarter > 0 && pos[lastQuarter] == pos[lastQuarter + 1])
        --lastQuarter;
    for (int i = 0; i < n; ++i) {
        char label[24];
        quarterLabel(label, sizeof label, format, quarter, year, counter);
        const int32_t x0 = pos[i], x1 = pos[i + 1];
        // Only the last visible quarter has to fit its label; if it doesn't, the row ends there
        // without its label or separator. Earlier quarters are labelled however narrow they are.
        // The test runs for the grid too, so the label format can decide whether the last grid
        // line appears.
        if (DeviceWidth(x0, x1) < HeadingLabelWidth(label) && i >= lastQuarter) break;
        if (x0 < right) {
            if (bGrid) {
                DrawHeadingSeparator(x0, yTop, yBottom, TRUE);
            } else {
                if (!hidden) DrawHeadingLabel(label, x0, x1, yText, row);
                DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
            }
        }
        counter += f;
        // The year changes after quarter 4 and not at January, so the labels carry the fiscal
        // year.
        if (++quarter > 4) {
            quarter = 1;
            ++year;
        }
    }
}
