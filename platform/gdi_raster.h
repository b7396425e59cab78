// The layer's own rasteriser for window and bitmap images: fills, hatch patterns,
// one-pixel styled lines, raster operations and glyph placing, with the pixels of shapes
// and glyphs from the backend. Not for the program's code.
#pragma once

#include "platform/gdi_backend.h"

class RasterCanvas final : public Canvas {
public:
    explicit RasterCanvas(Surface& s) : s_(s) {}

    void polyline(const DrawAttrs& a, const POINT* pts, int n, bool closed) override;
    void polygon(const DrawAttrs& a, const POINT* pts, int n) override;
    void rectangle(const DrawAttrs& a, const RECT& r) override;
    void ellipse(const DrawAttrs& a, const RECT& r) override;
    void roundRect(const DrawAttrs& a, const RECT& r, int ew, int eh) override;
    void fillRect(const DrawAttrs& a, const RECT& r, bool invert = false) override;
    void invertRect(const DrawAttrs& a, const RECT& r) override;
    void text(const DrawAttrs& a, const RealizedFont& f, bool underline, const char* s, int n,
              const int* xs, int baseline, const RECT* cell) override;
    void setPixel(const DrawAttrs& a, int x, int y, COLORREF c) override;
    COLORREF getPixel(int x, int y) override;
    void image(const DrawAttrs& a, const RECT& dr, const Surface& src, const RECT& sr, DWORD rop) override;
    Surface* surface() override { return &s_; }

private:
    Surface& s_;
};

// The hatch pattern of a style at a device pixel: true where the line is.
bool HatchBit(int hatch, int x, int y);
