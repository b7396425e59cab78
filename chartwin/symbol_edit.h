// Adding a symbol at the pointer, deleting the selected symbols (renumbering the later
// positions of their lines and every connector and task link that names them) and the
// one-level undo of the last deleted symbol.
#pragma once

#include "core/records.h"

#include <cstdint>
#include <vector>

struct SCHED;

// The offset from the chart start of a pointer o chart units right of the date area's
// left edge, as the add computes it: v = o x spanDays; hours v x 24 / w (from 83,000,000
// on (v / w) x 24 + 12, noon of the day), minutes v x m / w (from 1,300,000 on (v / w) x
// m). w 0 counts as 1; the products are taken in 64 bits and wrapped to 32 as the
// original's.
struct AddOffset {
    int32_t hours = 0;
    int32_t minutes = 0;
};
AddOffset AddSymbolOffset(int32_t o, int32_t spanDays, int32_t w, int32_t workMinutes);

// Adds a symbol to Select_LineNo at the date under xDatePointer with the toolbox's
// current symbol entry, joined by a connector to the selected symbol when a connection
// is pending. Always takes a symbol number, even when refused (full line: message 18).
// The caller has grown the symbol arrays and sorts the line afterwards. Returns 1.
int AddSymbolAtMouse(int unused1 = 0, int unused2 = 0);
// Removes the symbol at position p of line L: links to it are cut, later positions and
// every reference to them move down by one; the symbol is kept for undo. Returns 1 (also
// when nothing was there to remove).
int DeleteSymbol(int line, int pos);
// The Delete command on the symbol list: every listed symbol of the current page's lines,
// highest position first, in one pass over the chart's links. Only the last one deleted
// (the lowest of the last line) can be undone.
void DeleteSelectedSymbols();
// Undo of the last deleted symbol: it comes back under a new number at its date position.
// A line that no longer exists drops the undo; a full line shows message 18 and keeps it.
void UndoSymbolDelete();

// The undo record in aUndoSymbol (layout ours, never saved).
struct SymbolUndo {
    int16_t line = -1;
    SYM1 sym1{};
    SYM2 sym2{};
    SYM3 sym3{};
};
SymbolUndo ReadSymbolUndo(const SCHED& s);
void WriteSymbolUndo(SCHED& s, const SymbolUndo& u);
