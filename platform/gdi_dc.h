// The device-context record and the object table that the GDI functions work on. There is
// one DC type for every device: window images, memory bitmaps, information contexts,
// printers and metafiles. Not for the program's code.
#pragma once

#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/gdi_backend.h"
#include "platform/gdi_test.h"
#include "platform/region.h"
#include "platform/surface.h"

#include <memory>
#include <optional>
#include <string>

enum class DcKind { Window, Memory, Info, Printer, Metafile };

// What GetDeviceCaps answers.
struct DeviceCaps {
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 1280;
    int vertRes = 1024;
    int horzSizeMm = 339;
    int vertSizeMm = 271;
    int numColors = 256;
    int technology = DT_RASDISPLAY;
    int bitsPixel = 32;
    int planes = 1;
};

// The part of a DC that SaveDC keeps.
struct DcAttrs {
    HBRUSH brush;
    HPEN pen;
    HFONT font;
    HBITMAP bitmap; // memory DCs
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT windowExt{1, 1};
    POINT viewportOrg{0, 0};
    POINT viewportExt{1, 1};
    POINT position;               // current position, logical
    std::optional<Region> clip;   // the clip region, device coordinates
};

struct MetaRecorder;  // platform/wmf_internal.h
struct PrinterPages;  // platform/print_internal.h

struct DcState : DcAttrs {
    DcKind kind = DcKind::Window;
    HWND hwnd;          // the window whose client image is drawn on
    bool ownDC = false; // the one DC of a CS_OWNDC window: kept until the window goes
    bool inPaint = false;
    std::optional<Region> paintClip; // the update region while painting
    DeviceCaps caps;
    bool screenFonts = true; // enumerates and maps the screen's faces (else the printer's)
    bool log = false;        // this DC keeps the call log
    std::vector<DcAttrs> saved;
    std::shared_ptr<MetaRecorder> meta;    // metafile DCs
    std::shared_ptr<PrinterPages> printer; // printer DCs and ICs
};

// One drawing object of the table.
struct GdiObject {
    enum class Kind { Brush, Pen, Font, Bitmap, Region } kind = Kind::Brush;
    bool stock = false;
    bool hollow = false; // the null brush or pen
    COLORREF color = 0;
    int style = 0; // pen style
    int width = 0; // pen width
    int hatch = -1; // brush: hatch style, -1 solid
    // Fonts.
    LOGFONT lf;
    int defaultPoints = 12; // the size of lfHeight 0
    // Bitmaps.
    std::shared_ptr<Surface> bitmap;
    int bitsPixel = 32;
    // Regions.
    Region region;
    // The font realised for the last device size it was drawn at.
    struct Realized {
        int dpi = 0;
        int64_t num = 0, den = 0;
        RealizedFont* font = nullptr;
    } realized;
};
GdiObject* FindGdiObject(HGDIOBJ obj);
template <typename H> GdiObject* FindGdiObjectOf(H h, GdiObject::Kind k) {
    GdiObject* o = FindGdiObject(HGDIOBJ(h.id));
    return o && o->kind == k ? o : nullptr;
}

// Counts a creation; false when an injected failure says it fails.
bool GdiCreationAllowed(GdiCount kind);
HGDIOBJ AddGdiObject(GdiObject&& o, GdiCount kind);

// A new DC on a window's client image, with the default objects selected.
HDC CreateWindowImageDC(HWND hwnd, bool ownDC);
// A new DC of any kind, with the default objects selected.
HDC NewDC(DcKind kind);
DcState* FindDC(HDC hdc);
// Deselects every object and frees the DC.
void FreeDC(HDC hdc);
// Back to the default objects and colours (a common DC handed out again).
void ResetDC(DcState& dc);
// The image the DC draws on (looked up on every call: it may have been resized) and
// the region drawing may touch, in that image's coordinates.
Surface* DcSurface(const DcState& dc);
Region DcClip(const DcState& dc);
// The vector canvas of a printer DC in a job (null otherwise).
Canvas* DcVectorCanvas(const DcState& dc);
// The screen's capabilities (windows, memory DCs, "DISPLAY").
DeviceCaps ScreenCaps();

// The colour a brush paints with; false for the null brush and unknown handles. A value
// 1..COLOR_MAX + 1 is the system colour of that index + 1.
bool BrushColor(HBRUSH brush, COLORREF* color);
// The brush and pen as drawn on the DC.
BrushAttr ResolveBrush(HBRUSH brush);
PenAttr ResolvePen(const DcState& dc, HPEN pen);
// Frees every DC and non-stock object (the window layer's reset).
void ResetGdiTables();

// Mapping (platform/gdi_map.cpp).
POINT MapToDevice(const DcState& dc, int x, int y);
POINT MapToLogical(const DcState& dc, int x, int y);
RECT MapRectToDevice(const DcState& dc, const RECT& r); // normalised
// A length along x or y, logical to device and back (magnitudes, rounded).
int ScaleLengthX(const DcState& dc, int len);
int ScaleLengthY(const DcState& dc, int len);
int UnscaleLengthX(const DcState& dc, int len);
int UnscaleLengthY(const DcState& dc, int len);

// The font selected into the DC, realised for its device (platform/gdi_text.cpp); null
// on DCs that do not measure (metafiles).
const RealizedFont* DcFont(DcState& dc);
// The face of a font object as the catalogue maps it.
std::string FontFaceName(const GdiObject& font);
