#include "chartwin/cursor_cache.h"
#include "chartwin/sys_line_height.h"
#include "core/dates.h"
#include "core/line_edit.h"
#include "core/paste_lines.h"
#include "shell/cursors.h"
#include "tests/core/line_edit_fixture.h"
#include "tests/kit/invariants.h"
#include "tests/kit/link_graph.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"
#include "tests/kit/sweep.h"

#include <algorithm>
#include <string>

namespace {

using namespace linetest;

// Wraps the calls that need locked chart blocks, since PasteLinesAtPoint refuses to work on
// unlocked ones.
struct PasteLines : LineEditTest {
    BOOL Paste(int y) {
        LockChartBlocks();
        BOOL r = PasteLinesAtPoint(y);
        UnlockChartBlocks();
        return r;
    }
    // Pastes with line `sel` selected and the click above its centre: the lines arrive at sel.
    BOOL PasteAt(int sel) {
        Layout();
        Cur().Select_LineNo = static_cast<int16_t>(sel);
        return Paste(-10000);
    }
    // Returns a symbol number and not a pointer, so the result can be used after the blocks are
    // unlocked. It is negative when the position holds no symbol.
    int32_t Sym(int line, int pos) {
        LockChartBlocks();
        int32_t sym = SymbolAt(Cur(), line, pos);
        UnlockChartBlocks();
        return sym;
    }
    std::string SymText(int line, int pos) {
        char buffer[kSymbolTextBuffer];
        int32_t sym = Sym(line, pos);
        if (sym < 0) return "<no symbol>";
        GetSymbolText(sym, buffer);
        UnlockChartBlocks();
        return buffer;
    }
};

TEST_F(PasteLines, LinksToTheLinesBelowThePasteAreRaised) {
    Fill(9);
    kit::ChartBuilder().Link(8, 0, 1, 0, 1).Link(1, 0, 3, 0, 2).Link(0, 0, 6, 0, 3).Link(2, 0, 2, 0);
    CopyToBuffer({7, 8});
    ASSERT_TRUE(PasteAt(3));
    EXPECT_EQ(Names({0, 1, 2, 7, 8, 3, 4, 5, 6, 7, 8, 9}, 14), LineNames());
    EXPECT_EQ(std::make_pair(1, 0), LinkTarget(10, 0)) << "a link from line 8 to line 1";
    EXPECT_EQ(std::make_pair(5, 0), LinkTarget(1, 0)) << "a link from line 1 to line 3";
    EXPECT_EQ(std::make_pair(8, 0), LinkTarget(0, 0));
    EXPECT_EQ(std::make_pair(2, 0), LinkTarget(2, 0));
    EXPECT_EQ(std::make_pair(-1, -1), LinkTarget(4, 0)) << "pasted symbols have no links";
    EXPECT_EQ(1, nPasteLast) << "pasting leaves the buffer as it was";
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(PasteLines, CutLinesArriveInBufferOrderWithNewSymbolsAndTheirConnectors) {
    Fill(9, 3);
    kit::ChartBuilder b;
    b.Connector(3, 0, 2, 1).Connector(3, 1, 2, 2).Connector(4, 0, 1, 3);
    b.Link(3, 0, 8, 1).Link(6, 2, 4, 1).Link(0, 0, 5, 0).Link(9, 1, 2, 2).Link(4, 2, 4, 0).Link(7, 0, 9, 2);
    // The graph identifies symbols by number and not by line, so it can be compared across the cut
    // and the paste.
    const kit::LinkSet before = kit::LinkGraph();
    // The numbers are collected now because the cut takes these symbols out of their lines.
    std::vector<int32_t> cut;
    for (int line : {3, 4})
        for (int p = 0; p < 3; ++p) cut.push_back(Sym(line, p));
    const int32_t lastSymbol = S().nLastSymbol;

    Select({4, 3});
    bCopyOnly = 0;
    LockChartBlocks();
    ASSERT_TRUE(CutCopySelectedLines());
    UnlockChartBlocks();
    ASSERT_TRUE(PasteAt(1));

    EXPECT_EQ(Names({0, 4, 3, 1, 2, 5, 6, 7, 8, 9}, 14), LineNames());
    for (int line : {1, 2})
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(lastSymbol + 1 + (line - 1) * 3 + p, Sym(line, p)) << "fresh numbers in order";
            for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(std::make_pair(-1, -1), LinkTarget(line, p, slot));
        }
    LockChartBlocks();
    const SYM2& a = S().lpSym2[Sym(2, 0)];
    EXPECT_EQ(2, a.nNextSym);
    EXPECT_EQ(1, a.nNextStyle);
    EXPECT_EQ(2, S().lpSym2[Sym(2, 1)].nNextSym);
    EXPECT_EQ(1, S().lpSym2[Sym(1, 0)].nNextSym);
    EXPECT_EQ(3, S().lpSym2[Sym(1, 0)].nNextStyle);
    EXPECT_EQ(-1, S().lpSym2[Sym(1, 1)].nNextSym);
    UnlockChartBlocks();

    kit::LinkSet want;
    for (const kit::LinkEdge& e : before)
        if (std::count(cut.begin(), cut.end(), e.from) == 0 && std::count(cut.begin(), cut.end(), e.to) == 0)
            want.insert(e);
    EXPECT_EQ(want, kit::LinkGraph()) << kit::Describe(kit::LinkGraph());
    // The cut lowers the target from 5 to 3 and the paste of two lines at 1 raises it to 5.
    EXPECT_EQ(std::make_pair(5, 0), LinkTarget(0, 0)) << "old line 5 is line 5 again";
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(PasteLines, EveryPasteHasItsOwnTexts) {
    Fill(4);
    kit::ChartBuilder().SymbolText(2, 0, "symbol text").Cell(2, 1, 1, "right cell");
    CopyToBuffer({2});
    ASSERT_TRUE(PasteAt(4));
    ASSERT_TRUE(PasteAt(5));
    ASSERT_EQ(Names({0, 1, 2, 3, 2, 2, 4}, 7), LineNames());
    std::string shorter = "x";
    ASSERT_EQ(1, SetCellText(0, 4, shorter.data(), 0));
    ASSERT_EQ(1, SetSymbolText(Sym(5, 0), "y"));
    UnlockChartBlocks();
    EXPECT_EQ("L2", CellText(2));
    EXPECT_EQ("x", CellText(4));
    EXPECT_EQ("L2", CellText(5));
    // Cell 6 is cell 1 of the second side, 5 + 1, the one filled above.
    for (int line : {2, 4, 5}) EXPECT_EQ("right cell", CellText(line, 6));
    UnlockChartBlocks();
    EXPECT_EQ("symbol text", SymText(2, 0));
    EXPECT_EQ("symbol text", SymText(4, 0));
    EXPECT_EQ("y", SymText(5, 0));
    kit::CheckChartInvariants({.pageRule = true});
}

// A day number counts from the start of its own chart, so the paste has to work it out again from
// month, day and year. The target starts on 3/1/2024: the symbol of 2/1 lies before it and gets
// -1, and the symbol of 3/4 gets the target's number for that day.
TEST_F(PasteLines, PastedSymbolsAreDatedByTheTargetChart) {
    SCHED& target = S();
    target.dtStart = DATEREC{3, 1, 2024, 0};
    bCalendarDirty = 1;
    DATEREC later{3, 4, 2024, 0};
    const LONG laterInTarget = DayNumberFromDate(&later);
    ASSERT_GT(laterInTarget, 0);
    UnlockChartBlocks();
    {
        kit::ScopedChart source;
        // The calendar is marked dirty again at each change of chart or start date, so that
        // DayNumberFromDate counts for the chart now current.
        bCalendarDirty = 1;
        DATEREC early{2, 1, 2024, 0};
        kit::ChartBuilder b;
        b.Symbol(1, {.dayNo = DayNumberFromDate(&early), .month = 2, .day = 1, .year = 2024});
        b.Symbol(1, {.dayNo = DayNumberFromDate(&later), .month = 3, .day = 4, .year = 2024});
        // If both charts gave the same number, a paste that merely copied it would pass unnoticed.
        ASSERT_NE(laterInTarget, DayNumberFromDate(&later));
        CopyToBuffer({1});
        UnlockChartBlocks();

        S(); // back to the target chart
        bCalendarDirty = 1;
        ASSERT_TRUE(PasteAt(0));
        LockChartBlocks();
        const SYM1& a = target.lpSym1[SymbolAt(target, 0, 0)];
        EXPECT_EQ(-1, a.lSymDayNo);
        // The 16-bit field holds the low word of the day number, which for -1 is 0xFFFF.
        EXPECT_EQ(static_cast<int16_t>(0xFFFF), a.nSymDayNo);
        const SYM1& c = target.lpSym1[SymbolAt(target, 0, 1)];
        EXPECT_EQ(laterInTarget, c.lSymDayNo);
        EXPECT_EQ(static_cast<int16_t>(laterInTarget & 0xFFFF), c.nSymDayNo);
        EXPECT_EQ(3, c.nSymMonth);
        EXPECT_EQ(4, c.nSymDay);
        EXPECT_EQ(2024, c.nSymYear);
        UnlockChartBlocks();
        source.MakeCurrent();
    }
}

// All seven lines move down by one, so both ends of each link do: 0 to 6 becomes 1 to 7, 6 to 0
// becomes 7 to 1, and 3 to 3 becomes 4 to 4. The selection stays at 0 and so stands on the new
// empty line.
TEST_F(PasteLines, InsertBeforeLineZeroRaisesEveryLinkTarget) {
    Fill(6);
    kit::ChartBuilder().Link(0, 0, 6, 0).Link(6, 0, 0, 0).Link(3, 0, 3, 0);
    Layout();
    S().Select_LineNo = 0;
    ASSERT_TRUE(InsertLineCommand(-1));
    std::vector<std::string> want = Names({0, 1, 2, 3, 4, 5, 6}, 0);
    want.insert(want.begin(), "");
    // Eight lines no longer fit one page of seven, so the chart is filled up to two pages.
    want.resize(14);
    EXPECT_EQ(want, LineNames());
    EXPECT_EQ(std::make_pair(7, 0), LinkTarget(1, 0));
    EXPECT_EQ(std::make_pair(1, 0), LinkTarget(7, 0));
    EXPECT_EQ(std::make_pair(4, 0), LinkTarget(4, 0));
    EXPECT_EQ(0, S().Select_LineNo);
    EXPECT_EQ(1, S().bModified);
    kit::CheckChartInvariants({.pageRule = true});
}

// Each insert keeps the selection at 5, so the three empty lines gather at 5 to 7. The link from 9
// to 6 ends up going from 12 to 9.
TEST_F(PasteLines, ThreeInsertsBeforeALineMoveItsLinksAlong) {
    Fill(9);
    kit::ChartBuilder().Link(9, 0, 6, 0);
    Layout();
    S().Select_LineNo = 5;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(InsertLineCommand(-1));
    EXPECT_EQ(5, S().Select_LineNo);
    EXPECT_EQ(std::make_pair(9, 0), LinkTarget(12, 0));
    // Five names and three blanks make the first eight entries; L5 to L9 follow at 8 to 12.
    std::vector<std::string> want = Names({0, 1, 2, 3, 4}, 8);
    for (int n = 5; n <= 9; ++n) want.push_back("L" + std::to_string(n));
    want.resize(14);
    EXPECT_EQ(want, LineNames());
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(PasteLines, InsertAfterSelectsTheNewLineInsertBeforeKeepsTheNumber) {
    Fill(5);
    Layout();
    S().Select_LineNo = 2;
    ASSERT_TRUE(InsertLineCommand(1));
    EXPECT_EQ(3, S().Select_LineNo);
    const std::vector<std::string> names = LineNames();
    EXPECT_EQ(Names({0, 1, 2}, 3), std::vector<std::string>(names.begin(), names.begin() + 3));
    EXPECT_EQ("", CellText(3));
    EXPECT_EQ("L3", CellText(4));
    UnlockChartBlocks();
    ASSERT_TRUE(InsertLineCommand(-1));
    EXPECT_EQ(3, S().Select_LineNo);
    EXPECT_EQ("", CellText(3));
    EXPECT_EQ("", CellText(4));
    EXPECT_EQ("L3", CellText(5));
    UnlockChartBlocks();
    // Inserting after the page's last line moves on to the next page.
    S().Select_LineNo = 6;
    ASSERT_EQ(6, S().nPageLastLine);
    ASSERT_TRUE(InsertLineCommand(1));
    EXPECT_EQ(7, S().Select_LineNo);
    EXPECT_EQ(2, S().nCurPage);
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(PasteLines, PastePositionFollowsTheClick) {
    struct Case {
        int selection;
        int y;
        int at; // -1: nothing pasted
        const char* why;
    } cases[] = {
        {2, 240, 2, "above the selected line's centre"},
        {2, 250, 3, "at its centre"},
        {6, 700, 7, "below the last line: appended"},
        {-1, 80, 1, "nearest line 1, above it"},
        {-1, 130, 2, "nearest line 1, below it"},
        {-1, 68, 1, "equal distances: line 0 wins, the point lies below it"},
        {-1, 530, 5, "below the next-to-last line: above it"},
        {-1, -500, 0, "above everything"},
        {-1, 9000, 7, "below the last line: appended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A paste changes the chart, so each case starts with a new one.
        kit::ScopedChart chart;
        Fill(6);
        Layout();
        CopyToBuffer({3});
        chart->Select_LineNo = static_cast<int16_t>(c.selection);
        LockChartBlocks();
        EXPECT_EQ(c.at, PastePosition(c.y));
        UnlockChartBlocks();
        ASSERT_TRUE(Paste(c.y));
        std::vector<std::string> want = Names({0, 1, 2, 3, 4, 5, 6}, 7);
        want.insert(want.begin() + c.at, "L3");
        want.resize(14);
        EXPECT_EQ(want, LineNames());
        kit::CheckChartInvariants({.pageRule = true});
    }
}

TEST_F(PasteLines, PastePositionUsesTheScaleAndTheScrollOffset) {
    Fill(6);
    Layout();
    SCHED& s = S();
    s.lScaleNumY = 1;
    s.lScaleDenY = 2;
    s.nScrollY = 3;
    nSysLineHeight = 10;
    s.Select_LineNo = 2; // centre 250 / 2 - 3 x 10 = 95
    LockChartBlocks();
    EXPECT_EQ(2, PastePosition(94));
    EXPECT_EQ(3, PastePosition(95));
    UnlockChartBlocks();
    // The line height is a global and would otherwise carry over to later tests.
    nSysLineHeight = 0;
}

// With the last line at 7999 and no line selected there is no valid place, so PastePosition gives
// -1 and both ways to paste return FALSE with the chart unchanged.
TEST_F(PasteLines, NothingIsPastedWithoutSelectionAtLine7999) {
    kit::ScopedChart chart({.moveOnRealloc = false});
    Fill(3);
    CopyToBuffer({1});
    GrowLines(7999);
    Layout();
    const kit::Snapshot before = kit::CaptureChart();
    LockChartBlocks();
    EXPECT_EQ(-1, PastePosition(100));
    UnlockChartBlocks();
    EXPECT_FALSE(Paste(100));
    EXPECT_FALSE(PasteLinesClick(100));
    EXPECT_SAME_CHART(before, kit::CaptureChart());
}

TEST_F(PasteLines, APasteThatWouldPassLine7999IsRefused) {
    for (int count : {10, 11}) {
        SCOPED_TRACE(count);
        kit::ScopedChart chart({.moveOnRealloc = false});
        Fill(10);
        std::initializer_list<int> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, eleven = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        CopyToBuffer(count == 10 ? ten : eleven);
        GrowLines(7989);
        kit::ChartBuilder().Cell(7989, 0, 0, "last");
        Normalize();
        Layout();
        chart->Select_LineNo = 5;
        const kit::Snapshot before = kit::CaptureChart();
        if (count == 10) {
            ASSERT_TRUE(PasteLinesClick(0));
            EXPECT_EQ(kMaxLineIndex, chart->nLastLine);
            EXPECT_EQ("last", CellText(7999));
            EXPECT_EQ("L0", CellText(5));
            EXPECT_EQ("L5", CellText(15));
            UnlockChartBlocks();
            kit::CheckChartInvariants();
        } else {
            // Both entry points show the message, so it is announced before each call.
            kit::ExpectMessage(23, kit::Icon::Stop, chart.window);
            EXPECT_FALSE(PasteLinesClick(0));
            kit::ExpectMessage(23, kit::Icon::Stop, chart.window);
            EXPECT_FALSE(Paste(0));
            EXPECT_SAME_CHART(before, kit::CaptureChart());
        }
    }
}

TEST_F(PasteLines, AnInsertThatWouldPassLine7999IsRefused) {
    for (int lastUsed : {7999, 7998}) {
        SCOPED_TRACE(lastUsed);
        kit::ScopedChart chart({.moveOnRealloc = false});
        chart->nLinesPerPage = 2;
        Fill(3);
        GrowLines(lastUsed);
        kit::ChartBuilder().Cell(lastUsed, 0, 0, "last");
        Normalize();
        ASSERT_EQ(kMaxLineIndex, chart->nLastLine);
        chart->Select_LineNo = 1;
        const kit::Snapshot before = kit::CaptureChart();
        if (lastUsed == 7999) {
            kit::ExpectMessage(23, kit::Icon::Stop, chart.window);
            EXPECT_FALSE(InsertLineCommand(-1));
            EXPECT_SAME_CHART(before, kit::CaptureChart());
        } else {
            ASSERT_TRUE(InsertLineCommand(-1));
            EXPECT_EQ(kMaxLineIndex, chart->nLastLine);
            EXPECT_EQ("last", CellText(7999));
            EXPECT_EQ("", CellText(1));
            EXPECT_EQ("L1", CellText(2));
            UnlockChartBlocks();
            kit::CheckChartInvariants({.pageRule = true});
        }
    }
}

TEST_F(PasteLines, ASymbolThatCannotBeHadEndsItsLineTheOtherLinesArePastedWhole) {
    Fill(6, 3);
    kit::ChartBuilder().Connector(1, 0, 1).Connector(1, 0, 2).Connector(2, 1, 2);
    CopyToBuffer({1, 2});
    Layout();
    while (S().nLineCapacity < S().nLastLine + 2) ASSERT_TRUE(AddTaskLine()); // no growth in the paste
    S().Select_LineNo = 4;
    const int32_t lastSymbol = S().nLastSymbol;
    kit::ExpectMessage(60, kit::Icon::Plain, Chart().window);
    LockChartBlocks();
    // Requests: the line's cell text, the three symbol arrays of its first symbol, then
    // the first array of its second symbol.
    kit::ArmFailure(5);
    ASSERT_TRUE(PasteLinesAtPoint(0));
    // Makes sure the fifth request did take place; otherwise the checks below would describe an
    // ordinary paste.
    EXPECT_TRUE(kit::FailureReached());
    kit::DisarmFailure();
    UnlockChartBlocks();
    LockChartBlocks();
    EXPECT_EQ(0, Line(4).nLastSym) << "the line keeps the symbol pasted before the failure";
    EXPECT_EQ(2, Line(5).nLastSym);
    EXPECT_EQ(lastSymbol + 1, SymbolAt(S(), 4, 0));
    EXPECT_EQ(-1, S().lpSym2[SymbolAt(S(), 4, 0)].nNextSym) << "its connectors to unpasted symbols go";
    EXPECT_EQ(-1, S().lpSym2[SymbolAt(S(), 4, 0)].nNextSym2);
    EXPECT_EQ(2, Line(6).nLastSym) << "the old line 4 keeps its own symbols";
    UnlockChartBlocks();
    EXPECT_EQ("L1", CellText(4));
    EXPECT_EQ("L2", CellText(5));
    EXPECT_EQ("L4", CellText(6));
    UnlockChartBlocks();
    kit::CheckChartInvariants({.pageRule = true});
}

// A failure of the very first request ends the paste before the chart is touched, so the snapshot
// must match in full. The two ways to paste report it with different messages, 59 and 80.
TEST_F(PasteLines, NoRoomForTheLinesPastesNothing) {
    Fill(6);
    CopyToBuffer({1, 2});
    Layout();
    S().Select_LineNo = 3;
    const kit::Snapshot before = kit::CaptureChart();
    kit::ExpectMessage(59, kit::Icon::Plain, Chart().window);
    LockChartBlocks();
    kit::ArmFailure(1);
    EXPECT_FALSE(PasteLinesAtPoint(0));
    kit::DisarmFailure();
    UnlockChartBlocks();
    EXPECT_SAME_CHART(before, kit::CaptureChart());

    // The paste click adds a line first when the last line ends the storage.
    ASSERT_EQ(S().nLastLine, S().nLineCapacity);
    kit::ExpectMessage(80, kit::Icon::Stop, Chart().window);
    kit::ArmFailure(1);
    EXPECT_FALSE(PasteLinesClick(0));
    kit::DisarmFailure();
    EXPECT_EQ(Names({0, 1, 2, 3, 4, 5, 6}, 7), LineNames());
}

// The click form also marks the chart as modified and sets the cursor. The made-up arrow handle
// 321 shows which cursor was set last.
TEST_F(PasteLines, ThePasteClickPastesAndMarksTheChart) {
    Fill(6);
    CopyToBuffer({1});
    Layout();
    S().Select_LineNo = 3;
    // The call count is a global, so it starts from zero here.
    nSetCursorCachedCalls = 0;
    hcurArrow = HCURSOR(321);
    ASSERT_TRUE(PasteLinesClick(0));
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(1, nSetCursorCachedCalls);
    EXPECT_EQ(HCURSOR(321), hcurCachedLast) << "the arrow cursor is back";
    EXPECT_EQ("L1", CellText(3));
    UnlockChartBlocks();
    // The buffer is not used up by a paste, so the same lines can be pasted again.
    EXPECT_TRUE(LinesAvailableForPaste());
    hcurArrow = HCURSOR{};
}

// Pasting lines, inserting a line and pasting a symbol each report message 58 when the blocks are
// not locked. The snapshot shows that none of them changed the chart before giving up.
TEST_F(PasteLines, UnlockedBlocksAreAProgramError) {
    Fill(6);
    CopyToBuffer({1});
    Layout();
    S().Select_LineNo = 3;
    const kit::Snapshot before = kit::CaptureChart();
    kit::ExpectMessage(58, kit::Icon::Plain, Chart().window);
    EXPECT_FALSE(PasteLinesAtPoint(0));
    kit::ExpectMessage(58, kit::Icon::Plain, Chart().window);
    EXPECT_FALSE(InsertTaskLine(1));
    kit::ExpectMessage(58, kit::Icon::Plain, Chart().window);
    PasteSymbol(0, 3, 0);
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    // An empty buffer pastes nothing.
    nPasteLast = -1;
    // nPasteLast is the index of the last buffered line, so -1 stands for an empty buffer; here
    // the blocks are locked and the paste still returns FALSE.
    EXPECT_FALSE(Paste(0));
    EXPECT_FALSE(LinesAvailableForPaste());
    EXPECT_SAME_CHART(before, kit::CaptureChart());
}

} // namespace
