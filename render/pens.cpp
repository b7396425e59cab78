// Pens and brushes by kind and colour index. Each keeps a one-entry cache: a repeated
// request costs one SelectObject. The original keyed the caches on kind and colour
// alone, so a pass on another device reused a pen made for the last one (a 1-pixel frame
// on paper); a cached object here also remembers the output kind it was made for, and
// every output set-up clears the caches.
#include "render/pens.h"

#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "render/fonts.h"
#include "render/output.h"

#include <utility>

namespace {

struct Cache {
    int key1 = -1;
    int key2 = -1;
    int16_t outputKind = 0;
    HGDIOBJ object;
    bool stock = false;
};

Cache penCache, brushCache;

COLORREF colourOf(int index) { return PaletteRGB(index); }

bool validColour(int c) { return c >= 0 && c <= 18; }

void drop(Cache& c) {
    if (c.object && !c.stock) DeleteObject(c.object);
    c = Cache{};
}

// The pen multiplier: 1 on the screen, else one per 150 pixels per inch.
int multiplier() { return nOutputKind == OUT_SCREEN ? 1 : static_cast<int>((dLogPixelsX + 1.0) / 150.0); }

HPEN makePen(int kind, int colour, bool* stock) {
    *stock = false;
    const SCHED* s = lpSched;
    int m = multiplier();
    switch (kind) {
    case PEN_THIN:
        if (nOutputKind == OUT_PRINTER && bChartLocked && s && s->nLineWeight != 0)
            return CreatePen(PS_SOLID, s->nLineWeight + 1, colourOf(colour));
        if (colour == nColorBlack || colour == nColorWhite) {
            *stock = true;
            return HPEN(GetStockObject(colour == nColorWhite ? WHITE_PEN : BLACK_PEN));
        }
        return CreatePen(PS_SOLID, 1, colourOf(colour));
    case PEN_DOT: return CreatePen(PS_DOT, 1, colourOf(colour));
    case PEN_DASH: return CreatePen(PS_DASH, 1, colourOf(colour));
    case PEN_THICK: return CreatePen(PS_SOLID, 3, colourOf(colour));
    case PEN_HALFFRAME: {
        int w = s ? m * s->nFrameThickness / 2 : 1;
        return CreatePen(PS_SOLID, w < 1 ? 1 : w, colourOf(colour));
    }
    case PEN_FRAME: {
        int w = s ? s->nFrameThickness * m : 1;
        return CreatePen(PS_SOLID, w < 1 ? 1 : w, colourOf(colour));
    }
    case PEN_CURDATE: {
        if (!lpSched) return CreatePen(PS_SOLID, 1, colourOf(nColorBlack));
        SCHED& cs = *lpSched;
        if (cs.nCurDateLineStyle < 0 || cs.nCurDateLineStyle > 2) cs.nCurDateLineStyle = 0;
        COLORREF c = colourOf(validColour(cs.nCurDateLineColor) ? cs.nCurDateLineColor : nColorBlack);
        if (cs.nCurDateLineStyle == 1) return CreatePen(PS_DOT, 1, c);
        if (cs.nCurDateLineStyle == 2) return CreatePen(PS_DASH, 1, c);
        int w = SaturateToInt32(cs.nCurDateLineWidth * 10 * dPixelsPerUnitX);
        return CreatePen(PS_SOLID, w < 1 ? 1 : w, c);
    }
    default: return HPEN{};
    }
}

} // namespace

// White until the first output set-up makes it in the chart's background colour.
HBRUSH hbrEditBack = HBRUSH(GetStockObject(WHITE_BRUSH));
HRGN hConnWorkRgn1;
HRGN hConnWorkRgn2;

HPEN SelectChartPen(HDC dc, int kind, int colour) {
    if (kind == penCache.key1 && colour == penCache.key2 && penCache.outputKind == nOutputKind && penCache.object)
        return SelectObject(dc, HPEN(penCache.object));
    HPEN previous = SelectObject(dc, HPEN(GetStockObject(BLACK_PEN)));
    drop(penCache);
    penCache.key1 = kind;
    penCache.key2 = colour;
    penCache.outputKind = nOutputKind;
    if (kind < 0 || kind > 6) kind = PEN_THIN;
    if (!validColour(colour)) colour = nColorBlack;
    bool stock = false;
    HPEN pen = makePen(kind, colour, &stock);
    if (!pen) {
        pen = HPEN(GetStockObject(BLACK_PEN));
        stock = true;
    }
    penCache.object = pen;
    penCache.stock = stock;
    SelectObject(dc, pen);
    return previous;
}

HBRUSH SelectChartBrush(HDC dc, int style, int colour) {
    if (style == brushCache.key1 && colour == brushCache.key2 && brushCache.outputKind == nOutputKind) {
        if (brushCache.object) return SelectObject(dc, HBRUSH(brushCache.object));
        return HBRUSH{};
    }
    HBRUSH previous = SelectObject(dc, HBRUSH(GetStockObject(BLACK_BRUSH)));
    drop(brushCache);
    brushCache.key1 = style;
    brushCache.key2 = colour;
    brushCache.outputKind = nOutputKind;
    if (!validColour(colour)) colour = nColorBlack;
    if (style < 0 || style > 10) style = 10;
    HBRUSH brush;
    bool stock = false;
    if (style <= 5) {
        brush = CreateHatchBrush(style, colourOf(colour));
    } else if (colour == nColorBlack || colour == nColorWhite) {
        brush = HBRUSH(GetStockObject(colour == nColorWhite ? WHITE_BRUSH : BLACK_BRUSH));
        stock = true;
    } else {
        brush = CreateSolidBrush(colourOf(colour));
    }
    if (!brush) {
        brush = HBRUSH(GetStockObject(BLACK_BRUSH));
        stock = true;
    }
    brushCache.object = brush;
    brushCache.stock = stock;
    SelectObject(dc, brush);
    return previous;
}

BOOL CreateBackgroundBrush(HWND) {
    if (hbrEditBack) DeleteObject(hbrEditBack);
    int back = lpSched ? lpSched->nBackColor : nColorWhite;
    if (!validColour(back)) back = nColorWhite;
    hbrEditBack = CreateSolidBrush(colourOf(back));
    return hbrEditBack ? TRUE : FALSE;
}

void DeleteDrawingObjects() {
    for (HRGN* r : {&hConnWorkRgn1, &hConnWorkRgn2, &hClipRegion}) {
        if (*r) DeleteObject(*r);
        *r = HRGN{};
    }
}

void ForgetDrawingObjects() {
    hConnWorkRgn1 = HRGN{};
    hConnWorkRgn2 = HRGN{};
    if (hClipRegion) DeleteObject(hClipRegion);
    hClipRegion = HRGN{};
}

void ResetDrawingCaches() {
    // A cached object may still be selected into a DC of the last pass that lives on:
    // it is let go there, other selections are left alone.
    for (HDC dc : {hdcOut, hdcRef, hdcMeasure}) {
        if (!dc) continue;
        for (auto [cached, stock] : {std::pair{penCache.object, GetStockObject(BLACK_PEN)},
                                     std::pair{brushCache.object, GetStockObject(BLACK_BRUSH)}}) {
            if (!cached) continue;
            HGDIOBJ was = SelectObject(dc, stock);
            if (was != cached) SelectObject(dc, was);
        }
    }
    drop(penCache);
    drop(brushCache);
    ResetFontCache();
}

void DeleteChartPensAndBrushes() {
    ResetDrawingCaches();
    if (hbrEditBack) DeleteObject(hbrEditBack);
    hbrEditBack = HBRUSH{};
}
