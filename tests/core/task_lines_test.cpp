/*
 * Checks how line records are counted, reset and linked, and how screen columns map to their
 * storage elements. A test builds a chart, locks its blocks to prepare or inspect records through
 * the fixture's accessors, and unlocks them again. The normalizing tests give a line a text to
 * make it count as used, then unlock the blocks before they ask for whole pages. Global flags for
 * loading and reimport are set just around the call under test and put back, since they would
 * otherwise reach later tests.
 */
#include "core/chart_blocks.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/reimport_state.h"
#include "files/load_state.h"
#include "platform/mem.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/invariants.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"

#include <gtest/gtest.h>

namespace {

using kit::ChartBuilder;

// The accessors follow the block pointers without a range check, so the blocks must be locked and
// the line allocated. Sym2At goes from a position in the row to a symbol number and from there to
// the record.
struct TaskLines : kit::ChartTest {
    TASKLINE& Line(int n) { return S().lpTaskLines[n]; }
    SYM2& Sym2At(int n, int p) { return S().lpSym2[S().lpSymMap[n].aSymbolNo[p]]; }
};

// Gives a line a one-character text reference of its own in the first left heap, as the
// text store would (the heap's first bytes are within its allocated size).
void giveText(TASKLINE& t) {
    // The heap is that of the current chart, so the line must belong to it too. With 0 bytes used
    // the text gets offset 1, and the next call gives offset 2; two lines never share a byte.
    SCHED& s = *lpSched;
    t.lLeftTextOff[0] = s.ColumnTextLen[0] + 1;
    t.nLeftTextLen[0] = 1;
    s.ColumnTextLen[0] += 1;
}

TEST(ColumnOrder, ScreenColumnsMapToElements) {
    // The first five columns run backwards through elements 4 to 0, and the other five run
    // forwards from 5 to 9. Columns 0 and 11 lie outside and give -1.
    const int want[] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(want[c - 1], ColumnElement(c)) << c;
        EXPECT_EQ(c, ScreenColumn(ColumnElement(c)));
    }
    EXPECT_EQ(-1, ColumnElement(0));
    EXPECT_EQ(-1, ColumnElement(11));
}

TEST_F(TaskLines, NormalizeLineCountPadsToWholePagesButNeverPast7999) {
    struct Case {
        int perPage;
        int lastUsed; // -1: none
        int expected;
    } cases[] = {
        {25, 24, 24}, {25, 25, 49}, {7, 7993, 7993}, {7, 7994, 7999}, {300, 7999, 7999},
        {2, 7998, 7999}, {7, -1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perPage << " per page, last used " << c.lastUsed);
        kit::ScopedChart chart({.moveOnRealloc = false});
        SCHED& s = *chart;
        s.nLinesPerPage = static_cast<int16_t>(c.perPage);
        if (c.lastUsed >= 0) {
            ChartBuilder().Lines(c.lastUsed);
            LockChartBlocks();
            giveText(s.lpTaskLines[c.lastUsed]);
            UnlockChartBlocks();
        }
        // Taken before the call because normalizing may add lines but must not give up allocated
        // ones: the capacity ends as the larger of the two values.
        int before = s.nLineCapacity;
        EXPECT_EQ(c.expected, NormalizeLineCount(1));
        EXPECT_EQ(c.expected, s.nLastLine);
        EXPECT_EQ(0, s.bBlocksLocked);
        EXPECT_EQ(std::max(before, c.expected), s.nLineCapacity);
        kit::CheckChartInvariants({.pageRule = true});
    }
}

TEST_F(TaskLines, NewLineBlocksStartWithEveryLineReset) {
    auto check = [&] {
        LockChartBlocks();
        for (int n = 0; n <= S().nLineCapacity; ++n) {
            EXPECT_EQ(-1, Line(n).nLastSym) << n;
            EXPECT_FALSE(IsLineUsed(Line(n))) << n;
        }
        UnlockChartBlocks();
        kit::CheckChartInvariants();
    };
    check();
    // The first check sees the blocks the chart started with; this one sees blocks allocated again
    // after a release.
    FreeLineBlocks();
    ASSERT_TRUE(ReallocLineBlocks());
    check();
}

TEST_F(TaskLines, NormalizeWithNoUsedLineResetsEveryAllocatedLine) {
    ChartBuilder().Lines(20);
    LockChartBlocks();
    for (int n = 0; n <= 20; ++n) Line(n).nGridColor = 5;
    UnlockChartBlocks();
    EXPECT_EQ(6, NormalizeLineCount(1));
    LockChartBlocks();
    for (int n = 0; n <= 20; ++n) EXPECT_EQ(-1, Line(n).nGridColor) << n;
    UnlockChartBlocks();
}

TEST_F(TaskLines, FormattingAloneIsNotAUsedLine) {
    LockChartBlocks();
    giveText(Line(2));
    Line(5).nGridStyle = 3;
    Line(5).nTextColor = 4;
    UnlockChartBlocks();
    EXPECT_EQ(6, NormalizeLineCount(1));
    LockChartBlocks();
    EXPECT_EQ(-1, Line(5).nGridStyle);
    EXPECT_EQ(-1, Line(5).nTextColor);
    EXPECT_EQ(1, Line(2).nLeftTextLen[0]);
    UnlockChartBlocks();
}

TEST_F(TaskLines, NormalizeReportsALineThatCannotBeAdded) {
    ChartBuilder().Lines(10);
    LockChartBlocks();
    giveText(Line(10));
    UnlockChartBlocks();
    kit::ExpectMessage(59, kit::Icon::Plain, S().hwndChart);
    MemResetRequestCount();
    MemFailNth(3); // the first AddTaskLine takes two re-allocations, the second fails
    EXPECT_EQ(11, NormalizeLineCount(1));
    MemFailNth(0);
    EXPECT_EQ(11, S().nLastLine);
    EXPECT_EQ(11, S().nLineCapacity);
    kit::CheckChartInvariants();
}

TEST_F(TaskLines, NormalizeWhileLoadingOnlyStoresTheLastUsedLine) {
    ChartBuilder().Lines(20);
    LockChartBlocks();
    giveText(Line(3));
    UnlockChartBlocks();
    bLoadingLines = 1;
    // The result is 3 and not the page end 6. The blocks also stay locked after this call, hence
    // the unlock at the end of the test.
    EXPECT_EQ(3, NormalizeLineCount(0));
    bLoadingLines = 0;
    EXPECT_EQ(3, S().nLastLine);
    EXPECT_EQ(1, S().bBlocksLocked);
    UnlockChartBlocks();
}

TEST_F(TaskLines, ResetSymbolSlotClearsLinksFromAboveAndBelow) {
    ChartBuilder b;
    b.Lines(6);
    for (int n : {1, 3, 5}) b.Symbol(n);
    b.Link(1, 0, 3, 0, 2).Link(5, 0, 3, 0, 3);
    LockChartBlocks();
    SYM1& target = S().lpSym1[S().lpSymMap[3].aSymbolNo[0]];
    target.nSymHour = 9;
    target.lSymDayNo = 77;
    target.nSymShape = 4;
    S().lpSym3[S().lpSymMap[3].aSymbolNo[0]].nLink5Style = 2;
    // The two links come from a line before and a line after the target. Only their line and
    // symbol are cleared, and their styles 2 and 3 stay. In the target itself the shape is reset,
    // but hour, day number and fifth link style are kept.
    ResetSymbolSlot(3, 0);
    for (int n : {1, 5}) {
        EXPECT_EQ(-1, Sym2At(n, 0).nLink1Line);
        EXPECT_EQ(-1, Sym2At(n, 0).nLink1Sym);
    }
    EXPECT_EQ(2, Sym2At(1, 0).nLink1Style);
    EXPECT_EQ(3, Sym2At(5, 0).nLink1Style);
    EXPECT_EQ(9, target.nSymHour);
    EXPECT_EQ(77, target.lSymDayNo);
    EXPECT_EQ(-1, target.nSymShape);
    EXPECT_EQ(2, S().lpSym3[S().lpSymMap[3].aSymbolNo[0]].nLink5Style);
    UnlockChartBlocks();
}

TEST_F(TaskLines, ResetSymbolSlotKeepsLinksDuringAReimport) {
    ChartBuilder b;
    b.Symbol(1);
    b.Symbol(3);
    b.Link(1, 0, 3, 0);
    LockChartBlocks();
    S().lpSym1[S().lpSymMap[3].aSymbolNo[0]].nSymShape = 4;
    bSkipLinkClear = 1;
    // The flag spares only the links that point at the symbol; its own shape is still reset.
    ResetSymbolSlot(3, 0);
    bSkipLinkClear = 0;
    EXPECT_EQ(3, Sym2At(1, 0).nLink1Line);
    EXPECT_EQ(-1, S().lpSym1[S().lpSymMap[3].aSymbolNo[0]].nSymShape);
    UnlockChartBlocks();
}

TEST_F(TaskLines, ResetSymbolSlotStopsAtABadSymbolNumberAndSurvivesDamage) {
    ChartBuilder b;
    b.Symbol(1);
    b.Symbol(3);
    b.Link(1, 0, 3, 0);
    LockChartBlocks();
    S().lpSym1[S().lpSymMap[3].aSymbolNo[0]].nSymShape = 4;
    // Another line marked as being deleted is skipped without overrunning its row.
    Line(2).nLastSym = kLineDeleteMark;
    ResetSymbolSlot(3, 0);
    EXPECT_EQ(-1, Sym2At(1, 0).nLink1Line);
    Line(2).nLastSym = -1;
    // A symbol number beyond nLastSymbol in an earlier row stops the reset.
    S().lpSym1[S().lpSymMap[3].aSymbolNo[0]].nSymShape = 4;
    Line(0).nLastSym = 0;
    S().lpSymMap[0].aSymbolNo[0] = S().nLastSymbol + 5;
    ResetSymbolSlot(3, 0);
    EXPECT_EQ(4, S().lpSym1[S().lpSymMap[3].aSymbolNo[0]].nSymShape);
    Line(0).nLastSym = -1;
    // Lines past the allocated ones are ignored.
    auto before = kit::CaptureChart();
    ResetSymbolSlot(7000, 0);
    // A row has positions 0 to 127, so 128 is the first one past its end.
    ResetSymbolSlot(3, 128);
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    UnlockChartBlocks();
}

TEST_F(TaskLines, RecordsNeedTheBlocksLocked) {
    kit::ExpectMessages({{20, kit::Icon::Stop, S().hwndChart}, {21, kit::Icon::Plain, S().hwndChart}});
    ResetSymbolSlot(1, 0);
    ResetTaskLine(1);
}

TEST_F(TaskLines, ResetTaskLineDropsReferencesOnly) {
    ChartBuilder().Symbols(2, 3);
    S().nLineTextStyle = 2;
    S().nLineTextUnderline = 1;
    S().nLineTextSize = 11;
    LockChartBlocks();
    // Copies, not references: the comparison after the reset would otherwise set the records
    // against themselves.
    SYMMAP row = S().lpSymMap[2];
    SYM1 first = S().lpSym1[row.aSymbolNo[0]];
    giveText(Line(2));
    ResetTaskLine(2);
    // The line lets go of its symbols through nLastSym alone; the row entries and symbol records
    // stay as they were. Style, underline and size come from the chart's settings.
    EXPECT_EQ(-1, Line(2).nLastSym);
    EXPECT_EQ(-1, Line(2).lLeftTextOff[0]);
    EXPECT_EQ(0, Line(2).nLeftTextLen[0]);
    EXPECT_EQ(2, Line(2).nTextStyle);
    EXPECT_EQ(1, Line(2).nTextUnderline);
    EXPECT_EQ(11, Line(2).nTextSize);
    EXPECT_EQ(row.aSymbolNo, S().lpSymMap[2].aSymbolNo);
    EXPECT_EQ(first.lSymDayNo, S().lpSym1[row.aSymbolNo[0]].lSymDayNo);
    UnlockChartBlocks();
}

TEST_F(TaskLines, LinksTakeTheFirstFreeSlotAndConnectorsSlotOneThenTwo) {
    ChartBuilder b;
    b.Symbols(0, 3);
    b.Symbol(1);
    LockChartBlocks();
    // The same target is linked five times and takes a new slot each time, so equal links are not
    // merged.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(k, AddTaskLink(0, 0, 1, 0, k % 4));
    EXPECT_EQ(0, AddTaskLink(0, 0, 1, 0, 1)); // a sixth link is refused
    EXPECT_EQ(1, AddHorzConnector(0, 0, 1, 3));
    EXPECT_EQ(2, AddHorzConnector(0, 0, 2, 4));
    EXPECT_EQ(2, AddHorzConnector(0, 0, 1, 5)); // slot 2 is replaced
    EXPECT_EQ(1, Sym2At(0, 0).nNextSym);
    EXPECT_EQ(3, Sym2At(0, 0).nNextStyle);
    EXPECT_EQ(1, Sym2At(0, 0).nNextSym2);
    EXPECT_EQ(5, Sym2At(0, 0).nNextStyle2);
    EXPECT_EQ(0, AddTaskLink(4, 0, 1, 0, 0)); // no symbol there
    UnlockChartBlocks();
    kit::CheckChartInvariants();
}

} // namespace
