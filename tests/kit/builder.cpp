/*
 * Fills the current chart with lines, symbols, links and texts, and reports a failed step as a
 * test failure. The methods return the builder for chaining, except Symbol, which returns the new
 * position. Lines and symbols are reached directly only between locking and unlocking the chart
 * blocks.
 */
#include "tests/kit/builder.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"

#include <gtest/gtest.h>

namespace kit {

ChartBuilder& ChartBuilder::Lines(int last) {
    SCHED& s = *lpSched;
    while (s.nLineCapacity < last)
        if (!AddTaskLine()) {
            ADD_FAILURE() << "builder: cannot add line " << s.nLineCapacity + 1;
            break;
        }
    // A smaller last than before only lowers nLastLine; the capacity stays as it is.
    s.nLastLine = static_cast<int16_t>(last);
    return *this;
}

int ChartBuilder::Symbol(int line, const SymbolSpec& spec) {
    SCHED& s = *lpSched;
    if (line > s.nLastLine) Lines(line);
    LockChartBlocks();
    int pos = LastSymbolPosition(s.lpTaskLines[line]) + 1;
    UnlockChartBlocks();
    // A full line gives -1 without a test failure, unlike a failed growth below.
    if (pos > kMaxSymbolPosition) return -1;
    // Growth can move the blocks, so it runs after the unlock, and the block pointers are read
    // from the record again under a new lock.
    if (!GrowSymbols()) {
        ADD_FAILURE() << "builder: cannot grow the symbols";
        return -1;
    }
    ++s.nLastSymbol;
    LockChartBlocks();
    s.lpSymMap[line].aSymbolNo[pos] = s.nLastSymbol;
    s.lpTaskLines[line].nLastSym = static_cast<int16_t>(pos);
    // The slot is reset before the spec's values go in, so the reset cannot overwrite them.
    ResetSymbolSlot(line, pos);
    SYM1& a = s.lpSym1[s.nLastSymbol];
    a.nSymShape = static_cast<int16_t>(spec.shape);
    a.lSymDayNo = spec.dayNo;
    // Keeps only the low 16 bits: day 70000 becomes 4464 here, while lSymDayNo is given the full
    // number.
    a.nSymDayNo = static_cast<int16_t>(spec.dayNo & 0xFFFF);
    a.nSymHour = static_cast<int16_t>(spec.hour);
    a.nSymMonth = static_cast<int16_t>(spec.month);
    a.nSymDay = static_cast<int16_t>(spec.day);
    a.nSymYear = static_cast<int16_t>(spec.year);
    s.lpSym3[s.nLastSymbol].lSymMinute = spec.minute;
    if (!spec.text.empty()) {
        EXPECT_EQ(1, SetSymbolText(s.nLastSymbol, spec.text.c_str())) << "builder: symbol text";
    }
    UnlockChartBlocks();
    return pos;
}

ChartBuilder& ChartBuilder::Symbols(int line, int count) {
    for (int i = 0; i < count; ++i) Symbol(line, SymbolSpec{i + 1});
    return *this;
}

ChartBuilder& ChartBuilder::Link(int line, int pos, int targetLine, int targetPos, int style) {
    LockChartBlocks();
    EXPECT_NE(0, AddTaskLink(line, pos, targetLine, targetPos, style)) << "builder: link";
    UnlockChartBlocks();
    return *this;
}

ChartBuilder& ChartBuilder::Connector(int line, int pos, int targetPos, int style) {
    LockChartBlocks();
    EXPECT_NE(0, AddHorzConnector(line, pos, targetPos, style)) << "builder: connector";
    UnlockChartBlocks();
    return *this;
}

ChartBuilder& ChartBuilder::Grid(int line, int style, int color) {
    SCHED& s = *lpSched;
    LockChartBlocks();
    s.lpTaskLines[line].nGridStyle = static_cast<int16_t>(style);
    s.lpTaskLines[line].nGridColor = static_cast<int16_t>(color);
    UnlockChartBlocks();
    return *this;
}

ChartBuilder& ChartBuilder::Cell(int line, int side, int column, const std::string& text) {
    SCHED& s = *lpSched;
    if (line > s.nLastLine) Lines(line);
    // SetCellText takes a writable buffer, so it gets a copy instead of the caller's constant
    // string.
    std::string copy = text;
    EXPECT_EQ(1, SetCellText(column, line, copy.data(), side)) << "builder: cell text";
    UnlockChartBlocks();
    return *this;
}

ChartBuilder& ChartBuilder::SymbolText(int line, int pos, const std::string& text) {
    SCHED& s = *lpSched;
    LockChartBlocks();
    int32_t sym = SymbolAt(s, line, pos);
    // A negative number means that the position holds no symbol; the failure is recorded and the
    // text is skipped.
    EXPECT_LE(0, sym) << "builder: no symbol at line " << line << " position " << pos;
    if (sym >= 0) {
        EXPECT_EQ(1, SetSymbolText(sym, text.c_str())) << "builder: symbol text";
    }
    UnlockChartBlocks();
    return *this;
}

} // namespace kit
