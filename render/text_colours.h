// Text colours of the chart's text drawers, and the first and last task lines that a
// screen update touches.
#pragma once

#include "platform/gdi.h"

// Text colour c (1..18, else the chart's text colour, else Black) on a transparent
// background; Black on a device of fewer than 3 colours.
void SetTextColourTransparent(HDC dc, int c);
// Text colour c (0..18 allowed) on an opaque background in the chart background colour.
void SetTextColourOpaque(HDC dc, int c);
// The first and last line of the page that the update rectangle touches (-1 none),
// merged with the pending redraw range of the invalidators.
int FirstVisibleLine();
int LastVisibleLine();

// The palette colour of an index as a device colour (Black outside 0..18).
COLORREF PaletteColour(int index);
