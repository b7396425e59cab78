#include "core/symbol_order.h"

#include "tests/core/symbol_chart.h"
#include "tests/kit/boxes.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"

#include <string>
#include <vector>

namespace {

using symbol_test::SymbolChartTest;

struct Sym {
    int32_t day;
    int hour = 12;
    int32_t minute = 0;
};

struct SortCase {
    const char* name;
    std::vector<Sym> row;
    std::vector<int> after; // the former positions, in their new order
    int hourly = 0;
    int32_t spanDays = 100;
    int drag = 0;
};

class SymbolOrderTest : public SymbolChartTest {};

TEST_F(SymbolOrderTest, RowsAfterTheSort) {
    const std::vector<SortCase> cases = {
        {"empty line", {}, {}},
        {"one symbol", {{5}}, {0}},
        {"out of order", {{5}, {3}, {9}}, {1, 0, 2}},
        {"the last two in order, the rest not", {{3}, {9}, {5}, {7}}, {0, 2, 3, 1}},
        {"equal days keep their order", {{4}, {2}, {4}}, {1, 0, 2}},
        {"hourly, 19 work days: by hour", {{5, 10}, {5, 9}}, {1, 0}, 1, 19},
        {"hourly, 20 work days: by day alone", {{5, 10}, {5, 9}}, {0, 1}, 1, 20},
        {"not hourly: by day alone", {{5, 10}, {5, 9}}, {0, 1}, 0, 19},
        {"hourly: by minute within the hour", {{5, 9, 30}, {5, 9, 10}}, {1, 0}, 1, 10},
        {"the low 16 bits of the minute", {{5, 9, 0x10007}, {5, 9, 5}}, {1, 0}, 1, 10},
        {"hourly: the day comes first", {{6, 1}, {5, 23}, {5, 22}}, {2, 1, 0}, 1, 10},
        {"during a drag", {{3}, {9}, {5}}, {0, 2, 1}, 0, 100, 1},
        {"reverse order", {{9}, {8}, {7}, {6}, {5}}, {4, 3, 2, 1, 0}},
    };
    int line = 0;
    for (const SortCase& c : cases) {
        SCHED& s = S();
        s.bHourly = static_cast<int16_t>(c.hourly);
        s.lSpanDays = c.spanDays;
        s.bSymbolDrag = static_cast<int16_t>(c.drag);
        std::vector<int32_t> syms;
        for (const Sym& x : c.row) syms.push_back(Add(line, x.day, x.hour, x.minute));
        Sort(line);
        std::vector<int32_t> want;
        for (int p : c.after) want.push_back(syms[p]);
        EXPECT_EQ(want, Row(line)) << c.name;
        ++line;
    }
}

TEST_F(SymbolOrderTest, OrderedOrUntouchableLinesChangeNothing) {
    // A short line and an ordered one, with links and connectors into them.
    Add(0, 5);
    for (int d : {1, 2, 2, 7}) Add(1, d);
    Add(2, 9);
    kit::ChartBuilder()
        .Link(2, 0, 1, 3)
        .Link(1, 0, 1, 2)
        .Connector(1, 0, 3)
        .Link(0, 0, 1, 1)
        .Link(2, 0, 0, 0)  // into the one-symbol line
        .Link(1, 1, 0, 4); // past its end
    Line(3).nLastSym = kLineDeleteMark;
    const kit::Snapshot before = kit::CaptureChart();
    for (int line : {0, 1, 3, 4, -1, 7000, S().nLineCapacity + 1}) {
        Sort(line);
        S().Select_LineNo = -1;
        EXPECT_SAME_CHART(before, kit::CaptureChart()) << "line " << line;
    }
    // A line past the capacity is refused during a drag too.
    S().bSymbolDrag = 1;
    Add(5, 9);
    Add(5, 1);
    const kit::Snapshot withDrag = kit::CaptureChart();
    Sort(S().nLineCapacity + 1);
    S().Select_LineNo = -1;
    EXPECT_SAME_CHART(withDrag, kit::CaptureChart());
}

TEST_F(SymbolOrderTest, ReferencesFollowTheirSymbols) {
    // Line 3: positions 0..3 at days 7, 2, 9, 1.
    const int32_t a = Add(3, 7), b = Add(3, 2), c = Add(3, 9), d = Add(3, 1);
    const int32_t up = Add(0, 4), down = Add(5, 4), down2 = Add(5, 6);
    kit::ChartBuilder()
        .Link(0, 0, 3, 2)   // to c
        .Link(5, 0, 3, 3)   // to d
        .Link(5, 0, 3, 0)   // to a, second slot
        .Link(5, 1, 3, 50)  // no symbol there: left alone
        .Link(5, 1, 4, 1)   // another line: left alone
        .Link(3, 1, 3, 2)   // from the line to itself: b to c
        .Connector(3, 0, 1) // a to b
        .Connector(3, 0, 2) // a to c, second slot
        .Connector(3, 3, 60); // no symbol there
    SCHED& s = S();
    s.nSelSymbol = 2; // c
    Sort(3);
    ASSERT_EQ(std::vector<int32_t>({d, b, a, c}), Row(3));
    EXPECT_EQ(3, S().nSelSymbol);
    EXPECT_EQ(3, Sym2(up).nLink1Sym);
    EXPECT_EQ(0, Sym2(down).nLink1Sym);
    EXPECT_EQ(2, Sym2(down).nLink2Sym);
    EXPECT_EQ(50, Sym2(down2).nLink1Sym);
    EXPECT_EQ(1, Sym2(down2).nLink2Sym);
    EXPECT_EQ(3, Sym2(b).nLink1Sym);
    EXPECT_EQ(3, Sym2(b).nLink1Line);
    EXPECT_EQ(1, Sym2(a).nNextSym);
    EXPECT_EQ(3, Sym2(a).nNextSym2);
    EXPECT_EQ(60, Sym2(d).nNextSym);
}

TEST_F(SymbolOrderTest, LinksInTheThirdToFifthSlots) {
    const int32_t a = Add(1, 5), b = Add(1, 3);
    const int32_t holder = Add(0, 1);
    kit::ChartBuilder().Link(0, 0, 2, 0).Link(0, 0, 2, 0).Link(0, 0, 1, 0).Link(0, 0, 1, 1).Link(0, 0, 1, 0);
    Sort(1);
    ASSERT_EQ(std::vector<int32_t>({b, a}), Row(1));
    EXPECT_EQ(0, Sym2(holder).nLink1Sym); // line 2: left alone
    EXPECT_EQ(1, Sym3(holder).nLink3Sym);
    EXPECT_EQ(0, Sym3(holder).nLink4Sym);
    EXPECT_EQ(1, Sym3(holder).nLink5Sym);
}

TEST_F(SymbolOrderTest, UnlockedBlocksShowMessage75OnceAndChangeNothing) {
    Add(0, 5);
    Add(0, 3);
    for (int hourly : {0, 1}) {
        SCHED& s = S();
        s.bHourly = static_cast<int16_t>(hourly);
        s.lSpanDays = 10;
        s.Select_LineNo = 0;
        UnlockChartBlocks();
        const kit::Snapshot before = kit::CaptureChart();
        UnlockChartBlocks();
        kit::ExpectMessage(75, kit::Icon::Plain, Chart().window);
        SortLineSymbols();
        EXPECT_EQ(0u, kit::PendingBoxes());
        EXPECT_SAME_CHART(before, kit::CaptureChart());
    }
    kit::ExpectMessage(75, kit::Icon::Plain, Chart().window);
    UnlockChartBlocks();
    SortLineSymbolsByTime();
}

// The callers: a symbol added at the end of a line, a drag to another date, a date typed
// in the Symbol/Date Text dialog. 1 January 1996 is a Monday; weekends are off.
TEST_F(SymbolOrderTest, Callers) {
    using symbol_test::Date;
    SetCalendar(Date(1, 1, 1996), Date(12, 31, 1996));
    const int32_t jan2 = AddOn(0, Date(1, 2, 1996));
    const int32_t jan4 = AddOn(0, Date(1, 4, 1996));
    const int32_t jan8 = AddOn(0, Date(1, 8, 1996));
    const int32_t holder = AddOn(1, Date(1, 2, 1996));
    kit::ChartBuilder().Link(1, 0, 0, 2);

    // Added at the end, then sorted.
    const int32_t jan3 = AddOn(0, Date(1, 3, 1996));
    Sort(0);
    EXPECT_EQ(std::vector<int32_t>({jan2, jan3, jan4, jan8}), Row(0));
    EXPECT_EQ(std::vector<int32_t>({2, 3, 4, 6}), DayNumbers(0));
    EXPECT_EQ(3, Sym2(holder).nLink1Sym);

    // Dragged from 2 January to 10 January: the symbol stays selected at its new place.
    SCHED& s = Locked();
    s.Select_LineNo = 0;
    s.nSelSymbol = 0;
    dtShared = Date(1, 10, 1996);
    nSharedHour = 12;
    nSharedMinute = 0;
    symbol_test::EndSymbolDrag();
    EXPECT_EQ(std::vector<int32_t>({jan3, jan4, jan8, jan2}), Row(0));
    EXPECT_EQ(3, S().nSelSymbol);
    EXPECT_EQ(8, Sym1(jan2).lSymDayNo);
    EXPECT_EQ(2, Sym2(holder).nLink1Sym);

    // Typed back to 1 January.
    symbol_test::ApplySymbolDateText(Date(1, 1, 1996), 12, 0);
    EXPECT_EQ(std::vector<int32_t>({jan2, jan3, jan4, jan8}), Row(0));
    EXPECT_EQ(0, S().nSelSymbol);
    EXPECT_EQ(3, Sym2(holder).nLink1Sym);

    // The same date again changes nothing, even on a row put out of order by hand.
    Locked().lpSymMap[0].aSymbolNo[1] = jan8;
    Locked().lpSymMap[0].aSymbolNo[3] = jan3;
    symbol_test::ApplySymbolDateText(Date(1, 1, 1996), 12, 0);
    EXPECT_EQ(std::vector<int32_t>({jan2, jan8, jan4, jan3}), Row(0));
}

} // namespace
