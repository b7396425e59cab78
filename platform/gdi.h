// GDI: device contexts and drawing objects on every device the program draws on: window
// images (GetDC, BeginPaint), memory bitmaps, information contexts, printers and
// metafiles. One DC type serves them all. Coordinates are logical and pass through the
// DC's mapping; drawing follows GDI's pixel rules (right and bottom edges left out, LineTo
// leaves out its last point, no antialiasing). Fonts and text are in platform/font.h,
// metafiles in platform/wmf.h, printers in platform/print.h.
#pragma once

#include "platform/base.h"

using COLORREF = DWORD; // 0x00BBGGRR

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Regions and bitmaps are GDI objects too; a metafile handle is not.
struct HrgnTag;
struct HbitmapTag;
struct HmetafileTag;
template <> struct IsGdiObjectTag<HrgnTag> : std::true_type {};
template <> struct IsGdiObjectTag<HbitmapTag> : std::true_type {};
using HRGN = Handle<HrgnTag>;
using HBITMAP = Handle<HbitmapTag>;
using HMETAFILE = Handle<HmetafileTag>;

// ---- stock objects ------------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
HGDIOBJ GetStockObject(int index);

// ---- pens and brushes ---------------------------------------------------------------------
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    int lbHatch = 0;
};

// Width 0 or 1 draws one device pixel; a wider pen is solid whatever its style, with
// round ends and joins. The width is in logical units of the DC it is drawn on.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
// Hatch lines in the colour over an 8-pixel device pattern; the gaps take the background
// colour in OPAQUE mode and are left alone in TRANSPARENT mode.
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);

// A stock object is never deleted (TRUE, nothing happens). An object still selected into
// a DC is not deleted either (FALSE; it lives on and the misuse counter counts it).
BOOL DeleteObject(HGDIOBJ obj);
// Selects a brush, pen, font or bitmap (memory DCs) into the DC and returns the one it
// replaces (0 on a bad DC or object). A region is selected as the clip region and the
// result is its complexity (as SelectClipRgn).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
inline HBRUSH SelectObject(HDC hdc, HBRUSH b) { return HBRUSH(SelectObject(hdc, HGDIOBJ(b))); }
inline HPEN SelectObject(HDC hdc, HPEN p) { return HPEN(SelectObject(hdc, HGDIOBJ(p))); }
inline HFONT SelectObject(HDC hdc, HFONT f) { return HFONT(SelectObject(hdc, HGDIOBJ(f))); }
inline HBITMAP SelectObject(HDC hdc, HBITMAP b) { return HBITMAP(SelectObject(hdc, HGDIOBJ(b))); }
// The attributes of a pen (LOGPEN), brush (LOGBRUSH), font (LOGFONT) or bitmap (BITMAP);
// the bytes copied, 0 for a bad handle.
int GetObject(HGDIOBJ obj, int size, void* out);

// ---- device contexts ----------------------------------------------------------------------
// A memory DC like hdc (or like the screen for 0), with a 1 x 1 bitmap selected.
HDC CreateCompatibleDC(HDC hdc);
// A bitmap of the DC's kind, white; 0 for sizes below 1 or too large.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    BYTE bmPlanes = 1;
    BYTE bmBitsPixel = 32;
    void* bmBits = nullptr;
};

// An information context: "DISPLAY" or a printer (driver, device, port, device mode).
// It answers GetDeviceCaps and measures text; it draws nothing.
struct DEVMODE;
HDC CreateIC(const char* driver, const char* device, const char* port, const DEVMODE* dm);
// A DC of a printer; creating it starts no output. "DISPLAY" gives a screen DC that
// draws on nothing.
HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* dm);
// Deselects every object (so they can be deleted) and frees the DC.
BOOL DeleteDC(HDC hdc);
// SaveDC returns the new depth (1, 2, ...); RestoreDC goes back to a depth, or by one
// for -1.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);

constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_RASCAMERA = 3;
constexpr int DT_CHARSTREAM = 4;
constexpr int DT_METAFILE = 5;
constexpr int DT_DISPFILE = 6;

int GetDeviceCaps(HDC hdc, int index);

// ---- mapping -------------------------------------------------------------------------------
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;

// Returns the previous mode (0 on failure). Modes other than MM_TEXT and MM_ANISOTROPIC
// fail.
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
// Each returns the previous value packed as MAKELONG(x, y). Extents change only in
// MM_ANISOTROPIC and never to 0.
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD SetWindowExt(HDC hdc, int x, int y);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD SetViewportExt(HDC hdc, int x, int y);
DWORD GetWindowOrg(HDC hdc);
DWORD GetWindowExt(HDC hdc);
DWORD GetViewportOrg(HDC hdc);
DWORD GetViewportExt(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
// Logical points to device points and back, computed in 64 bits and rounded.
BOOL LPtoDP(HDC hdc, POINT* pts, int count);
BOOL DPtoLP(HDC hdc, POINT* pts, int count);

// ---- colours and modes ---------------------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOP = 11;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;
// Returns the previous mode; modes other than these five fail (0).
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);

// ---- drawing -------------------------------------------------------------------------------
// MoveTo returns the previous position as MAKELONG(x, y).
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
DWORD GetCurrentPosition(HDC hdc);
// A line from the current position to (x, y), without the last pixel; (x, y) becomes the
// current position.
BOOL LineTo(HDC hdc, int x, int y);
// Lines through the points (the last pixel left out); fewer than 2 points draw nothing.
BOOL Polyline(HDC hdc, const POINT* pts, int count);
// A closed shape filled with the brush by the poly-fill mode and outlined with the pen;
// fewer than 2 points draw nothing (FALSE).
BOOL Polygon(HDC hdc, const POINT* pts, int count);
// The outline with the pen, the inside with the brush; right and bottom edges left out.
// Corners given in any order.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);

// Fills r with the brush, right and bottom edges left out. The brush may be a system
// colour as (HBRUSH)(COLOR_x + 1).
int FillRect(HDC hdc, const RECT* r, HBRUSH brush);
// Outlines r with the brush, one device pixel wide.
int FrameRect(HDC hdc, const RECT* r, HBRUSH brush);
// Inverts the pixels of r (right and bottom edges left out).
void InvertRect(HDC hdc, const RECT* r);

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the device or its clipping.
COLORREF GetPixel(HDC hdc, int x, int y);

// Raster operations of BitBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Copies a width x height block from the source DC (SRCCOPY, SRCINVERT, SRCPAINT,
// SRCAND) or acts on the destination alone (DSTINVERT, BLACKNESS, WHITENESS).
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop);
// Fills with the DC's brush (PATCOPY, PATINVERT) or inverts (DSTINVERT).
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

// Device-independent bitmaps: a BITMAPINFOHEADER followed by the colour table (for 1, 4
// and 8 bits a pixel) and the bottom-up rows padded to 4 bytes.
struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 24;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
// Draws the source part of a DIB stretched into the destination rectangle (SRCCOPY).
// Returns the number of rows drawn, 0 for a bad header. `info` must be followed by its
// colour table; `bits` must hold every row.
int StretchDIBits(HDC hdc, int xDst, int yDst, int dstWidth, int dstHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
// The bytes a DIB with this header needs for its rows; 0 for a bad header.
DWORD DibImageBytes(const BITMAPINFOHEADER& h);

// ---- regions -------------------------------------------------------------------------------
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// An empty region is a valid region: a degenerate rectangle, ellipse or polygon gives an
// empty region, not a failure.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
// dst = a op b (b unused for RGN_COPY); the result's complexity or ERROR.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
// The bounding box and the complexity.
int GetRgnBox(HRGN rgn, RECT* r);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// The DC's clipping becomes a copy of the region, in device coordinates whatever the
// mapping; 0 removes it. Returns the complexity of the new clipping.
int SelectClipRgn(HDC hdc, HRGN rgn);
// Narrows the clipping to a rectangle in logical coordinates.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The bounds of the area drawing may touch, in logical coordinates.
int GetClipBox(HDC hdc, RECT* r);
// Fills a region with a brush (coordinates of the region are device coordinates).
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN rgn);
BOOL InvertRgn(HDC hdc, HRGN rgn);
