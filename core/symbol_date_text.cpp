/*
 * Overwrites the selected symbol's date and time in place, compares them with the saved former
 * values, and only on a difference re-sorts the line and then propagates the move.
 */
#include "core/symbol_date_text.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/propagate.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/selection_symbols.h"
#include "core/symbol_order.h"

int ApplySymbolDateText(const DATEREC& date, int hour, int minute) {
    if (!lpSched) return 0;
    SCHED& s = *lpSched;
    LockChartBlocks();
    const int32_t sym = SelectedSingleSymbol(s);
    // SymbolAtPosition has already tested lpSym1 but not lpSym3.
    if (sym < 0 || !s.lpSym3) return 0;
    SYM1& a = s.lpSym1[sym];
    SYM3& c = s.lpSym3[sym];
    const DATEREC old{a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymDayNo};
    const int16_t oldHour = a.nSymHour;
    const int16_t oldMinute = static_cast<int16_t>(c.lSymMinute & 0xFFFF);
    a.nSymMonth = date.nMonth;
    a.nSymDay = date.nDay;
    a.nSymYear = date.nYear;
    a.lSymDayNo = DayNumberFromDate(&date);
    // Keeps the low 16 bits: day number 70000 is stored here as 4464.
    a.nSymDayNo = static_cast<int16_t>(a.lSymDayNo & 0xFFFF);
    if (s.bHourly) {
        a.nSymHour = static_cast<int16_t>(hour);
        c.lSymMinute = minute;
    }
    if (old.nMonth == a.nSymMonth && old.nDay == a.nSymDay && old.nYear == a.nSymYear &&
        oldHour == a.nSymHour && oldMinute == static_cast<int16_t>(c.lSymMinute & 0xFFFF))
        return 0;
    // Sorting permutes symbol numbers, not records, and renumbers nSelSymbol, so the selection
    // still names the edited symbol when propagation starts.
    SortLineSymbols();
    if (s.bDependencyMode) {
        dtMoveFrom = old;
        nMoveFromHour = oldHour;
        nMoveFromMinute = oldMinute;
        PropagateSymbolMove();
    }
    return 1;
}
