// The symbols and the single line a command on "the selection" works on, checked against
// the chart's blocks: a stale or damaged selection (an index past the 50 entries, a line
// or position outside the chart, a symbol number past the symbol records) is skipped and
// never reaches the arrays. The current chart's blocks must be locked.
#pragma once

#include <cstdint>
#include <vector>

struct SCHED;

// Select_LineNo when it names a line 0..nLastLine (0..nLineCapacity with `toCapacity`)
// within the line blocks, else -1.
int SelectedSingleLine(const SCHED& s, bool toCapacity = false);
// The symbol number at position `pos` of line `line`, -1 when any part is outside the
// chart (a last position outside -1..127 counts as no symbols).
int32_t SymbolAtPosition(const SCHED& s, int line, int pos);
// The selected symbol (Select_LineNo, nSelSymbol), or -1.
int32_t SelectedSingleSymbol(const SCHED& s);
// The symbols of aSelSymLine / aSelSymIndex (entries 0..nSelSymLast, at most 50) that
// name a symbol, in list order; empty when nSelSymLast is negative.
std::vector<int32_t> SelectedTargetSymbols(const SCHED& s);
