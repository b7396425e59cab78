// Connector drawing: the horizontal connectors that join the symbols of a task line (27
// styles), the vertical connectors of task links (9 shapes) and arrowheads; the loop that
// draws a line's horizontal connectors, and the immediate redraw of one line after a
// symbol was added or selected.
#pragma once

#include "platform/gdi.h"

// The region last built in region mode; the caller combines and deletes it.
extern HRGN hConnRegion;
// The plotter clipping is drawing a line's second connector of a symbol.
extern int16_t bSecondConnector;

// One horizontal connector. In chart mode x1, y, x2 are device units (y the centre line)
// and size is the line's unit s; in sample mode x1, x2 and y are scaled by the factors and
// y is the top of the band. With bRegion the area is built into hConnRegion instead of
// drawn (styles without an area draw). bSelected is accepted and has no effect.
void DrawHorzConnector(int style, HDC hdc, double scaleX, double scaleY, int x1, int y, int x2,
                       double size, int bSample, int bRegion, int endKind, int fillColour,
                       int bSelected, int pattern, int penKind, int penColour);
// A task link from (x1, y1) to (x2, y2), device units; a negative coordinate marks an end
// not placed on the page.
void DrawVertConnector(HDC hdc, double scaleX, double scaleY, int x1, int y1, int x2, int y2,
                       double size, int bSample, int penKind, int colour, int shape);
// A triangular arrowhead with its apex at the tip, opening towards the from-point; filled
// with the current brush when bFilled. A from-point equal to the tip draws nothing.
void DrawArrowHead(HDC hdc, int fromX, int fromY, int tipX, int tipY, int length, int bFilled);
// The point `distance` (at least 1) from (x2, y2) towards (x1, y1); (x2, y2) when the two
// ends coincide.
POINT PointBackAlongLine(int x1, int y1, int x2, int y2, int distance);

// The horizontal connectors of one task line on hdcOut: sets the line's lSplitX, then the
// raster loop or, on a plotter, the clipped plotting. The flag is ignored.
void DrawLineConnectors(HWND pane, int line, int bSample);
// The raster loop over the line's symbol pairs.
void DrawLineBars(int line, int bSample);
// The symbol at Select_LineNo, nSelSymbol with its labels on dc; nSelSymbol is -1 after.
void DrawSelectedSymbol(HDC dc);
// Redraws the line Select_LineNo on dc at once: its connectors, then every symbol.
void DrawNewSymbolConnector(HDC dc);
// The clipped connector plotting of a pen plotter (render/plot_clip.cpp): every
// horizontal connector of the line.
void PlotLineBars(int line, int bSample);
