// GDI: device contexts and drawing objects. This is the part the window layer needs:
// DCs on window images (from GetDC and BeginPaint), brushes and pens, the stock objects,
// DC colours and modes, and FillRect. The drawing layer extends the same DC type and
// object table to every device and primitive.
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

// Stock objects.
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

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
// Stock objects and objects selected into a DC are not deleted (FALSE).
BOOL DeleteObject(HGDIOBJ obj);
// Selects a brush, pen or font into the DC and returns the one it replaces (0 on a bad DC
// or object).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
inline HBRUSH SelectObject(HDC hdc, HBRUSH b) { return HBRUSH(SelectObject(hdc, HGDIOBJ(b))); }
inline HPEN SelectObject(HDC hdc, HPEN p) { return HPEN(SelectObject(hdc, HGDIOBJ(p))); }
inline HFONT SelectObject(HDC hdc, HFONT f) { return HFONT(SelectObject(hdc, HGDIOBJ(f))); }

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Fills r with the brush, right and bottom edges left out. The brush may be a system
// colour as (HBRUSH)(COLOR_x + 1).
int FillRect(HDC hdc, const RECT* r, HBRUSH brush);
