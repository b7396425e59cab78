// Keeping a task line's symbols in date order. Painters, connectors and hit tests take a
// symbol's position in its line as its identity, so whenever a symbol is added, put back
// or given another date its line is sorted again, and every reference to a position of
// that line (the line's own horizontal connectors, the task links of every line and the
// selected symbol) follows its symbol.
#pragma once

// Sorts the symbols of line Select_LineNo of the current chart by work-day number; equal
// days keep their order. On a chart with hourly detail and fewer than 20 work days the
// key is day, hour and minute (SortLineSymbolsByTime). The chart blocks must be locked:
// otherwise message 75 is shown (plain, owned by the chart window) and nothing changes.
// A row that is already in order is left alone at the cost of one check; a line outside
// 0..nLineCapacity, or one whose nLastSym is not -1..127, is not touched. A connector or
// link position outside the line's symbols is left as it is.
void SortLineSymbols();

// The same with the key (work-day number, hour, low 16 bits of the minute).
void SortLineSymbolsByTime();
