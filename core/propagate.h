// Dependency propagation: in dependency mode, moving a symbol to another date moves every
// symbol that depends on it by the same number of work days (hours, minutes). A symbol
// depends on the moved one when it lies later on the moved symbol's line, or when a task
// link of a dependent symbol (or of the moved one) reaches it or a symbol before it on
// its line.
//
// Calling order: the caller saves the moved symbol's date, hour and minute into the
// move-from globals, gives the symbol its new ones, calls PropagateSymbolMove when
// bDependencyMode is set, and then restores Select_LineNo and nSelSymbol. Lines are not
// re-sorted here.
#pragma once

#include "core/daterec.h"

#include <cstdint>

// The moved symbol's date, hour and minute before the move. One call consumes them:
// they serve it as scratch.
extern DATEREC dtMoveFrom;
extern int16_t nMoveFromHour;
extern int16_t nMoveFromMinute;

// Moves the symbols that depend on the symbol at position nSelSymbol of line
// Select_LineNo of the current chart by the shift between its move-from date and time and
// its present ones: whole work days without hourly detail, work days and hours with it,
// minutes (1,440 to a work day) with minute detail. A dependent symbol pushed before the
// start date lands on it; one pushed past the end date stays there. Nothing happens for
// an invalid selection, when nothing changed, or when the working table cannot be had
// (message 45). The marks of the shifted symbols stay set.
void PropagateSymbolMove();

// Marks (bSymMarked = 1) every symbol that depends on the selected one; the selected
// symbol itself ends unmarked. Marks are only ever set here, never cleared. Returns 1, or
// 0 with nothing marked after message 45 (stop icon, owned by the frame) when the working
// table cannot be allocated.
int MarkLinkedSymbols();
