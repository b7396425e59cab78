/*
 * Draws the chart's legend, redraws one entry's text for highlighting, deletes entries and runs
 * the legend options dialog. DrawLegend lays the entries out in rows and columns, and for each one
 * draws a picture of symbols and connector and then its text. While doing so it stores the text's
 * scrolled client position in the SCHED, and DrawLegendEntryText relies on that position, so the
 * legend must have been drawn before. The dialog writes its settings to the SCHED, and on OK the
 * command marks the layout stale and invalidates the chart.
 */
#include "render/legend.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/formatters.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/connectors.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "render/sched_names.h"
#include "render/symbols.h"
#include "render/text_colours.h"
#include "render/text_tokens.h"
#include "shell/program_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kLegendEntries = 15;
constexpr int kLegendTextMax = 98;

// The result is an index, so -1 stands for an empty legend, and it is held to 14 because the entry
// arrays are used for 15 entries.
int lastEntry(const SCHED& s) {
    return std::min<int>(s.nLegendLast, kLegendEntries - 1);
}

int X(int x) {
    return LogicalToDeviceX(int16_t(x));
}
int Y(int y) {
    return LogicalToDeviceY(int16_t(y));
}

// An entry's text with its tokens expanded (at most 98 characters).
std::string entryText(const char* field) {
    // The field may fill its 50 bytes without a terminator: strnlen stops there and the zeroed
    // buffer ends the text. The larger buffer leaves room for tokens that grow when expanded.
    char buf[kLegendTextMax + 2] = {};
    std::memcpy(buf, field, strnlen(field, 50));
    ExpandTextTokens(buf, kLegendTextMax);
    return buf;
}

HDC measuringDC() {
    // Output kinds above OUT_PRINTER are measured on the reference context when there is one,
    // otherwise on the output itself.
    return nOutputKind > OUT_PRINTER && hdcRef ? hdcRef : hdcOut;
}

DWORD extentOn(HDC dc, const std::string& text) {
    // A separate measuring context does not have the output font yet, so it is selected first;
    // otherwise the extent would belong to another font. The result packs the width in the low
    // word and the height in the high word.
    if (dc != hdcOut && hfontOut) SelectObject(dc, hfontOut);
    return GetTextExtent(dc, text.c_str(), int(text.size()));
}

// One symbol of palette entry e at chart point (x, y); an entry outside the palette is
// left out.
void drawPaletteSymbol(SCHED& s, int e, int x, int y) {
    if (e < 0 || e > 15) return;
    const PALETTESYM& pal = s.aPaletteSym;
    int outline = pal.outlineColor()[size_t(e)];
    int mark = pal.markColor()[size_t(e)];
    // Colour indexes outside 0..18 fall back to black instead of reaching the drawing code.
    if (outline < 0 || outline > 18) outline = nColorBlack;
    if (mark < 0 || mark > 18) mark = nColorBlack;
    const int linePattern = s.aPaletteSymPlace.aShapeLinePattern()[size_t(e)];
    const int shape = pal.shape()[size_t(e)];
    // Shape 99 is a custom symbol drawn from a named file. The name is copied into a zeroed buffer
    // so that a shorter field ends in a zero, and 0 is passed where the other shapes pass their
    // mark letter position.
    if (shape == 99) {
        char file[14] = {};
        std::memcpy(file, s.aPaletteSymFile[e], sizeof s.aPaletteSymFile[e]);
        DrawNamedCustomSymbol(shape, hdcOut, x, y, 0, 0, pal.fillColor()[size_t(e)], pal.marking()[size_t(e)],
                              outline, 0, mark, pal.fillPattern()[size_t(e)], pal.aMarkLetters[size_t(e)], file,
                              linePattern);
        return;
    }
    DrawSymbol(shape, hdcOut, x, y, 0, 0, pal.fillColor()[size_t(e)], pal.marking()[size_t(e)], outline,
               pal.markLetterPos()[size_t(e)], mark, pal.fillPattern()[size_t(e)], pal.aMarkLetters[size_t(e)],
               linePattern);
}

void drawEntryPicture(SCHED& s, int m, int x, int y) {
    const bool first = s.aLegendSym[0][size_t(m)] != 0, second = s.aLegendSym[1][size_t(m)] != 0,
               conn = s.aLegendSym[2][size_t(m)] != 0;
    // Half the picture's width in device units, taken from the vertical scale and the symbol size.
    // A symbol on its own sits at +o300, nearer the text; with a connector or a second symbol, the
    // first goes to -o300 and the second to +o300. If o300 is 12, the connector runs from 12 units
    // left of x to 12 right of it.
    const int o300 = SaturateToInt32(Y(300) * s.dSymbolSize);
    // Symbols are placed in chart units but the connector in device units, so the device offset
    // has to be converted back for the symbols.
    auto chartX = [&](int dx) { return int(DeviceToLogicalX(int16_t(X(x) + dx))); };
    const int e1 = s.aLegendPick[0][size_t(m)], e2 = s.aLegendPick[1][size_t(m)];
    if (first && !second && !conn) {
        drawPaletteSymbol(s, e1, chartX(o300), y);
        return;
    }
    if (second && !first && !conn) {
        drawPaletteSymbol(s, e2, chartX(o300), y);
        return;
    }
    const int c = s.aLegendPick[2][size_t(m)];
    // A connector choice outside 0..9 draws no line, yet the symbols still take their places at
    // the ends.
    if (conn && c >= 0 && c <= 9) {
        const PALETTECONN& pc = s.aPaletteConn;
        const double unit = 10 * dPixelsPerUnitY * s.dSymbolSize;
        const int dy = SaturateToInt32(dPixelsPerUnitY * y);
        DrawHorzConnector(pc.connType()[size_t(c)], hdcOut, dPixelsPerUnitX, dPixelsPerUnitY, X(x) - o300, dy,
                          X(x) + o300, unit, 0, 0, 0, pc.fillColor()[size_t(c)], 0, pc.fillPattern()[size_t(c)],
                          pc.linePattern()[size_t(c)], pc.lineColor()[size_t(c)]);
    }
    // Drawn after the connector, so the symbols cover its ends.
    if (first) drawPaletteSymbol(s, e1, chartX(-o300), y);
    if (second) drawPaletteSymbol(s, e2, chartX(o300), y);
}

void drawEntryText(SCHED& s, int m, int x, int y) {
    SelectChartFont(hdcOut, s.hwndChart, FONT_LEGEND, 0, 0);
    HDC measure = measuringDC();
    const int H = HIWORD(extentOn(measure, std::string(25, 'Z')));
    const int textX = X(x) + SaturateToInt32(Y(600) * s.dSymbolSize);
    // Stored without the scroll offset, as client coordinates, for DrawLegendEntryText. The y is
    // that of a one-line entry; the shift for a second text is applied again when the entry is
    // redrawn.
    s.aLegendEntryX[size_t(m)] = int16_t(textX - s.nScrollX * nScrollStepX);
    s.aLegendEntryY[size_t(m)] = int16_t(Y(y) - H / 3 - s.nScrollY * nScrollStepY);
    if (nDeviceColors > 2) SetTextColourTransparent(hdcOut, s.nLegendFontColor);
    const std::string one = entryText(s.aLegendText1[m]), two = entryText(s.aLegendText2[m]);
    // With H 12, a single text starts 4 units above the entry's centre. A second text moves the
    // first to 10 above and starts itself at 3 below, one unit clear of the first.
    int top = Y(y) - H / 3;
    if (!two.empty()) top -= H / 2;
    if (!one.empty()) DrawTextAligned(hdcOut, one.c_str(), textX, top, extentOn(measure, one), 0);
    if (!two.empty()) DrawTextAligned(hdcOut, two.c_str(), textX, top + H + 1, extentOn(measure, two), 0);
}

double unitFactor() {
    // The stored height keeps one unit whatever the setting: the dialog multiplies by this factor
    // to show it and divides by it on OK, so 2 appears as 5.08 in the metric system.
    return nIntlMeasure == 1 ? 2.54 : 1.0; // 1: the metric system
}

} // namespace

void DrawLegend() {
    LogPainterCall("DrawLegend", {});
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    // Written as a negated comparison so that a NaN height also draws nothing.
    if (!(s.dLegendHeight >= 0.1) || s.nLegendBottom < s.nLegendTop) return;
    HDC dc = hdcOut;
    SelectChartPen(dc, 5, s.nFrameColor);
    if (s.bLegendFrame == 1) {
        const int l = X(s.nLeftMargin), t = Y(s.nLegendTop), r = X(s.nRightMargin), b = Y(s.nLegendBottom);
        if (s.bRoundCorners) {
            // RoundRect fills its inside with the selected brush, so the background colour is
            // chosen first.
            SelectChartBrush(dc, 10, s.nBackColor);
            RoundRect(dc, l, t, r, b, nFrameCorner(s), nFrameCorner(s));
        } else {
            MoveTo(dc, l, t);
            LineTo(dc, r, t);
            LineTo(dc, r, b);
            LineTo(dc, l, b);
            LineTo(dc, l, t);
        }
    }
    const int last = lastEntry(s);
    // An empty legend still gets its frame, which is drawn by now.
    if (last < 0) return;

    const int E = ScaleSymbolY(175);
    const int c = s.nLegendCols <= 0 || s.nLegendCols > 10 ? 4 : s.nLegendCols;
    // Rounds up: seven entries in four columns give (7 + 3) / 4 = 2 rows. A column count outside
    // 1..10 has been replaced by 4, which also rules out a division by zero.
    const int rows = std::max(1, (last + 1 + c - 1) / c);
    const int w = (s.nRightMargin - s.nLeftMargin) / c;
    int h = std::max((s.nLegendBottom - s.nLegendTop) / rows, 100);
    // When the legend is no taller than its rows need at E each, the step becomes 1.5 E so that
    // entries do not overlap. With E 20 and three rows, a legend of 60 device units or less gets
    // steps of 30 and its rows run on below the legend's bottom.
    if (Y(s.nLegendBottom) - Y(s.nLegendTop) <= rows * E) h = DeviceToLogicalY(int16_t(std::lround(1.5 * E)));
    int y = rows == 1 ? s.nLegendTop + h / 2 - DeviceToLogicalY(int16_t(E)) / 2 : s.nLegendTop + h / 2;
    // The first entry's centre is set in from the left margin by the scaled symbol width, leaving
    // room for the left half of its picture.
    const int x0 = DeviceToLogicalX(int16_t(X(s.nLeftMargin) + SaturateToInt32(Y(600) * s.dSymbolSize)));
    int x = x0;
    for (int m = 0; m <= last; ++m) {
        bPlainDrawing = 1;
        drawEntryPicture(s, m, x, y);
        bPlainDrawing = 0;
        drawEntryText(s, m, x, y);
        x += w;
        // Entries fill a row from left to right before the next row begins.
        if ((m + 1) % c == 0) {
            x = x0;
            y += h;
        }
    }
}

void DrawLegendEntryText(HWND /*hwnd*/, int bHighlight) {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    // A missing selection becomes entry 0, and this is written back to the SCHED.
    if (s.nSelLegend < 0) s.nSelLegend = 0;
    const int m = s.nSelLegend;
    if (s.nLegendLast < 0 || m > lastEntry(s)) return;
    HWND pane = s.hwndMainPane;
    HDC dc = pane ? GetDC(pane) : HDC{};
    if (!dc) return;
    if (!s.bBlocksLocked) LockChartBlocks();
    CreateBackgroundBrush(pane);
    SelectChartFont(dc, pane, FONT_LEGEND, 0, 0);
    if (bHighlight) {
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
    }
    // Opaque text paints its own background, so each call replaces the colours left by the
    // previous highlight state.
    SetBkMode(dc, OPAQUE);
    const int H = HIWORD(GetTextExtent(dc, "ZZZZZZZZZZ", 10));
    const std::string one = entryText(s.aLegendText1[m]), two = entryText(s.aLegendText2[m]);
    const int x = s.aLegendEntryX[size_t(m)];
    int top = s.aLegendEntryY[size_t(m)];
    if (!two.empty()) top -= H / 2;
    if (!one.empty()) DrawTextAligned(dc, one.c_str(), x, top, GetTextExtent(dc, one.c_str(), int(one.size())), 0);
    if (!two.empty())
        DrawTextAligned(dc, two.c_str(), x, top + H + 1, GetTextExtent(dc, two.c_str(), int(two.size())), 0);
    // The stock font replaces the chart font before the drawing objects are deleted, because a GDI
    // font must not be deleted while it is selected in a context.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(pane, dc);
    DeleteDrawingObjects();
}

int DeleteLegendEntry() {
    if (!lpSched) return 0;
    SCHED& s = *lpSched;
    const int last = lastEntry(s);
    const int m = s.nSelLegend;
    if (last < 0 || m < 0 || m > last) return 0;
    // Moves each later entry down one place in all the parallel arrays, which must stay in step.
    // With last 4 and entry 1 deleted, 2..4 move to 1..3 and slot 4 is cleared below. Reading k +
    // 1 stops at last, so it stays inside the arrays.
    for (int k = m; k < last; ++k) {
        const size_t a = size_t(k), b = size_t(k + 1);
        for (int row = 0; row < 3; ++row) {
            s.aLegendSym[size_t(row)][a] = s.aLegendSym[size_t(row)][b];
            s.aLegendPick[size_t(row)][a] = s.aLegendPick[size_t(row)][b];
        }
        s.aLegendSpare[a] = s.aLegendSpare[b];
        s.aLegendWork[a] = s.aLegendWork[b];
        s.aLegendOldStyle[a] = s.aLegendOldStyle[b];
        s.aLegendEntryX[a] = s.aLegendEntryX[b];
        s.aLegendEntryY[a] = s.aLegendEntryY[b];
        std::memcpy(s.aLegendText1[k], s.aLegendText1[k + 1], sizeof s.aLegendText1[k]);
        std::memcpy(s.aLegendText2[k], s.aLegendText2[k + 1], sizeof s.aLegendText2[k]);
    }
    const size_t z = size_t(last);
    std::memset(s.aLegendText1[last], 0, sizeof s.aLegendText1[last]);
    std::memset(s.aLegendText2[last], 0, sizeof s.aLegendText2[last]);
    for (int row = 0; row < 3; ++row) {
        s.aLegendSym[size_t(row)][z] = 0;
        s.aLegendPick[size_t(row)][z] = 0;
    }
    s.aLegendSpare[z] = 0;
    s.aLegendWork[z] = 0;
    s.aLegendOldStyle[z] = -1;
    s.aLegendEntryX[z] = s.aLegendEntryY[z] = -1;
    // Deleting the sole entry leaves -1, the empty legend. The selection index is not changed
    // here.
    s.nLegendLast = int16_t(last - 1);
    return 0;
}

void LegendOptionsCommand(HWND hwnd) {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    s.bModified = 1;
    const HWND owner = s.hwndChart ? s.hwndChart : hwnd;
    // EndDialog passes 1 for OK and 0 for Cancel, and DialogBox gives -1 when it fails, so only OK
    // leads to a new layout and repaint.
    if (DialogBox(hInstance, "LEGOPTS", owner, LegOptsDlgProc) == 1) {
        bRelayoutLines = 1;
        bGridStale = 1;
        bHeadingsDirty = 1;
        InvalidateChart();
    }
}

BOOL LegOptsDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (!lpSched) return FALSE;
    SCHED& s = *lpSched;
    switch (message) {
    case WM_INITDIALOG: {
        char buf[32] = {};
        FormatReal2(s.dLegendHeight * unitFactor(), buf);
        SetDlgItemText(hdlg, IDC_LEGENDHEIGHT, szTextBuf);
        // A column count outside the range leaves the field as the dialog template has it.
        if (s.nLegendCols >= 1 && s.nLegendCols <= 10) {
            FormatInteger(s.nLegendCols);
            SetDlgItemText(hdlg, IDC_LEGENDCOLS, szTextBuf);
        }
        CheckDlgButton(hdlg, IDC_LEGENDFRAME, s.bLegendFrame == 1 ? 1 : 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LEGENDFRAME:
            s.bLegendFrame = s.bLegendFrame == 1 ? 0 : 1;
            CheckDlgButton(hdlg, IDC_LEGENDFRAME, s.bLegendFrame);
            return TRUE;
        case IDOK: {
            s.bModified = 1;
            char text[64] = {};
            GetDlgItemText(hdlg, IDC_LEGENDHEIGHT, text, sizeof text);
            // std::from_chars does not skip leading blanks, so they are passed over by hand. It
            // reads a point as the decimal sign whatever the locale: "2,5" gives 2.
            const char* b = text;
            while (*b == ' ') ++b;
            double v = 0;
            if (*b) {
                const auto r = std::from_chars(b, b + std::strlen(b), v);
                // from_chars also accepts "inf" and "nan", hence the test for a finite value.
                // Unreadable or blank input gives height 0, at which DrawLegend draws no legend.
                if (r.ec != std::errc() || !std::isfinite(v)) v = 0;
            }
            double height = v / unitFactor();
            // The legend may take at most 0.4 of the chart's height: in the metric system 12.7
            // converts to 5, and on a chart of height 10 it is cut to 4. Negative input becomes 0.
            height = std::min(height, 0.4 * s.dChartHeight);
            if (!(height >= 0.0)) height = 0.0;
            s.dLegendHeight = height;
            // Room for two characters and the terminator, so "100" is read as "10". Blank,
            // unreadable, zero or negative input gives 5 columns, and 12 is reduced to 10.
            char cols[3] = {};
            GetDlgItemText(hdlg, IDC_LEGENDCOLS, cols, sizeof cols);
            int n = 0;
            const char* p = cols;
            while (*p == ' ') ++p;
            if (*p) {
                const auto r = std::from_chars(p, p + std::strlen(p), n);
                if (r.ec != std::errc()) n = 0;
            }
            s.nLegendCols = int16_t(n <= 0 ? 5 : n > 10 ? 10 : n);
            EndDialog(hdlg, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(hdlg, 0); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
