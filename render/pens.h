// Pens and brushes of chart drawing, asked for by kind (style) and colour index, with a
// one-entry cache each; the background brush of the chart panes' edit controls; the
// regions cleared away at the end of an output pass.
#pragma once

#include "platform/gdi.h"

#include <cstdint>

// Pen kinds.
enum PENKIND : int16_t {
    PEN_THIN = 0,     // solid, width 1 (the printer's line weight applies)
    PEN_DOT = 1,      // dotted, width 1
    PEN_DASH = 2,     // dashed, width 1
    PEN_THICK = 3,    // solid, width 3
    PEN_HALFFRAME = 4, // solid, half the frame thickness
    PEN_FRAME = 5,    // solid, the frame thickness
    PEN_CURDATE = 6,  // the current-date line
};

// A solid brush of the chart's background colour, for the panes' edit controls.
extern HBRUSH hbrEditBack;
// The two work regions of the connector clipping on pen plotters.
extern HRGN hConnWorkRgn1;
extern HRGN hConnWorkRgn2;

// Selects the pen of a kind and colour into dc (made or reused) and returns the pen it
// replaced.
HPEN SelectChartPen(HDC dc, int kind, int colour);
// Selects the brush of a style (0..5 hatches, 6..10 solid) and colour; returns the
// brush it replaced.
HBRUSH SelectChartBrush(HDC dc, int style, int colour);
// Remakes hbrEditBack in the chart's background colour (White outside 0..18). 1.
BOOL CreateBackgroundBrush(HWND hwnd);
// Deletes the two connector work regions and hClipRegion and forgets them.
void DeleteDrawingObjects();
// Forgets the connector work regions without deleting them and deletes hClipRegion
// (a chart record set to the new-chart defaults).
void ForgetDrawingObjects();
// Clears the pen, brush and font caches (the objects they hold are deleted), so that a
// pass on another device makes its own; every output set-up calls it.
void ResetDrawingCaches();
// Deletes hbrEditBack and the cached objects (the frame's end).
void DeleteChartPensAndBrushes();
