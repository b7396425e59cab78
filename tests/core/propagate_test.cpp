/*
 * Checks how far the dependents of a moved symbol shift, in day, hour and minute detail, across
 * weekends and chart ends, through links and cycles, and with invalid input. The fixture builds
 * rows from work-day numbers; Drag gives a symbol a new date and propagates it through
 * EndSymbolDrag, and TimeOf, Days and Marks read the result. Tests that call PropagateSymbolMove
 * directly must first set the selection and the move-from values, because the shift is taken
 * between those and the symbol's present date.
 */
#include "core/propagate.h"

#include "platform/mem.h"
#include "tests/core/symbol_chart.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"
#include "tests/kit/sweep.h"

#include <vector>

namespace {

using symbol_test::Date;

// The default time is the 12:00 that a drag stores without hourly detail, so {5} compares equal to
// a symbol on day 5 in day mode.
struct When {
    int32_t day; // work-day number
    int hour = 12;
    int minute = 0;
};

// Weekends off, starting Monday 1 January 1996; day mode unless a test says otherwise.
class PropagateTest : public symbol_test::SymbolChartTest {
  protected:
    void SetUp() override {
        SymbolChartTest::SetUp();
        SetCalendar(Date(1, 1, 1996), Date(12, 31, 1996));
        S().bHourly = 0;
        S().bMinutes = 0;
        // With this flag off, EndSymbolDrag sorts the line instead of propagating; some tests use
        // that to move a symbol alone.
        S().bDependencyMode = 1;
    }

    DATEREC DateOfDay(int32_t day) {
        // Day 1 is at offset 0, hence day - 1: day 6 gives 120 hours, which is Monday 8 January
        // with weekends off. The call overwrites dtShared.
        DateFromChartOffset((day - 1) * 24, TRUE, -1);
        return DATEREC{dtShared.nMonth, dtShared.nDay, dtShared.nYear, 0};
    }
    int32_t AddAt(int line, When w) { return AddOn(line, DateOfDay(w.day), w.hour, w.minute); }
    // Symbols take positions in the order given; nothing is sorted here.
    std::vector<int32_t> AddRow(int line, std::vector<int32_t> days) {
        std::vector<int32_t> syms;
        for (int32_t d : days) syms.push_back(AddAt(line, {d}));
        return syms;
    }

    // Drags the symbol at (line, pos) to a work day and time, as the chart window does.
    void Drag(int line, int pos, When to) {
        SCHED& s = Locked();
        s.Select_LineNo = static_cast<int16_t>(line);
        s.nSelSymbol = static_cast<int16_t>(pos);
        const DATEREC date = DateOfDay(to.day);
        dtShared = date;
        // The hour counts only with bHourly on and the minute only with bMinutes on; otherwise
        // EndSymbolDrag stores 12 and 0.
        nSharedHour = static_cast<int16_t>(to.hour);
        nSharedMinute = static_cast<int16_t>(to.minute);
        symbol_test::EndSymbolDrag();
    }

    // Day number, hour and minute of a symbol, checked against its date.
    When TimeOf(int32_t sym) {
        // The day number is worked out again from the date, so a shift that updates one but not
        // the other fails in every test that reads a time.
        const SYM1& a = Sym1(sym);
        const DATEREC date{a.nSymMonth, a.nSymDay, a.nSymYear, 0};
        EXPECT_EQ(DayNumberFromDate(&date), a.lSymDayNo) << "symbol " << sym;
        EXPECT_EQ(static_cast<int16_t>(a.lSymDayNo & 0xFFFF), a.nSymDayNo) << "symbol " << sym;
        return When{a.lSymDayNo, a.nSymHour, static_cast<int>(Sym3(sym).lSymMinute)};
    }
    std::vector<int32_t> Days(const std::vector<int32_t>& syms) {
        std::vector<int32_t> out;
        for (int32_t sym : syms) out.push_back(TimeOf(sym).day);
        return out;
    }
    std::vector<int> Marks(const std::vector<int32_t>& syms) {
        std::vector<int> out;
        for (int32_t sym : syms) out.push_back(Sym1(sym).bSymMarked);
        return out;
    }
};

// EXPECT_EQ needs this operator to compare two times, and the stream operator below to print them
// when they differ.
bool operator==(const When& a, const When& b) {
    return a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}
std::ostream& operator<<(std::ostream& os, const When& w) {
    return os << "day " << w.day << " " << w.hour << ":" << w.minute;
}

TEST_F(PropagateTest, LaterSymbolsAndLinkedLinesMove) {
    const auto line0 = AddRow(0, {1, 5, 9});
    const auto line1 = AddRow(1, {1, 6, 10});
    const auto line2 = AddRow(2, {2, 4, 6});
    const auto line3 = AddRow(3, {3});
    kit::ChartBuilder().Link(0, 1, 2, 1).Link(3, 0, 0, 0);
    Drag(0, 1, {8});
    EXPECT_EQ(std::vector<int32_t>({1, 8, 12}), Days(line0));
    EXPECT_EQ(std::vector<int32_t>({1, 6, 10}), Days(line1));
    EXPECT_EQ(std::vector<int32_t>({2, 7, 9}), Days(line2));
    EXPECT_EQ(std::vector<int32_t>({3}), Days(line3));
    // The marks of the shifted symbols stay; the moved symbol is unmarked.
    EXPECT_EQ(std::vector<int>({0, 0, 1}), Marks(line0));
    EXPECT_EQ(std::vector<int>({0, 1, 1}), Marks(line2));
    EXPECT_EQ(std::vector<int>({0, 0, 0}), Marks(line1));
    // The dragged line is not sorted here, and the selection is the caller's again.
    EXPECT_EQ(line0, Row(0));
    EXPECT_EQ(0, S().Select_LineNo);
    EXPECT_EQ(1, S().nSelSymbol);
}

// The Symbol/Date Text dialog sorts the line first: the shift starts from the symbol's
// new position, and a symbol it passed stays where it is.
TEST_F(PropagateTest, DialogStepSortsThenPropagates) {
    const auto line0 = AddRow(0, {1, 3, 5});
    const auto line1 = AddRow(1, {2, 4});
    // The link belongs to the symbol, not to its position, so it still applies after the sort. Day
    // 1 to 4 is a shift of 3: the symbol lands between days 3 and 5, the later one goes to 8, and
    // the linked one from 4 to 7.
    kit::ChartBuilder().Link(0, 0, 1, 1);
    SCHED& s = Locked();
    s.Select_LineNo = 0;
    s.nSelSymbol = 0;
    symbol_test::ApplySymbolDateText(DateOfDay(4), 12, 0);
    EXPECT_EQ(std::vector<int32_t>({line0[1], line0[0], line0[2]}), Row(0));
    EXPECT_EQ(1, S().nSelSymbol);
    EXPECT_EQ(std::vector<int32_t>({4, 3, 8}), Days(line0));
    EXPECT_EQ(std::vector<int32_t>({2, 7}), Days(line1));
}

TEST_F(PropagateTest, TwoLinksIntoALineMoveFromTheEarlierPosition) {
    AddRow(0, {1, 2});
    const auto line3 = AddRow(3, {1, 2, 3, 4, 5, 6, 7});
    kit::ChartBuilder().Link(0, 0, 3, 5).Link(0, 1, 3, 2);
    Drag(0, 0, {2});
    EXPECT_EQ(std::vector<int32_t>({1, 2, 4, 5, 6, 7, 8}), Days(line3));
}

// The shift is 2. The link back arrives at the dragged symbol again, which must stay on day 3 and
// not go on to 5.
TEST_F(PropagateTest, CyclesMoveEverySymbolOnce) {
    const auto line0 = AddRow(0, {1, 2});
    const auto line1 = AddRow(1, {3, 4});
    kit::ChartBuilder().Link(0, 0, 1, 0).Link(1, 0, 0, 0);
    Drag(0, 0, {3});
    EXPECT_EQ(std::vector<int32_t>({3, 4}), Days(line0));
    EXPECT_EQ(std::vector<int32_t>({5, 6}), Days(line1));
}

TEST_F(PropagateTest, ACycleReachesEarlierPositionsOfTheMovedLine) {
    const auto line0 = AddRow(0, {1, 3, 5});
    const auto line1 = AddRow(1, {2});
    kit::ChartBuilder().Link(0, 1, 1, 0).Link(1, 0, 0, 0);
    Drag(0, 1, {4});
    EXPECT_EQ(std::vector<int32_t>({2, 4, 6}), Days(line0));
    EXPECT_EQ(std::vector<int32_t>({3}), Days(line1));
}

TEST_F(PropagateTest, DayShifts) {
    struct Case {
        const char* name;
        When from, to, dependent, expected;
    };
    // The shift is new day minus old day: 9 to 7 takes the dependent from 8 to 6. From 5 to 2 the
    // dependent on day 2 would land on -1 and is held at day 1.
    const std::vector<Case> cases = {
        // Thursday 4 January to Friday: a dependent on Friday goes to Monday 8 January.
        {"over the weekend", {4}, {5}, {5}, {6}},
        {"backwards", {9}, {7}, {8}, {6}},
        {"before the start date lands on it", {5}, {2}, {2}, {1}},
        {"same day, other hour, without hourly detail", {5, 9}, {5, 15}, {6}, {6}},
        {"same day and time", {5}, {5}, {6}, {6}},
    };
    // Each case takes two lines of its own, so its links cannot reach the symbols of another case.
    int line = 0;
    for (const Case& c : cases) {
        const int32_t mover = AddAt(line, c.from);
        const int32_t dependent = AddAt(line + 1, c.dependent);
        kit::ChartBuilder().Link(line, 0, line + 1, 0);
        Drag(line, 0, c.to);
        EXPECT_EQ(c.to.day, TimeOf(mover).day) << c.name;
        EXPECT_EQ(c.expected, TimeOf(dependent)) << c.name;
        line += 2;
    }
}

TEST_F(PropagateTest, HourlyShifts) {
    SCHED& s = S();
    s.bHourly = 1;
    // Wednesday 3 January 10:00 to 15:00: five hours later, into the next work day past 23.
    AddAt(0, {3, 10});
    const int32_t noon = AddAt(0, {3, 12});
    // 21:00 plus five hours is 2:00 on the next work day, which after Friday, day 5, is Monday,
    // day 6.
    const int32_t friday = AddAt(0, {5, 21});
    Drag(0, 0, {3, 15});
    EXPECT_EQ((When{3, 17, 0}), TimeOf(noon));
    EXPECT_EQ((When{6, 2, 0}), TimeOf(friday));

    // The same hour on the same day moves nothing, even when the minute changed.
    const int32_t other = AddAt(1, {4, 8});
    const int32_t later = AddAt(1, {4, 9});
    // Minute detail is off, so the drag stores minute 0, not 40. The old minute, 10, still differs
    // from the new one, and that difference must not count.
    Sym3(other).lSymMinute = 10;
    Drag(1, 0, {4, 8, 40});
    EXPECT_EQ((When{4, 9, 0}), TimeOf(later));
    (void)other;
}

TEST_F(PropagateTest, MinuteShiftsCountWholeDays) {
    SCHED& s = S();
    s.bHourly = 1;
    s.bMinutes = 1;
    // A move from day 3 to day 4 at the same time counts as a full 24 hours, not as a nine-hour
    // working day, so 16:50 on day 5 becomes 16:50 on day 6.
    s.nWorkStartHour = 8;
    s.nWorkEndHour = 17;
    AddAt(0, {3, 8, 30});
    const int32_t dependent = AddAt(0, {5, 16, 50});
    Drag(0, 0, {4, 8, 30});
    EXPECT_EQ((When{6, 16, 50}), TimeOf(dependent));
    // The working hours must read the same after the propagation; they are checked again below
    // after a shift that is held at the start date.
    EXPECT_EQ(8, S().nWorkStartHour);
    EXPECT_EQ(0, S().nWorkStartMinute);
    EXPECT_EQ(17, S().nWorkEndHour);
    EXPECT_EQ(0, S().nWorkEndMinute);

    // Day 1, 1:00 to 0:20: a dependent at 0:10 would land at minute -30, which is before
    // the start date: it lands on the start date at 0:00.
    AddAt(1, {1, 1, 0});
    const int32_t early = AddAt(2, {1, 0, 10});
    kit::ChartBuilder().Link(1, 0, 2, 0);
    Drag(1, 0, {1, 0, 20});
    EXPECT_EQ((When{1, 0, 0}), TimeOf(early));
    EXPECT_EQ(8, S().nWorkStartHour);
    EXPECT_EQ(17, S().nWorkEndHour);

    // Without hourly detail a move within the day moves nothing, minutes or not.
    S().bHourly = 0;
    AddAt(3, {7, 12, 5});
    const int32_t after = AddAt(3, {8, 12, 0});
    // Minute detail is still on, so the symbol's minute does change from 5 to 45, but the day does
    // not.
    Drag(3, 0, {7, 12, 45});
    EXPECT_EQ((When{8, 12, 0}), TimeOf(after));
}

// Five work days after Monday 30 December 2024 is Monday 6 January 2025, beyond the chart's end
// date.
TEST_F(PropagateTest, PastTheEndDateIntoTheNextYear) {
    SetCalendar(Date(1, 1, 2024), Date(12, 31, 2024));
    const int32_t mover = AddOn(0, Date(12, 2, 2024));
    const int32_t dependent = AddOn(0, Date(12, 30, 2024));
    const int32_t day = Sym1(mover).lSymDayNo;
    Drag(0, 0, {day + 5});
    const SYM1& a = Sym1(dependent);
    EXPECT_EQ(1, a.nSymMonth);
    EXPECT_EQ(6, a.nSymDay);
    EXPECT_EQ(2025, a.nSymYear);
    // Called for its own checks: the day number must match the date past the end date too.
    TimeOf(dependent);
}

TEST_F(PropagateTest, WorkingTableFailureMovesNothing) {
    AddRow(0, {1, 2, 3});
    kit::ChartBuilder().Link(0, 1, 1, 0);
    AddRow(1, {4, 5});
    SCHED& s = Locked();
    s.Select_LineNo = 0;
    s.nSelSymbol = 0;
    // The drag itself, without the propagation.
    s.bDependencyMode = 0;
    Drag(0, 0, {2});
    s.bDependencyMode = 1;
    Locked();
    const kit::Snapshot before = kit::CaptureChart();
    // Day 1 against the symbol's present day 2 gives a shift that is not zero, so an unchanged
    // chart shows that the failure stopped the move.
    dtMoveFrom = DateOfDay(1);
    nMoveFromHour = 12;
    nMoveFromMinute = 0;
    kit::ExpectMessage(45, kit::Icon::Stop, Chart().frame);
    kit::ArmFailure(1);
    PropagateSymbolMove();
    // Without this check the test could pass although the armed failure was never hit.
    EXPECT_TRUE(kit::FailureReached());
    kit::DisarmFailure();
    EXPECT_SAME_CHART(before, kit::CaptureChart());
}

TEST_F(PropagateTest, LinksOutsideTheChartAreIgnored) {
    AddRow(0, {1});
    const auto line1 = AddRow(1, {1, 2});
    SYM2& b = Sym2(Row(0)[0]);
    b.nLink1Line = 1;
    b.nLink1Sym = -5;
    b.nLink2Line = 9000;
    b.nLink2Sym = 0;
    SYM3& c = Sym3(Row(0)[0]);
    c.nLink3Line = 1;
    c.nLink3Sym = 200;
    c.nLink4Line = -3;
    c.nLink4Sym = 0;
    Drag(0, 0, {3});
    EXPECT_EQ(std::vector<int32_t>({1, 2}), Days(line1));
}

TEST_F(PropagateTest, InvalidSelectionsDoNothing) {
    AddRow(0, {1, 2});
    AddRow(1, {5});
    kit::ChartBuilder().Link(0, 0, 1, 0);
    // Give the symbol at (0, 0) a new date without propagating.
    S().bDependencyMode = 0;
    Drag(0, 0, {3});
    S().bDependencyMode = 1;
    struct Sel {
        int line, pos;
        int16_t lastSym = 1;
    };
    for (const Sel& sel : {Sel{-1, 0}, Sel{0, -1}, Sel{0, 2}, Sel{7, 0}, Sel{S().nLineCapacity + 1, 0},
                           Sel{0, 0, kLineDeleteMark}}) {
        SCHED& s = Locked();
        s.lpTaskLines[0].nLastSym = sel.lastSym;
        s.Select_LineNo = static_cast<int16_t>(sel.line);
        s.nSelSymbol = static_cast<int16_t>(sel.pos);
        const kit::Snapshot before = kit::CaptureChart();
        dtMoveFrom = DateOfDay(1);
        nMoveFromHour = 12;
        PropagateSymbolMove();
        EXPECT_SAME_CHART(before, kit::CaptureChart()) << sel.line << " " << sel.pos;
        Locked().lpTaskLines[0].nLastSym = 1;
    }
    // A symbol number outside the chart at the selected position.
    SCHED& s = Locked();
    // The first number past the last symbol. The entry is not put back, so this case has to come
    // last.
    s.lpSymMap[0].aSymbolNo[0] = s.nLastSymbol + 1;
    s.Select_LineNo = 0;
    s.nSelSymbol = 0;
    const kit::Snapshot before = kit::CaptureChart();
    PropagateSymbolMove();
    EXPECT_SAME_CHART(before, kit::CaptureChart());
}

TEST_F(PropagateTest, UnlockedBlocksAreLockedForTheMoveAndUnlockedAgain) {
    AddRow(0, {1, 2});
    Drag(0, 0, {1}); // leaves the symbol selected
    SCHED& s = Locked();
    s.Select_LineNo = 0;
    s.nSelSymbol = 0;
    // The new date is written by hand, one day later than the move-from date, so the follower must
    // go from day 2 to 3.
    s.lpSym1[Row(0)[0]].nSymDay = 2; // 2 January, day 2
    s.lpSym1[Row(0)[0]].lSymDayNo = 2;
    dtMoveFrom = DateOfDay(1);
    nMoveFromHour = 12;
    UnlockChartBlocks();
    PropagateSymbolMove();
    // This has to be read before Sym1 or Row is called, since both lock the blocks again.
    EXPECT_EQ(0, S().bBlocksLocked);
    EXPECT_EQ(3, Sym1(Row(0)[1]).lSymDayNo);
}

} // namespace
