// A chart for the symbol-order and propagation tests: symbols added by work-day number
// (and date, when a calendar is set), rows read back as symbol numbers, and the callers
// of the sort and the propagation as the chart window runs them.
#pragma once

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/propagate.h"
#include "core/symbol_date_text.h"
#include "core/sched.h"
#include "core/symbol_order.h"
#include "core/task_lines.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace symbol_test {

inline DATEREC Date(int month, int day, int year) {
    return DATEREC{int16_t(month), int16_t(day), int16_t(year), 0};
}

class SymbolChartTest : public kit::ChartTest {
  protected:
    // Adds a symbol at the end of a line with a work-day number, hour and minute; returns
    // its symbol number.
    int32_t Add(int line, int32_t dayNo, int hour = 12, int minute = 0) {
        kit::SymbolSpec spec;
        spec.dayNo = dayNo;
        spec.hour = hour;
        spec.minute = minute;
        EXPECT_GE(kit::ChartBuilder().Symbol(line, spec), 0);
        return S().nLastSymbol;
    }
    // Adds a symbol on a date of the chart's calendar (its work-day number from it).
    int32_t AddOn(int line, const DATEREC& date, int hour = 12, int minute = 0) {
        const int32_t sym = Add(line, 0, hour, minute);
        SetDate(sym, date);
        return sym;
    }
    void SetDate(int32_t sym, const DATEREC& date) {
        SYM1& a = Sym1(sym);
        a.nSymMonth = date.nMonth;
        a.nSymDay = date.nDay;
        a.nSymYear = date.nYear;
        a.lSymDayNo = DayNumberFromDate(&date);
        a.nSymDayNo = static_cast<int16_t>(a.lSymDayNo & 0xFFFF);
    }

    // The blocks stay locked from here on; the pointers below are valid while they are.
    SYM1& Sym1(int32_t sym) { return Locked().lpSym1[sym]; }
    SYM2& Sym2(int32_t sym) { return Locked().lpSym2[sym]; }
    SYM3& Sym3(int32_t sym) { return Locked().lpSym3[sym]; }
    TASKLINE& Line(int n) { return Locked().lpTaskLines[n]; }

    std::vector<int32_t> Row(int line) {
        SCHED& s = Locked();
        std::vector<int32_t> out;
        for (int p = 0; p <= LastSymbolPosition(s.lpTaskLines[line]); ++p)
            out.push_back(s.lpSymMap[line].aSymbolNo[p]);
        return out;
    }
    std::vector<int32_t> DayNumbers(int line) {
        std::vector<int32_t> out;
        for (int32_t sym : Row(line)) out.push_back(Sym1(sym).lSymDayNo);
        return out;
    }
    // The symbol number at a position.
    int32_t At(int line, int pos) { return Locked().lpSymMap[line].aSymbolNo[pos]; }

    // Sorts a line as the callers do: the line selected, the blocks locked.
    void Sort(int line) {
        SCHED& s = Locked();
        s.Select_LineNo = static_cast<int16_t>(line);
        SortLineSymbols();
    }

    // The chart's calendar: start and end dates, weekends off unless asked, the date
    // axis span as the painter computes it.
    void SetCalendar(const DATEREC& start, const DATEREC& end, bool weekends = false) {
        SCHED& s = S();
        s.dtStart = start;
        s.dtEnd = end;
        s.bWorkSaturdays = weekends;
        s.bWorkSundays = weekends;
        s.bEqualMonths = 0;
        s.nWorkStartHour = 0;
        s.nWorkStartMinute = 0;
        s.nWorkEndHour = 24;
        s.nWorkEndMinute = 0;
        s.nCalendarYear = -1;
        bCalendarDirty = 1;
        s.lSpanDays = std::max<LONG>(DayNumberFromDate(&s.dtEnd), 2);
    }

    SCHED& Locked() {
        SCHED& s = S();
        LockChartBlocks();
        return s;
    }
};

// The end of a symbol drag: the date under the mouse (dtShared, nSharedHour,
// nSharedMinute) goes into the selected symbol, the old values into the move-from
// record; in dependency mode the dependent symbols follow, otherwise the line is sorted.
inline void EndSymbolDrag() {
    SCHED& s = *lpSched;
    LockChartBlocks();
    const int32_t sym = SymbolAt(s, s.Select_LineNo, s.nSelSymbol);
    if (sym < 0) return;
    SYM1& a = s.lpSym1[sym];
    SYM3& c = s.lpSym3[sym];
    dtMoveFrom = DATEREC{a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymDayNo};
    nMoveFromHour = a.nSymHour;
    nMoveFromMinute = static_cast<int16_t>(c.lSymMinute & 0xFFFF);
    a.nSymMonth = dtShared.nMonth;
    a.nSymDay = dtShared.nDay;
    a.nSymYear = dtShared.nYear;
    const DATEREC date = dtShared;
    a.lSymDayNo = DayNumberFromDate(&date);
    a.nSymDayNo = static_cast<int16_t>(a.lSymDayNo & 0xFFFF);
    a.nSymHour = s.bHourly ? nSharedHour : int16_t(12);
    c.lSymMinute = s.bMinutes ? nSharedMinute : 0;
    if (s.bDependencyMode) {
        const int16_t line = s.Select_LineNo;
        const int16_t pos = s.nSelSymbol;
        PropagateSymbolMove();
        s.Select_LineNo = line;
        s.nSelSymbol = pos;
    } else {
        s.bSymbolDrag = 1;
        SortLineSymbols();
        s.bSymbolDrag = 0;
    }
}

// The Symbol/Date Text dialog's change step for the selected symbol.
inline void ApplySymbolDateText(const DATEREC& date, int hour, int minute) {
    ::ApplySymbolDateText(date, hour, minute);
}

} // namespace symbol_test
