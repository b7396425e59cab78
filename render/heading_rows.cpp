/*
 * Lays out and paints the rows of date headings above and below the task lines, and the vertical
 * grid. LayoutDateHeadingRows turns the chart's level settings into row positions stored in the
 * chart record, which the band painters then read, so it has to run before them. The painters
 * store the start day, set font, colour and pen, and pass each row to the drawer of its unit.
 * Those drawers call back into the shared rules at the end for positions, labels and separators.
 * Everything works on the current chart (lpSched) and the current output contexts, which must be
 * set beforehand.
 */
#include "render/heading_rows.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/vert_grid.h"
#include "exchange/printer_setup.h"
#include "platform/font.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/fonts.h"
#include "render/heading_drawers.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/text_colours.h"

#include <algorithm>
#include <cstring>

namespace {

bool isScreen() {
    return nOutputKind == OUT_SCREEN;
}
// Every output kind numbered above OUT_PRINTER takes this path, so the order of those constants
// matters.
bool isMetafile() {
    return nOutputKind > OUT_PRINTER;
}

// Out-of-range values on either side become 3, not the nearest level: -1 gives 3 as well.
int clampLevel(int level) {
    return level < 0 || level > 3 ? 3 : level;
}

// The number of rows in each band, 0 when the level list is empty or damaged.
int rowCount(const SCHED& s) {
    // nHeadLevels is the index of the last used row, so 0 means one row and -1 none.
    return s.nHeadLevels >= 0 && s.nHeadLevels <= 3 ? s.nHeadLevels + 1 : 0;
}

// Height of "AAAA" of a heading level's font for the row layout, in chart units.
double rowHeight(int level, bool lowerBand) {
    // Selecting the font comes first, because the measurements below read the fonts left by that
    // call.
    SCHED& s = *lpSched;
    SelectChartFont(hdcOut, s.hwndChart, HeadingFontKind(level), 0, 0);
    double h;
    if (isScreen()) {
        h = MeasureFontHeight(hdcMeasure, hfontMeasure);
        // Scales a height measured at printer resolution to the screen: 100 at 600 dots per inch
        // becomes 16 at 96, and a zoom of 150 then makes it 24. Without a positive zoom the fit
        // ratio is used.
        if (dPrinterLogPixelsY > 0) h = h * dLogPixelsY / dPrinterLogPixelsY;
        h = s.nZoom > 0 ? h * s.nZoom / 100 : h * dFitRatio;
        // With no measuring context the scaled value is discarded and the screen font's own height
        // is taken unscaled.
        if (!hdcMeasure) h = MeasureFontHeight(hdcOut, hfontOut);
    } else if (isMetafile()) {
        HDC dc = lowerBand ? hdcRef : hdcMeasure;
        h = dc ? MeasureFontHeight(dc, hfontMeasure) : MeasureFontHeight(hdcRef, hfontOut);
    } else {
        h = lowerBand && hdcMeasure ? MeasureFontHeight(hdcMeasure, hfontMeasure)
                                    : MeasureFontHeight(hdcOut, hfontOut);
    }
    // A scale that is not yet set gives 0, and so a row without height, instead of a division by
    // zero.
    return dPixelsPerUnitY > 0 ? h / dPixelsPerUnitY : 0;
}

// Run at the start of every painter so that the span tests compare with the present start date,
// not one from an earlier paint.
void storeStartDay() {
    lHeadStartDay(*lpSched) = DayNumberFromDate(&lpSched->dtStart);
}

// The device line from (x, y1) to (x2, y2) in chart units.
void chartLine(int x1, int y1, int x2, int y2) {
    // Draws with the pen already selected into the output context, so callers choose it first.
    MoveTo(hdcOut, LogicalToDeviceX(x1), LogicalToDeviceY(y1));
    LineTo(hdcOut, LogicalToDeviceX(x2), LogicalToDeviceY(y2));
}

// Font, colour and drawer call of one row showing `level`.
void drawRow(HWND hwnd, int row, int level, int yTop, int yBottom) {
    SCHED& s = *lpSched;
    SelectChartFont(hdcOut, hwnd, HeadingFontKind(level), 0, 0);
    SetTextColourTransparent(hdcOut, aHeadColor(s)[level]);
    // For metafiles the drawers measure text on the reference context, so it needs the same font
    // as the output or widths and heights would not match.
    if (isMetafile() && hdcRef) SelectObject(hdcRef, hfontOut);
    DrawDateHeadingRow(hwnd, row, s.nHeadUnit[level], s.aHeadFormat[level], s.aHeadFreq[level],
                       s.aHeadStart[level], yTop, yBottom);
}

} // namespace

int HeadingFontKind(int level) {
    static const int kinds[4] = {6, 7, 10, 15};
    return kinds[clampLevel(level)];
}

int32_t HeadingStartDay() {
    return lHeadStartDay(*lpSched);
}

// nLinesBottom is lowered in place when lower rows are laid out, so it must hold its full value on
// entry; a second call on the result would take the band off again.
void LayoutDateHeadingRows() {
    SCHED& s = *lpSched;
    // 1. The level list.
    s.nLinesTop = s.nHeadTop;
    s.nHeadLevels = -1;
    // Packs the used levels together: units {3, 0, 5, 0} give aHeadLevelTop {0, 2} and nHeadLevels
    // 1. From here on the row arrays are indexed by row, not by level.
    for (int level = 0; level < 4; ++level) {
        s.aHeadLevelBottom[level] = 0;
        s.aHeadRowY[level] = TruncToWord(s.nLinesBottom + 100.0);
        if (s.nHeadUnit[level] > 0) s.aHeadLevelTop[++s.nHeadLevels] = int16_t(level);
    }
    // 2-4. Upper rows, one and a half text heights each.
    double prev = s.nHeadTop;
    for (int r = 0; r <= s.nHeadLevels; ++r) {
        const double h = rowHeight(s.aHeadLevelTop[r], false);
        // From 1000 with a text height of 100 the row ends at 1000 + 100 + 50 = 1150, and the next
        // row starts there.
        s.aHeadLevelBottom[r] = TruncToWord(TruncToWord(prev + h) + h / 2);
        prev = s.aHeadLevelBottom[r];
    }
    // The row positions are computed even when the upper band is off, but only a visible band
    // pushes the task lines down.
    if (s.bHeadTop) s.nLinesTop = TruncToWord(prev);
    // 5. The frozen view has no lower rows and no column-heading band.
    if (s.bFrozen) return;
    // 6-7. Lower rows, mirrored.
    if (s.bHeadBottom && (!isScreen() || hwndDrawPane == s.hwndMainPane)) {
        // On screen this branch runs only for the main pane. Row r takes the font of level entry
        // nHeadLevels - r, so the order is reversed and the last upper row comes first below the
        // lines.
        double heights[4] = {};
        for (int r = 0; r <= s.nHeadLevels; ++r)
            heights[r] = rowHeight(clampLevel(s.aHeadLevelTop[s.nHeadLevels - r]), true);
        const int depth = s.nLinesTop - s.nHeadTop;
        // With an old bottom of 9000 and an upper band 300 deep, the lines now end at 9000 - 300 -
        // 100 = 8600 and the legend starts at 8600 + 300 + 150 = 9050.
        s.nLinesBottom = TruncToWord(double(s.nLinesBottom) - depth - 100);
        prev = s.nLinesBottom;
        for (int r = 0; r <= s.nHeadLevels; ++r) {
            const double h = heights[r];
            s.aHeadRowY[r] = TruncToWord(prev + TruncToWord(h) + h / 2);
            prev = s.aHeadRowY[r];
        }
        s.nLegendTop = TruncToWord(double(s.nLinesBottom) + depth + 150);
    } else {
        s.nLegendTop = TruncToWord(s.nLinesBottom + 100.0);
    }
    // 8. The column-heading band when no upper row is placed.
    if (s.nLinesTop == s.nHeadTop) {
        // Measured in device pixels, hence the conversion to chart units when it is added to
        // nLinesTop.
        int bandHeight = 0;
        for (int side = 0; side < 2; ++side) {
            for (int c = 0; c < 5; ++c) {
                const COLUMNDEF& col = side ? s.aRightCols[c] : s.aLeftCols[c];
                // Columns without either heading text take no part; if none has one, the band
                // stays 0 and the line area does not move.
                if (!col.szColHead1[0] && !col.szColHead2[0]) continue;
                SelectChartFont(hdcOut, s.hwndChart, 12, side, c);
                HDC dc = isMetafile() ? hdcRef : hdcMeasure;
                if (!dc) dc = hdcOut;
                const int h = MeasureFontHeight(dc, hfontOut);
                bandHeight = col.szColHead2[0] ? 2 * h : h;
            }
        }
        if (bandHeight > 0)
            s.nLinesTop = TruncToWord(double(s.nLinesTop) + DeviceToLogicalY(bandHeight));
    }
}

// Neighbouring rows share an edge: the top of row 2 is the bottom of row 1, and row 0 starts at
// nHeadTop.
int GetUpperHeadingRowY(int row, int bBottom) {
    const SCHED& s = *lpSched;
    if (row < 0 || row > 3) return 0;
    if (bBottom) return s.aHeadLevelBottom[row];
    return row == 0 ? s.nHeadTop : s.aHeadLevelBottom[row - 1];
}

// Works like the upper version, but starts from nLinesBottom; despite its name, aHeadRowY holds
// each row's bottom.
int GetLowerHeadingRowY(int row, int bBottom) {
    const SCHED& s = *lpSched;
    if (row < 0 || row > 3) return 0;
    if (bBottom) return s.aHeadRowY[row];
    return row == 0 ? s.nLinesBottom : s.aHeadRowY[row - 1];
}

void DrawUpperDateHeadings(HWND hwnd) {
    SCHED& s = *lpSched;
    storeStartDay();
    const int rows = rowCount(s);
    if (s.bHeadTop) {
        // In the heading pane of a frozen screen view the rules start at x 0 instead of at the
        // edge of the left columns.
        const int left = s.bFrozen && hwnd == s.hwndHeadPane && isScreen() ? 0 : s.nColRightX[0];
        for (int r = 0; r < rows; ++r) {
            SelectChartPen(hdcOut, 4, s.nFrameColor);
            drawRow(hwnd, r, clampLevel(s.aHeadLevelTop[r]), GetUpperHeadingRowY(r, 0),
                    GetUpperHeadingRowY(r, 1));
            // Selected again so that the rule under the row does not depend on the pen the unit
            // drawer left behind.
            SelectChartPen(hdcOut, 4, s.nFrameColor);
            chartLine(left, s.aHeadLevelBottom[r], s.nRColLeftX[0], s.aHeadLevelBottom[r]);
        }
    }
    SelectChartPen(hdcOut, 4, s.nFrameColor);
    // Belongs to the lower band, yet is drawn from here, even when the upper band is off. The row
    // test keeps rows - 1 a valid index.
    if (s.bHeadBottom && rows > 0)
        chartLine(s.nDateRight, s.nLinesBottom, s.nDateRight, s.aHeadRowY[rows - 1]);
}

void DrawLowerDateHeadings(HWND hwnd) {
    SCHED& s = *lpSched;
    storeStartDay();
    SelectChartPen(hdcOut, 4, s.nFrameColor);
    if (!s.bHeadBottom) return;
    const int rows = rowCount(s);
    const int left = s.nColRightX[0], right = s.nRColLeftX[0];
    for (int r = 0; r < rows; ++r) {
        // Takes the levels in reverse, matching the mirrored heights of the layout: with three
        // rows, row 0 shows level entry 2.
        drawRow(hwnd, r, clampLevel(s.aHeadLevelTop[rows - 1 - r]), GetLowerHeadingRowY(r, 0),
                GetLowerHeadingRowY(r, 1));
        SelectChartPen(hdcOut, 4, s.nFrameColor);
        chartLine(left, s.aHeadRowY[r], right, s.aHeadRowY[r]);
    }
    chartLine(left, s.nLinesBottom, right, s.nLinesBottom);
    if (rows > 0) {
        chartLine(left, s.nLinesBottom, left, s.aHeadRowY[rows - 1]);
        chartLine(right, s.nLinesBottom, right, s.aHeadRowY[rows - 1]);
    }
}

void DrawDateHeadingRow(HWND hwnd, int row, int unit, int format, int frequency, int startNumber,
                        int yTop, int yBottom) {
    const SCHED& s = *lpSched;
    storeStartDay();
    // Quarterly, monthly and weekly rows stay blank while the span is shorter than the start day
    // number; with start day 1 a span of 1 is enough. Other units are drawn regardless.
    const bool spanned = s.lSpanDays >= HeadingStartDay();
    switch (unit) {
    case 1:
        DrawYearlyHeading(hwnd, row, unit, format, 0, frequency, startNumber, yTop, yBottom);
        break;
    case 2:
        if (spanned)
            DrawQuarterlyHeading(hwnd, row, unit, format, 0, frequency, startNumber, yTop, yBottom);
        break;
    case 3:
        if (spanned)
            DrawMonthlyHeading(hwnd, row, unit, format, 0, frequency, startNumber, yTop, yBottom);
        break;
    case 4:
        if (spanned)
            DrawWeeklyHeading(hwnd, row, unit, format, 0, frequency, startNumber, yTop, yBottom);
        break;
    case 5:
        DrawDailyHeading(hwnd, row, unit, format, 0, frequency, startNumber, yTop, yBottom);
        break;
    case 6:
        DrawHourlyHeading(hwnd, row, unit, format, 0, frequency, startNumber, yTop, yBottom);
        break;
    case 7:
        DrawMinuteHeading(hwnd, row, unit, format, 0, frequency, startNumber, yTop, yBottom);
        break;
    // Unit 0, an unused level, and unknown units draw nothing.
    default:
        break;
    }
}

void DrawVerticalGridLines(HWND hwnd) {
    SCHED& s = *lpSched;
    storeStartDay();
    using Drawer = void (*)(HWND, int, int, int, int, int, int, int, int);
    // Ties a grid's settings to the drawer that paints it. unit and format are fixed arguments for
    // that drawer and do not come from the chart's heading levels.
    struct GridKind {
        GRIDUNIT words;
        Drawer drawer;
        int unit, format;
        bool needsTwoDays;
    };
    // The table order is the painting order, so where lines of two grids coincide the later entry
    // is painted over the earlier one.
    static const GridKind kinds[] = {
        {GRID_15MIN, DrawHourlyHeading, 0, 1, false},
        {GRID_30MIN, DrawHourlyHeading, 1, 1, false},
        {GRID_HOURLY, DrawHourlyHeading, 2, 1, false},
        {GRID_MINUTES, DrawMinuteHeading, 2, 1, false},
        {GRID_DAILY, DrawDailyHeading, 9, 1, true},
        {GRID_WEEKLY, DrawWeeklyGridLines, 8, 2, true},
        {GRID_MONTHLY, DrawMonthlyGridLines, 6, 1, true},
        {GRID_QUARTERLY, DrawQuarterlyHeading, 3, 1, true},
        {GRID_YEARLY, DrawYearlyGridLines, 0, 1, false},
        {GRID_FISCAL, DrawYearlyGridLines, 0, 5, false},
    };
    const int yTop = s.nLinesTop, yBottom = s.nLinesTop + 100;
    // With start day 1 the daily, weekly, monthly and quarterly grids need a span of at least 2
    // days.
    const bool twoDays = s.lSpanDays >= HeadingStartDay() + 1;
    for (const GridKind& k : kinds) {
        VERTGRIDWORDS w = VertGridWords(s, k.words);
        if (!*w.shown) continue;
        if (k.needsTwoDays && !twoDays) continue;
        SelectChartPen(hdcOut, *w.lineType, *w.color);
        // The 1 after the format selects grid mode. In that mode DrawHeadingSeparator ignores the
        // two y values and runs through the whole line area.
        k.drawer(hwnd, 0, k.unit, k.format, 1, *w.frequency, 1, yTop, yBottom);
    }
}

// ---- Rules shared by the unit drawers ----

int HeadingRightEdge() {
    return lpSched->nRColLeftX[0];
}

int32_t HeadingBoundaryX(int32_t dayNo, BOOL bWeekly) {
    const SCHED& s = *lpSched;
    const int64_t left = s.nDateLeft, right = HeadingRightEdge();
    const int64_t span = s.lSpanDays == 0 ? 1 : s.lSpanDays;
    const int64_t days = bWeekly ? dayNo : int64_t(dayNo) - 1;
    // Multiplies before dividing to keep precision, in 64 bits so the product does not overflow.
    // With left 1000, right 8000 and a span of 70, day 11 gives 1000 + 10 * 7000 / 70 = 2000, or
    // 2100 for the weekly count. Days before the start are not held at the left edge.
    int64_t x = left + days * (right - left) / span;
    if (x > right) x = right;
    return int32_t(std::max<int64_t>(x, INT32_MIN));
}

int HeadingTextTop(int yTop, int yBottom, int divisor) {
    HDC dc = isMetafile() && hdcRef ? hdcRef : hdcOut;
    TEXTMETRIC tm;
    // If the metrics cannot be read, the height counts as 0 and the text top falls on the middle
    // of the row.
    if (!GetTextMetrics(dc, &tm)) tm.tmHeight = 0;
    const int height = tm.tmHeight;
    if (divisor <= 0) divisor = 9;
    // Centres the text, then moves it down by a fraction of its height: top 40, row 30, text 18
    // and divisor 9 give 40 + 6 + 2 = 48.
    return LogicalToDeviceY(yTop) + (LogicalToDeviceY(yBottom - yTop) - height) / 2 +
           height / divisor;
}

int HeadingLabelAlign(int row, int yText) {
    SCHED& s = *lpSched;
    // The band is recognised from the device y of the text. With three rows (nHeadLevels 2), lower
    // row 0 shares the alignment of upper row 2, because both show the same level.
    int k = yText > LogicalToDeviceY(s.nLinesTop + 1) ? s.nHeadLevels - row : row;
    k = std::clamp(k, 0, 3);
    return s.aHeadAlign[k];
}

void DrawHeadingLabel(const char* text, int32_t x0, int32_t x1, int yText, int row) {
    HDC measure = isMetafile() && hdcRef ? hdcRef : hdcOut;
    const int n = static_cast<int>(strlen(text));
    const DWORD extent = GetTextExtent(measure, text, n);
    // An interval of 1000..1600 leaves 1030..1570 for the text. The x values are converted here,
    // while yText is already in device units.
    DrawTextInSpan(hdcOut, text, LogicalToDeviceX(TruncToWord(x0 + 30.0)), yText,
                   LogicalToDeviceX(TruncToWord(x1 - 30.0)), 0, extent,
                   HeadingLabelAlign(row, yText));
}

BOOL HeadingLabelsHidden(int row, int yTop) {
    SCHED& s = *lpSched;
    if (row < 0 || row > 3) return FALSE;
    const bool lower = yTop > s.nLinesTop;
    const int rows = rowCount(s);
    int level = row;
    // Uses the same mapping from row to level as the band painters; if one changes, the other must
    // too, or the wrong level's colour is tested. A row beyond the used ones is taken as the level
    // itself.
    if (row < rows) level = clampLevel(s.aHeadLevelTop[lower ? rows - 1 - row : row]);
    return aHeadColor(s)[level] == s.nBackColor;
}

void DrawHeadingSeparator(int32_t x, int yTop, int yBottom, BOOL bGrid) {
    const SCHED& s = *lpSched;
    const int dx = LogicalToDeviceX(TruncToWord(double(x)));
    if (bGrid) {
        // Runs from one unit inside the top to one unit inside the bottom of the line area,
        // whatever yTop and yBottom say.
        MoveTo(hdcOut, dx, LogicalToDeviceY(s.nLinesTop + 1));
        LineTo(hdcOut, dx, LogicalToDeviceY(s.nLinesBottom - 1));
    } else if (x < HeadingRightEdge()) {
        MoveTo(hdcOut, dx, LogicalToDeviceY(yTop));
        LineTo(hdcOut, dx, LogicalToDeviceY(yBottom));
    }
}

// With no owner given the current chart is read for its window, so lpSched must be set.
void ShowHeadingMessage(HWND owner, UINT id) {
    ShowMessageById(owner ? owner : lpSched->hwndChart, id, kMessagePlain);
}

void ReportHeadingError(const char* code) {
    ReportError(code, "Program Error");
}
