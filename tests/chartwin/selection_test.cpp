// Selection through the harness: symbol and line lists, ClearSelection's cases, the
// feedback of every kind removed without a trace, the page-number header's count and the
// line-area redraw test; and the hit tests over zoom, tool and the frozen view.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/column_click.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "chartwin/selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/task_lines.h"
#include "files/codec.h"
#include "render/chart_mapping.h"
#include "render/page_decor.h"
#include "shell/commands.h"
#include "tests/kit/builder.h"
#include "tests/kit/message_expect.h"

#include <cstring>

namespace {

class Selection : public kit::ChartHarness {};

TEST_F(Selection, ShiftClicksListFiftySymbolsAndFortyLines) {
    Open([](SCHED& s) {
        s.nLinesPerPage = 20;
        kit::ChartBuilder b;
        for (int line = 0; line < 17; ++line)
            for (int d = 0; d < 3; ++d) b.Symbol(line, Dated(2 + d, 1, 1991));
    });
    int clicks = 0;
    for (int line = 0; line < 17; ++line)
        for (int p = 0; p < 3; ++p, ++clicks) press(ptSymbol(line, p), MK_SHIFT);
    ASSERT_EQ(51, clicks);
    EXPECT_EQ(49, S().nSelSymLast) << "50 listed";
    EXPECT_EQ(SEL_SYMBOL, S().nSelKind);
    EXPECT_EQ(16, S().Select_LineNo) << "the 51st is selected";
    EXPECT_EQ(1, bSymbolBoxShown) << "and boxed";
    // A plain click starts a list of one.
    press(ptSymbol(2, 1));
    EXPECT_EQ(0, S().nSelSymLast);
    // Line clicks in the cells: 41 Shift-clicks list 40.
    press(ptCell(0, 0, 0));
    for (int i = 1; i <= 40; ++i) press(ptCell(0, 0, i % 15), MK_SHIFT); // the lines the pane shows
    EXPECT_EQ(39, S().nSelLineLast);
    EXPECT_EQ(SEL_LINE, S().nSelKind);
}

TEST_F(Selection, ClearSelectionCases) {
    Open([](SCHED&) { kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Cell(4, 0, 0, "four"); });
    // A line selected, its cells not highlighted: nothing at all, no menu refresh.
    SCHED& s = S();
    s.nSelKind = SEL_LINE;
    s.Select_LineNo = 4;
    bLineHighlighted = 0;
    const auto before = capture();
    ClearSelection();
    EXPECT_EQ(SEL_LINE, S().nSelKind);
    EXPECT_EQ(before, capture());
    // A single selected line: the kind goes, the line stays the current line.
    press(ptCell(0, 0, 4));
    ASSERT_EQ(1, bLineHighlighted);
    S().nSelLineLast = -1;
    ClearSelection();
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(4, S().Select_LineNo);
    // With a list the line is forgotten too.
    press(ptCell(0, 0, 4));
    ClearSelection();
    EXPECT_EQ(-1, S().Select_LineNo);
    EXPECT_EQ(-1, S().nSelLineLast);
    // Shift held keeps highlights and lists: only the kind goes.
    press(ptSymbol(3, 0));
    ASSERT_EQ(0, S().nSelSymLast);
    kit::Key(VK_SHIFT); // a press of Shift alone leaves it up again
    {
        // Hold Shift through the window layer's key state.
        QueueKeyInput(VK_SHIFT, TRUE);
        Pump();
        ClearSelection();
        QueueKeyInput(VK_SHIFT, FALSE);
        Pump();
    }
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(0, S().nSelSymLast);
    EXPECT_EQ(1, bSymbolBoxShown);
}

TEST_F(Selection, TheFrozenViewLeavesATitleSelected) {
    Open([](SCHED& s) { kit::ChartBuilder().Cell(4, 0, 0, "four"); (void)s; });
    freeze(true);
    ASSERT_EQ(1, S().bFrozen);
    S().nSelKind = SEL_TITLE1;
    ClearSelection();
    EXPECT_EQ(SEL_TITLE1, S().nSelKind);
}

TEST_F(Selection, EveryFeedbackRemovedLeavesNoTrace) {
    Open([](SCHED& s) {
        s.bShowPageNumber = 1;
        s.bShowAsOfDate = 1;
        kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Cell(4, 0, 0, "four");
    });
    const Surface clean = pixels();
    // The symbol box (its label is drawn again on an opaque background).
    press(ptSymbol(3, 0));
    ASSERT_EQ(1, bSymbolBoxShown);
    EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels()));
    ClearSelection();
    expectNoFeedback({}, {labelArea(3, 0)});
    // The page number and the as-of date.
    press(ptPageNumber());
    ASSERT_EQ(SEL_PAGENUMBER, S().nSelKind);
    EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels()));
    ClearSelection();
    expectSame(clean, pixels(), "the page number drawn plain again");
    press(ptAsOf());
    ASSERT_EQ(SEL_ASOFDATE, S().nSelKind);
    EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels()));
    ClearSelection();
    expectSame(clean, pixels(), "the as-of date drawn plain again");
    // A column's body: inverted and back.
    InvertColumnBody(mainPane(), 0, 0);
    EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels()));
    InvertColumnBody(mainPane(), 0, 0);
    expectSame(clean, pixels(), "the column inverted twice");
    // A line's cells: highlighted and back.
    press(ptCell(0, 0, 4));
    EXPECT_EQ(1, bLineHighlighted);
    EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels()));
    ClearSelection();
    expectSame(clean, pixels(), "the line's cells drawn plain again");
}

TEST_F(Selection, TheHeadingBandSelectsAColumnAndInvertsIt) {
    Open();
    const Surface clean = pixels();
    // In the plain chart the band lies above the bottom of the (empty) title block, which
    // a press tests first; the band's own routine is called here.
    const POINT band = ptHeadingBand(0, 1);
    ASSERT_EQ(1, HitColumnHeadingBand(mainPane(), WM_LBUTTONDOWN, band.x, band.y));
    SelectColumnAtPoint(mainPane(), WM_LBUTTONDOWN, band.x, band.y);
    EXPECT_EQ(SEL_COLUMN, S().nSelKind);
    EXPECT_EQ(0, S().nSelColSide);
    EXPECT_EQ(1, S().nSelColIndex);
    EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels()));
    press(ptOnLine(3, xOfDate(3, 1, 1991)));
    expectSame(clean, pixels(), "the body inverted back by the next press");
    // An edge of a column selects none; one pixel inside does.
    ClearSelection();
    const int edge = ptChart(S().nColRightX[1], 0).x;
    SelectColumnAtPoint(mainPane(), WM_LBUTTONDOWN, edge, band.y);
    EXPECT_NE(SEL_COLUMN, S().nSelKind);
    SelectColumnAtPoint(mainPane(), WM_LBUTTONDOWN, edge - 1, band.y);
    EXPECT_EQ(SEL_COLUMN, S().nSelKind);
    ClearSelection();
    // The band's rectangle: top edge inside, bottom edge outside.
    EXPECT_EQ(1, HitColumnHeadingBand(mainPane(), 0, band.x, PaneY(S().nLinesTop - 100)));
    EXPECT_EQ(0, HitColumnHeadingBand(mainPane(), 0, band.x, PaneY(S().nLinesTop)));
    // Outside the select and object tools the band never answers.
    tool(TOOL_TEXT);
    EXPECT_EQ(0, HitColumnHeadingBand(mainPane(), WM_LBUTTONDOWN, band.x, band.y));
    EXPECT_EQ(0, HitColumnBorder(mainPane(), WM_LBUTTONDOWN, 0, 0));
    EXPECT_EQ(-1, S().nColDragSide);
}

TEST_F(Selection, ThePageNumberCountsPages) {
    Open();
    SCHED& s = S();
    s.nLinesPerPage = 10;
    s.nLastLine = 24;
    EXPECT_NE(std::string::npos, PageNumberText(s).find(" 1 of 3"));
    s.nLastLine = 19;
    EXPECT_NE(std::string::npos, PageNumberText(s).find(" 1 of 2"));
    s.nLinesPerPage = 20;
}

TEST_F(Selection, TheLineAreaRedrawTest) {
    Open([](SCHED&) {
        kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Symbol(5, Dated(2, 5, 1991));
        b.Link(5, 0, 3, 0);
    });
    SCHED& s = S();
    LockChartBlocks();
    s.Select_LineNo = 3;
    s.nSelSymbol = 0;
    EXPECT_EQ(1, NeedsLineAreaRedraw()) << "linked from another line";
    s.bHideTaskLinks = 1;
    EXPECT_EQ(0, NeedsLineAreaRedraw()) << "never with the links hidden";
    s.bHideTaskLinks = 0;
    s.Select_LineNo = 7;
    s.nSelSymbol = -1;
    EXPECT_EQ(0, NeedsLineAreaRedraw());
    s.Select_LineNo = 99;
    EXPECT_EQ(1, NeedsLineAreaRedraw()) << "no such line";
}

TEST(CountBufferLines, CountsCarriageReturns) {
    const struct {
        const char* text;
        int lines;
    } rows[] = {{"", 1}, {"a\r\nb", 2}, {"a\r\n", 1}, {"a\n", 0}, {"a\r\rb", 2}, {"a\nb", 1}};
    for (const auto& r : rows) {
        std::memset(szFieldBuf, 0, sizeof szFieldBuf);
        std::strcpy(szFieldBuf, r.text);
        EXPECT_EQ(r.lines, CountBufferLines()) << r.text;
    }
}

// ---- hit tests -----------------------------------------------------------------------------

class HitTests : public kit::ChartHarness {};

TEST_F(HitTests, LineEdgesAndTiesOverEveryZoomAndTool) {
    Open([](SCHED& s) {
        s.nWorkStartHour = 8;
        kit::ChartBuilder b;
        b.Symbol(3, Dated(6, 1, 1991));
        b.Symbol(0, Dated(1, 1, 1991, 0, 7)); // before the working hour of the start day
    });
    for (int z : {0, 50, 75, 100, 200, 400})
        for (int t : {0, 1})
            for (bool frozen : {false, true}) {
                // The symbol checks use the main pane's own mapping, which the frozen view
                // narrows; they run unfrozen.
                SCOPED_TRACE(testing::Message() << "zoom " << z << " tool " << t << " frozen " << frozen);
                zoom(z);
                freeze(frozen);
                tool(t);
                SCHED& s = S();
                LockChartBlocks();
                const int top = PaneY(s.nLinesTop), bottom = PaneY(s.nLinesBottom);
                EXPECT_EQ(1, NearestLineAtY(top));
                EXPECT_EQ(0, NearestLineAtY(top - 1));
                EXPECT_EQ(1, NearestLineAtY(bottom));
                EXPECT_EQ(0, NearestLineAtY(bottom + 1));
                // Halfway between lines 4 and 5 (when the distance is even) the lower wins.
                const int y4 = PaneY(s.lpTaskLines[4].nLineY), y5 = PaneY(s.lpTaskLines[5].nLineY);
                if ((y5 - y4) % 2 == 0) {
                    ASSERT_EQ(1, NearestLineAtY((y4 + y5) / 2));
                    EXPECT_EQ(4, S().Select_LineNo);
                }
                if (frozen) continue;
                // The tolerance: at its distance a hit, one pixel further none.
                const int tol = t == 1                    ? LogicalToDeviceX(300)
                                : z == 100                ? LogicalToDeviceX(50)
                                : z == 200 || z == 400    ? LogicalToDeviceX(25)
                                                          : LogicalToDeviceX(150);
                LockChartBlocks();
                const POINT p = ptSymbol(3, 0);
                EXPECT_EQ(1, SymbolAtPoint(p.x + tol, p.y, 0));
                EXPECT_EQ(SEL_SYMBOL, S().nSelKind);
                EXPECT_EQ(0, SymbolAtPoint(p.x + tol + 1, p.y, 0));
                // Before the working hour of the start day: never hit.
                const POINT q = ptSymbol(0, 0);
                EXPECT_EQ(0, SymbolAtPoint(q.x, q.y, 0));
            }
    tool(0);
    freeze(false);
    zoom(100);
}

TEST_F(HitTests, TheStartDayAtTheWorkingHourIsHit) {
    Open([](SCHED& s) {
        kit::ChartBuilder().Symbol(0, Dated(1, 1, 1991, 0, s.nWorkStartHour));
    });
    SCHED& s = S();
    LockChartBlocks();
    const int32_t sym = SymbolAt(s, 0, 0);
    EXPECT_EQ(1, IsSymbolOnOrAfterStart(sym));
    s.lpSym1[sym].nSymHour = static_cast<int16_t>(s.nWorkStartHour - 1);
    s.lpSym3[sym].lSymMinute = 59;
    EXPECT_EQ(0, IsSymbolOnOrAfterStart(sym));
}

TEST_F(HitTests, FixedAreasInTheirOrder) {
    Open([](SCHED& s) {
        s.bShowPageNumber = 1;
        s.bShowAsOfDate = 1;
    });
    SCHED& s = S();
    // Above the heading band: left of the date area the page number.
    press(ptPageNumber());
    EXPECT_EQ(SEL_PAGENUMBER, S().nSelKind);
    // Right of the as-of header's left edge the as-of click.
    press(ptAsOf());
    EXPECT_EQ(SEL_ASOFDATE, S().nSelKind);
    // Between them the press goes on (to the heading rows and the lines).
    const POINT between{(PaneX(s.nDateLeft) + S().nAsOfTextLeft) / 2, PaneY(S().nHeadTop) - 2};
    press(between);
    EXPECT_NE(SEL_PAGENUMBER, S().nSelKind);
    EXPECT_NE(SEL_ASOFDATE, S().nSelKind);
    // The title strip of FixedAreaClick: only between chart x 4000 and 5000.
    S().aTitleLineY = {40, 40, 40};
    ptMouse = POINT{LogicalToDeviceX(4500), 30};
    kit::ExpectDialog("TITLSCREEN", kit::DialogScript().Cancel());
    EXPECT_EQ(1, FixedAreaClick(mainPane(), WM_LBUTTONDBLCLK)) << "the title's dialog opens";
    S().nSelKind = -1;
    ptMouse = POINT{LogicalToDeviceX(3900), 30};
    S().nAsOfTextTop = 0;
    (void)FixedAreaClick(mainPane(), WM_LBUTTONDBLCLK); // no dialog outside the strip
    EXPECT_EQ(std::vector<std::string>{"TITLSCREEN"}, kit::ShownDialogs());
}

} // namespace
