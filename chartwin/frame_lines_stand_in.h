// The two rectangle routines the text-column drags own (chartwin/drawobj_draw.h there),
// in their least form until they land; the drawing objects use them.
#pragma once

#include "platform/gdi.h"

// Orders a rectangle's corners in place: left <= right; with nMode 1 top <= bottom, with
// any other nMode top >= bottom.
void NormalizeRect(RECT* lpRect, int nMode);
// The outline of a rectangle as four segments from (x1, y1) round to (x1, y1), in the
// current pen.
void DrawFrameLines(HDC hdc, int x1, int y1, int x2, int y2);
