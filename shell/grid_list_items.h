// The owner-drawn colour items of the settings dialogs' colour lists.
#pragma once

#include "platform/controls.h"

// Paints one colour item: its rectangle inflated by nInflate, filled white when drawn
// selected, then the swatch and name of the colour in the item's data (low word).
void DrawColourListItem(HWND hdlg, const DRAWITEMSTRUCT* lpDrawItem, int nInflate);
