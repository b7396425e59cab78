// The drawing primitives: lines, polygons, rectangles, ellipses, fills, inversion, pixels,
// block transfers and device-independent bitmaps. Each maps its logical coordinates,
// then records (metafile DCs), logs, and draws on the DC's canvas.
#include "platform/gdi_internal.h"
#include "platform/win.h"
#include "platform/wmf_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The canvas, clip and attributes of one drawing call.
struct Target {
    std::optional<RasterCanvas> holder;
    Canvas* canvas = nullptr;
    Region clip;
    DrawAttrs attrs;

    explicit Target(const DcState& dc) {
        canvas = DcCanvas(dc, holder);
        if (!canvas) return;
        clip = DcClip(dc);
        attrs = DcDrawAttrs(dc, &clip);
    }
};

std::vector<int> devicePoints(const DcState& dc, const POINT* pts, int n) {
    std::vector<int> v;
    v.reserve(static_cast<size_t>(std::max(n, 0)) * 2);
    for (int i = 0; i < n; ++i) {
        POINT d = MapToDevice(dc, pts[i].x, pts[i].y);
        v.push_back(d.x);
        v.push_back(d.y);
    }
    return v;
}

std::vector<int> logicalPoints(const POINT* pts, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(pts[i].x);
        v.push_back(pts[i].y);
    }
    return v;
}

void logRect(HDC hdc, const DcState& dc, const char* name, const RECT& r) {
    RECT d = MapRectToDevice(dc, r);
    LogCall(hdc, dc, name, {r.left, r.top, r.right, r.bottom}, {d.left, d.top, d.right, d.bottom});
}

// Decodes the rows of a DIB into an image (top row first); false for a header that is
// not a plain 1, 4, 8, 24 or 32-bit RGB bitmap.
bool decodeDib(const BITMAPINFO* info, const void* bits, Surface& out) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    DWORD bytes = DibImageBytes(h);
    if (!bytes || !bits) return false;
    int w = h.biWidth, hh = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool bottomUp = h.biHeight > 0;
    size_t stride = ((static_cast<size_t>(w) * h.biBitCount + 31) / 32) * 4;
    int colours = h.biBitCount <= 8 ? (h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << h.biBitCount) : 0;
    if (colours > 256) return false;
    const RGBQUAD* table = info->bmiColors;
    out = Surface(w, hh);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < hh; ++y) {
        const uint8_t* r = src + stride * static_cast<size_t>(bottomUp ? hh - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            uint32_t px = 0xFF000000u;
            int index = -1;
            switch (h.biBitCount) {
            case 1: index = (r[x / 8] >> (7 - x % 8)) & 1; break;
            case 4: index = (r[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
            case 8: index = r[x]; break;
            case 24: px |= (uint32_t{r[x * 3 + 2]} << 16) | (uint32_t{r[x * 3 + 1]} << 8) | r[x * 3]; break;
            case 32: px |= (uint32_t{r[x * 4 + 2]} << 16) | (uint32_t{r[x * 4 + 1]} << 8) | r[x * 4]; break;
            default: return false;
            }
            if (index >= 0) {
                if (index >= colours) index = colours - 1;
                const RGBQUAD& q = table[index];
                px |= (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
            }
            out.setPixel(x, y, px);
        }
    }
    return true;
}

} // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0;
    POINT old = dc->position;
    dc->position = POINT{x, y};
    if (dc->meta) dc->meta->setPoint(0x0214, x, y);
    if (Logging(*dc)) {
        POINT d = MapToDevice(*dc, x, y);
        LogCall(hdc, *dc, "MoveTo", {x, y}, {d.x, d.y});
    }
    return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->position;
    MoveTo(hdc, x, y);
    return TRUE;
}

DWORD GetCurrentPosition(HDC hdc) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0;
    return MAKELONG(static_cast<WORD>(dc->position.x), static_cast<WORD>(dc->position.y));
}

BOOL LineTo(HDC hdc, int x, int y) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    POINT from = dc->position;
    dc->position = POINT{x, y};
    POINT p[2] = {MapToDevice(*dc, from.x, from.y), MapToDevice(*dc, x, y)};
    if (Logging(*dc)) LogCall(hdc, *dc, "LineTo", {x, y}, {p[0].x, p[0].y, p[1].x, p[1].y});
    if (dc->meta) {
        dc->meta->setPoint(0x0213, x, y);
        return TRUE;
    }
    Target t(*dc);
    if (t.canvas) t.canvas->polyline(t.attrs, p, 2, false);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
    DcState* dc = FindDC(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    if (Logging(*dc)) LogCallV(hdc, *dc, "Polyline", logicalPoints(pts, count), devicePoints(*dc, pts, count));
    if (dc->meta) {
        dc->meta->points(0x0325, pts, count);
        return TRUE;
    }
    Target t(*dc);
    if (!t.canvas) return TRUE;
    std::vector<POINT> d(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) d[static_cast<size_t>(i)] = MapToDevice(*dc, pts[i].x, pts[i].y);
    t.canvas->polyline(t.attrs, d.data(), count, false);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
    DcState* dc = FindDC(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    if (Logging(*dc)) LogCallV(hdc, *dc, "Polygon", logicalPoints(pts, count), devicePoints(*dc, pts, count));
    if (dc->meta) {
        dc->meta->points(0x0324, pts, count);
        return TRUE;
    }
    Target t(*dc);
    if (!t.canvas) return TRUE;
    std::vector<POINT> d(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) d[static_cast<size_t>(i)] = MapToDevice(*dc, pts[i].x, pts[i].y);
    t.canvas->polygon(t.attrs, d.data(), count);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    RECT r{left, top, right, bottom};
    if (Logging(*dc)) logRect(hdc, *dc, "Rectangle", r);
    if (dc->meta) {
        dc->meta->rect(0x041B, r);
        return TRUE;
    }
    Target t(*dc);
    if (t.canvas) t.canvas->rectangle(t.attrs, MapRectToDevice(*dc, r));
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ew, int eh) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    RECT r{left, top, right, bottom};
    if (Logging(*dc)) {
        RECT d = MapRectToDevice(*dc, r);
        LogCall(hdc, *dc, "RoundRect", {left, top, right, bottom, ew, eh}, {d.left, d.top, d.right, d.bottom});
    }
    if (dc->meta) {
        dc->meta->roundRect(r, ew, eh);
        return TRUE;
    }
    Target t(*dc);
    if (t.canvas)
        t.canvas->roundRect(t.attrs, MapRectToDevice(*dc, r), ScaleLengthX(*dc, ew), ScaleLengthY(*dc, eh));
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    RECT r{left, top, right, bottom};
    if (Logging(*dc)) logRect(hdc, *dc, "Ellipse", r);
    if (dc->meta) {
        dc->meta->rect(0x0418, r);
        return TRUE;
    }
    Target t(*dc);
    if (t.canvas) t.canvas->ellipse(t.attrs, MapRectToDevice(*dc, r));
    return TRUE;
}

int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
    DcState* dc = FindDC(hdc);
    if (!dc || !r) return 0;
    bool sysColor = brush.id >= 1 && brush.id <= static_cast<uint32_t>(COLOR_MAX) + 1;
    if (!sysColor && !FindGdiObjectOf(brush, GdiObject::Kind::Brush)) return 0;
    if (Logging(*dc)) logRect(hdc, *dc, "FillRect", *r);
    // A rectangle whose right or bottom is not beyond its left or top fills nothing.
    if (r->right <= r->left || r->bottom <= r->top) return 1;
    if (dc->meta) {
        dc->meta->fillRect(*r, brush, dc->brush);
        return 1;
    }
    Target t(*dc);
    if (!t.canvas) return 1;
    t.attrs.brush = ResolveBrush(brush);
    RECT d = MapRectToDevice(*dc, *r);
    t.canvas->fillRect(t.attrs, d);
    return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
    DcState* dc = FindDC(hdc);
    if (!dc || !r) return 0;
    if (Logging(*dc)) logRect(hdc, *dc, "FrameRect", *r);
    if (r->right <= r->left || r->bottom <= r->top) return 1;
    if (dc->meta) {
        // Four one-unit strips.
        RECT a{r->left, r->top, r->right, r->top + 1}, b{r->left, r->bottom - 1, r->right, r->bottom};
        RECT c{r->left, r->top, r->left + 1, r->bottom}, e{r->right - 1, r->top, r->right, r->bottom};
        for (const RECT& x : {a, b, c, e}) dc->meta->fillRect(x, brush, dc->brush);
        return 1;
    }
    Target t(*dc);
    if (!t.canvas) return 1;
    t.attrs.brush = ResolveBrush(brush);
    RECT d = MapRectToDevice(*dc, *r);
    if (d.right <= d.left || d.bottom <= d.top) return 1;
    t.canvas->fillRect(t.attrs, RECT{d.left, d.top, d.right, d.top + 1});
    if (d.bottom - d.top > 1) t.canvas->fillRect(t.attrs, RECT{d.left, d.bottom - 1, d.right, d.bottom});
    t.canvas->fillRect(t.attrs, RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1});
    if (d.right - d.left > 1) t.canvas->fillRect(t.attrs, RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1});
    return 1;
}

void InvertRect(HDC hdc, const RECT* r) {
    DcState* dc = FindDC(hdc);
    if (!dc || !r) return;
    if (Logging(*dc)) logRect(hdc, *dc, "InvertRect", *r);
    if (r->right <= r->left || r->bottom <= r->top) return;
    if (dc->meta) {
        dc->meta->patBlt(*r, DSTINVERT);
        return;
    }
    Target t(*dc);
    if (t.canvas) t.canvas->invertRect(t.attrs, MapRectToDevice(*dc, *r));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcState* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    POINT d = MapToDevice(*dc, x, y);
    if (Logging(*dc)) LogCall(hdc, *dc, "SetPixel", {x, y, static_cast<int>(color)}, {d.x, d.y});
    if (dc->meta) {
        dc->meta->setPixel(x, y, color & 0xFFFFFF);
        return color & 0xFFFFFF;
    }
    Target t(*dc);
    if (!t.canvas) return CLR_INVALID;
    t.canvas->setPixel(t.attrs, d.x, d.y, color);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DcState* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    Surface* s = DcSurface(*dc);
    if (!s) return CLR_INVALID;
    POINT d = MapToDevice(*dc, x, y);
    if (!DcClip(*dc).contains(d)) return CLR_INVALID;
    RasterCanvas rc(*s);
    return rc.getPixel(d.x, d.y);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    DcState* d = FindDC(dst);
    if (!d) return FALSE;
    RECT r{x, y, x + width, y + height};
    if (Logging(*d)) {
        RECT dr = MapRectToDevice(*d, r);
        LogCall(dst, *d, "StretchBlt", {x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, static_cast<int>(rop)},
                {dr.left, dr.top, dr.right, dr.bottom});
    }
    if (rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT || rop == BLACKNESS || rop == WHITENESS)
        return PatBlt(dst, x, y, width, height, rop);
    DcState* s = FindDC(src);
    if (!s) return FALSE;
    if (d->meta) return TRUE;
    Surface* from = DcSurface(*s);
    if (!from) return TRUE;
    // A window's DC reads what the screen shows there: its visible children over it.
    Surface shown;
    if (s->kind == DcKind::Window && s->hwnd && GetWindow(s->hwnd, GW_CHILD) && GrabClientArea(s->hwnd, &shown))
        from = &shown;
    Target t(*d);
    if (!t.canvas) return TRUE;
    RECT sr = MapRectToDevice(*s, RECT{xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight});
    t.canvas->image(t.attrs, MapRectToDevice(*d, r), *from, sr, rop);
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    RECT r{x, y, x + width, y + height};
    if (Logging(*dc)) {
        RECT d = MapRectToDevice(*dc, r);
        LogCall(hdc, *dc, "PatBlt", {x, y, width, height, static_cast<int>(rop)}, {d.left, d.top, d.right, d.bottom});
    }
    if (dc->meta) {
        dc->meta->patBlt(r, rop);
        return TRUE;
    }
    Target t(*dc);
    if (!t.canvas) return TRUE;
    RECT d = MapRectToDevice(*dc, r);
    switch (rop) {
    case PATCOPY: t.canvas->fillRect(t.attrs, d); break;
    case PATINVERT: t.canvas->fillRect(t.attrs, d, true); break;
    case DSTINVERT: t.canvas->invertRect(t.attrs, d); break;
    case BLACKNESS:
    case WHITENESS:
        t.attrs.brush = BrushAttr{BrushAttr::Kind::Solid, 0, rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        t.canvas->fillRect(t.attrs, d);
        break;
    default: return FALSE;
    }
    return TRUE;
}

DWORD DibImageBytes(const BITMAPINFOHEADER& h) {
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB) return 0;
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
        return 0;
    int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    int64_t stride = ((int64_t{h.biWidth} * h.biBitCount + 31) / 32) * 4;
    int64_t bytes = stride * rows;
    if (rows > 32767 || h.biWidth > 32767 || bytes > (int64_t{1} << 28)) return 0;
    return static_cast<DWORD>(bytes);
}

int StretchDIBits(HDC hdc, int xDst, int yDst, int dstWidth, int dstHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DcState* dc = FindDC(hdc);
    if (!dc || !info || !bits || !DibImageBytes(info->bmiHeader)) return 0;
    int rows = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    RECT r{xDst, yDst, xDst + dstWidth, yDst + dstHeight};
    if (Logging(*dc)) {
        RECT d = MapRectToDevice(*dc, r);
        LogCall(hdc, *dc, "StretchDIBits", {xDst, yDst, dstWidth, dstHeight, xSrc, ySrc, srcWidth, srcHeight},
                {d.left, d.top, d.right, d.bottom});
    }
    if (dc->meta) {
        dc->meta->stretchDib(r, RECT{xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight}, info, bits, usage, rop);
        return rows;
    }
    Target t(*dc);
    if (!t.canvas) return rows;
    Surface img;
    if (!decodeDib(info, bits, img)) return 0;
    // Source coordinates of a bottom-up DIB count from its bottom row.
    RECT sr = info->bmiHeader.biHeight > 0 ? RECT{xSrc, rows - ySrc - srcHeight, xSrc + srcWidth, rows - ySrc}
                                           : RECT{xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight};
    t.canvas->image(t.attrs, MapRectToDevice(*dc, r), img, sr, rop == SRCCOPY ? SRCCOPY : rop);
    return rows;
}
