/*
 * Paints three things on hdcOut from the current chart: the grid under the task lines, the holiday
 * bands and the current-date line. Positions are worked out in chart units and go through X and Y
 * to device pixels just before drawing. Each painter logs its call first and returns without
 * drawing when there is no chart or no DC.
 */
#include "render/line_grid.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/holidays.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_units.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kSolidBrush = 6;
constexpr int kAqua = 1;
constexpr int kSilver = 7;
constexpr int kBandType = 4;

int X(int x) {
    return LogicalToDeviceX(TruncToWord(double(x)));
}
int Y(double y) {
    return LogicalToDeviceY(TruncToWord(y));
}

// One element of the grid from chart x l to r at chart y (the line's bottom edge).
void gridPiece(HDC dc, const SCHED& s, int type, int colour, bool lastRow, int l, int r, double y) {
    // A band keeps 20 units clear at each side and starts 15 below the previous line: with y 1000
    // and a spacing of 200 it covers 815 to 1000. Unlike a line, it is also drawn on the last row.
    if (type == kBandType) {
        SelectChartBrush(dc, kSolidBrush, colour);
        Rectangle(dc, X(l + 20), Y(y + 15 - s.dLineSpacing), X(r - 20), Y(y));
    } else if (!lastRow) {
        MoveTo(dc, X(l), Y(y));
        LineTo(dc, X(r), Y(y));
    }
}

// Only 0 and 1 override the chart's setting; another value, such as -1, means the line has no
// choice of its own.
int flagOf(int own, int chart) {
    return own == 1 || own == 0 ? own : chart;
}

} // namespace

void DrawTaskLineGrid() {
    LogPainterCall("DrawTaskLineGrid", {});
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) LockChartBlocks();
    HDC dc = hdcOut;
    const bool screen = nOutputKind == OUT_SCREEN;
    RECT rc{};
    if (s.hwndMainPane) GetClientRect(s.hwndMainPane, &rc);
    // Without a main pane the rectangle stays empty, so its width of 0 selects the dotted guide.
    const int guideKind = rc.right - rc.left <= 623 ? PEN_DOT : PEN_THIN;
    const int guideColour = s.nBackColor == kAqua ? nColorBlack : kAqua;
    SelectChartPen(dc, PEN_HALFFRAME, s.nFrameColor);
    const int per = s.nLinesPerPage;
    const int first = s.nPageFirstLine;
    // Capped by the record count, so that the index into lpTaskLines stays inside the array.
    const int lastLine = std::min<int>(s.nLastLine, TaskLineRecords() - 1);
    HORZGRID& g = s.aHorzGrid;
    double y = s.nLinesTop;
    // y is advanced before use, so it is the bottom edge of row i. The loop makes one row more
    // than the page holds; the test against nLinesBottom drops it unless it still fits.
    for (int i = first; i <= first + per; ++i) {
        y += s.dLineSpacing;
        int graph = g.graphShown(), left = g.leftShown(), right = g.rightShown();
        int type = g.lineType(), colour = g.color();
        if (i >= 0 && i <= lastLine && s.lpTaskLines) {
            const TASKLINE& t = s.lpTaskLines[i];
            graph = flagOf(t.nGridDate, graph);
            left = flagOf(t.nGridLeft, left);
            right = flagOf(t.nGridRight, right);
            if (t.nGridStyle >= 0) type = t.nGridStyle;
            if (t.nGridColor >= 0) colour = t.nGridColor;
        }
        // An override outside the known types or colours falls back to the chart's value.
        if (type < 0 || type > 4) type = g.lineType();
        if (colour < 0 || colour > 18) colour = g.color();
        SelectChartPen(dc, type, colour);
        if (!(y < s.nLinesBottom + 5)) continue;
        const bool lastRow = i >= first + per - 1;
        if (screen && s.bLineGuides && !lastRow) {
            // -1 means no guide: in a frozen chart only the main and left panes get one, and the
            // left pane's stops at the end of the left columns.
            int to = -1;
            if (!s.bFrozen || hwndDrawPane == s.hwndMainPane) to = s.nRColRightX[4];
            else if (hwndDrawPane == s.hwndLeftPane) to = s.nColRightX[0];
            if (to != -1) {
                SelectChartPen(dc, guideKind, guideColour);
                MoveTo(dc, X(s.nColLeftX[4]), Y(y));
                LineTo(dc, X(to), Y(y));
                // The guide changed the pen, so the row's own pen is selected again before the
                // grid pieces are drawn.
                SelectChartPen(dc, type, colour);
            }
        }
        if (graph == 1) gridPiece(dc, s, type, colour, lastRow, s.nDateLeft, s.nDateRight, y);
        if (left == 1) gridPiece(dc, s, type, colour, lastRow, s.nColLeftX[4], s.nColRightX[0], y);
        if (right == 1 && (!screen || hwndDrawPane == s.hwndMainPane))
            gridPiece(dc, s, type, colour, lastRow, s.nRColLeftX[0], s.nRColRightX[4], y);
    }
}

void ShadeHolidays() {
    LogPainterCall("ShadeHolidays", {});
    if (!lpSched || !hdcOut || !lpHolidays) return;
    SCHED& s = *lpSched;
    if (!s.bShadeHolidays || s.lSpanDays <= 0) return;
    HDC dc = hdcOut;
    SelectChartPen(dc, PEN_THIN, kSilver);
    SelectChartBrush(dc, kSolidBrush, kSilver);
    const int64_t w = int64_t(s.nDateRight) - s.nDateLeft;
    const int64_t span = s.lSpanDays;
    const int top = Y(s.nLinesTop + 15), bottom = Y(s.nLinesBottom - 16);
    const int last = std::min<int>(nLastHoliday, kMaxHolidays - 1);
    for (int k = 0; k <= last; ++k) {
        const HOLIDAY& h = lpHolidays[k];
        DATEREC date{h.nHolMonth, h.nHolDay, h.nHolYear, 0};
        // Zero-based day offset into the chart's span; holidays before its start or past its end
        // are skipped.
        const int64_t d = int64_t(DayNumberFromDate(&date)) - 1;
        if (d < 0 || d >= span) continue;
        // Multiplying before dividing keeps the fraction of a day's width, in 64 bits against
        // overflow. With nDateLeft 1000, a width of 7000 and a span of 70 days, day 3 runs from
        // 1300 to 1397, and the left edge then moves one pixel further left.
        const int l = X(int(s.nDateLeft + d * w / span)) - 1;
        const int r = X(int(s.nDateLeft + (d + 1) * w / span - 3));
        Rectangle(dc, l, top, r, bottom);
    }
}

void DrawCurrentDateLine() {
    LogPainterCall("DrawCurrentDateLine", {});
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    if (!s.bShowCurDateLine || s.nCurDateLineWidth <= 0) return;
    const int32_t x = lAsOfX(s);
    // x is already in device pixels, so the edges are mapped before comparing. A line exactly on
    // either edge is not drawn.
    if (!(X(s.nDateLeft) < x && x < X(s.nDateRight))) return;
    HDC dc = hdcOut;
    SelectChartPen(dc, PEN_CURDATE, s.nCurDateLineColor);
    const int top = Y(s.nLinesTop), bottom = Y(s.nLinesBottom);
    const int xi = int(x);
    auto vline = [&](int at) {
        MoveTo(dc, at, top);
        LineTo(dc, at, bottom);
    };
    vline(xi);
    // Thickness is built from neighbouring one-pixel steps, alternately right and left: width 3
    // covers xi - 1 to xi + 1, and widths above 5 look like 5. Other styles get the single line.
    if (s.nCurDateLineStyle == 1 || s.nCurDateLineStyle == 2) {
        const int wdt = s.nCurDateLineWidth;
        if (wdt > 1) vline(xi + 1);
        if (wdt > 2) vline(xi - 1);
        if (wdt > 3) vline(xi + 2);
        if (wdt > 4) vline(xi - 2);
    }
    SelectChartPen(dc, PEN_THIN, nColorBlack);
}
