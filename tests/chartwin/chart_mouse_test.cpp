// The select tool through the harness: input queued by the driver and routed by the
// window layer to the chart panes.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "render/chart_mapping.h"
#include "tests/kit/builder.h"

namespace {

class Mouse : public kit::ChartHarness {
protected:
    // The symbol at (line, pos) of the open chart: month, day, year, hour, minute, shape.
    std::vector<int> symbolAt(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        const int32_t sym = SymbolAt(s, line, pos);
        if (sym < 0) return {};
        const SYM1& a = s.lpSym1[sym];
        return {a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymHour, static_cast<int>(s.lpSym3[sym].lSymMinute), a.nSymShape};
    }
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
    Open([](SCHED& s) { s.bHourly = 0; });
    S().nCurSymShape = 4;
    const int from = xOfDate(2, 1, 1991), to = xOfDate(3, 15, 1991);
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    const auto before = capture();
    press(ptOnLine(3, from));
    EXPECT_EQ(3, S().Select_LineNo) << "the nearest line is the one dragged along";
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

} // namespace
