// Owner-drawn list items of the dialogs (colour swatches, line thicknesses and
// patterns) and single-line text output aligned at a point or within a span.
#pragma once

#include "platform/controls.h"
#include "platform/gdi.h"

// The name of colour nColor in the shared text buffer; "Black" outside 0..18.
char* GetColourName(int nColor);
void DrawColourSwatchItem(HDC hdc, int nColor, const RECT* rcItem);
void DrawNullColourItem(HDC hdc, const RECT* rcItem);
// The WM_DRAWITEM painter of the colour, thickness and pattern lists.
void DrawAttributeListItem(HWND hdlg, const DRAWITEMSTRUCT* lpDrawItem, int nInflate);
// One line of text at y with x as its left edge (0), centre (1) or right edge (2);
// dwExtent as GetTextExtent gives it. 1 (0 without a DC).
int DrawTextAligned(HDC hdc, const char* text, int x, int y, DWORD dwExtent, int nAlign);
// One line of text at y, left at xLeft (0), centred in the span (1) or right at xRight (2).
int DrawTextInSpan(HDC hdc, const char* text, int xLeft, int y, int xRight, int nUnused,
                   DWORD dwExtent, int nAlign);
