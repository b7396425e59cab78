// The chart's one current selection and its feedback: removing every kind of highlight
// (ClearSelection), the inverted box of the selected symbol, the page-number and as-of
// date headers drawn highlighted or plain, whether a change of the selected symbol needs
// the whole line area redrawn, the rubber rectangle of a dragged text, and the one-entry
// cursor cache (chartwin/cursor_cache.h).
#pragma once

#include "platform/win.h"

#include <array>
#include <cstdint>

struct SCHED;

// Removes the highlight of the current selection where it shows, forgets the selection
// and refreshes the menus. An unhighlighted line selection of the unfrozen view is left
// alone (no menu refresh); the frozen view restores only the line, symbol, heading-row
// and column-heading kinds.
void ClearSelection();
// The per-kind restore drawn into pane hwnd; ends with nSelKind -1. Shift held keeps the
// line and symbol highlights and both lists.
void RemoveSelectionHighlight(HWND hwnd);
// Draws (bDraw) or removes the XOR box of the selected symbol on pane hwnd; the box goes
// into rcSelSymbol.
void DrawSymbolSelectionBox(HWND hwnd, int bDraw);
// The page-number and as-of headers drawn on pane hwnd, highlighted (white on black) or
// plain; nothing in the frozen view or when the chart does not show them.
void HighlightPageNumber(HWND hwnd, int bHighlight);
void HighlightAsOfDate(HWND hwnd, int bHighlight);
// 1 when the selected symbol's change needs the whole task-line area redrawn (it or a
// later symbol of its line has a task link, or a link of another symbol reaches it), 0
// when the line's band is enough; 0 whenever task links are hidden.
int NeedsLineAreaRedraw();
// Removes the rubber rectangle of a dragged free-form text from the main pane.
void EraseDragRectangle();

// The symbol box in its two orders: rcSelSymbol holds left, top, right, bottom.
struct SymbolBox {
    int left, right, top, bottom;
};
SymbolBox SymbolBoxOf(const SCHED& s);
void SetSymbolBox(SCHED& s, const SymbolBox& box);
// The box of the selected symbol as DrawSymbolSelectionBox places it (device units of
// the main pane, unscrolled); false when no valid symbol is selected.
bool ComputeSymbolBox(SCHED& s, SymbolBox* box);
// The entries of the symbol list that name an existing symbol (index, line, position).
struct ListedSymbol {
    int index, line, pos;
};
int ListedSymbols(const SCHED& s, std::array<ListedSymbol, 50>& out);
