// What the palette dialogs' owner-drawn lists share: the items filled in, the item box,
// the colour swatches and the pen-kind lines, and reading a list's choice back.
#pragma once

#include "platform/controls.h"
#include "platform/win.h"

constexpr int kColourItemBase = 100; // a colour item's data: 100 + palette index

// Fills an owner-drawn combo box with the values 0..last (item data = value).
void FillValueList(HWND dlg, int id, int last);
// Fills it with the 19 palette colours (item data 100 + colour).
void FillColourList(HWND dlg, int id);
// Selects the item holding the value (a colour for colour lists); none when no item does.
void SelectValue(HWND dlg, int id, int value);
// The selected item's value (a colour for colour lists), or -1 when nothing is selected.
int SelectedValue(HWND dlg, int id);

// An entire item's box: shrunk by 4 pixels on every side and filled white when selected.
// False for the empty selection field and for anything but a whole item's draw.
bool PrepareItem(const DRAWITEMSTRUCT* d, RECT* box);
// The colour swatch of a colour item.
void DrawColourItem(const DRAWITEMSTRUCT* d, const RECT& box);
// A horizontal line at mid-height, 2 pixels inside the box, in pen kind k, black.
void DrawPenKindItem(HDC hdc, const RECT& box, int kind);
// Redraws the owner-drawn sample button.
void RedrawSample(HWND dlg, int id);
