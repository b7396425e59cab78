/*
 * Draws one symbol of a task line together with its date label and up to three lines of text.
 * DrawSymbolWithLabels settles size, placements and colours from the symbol's own values or the
 * palette, derives the x position from day and time within the working window, draws the shape,
 * and then sets the labels around that point. SymbolDateLabel and SplitSymbolText only prepare
 * strings. Text may be measured on a different device context from the one it is drawn on, so the
 * font has to be current in both before anything is measured.
 */
#include "render/symbol_labels.h"

#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "platform/font.h"
#include "render/chart_mapping.h"
#include "render/chart_units.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/sched_names.h"
#include "render/symbols.h"
#include "render/text_colours.h"
#include "shell/intl.h"
#include "shell/program_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The chart's working window in minutes of the day; a window whose end is not after its
// start (a damaged file) is the whole day.
struct WorkWindow {
    int start = 0, end = 1440;
    bool wholeDay() const { return start == 0 && end == 1440; }
};

// Only an end later than the start replaces the defaults: 8:30 to 17:00 becomes 510 to 1020, while
// equal times leave the whole day.
WorkWindow workWindow(const SCHED& s) {
    WorkWindow w;
    const int start = s.nWorkStartHour * 60 + s.nWorkStartMinute;
    const int end = s.nWorkEndHour * 60 + s.nWorkEndMinute;
    if (end > start) {
        w.start = start;
        w.end = end;
    }
    return w;
}

// For output kinds beyond the printer, widths come from hdcRef if there is one; otherwise the
// output context measures itself.
HDC measureDC() {
    return nOutputKind > OUT_PRINTER && hdcRef ? hdcRef : hdcOut;
}

// The width is in the low word and the height in the high word of the result.
DWORD extentOf(const std::string& t) {
    return GetTextExtent(measureDC(), t.data(), int(t.size()));
}

void selectSymbolFont(const SCHED& s, int line, int slot) {
    SelectChartFont(hdcOut, s.hwndChart, FONT_SYMTEXT, line, slot);
    // hfontOut is read after SelectChartFont, so that the reference context measures with the font
    // the output uses.
    if (nOutputKind > OUT_PRINTER && hdcRef) SelectObject(hdcRef, hfontOut);
}

char dateSep() { return szIntlDateSep[0] ? szIntlDateSep[0] : '/'; }

std::string fmt(const char* f, auto... args) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

} // namespace

// The chart's first day itself is not before the start. lpSched must not be null.
int IsBeforeChartStart(const DATEREC& date) {
    const DATEREC& st = lpSched->dtStart;
    if (date.nYear != st.nYear) return date.nYear < st.nYear;
    if (date.nMonth != st.nMonth) return date.nMonth < st.nMonth;
    return date.nDay < st.nDay;
}

// Returns 0 only for 1 to 60 characters that are all spaces. An empty text and one longer than 60
// both return 1, so callers have to test for emptiness themselves.
int IsNonBlankText(const char* text) {
    const size_t n = std::strlen(text);
    if (n < 1 || n > 60) return 1;
    for (size_t i = 0; i < n; ++i)
        if (text[i] != ' ') return 1;
    return 0;
}

// Negative formats give the time of day, 0 to 4 the date or parts of it, 5 the day number, and 6
// and 7 the working minutes since the chart began. An unknown format gives an empty label. Formats
// 6 and 7 need lpSched.
std::string SymbolDateLabel(int format, int month, int day, int year, int hour, int minute,
                            int32_t dayNo) {
    const char sep = dateSep();
    const char* tsep = szTimeSep[0] ? szTimeSep : ":";
    const int yy = year % 100;
    auto minutesFromStart = [&] {
        const SCHED& s = *lpSched;
        const WorkWindow w = workWindow(s);
        const int64_t d = dayNo == 0 ? 1 : dayNo;
        // Only minutes of the working window count. For 8:00 to 17:00, day 2 at 9:00 gives 540 +
        // 540 - 480 = 600.
        return (d - 1) * (w.end - w.start) + (hour * 60 + minute) - w.start;
    };
    switch (format) {
    case -4: {
        // Hours 0 and 12 both show as 12, and 15 shows as 3; a negative hour is left as it is.
        int h12 = hour % 12;
        if (h12 == 0) h12 = 12;
        if (hour < 0) h12 = hour;
        return fmt("%d%s%02d", h12, tsep, minute);
    }
    case -3: return fmt("%d", minute);
    case -2: return fmt("%d%s%02d", hour, tsep, minute);
    case -1: return fmt("%d", hour);
    case 0: return fmt("%d", day);
    case 1: return nIntlDate == 1 ? fmt("%d%c%d", day, sep, month) : fmt("%d%c%d", month, sep, day);
    case 2:
        if (nIntlDate == 1) return fmt("%d%c%d%c%02d", day, sep, month, sep, yy);
        if (nIntlDate == 2) return fmt("%02d%c%d%c%d", yy, sep, month, sep, day);
        return fmt("%d%c%d%c%02d", month, sep, day, sep, yy);
    case 3: return nIntlDate == 2 ? fmt("%02d%c%d", yy, sep, month) : fmt("%d%c%02d", month, sep, yy);
    case 4: return fmt("%d", month);
    case 5: return fmt("%ld", long(dayNo));
    case 6: return fmt("%lld", static_cast<long long>(minutesFromStart()));
    case 7: {
        std::string t = fmt("%03lld", static_cast<long long>(minutesFromStart()));
        // The padding to three digits guarantees a digit before the point: 600 becomes "6.00" and
        // 5 becomes "0.05".
        t.insert(t.size() - 2, ".");
        return t;
    }
    default: return {};
    }
}

// Each of the first two lines ends at a newline or after 62 characters; the third ends at a
// newline or after 59, and what follows is dropped. 130 characters without a newline split into
// 62, 62 and 6.
SymbolTextLines SplitSymbolText(const std::string& text) {
    SymbolTextLines r;
    size_t at = 0;
    for (int k = 0; k < 2; ++k) {
        const size_t lf = text.find('\n', at);
        const size_t limit = at + 62;
        // A newline right after 62 characters is still consumed here; left in place, it would make
        // the next line empty.
        if (lf != std::string::npos && lf <= limit) {
            r.line[k] = text.substr(at, lf - at);
            at = lf + 1;
        } else {
            r.line[k] = text.substr(std::min(at, text.size()), 62);
            at = std::min(limit, text.size());
        }
    }
    std::string rest = at < text.size() ? text.substr(at) : std::string();
    const size_t lf = rest.find('\n');
    if (lf != std::string::npos) rest.resize(lf);
    if (rest.size() > 59) rest.resize(59);
    r.line[2] = rest;
    return r;
}

// Mode 0 draws the shape and its labels; other modes draw the labels alone, on an opaque
// background on the screen. Mode 1 uses white text on black. The working window, the chart's dates
// and, on the screen, the visible date range can each suppress the whole symbol.
void DrawSymbolWithLabels(int nLine, int nSlot, int nMode) {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    selectSymbolFont(s, nLine, nSlot);
    if (!s.bBlocksLocked) {
        ShowMessageById(s.hwndChart, 21, 1);
        return;
    }
    SetROP2(hdcOut, R2_COPYPEN);
    const int32_t sym = CurrentChartExtent(s).SymbolAt(s, nLine, nSlot);
    if (sym < 0) return;
    const SYM1& s1 = s.lpSym1[sym];
    const SYM2& s2 = s.lpSym2[sym];
    const int hour = s1.nSymHour;
    const int minute = int16_t(s.lpSym3[sym].lSymMinute & 0xFFFF);

    // The working window.
    const WorkWindow win = workWindow(s);
    if (!win.wholeDay()) {
        const int sh = win.start / 60, sm = win.start % 60, eh = win.end / 60, em = win.end % 60;
        if (hour < sh || hour > eh || (hour == sh && minute < sm) || (hour == eh && minute > em)) return;
    }

    // Size.
    const double size = s2.fSymSize >= 0.1f && s2.fSymSize <= 5.0f ? double(s2.fSymSize) : s.dSymbolSize;
    s.nSymbolScale = TruncToWord(size * 10);

    // Placements.
    const int e = s1.nSymShape >= 0 && s1.nSymShape <= 15 ? s1.nSymShape : 0;
    const PALETTESYMPLACE& place = s.aPaletteSymPlace;
    // A negative placement in the symbol means that the palette entry of its shape decides.
    int dateV = s1.nDateVPlace >= 0 ? s1.nDateVPlace : place.aShapeDateVPlace()[size_t(e)];
    int dateH = s1.nDateHPlace >= 0 ? s1.nDateHPlace : place.aShapeDateHPlace()[size_t(e)];
    int textV = s1.nTextVPlace >= 0 ? s1.nTextVPlace : place.aShapeTextVPlace()[size_t(e)];
    int textH = s1.nTextHPlace >= 0 ? s1.nTextHPlace : place.aShapeTextHPlace()[size_t(e)];
    bool opaqueText = false;
    // Values above 10 carry an opaque background on top of the placement: 12 means placement 2,
    // opaque. Placement 3 suppresses the text or date, and other values out of range fall back to
    // 0 vertically and 1 horizontally.
    if (textV > 10) {
        opaqueText = true;
        textV -= 10;
    }
    if (textV != 3 && (textV < 0 || textV > 2)) textV = 0;
    if (dateV != 3 && (dateV < 0 || dateV > 2)) dateV = 0;
    if (dateH < 0 || dateH > 2) dateH = 1;
    if (textH < 0 || textH > 2) textH = 1;

    // Text colours.
    if (nMode == 1) {
        SetTextColor(hdcOut, RGB(255, 255, 255));
        SetBkColor(hdcOut, RGB(0, 0, 0));
    } else if (nDeviceColors > 2) {
        SetTextColourOpaque(hdcOut, s.aSymFontColor[0]);
    } else {
        SetTextColor(hdcOut, PaletteColour(nColorBlack));
        SetBkColor(hdcOut, RGB(255, 255, 255));
    }
    // The height of this sample serves as the row height for the label and all text lines.
    const int h = HIWORD(extentOf("AAAA"));

    const PALETTESYM& pal = s.aPaletteSym;
    const int shape = pal.shape()[size_t(e)];
    int fill = pal.fillColor()[size_t(e)];
    if (fill > 18) fill = nColorBlack;

    // Dates outside the chart.
    const DATEREC date{s1.nSymMonth, s1.nSymDay, s1.nSymYear, 0};
    // Day number 0 passes this test and is then treated as day 1.
    if (IsBeforeChartStart(date) || s1.lSymDayNo > s.lSpanDays || s1.lSymDayNo < 0) return;
    const int32_t d = s1.lSymDayNo == 0 ? 1 : s1.lSymDayNo;

    // Position in days from the left edge of the date area.
    double f = (2.0 * d - 1) / 2;
    if (hour != 12) f += (hour - 12) / 24.0;
    const int W = win.end - win.start;
    if (W != 1440 || s.bMinutes == 1 || minute != 0) {
        const double t = hour * 60.0 + minute;
        f = (2.0 * d - 1) / 2 + (t - (W / 2.0 + win.start)) / W;
    }
    const int64_t span = s.lSpanDays > 0 ? s.lSpanDays : 1;
    // With the date area from 1000 to 3000, a span of 10 days and f = 2.75, x is 1000 + 2000 *
    // 2.75 / 10 = 1550. The span is at least 1, which avoids a division by zero.
    const int64_t x64 = int64_t{s.nDateLeft} + TruncToLong(double(s.nDateRight - s.nDateLeft) * f / double(span));
    const int16_t x = TruncToWord(double(x64));
    const int16_t y = s.lpTaskLines[nLine].nLineY2;
    const int LX = LogicalToDeviceX(x), LYy = LogicalToDeviceY(y);
    const int dateState = LX > lSplitX(s) ? 1 : 0;

    if (nOutputKind == OUT_SCREEN) {
        // The screen test uses the stored nSymX2, not the x just computed, and allows about 3
        // device units beyond either edge.
        const int sx = LogicalToDeviceX(s2.nSymX2);
        if (sx > LogicalToDeviceX(s.nDateRight) + 3 || sx <= LogicalToDeviceX(s.nDateLeft) - 3) return;
    }

    // The background mode of the label and the text.
    const int bkMode = opaqueText || (nOutputKind == OUT_SCREEN && nMode != 0) ? OPAQUE : TRANSPARENT;
    SetBkMode(hdcOut, bkMode);

    if (nMode == 0) {
        int outline = pal.outlineColor()[size_t(e)];
        int mark = pal.markColor()[size_t(e)];
        if (outline > 18) outline = nColorBlack;
        if (mark > 18) mark = nColorBlack;
        const char letter = pal.aMarkLetters[size_t(e)];
        const int linePattern = place.aShapeLinePattern()[size_t(e)];
        int drawShape = shape;
        if (shape >= 51) {
            // Palette shapes from 51 up are drawn from a file: its name is handed over in
            // szCustomSymbolName, and shape 99 is passed instead. Clearing the buffer first
            // removes the rest of a longer earlier name.
            std::memset(szCustomSymbolName, 0, sizeof szCustomSymbolName);
            std::memcpy(szCustomSymbolName, s.aPaletteSymFile[e], sizeof s.aPaletteSymFile[e]);
            drawShape = 99;
        }
        DrawSymbol(drawShape, hdcOut, x, y, 0, dateState, fill, pal.marking()[size_t(e)], outline,
                   pal.markLetterPos()[size_t(e)], mark, pal.fillPattern()[size_t(e)], letter,
                   linePattern);
    }

    // The shape's own background mode does not reach the labels.
    SetBkMode(hdcOut, bkMode);

    int dist = 100;
    if (s.nLabelSpacing == 3) dist = 30;
    else if (s.nLabelSpacing == 2) dist = 65;
    else if (s.nLabelSpacing == 4) dist = 135;

    selectSymbolFont(s, nLine, nSlot);
    const double ly120 = LogicalToDeviceY(120) * size;
    const double lxDist = LogicalToDeviceX(int16_t(dist)) * size;
    SetTextAlign(hdcOut, TA_LEFT | TA_TOP);

    // The date label.
    if (dateV != 3) {
        int top;
        // Placement 0 puts the label's bottom edge above the symbol by the scaled distance, 1
        // centres it on the line, and 2 starts it the same distance below.
        if (dateV == 0) top = TruncToWord(LYy - ly120 - h);
        else if (dateV == 1) top = LYy - h / 2;
        else top = TruncToWord(LYy + ly120);
        const std::string label = SymbolDateLabel(s.nSymDateFormat, s1.nSymMonth, s1.nSymDay,
                                                  s1.nSymYear, hour, minute, s1.lSymDayNo);
        const int w = LOWORD(extentOf(label));
        int left;
        if (dateH == 0) left = TruncToWord(LX - lxDist - w);
        else if (dateH == 1) left = LX - w / 2;
        else left = TruncToWord(LX + lxDist);
        if (!label.empty()) TextOut(hdcOut, left, top, label.data(), int(label.size()));
    }

    // The symbol text.
    if (textV == 3) return;
    const std::string_view view = SymbolTextView(s, sym);
    if (view.empty()) return;
    const SymbolTextLines lines = SplitSymbolText(std::string(view));
    const int n = 1 + !lines.line[1].empty() + !lines.line[2].empty();
    const double B = LYy - ly120;
    const int D = TruncToWord(ly120) + LYy;
    int tops[3];
    for (int k = 0; k < 3; ++k) {
        // Text above the symbol is stacked upwards so that its last row ends at B: with B = 200, h
        // = 16 and two rows, the tops are 168 and 184.
        if (textV == 0) tops[k] = TruncToWord(B - (n - k) * double(h));
        else if (textV == 1) tops[k] = n == 1 ? LYy - h / 2 : LYy - h + k * h;
        else tops[k] = D + k * h;
    }
    int W3 = 0;
    // The widest line sets the width of the block. All lines share one left edge, so centring
    // applies to the block and not to each line.
    for (const std::string& l : lines.line) W3 = std::max<int>(W3, LOWORD(extentOf(l)));
    int left;
    if (textH == 0) left = TruncToWord(LX - lxDist - W3);
    else if (textH == 1) left = LX - W3 / 2;
    else left = TruncToWord(LX + lxDist);
    // A blank second line keeps its place for the third.
    for (int k = 0, row = 0; k < 3; ++k) {
        const std::string& l = lines.line[k];
        // An empty second or third line takes no row, which matches the count in n. A line of
        // spaces is not drawn but still uses its row, as does an empty first line.
        if (k > 0 && l.empty()) continue;
        if (!l.empty() && IsNonBlankText(l.c_str())) TextOut(hdcOut, left, tops[row], l.data(), int(l.size()));
        ++row;
    }
}
