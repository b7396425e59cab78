// The legend entries: the entry dialog LEGEDIT (one or two palette symbols, a palette
// connector and two text lines), its owner-drawn palette items, the click on an entry's
// text in the chart and the Legend Entry command's new entry.
#pragma once

#include "platform/controls.h"
#include "platform/win.h"

#include <cstdint>

// LEGEDIT's controls.
constexpr int kLegendText1 = 2300;
constexpr int kLegendText2 = 2307;
constexpr int kLegendSym1List = 2301;
constexpr int kLegendConnList = 2302;
constexpr int kLegendSym2List = 2303;
constexpr int kLegendSym1Box = 2304;
constexpr int kLegendConnBox = 2305;
constexpr int kLegendSym2Box = 2306;

// The entry LEGEDIT works on already existed (1) or was just added by Legend Entry (0, so
// that Cancel removes it again).
extern int16_t bLegendEntryIsNew;

BOOL LegEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
// One item of the three palette lists, in the item rectangle shrunk by `inset`.
void DrawLegendPaletteItem(HWND hwndDlg, const DRAWITEMSTRUCT* lpDrawItem, int inset);
// A click on the legend: a press selects the nearest entry, a double-click edits it. 1
// when the legend has entries, 0 otherwise.
int LegendEntryClick(HWND hwnd, int x, int y, UINT msg);
// The entry nearest to (x, y): the nearest column of entries first, then the nearest
// entry in it.
int LegendHitTest(int x, int y);
// Adds an entry and edits it; at the fifteenth entry message 19 in a stop box owned by
// hwndOwner instead.
void AddLegendEntry(HWND hwndOwner);
