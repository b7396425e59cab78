// The select tool through the harness: input queued by the driver and routed by the
// window layer to the chart panes.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "render/chart_mapping.h"
#include "tests/kit/builder.h"
#include "tests/kit/message_expect.h"
#include "core/line_edit.h"
#include "core/cut_copy_lines.h"
#include "core/paste_buffer.h"
#include "render/output.h"
#include "shell/commands.h"
#include "shell/program_state.h"

namespace {

// Plays mouse input on the chart panes and checks the stored symbols, the drag globals and the
// painted pane. A press picks the line or symbol under it, the moves that follow are counted until
// the drag arms, and the release turns an armed drag into a symbol at the date under the pointer;
// a release over the scroll bar drops it. The drag state lives in globals that all panes share, so
// a drag can begin in one chart and end in another. Later tests cover the zoom and tool buttons
// and the press that pastes lines.
class Mouse : public kit::ChartHarness {
protected:
    // The symbol at (line, pos) of the open chart: month, day, year, hour, minute, shape.
    std::vector<int> symbolAt(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        // SymbolAt turns a line and position into an index that lpSym1, lpSym2 and lpSym3 share. A
        // negative one means no such symbol; the empty vector then fails the comparison instead of
        // the blocks being read out of range.
        const int32_t sym = SymbolAt(s, line, pos);
        if (sym < 0) return {};
        const SYM1& a = s.lpSym1[sym];
        return {a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymHour, static_cast<int>(s.lpSym3[sym].lSymMinute), a.nSymShape};
    }
    // Positions count from 0, so -1 is an empty line and 1 a line with two symbols.
    int lastSym(int line) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpTaskLines[line].nLastSym;
    }
};

TEST_F(Mouse, TheHarnessOpensTheChartMaximised) {
    Open();
    const SIZE size = mainPaneSize();
    EXPECT_GT(size.cx, 600);
    EXPECT_GT(size.cy, 400);
    EXPECT_EQ(100, S().nZoom);
    const int x = xOfDate(3, 15, 1991);
    EXPECT_GT(x, ptChart(S().nDateLeft, 0).x);
    EXPECT_LT(x, ptChart(S().nDateRight, 0).x);
    EXPECT_EQ(-1, xOfDate(3, 15, 1992)) << "outside the chart's span";
}

TEST_F(Mouse, ADragAlongALineAddsASymbolAtTheReleaseDate) {
    // With bHourly 0 the dropped symbol gets hour 12 and minute 0, so the whole date and time can
    // be compared without regard to the exact pixel.
    Open([](SCHED& s) { s.bHourly = 0; });
    S().nCurSymShape = 4;
    const int from = xOfDate(2, 1, 1991), to = xOfDate(3, 15, 1991);
    // xOfDate gives -1 for a date outside the chart's span, which would make the drag below
    // meaningless.
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    const auto before = capture();
    press(ptOnLine(3, from));
    EXPECT_EQ(3, S().Select_LineNo) << "the nearest line is the one dragged along";
    // The second argument is the number of moves. The count runs on across calls: 8 here and 1 in
    // the next call make the ninth, which arms the add.
    dragTo(ptOnLine(3, to), 8);
    EXPECT_NE("addcur", cursor()) << "not before the ninth move";
    dragTo(ptOnLine(3, to), 1);
    EXPECT_EQ("addcur", cursor());
    release();
    EXPECT_EQ((std::vector<int>{3, 15, 1991, 12, 0, 4}), symbolAt(3, 0));
    EXPECT_EQ(0, lastSym(3));
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(0, bSymbolDragArmed);
    expectNoFeedback();
    const auto after = capture();
    const auto changed = diff(before, after);
    EXPECT_NE(changed.end(), std::find(changed.begin(), changed.end(), "line 3 position 0 sym1"));
}

TEST_F(Mouse, HeldInputIsRoutedAtTheNextPump) {
    Open([](SCHED& s) { s.bHourly = 0; });
    holdPaints();
    press(ptOnLine(3, xOfDate(2, 1, 1991)));
    dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 9);
    release();
    EXPECT_EQ(0, bMouseDown) << "nothing routed yet";
    holdPaints(false);
    EXPECT_EQ(0, lastSym(3));
}

TEST_F(Mouse, FiveMovesDoNotArmTheAdd) {
    Open();
    const int from = xOfDate(2, 1, 1991), to = xOfDate(3, 15, 1991);
    press(ptOnLine(3, from));
    dragTo(ptOnLine(3, to), 5);
    release();
    EXPECT_EQ(-1, lastSym(3));
    expectNoFeedback();
}

TEST_F(Mouse, ADropLeftOfTheDateAreaKeepsTheAddArmed) {
    Open();
    const int from = xOfDate(2, 1, 1991);
    press(ptOnLine(3, from));
    dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 9);
    // 20 pixels left of the date area there is no date to give a symbol. Nothing is added, yet the
    // add stays armed, unlike a release over the scroll bar, which clears it.
    moveTo(ptOnLine(3, ptChart(S().nDateLeft, 0).x - 20));
    releaseAt(ptOnLine(3, ptChart(S().nDateLeft, 0).x - 20));
    EXPECT_EQ(-1, lastSym(3));
    EXPECT_EQ(1, bSymbolDragArmed);
}

TEST_F(Mouse, AReleaseOverTheScrollBarCancelsTheDrag) {
    Open();
    const Surface clean = pixels();
    press(ptOnLine(3, xOfDate(2, 1, 1991)));
    dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 9);
    ncRelease(mainPane(), HTVSCROLL);
    EXPECT_EQ(0, bSymbolDragArmed);
    EXPECT_EQ(-1, lastSym(3));
    repaint();
    expectSame(clean, pixels(), "the pane as before the drag");
}


TEST_F(Mouse, ADragFromASelectedSymbolWithAConnectorEntryAddsAJoinedSymbol) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        kit::ChartBuilder().Symbol(3, Dated(2, 1, 1991));
    });
    // The chosen connector entry becomes the style of the join, checked below as nNextStyle 2.
    S().nCurConnEntry = 2;
    press(ptSymbol(3, 0));
    ASSERT_EQ(SEL_SYMBOL, S().nSelKind);
    dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 9);
    EXPECT_EQ("concur", cursor());
    release();
    ASSERT_EQ(1, lastSym(3));
    SCHED& s = S();
    LockChartBlocks();
    const SYM2& start = s.lpSym2[SymbolAt(s, 3, 0)];
    // nNextSym holds a position on the line, not an index into the symbol blocks. March 15 sorts
    // after February 1, so the new symbol stands at position 1.
    EXPECT_EQ(1, start.nNextSym) << "joined to the new symbol's position after the sort";
    EXPECT_EQ(2, start.nNextStyle);
    EXPECT_EQ((std::vector<int>{3, 15, 1991, 12, 0, 0}), symbolAt(3, 1));
    // A second joined add fills the second connector.
    press(ptSymbol(3, 0));
    // April 20 sorts last, at position 2, so the first join still points at position 1 and needs
    // no renumbering.
    dragTo(ptOnLine(3, xOfDate(4, 20, 1991)), 9);
    release();
    SCHED& t = S();
    LockChartBlocks();
    EXPECT_EQ(1, t.lpSym2[SymbolAt(t, 3, 0)].nNextSym);
    EXPECT_EQ(2, t.lpSym2[SymbolAt(t, 3, 0)].nNextSym2);
    expectNoFeedback({}, {labelArea(3, 0)});
}

TEST_F(Mouse, WithoutAConnectorEntryTheSourceBoxGoesAndTheNewSymbolStandsAlone) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        kit::ChartBuilder().Symbol(3, Dated(2, 1, 1991));
    });
    S().nCurConnEntry = -1;
    press(ptSymbol(3, 0));
    ASSERT_EQ(1, bSymbolBoxShown);
    dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 3);
    EXPECT_EQ(1, bSymbolBoxShown) << "each move counts twice on a symbol: 6 counted after 3";
    // Six moves in all now count as 12, past the nine that arm an add.
    dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 3);
    EXPECT_EQ(0, bSymbolBoxShown) << "the source box is removed once the add arms";
    release();
    ASSERT_EQ(1, lastSym(3));
    SCHED& s = S();
    LockChartBlocks();
    EXPECT_EQ(-1, s.lpSym2[SymbolAt(s, 3, 0)].nNextSym);
    expectNoFeedback({}, {labelArea(3, 0)});
}

TEST_F(Mouse, TheObjectToolMovesTheSymbolToTheReleaseDate) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Symbol(3, Dated(3, 1, 1991));
    });
    tool(TOOL_OBJECTS);
    press(ptSymbol(3, 0));
    ASSERT_EQ(SEL_SYMBOL, S().nSelKind);
    // With the object tool a press on a symbol and a drag move that symbol instead of adding one,
    // and three moves are enough.
    dragTo(ptOnLine(3, xOfDate(4, 10, 1991)), 3);
    release();
    // The symbol dragged from February 1 to April 10 passes the one at March 1, so the two change
    // positions.
    EXPECT_EQ((std::vector<int>{3, 1, 1991, 12, 0, 0}), symbolAt(3, 0)) << "the line is sorted again";
    EXPECT_EQ((std::vector<int>{4, 10, 1991, 12, 0, 0}), symbolAt(3, 1));
    EXPECT_EQ(0, bUnscaledDrawing);
    expectNoFeedback();
}

TEST_F(Mouse, InDependencyModeTheLinkedSymbolsFollow) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        s.bDependencyMode = 1;
        kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Symbol(5, Dated(2, 11, 1991));
        b.Link(3, 0, 5, 0);
    });
    tool(TOOL_OBJECTS);
    press(ptSymbol(3, 0));
    dragTo(ptOnLine(3, xOfDate(2, 6, 1991)), 3);
    release();
    EXPECT_EQ((std::vector<int>{2, 6, 1991, 12, 0, 0}), symbolAt(3, 0));
    EXPECT_EQ((std::vector<int>{2, 16, 1991, 12, 0, 0}), symbolAt(5, 0)) << "five work days later too";
    EXPECT_EQ(-1, S().nSelKind);
}

TEST_F(Mouse, AutoScrollStepsOncePerExcursionOntoTheBar) {
    Open();
    // Narrowed so that the scroll bar lies over the date area; with the pane maximised it can lie
    // beyond the right edge, where no scroll is made.
    resizeMainPane(800, 600);
    ASSERT_EQ(800, mainPaneSize().cx);
    const int16_t start = S().nScrollXRight;
    press(ptOnLine(3, xOfDate(2, 1, 1991)));
    dragTo(ptOnLine(3, xOfDate(3, 1, 1991)), 9);
    ASSERT_GT(xDragLine, 0);
    ncMove(mainPane(), HTVSCROLL);
    const int16_t first = S().nScrollXRight;
    EXPECT_GT(first, start);
    EXPECT_EQ(0, xDragLine) << "the drag line was erased before the scroll";
    ncMove(mainPane(), HTVSCROLL);
    EXPECT_EQ(first, S().nScrollXRight) << "no second step without a move in the pane";
    // A move back inside the pane allows the next step.
    moveTo(ptOnLine(3, xOfDate(3, 5, 1991)));
    ncMove(mainPane(), HTVSCROLL);
    // Both steps must be equal: a start of 100 and a first stop at 130 would call for 160 here.
    EXPECT_EQ(first + (first - start), S().nScrollXRight);
    ncRelease(mainPane(), HTVSCROLL);
    expectNoFeedback();
}

TEST_F(Mouse, AtFitInWindowNothingAutoScrolls) {
    Open();
    resizeMainPane(800, 600);
    zoom(0);
    press(ptOnLine(3, xOfDate(2, 1, 1991)));
    dragTo(ptOnLine(3, xOfDate(3, 1, 1991)), 9);
    // Read after the drag, so that only the move onto the bar could change it.
    const int16_t before = S().nScrollXRight;
    ncMove(mainPane(), HTVSCROLL);
    EXPECT_EQ(before, S().nScrollXRight);
    ncRelease(mainPane(), HTVSCROLL);
}

TEST_F(Mouse, ADragBegunInOneChartAndReleasedInAnotherAddsNothing) {
    Open();
    // Kept because CMD_NEW makes the second chart the active one, while the first must still be
    // checked at the end.
    const HWND a = chartWindow();
    const Surface clean = pixels();
    press(ptOnLine(3, xOfDate(2, 1, 1991)));
    dragTo(ptOnLine(3, xOfDate(3, 1, 1991)), 9);
    ASSERT_GT(xDragLine, 0);
    // A second chart beside the first, tiled so that both show.
    Command(CMD_NEW);
    const HWND b = ActiveChart();
    ASSERT_NE(a, b);
    Command(CMD_TILEVERT);
    const HWND paneB = Chart(b).hwndMainPane;
    kit::Release(paneB, POINT{40, 40});
    EXPECT_EQ(0, bMouseDown);
    EXPECT_EQ(0, bSymbolDragArmed);
    SCHED& sa = Chart(a);
    LockChartBlocks();
    EXPECT_EQ(-1, sa.lpTaskLines[3].nLastSym);
    SCHED& sb = Chart(b);
    LockChartBlocks();
    // The smaller of the last line and the capacity bounds the loop, which keeps the reads inside
    // the line table.
    for (int n = 0; n <= std::min<int>(sb.nLastLine, sb.nLineCapacity); ++n) EXPECT_EQ(-1, sb.lpTaskLines[n].nLastSym);
    (void)clean;
}

TEST_F(Mouse, TheRightButtonTogglesFitInWindowAroundTheClick) {
    Open();
    const POINT p = ptOnLine(10, xOfDate(6, 1, 1991));
    rclick(p);
    EXPECT_EQ(0, S().nZoom);
    EXPECT_EQ(100, nSavedZoom);
    // At zoom 0 the same date and line lie on other pixels, so the point is worked out again.
    const POINT q = ptOnLine(10, xOfDate(6, 1, 1991));
    // Converted before the second click, while the fit-in-window scale still holds; that click
    // brings back 100.
    const int expectedX = DeviceToLogicalX(static_cast<int16_t>(q.x));
    rclick(q);
    EXPECT_EQ(100, S().nZoom);
    EXPECT_EQ(expectedX, ptZoomCentre.x) << "one zoom point";
    // Compares addresses: both names must stand for one variable, not for two that happen to be
    // equal.
    EXPECT_EQ(&ptZoomCentre, &ptMouseChart);
    EXPECT_EQ(0, S().bRecentre) << "the next paint centred on it";
}

TEST_F(Mouse, ASavedZoomOutsideTheMenuSendsNothing) {
    Open();
    zoom(0);
    // From fit in window the click would go to the saved zoom, but 66 is not one the menu offers,
    // so the zoom stays 0.
    nSavedZoom = 66;
    rclick(POINT{400, 300});
    EXPECT_EQ(0, S().nZoom);
}

TEST_F(Mouse, AutoScrollDoesNothingBeyondTheDateAreasRightEdge) {
    Open();
    // Maximised at 100 % the scroll bar lies right of the date area's right edge.
    press(ptOnLine(3, xOfDate(2, 1, 1991)));
    dragTo(ptOnLine(3, xOfDate(3, 1, 1991)), 9);
    POINT bar{0, 0};
    RECT w{};
    GetWindowRect(mainPane(), &w);
    bar.x = w.right - 3;
    // GetWindowRect gives screen coordinates and takes in the scroll bar; the point 3 pixels
    // inside the right edge must become a client point before it is compared with ptChart.
    ScreenToClient(mainPane(), &bar);
    if (bar.x <= ptChart(S().nDateRight, 0).x) GTEST_SKIP() << "the date area reaches under the bar here";
    const int16_t before = S().nScrollXRight;
    ncMove(mainPane(), HTVSCROLL);
    EXPECT_EQ(before, S().nScrollXRight);
    ncRelease(mainPane(), HTVSCROLL);
}

TEST_F(Mouse, TheRightButtonDoesNothingInTheFrozenView) {
    Open();
    freeze(true);
    ASSERT_EQ(1, S().bFrozen);
    rclick(POINT{400, 300});
    EXPECT_EQ(100, S().nZoom);
}

TEST_F(Mouse, TheMiddleButtonAdvancesTheTool) {
    Open();
    S().bCellEdit = 1;
    mclick(POINT{400, 300});
    EXPECT_EQ(TOOL_OBJECTS, S().nTool);
    EXPECT_EQ(0, S().bCellEdit) << "editing ended";
}

TEST_F(Mouse, APastePressPastesAtThePressAndDisarms) {
    Open([](SCHED&) { kit::ChartBuilder().Cell(2, 0, 0, "copied"); });
    SCHED& s = S();
    // nSelLineLast is the index of the last entry in aSelLines, so 0 selects one line and -1, set
    // further down, none.
    s.nSelLineLast = 0;
    s.aSelLines[0] = 2;
    s.Select_LineNo = 2;
    bCopyOnly = 1;
    LockChartBlocks();
    ASSERT_TRUE(CutCopySelectedLines());
    UnlockChartBlocks();
    s.nSelLineLast = -1;
    s.Select_LineNo = -1;
    bPasteHasLines = 1;
    Command(CMD_PASTELINE);
    ASSERT_EQ(1, bPasteArmed);
    press(ptOnLine(6, xOfDate(3, 1, 1991)));
    release();
    EXPECT_EQ(0, bPasteArmed);
    EXPECT_EQ(1, S().bModified);
    const auto state = capture();
    std::vector<int> copies;
    for (int n = 0; n <= S().nLastLine; ++n)
        if (state.count("line " + std::to_string(n) + " cell 0") &&
            state.at("line " + std::to_string(n) + " cell 0") == state.at("line 2 cell 0"))
            copies.push_back(n);
    // Where the lines go is the line-editing click's own rule (PastePosition).
    EXPECT_EQ(2u, copies.size()) << "the copied line is pasted once";
}

TEST_F(Mouse, APastePressAtTheLineLimitOnlyDisarms) {
    Open();
    S().nLastLine = 7999;
    bPasteArmed = 1;
    const auto before = capture();
    press(ptOnLine(6, xOfDate(3, 1, 1991)));
    EXPECT_EQ(0, bPasteArmed);
    // Only the number was raised above, with no lines added for it, so it is put back before the
    // fixture is torn down.
    S().nLastLine = 19;
}

} // namespace
