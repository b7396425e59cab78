// Daily headings (day of the month, weekday names, counters) and the daily grid; hourly
// headings over the working window and the quarter-hour, half-hour and hourly grids;
// minute headings and the minute grid. Each reports its failure once until it draws
// again.
#include "render/heading_drawers.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "core/vert_grid.h"
#include "platform/mem.h"
#include "render/call_log.h"
#include "render/heading_rows.h"
#include "render/heading_tables.h"
#include "shell/program_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kMsgMemory = 16;
constexpr UINT kMsgTooManyDays = 39;
// Shown for a full minute table as well.
constexpr UINT kMsgTooManyHours = 40;
// The highest index a walk may fill. Tables hold two entries more, for index 0 and the closing
// right edge: with 498 there are 500 entries and the edge lands at 499 at the latest.
constexpr int kMaxDayIndex = 398;
constexpr int kMaxFullHourIndex = 498;
constexpr int kMaxHalfHourIndex = 998;
constexpr int kMaxQuarterHourIndex = 1998;
constexpr int kMaxMinuteIndex = 4998;

// The once-only switch of a drawer: a failure is shown while it is armed. Only a drawn
// heading row arms it again: grid lines that draw while a row of the same unit keeps
// failing would otherwise bring its box back at every paint.
struct Switch {
    // May be null; the switch then counts as armed for good, and fail and arm do nothing.
    int16_t* word;
    bool armed() const { return !word || *word != 0; }
    void fail() const {
        if (word) *word = 0;
    }
    void arm() const {
        if (word) *word = 1;
    }
};

// The working window in minutes of the day; one whose end is not after its start counts
// as the whole day.
struct WorkWindow {
    int startHour, startMinute, endHour, endMinute;
    long perDay; // work minutes of one day
};

WorkWindow workWindow(const SCHED& s) {
    WorkWindow w{s.nWorkStartHour, s.nWorkStartMinute, s.nWorkEndHour, s.nWorkEndMinute, 0};
    // From 8:30 to 17:00 this is 9 * 60 + 0 - 30 = 510 minutes.
    w.perDay = (long(w.endHour) - w.startHour) * 60 + w.endMinute - w.startMinute;
    // Keeps perDay above zero, which the divisions by the total and the modulo in minuteLabel
    // need.
    if (w.perDay <= 0) w = WorkWindow{0, 0, 24, 0, 24 * 60};
    return w;
}

// x of a minute offset from the chart start over T work minutes.
int32_t minuteX(double m, double total, int left, int right) {
    // Clamped to the 16-bit range while still a double. Minute 240 of 480 between 100 and 500
    // gives 300. The total must not be zero, so callers turn away an empty span first.
    return int32_t(std::clamp(m * (right - left) / total + left, -32768.0, 32767.0));
}

// A zero-filled table of n positions through the memory layer.
struct GlobalTable {
    HGLOBAL h = nullptr;
    // Stays null when the allocation or the lock fails; users test this before writing.
    int16_t* p = nullptr;
    explicit GlobalTable(int n) {
        h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(n) * 2);
        if (h) p = static_cast<int16_t*>(GlobalLock(h));
    }
    // Frees the block on every way out of a drawer, early returns included. Copying is barred
    // because two owners would free it twice.
    ~GlobalTable() {
        if (h) {
            GlobalUnlock(h);
            GlobalFree(h);
        }
    }
    GlobalTable(const GlobalTable&) = delete;
    GlobalTable& operator=(const GlobalTable&) = delete;
};

// Text of hour j, where both 0 and 24 can stand for midnight. Format 2 gives 12 for either and 1
// for 13; format 3 adds the am or pm text; format 4 writes 8 as 0800 and 24 as 0000; format 5 is a
// plain counter; the others show 0 as 24.
void hourLabel(char* out, size_t size, int format, long j) {
    switch (format) {
    case 2:
        std::snprintf(out, size, "%ld", j == 0 ? 12 : (j > 12 ? j - 12 : j));
        break;
    case 3:
        if (j == 0 || j == 24)
            std::snprintf(out, size, "12%s", szAmText);
        else if (j < 12)
            std::snprintf(out, size, "%ld%s", j, szAmText);
        else if (j == 12)
            std::snprintf(out, size, "12%s", szPmText);
        else
            std::snprintf(out, size, "%ld%s", j - 12, szPmText);
        break;
    case 4:
        if (j == 24)
            std::snprintf(out, size, "0000");
        else
            std::snprintf(out, size, "%02ld00", j);
        break;
    case 5: std::snprintf(out, size, "%ld", j); break;
    default: std::snprintf(out, size, "%ld", j == 0 ? 24 : j); break;
    }
}

void minuteLabel(char* out, size_t size, int format, long p, const WorkWindow& w) {
    if (format == 2) {
        std::snprintf(out, size, "%ld", p);
    } else if (format == 3) {
        char digits[24];
        // Three digits at least, so that one is left before the point: 5 becomes "005" and then
        // "0.05", 130 becomes "1.30".
        std::snprintf(digits, sizeof digits, "%03ld", p);
        const size_t len = std::strlen(digits);
        std::snprintf(out, size, "%.*s.%s", int(len - 2), digits, digits + len - 2);
    } else {
        // Elapsed work minutes are folded into one day and moved to its start. With a window from
        // 8:30 to 17:00, p = 510 folds to 0, the clock is 510 and the label 30.
        const long clock = (p % w.perDay) + w.startMinute + 60L * w.startHour;
        std::snprintf(out, size, "%ld", ((clock % 60) + 60) % 60);
    }
}

} // namespace

// Builds the cell edges first, then draws either grid lines or a labelled row from them. Labels
// follow a date of their own that is stepped along with the cells.
void DrawDailyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                      int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawDailyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    const Switch once{VertGridWords(s, GRID_DAILY).workFlag};
    if (s.lSpanDays == 0) {
        if (once.armed()) ReportHeadingError("Error #GR-05");
        once.fail();
        return;
    }
    // The sign is dropped and 0 counts as 1, so the walk below always moves on.
    const int f = std::clamp(std::abs(frequency), 1, 60);
    const int left = s.nDateLeft, right = HeadingRightEdge();
    int16_t pos[kMaxDayIndex + 2];
    int n = -1;
    for (int k = 0;; ++k) {
        const long c = long(k) * f;
        // The last edge inside the span is moved to the right end. With 10 days in steps of 3 the
        // edges are 0, 3, 6 and 9; 12 is past the end, so 9 moves and the third cell also takes
        // the day left over.
        if (c > s.lSpanDays) {
            n = k - 1;
            if (n >= 0) pos[n] = TableX(right);
            break;
        }
        // Tested after the span, so a chart that ends right at the limit still draws.
        if (k > kMaxDayIndex) {
            // The grid shows no limit message and leaves the row's switch alone.
            if (bGrid) return;
            if (once.armed()) ShowHeadingMessage(nullptr, kMsgTooManyDays);
            once.fail();
            return;
        }
        pos[k] = TableX(left + int64_t(c) * (right - left) / (s.lSpanDays > 0 ? s.lSpanDays : 1));
        if (pos[k] > right) pos[k] = TableX(right);
    }
    // A step longer than the span leaves no cell; nothing is drawn and the switch stays as it was.
    if (n <= 0) return;

    if (bGrid) {
        for (int i = 0; i < n; ++i)
            DrawHeadingSeparator(pos[i], yTop, yBottom, TRUE);
        return;
    }
    const bool hidden = HeadingLabelsHidden(row, yTop);
    const int yText = HeadingTextTop(yTop, yBottom, 7);
    const int deviceRight = DeviceX(right);
    const int fullWidth = format == 2 ? HeadingLabelWidth("Wednesday") : 0;
    bool letters = false;
    DATEREC date = s.dtStart;
    long counter = startNumber;
    for (int i = 0; i < n; ++i) {
        const int32_t x0 = pos[i], x1 = pos[i + 1];
        char label[24];
        if (format == 2) {
            // Once one cell is too narrow for the sample name, the rest of the row keeps single
            // letters, so the styles do not alternate with rounding of the cell widths.
            if (!letters && DeviceWidth(x0, x1) < fullWidth) letters = true;
            const int wd = CalcWeekday(date.nMonth, date.nDay, date.nYear);
            std::snprintf(label, sizeof label, "%.*s", letters ? 1 : 19,
                          s.aDateNames[wd].szWeekdayName);
        } else if (format == 3) {
            std::snprintf(label, sizeof label, "%ld", counter);
        } else {
            std::snprintf(label, sizeof label, "%d", date.nDay);
        }
        // A cell whose middle is not left of the right edge gets no label.
        if (!hidden && (DeviceX(x0) + DeviceX(x1)) / 2 < deviceRight)
            DrawHeadingLabel(label, x0, x1, yText, row);
        DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
        counter += f;
        // The label date advances by f work days.
        LONG dn = DayNumberFromDate(&date);
        if (dn <= 0) dn = 1;
        DateFromChartOffset((dn + f - 1) * 24, FALSE, -1);
        // If the month and day did not change, one day more is asked for; otherwise the next cell
        // would repeat this label.
        if (dtShared.nMonth == date.nMonth && dtShared.nDay == date.nDay)
            DateFromChartOffset((dn + f) * 24, FALSE, -1);
        date = dtShared;
    }
    once.arm();
}

// Walks the work time minute by minute and collects hour, half-hour and quarter-hour edges in
// three tables. A grid draws from the table of its kind, a labelled row from the hour table.
void DrawHourlyHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawHourlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    const Switch once{&s.nHourHeadWork};
    GlobalTable full(kMaxFullHourIndex + 2), half(kMaxHalfHourIndex + 2),
        quarter(kMaxQuarterHourIndex + 2);
    if (!full.p || !half.p || !quarter.p) {
        if (once.armed()) ShowHeadingMessage(hwnd, kMsgMemory);
        once.fail();
        return;
    }
    const int f = std::clamp(std::abs(frequency), 1, 48);
    if (s.lSpanDays == 0) {
        if (once.armed()) ReportHeadingError("Error in Hourly Heading Computation");
        once.fail();
        return;
    }
    // The grid kind: quarter hours (0), half hours (1) or full hours; rows count hours.
    const int grid = bGrid ? std::clamp(unit, 0, 2) : 2;
    const WorkWindow w = workWindow(s);
    const double total = double(s.lSpanDays) * w.perDay;
    const int left = s.nDateLeft, right = HeadingRightEdge();
    const long dayStart = long(w.startHour) * 60 + w.startMinute;
    const long dayEnd = long(w.endHour) * 60 + w.endMinute;
    int nFull = 0, nHalf = 0, nQuarter = 0;
    full.p[0] = half.p[0] = quarter.p[0] = TableX(left);
    // Refuses an entry at the limit, which keeps one place free for the closing edge. The chained
    // calls stop at the first full table.
    auto append = [&](int16_t* table, int& count, int limit, int16_t x) {
        if (count >= limit) return false;
        table[++count] = x;
        return true;
    };
    bool overflow = false;
    // Clock time that belongs to minute m, which starts at 1. At the end of a work day it jumps to
    // the next start, so the hours between take no room on the chart.
    long clock = dayStart + 1;
    int marks = 0;
    // The cap keeps the conversion to long within range.
    const long lastMinute = long(std::min(total, 1e9));
    for (long m = 1; m <= lastMinute && !overflow; ++m) {
        const int16_t x = TableX(minuteX(double(m), total, left, right));
        // A day's end is an edge in every table, whatever the step, and the count starts afresh.
        // From 8:00 to 17:00 in steps of 2 the edges are 10, 12, 14, 16 and 17.
        if (clock == dayEnd) {
            overflow = !append(full.p, nFull, kMaxFullHourIndex, x) ||
                       !append(half.p, nHalf, kMaxHalfHourIndex, x) ||
                       !append(quarter.p, nQuarter, kMaxQuarterHourIndex, x);
            marks = 0;
            clock = dayStart;
        } else if (clock != dayStart) {
            const long minute = ((clock % 60) + 60) % 60;
            if (minute == 0) {
                // Only the marks of the chosen grid are counted. For quarter hours in steps of 2
                // from 8:00, 8:15 is passed over, 8:30 enters the half and quarter tables, and
                // 9:00 enters all three.
                if (++marks >= f) {
                    marks = 0;
                    overflow = !append(full.p, nFull, kMaxFullHourIndex, x) ||
                               !append(half.p, nHalf, kMaxHalfHourIndex, x) ||
                               !append(quarter.p, nQuarter, kMaxQuarterHourIndex, x);
                }
            } else if (minute == 30 && grid <= 1) {
                if (++marks >= f) {
                    marks = 0;
                    overflow = !append(half.p, nHalf, kMaxHalfHourIndex, x) ||
                               !append(quarter.p, nQuarter, kMaxQuarterHourIndex, x);
                }
            } else if ((minute == 15 || minute == 45) && grid == 0) {
                if (++marks >= f) {
                    marks = 0;
                    overflow = !append(quarter.p, nQuarter, kMaxQuarterHourIndex, x);
                }
            }
        }
        ++clock;
    }
    if (overflow) {
        if (once.armed()) ShowHeadingMessage(hwnd, kMsgTooManyHours);
        once.fail();
        return;
    }
    full.p[++nFull] = half.p[++nHalf] = quarter.p[++nQuarter] = TableX(right);

    if (bGrid) {
        // Entry 0 is the left edge and is left out, as is anything at the right edge.
        const int16_t* table = grid == 0 ? quarter.p : grid == 1 ? half.p : full.p;
        const int n = grid == 0 ? nQuarter : grid == 1 ? nHalf : nFull;
        for (int i = 1; i < n; ++i)
            if (table[i] < right) DrawHeadingSeparator(table[i], yTop, yBottom, TRUE);
        return;
    }
    const bool hidden = HeadingLabelsHidden(row, yTop);
    const int yText = HeadingTextTop(yTop, yBottom, 7);
    const int deviceRight = DeviceX(right);
    long j = format == 5 ? startNumber : w.startHour;
    for (int i = 0; i < nFull; ++i) {
        // Starts the next day's labels. With an end of 17:00 an hour of 17 goes back to the start;
        // with 17:30 the 17 stays, as a part of that hour is still worked.
        if (format != 5 && (j > w.endHour || (j == w.endHour && w.endMinute == 0)))
            j = w.startHour;
        const int32_t x0 = full.p[i], x1 = full.p[i + 1];
        char label[32];
        hourLabel(label, sizeof label, format, j);
        // An hour label may be up to twice as wide as its cell. Where the last day's end and the
        // closing edge coincide, the cell has no width and the middle test drops its label.
        if (!hidden && DeviceWidth(x0, x1) >= HeadingLabelWidth(label) / 2.0 &&
            (DeviceX(x0) + DeviceX(x1)) / 2 < deviceRight)
            DrawHeadingLabel(label, x0, x1, yText, row);
        if (x0 < right && x0 < s.nDateRight) DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
        j += f;
    }
    once.arm();
}

// Steps straight from edge to edge instead of testing each minute, and ignores day ends when
// placing them; only the default labels fold back to the clock.
void DrawMinuteHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawMinuteHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    const Switch once{&s.nMinuteHeadWork};
    GlobalTable table(kMaxMinuteIndex + 2);
    if (!table.p) {
        if (once.armed()) ShowHeadingMessage(hwnd, kMsgMemory);
        once.fail();
        return;
    }
    const int f = std::clamp(std::abs(frequency), 1, 1000);
    if (s.lSpanDays == 0) {
        if (once.armed()) ReportHeadingError("Error in Minute Heading Computation");
        once.fail();
        return;
    }
    const WorkWindow w = workWindow(s);
    const double total = double(s.lSpanDays) * w.perDay;
    const int left = s.nDateLeft, right = HeadingRightEdge();
    int16_t* pos = table.p;
    pos[0] = TableX(left);
    int n = 0;
    // Every f-th minute of the walk: the same entries as going minute by minute.
    for (double m = f; m <= total; m += f) {
        // Checked before the entry is added, so the closing edge below still fits.
        if (n >= kMaxMinuteIndex) {
            if (once.armed()) ShowHeadingMessage(hwnd, kMsgTooManyHours);
            once.fail();
            return;
        }
        pos[++n] = TableX(minuteX(m, total, left, right));
    }
    // When the step divides the total, this repeats the last position: 480 minutes in steps of 15
    // give entry 32 at the right edge and entry 33 on top of it.
    pos[++n] = TableX(right);

    if (bGrid) {
        for (int i = 1; i < n; ++i)
            if (pos[i] < right) DrawHeadingSeparator(pos[i], yTop, yBottom, TRUE);
        return;
    }
    const bool hidden = HeadingLabelsHidden(row, yTop);
    const int yText = HeadingTextTop(yTop, yBottom, 7);
    const int deviceRight = DeviceX(right);
    // Format 2 counts from the given number; the others take p as minutes elapsed since the chart
    // start.
    long p = format == 2 ? startNumber : 0;
    for (int i = 0; i < n; ++i) {
        const int32_t x0 = pos[i], x1 = pos[i + 1];
        char label[32];
        minuteLabel(label, sizeof label, format, p, w);
        // Stricter than the hourly row: the whole label must fit its cell.
        if (!hidden && DeviceWidth(x0, x1) >= HeadingLabelWidth(label) &&
            (DeviceX(x0) + DeviceX(x1)) / 2 < deviceRight)
            DrawHeadingLabel(label, x0, x1, yText, row);
        DrawHeadingSeparator(x0, yTop, yBottom, FALSE);
        p += f;
    }
    once.arm();
}
