// The device-context record and the object table that the GDI functions work on. There is
// one DC type for every device; the window layer makes DCs on window images through it.
#pragma once

#include "platform/gdi.h"
#include "platform/region.h"
#include "platform/surface.h"

#include <optional>

enum class DcKind { Window };

struct DcState {
    DcKind kind = DcKind::Window;
    HWND hwnd;          // the window whose client image is drawn on
    bool ownDC = false; // the one DC of a CS_OWNDC window: kept until the window goes
    bool inPaint = false;
    std::optional<Region> paintClip; // the update region while painting
    HBRUSH brush;
    HPEN pen;
    HFONT font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position;
};

// One drawing object of the table (brushes, pens, fonts). Fonts carry no attributes yet:
// the font module adds them.
struct GdiObject {
    enum class Kind { Brush, Pen, Font } kind = Kind::Brush;
    bool stock = false;
    bool hollow = false; // the null brush or pen
    COLORREF color = 0;
    int style = 0; // pen style
    int width = 0; // pen width
};
GdiObject* FindGdiObject(HGDIOBJ obj);

// A new DC on a window's client image, with the default objects selected.
HDC CreateWindowImageDC(HWND hwnd, bool ownDC);
DcState* FindDC(HDC hdc);
void FreeDC(HDC hdc);
// Back to the default objects and colours (a common DC handed out again).
void ResetDC(DcState& dc);
// The image the DC draws on (looked up on every call: it may have been resized) and
// the region drawing may touch, in that image's coordinates.
Surface* DcSurface(const DcState& dc);
Region DcClip(const DcState& dc);

// The colour a brush paints with; false for the null brush and unknown handles. A value
// 1..COLOR_MAX + 1 is the system colour of that index + 1.
bool BrushColor(HBRUSH brush, COLORREF* color);
// Frees every DC and non-stock object (the window layer's reset).
void ResetGdiTables();
