// What the drawing layer needs of a graphics library, and the drawing targets it hands
// primitives to. The layer itself keeps DCs, objects, mapping, clipping, metafiles and
// the call log, and rasterises onto window and bitmap images itself (fills, patterns,
// one-pixel lines, raster operations, glyph placing); the backend gives it the pixels a
// shape or a glyph covers, font faces and metrics, vector canvases for printers (PDF)
// and the system's printers. The Qt side (platform/qt) is the program's backend.
#pragma once

#include "platform/font.h"
#include "platform/region.h"
#include "platform/surface.h"

#include <memory>
#include <string>
#include <vector>

// One row piece of a shape's coverage: pixels x0..x1-1 of row y.
struct Span {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

// A shape in device coordinates.
struct ShapeGeom {
    enum class Kind { Polygon, Polyline, Ellipse, RoundRect } kind = Kind::Polygon;
    std::vector<POINT> points; // Polygon, Polyline
    RECT box;                  // Ellipse, RoundRect: the bounding box, right and bottom left out
    int cornerWidth = 0;       // RoundRect: width and height of the corner ellipses
    int cornerHeight = 0;
    int fillMode = 1; // ALTERNATE or WINDING
};

// The face a font is drawn with and its request in device pixels.
struct FontRequest {
    std::string family; // a family of the loaded font files, e.g. "Liberation Sans"
    int emPixels = 0;   // the character (em) height
    int stretch = 100;  // per cent of the face's own width
    bool bold = false;
    bool italic = false;
};

// The design values of a face (from its font file), for turning a cell height into an
// em height.
struct FaceDesign {
    int unitsPerEm = 2048;
    int winAscent = 0;
    int winDescent = 0;
    bool found = false; // the family resolved to its own file
    std::string resolvedFamily;
};

// A glyph's pixels: rows of w bytes (0 clear, else covered), with the top-left at
// (pen x + left, baseline + top).
struct GlyphMask {
    int left = 0;
    int top = 0;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> bits;
};

// A font made for one device size. Metrics in device pixels.
struct RealizedFont {
    FontRequest request;
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int avgWidth = 0;
    int maxWidth = 0;
    int underlinePos = 1;   // below the baseline
    int lineThickness = 1;
    double advance[256] = {}; // advance of each character
    void* native = nullptr;   // the backend's own font object
    // The glyph masks, made on first use by the layer.
    mutable std::unique_ptr<GlyphMask> glyphs[256];
    // The extent of the first n characters of text: the rounded sum of their advances.
    int extent(const char* text, int n) const {
        double w = 0;
        for (int i = 0; i < n; ++i) w += advance[static_cast<unsigned char>(text[i])];
        return static_cast<int>(w + 0.5);
    }
};

// The resolved attributes a primitive is drawn with (device units).
struct PenAttr {
    bool null = false;
    int style = 0; // PS_x; wide pens are always solid
    int width = 1; // device pixels, at least 1
    COLORREF color = 0;
};
struct BrushAttr {
    enum class Kind { Null, Solid, Hatch } kind = Kind::Solid;
    int hatch = 0;
    COLORREF color = 0xFFFFFF;
};
struct DrawAttrs {
    PenAttr pen;
    BrushAttr brush;
    int rop2 = 13; // R2_COPYPEN
    int bkMode = 2; // OPAQUE
    COLORREF bkColor = 0xFFFFFF;
    COLORREF textColor = 0;
    int fillMode = 1;
    const Region* clip = nullptr; // device coordinates; the area drawing may touch
};

// A drawing target in device coordinates. Right and bottom edges of rectangles are left
// out; polylines leave out their last point unless closed.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void polyline(const DrawAttrs& a, const POINT* pts, int n, bool closed) = 0;
    virtual void polygon(const DrawAttrs& a, const POINT* pts, int n) = 0;
    virtual void rectangle(const DrawAttrs& a, const RECT& r) = 0;
    virtual void ellipse(const DrawAttrs& a, const RECT& r) = 0;
    virtual void roundRect(const DrawAttrs& a, const RECT& r, int ew, int eh) = 0;
    // The brush over r (PATCOPY); with invert, the brush XORed (PATINVERT).
    virtual void fillRect(const DrawAttrs& a, const RECT& r, bool invert = false) = 0;
    virtual void invertRect(const DrawAttrs& a, const RECT& r) = 0;
    // Characters at device x positions xs[i], baseline y; opaque fills *cell first.
    virtual void text(const DrawAttrs& a, const RealizedFont& f, bool underline, const char* s,
                      int n, const int* xs, int baseline, const RECT* cell) = 0;
    virtual void setPixel(const DrawAttrs& a, int x, int y, COLORREF c) = 0;
    virtual COLORREF getPixel(int, int) { return CLR_INVALID; }
    // src's rectangle sr stretched into dr (nearest pixel); rop SRCCOPY, SRCINVERT,
    // SRCPAINT or SRCAND.
    virtual void image(const DrawAttrs& a, const RECT& dr, const Surface& src, const RECT& sr, DWORD rop) = 0;
    // A raster target's pixels (null for vector targets).
    virtual Surface* surface() { return nullptr; }
};

// A printer the system offers.
struct SystemPrinter {
    std::string name; // the queue name
    bool isDefault = false;
    bool colour = true;
    struct Paper {
        int dmPaper = 1;       // DMPAPER_x, 0 for a paper of no DMPAPER number
        double widthIn = 8.5;  // portrait paper size in inches
        double heightIn = 11.0;
        RECT printable;        // portrait printable area in 1/1000 inch
    };
    std::vector<Paper> papers;
    int defaultPaper = 0; // index into papers
};

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;
    // The pixels a shape covers inside `limit`: its inside (penWidth 0), its outline with
    // a one-pixel pen (1) or with a wide pen of round ends and joins (> 1).
    virtual void shapeSpans(const ShapeGeom& shape, int penWidth, const RECT& limit,
                            std::vector<Span>& out) = 0;
    virtual FaceDesign faceDesign(const std::string& family) = 0;
    // Fills metrics, advances and native; false when the face cannot be made.
    virtual bool realize(RealizedFont& f) = 0;
    virtual void release(RealizedFont& f) = 0;
    virtual void glyph(const RealizedFont& f, unsigned char c, GlyphMask& out) = 0;
    // A vector canvas writing a PDF file of pages of widthPx x heightPx at dpi, device
    // (0, 0) at (originX, originY) of the page; null when the file cannot be made.
    // newPage starts the next page.
    virtual std::unique_ptr<Canvas> openPdf(const std::string& path, int widthPx, int heightPx,
                                            int dpi, int originX = 0, int originY = 0) = 0;
    virtual bool pdfNewPage(Canvas& pdf) = 0;
    virtual bool pdfClose(Canvas& pdf) = 0;
    virtual std::vector<SystemPrinter> systemPrinters() = 0;
    // The screen's resolution as the system reports it (the layer reports 96 whatever).
    virtual int screenDpi() { return 96; }
    // Decodes a picture file's bytes (BMP, PNG, JPEG, GIF's first frame, TIFF, TGA) onto
    // white: false when the format is unknown, the data is damaged or the picture is larger
    // than the decoder's allocation limit.
    virtual bool decodePicture(const uint8_t* /*data*/, size_t /*size*/, Surface& /*out*/, int& /*bitsPerPixel*/,
                               std::string& /*format*/) {
        return false;
    }
};

// The backend in use: the one set, else the Qt side's.
GraphicsBackend& Graphics();
// Tests may put their own in place (nullptr: back to the default).
void SetGraphicsBackend(GraphicsBackend* backend);
// The Qt side's backend (platform/qt).
GraphicsBackend& DefaultGraphicsBackend();
