/*
 * Works out where things stand on a page and stores the results in the current SCHED record and
 * its line and symbol tables. Widths and margins arrive in inches and become chart units, with
 * 10000 across the page; text heights are measured in device units and converted. ComputePageArea
 * sets the edges that the other steps read: measureBand uses nLinesBottom, and LayoutTaskLines and
 * LayoutSymbol use the line area and the date area. LayoutTitleBlock supplies dTitleDepth, which
 * measureBand adds to the heading depth. On the frozen screen each pane has its own edges, so the
 * results hold only for the pane last laid out.
 */
#include "render/page_layout.h"

#include "chartwin/pane_header.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "exchange/print_job_state.h"
#include "exchange/printer_setup.h"
#include "platform/font.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/fonts.h"
#include "render/heading_rows.h"
#include "render/output.h"
#include "render/redo_flags.h"

#include <algorithm>
#include <array>

namespace {

bool isScreen() {
    return nOutputKind == OUT_SCREEN;
}

// Device height of "AAAA" in the font selected into dc.
int textHeight(HDC dc) {
    return HIWORD(GetTextExtent(dc, "AAAA", 4));
}

// Converts a height measured on the printer's measuring context to the screen's device
// units at the current zoom.
double toScreenHeight(double h) {
    // Example: 100 units at 600 per inch become 16 on a 96 per inch screen, and 8 at zoom 50. A
    // zoom of 0 or less means fit to window, so dFitRatio scales instead.
    if (dPrinterLogPixelsY > 0) h = h * dLogPixelsY / dPrinterLogPixelsY;
    if (lpSched->nZoom > 0)
        h = h * lpSched->nZoom / 100;
    else
        h = h * dFitRatio;
    return h;
}

// Checks both the chart's last used number and the size of the record table, so that a number read
// from the map can index the symbol arrays.
bool validSymbol(const SCHED& s, int32_t n) {
    return n >= 0 && n <= s.nLastSymbol && n < SymbolRecords();
}

// The symbol number at a position of a line, or -1 when the line, the position or the
// number is outside what the chart holds.
int32_t symbolAt(const SCHED& s, int line, int position) {
    if (!s.lpSymMap || line < 0 || line >= SymMapRows() || position < 0 ||
        position > kMaxSymbolPosition)
        return -1;
    const int32_t n = s.lpSymMap[line].aSymbolNo[position];
    return validSymbol(s, n) ? n : -1;
}

} // namespace

int MeasureFontHeight(HDC dc, HFONT font) {
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(font));
    const int h = textHeight(dc);
    if (old) SelectObject(dc, old);
    return h;
}

double MeasureKindTextHeight(int kind, int i, int j) {
    SCHED& s = *lpSched;
    // Has to run before the measuring, because hfontOut and hfontMeasure are read as the fonts of
    // this kind.
    SelectChartFont(hdcOut, s.hwndChart, kind, i, j);
    if (!hdcMeasure) {
        // No measuring context: the output's own font on the output (its reference DC on
        // metafile outputs), already in the output's units.
        return MeasureFontHeight(nOutputKind > OUT_PRINTER && hdcRef ? hdcRef : hdcOut, hfontOut);
    }
    const double h = MeasureFontHeight(hdcMeasure, hfontMeasure);
    return isScreen() ? toScreenHeight(h) : h;
}

void ComputePageArea(HWND pane) {
    SCHED& s = *lpSched;
    double sumLeft = 0, sumRight = 0;
    for (int i = 0; i < 5; ++i) {
        sumLeft += s.fLeftColWidth[i];
        sumRight += s.fRightColWidth[i];
    }
    const bool frozenScreen = s.bFrozen && isScreen();
    // Two panes matter here: the argument picks the horizontal edges, while hwndDrawPane decides
    // whether the bottom is the full chart height or stops above the legend and the bottom margin.
    const bool drawMainOrLeft = hwndDrawPane == s.hwndMainPane || hwndDrawPane == s.hwndLeftPane;
    const double fullBottom = s.dChartHeight * s.dUnitsPerInchY;
    const double areaBottom =
        (s.dChartHeight - s.dLegendHeight - s.fMarginBottom) * s.dUnitsPerInchY;

    // Places the right columns from the outermost, 4, inwards to 0. Outside the frozen screen,
    // with a right margin at 9500 and 1000 units per inch, a 1 inch column 4 spans 8500..9500 and
    // a half inch column 3 spans 8000..8500.
    auto rightColumns = [&]() {
        double sum = 0;
        for (int i = 4; i >= 0; --i) {
            const double width = s.fRightColWidth[i];
            if (frozenScreen)
                s.nRColRightX[i] = s.nRightMargin;
            else
                s.nRColRightX[i] =
                    i == 4 ? s.nRightMargin : TruncToWord(s.nRightMargin - sum * s.dUnitsPerInchX);
            sum += width;
            s.nRColLeftX[i] = TruncToWord(s.nRColRightX[i] - width * s.dUnitsPerInchX);
        }
    };

    if (frozenScreen && (pane == s.hwndMainPane || pane == s.hwndHeadPane)) {
        // The date-area pane of the frozen view: the left columns live in their own pane.
        s.nDateLeft = s.nLeftMargin = 0;
        s.nColLeftX.fill(0);
        s.nColRightX.fill(0);
        // Positions in this pane count from its own left edge, so the area's origin is subtracted.
        s.nRightMargin = TruncToWord(10000 - s.fMarginRight * s.dUnitsPerInchX - s.nAreaOriginX);
        s.nDateRight = TruncToWord(s.nRightMargin - sumRight * s.dUnitsPerInchX);
        s.nLinesBottom = TruncToWord(drawMainOrLeft ? fullBottom : areaBottom);
        rightColumns();
        return;
    }

    s.nLeftMargin = frozenScreen ? 0 : TruncToWord(s.fMarginLeft * s.dUnitsPerInchX);
    s.nRightMargin = TruncToWord(10000 - s.fMarginRight * s.dUnitsPerInchX);
    s.nDateRight = TruncToWord(s.nRightMargin - sumRight * s.dUnitsPerInchX);
    if (frozenScreen && (pane == s.hwndCornerPane || pane == s.hwndLeftPane)) {
        // These panes hold just the left columns, so their right margin is the summed width of
        // those columns.
        s.nRightMargin = TruncToWord(sumLeft * s.dUnitsPerInchX);
        s.nDateRight = TruncToWord(s.nRightMargin - sumRight * s.dUnitsPerInchX);
    }
    if (s.dChartHeight == 0) ReportError("Error #GR-02", "Program Error");
    s.nLinesBottom = TruncToWord(s.bFrozen && drawMainOrLeft ? fullBottom : areaBottom);

    double sum = 0;
    // The left columns run from the margin inwards, 4 first, as shares of dChartWidth, which must
    // not be zero. With a margin at 500 and a 10 inch chart, a 1.5 inch column 4 spans 500..2000
    // and a half inch column 3 ends at 2500. A column without width collapses to a point, so
    // column 0 still ends where the date area begins.
    for (int i = 4; i >= 0; --i) {
        s.nColLeftX[i] =
            i == 4 ? s.nLeftMargin : TruncToWord(s.nLeftMargin + sum / s.dChartWidth * 10000);
        sum += s.fLeftColWidth[i];
        s.nColRightX[i] = TruncToWord(s.nLeftMargin + sum / s.dChartWidth * 10000);
    }
    s.nDateLeft = s.nColRightX[0];
    rightColumns();

    // Comes last because the edges above were computed with the previous scale; the print job's
    // units apply to what follows.
    if (nOutputKind == OUT_PRINTER && dJobUnitsPerInchX > 0 && dJobUnitsPerInchY > 0) {
        s.dUnitsPerInchX = dJobUnitsPerInchX;
        s.dUnitsPerInchY = dJobUnitsPerInchY;
    }
}

int LayoutTitleBlock() {
    SCHED& s = *lpSched;
    double sum = 0;
    const char* titles[3] = {s.szTitle1, s.szTitle2, s.szTitle3};
    const int kinds[3] = {1, 2, 11};
    for (int k = 0; k < 3; ++k)
        if (titles[k][0]) sum += MeasureKindTextHeight(kinds[k]) + LogicalToDeviceY(50);
    // The date and the page number share one row, so only one height is added, the date's when
    // both are shown.
    if (s.bShowAsOfDate)
        sum += MeasureKindTextHeight(9);
    else if (s.bShowPageNumber)
        sum += MeasureKindTextHeight(8);
    if (s.dChartHeight == 0) s.dChartHeight = 8.5;
    // Device height back to chart units plus 500: 46 pixels at 0.05 pixels per unit give 920 + 500
    // = 1420. A top margin of 1.5 inches on an 8.5 inch chart is 1764 units and would win.
    s.nHeadTop = TruncToWord(sum / dPixelsPerUnitY + 500);
    const double topMargin = s.fMarginTop / s.dChartHeight * 10000;
    if (topMargin > s.nHeadTop) s.nHeadTop = TruncToWord(topMargin);
    // The unfrozen screen keeps the title depth in inches. In the frozen view the heading starts
    // at the top of its pane, so nHeadTop is 0 and the earlier dTitleDepth stays for measureBand.
    if (isScreen()) {
        if (!s.bFrozen)
            s.dTitleDepth = s.nHeadTop / s.dUnitsPerInchY;
        else
            s.nHeadTop = 0;
    }
    return 1;
}

namespace {

// Rebuilds the level list from `units` and sums the text heights of the levels in use,
// each counted `factor` times; dHeadDepth follows from the sum.
void measureBand(const std::array<int16_t, 4>& units, double factor) {
    SCHED& s = *lpSched;
    // nHeadLevels is the index of the last level in use, -1 for none. Units {0, 3, 0, 5} give the
    // list 1, 3 and nHeadLevels 1.
    s.nHeadLevels = -1;
    for (int level = 0; level < 4; ++level) {
        s.aHeadRowY[level] = TruncToWord(s.nLinesBottom + 100.0);
        s.aHeadLevelBottom[level] = 0;
        if (units[level] > 0) s.aHeadLevelTop[++s.nHeadLevels] = int16_t(level);
    }
    double sum = 0;
    for (int r = 0; r <= s.nHeadLevels; ++r)
        sum += factor * MeasureKindTextHeight(HeadingFontKind(s.aHeadLevelTop[r]));
    s.dHeadDepth = (dLogPixelsY > 0 ? sum / dLogPixelsY : 0) + s.dTitleDepth;
    // A band deeper than 4 inches or half the chart would crowd out the task lines, so it falls
    // back to 1 inch.
    if (s.dHeadDepth > 4.0 || s.dHeadDepth > s.dChartHeight / 2) s.dHeadDepth = 1.0;
}

} // namespace

void MeasureHeadingBand() {
    measureBand(aSavedHeadUnits, 1.5);
}

void LimitHeadingHeight() {
    measureBand(lpSched->nHeadUnit, 1.0);
}

int LayoutTaskLines(int first, int last) {
    SCHED& s = *lpSched;
    const bool screen = isScreen();
    if (s.bFrozen && screen && hwndDrawPane != s.hwndMainPane && hwndDrawPane != s.hwndLeftPane)
        return last;
    LockChartBlocks();
    if (!s.lpTaskLines) return last;
    // In the frozen left pane the date edges are not those of the date area, so symbols placed
    // there would get wrong x values.
    const bool placeSymbols = !s.bFrozen || hwndDrawPane == s.hwndMainPane || !screen;
    const int lines = std::min<int>(TaskLineRecords(), kMaxLineIndex + 1);
    const int from = std::max(first, 0);
    const int to = std::min(last, lines - 1);
    // Lines sit in the middle of their rows, and y returns to the first row once it passes the
    // bottom. With nLinesTop 2000, spacing 300 and bottom 2600 the lines fall at 2150, 2450, 2150.
    // The line passed as first gets the top row whatever its number.
    const double top = s.nLinesTop + s.dLineSpacing / 2;
    double y = top;
    for (int line = from; line <= to; ++line) {
        TASKLINE& t = s.lpTaskLines[line];
        t.nLineY = t.nLineY2 = TruncToWord(y);
        if (placeSymbols && line < SymMapRows()) {
            const int lastSym = LastSymbolPosition(t);
            for (int pos = 0; pos <= lastSym; ++pos)
                LayoutSymbol(line, pos);
        }
        y += s.dLineSpacing;
        if (y > s.nLinesBottom) y = top;
    }
    // Cleared only after the loop, because LayoutSymbol reads it to decide whether to recompute
    // day numbers.
    bRelayoutLines = 0;
    return last;
}

namespace {

// x of position p (in days) on the date axis of `span` days.
double axisX(const SCHED& s, double p, int32_t span) {
    return s.nDateLeft + double(s.nDateRight - s.nDateLeft) * p / span;
}

} // namespace

int LayoutSymbol(int line, int position) {
    SCHED& s = *lpSched;
    const int32_t n = symbolAt(s, line, position);
    if (n < 0 || !s.lpSym1 || !s.lpSym2 || !s.lpSym3) return s.nDateLeft;
    SYM1& a = s.lpSym1[n];
    SYM2& b = s.lpSym2[n];
    int32_t day;
    // The day number is recomputed from the date on a relayout or away from the screen; otherwise
    // the cached one is used. SymbolDateX depends on this cache.
    if (bRelayoutLines || !isScreen()) {
        DATEREC date{a.nSymMonth, a.nSymDay, a.nSymYear, 0};
        day = DayNumberFromDate(&date);
        a.lSymDayNo = day;
    } else {
        day = a.lSymDayNo;
    }
    const int32_t span = s.lSpanDays == 0 ? 1 : s.lSpanDays;
    double x;
    if (day < 0) {
        x = s.nDateLeft;
    } else {
        if (day == 0) day = 1;
        double p;
        if (day <= span) {
            const int hour = a.nSymHour;
            const int minute = int16_t(s.lpSym3[n].lSymMinute);
            // Offset from the middle of the day, in days: 18:00 on day 3 gives 2.5 + 0.25 = 2.75.
            double f = hour == 12 ? 0.0 : (hour - 12) / 24.0;
            int start = s.nWorkStartHour * 60 + s.nWorkStartMinute;
            int end = s.nWorkEndHour * 60 + s.nWorkEndMinute;
            if (end - start <= 0) {
                // A working window that does not end after its start is the whole day.
                start = 0;
                end = 1440;
            }
            const int working = end - start;
            if (working != 1440 || s.bMinutes == 1 || minute != 0) {
                // The working window is stretched over the whole day and times outside it stick to
                // its ends. For 8:00 to 17:00, 10:15 is 615 minutes, so f = (615 - 750) / 540 =
                // -0.25, and day 3 gives 2.25.
                const int t = std::clamp(hour * 60 + minute, start, end);
                f = (t - (start + working / 2.0)) / working;
            }
            p = day - 0.5 + f;
        } else {
            // Days past the span are held at the right edge of the date area.
            p = span;
        }
        x = axisX(s, p, span);
    }
    b.nSymX = b.nSymX2 = TruncToWord(x);
    return b.nSymX;
}

int32_t SymbolDateX(int line, int position) {
    SCHED& s = *lpSched;
    const int32_t n = symbolAt(s, line, position);
    if (n < 0 || !s.lpSym1) return s.nDateLeft;
    const SYM1& a = s.lpSym1[n];
    int32_t day = a.lSymDayNo;
    if (day < 0) return s.nDateLeft;
    if (day == 0) day = 1;
    const int32_t span = s.lSpanDays == 0 ? 1 : s.lSpanDays;
    double p = day <= span ? day - 0.5 : span;
    const int hour = a.nSymHour;
    // bHourly picks the hours that fill a day: 24, 12 or 8, with hour 12, 6 or 4 at its middle. In
    // mode 2, hour 9 on day 3 gives 2.5 + 0.25 = 2.75. Other values leave the symbol at mid-day.
    switch (s.bHourly) {
    case 1:
        p += (hour - 12) / 24.0;
        break;
    case 2:
        p += (hour - 6) / 12.0;
        break;
    case 3:
        p += (hour - 4) / 8.0;
        break;
    default:
        break;
    }
    return TruncToLong(axisX(s, p, span));
}
