// Fonts of chart texts. The one-entry cache of the original ignored the device, so a
// printer pass that began with the screen's last request reused a screen-sized font;
// the cache here also remembers the output kind, and the output set-ups clear it.
#include "render/fonts.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/font_tables.h"
#include "core/messages.h"
#include "core/sched.h"
#include "exchange/print_setup.h"
#include "files/settings_v400.h"
#include "render/font_lists.h"
#include "render/output.h"
#include "render/style_transfer.h"

#include <cstring>
#include <string>

// Both handles belong to the cache in SelectChartFont: hfontOut is for the current output,
// hfontMeasure is the same request made from the printer's lists. Either may be the stock system
// font, which must not be deleted.
HFONT hfontOut;
HFONT hfontMeasure;
int16_t bPaintStarted;
int16_t bLineFontMark;
double dFontZoom = 1.0;
// Input to CreateFontForDevice and the face lookups. CreateChartFont overwrites it with each face
// it tries, so after a fallback it names the substitute.
char szCurStyleFace[60];

int16_t& StyleScratch(int which) {
    static int16_t words[5];
    return words[which < 0 || which > 4 ? 0 : which];
}

namespace {

// A style as asked for, before any fallback. style is 0 plain, 1 bold, 2 italic, 3 both.
struct Request {
    char face[61] = {};
    int style = 0;
    int size = 0;
    int underline = 0;
};

// Keeps the request rather than the face finally used, so a face missing from the device also hits
// the cache instead of repeating the fallback search.
struct FontCacheEntry {
    bool valid = false;
    Request request;
    int16_t zoom = 0;
    HWND chart;
    int16_t outputKind = 0;
} cacheEntry;

void setFace(char* dst, size_t n, const char* src) {
    std::memset(dst, 0, n);
    if (src) std::memcpy(dst, src, strnlen(src, n - 1));
}

bool sameFace(const char* a, const char* b) {
    char x[61] = {}, y[61] = {};
    std::memcpy(x, a, strnlen(a, 60));
    std::memcpy(y, b, strnlen(b, 60));
    return lstrcmpi(x, y) == 0;
}

bool isStock(HFONT f) { return f == HFONT(GetStockObject(SYSTEM_FONT)); }

// The font must be out of every DC first, since GDI does not delete a selected font.
void deleteFont(HFONT& f) {
    if (f && !isStock(f)) DeleteObject(f);
    f = HFONT{};
}

// Selects the system font into the pass's DCs that hold one of the cached fonts.
void releaseCachedFonts() {
    HFONT system = HFONT(GetStockObject(SYSTEM_FONT));
    // SelectObject returns the font it replaces, which is how each DC's font is found out; a font
    // from elsewhere is put straight back.
    for (HDC dc : {hdcOut, hdcRef, hdcMeasure}) {
        if (!dc) continue;
        HFONT was = SelectObject(dc, system);
        if (was != hfontOut && was != hfontMeasure) SelectObject(dc, was);
    }
}

// The style of a text kind, from the chart record and the element itself.
Request requestFor(const SCHED& s, int kind, int i, int j) {
    Request r;
    auto take = [&](const char* face, int style, int underline, int size) {
        setFace(r.face, sizeof r.face, face);
        r.style = style;
        r.underline = underline;
        r.size = size;
    };
    switch (kind) {
    case FONT_TITLE1:
    case FONT_TITLE2:
    case FONT_TITLE3: {
        int line = kind == FONT_TITLE1 ? 0 : kind == FONT_TITLE2 ? 1 : 2;
        const char* face = line == 0 ? s.szTitle1Font : line == 1 ? s.szTitle2Font : s.szTitle3Font;
        take(face, s.aTitleLineStyle.style(line), s.aTitleLineStyle.underline(line), s.aTitleLineSize[line]);
        break;
    }
    case FONT_CELL: {
        take(s.szLineFont, s.nLineTextStyle, s.nLineTextUnderline, s.nLineTextSize);
        // A line outside the chart takes the chart's column-text style.
        if (i >= 0 && i <= s.nLastLine && s.lpTaskLines && i < TaskLineRecords()) {
            const TASKLINE& l = s.lpTaskLines[i];
            // The line's own size counts only when positive and different, and brings its style
            // along. Otherwise the chart's size stays: with chart size 10 and a line of size -1
            // and style 1, the result is 10 points bold. A negative style or underline means the
            // chart's value.
            if (l.nTextSize > 0 && l.nTextSize != s.nLineTextSize) {
                r.size = l.nTextSize;
                if (l.nTextStyle >= 0) r.style = l.nTextStyle;
                if (l.nTextUnderline >= 0) r.underline = l.nTextUnderline;
            } else if (l.nTextStyle != s.nLineTextStyle || l.nTextUnderline != s.nLineTextUnderline) {
                if (l.nTextStyle >= 0) r.style = l.nTextStyle;
                if (l.nTextUnderline >= 0) r.underline = l.nTextUnderline;
            }
        }
        break;
    }
    case FONT_LEGEND: take(s.szLegendFont, s.nLegendFontStyle, s.nLegendFontAttr, s.nLegendFontSize); break;
    case FONT_SYMTEXT: {
        take(s.szSymFont, s.aSymFontStyle[0], s.aSymFontAttr[0], s.aSymFontSize[0]);
        // A line, slot or symbol number outside the chart takes the chart's symbol-text
        // style.
        if (i >= 0 && j >= 0 && i <= s.nLastLine && j <= kMaxSymbolPosition && s.lpSymMap && s.lpSym1 &&
            i < SymMapRows()) {
            int32_t n = s.lpSymMap[i].aSymbolNo[static_cast<size_t>(j)];
            if (n >= 0 && n <= s.nLastSymbol && n < SymbolRecords()) {
                const SYM1& sym = s.lpSym1[n];
                if (sym.nSymTextSize > 0) {
                    r.size = sym.nSymTextSize;
                    r.style = sym.nSymTextStyle;
                    r.underline = sym.nSymTextUnderline;
                } else if (sym.nSymTextStyle != s.aSymFontStyle[0] || sym.nSymTextUnderline != s.aSymFontAttr[0]) {
                    r.style = sym.nSymTextStyle;
                    r.underline = sym.nSymTextUnderline;
                }
            }
        }
        break;
    }
    case FONT_HEAD0:
    case FONT_HEAD1:
    case FONT_HEAD2:
    case FONT_HEAD3: {
        int level = kind == FONT_HEAD0 ? 0 : kind == FONT_HEAD1 ? 1 : kind == FONT_HEAD2 ? 2 : 3;
        take(s.aHeadFont[level], s.aHeadFontStyle[level], s.aHeadFontAttr[level], s.aHeadFontSize[level]);
        break;
    }
    case FONT_PAGENUM: take(s.szPageFont, s.nPageFontStyle, s.nPageFontAttr, s.nPageFontSize); break;
    case FONT_ASOF: take(s.szAsOfFont, s.nAsOfFontStyle, s.nAsOfFontAttr, s.nAsOfFontSize); break;
    case FONT_COLHEAD: {
        // Only i = 1 picks the right-hand columns; a column outside 0 to 4 is read as column 0.
        int side = i == 1 ? 1 : 0;
        int col = j >= 0 && j <= 4 ? j : 0;
        const COLUMNDEF& c = side ? s.aRightCols[static_cast<size_t>(col)] : s.aLeftCols[static_cast<size_t>(col)];
        take(c.szColFont, c.nColFontStyle, c.nColFontAttr, c.nColFontSize);
        break;
    }
    case FONT_SYMMARK: take(s.szSymFont3, s.aSymFontStyle[2], s.aSymFontAttr[2], s.aSymFontSize[2]); break;
    case FONT_FREETEXT:
        if (i >= 0 && i <= s.nFreeTextLast && s.lpFreeTexts) {
            const FREETEXTOBJ& t = s.lpFreeTexts[i];
            int style = t.bFTBold > 0 && t.bFTItalic > 0 ? 3 : t.bFTBold > 0 ? 1 : t.bFTItalic > 0 ? 2 : 0;
            take(t.szFTFont, style, t.bFTUnderline, t.nFTFontSize);
        } else {
            take(s.szDefaultFont, s.nDefaultFontStyle, s.nDefaultFontAttr, s.nDefaultFontSize);
        }
        break;
    default: break;
    }
    return r;
}

// The face entry of szCurStyleFace in a device's list, or -1.
int findFace(const FONTFACEENTRY* faces, int16_t last) {
    if (!faces) return -1;
    for (int k = 0; k <= last; ++k)
        if (sameFace(faces[k].szFace, szCurStyleFace)) return k;
    return -1;
}

} // namespace

BOOL IsStandardPointSize(int p) {
    if (p >= 3 && p <= 12) return TRUE;
    switch (p) {
    case 14: case 16: case 18: case 20: case 22: case 24: case 28: case 32:
    case 36: case 40: case 44: case 48: case 60: case 72: return TRUE;
    default: return FALSE;
    }
}

int FindPrinterFace() {
    bool was = bFontFacesLocked;
    LockFontFaceLists();
    int k = findFace(lpPrinterFontFaces, nPrinterLastFace);
    if (!was) UnlockFontFaceLists();
    return k;
}

// Builds a font from the shared style values and the output device's lists. A null result can mean
// that the face is not listed or, off the screen, lacks the size; CreateChartFont then tries
// another. The caller owns the font.
HFONT CreateFontForDevice(HWND) {
    if (!lpSched) return HFONT{};
    SCHED& s = *lpSched;
    // Chart dimensions and units divide below, so zero or negative values are replaced in the
    // record itself.
    if (s.dChartWidth <= 0.0) s.dChartWidth = 11.0;
    if (s.dChartHeight <= 0.0) s.dChartHeight = 8.5;
    if (s.dUnitsPerInchX <= 0.0) s.dUnitsPerInchX = 300.0;
    if (s.dUnitsPerInchY <= 0.0) s.dUnitsPerInchY = 300.0;
    bool screen = nOutputKind == OUT_SCREEN;
    if (!screen && !s.bFrozen) {
        // The output's extent over the chart's: 3300 units across 11 inches gives 300 per inch. A
        // frozen chart keeps its stored values.
        s.dUnitsPerInchX = nUnitsAcross / s.dChartWidth;
        s.dUnitsPerInchY = nUnitsDown / s.dChartHeight;
    }
    if (CurStyleUnderline() < 0 || CurStyleUnderline() > 1) CurStyleUnderline() = 0;
    if (CurFontSize() < 3) CurFontSize() = 8;

    bool wasFaces = bFontFacesLocked, wasSizes = bFontSizesLocked;
    LockFontFaceLists();
    LockFontSizeTables();
    auto unlock = [&] {
        if (!wasFaces) UnlockFontFaceLists();
        if (!wasSizes) UnlockFontSizeTables();
    };
    const FONTFACEENTRY* faces = screen ? lpScreenFontFaces : lpPrinterFontFaces;
    const FONTSIZEENTRY* sizes = screen ? lpScreenFontSizes : lpPrinterFontSizes;
    int face = findFace(faces, screen ? nScreenLastFace : nPrinterLastFace);
    if (face < 0) {
        unlock();
        return HFONT{};
    }
    const FONTFACEENTRY& entry = faces[face];
    int height = 0;
    bool found = false;
    for (int32_t k = entry.lFirstSize; sizes && k <= entry.lLastSize; ++k)
        if (sizes[k].nPoints == CurFontSize()) {
            // For a standard size nHeight is a positive cell height and nCharHeight a negative
            // character height; GDI tells them apart by sign, so the choice decides whether
            // internal leading counts.
            height = s.bFontSize31 ? sizes[k].nHeight : sizes[k].nCharHeight;
            found = true;
            break;
        }
    // Copied before unlocking, because entry refers into the locked face table.
    LOGFONT lf = entry.lfFace;
    unlock();
    if (!found) {
        // A printer must offer the size, but the screen works it out from hdcOut: 15 points at 96
        // dots per inch is about 20 pixels. The sign then follows the same rule as the table's
        // heights.
        if (!screen) return HFONT{};
        height = SaturateToInt32(CurFontSize() * (1.0 / 72.0) * GetDeviceCaps(hdcOut, LOGPIXELSY));
        if (!s.bFontSize31) height = -height;
    }
    int weight = CurStyleBold() ? FW_BOLD : FW_NORMAL;
    LOGFONT out = lf;
    out.lfWidth = 0;
    out.lfWeight = weight;
    out.lfItalic = CurStyleItalic() ? 1 : 0;
    out.lfUnderline = CurStyleUnderline() ? 1 : 0;
    out.lfStrikeOut = 0;
    if (screen) {
        double h = height;
        switch (s.nZoom) {
        case 0: {
            if (!s.bFrozen) {
                s.dUnitsPerInchX = 10000.0 / s.dChartWidth;
                s.dUnitsPerInchY = 10000.0 / s.dChartHeight;
            }
            // Zoom 0 scales text with the chart. For an unfrozen chart 8.5 inches high
            // dUnitsPerInchY is 1176.47; at 96 pixels per inch and lScaleDenY 10000 div is 816, so
            // lScaleNumY 408 halves a height of -16 to -8.
            double div = (dLogPixelsY / s.dUnitsPerInchY) * s.lScaleDenY;
            if (!(div > 0.0)) div = 1.0;
            h = height * static_cast<double>(s.lScaleNumY) / div;
            break;
        }
        case 50: h = height * 0.5; break;
        case 75: h = height * 0.75; break;
        case 200: h = height * 2.0; break;
        case 400: h = height * 4.0; break;
        default: break;
        }
        dFontZoom = 1.0;
        out.lfHeight = SaturateToInt32(h);
    } else {
        out.lfHeight = SaturateToInt32(height * static_cast<double>(fPrintScaleX));
    }
    return CreateFontIndirect(&out);
}

// Tries the wanted face, then Helv or Arial, then the chart's font, Arial and Roman, and last the
// stock system font. Each try goes through the shared style values, so the call leaves them
// changed.
HFONT CreateChartFont(const char* face, int style, int size, int underline) {
    if (underline < 0 || underline > 1) underline = 0;
    setFace(szCurStyleFace, sizeof szCurStyleFace, face);
    CurFontSize() = static_cast<int16_t>(size);
    CurStyleBold() = style == 1 || style == 3 ? 1 : 0;
    CurStyleItalic() = style == 2 || style == 3 ? 1 : 0;
    CurStyleUnderline() = static_cast<int16_t>(underline);
    if (HFONT f = CreateFontForDevice(HWND{})) return f;
    // From here on a size off the standard list counts as 24 points: a printer request for 15 that
    // failed is retried at 24, not at 15.
    if (!IsStandardPointSize(CurFontSize())) CurFontSize() = 24;
    // Names starting with HEL or Swi, in either case, become Helv on a screen with bScreenHelv
    // set; others go to Arial.
    std::string first3(szCurStyleFace, strnlen(szCurStyleFace, 3));
    bool helv = nOutputKind == OUT_SCREEN && bScreenHelv &&
                (lstrcmpi(first3.c_str(), "HEL") == 0 || lstrcmpi(first3.c_str(), "Swi") == 0);
    setFace(szCurStyleFace, sizeof szCurStyleFace, helv ? "Helv" : "Arial");
    if (HFONT f = CreateFontForDevice(HWND{})) return f;
    const char* chartFace = lpSched ? lpSched->szChartFont : "";
    for (const char* next : {chartFace, "Arial", "Roman"}) {
        char copy[61] = {};
        std::memcpy(copy, next, strnlen(next, 60));
        setFace(szCurStyleFace, sizeof szCurStyleFace, copy);
        if (HFONT f = CreateFontForDevice(HWND{})) return f;
    }
    if (HFONT f = HFONT(GetStockObject(SYSTEM_FONT))) return f;
    ShowMessageById(CurrentChartWindow(), 38, kMessagePlain);
    return HFONT{};
}

// Works out the wanted style and selects a font for it into dc, reusing hfontOut when nothing it
// depends on has changed. A null dc only prepares the two cached fonts.
HFONT SelectChartFont(HDC dc, HWND hwnd, int kind, int i, int j) {
    (void)hwnd;
    if (!lpSched) return HFONT{};
    SCHED& s = *lpSched;
    bool blocks = s.bBlocksLocked, texts = s.bFreeTextsLocked;
    if (!blocks) LockChartBlocks();
    if (kind == FONT_FREETEXT && !texts) LockFreeTexts();
    Request r = requestFor(s, kind, i, j);
    if (kind == FONT_FREETEXT && !texts) UnlockFreeTexts();
    HFONT previous;
    // The request is read afresh from the chart on each call, so edited styles miss the cache by
    // themselves. Zoom, chart and output kind count too, because the same request can give another
    // height there. A cell request followed by bPaintStarted also forces a rebuild.
    bool reuse = cacheEntry.valid && hfontOut && sameFace(r.face, cacheEntry.request.face) &&
                 r.style == cacheEntry.request.style && r.size == cacheEntry.request.size &&
                 r.underline == cacheEntry.request.underline && s.nZoom == cacheEntry.zoom &&
                 hwndCurrentChart == cacheEntry.chart && nOutputKind == cacheEntry.outputKind &&
                 !(bLineFontMark && bPaintStarted);
    if (reuse) {
        previous = dc ? SelectObject(dc, hfontOut) : HFONT{};
    } else {
        HFONT system = HFONT(GetStockObject(SYSTEM_FONT));
        previous = dc ? SelectObject(dc, system) : HFONT{};
        if (nOutputKind > OUT_PRINTER && hdcRef) SelectObject(hdcRef, system);
        if (hdcMeasure) SelectObject(hdcMeasure, system);
        // The fonts go: a DC of the last pass that still holds one lets it go too.
        releaseCachedFonts();
        deleteFont(hfontOut);
        deleteFont(hfontMeasure);
        hfontOut = CreateChartFont(r.face, r.style, r.size, r.underline);
        if (!hfontOut) hfontOut = system;
        int16_t kindWas = nOutputKind;
        // CreateChartFont chooses lists and scaling by nOutputKind, so the kind is switched for
        // the measuring font and must be restored before the cache entry records it.
        nOutputKind = OUT_PRINTER;
        // Sizes above 70 or below 0 measure at 14, so 72 becomes 14; 0 passes and is raised to 8
        // in CreateFontForDevice.
        int measureSize = r.size > 70 || r.size < 0 ? 14 : r.size;
        hfontMeasure = CreateChartFont(r.face, r.style, measureSize, r.underline);
        if (!hfontMeasure) hfontMeasure = system;
        nOutputKind = kindWas;
        cacheEntry.valid = true;
        cacheEntry.request = r;
        cacheEntry.zoom = s.nZoom;
        cacheEntry.chart = hwndCurrentChart;
        cacheEntry.outputKind = nOutputKind;
        if (dc) SelectObject(dc, hfontOut);
        // The mark is spent by the rebuild; left set, it would force a rebuild on every later call
        // while bPaintStarted is set.
        if (bLineFontMark) {
            bLineFontMark = 0;
            bPaintStarted = 0;
        }
    }
    if (kind == FONT_CELL) bLineFontMark = 1;
    if (!blocks) UnlockChartBlocks();
    return previous;
}

void ResetFontCache() {
    // Deselect first, then delete; the blank entry makes the next SelectChartFont build both fonts
    // again.
    releaseCachedFonts();
    deleteFont(hfontOut);
    deleteFont(hfontMeasure);
    cacheEntry = FontCacheEntry{};
}

void ResetLineTextStyles() {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    bool blocks = s.bBlocksLocked;
    if (!blocks) LockChartBlocks();
    for (int i = 0; s.lpTaskLines && i <= s.nLastLine && i < TaskLineRecords(); ++i) {
        TASKLINE& l = s.lpTaskLines[i];
        l.nTextColor = s.nLineTextColor;
        l.nTextStyle = s.nLineTextStyle;
        l.nTextUnderline = s.nLineTextUnderline;
        // Size -1 is not positive, so requestFor falls back to the chart's size, and later changes
        // to that size reach the line.
        l.nTextSize = -1;
    }
    if (!blocks) UnlockChartBlocks();
}

void ResetSymbolTextStyles() {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    bool blocks = s.bBlocksLocked;
    if (!blocks) LockChartBlocks();
    for (int i = 0; s.lpTaskLines && s.lpSymMap && i <= s.nLastLine && i < TaskLineRecords(); ++i) {
        // A damaged last position counts as no symbols.
        int last = s.lpTaskLines[i].nLastSym;
        if (last < -1 || last > kMaxSymbolPosition) last = -1;
        for (int j = 0; j <= last; ++j) {
            int32_t n = s.lpSymMap[i].aSymbolNo[static_cast<size_t>(j)];
            // A negative number ends the whole reset, not just this line, so a lock taken here is
            // given back first.
            if (n < 0) {
                if (!blocks) UnlockChartBlocks();
                return;
            }
            if (n > s.nLastSymbol || n >= SymbolRecords()) continue;
            SYM1& sym = s.lpSym1[n];
            sym.nSymTextStyle = s.aSymFontStyle[0];
            sym.nSymTextUnderline = s.aSymFontAttr[0];
            // As with lines, -1 makes the symbol take the chart's size.
            sym.nSymTextSize = -1;
        }
    }
    if (!blocks) UnlockChartBlocks();
}
