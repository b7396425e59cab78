/*
 * Paints the free-form texts that belong to the current page, or one of them, on the screen,
 * printer or metafile device in hdcOut. DrawFreeTexts picks the records, keeps the text heap
 * locked while it reads from it, and hands each one to drawText. That walks the lines twice with a
 * fresh LineReader: once to measure and fit the box, then to draw over the background. A refitted
 * box is written back into the record, so painting can change chart data. Measuring relies on the
 * text's font being selected first, in hdcRef too for a metafile.
 */
#include "render/free_texts.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/settings_v400.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/text_colours.h"
#include "render/text_tokens.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

int16_t bRemeasureFreeTexts = 0;
// Zoom at the last paint; a different zoom makes the next call fit the boxes again. The start
// value does this for the first paint.
int16_t nFreeTextZoomSeen = INT16_MIN;

namespace {

// Line indexes stop at 39, whatever last line the record gives.
constexpr int kMaxLines = 40;
constexpr int kMaxTextBytes = 999;
// 199 characters and the closing zero.
constexpr int kLineBuffer = 200;

bool isScreen() {
    return nOutputKind == OUT_SCREEN;
}
bool isMetafile() {
    return nOutputKind > OUT_PRINTER;
}

// The brush selected in dc.
HBRUSH currentBrush(HDC dc) {
    // The selected brush is read by selecting a stock brush and putting the old one straight back.
    HGDIOBJ cur = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, cur);
    return HBRUSH(cur);
}

// Reads the text's lines one after another: each line its stored length (count - 1, at
// least -1), never past the end of the text, then up to two CR or LF characters skipped.
class LineReader {
public:
    // Keeps references only, so the text and the record must outlive the reader.
    LineReader(const std::string& text, const FREETEXTOBJ& t) : text_(text), t_(t) {}
    // Call with j = 0, 1, 2 and so on: the position carries over from line to line. A stored
    // length of 4 gives 5 characters, and -1 gives an empty line.
    std::string next(int j) {
        const int len = std::max<int>(t_.aFTLineLen[size_t(j)], -1) + 1;
        const size_t n = std::min(size_t(len), text_.size() - pos_);
        std::string line = text_.substr(pos_, n);
        pos_ += n;
        for (int k = 0; k < 2 && pos_ < text_.size(); ++k) {
            if (text_[pos_] != '\r' && text_[pos_] != '\n') break;
            ++pos_;
        }
        return line;
    }

private:
    const std::string& text_;
    const FREETEXTOBJ& t_;
    size_t pos_ = 0;
};

// A line with its tokens expanded at most 200 characters long: a line without tokens stays
// whole whatever its length; one holding a token is cut to 199 characters.
std::string expanded(const std::string& line) {
    if (line.find('&') == std::string::npos) return line;
    // At least 200 bytes, the size promised to ExpandTextTokens, and more when the line itself is
    // longer, so that the copy fits.
    std::vector<char> buf(std::max<size_t>(line.size() + 1, kLineBuffer), 0);
    std::memcpy(buf.data(), line.data(), line.size());
    ExpandTextTokens(buf.data(), kLineBuffer);
    return std::string(buf.data(), strnlen(buf.data(), buf.size()));
}

// Width and height of a line as drawn: a line of fewer than 2 characters measures as "T".
SIZE measure(const std::string& line) {
    const char* p = line.size() < 2 ? "T" : line.c_str();
    const int n = line.size() < 2 ? 1 : int(line.size());
    DWORD e;
    // Metafile text is measured on the reference device, which selectTextFont has given the same
    // font.
    if (isMetafile() && hdcRef)
        e = GetTextExtent(hdcRef, p, n);
    else
        e = GetTabbedTextExtent(hdcOut, p, n, 0, nullptr);
    return SIZE{LOWORD(e), HIWORD(e)};
}

void selectTextFont(SCHED& s, int i) {
    SelectChartFont(hdcOut, s.hwndChart, FONT_FREETEXT, i, 0);
    if (isMetafile() && hdcRef && hfontOut) SelectObject(hdcRef, hfontOut);
}

// The text of record t: at most 999 bytes at its offset, cut at the heap's end.
std::string textOf(const SCHED& s, const FREETEXTOBJ& t) {
    // The heap must be locked by now. The caller also rules out lengths below 1: a negative one
    // would become a huge size_t in the minimum below.
    if (!s.lpFreeTextHeap || t.nFTTextOff < 0) return {};
    const size_t heap = GlobalSize(s.hFreeTextHeap);
    const size_t off = size_t(t.nFTTextOff);
    if (off >= heap) return {};
    const size_t len = std::min<size_t>({size_t(std::min<int>(t.nFTTextLen, kMaxTextBytes)), heap - off});
    return std::string(s.lpFreeTextHeap + off, len);
}

// A mode of 1 erases by drawing the text in the chart's background colour. An index of 0 or more
// marks the redraw of a single text, which on the screen also clears each line's strip.
void drawText(SCHED& s, FREETEXTOBJ& t, int i, int index, int mode, bool refit) {
    HDC dc = hdcOut;
    const int align = t.nFTAlign < 0 ? s.nDefaultFreeTextAlign : t.nFTAlign;
    const UINT format = align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
    const std::string text = textOf(s, t);

    int x0 = LogicalToDeviceX(t.nFTLeft) + 1, x1 = LogicalToDeviceX(t.nFTRight) + 1;
    int y0 = LogicalToDeviceY(t.nFTTop) + 1, y1 = LogicalToDeviceY(t.nFTBottom) + 1;
    int f = t.nFTBackColor >= 0 && t.nFTBackColor <= 18 ? t.nFTBackColor : s.nBackColor;
    const int lastLine = std::min<int>(t.nFTLastTextLine, kMaxLines - 1);

    // Measure every line; a line wider than the box widens it.
    int W = 0, H = 0;
    {
        LineReader reader(text, t);
        for (int j = 0; j <= lastLine; ++j) {
            std::string line = reader.next(j);
            if (mode == 0) line = expanded(line);
            const SIZE sz = measure(line);
            W = std::max<int>(W, sz.cx);
            H += sz.cy;
            if (sz.cx > x1 - x0) x1 = x0 + sz.cx;
        }
    }
    // Off the screen, after a zoom or style change, or when the box is too low, the box is fitted
    // to the text with 3 units to spare, and may shrink. With x0 = 100 and a widest line of 90, x1
    // becomes 193.
    if (!isScreen() || refit || x0 + W > x1 || y1 < y0 + H) {
        x1 = x0 + W + 3;
        y1 = y0 + H + 3;
        t.nFTRight = DeviceToLogicalX(int16_t(x1));
        t.nFTBottom = DeviceToLogicalY(int16_t(y1));
    }
    // A box that was merely widened by a long line keeps its new right edge too; here the edge can
    // only grow.
    const int16_t right = DeviceToLogicalX(int16_t(x1));
    if (t.nFTRight < right) t.nFTRight = right;

    int c = t.nFTTextColor;
    // A colour outside 1 to 18 falls back to the chart's default, and a bad default to black.
    if (c < 1 || c > 18) c = s.nDefaultTextColor;
    if (c < 1 || c > 18) c = nColorBlack;
    if (mode == 1)
        SetTextColor(dc, PaletteColour(s.nBackColor));
    else
        SetTextColourTransparent(dc, c);

    if (nDeviceColors <= 2 && (isScreen() || (nOutputKind == OUT_PRINTER && !bPrintGrey))) f = nColorWhite;

    // Background.
    if (!isMetafile()) {
        if (f >= 0) {
            SelectChartBrush(dc, 10, f);
            if (!t.bFTTransparent) {
                const int dx = LogicalToDeviceX(30), dy = LogicalToDeviceY(30);
                const RECT r{x0 - dx, y0 - dy, x1 + dx, y1 + dy};
                FillRect(dc, &r, currentBrush(dc));
            }
        }
    } else {
        SelectChartBrush(dc, 10, f);
        SelectChartPen(dc, 0, t.nFTBackColor >= 0 && t.nFTBackColor <= 17 ? t.nFTBackColor : nColorWhite);
        const int dx = LogicalToDeviceX(35), dy = LogicalToDeviceY(35);
        const POINT pts[5] = {{x0 - dx, y0 - dy}, {x0 - dx, y1 + dy}, {x1 + dx, y1 + dy}, {x1 + dx, y0 - dy},
                              {x0 - dx, y0 - dy}};
        Polygon(dc, pts, 5);
    }
    // The current brush is now the chart background, which the strips of a single redraw below are
    // filled with.
    SelectChartBrush(dc, 10, s.nBackColor);
    selectTextFont(s, i);
    SetBkColor(dc, PaletteColour(f));
    SetBkMode(dc, TRANSPARENT);

    // The lines.
    if (lastLine >= 0) {
        const int w = x1 - x0;
        int y = y0;
        LineReader reader(text, t);
        for (int j = 0; j <= lastLine; ++j) {
            // Opaque only where the text has the chart's own background; another colour was
            // already filled in above, so the mode stays transparent.
            if (t.bFTTransparent)
                SetBkMode(dc, TRANSPARENT);
            else if (t.nFTBackColor < 0 || t.nFTBackColor == s.nBackColor)
                SetBkMode(dc, OPAQUE);
            std::string line = reader.next(j);
            if (mode != 1) line = expanded(line);
            const SIZE sz = measure(line);
            // The rectangle grows with a wider line, as DT_WORDBREAK would otherwise fold it into
            // a second row that the one-line rectangle cuts off.
            if (sz.cx > w) x1 = x0 + sz.cx;
            if (isMetafile()) {
                TextOut(dc, x0, y, line.c_str(), int(line.size()));
                y += sz.cy;
            } else {
                // A fixed sample gives the same step for every line, empty ones included.
                const int h = HIWORD(GetTextExtent(dc, "AAAA", 4));
                RECT r{x0, y, x1, y + h};
                if (index >= 0 && isScreen()) FillRect(dc, &r, currentBrush(dc));
                DrawText(dc, line.c_str(), int(line.size()), &r, format | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
                y += h;
            }
        }
    }

    // Drawn after the lines, because they may still have moved x1.
    if (t.bFTBorder == 1) {
        SelectChartPen(dc, 0, nColorBlack);
        const int dx = LogicalToDeviceX(30), dy = LogicalToDeviceY(30);
        MoveTo(dc, x0 - dx, y0 - dy);
        LineTo(dc, x1 + dx, y0 - dy);
        LineTo(dc, x1 + dx, y1 + dy);
        LineTo(dc, x0 - dx, y1 + dy);
        LineTo(dc, x0 - dx, y0 - dy);
    }
}

} // namespace

int DrawFreeTexts(HWND pane, FREETEXTOBJ* texts, int index, int mode) {
    LogPainterCall("DrawFreeTexts", {index, mode});
    if (!lpSched) return 0;
    SCHED& s = *lpSched;
    if (isScreen() && pane != s.hwndMainPane) return 0;
    // Worked out before the early returns below; one call uses up both the flag and the zoom
    // change.
    const bool refit = s.nZoom != nFreeTextZoomSeen || bRemeasureFreeTexts;
    bRemeasureFreeTexts = 0;
    nFreeTextZoomSeen = s.nZoom;
    if (s.nFreeTextLast < 0 || !texts || !hdcOut) return 0;

    // A heap that was locked on entry stays locked on return.
    const bool heapLocked = s.bFreeTextHeapLocked != 0;
    LockFreeTextHeap();
    // Never past the records the block holds.
    int last = s.nFreeTextLast;
    // The block size is known only for the chart's own array; for another one nFreeTextLast is
    // relied on. An empty block gives last = -1 and no pass of the loop.
    if (texts == s.lpFreeTexts && s.hFreeTexts) {
        const size_t records = GlobalSize(s.hFreeTexts) / sizeof(FREETEXTOBJ);
        last = std::min<int>(last, int(records) - 1);
    }
    int from = 0, to = last;
    // A negative index draws all texts. Index 3 gives from = to = 3; one past the end gives to =
    // -1, so nothing is drawn.
    if (index > s.nFreeTextLast) to = -1;
    else if (index >= 0) from = to = index <= last ? index : -1;
    for (int i = std::max(from, 0); i <= to; ++i) {
        FREETEXTOBJ& t = texts[i];
        selectTextFont(s, i);
        // Page -1 puts a text on every page.
        if (t.nFTPage != -1 && t.nFTPage != s.nCurPage) continue;
        if (i != s.nSelFreeText && t.nFTTextLen >= 1 && t.nFTTextOff >= 0) drawText(s, t, i, index, mode, refit);
        SelectChartFont(hdcOut, s.hwndChart, FONT_TITLE1, 0, 0);
    }
    if (!heapLocked) UnlockFreeTextHeap();
    return 0;
}
