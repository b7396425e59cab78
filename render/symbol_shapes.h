// The built-in symbol shapes 0..38 as one table: per drawer its figures (vertices or box,
// fill rule, pen rule) for both values of bFilled, and the region it builds in region
// mode. Several shape numbers share a drawer; DrawSymbol (render/symbols.h) chooses it.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <vector>

constexpr int kLastBuiltInShape = 38;

// A vertex in symbol units from the centre (dy grows downwards).
struct ShapeVertex {
    int16_t dx;
    int16_t dy;
};

enum class FigureKind : uint8_t {
    Polygon, // closed polygon over the vertices
    Rect,    // Rectangle over two corners
    Ellipse, // Ellipse in the box of two corners
    Lines,   // MoveTo the first vertex, LineTo each further one
};
enum class FigureFill : uint8_t {
    None,     // lines: no brush
    Standard, // the fill colour in the brush style when bFilled, else the hollow colour
    Solid,    // a solid brush in the fill colour
    Hollow,   // a solid brush in the hollow colour
};
enum class FigurePen : uint8_t {
    Outline,      // the pen DrawSymbol selected (line pattern, outline colour)
    ThinOutline,  // pen kind 0 in the outline colour
    ThickFill,    // pen kind 3 in the fill colour
    ThinWhite,    // pen kind 0 in White
};

struct ShapeFigure {
    FigureKind kind;
    FigureFill fill;
    FigurePen pen;
    bool inRegionMode; // drawn in region mode as well
    std::vector<ShapeVertex> vertices;
};

enum class RegionKind : uint8_t { None, Polygon, Rect, Ellipse };
struct ShapeRegion {
    RegionKind kind;
    std::vector<ShapeVertex> vertices; // polygon vertices, or two corners
};

struct ShapeDrawer {
    std::vector<ShapeFigure> filled;  // the figures with bFilled = 1
    std::vector<ShapeFigure> thin;    // with bFilled = 0; empty: the same as `filled`
    ShapeRegion region;
    bool reselectOutlinePen = false; // afterwards the thin outline pen is selected again
};

// The drawer of a built-in shape 0..38, or null.
const ShapeDrawer* BuiltInShapeDrawer(int shape);
// Whether DrawSymbol passes bFilled = 0 to the shape (the thin or hollow twins).
bool ShapeDrawnThin(int shape);

// Draws (or in region mode builds the region of) one built-in shape with the drawer
// arguments; the pen of the line pattern and outline colour is already selected.
void DrawBuiltInShape(int shape, HDC hdc, int x, int y, int bMakeRegion, int nFillColor,
                      int nBrushStyle, int nHollowColor, int nOutlineColor, int nLinePattern,
                      int bFilled);

// A symbol-unit offset on the device: ScaleSymbolX/Y of its size with its sign; 0 is 0.
int SymbolOffsetX(int d);
int SymbolOffsetY(int d);
// Stores a new region in slot nRegionSlot (deleting the one it replaces).
void StoreSymbolRegion(HRGN rgn);
