// The one entry through which every symbol of the program is drawn: task-line symbols,
// legend entries, the toolbox palette and dialog samples. A symbol's style values become
// pen, brush and background decisions; the shape is drawn by its drawer (the built-in
// shapes, render/symbol_shapes.h) or read from an outline file; the marking figure and
// the mark letter go on top. In region mode the outline is built as a region for the
// connector clipping on pen plotters instead of being drawn.
#pragma once

#include "platform/gdi.h"

#include <cstdint>

// Marking figures drawn over (2: behind) a symbol.
enum MARKKIND : int16_t {
    MARK_NONE = 0,
    MARK_SLASH = 1,       // thin line (-80, -130) to (80, 130)
    MARK_CIRCLE = 2,      // circle of radius 150 behind the shape
    MARK_SQUARE = 3,      // thin square outline +-120
    MARK_TRIANGLE_DN = 4, // thin triangle, point down
    MARK_SLASH_THICK = 5, // as 1, thick
    MARK_BACKSLASH = 6,   // thick line (80, -130) to (-80, 130)
    MARK_DOUBLE = 7,      // two thick lines
    MARK_TRIANGLE_UP = 8, // thin triangle, point up
};

// Which region slot region mode fills: 0 the start symbol, 1 the end symbol of the
// connector being clipped; -1 while no clipping runs.
extern int16_t nRegionSlot;
// The regions built for slots 0 and 1; the clipping code combines and deletes them.
extern HRGN ahSymbolRegion[2];
// The outline file (an 8.3 name) that shape 99 draws.
extern char szCustomSymbolName[20];
// Set while legend entries and connector styles of 100 and more are drawn: the date
// state has no effect.
extern int16_t bPlainDrawing;

// Draws one symbol centred at chart point (x, y) on hdc, or with bMakeRegion builds its
// region into slot nRegionSlot of ahSymbolRegion.
void DrawSymbol(int nShape, HDC hdc, int x, int y, int bMakeRegion, int nDateState, int nFillColor,
                int nMarkKind, int nOutlineColor, int nMarkPos, int nMarkColor, int nFillPattern,
                char chMark, int nLinePattern);
// The mark letter (one-character text) and the marking figure of nMarkKind (1, 3..8).
void DrawSymbolMark(HDC hdc, const char* lpszMark, int nMarkKind, int x, int y, int bMakeRegion,
                    int nMarkColor, int nMarkPos);
// The outline file named in szCustomSymbolName, with the shape-drawer arguments.
void DrawCustomSymbol(HDC hdc, int x, int y, int bMakeRegion, int nFillColor, int nBrushStyle,
                      int nHollowColor, int nOutlineColor, int nLinePattern, int bFilled);
// The outline file lpszFileName of the symbols folder with its own colour rules (palette
// and dialog samples, legend entries); nShape, nUnused and chMark have no effect.
void DrawNamedCustomSymbol(int nShape, HDC hdc, int x, int y, int bMakeRegion, int nDateState,
                           int nFillColor, int nMarkKind, int nOutlineColor, int nUnused,
                           int nMarkColor, int nFillPattern, char chMark,
                           const char* lpszFileName, int nLinePattern);
