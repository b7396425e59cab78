// A new date and time typed for the selected symbol: the line is kept in date order and,
// in dependency mode, the symbols that depend on it follow the move.
#pragma once

#include "core/daterec.h"

// Gives the symbol at position nSelSymbol of line Select_LineNo of the current chart the
// date (month, day, full year; the work-day number is computed) and, with hourly detail,
// the hour and minute. When date, hour and minute all equal the symbol's former ones
// nothing more happens and 0 is returned. Otherwise the line is re-sorted and, with
// bDependencyMode, the former date and time go into the move-from record and the
// dependent symbols are moved; 1 is returned (the caller redraws). 0 without a change
// for an invalid selection. Locks the chart blocks.
int ApplySymbolDateText(const DATEREC& date, int hour, int minute);
