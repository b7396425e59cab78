/*
 * Draws the fixed parts of a chart page from positions held in the current SCHED record. Those
 * positions are chart units, 0 to 10000 across the page, which X and Y turn into device units, so
 * the layout must be done before anything here runs. DrawPageFrame fills the background first and
 * calls DrawAreaFrameLines after it, since a later fill would cover the lines. DrawPageNumber sets
 * nHeadTopDevY and DrawAsOfDate may then move it higher, so the caption must come first when both
 * are drawn. Column headings take a DC of their own because a click repaints them straight onto a
 * pane.
 */
#include "render/page_decor.h"

#include "chartwin/drawobj_draw.h"
#include "chartwin/pane_state.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/palette.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "files/settings_v400.h"
#include "platform/font.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/text_colours.h"
#include "shell/column_heading_dialog.h"

#include <cstring>
#include <string>

namespace {

bool isScreen() {
    return nOutputKind == OUT_SCREEN;
}
// Relies on the order of the output kinds: whatever is numbered above OUT_PRINTER counts as a
// metafile.
bool isMetafile() {
    return nOutputKind > OUT_PRINTER;
}

int X(int x) {
    return LogicalToDeviceX(x);
}
int Y(int y) {
    return LogicalToDeviceY(y);
}

void line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, X(x1), Y(y1));
    LineTo(dc, X(x2), Y(y2));
}

// The DC on which a drawer measures its text: the reference DC on metafile outputs.
HDC measuringDC(HDC dc) {
    return isMetafile() && hdcRef ? hdcRef : dc;
}

// Returns the packed result of GetTextExtent, width in the low word and height in the high word.
// The chart font is selected only into dc, so when the reference DC does the measuring, hfontOut
// is put into it for the call and the old font is put back.
DWORD extentOf(HDC dc, const std::string& text) {
    HDC m = measuringDC(dc);
    if (m != dc && hfontOut) {
        HGDIOBJ old = SelectObject(m, HGDIOBJ(hfontOut));
        const DWORD e = GetTextExtent(m, text.c_str(), static_cast<int>(text.size()));
        if (old) SelectObject(m, old);
        return e;
    }
    return GetTextExtent(m, text.c_str(), static_cast<int>(text.size()));
}

// A text field of the record, cut at its size when a file left it unterminated.
std::string fieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

} // namespace

void DrawPageFrame() {
    SCHED& s = *lpSched;
    HDC dc = hdcOut;
    SelectChartPen(dc, 5, s.nFrameColor);
    const int right = X(10000), bottom = Y(10000);
    SetBkMode(dc, OPAQUE);

    const bool greyless = nOutputKind == OUT_PRINTER && nDeviceColors <= 2 && !bPrintGrey;
    SelectChartBrush(dc, 10, greyless ? nColorWhite : s.nBackColor);
    // The PatBlt below is skipped on metafiles, so there a filled rectangle carries the page
    // background.
    if ((nOutputKind == OUT_METAFILE || nOutputKind == OUT_CLIPMETA) && s.nBackColor != 0)
        Rectangle(dc, 0, 0, right, bottom);

    // A device that shows colours is filled with the background; on a printer without
    // shades of grey the frame keeps the white brush above.
    if (nDeviceTechnology != DT_PLOTTER && nDeviceColors > 2 && !isMetafile()) {
        SelectChartBrush(dc, 10, s.nBackColor);
        PatBlt(dc, 0, 0, right, bottom, PATCOPY);
    }

    // Rectangle and RoundRect also fill their inside with the selected brush, so the brush chosen
    // above decides the colour within the frame.
    const int fl = X(s.nLeftMargin), ft = Y(s.nHeadTop), fr = X(s.nRightMargin),
              fb = Y(s.nLinesBottom);
    if (s.bRoundCorners) {
        // The corner is a tenth of the frame's height, at least 5 device units. A frame from 1000
        // to 9000 gives 800 chart units, which Y converts.
        int corner = Y((s.nLinesBottom - s.nHeadTop) / 10);
        if (corner < 5) corner = 5;
        nFrameCorner(s) = int16_t(corner);
        RoundRect(dc, fl, ft, fr, fb, corner, corner);
    } else {
        Rectangle(dc, fl, ft, fr, fb);
    }

    // Drawing objects go on after the fills, which would otherwise hide them, and before the area
    // lines, which stay on top. On the screen only the main pane shows them.
    if (!isScreen() || hwndDrawPane == s.hwndMainPane) DrawAllDrawObjects();

    SelectChartBrush(dc, 10, s.nBackColor);
    DrawAreaFrameLines();

    if (isScreen() && !s.bHideBorder) {
        SelectChartPen(dc, 4, s.nFrameColor);
        // The fifth point repeats the first, because LineTo continues from the last position and
        // the outline has to close.
        const POINT border[5] = {
            {X(10), Y(10)}, {X(9990), Y(10)}, {X(9990), Y(9990)}, {X(10), Y(9990)}, {X(10), Y(10)}};
        MoveTo(dc, border[0].x, border[0].y);
        for (int i = 1; i < 5; ++i)
            LineTo(dc, border[i].x, border[i].y);
    }
    if (nHeadRule(s) >= 0) {
        SelectChartPen(dc, 4, s.nFrameColor);
        line(dc, s.bFrozen && isScreen() ? s.nLeftMargin : s.nDateLeft, s.nLinesTop, s.nDateRight,
             s.nLinesTop);
    }
}

void DrawAreaFrameLines() {
    SCHED& s = *lpSched;
    HDC dc = hdcOut;
    SelectChartPen(dc, 4, s.nFrameColor);
    line(dc, s.nDateLeft, s.nHeadTop, s.nDateLeft, s.nLinesBottom);
    const bool headPanes = hwndDrawPane == s.hwndHeadPane || hwndDrawPane == s.hwndCornerPane;
    if ((!s.bFrozen || headPanes) && s.nLinesTop > s.nHeadTop)
        line(dc, s.nColLeftX[0], s.nLinesTop, s.nColRightX[0], s.nLinesTop);
    // Column 4 is the outermost and column 0 touches the date area. The loop stops at 1 because
    // the right edge of column 0 is nDateLeft, whose line is already drawn. Columns without width
    // get no line.
    for (int i = 4; i >= 1; --i)
        if (s.fLeftColWidth[i] > 0)
            line(dc, s.nColRightX[i], s.nHeadTop, s.nColRightX[i], s.nLinesBottom);
    if (!isScreen() || hwndDrawPane == s.hwndMainPane || hwndDrawPane == s.hwndHeadPane)
        for (int i = 0; i < 5; ++i)
            if (s.fRightColWidth[i] > 0)
                line(dc, s.nRColLeftX[i], s.nHeadTop, s.nRColLeftX[i], s.nLinesBottom);
    // In the frozen view the main and left panes do not show the heading band, so the rules along
    // its bottom are left out there.
    if (s.bFrozen && (hwndDrawPane == s.hwndMainPane || hwndDrawPane == s.hwndLeftPane)) return;
    if (s.fRightColWidth[0] > 0 && s.nLinesTop > s.nHeadTop)
        line(dc, s.nRColLeftX[0], s.nLinesTop, s.nRightMargin, s.nLinesTop);
    line(dc, s.nColLeftX[4], s.nLinesTop, s.nColRightX[0], s.nLinesTop);
}

// Bad columns or a null DC draw nothing, and a side other than 1 counts as left. The second text
// is drawn only together with the first.
void DrawColumnHeadings(HDC dc, int mode, int column, int side) {
    SCHED& s = *lpSched;
    if (!dc || column < 0 || column > 4) return;
    side = side == 1 ? 1 : 0;
    const COLUMNDEF& col = side ? s.aRightCols[column] : s.aLeftCols[column];
    if (mode == 2) {
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        if (s.nBackColor < 0 || s.nBackColor > 18) s.nBackColor = 0;
        SetBkColor(dc, PaletteColour(s.nBackColor));
        // The text colour falls back from the column's own to the chart's and then to black,
        // taking the first index within 0..18.
        int c = col.nColColor;
        if (c < 0 || c > 18) c = s.nChartTextColor;
        if (c < 0 || c > 18) c = nColorBlack;
        SetTextColor(dc, PaletteColour(c));
    }
    SelectChartFont(dc, s.hwndChart, 12, side, column);
    const std::string head1 = fieldText(col.szColHead1, sizeof col.szColHead1);
    const std::string head2 = fieldText(col.szColHead2, sizeof col.szColHead2);
    const DWORD e1 = extentOf(dc, head1);
    const int h = HIWORD(e1);
    const int colLeft = side ? s.nRColLeftX[column] : s.nColLeftX[column];
    const int colRight = side ? s.nRColRightX[column] : s.nColRightX[column];
    const double width = side ? s.fRightColWidth[column] : s.fLeftColWidth[column];
    const int xL = X(colLeft + 40), xR = X(colRight - 40);
    // Top of the lower text row, measured upwards from the bottom of the band. With Y(nLinesTop -
    // 20) = 200, h = 16 and Y(20) = 2, f is 184: two texts start at 166 and 184, and a single one
    // at 182.
    const int f = Y(s.nLinesTop - 20) - h;
    const int align = col.nColHeadAlign;
    if (!head1.empty() && !head2.empty() && width > 0.01) {
        DrawTextInSpan(dc, head1.c_str(), xL, f - Y(20) - h, xR, 0, e1, align);
        DrawTextInSpan(dc, head2.c_str(), xL, f, xR, 0, extentOf(dc, head2), align);
    } else if (!head1.empty() && width > 0) {
        DrawTextInSpan(dc, head1.c_str(), xL, f - Y(20), xR, 0, e1, align);
    }
}

void RedrawColumnHeading(HWND hwnd, int bHighlight, int column, int side) {
    SCHED& s = *lpSched;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    // Headings are placed in page coordinates, so the origin moves by the scroll offset to make
    // them land where the scrolled pane shows them.
    SetWindowOrg(dc, s.nScrollX * nScrollStepX, s.nScrollY * nScrollStepY);
    DrawColumnHeadings(dc, bHighlight + 1, column, side);
    ReleaseDC(hwnd, dc);
}

// The selection is stored before the dialog opens. Button-down only highlights; another message
// opens the dialog, and result 1 invalidates the headings, while a different result clears
// nSelKind and repaints this heading without the highlight.
void ColumnHeadingClick(int column, UINT message, int side, HWND hwnd) {
    SCHED& s = *lpSched;
    nSelHeadColumn = int16_t(column);
    nSelHeadSide = int16_t(side);
    if (message == WM_LBUTTONDOWN) {
        RedrawColumnHeading(hwnd, 1, column, side);
        return;
    }
    if (ColumnHeadingDialog(s.hwndChart) == 1) {
        InvalidateColumnHeadings();
    } else {
        s.nSelKind = -1;
        RedrawColumnHeading(hwnd, 0, column, side);
    }
}

std::string PageNumberText(const SCHED& s) {
    return fieldText(s.szPageWord, sizeof s.szPageWord) + " " + std::to_string(s.nCurPage) + " " +
           fieldText(s.szOfWord, sizeof s.szOfWord) + " " + std::to_string(ChartPageCount(s));
}

void DrawPageNumber() {
    SCHED& s = *lpSched;
    HDC dc = hdcOut;
    nHeadTopDevY(s) = TruncToWord(Y(s.nHeadTop));
    SelectChartFont(dc, s.hwndChart, 8, 0, 0);
    SetTextColourTransparent(dc, s.nPageFontColor);
    const int h = HIWORD(extentOf(dc, "AAAA"));
    // Top of the caption band in device units: one text height above a point 100 units over the
    // heading top. DrawAsOfDate compares its own top with this value.
    nHeadTopDevY(s) = TruncToWord(double(Y(s.nHeadTop - 100)) - h);

    const int pages = ChartPageCount(s);
    // Must precede PageNumberText, which prints nCurPage: after the chart shrinks from 5 pages to
    // 3, page 5 becomes 3.
    if (s.nCurPage > pages) s.nCurPage = int16_t(pages);

    const std::string text = PageNumberText(s);
    const DWORD extent = extentOf(dc, text);
    DrawTextAligned(dc, text.c_str(), X(s.nLeftMargin), Y(s.nHeadTop) - HIWORD(extent) - Y(50),
                    extent, 0);
}

void DrawAsOfDate() {
    SCHED& s = *lpSched;
    HDC dc = hdcOut;
    // A negative month means no fixed date is set, so today's date is shown. FormatDate works
    // through shared state: dtShared is its input and szTextBuf holds the text read afterwards.
    if (s.dtAsOf.nMonth <= -1) {
        const LOCALDATE today = GetLocalDate();
        dtShared = DATEREC{int16_t(today.month), int16_t(today.day), int16_t(today.year), 0};
    } else {
        dtShared = s.dtAsOf;
    }
    FormatDate();
    const std::string text = fieldText(szTextBuf, sizeof szTextBuf);
    SelectChartFont(dc, s.hwndChart, 9, 0, 0);
    SetTextColourTransparent(dc, s.nAsOfFontColor);
    const DWORD extent = extentOf(dc, text);
    const int w = LOWORD(extent), h = HIWORD(extent);
    const int right = X(s.nRightMargin - 200);
    const int top = Y(s.nHeadTop) - h - Y(50);
    DrawTextAligned(dc, text.c_str(), right, top, extent, 2);
    // The scroll offset is taken off to give a position within the pane: with right = 900, w = 120
    // and a scroll of 80 the stored x is 700.
    nAsOfTextX(s) = TruncToWord(double(right) - w - s.nScrollX * nScrollStepX);
    nAsOfTextY(s) = TruncToWord(double(Y(s.nHeadTop)) - h - s.nScrollY * nScrollStepY);
    const int above = Y(s.nHeadTop) - h - Y(80);
    // A smaller y is higher on the page, so the band only grows upwards and keeps the caption's
    // top when that is higher.
    if (above < nHeadTopDevY(s)) nHeadTopDevY(s) = TruncToWord(above);
}
