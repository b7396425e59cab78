// The free-form texts' hit test, which the in-place editors' module owns, in its least
// form until it lands: the picture and object drags need it.
#pragma once

#include "core/records.h"
#include "platform/win.h"

// The free-form text under ptMouse in hwndPane (the box widened by half a scroll unit on
// the left, top and bottom and a whole one on the right; the highest index wins; page -1
// shows on every page), or -1; a hit sets ptDragDelta to the pointer's offset in the box.
int HitTestFreeTexts(HWND hwndPane, FREETEXTOBJ* lpFreeTexts);
