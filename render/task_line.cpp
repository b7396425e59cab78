/*
 * Draws a task line in two passes. DrawTaskLine picks font and colour and hands the texts to one
 * of two routes: the screen and printer route expands tabs and measures on the DC it draws on, the
 * metafile route measures on hdcRef when there is one. Both read cell text and alignment through
 * the same helpers and cut the wrapped lines to what the row height holds. In the other pass the
 * split position is stored first, then connectors and symbols follow. The chart comes from lpSched
 * and the target from hdcOut and nOutputKind.
 */
#include "render/task_line.h"

#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_units.h"
#include "render/connectors.h"
#include "render/fonts.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/symbol_labels.h"
#include "render/text_colours.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

int X(int x) { return LogicalToDeviceX(TruncToWord(double(x))); }
int Y(double y) { return LogicalToDeviceY(TruncToWord(y)); }

// The cell text without its trailing line breaks (a text of breaks only stays).
std::string cellText(const SCHED& s, const TASKLINE& t, int side, int column) {
    char buf[kCellTextBuffer] = {};
    // Cells are numbered through both sides: 0 to 4 on the left, 5 to 9 on the right, so side 1,
    // column 2 is cell 7.
    const std::string_view v = CellTextView(s, t, side * 5 + column);
    if (!v.empty()) std::memcpy(buf, v.data(), std::min<size_t>(v.size(), kMaxCellText));
    StripLineEnd(buf);
    return buf;
}

struct Span {
    int left, right;
};

// The device span of a column less LogicalToDeviceX(50) at each side.
Span textSpan(const SCHED& s, int side, int column) {
    const int l = side ? s.nRColLeftX[column] : s.nColLeftX[column];
    const int r = side ? s.nRColRightX[column] : s.nColRightX[column];
    // The margin is converted on its own, and a column narrower than both margins ends up with
    // right below left. Code that wraps to this span must allow for that.
    return {X(l) + X(50), X(r) - X(50)};
}

// The line's own alignment wins when it is 0 or more; a negative value takes the column's. 1
// centres, 2 aligns right, and drawColumn treats other values as left.
int cellAlign(const SCHED& s, const TASKLINE& t, int side, int column) {
    int a = side ? s.aRightColCellAlign[column] : s.aLeftColCellAlign[column];
    const int own = side ? t.nRightAlign[column] : t.nLeftAlign[column];
    if (own >= 0) a = own;
    return a;
}

double columnWidth(const SCHED& s, int side, int column) {
    return side ? s.fRightColWidth[column] : s.fLeftColWidth[column];
}

// The tab distance follows the font now selected in the DC: an average character width of 8 gives
// 61.36 before TruncToWord. Callers raise the result to at least 1.
int tabStop(HDC dc) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return TruncToWord(tm.tmAveCharWidth * 7.67);
}

void drawColumn(HDC dc, const SCHED& s, const TASKLINE& t, int side, int column) {
    if (!(columnWidth(s, side, column) > 0.02)) return;
    const std::string text = cellText(s, t, side, column);
    // With the origin moved by the scroll offset, the positions below stay unscrolled chart
    // positions. This comes before the return for empty text, so an empty cell sets the origin
    // too.
    if (nOutputKind == OUT_SCREEN) SetWindowOrg(dc, s.nScrollX * nScrollStepX, s.nScrollY * nScrollStepY);
    const Span span = textSpan(s, side, column);
    const int align = cellAlign(s, t, side, column);
    if (text.empty()) return;
    const int tab = std::max(tabStop(dc), 1);
    const int step = HIWORD(GetTextExtent(dc, "XXXX", 4));
    // At least 1, because the row height is divided by it.
    const int hA = std::max<int>(HIWORD(GetTextExtent(dc, "AAAA", 4)), 1);
    std::vector<WrapLine> lines;
    int n = WrapCellText(dc, column, side, text, &lines);
    // Lines that do not fit the row are dropped from the end: a row 40 high and text 16 high keep
    // 2 of 5 wrapped lines. A row lower than the text still gets one line.
    n = std::min(n, Y(s.dLineSpacing) / hA);
    n = std::max(n, 1);
    int y = Y(t.nLineY) - step * n / 2;
    const int width = span.right - span.left;
    for (int k = 0; k < n && k < int(lines.size()); ++k, y += step) {
        const char* p = text.data() + lines[size_t(k)].offset;
        const int len = lines[size_t(k)].length;
        const int w = LOWORD(GetTabbedTextExtent(dc, p, len, 1, &tab));
        int x = span.left;
        // With a span of 10 to 110 and a text 40 wide, centring gives x = 40 and right alignment x
        // = 70.
        if (align == 1) x = span.left + width / 2 - w / 2;
        else if (align == 2) x = span.left + width - w;
        // Tabs count from the start of the text, as in the width measured above; another tab
        // origin would make the drawn width differ from the aligned one.
        TabbedTextOut(dc, x, y, p, len, 1, &tab, x);
    }
}

void drawColumnToMetafile(HDC dc, const SCHED& s, const TASKLINE& t, int line, int side, int column, int h) {
    if (!(columnWidth(s, side, column) > 0.02)) return;
    SelectChartFont(dc, s.hwndChart, FONT_CELL, line, 0);
    // The reference DC does the measuring, so it needs the font too; otherwise the wrap would
    // follow whatever font it held before.
    if (hdcRef) SelectObject(hdcRef, hfontOut);
    HDC ref = hdcRef ? hdcRef : dc;
    // The extra 2 keeps the division by h from giving 0: with h = 16, a spacing of 50 holds 3
    // lines and a spacing of 10 still holds 1.
    const int cellH = std::max(Y(s.dLineSpacing), h + 2);
    int l = X(side ? s.nRColLeftX[column] : s.nColLeftX[column]);
    int r = X(side ? s.nRColRightX[column] : s.nColRightX[column]);
    // Left columns of a chart narrower than 5.0 use their full width; right columns keep the
    // margins.
    if (side == 1 || s.dChartWidth >= 5.0) {
        l += X(50);
        r -= X(50);
    }
    const std::string text = cellText(s, t, side, column);
    const auto lines = WrapText(text, r > l ? r - l : INT32_MAX, [&](const char* p, int k) { return int(LOWORD(GetTextExtent(ref, p, k))); });
    int n = cellH / h;
    n = std::min(n, int(lines.size()));
    n = std::max(n, 1);
    const int align = cellAlign(s, t, side, column);
    for (int j = 0; j < n && j < int(lines.size()); ++j) {
        const std::string part = text.substr(size_t(lines[size_t(j)].offset), size_t(lines[size_t(j)].length));
        // Half the text height is halved per line before multiplying: h = 17 with 3 lines starts
        // 24 above nLineY2.
        const int y = Y(t.nLineY2) + j * h - (h / 2) * n;
        DrawTextInSpan(dc, part.c_str(), l, y, r, 0, GetTextExtent(ref, part.data(), int(part.size())), align);
    }
}

} // namespace

// Needs lpSched and the cell font already selected in dc. A column outside 0 to 4 returns 1 and
// leaves the caller's vector untouched.
int WrapCellText(HDC dc, int column, int side, std::string_view text, std::vector<WrapLine>* lines) {
    const SCHED& s = *lpSched;
    if (column < 0 || column > 4) return 1;
    const Span span = textSpan(s, side ? 1 : 0, column);
    const int tab = std::max(tabStop(dc), 1);
    // A column too narrow for its margins does not wrap (as an edit without width).
    const int width = span.right > span.left ? span.right - span.left : INT32_MAX;
    auto wrapped = WrapText(text, width, [&](const char* p, int k) {
        return int(LOWORD(GetTabbedTextExtent(dc, p, k, 1, &tab)));
    });
    // The count is taken before the vector is moved out.
    const int n = int(wrapped.size());
    if (lines) *lines = std::move(wrapped);
    return n;
}

// On a frozen screen chart the left pane gets only the left columns and other panes only the right
// ones. Otherwise both sides are drawn. Font and colour must already be set on dc.
void DrawLineColumnTexts(HDC dc, int line, DWORD /*dwExtent*/, int /*nUnused*/) {
    const SCHED& s = *lpSched;
    const TASKLINE& t = s.lpTaskLines[line];
    const bool screen = nOutputKind == OUT_SCREEN;
    if (!screen || !s.bFrozen || hwndDrawPane == s.hwndLeftPane)
        for (int i = 0; i < 5; ++i) drawColumn(dc, s, t, 0, i);
    if (!(screen && s.bFrozen && hwndDrawPane == s.hwndLeftPane))
        for (int i = 0; i < 5; ++i) drawColumn(dc, s, t, 1, i);
}

void DrawLineColumnTextsToMetafile(HDC dc, int line, DWORD dwExtent) {
    const SCHED& s = *lpSched;
    const TASKLINE& t = s.lpTaskLines[line];
    // At least 1, since the cells divide by this height.
    const int h = std::max<int>(HIWORD(dwExtent), 1);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 5; ++i) drawColumnToMetafile(dc, s, t, line, side, i, h);
}

void DrawTaskLine(HWND pane, int pass, int line) {
    LogPainterCall("DrawTaskLine", {pass, line});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) LockChartBlocks();
    // The default is written back to the chart, before the extent is taken.
    if (s.nLinesPerPage == 0) s.nLinesPerPage = 7;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < 0 || line > extent.lastRow || !s.lpTaskLines || !hdcOut) return;
    const bool metafile = nOutputKind > OUT_PRINTER;
    if (!metafile) SetROP2(hdcOut, R2_COPYPEN);
    const TASKLINE& t = s.lpTaskLines[line];
    if (pass == 0) {
        SelectChartFont(hdcOut, s.hwndChart, FONT_CELL, line, 0);
        // Colour 0 passes this test, but SetTextColourTransparent then replaces it with the
        // chart's text colour.
        const int c = t.nTextColor >= 0 && t.nTextColor <= 18 ? t.nTextColor : s.nLineTextColor;
        SetTextColourTransparent(hdcOut, c);
        DWORD aaaa;
        if (metafile && hdcRef) {
            SelectObject(hdcRef, hfontOut);
            aaaa = GetTextExtent(hdcRef, "AAAA", 4);
        } else {
            aaaa = GetTextExtent(hdcOut, "AAAA", 4);
        }
        // The column code computes the top left corner of each text, so any other alignment left
        // on the DC would shift it.
        SetTextAlign(hdcOut, TA_LEFT | TA_TOP);
        if (metafile)
            DrawLineColumnTextsToMetafile(hdcOut, line, aaaa);
        else
            DrawLineColumnTexts(hdcOut, line, aaaa, 0);
        SelectChartPen(hdcOut, PEN_THIN, nColorBlack);
        return;
    }
    SelectChartPen(hdcOut, PEN_THIN, 0);
    // The as-of position is the default; a line with offset direction 0 or 1 replaces it with a
    // date that many days before or after the as-of date.
    lSplitX(s) = lAsOfX(s);
    if (t.nDateOffsetDir == 0 || t.nDateOffsetDir == 1) {
        const int64_t asOf = DayNumberFromDate(&s.dtAsOf);
        const int64_t d = t.nDateOffsetDir == 0 ? asOf - t.nDateOffsetDays : asOf + t.nDateOffsetDays;
        const int64_t span = s.lSpanDays > 0 ? s.lSpanDays : 1;
        // Days are scaled linearly onto the date area: left 1000, right 2000, a span of 100 days
        // and d = 25 give 1250. The 64-bit product cannot overflow as an int could, and the span
        // is at least 1.
        const int64_t x = s.nDateLeft + d * (int64_t(s.nDateRight) - s.nDateLeft) / span;
        lSplitX(s) = LogicalToDeviceX(TruncToWord(double(x)));
    }
    // The split position is already stored when another pane returns here.
    if (nOutputKind == OUT_SCREEN && hwndDrawPane != s.hwndMainPane) return;
    DrawLineConnectors(pane, line, bSampleMode);
    SelectChartPen(hdcOut, PEN_THIN, nColorBlack);
    SelectChartFont(hdcOut, s.hwndChart, FONT_SYMTEXT, -1, -1);
    // Symbols come after the connectors and so lie over them; a last position of -1 draws none.
    const int last = LastSymbolPosition(t);
    for (int i = 0; i <= last; ++i) DrawSymbolWithLabels(line, i, 0);
}
