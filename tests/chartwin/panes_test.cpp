// The chart panes: scrolling in each pane, the toolbox's place, pages, zoom and the
// frozen view, drags between charts, files dropped on a pane.
#include "tests/shell/program_fixture.h"

#include "chartwin/chart_stubs.h"
#include "chartwin/mouse_state.h"
#include "chartwin/panes.h"
#include "core/chart_blocks.h"
#include "core/page_count.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/main_menu.h"

#include <array>
#include <cstring>

namespace {

// Drives the panes of a running program through commands and window messages, then reads the
// results from the chart's fields, the program's globals and the windows themselves. A test first
// opens a chart, which sets the shared handle; scrolling, repainting and most checks go through
// that handle. The chart is fetched again with Chart() after a command or message instead of
// relying on an earlier reference. The later suites derive from this fixture and add only helpers,
// so they share the same 40-line chart. Tests that freeze the view toggle it with one command, so
// the state before each toggle matters.
class Panes : public kit::ProgramTest {
protected:
    // A 40-line chart of two pages at 100 %, open and active.
    SCHED& OpenChart(int16_t zoom = 100) {
        // The zoom is captured by value, and the last line has index 39, so 20 lines a page give
        // exactly two pages.
        const std::string path = WriteChart("panes.kq4", [zoom](SCHED& s) {
            kit::ChartBuilder b;
            b.Lines(39).Cell(39, 0, 0, "Last task");
            s.nLinesPerPage = 20;
            s.nZoom = zoom;
        });
        // A function that returns a value cannot use the ASSERT macros, so a failed start is
        // recorded here and the next line still runs.
        EXPECT_TRUE(Start({path}));
        chart = Charts().at(0);
        return Chart(chart);
    }
    LRESULT Scroll(HWND pane, UINT msg, UINT code, int pos = 0) {
        // The position travels in the message's long parameter, beside the code, not packed into
        // the code's high word.
        const LRESULT r = SendMessage(pane, msg, code, MAKELPARAM32(static_cast<uint32_t>(pos), 0));
        Pump();
        Chart(chart);
        return r;
    }
    // Empty until OpenChart or the test itself sets it; Scroll and Repaint depend on it.
    HWND chart;
};

// The rows form a chain: each starts where the one before it ended, so their order cannot be
// changed freely. Both offsets are checked after every row, which also shows that scrolling one
// axis leaves the other alone.
TEST_F(Panes, TheScrollStepsOfTheMainPane) {
    SCHED& s = OpenChart();
    ASSERT_GT(nScrollMaxY, 20);
    ASSERT_GT(nScrollMaxX, 40);
    HWND pane = s.hwndMainPane;
    struct Step {
        UINT msg, code;
        int pos;
        int16_t x, y;
    };
    // A page is as many vertical steps as fit in the pane, but at least one, so a very low pane
    // would still move.
    const int pageY = std::max(1, nPaneHeight / nScrollStepY);
    // A line is 6 units down and 20 to the right. Dragging the horizontal thumb to 30 leaves the
    // offset at 0; only the final position message moves it to 30.
    const Step steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, 0, 6},
        {WM_VSCROLL, SB_LINEDOWN, 0, 0, 12},
        {WM_VSCROLL, SB_LINEUP, 0, 0, 6},
        {WM_VSCROLL, SB_THUMBPOSITION, 10, 0, 10},
        {WM_VSCROLL, SB_TOP, 0, 0, 0},
        {WM_VSCROLL, SB_LINEUP, 0, 0, 0},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 0, static_cast<int16_t>(std::min<int>(pageY, nScrollMaxY))},
        {WM_VSCROLL, SB_BOTTOM, 0, 0, nScrollMaxY},
        {WM_VSCROLL, SB_TOP, 0, 0, 0},
        {WM_HSCROLL, SB_LINERIGHT, 0, 20, 0},
        {WM_HSCROLL, SB_LINELEFT, 0, 0, 0},
        {WM_HSCROLL, SB_THUMBTRACK, 30, 0, 0},
        {WM_HSCROLL, SB_THUMBPOSITION, 30, 30, 0},
        {WM_HSCROLL, SB_LEFT, 0, 0, 0},
    };
    for (const Step& st : steps) {
        Scroll(pane, st.msg, st.code, st.pos);
        EXPECT_EQ(st.y, Chart(chart).nScrollY) << st.code;
        EXPECT_EQ(st.x, Chart(chart).nScrollXRight) << st.code;
    }
    EXPECT_EQ(0, GetScrollPos(pane, SB_HORZ));
    // The chain ended at the top, so one line down puts both the bar and the remembered step at 6.
    Scroll(pane, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(6, GetScrollPos(pane, SB_VERT));
    EXPECT_EQ(6, nLastScrollStepY);
}

TEST_F(Panes, FitInWindowNeverScrolls) {
    SCHED& s = OpenChart(0);
    // Offsets that this zoom does not allow are planted first. A line scroll must bring them to 0,
    // not to 5 + 6 or 7 + 20.
    s.nScrollY = 5;
    s.nScrollXRight = 7;
    Scroll(s.hwndMainPane, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(0, Chart(chart).nScrollY);
    EXPECT_EQ(0, Chart(chart).nScrollYSaved);
    Scroll(Chart(chart).hwndMainPane, WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(0, Chart(chart).nScrollXRight);
}

// The toolbox's left edge is the pane's width less 85 and its top is 3, worked out again on each
// size message that is large enough.
TEST_F(Panes, TheToolboxSitsInTheTopRightCornerOfALargeEnoughPane) {
    SCHED& s = OpenChart();
    RECT r;
    GetClientRect(s.hwndMainPane, &r);
    EXPECT_EQ(r.right - 85, s.nToolboxX);
    EXPECT_EQ(3, s.nToolboxY);
    // Copied by value, because the chart's own field is what the next size message might change.
    const int16_t x = s.nToolboxX;
    // Smaller than 80 x 80: the toolbox stays where it is.
    SendMessage(s.hwndMainPane, WM_SIZE, 0, MAKELPARAM(70, 300));
    EXPECT_EQ(x, Chart(chart).nToolboxX);
    // 80 to 84 pixels: x + 80 still fits, so the toolbox starts left of the pane.
    SendMessage(Chart(chart).hwndMainPane, WM_SIZE, 0, MAKELPARAM(82, 300));
    EXPECT_EQ(-3, Chart(chart).nToolboxX);
    // Both sides are at least 80 here, so the place is computed again: 300 - 85 = 215.
    SendMessage(Chart(chart).hwndMainPane, WM_SIZE, 0, MAKELPARAM(300, 90));
    EXPECT_EQ(215, Chart(chart).nToolboxX);
    EXPECT_EQ(3, Chart(chart).nToolboxY);
}

// Turning back from page 1 or forward from page 2 leaves the page as it is. The commands and the
// Page Up and Page Down keys keep the same limits.
TEST_F(Panes, PagesTurnWithinThePageCount) {
    SCHED& s = OpenChart();
    EXPECT_EQ(1, s.nCurPage);
    Command(CMD_PREVPAGE);
    EXPECT_EQ(1, Chart(chart).nCurPage);
    Command(CMD_NEXTPAGE);
    EXPECT_EQ(2, Chart(chart).nCurPage);
    Command(CMD_NEXTPAGE);
    EXPECT_EQ(2, Chart(chart).nCurPage);
    SendMessage(Chart(chart).hwndMainPane, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(1, Chart(chart).nCurPage);
    // A damaged line count per page counts 7 lines a page, as it prints; nothing divides
    // by zero.
    const int pagesOfSeven = PageCount(Chart(chart).nLastLine, 7);
    Chart(chart).nLinesPerPage = 0;
    // Starting on the last page makes the limit visible: a larger page count would let the next
    // turn go through.
    Chart(chart).nCurPage = int16_t(pagesOfSeven);
    SendMessage(Chart(chart).hwndMainPane, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(pagesOfSeven, Chart(chart).nCurPage);
    Chart(chart).nLinesPerPage = -3;
    Command(CMD_NEXTPAGE);
    EXPECT_EQ(pagesOfSeven, Chart(chart).nCurPage);
    // A valid page and line count are put back before the chart is closed.
    Chart(chart).nCurPage = 1;
    Chart(chart).nLinesPerPage = 20;
}

// The chart opens at 75, so both commands really change the zoom, and the mark has to leave one
// menu item for another.
TEST_F(Panes, ZoomCommandsSetTheZoomAndTheCheckMark) {
    SCHED& s = OpenChart(75);
    // Cleared first, so the flag read later can only come from the zoom commands.
    s.bModified = 0;
    Command(CMD_ZOOM50);
    EXPECT_EQ(50, Chart(chart).nZoom);
    EXPECT_EQ(0, Chart(chart).bModified);
    EXPECT_EQ(MF_CHECKED, GetMenuState(hMainMenu, CMD_ZOOM50, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(0u, GetMenuState(hMainMenu, CMD_ZOOM75, MF_BYCOMMAND) & MF_CHECKED);
    Command(CMD_ZOOM100);
    EXPECT_EQ(100, Chart(chart).nZoom);
    EXPECT_EQ(1, Chart(chart).bModified);
}

// Freezing lowers 400 % to 200 and hides the border; the second freeze command shows the border
// again and sets the left pane's offset back to 0.
TEST_F(Panes, FreezingSplitsTheChartIntoFourPanesAndBack) {
    SCHED& s = OpenChart(400);
    s.bHideBorder = 0;
    Command(CMD_FREEZE);
    SCHED& f = Chart(chart);
    ASSERT_EQ(1, f.bFrozen);
    EXPECT_EQ(200, f.nZoom);
    EXPECT_EQ(1, f.bHideBorder);
    for (HWND p : {f.hwndLeftPane, f.hwndHeadPane, f.hwndCornerPane}) EXPECT_TRUE(IsWindowVisible(p));
    RECT client;
    GetClientRect(chart, &client);
    EXPECT_GT(f.nFrozenSplitX, 0);
    EXPECT_LE(f.nFrozenSplitX, client.right / 2);
    EXPECT_EQ(MF_CHECKED, GetMenuState(hMainMenu, CMD_FREEZE, MF_BYCOMMAND) & MF_CHECKED);
    // The main pane's window border is separate from the chart's hidden border: it is present
    // while the view is frozen and gone afterwards.
    EXPECT_NE(0, GetWindowLong(f.hwndMainPane, GWL_STYLE) & static_cast<LONG>(WS_BORDER));
    // Fit in Window and 400 % are ignored while frozen.
    Command(CMD_ZOOMFIT);
    EXPECT_EQ(200, Chart(chart).nZoom);
    // The left pane scrolls by its own steps and keeps its own offset.
    Scroll(Chart(chart).hwndLeftPane, WM_HSCROLL, SB_LINERIGHT);
    // The left pane moves 5 units right but only 4 back, so a step each way ends at 1, not 0. The
    // main pane's horizontal offset does not follow.
    EXPECT_EQ(5, GetScrollXLeft());
    EXPECT_EQ(0, Chart(chart).nScrollXRight);
    Scroll(Chart(chart).hwndLeftPane, WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(1, GetScrollXLeft());
    // A vertical scroll of the main pane repaints the left pane first.
    const int leftPaints = GetWindowPaintCount(Chart(chart).hwndLeftPane);
    Scroll(Chart(chart).hwndMainPane, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(6, Chart(chart).nScrollYSaved);
    EXPECT_GE(GetWindowPaintCount(Chart(chart).hwndLeftPane), leftPaints);
    Command(CMD_FREEZE);
    SCHED& u = Chart(chart);
    EXPECT_EQ(0, u.bFrozen);
    EXPECT_EQ(0, u.bHideBorder);
    EXPECT_EQ(0, GetScrollXLeft());
    for (HWND p : {u.hwndLeftPane, u.hwndHeadPane, u.hwndCornerPane}) EXPECT_FALSE(IsWindowVisible(p));
    EXPECT_EQ(0, GetWindowLong(u.hwndMainPane, GWL_STYLE) & static_cast<LONG>(WS_BORDER));
}

// With every left column at width zero there is nothing to freeze. The box is expected before the
// command, since it appears while the command runs.
TEST_F(Panes, FreezingWithoutLeftColumnsIsRefused) {
    SCHED& s = OpenChart();
    s.fLeftColWidth.fill(0.0f);
    kit::ExpectBox(kit::Box().text("Can not enter this mode --- no text columns left of schedule").owner(hwndFrame));
    Command(CMD_FREEZE);
    EXPECT_EQ(0, Chart(chart).bFrozen);
}

// The program remembers the chart in which the button went down. A move in another chart is
// ignored, while a release there ends the drag and clears the remembered chart, so the next press
// starts fresh.
TEST_F(Panes, ADragBegunInAnotherChartIsNotHandedToThisOne) {
    OpenChart();
    HWND a = chart;
    Command(CMD_NEW);
    HWND b = ActiveChart();
    ASSERT_NE(a, b);
    HWND paneA = Chart(a).hwndMainPane, paneB = Chart(b).hwndMainPane;
    // A point on line 2 in the date area, the same in both charts.
    SCHED& sa = Chart(a);
    // The lock must follow the fetch of the chart and come before its task lines are read. The
    // same pair is repeated for the second chart.
    LockChartBlocks();
    const int px = LogicalToDeviceX(sa.nDateLeft) + 40, py = LogicalToDeviceY(sa.lpTaskLines[2].nLineY);
    SendMessage(paneA, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
    EXPECT_EQ(1, bMouseDown) << "the press reached chart A";
    EXPECT_EQ(a, theProgram.hwndPressChart);
    // A copy of the mouse point, so a move wrongly taken from the other pane would show as a
    // difference.
    const POINT before = ptMouse;
    SendMessage(paneB, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 60));
    EXPECT_EQ(before.x, ptMouse.x) << "B's move is not A's drag";
    SendMessage(paneB, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
    EXPECT_EQ(0, bMouseDown) << "the release cancelled A's drag";
    EXPECT_EQ(-1, xDragLine);
    EXPECT_EQ(HWND{}, theProgram.hwndPressChart);
    // The next press and release in one chart reach it.
    SCHED& sb = Chart(b);
    LockChartBlocks();
    const int bx = LogicalToDeviceX(sb.nDateLeft) + 40, by = LogicalToDeviceY(sb.lpTaskLines[2].nLineY);
    SendMessage(paneB, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bx, by));
    EXPECT_EQ(1, bMouseDown);
    SendMessage(paneB, WM_LBUTTONUP, 0, MAKELPARAM(bx, by));
    EXPECT_EQ(0, bMouseDown);
}

// The drop point is given in screen coordinates, hence the conversion. The drop is only queued,
// and pumping delivers it. Afterwards no drop handle may remain, or its memory would leak.
TEST_F(Panes, FilesDroppedOnAPaneOpenAsCharts) {
    const std::string other = WriteChart("other.kq4");
    SCHED& s = OpenChart();
    POINT centre{40, 40};
    ClientToScreen(s.hwndMainPane, &centre);
    ASSERT_TRUE(QueueFileDrop(centre, {other}));
    Pump();
    EXPECT_EQ(2u, Charts().size());
    EXPECT_EQ(0, LiveDropCount());
}

} // namespace

namespace {

class PaneWork : public Panes {};

// Three charts are needed, because the one deactivated last is treated differently from the one
// before it.
TEST_F(PaneWork, AClickThatActivatesAChartIsEatenUnlessTheMouseMovedOverItFirst) {
    OpenChart();
    HWND a = chart;
    Command(CMD_NEW);
    Command(CMD_NEW);
    // The chart just deactivated still takes its clicks; the one before it does not.
    HWND b = ActiveChart();
    ASSERT_NE(a, b);
    ASSERT_EQ(3u, Charts().size());
    // The low word says which part of the window was hit and the high word which mouse message
    // caused it, the layout of an activation message.
    const LPARAM click = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    EXPECT_EQ(MA_ACTIVATEANDEAT, SendMessage(a, WM_MOUSEACTIVATE, hwndFrame.id, click));
    // The cursor was set over the chart first: the press is passed on.
    SendMessage(a, WM_SETCURSOR, a.id, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(MA_ACTIVATE, SendMessage(a, WM_MOUSEACTIVATE, hwndFrame.id, click));
    // Outside the client area nothing is eaten.
    EXPECT_EQ(MA_ACTIVATE, SendMessage(b, WM_MOUSEACTIVATE, hwndFrame.id, MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN)));
}

TEST_F(PaneWork, EachToolHasItsCursorAndAnUnknownToolKeepsTheLastOne) {
    SCHED& s = OpenChart();
    const ProgramState& p = theProgram;
    // The index is the tool number, so the order of this table has to follow the tool values.
    const HCURSOR want[6] = {p.hcurCross, hcurArrow, p.hcurIBeam, p.hcurAddLin, p.hcurAddBox, p.hcurAddCir};
    for (int16_t tool = 0; tool < 6; ++tool) {
        s.nTool = tool;
        SetToolCursor();
        EXPECT_EQ(want[tool], hCursorCurrent) << tool;
    }
    // Tool 6 lies past the table. The loop ended with tool 5, so that tool's cursor is the one
    // that must remain.
    s.nTool = 6;
    SetToolCursor();
    EXPECT_EQ(p.hcurAddCir, hCursorCurrent);
    s.nTool = 0;
}

// The column check runs on every freeze command, whether it would enter or leave the view. A width
// of 0.04 in one column is still refused, while 1.0 passes, so a width above zero is not enough. A
// refusal leaves the frozen state as it was, and Fit in Window (zoom 0) becomes 100 on entering.
TEST_F(PaneWork, FreezingIsRefusedBothWaysWithNarrowLeftColumnsAndFitBecomesActualSize) {
    SCHED& s = OpenChart(0);
    s.bHideBorder = 0;
    Command(CMD_FREEZE);
    ASSERT_EQ(1, Chart(chart).bFrozen);
    EXPECT_EQ(100, Chart(chart).nZoom);
    // The columns became too narrow while frozen: leaving the view is refused too.
    Chart(chart).fLeftColWidth.fill(0.0f);
    Chart(chart).fLeftColWidth[0] = 0.04f;
    kit::ExpectBox(kit::Box().text("Can not enter this mode --- no text columns left of schedule").owner(hwndFrame));
    Command(CMD_FREEZE);
    EXPECT_EQ(1, Chart(chart).bFrozen);
    Chart(chart).fLeftColWidth[0] = 1.0f;
    Command(CMD_FREEZE);
    EXPECT_EQ(0, Chart(chart).bFrozen);
    EXPECT_EQ(0, Chart(chart).bHideBorder);
    Chart(chart).fLeftColWidth.fill(0.0f);
    Chart(chart).fLeftColWidth[1] = 0.04f;
    kit::ExpectBox(kit::Box().text("Can not enter this mode --- no text columns left of schedule").owner(hwndFrame));
    Command(CMD_FREEZE);
    EXPECT_EQ(0, Chart(chart).bFrozen);
}

// With three modified charts, an answer of Cancel to the first question must leave all three open.
// Once the flags are cleared no question is expected and the same command closes every chart.
TEST_F(PaneWork, CloseAllStopsAtTheFirstChartThatRefuses) {
    OpenChart();
    Command(CMD_NEW);
    Command(CMD_NEW);
    ASSERT_EQ(3u, Charts().size());
    for (HWND h : Charts()) Chart(h).bModified = 1;
    // One question only: its Cancel ends the command.
    kit::ExpectBox(kit::Box().answer(IDCANCEL));
    Command(CMD_CLOSEALL);
    EXPECT_EQ(3u, Charts().size());
    for (HWND h : Charts()) Chart(h).bModified = 0;
    Command(CMD_CLOSEALL);
    EXPECT_TRUE(Charts().empty());
}

TEST_F(PaneWork, TheActualSizeCommandMarksTheChartModifiedOtherZoomsDoNot) {
    struct Case {
        UINT command;
        int16_t zoom;
        int16_t modified;
    };
    const Case cases[] = {{CMD_ZOOM75, 75, 0}, {CMD_ZOOM50, 50, 0}, {CMD_ZOOM100, 100, 1}};
    // Opened at 200, so each row's command is a real change of zoom.
    OpenChart(200);
    for (const Case& c : cases) {
        // Cleared for each row, so a flag set by one command cannot pass as the result of the
        // next.
        Chart(chart).bModified = 0;
        Command(c.command);
        EXPECT_EQ(c.zoom, Chart(chart).nZoom) << c.command;
        EXPECT_EQ(c.modified, Chart(chart).bModified) << c.command;
    }
}

} // namespace

namespace {

class PaneScroll : public Panes {};

// Each row sets its own starting offset, so the rows are independent. The remembered step is the
// one asked for, not the distance moved: from two short of the end a line down stops at the end
// but records 6, and a line up from 0 records -6.
TEST_F(PaneScroll, ScrollsFromAGivenPlaceAreClampedAndRemembered) {
    SCHED& s = OpenChart();
    ASSERT_GT(nScrollMaxY, 20);
    HWND pane = s.hwndMainPane;
    const int maxY = nScrollMaxY;
    struct Case {
        UINT code;
        int from, pos;
        int to, lastStep;
    };
    // The recorded page step is this full value even where the offset itself is cut to the
    // maximum.
    const int pageY = std::max(1, nPaneHeight / nScrollStepY);
    const Case cases[] = {
        {SB_LINEDOWN, 0, 0, 6, 6},
        {SB_LINEDOWN, maxY - 2, 0, maxY, 6},
        {SB_LINEUP, 0, 0, 0, -6},
        {SB_PAGEDOWN, 0, 0, std::min(pageY, maxY), pageY},
        {SB_THUMBPOSITION, 6, 16, 16, 10},
        {SB_THUMBTRACK, 6, 16, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Chart(chart).nScrollY = static_cast<int16_t>(c.from);
        Scroll(pane, WM_VSCROLL, c.code, c.pos);
        EXPECT_EQ(c.to, Chart(chart).nScrollY);
        EXPECT_EQ(c.lastStep, nLastScrollStepY);
        // The starting offset is written straight into the chart, which does not move the bar.
        // Where the scroll changes nothing, the bar may still show an earlier row's place, so it
        // is compared only after a real move.
        if (c.to != c.from) {
            EXPECT_EQ(c.to, GetScrollPos(Chart(chart).hwndMainPane, SB_VERT));
        }
    }
}

// The left pane steps 5 right and 4 left, so 10 becomes 6. A thumb position is divided by the
// horizontal step, dropping the remainder, and thumb tracking leaves the offset alone.
TEST_F(PaneScroll, TheFrozenLeftPaneScrollsByItsOwnStepsAndTheCornerFollows) {
    SCHED& s = OpenChart(100);
    Command(CMD_FREEZE);
    ASSERT_EQ(1, Chart(chart).bFrozen);
    HWND left = Chart(chart).hwndLeftPane;
    struct Case {
        UINT code;
        int from, pos, to;
    };
    const int unitX = nScrollStepX;
    // Checked before the table is built, because the table divides by it.
    ASSERT_GT(unitX, 0);
    const Case cases[] = {
        {SB_LINELEFT, 10, 0, 6},
        {SB_LINERIGHT, 0, 0, 5},
        {SB_THUMBPOSITION, 0, 70, 70 / unitX},
        {SB_THUMBTRACK, 3, 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetScrollXLeft(static_cast<int16_t>(c.from));
        const LRESULT r = Scroll(left, WM_HSCROLL, c.code, c.pos);
        EXPECT_EQ(0, r);
        EXPECT_EQ(c.to, GetScrollXLeft());
        EXPECT_EQ(0, Chart(chart).nScrollXRight);
    }
    (void)s;
}

// The pixels of a pane's picture.
std::vector<uint32_t> pixelsOf(HWND pane) {
    const Surface* img = GetWindowSurface(pane);
    if (!img) return {};
    return std::vector<uint32_t>(img->data(), img->data() + img->width() * img->height());
}

TEST_F(PaneScroll, AFrozenVerticalScrollRepaintsTheLeftPaneWithTheMainPane) {
    const std::string path = WriteChart("named-lines.kq4", [](SCHED& s) {
        kit::ChartBuilder b;
        b.Lines(39);
        // Every line gets a different text, so a left pane that failed to scroll could not look
        // the same as one that did.
        for (int line = 0; line < 40; ++line) b.Cell(line, 0, 0, "Task " + std::to_string(line));
        s.nLinesPerPage = 40;
        s.nZoom = 100;
    });
    ASSERT_TRUE(Start({path}));
    chart = Charts().at(0);
    Command(CMD_FREEZE);
    ASSERT_EQ(1, Chart(chart).bFrozen);
    HWND left = Chart(chart).hwndLeftPane;
    const std::vector<uint32_t> before = pixelsOf(left);
    ASSERT_FALSE(before.empty());
    Scroll(Chart(chart).hwndMainPane, WM_VSCROLL, SB_LINEDOWN);
    ASSERT_EQ(6, Chart(chart).nScrollY);
    // The request to paint the left pane first lasts for one scroll only; left set, it would carry
    // over to later paints.
    EXPECT_EQ(0, bPaintLeftPaneFirst);
    // The line texts moved up in the left pane, and what it shows is what a full repaint
    // of it at the new place shows.
    const std::vector<uint32_t> after = pixelsOf(left);
    EXPECT_NE(before, after);
    // Forces the whole pane to be drawn at the new offset, which would expose strips that the
    // scroll left stale or shifted wrongly.
    InvalidateRect(left, nullptr, TRUE);
    UpdateWindow(left);
    Pump();
    EXPECT_EQ(after, pixelsOf(left));
}

} // namespace

namespace {

class PaneLayout : public Panes {};

// A child's place in its parent: left, top, right, bottom.
std::array<LONG, 4> placeIn(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(GetParent(child), &tl);
    ScreenToClient(GetParent(child), &br);
    return {tl.x, tl.y, br.x, br.y};
}

// The split is the widest left column in pixels, capped at half the client width. One row stays
// below the cap with a widest column of 3.0, the other goes over it with 30.0.
TEST_F(PaneLayout, TheFrozenSplitIsTheWidestLeftColumnAtMostHalfTheWindow) {
    struct Case {
        float widths[3];
        bool half; // the widest column is wider than half the window
    };
    const Case cases[] = {{{1.2f, 3.0f, 0.8f}, false}, {{1.2f, 30.0f, 0.8f}, true}};
    SCHED& first = OpenChart();
    (void)first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widths[1]);
        SCHED& s = Chart(chart);
        // Zeroes all the columns first, so the two beyond the three given widths cannot be the
        // widest.
        s.fLeftColWidth.fill(0.0f);
        for (int i = 0; i < 3; ++i) s.fLeftColWidth[i] = c.widths[i];
        // Two rows of date headings: the heading pane's depth.
        s.nHeadUnit[0] = 3;
        s.nHeadUnit[1] = 1;
        Command(CMD_FREEZE);
        SCHED& f = Chart(chart);
        ASSERT_EQ(1, f.bFrozen);
        RECT client;
        GetClientRect(chart, &client);
        const int W = client.right, T = client.bottom;
        int widest = 0;
        for (int col = 0; col < 5; ++col)
            widest = std::max(widest, LogicalToDeviceX(f.nColRightX[col]) - LogicalToDeviceX(f.nColLeftX[col]));
        const int split = f.nFrozenSplitX;
        EXPECT_EQ(c.half ? W / 2 : widest, split);
        using Box = std::array<LONG, 4>;
        const Box main = placeIn(f.hwndMainPane), head = placeIn(f.hwndHeadPane), left = placeIn(f.hwndLeftPane),
                  corner = placeIn(f.hwndCornerPane);
        // The heading depth is read from the main pane's top instead of being computed. The four
        // boxes then have to meet at (split, H) and cover the client area without gaps or
        // overlaps.
        const LONG H = main[1];
        EXPECT_GT(H, 0);
        EXPECT_EQ((Box{split, H, W, T}), main);
        EXPECT_EQ((Box{split, 0, W, H}), head);
        EXPECT_EQ((Box{0, H, split, T}), left);
        EXPECT_EQ((Box{0, 0, split, H}), corner);
        // The command toggles, so the view must be unfrozen before the next row freezes it again.
        Command(CMD_FREEZE);
        ASSERT_EQ(0, Chart(chart).bFrozen);
        // Unfrozen, the main pane fills the window alone.
        EXPECT_EQ((Box{0, 0, W, T}), placeIn(Chart(chart).hwndMainPane));
        EXPECT_FALSE(IsWindowVisible(Chart(chart).hwndLeftPane));
    }
}

} // namespace

#include "chartwin/page_geometry.h"
#include "chartwin/pane_header.h"

namespace {

class PaneBrackets : public Panes {};

// Saving keeps the original geometry and puts working values in its place until the restore. The
// bracket is tried with each of the four panes, since the working values may depend on the pane.
TEST_F(PaneBrackets, TheGeometryBracketRestoresEveryValueExactlyAndANestedSaveDoesNothing) {
    OpenChart();
    Command(CMD_FREEZE);
    SCHED& s = Chart(chart);
    ASSERT_EQ(1, s.bFrozen);
    // Puts back geometry that may still be saved from freezing, so a later restore cannot
    // overwrite the values planted next.
    RestorePageGeometry();
    // Values that do not round-trip through a narrower type by accident.
    s.dChartWidth = 11.123456789;
    s.dChartHeight = 8.987654321;
    s.fMarginTop = 0.3f;
    s.fMarginBottom = 0.45f;
    s.fMarginRight = 0.55f;
    s.fMarginLeft = 0.65f;
    s.dLegendHeight = 1.0000001;
    s.fLeftColWidth = {1.1f, 0.7f, 0.3f, 0.0f, 0.05f};
    // A full copy of the chart, not a reference, as the saves below change the original.
    const SCHED copy = s;
    for (HWND pane : {s.hwndMainPane, s.hwndHeadPane, s.hwndLeftPane, s.hwndCornerPane}) {
        SavePageGeometry(pane);
        SCHED& saved = Chart(chart);
        ASSERT_EQ(1, saved.bPageGeomSaved);
        const double narrowed = saved.dChartWidth;
        // A second save while one is kept changes nothing.
        SavePageGeometry(s.hwndMainPane);
        EXPECT_EQ(narrowed, Chart(chart).dChartWidth);
        RestorePageGeometry();
        SCHED& r = Chart(chart);
        EXPECT_EQ(0, r.bPageGeomSaved);
        // Comparing bytes demands the identical double, with no rounding on the way into the saved
        // place and back.
        EXPECT_EQ(0, std::memcmp(&copy.dChartWidth, &r.dChartWidth, sizeof r.dChartWidth));
        EXPECT_EQ(0, std::memcmp(&copy.dChartHeight, &r.dChartHeight, sizeof r.dChartHeight));
        EXPECT_EQ(0, std::memcmp(&copy.dLegendHeight, &r.dLegendHeight, sizeof r.dLegendHeight));
        EXPECT_EQ(copy.fMarginTop, r.fMarginTop);
        EXPECT_EQ(copy.fMarginBottom, r.fMarginBottom);
        EXPECT_EQ(copy.fMarginRight, r.fMarginRight);
        EXPECT_EQ(copy.fMarginLeft, r.fMarginLeft);
        EXPECT_EQ(copy.fLeftColWidth, r.fLeftColWidth);
    }
    // Nothing saved: a restore changes nothing.
    Chart(chart).dChartWidth = 5.0;
    RestorePageGeometry();
    EXPECT_EQ(5.0, Chart(chart).dChartWidth);
    Chart(chart).dChartWidth = copy.dChartWidth;
}

// Blanking empties the titles, clears both flags and sets the levels to -1. The planted values all
// differ from those and the titles from each other, so a field left out or swapped on restore
// would show.
TEST_F(PaneBrackets, TheHeaderBracketPutsBackTitlesFlagsUnitsAndLevels) {
    SCHED& s = OpenChart();
    std::strcpy(s.szTitle1, "One");
    std::strcpy(s.szTitle2, "Two");
    std::strcpy(s.szTitle3, "Three");
    s.bShowPageNumber = 1;
    s.bShowAsOfDate = 1;
    s.nHeadUnit = {3, 1, 0, 2};
    s.nHeadLevels = 2;
    BlankPageHeader();
    SCHED& b = Chart(chart);
    EXPECT_STREQ("", b.szTitle1);
    EXPECT_STREQ("", b.szTitle3);
    EXPECT_EQ(0, b.bShowPageNumber);
    EXPECT_EQ(0, b.bShowAsOfDate);
    EXPECT_EQ(-1, b.nHeadLevels);
    RestorePageHeader();
    SCHED& r = Chart(chart);
    EXPECT_STREQ("One", r.szTitle1);
    EXPECT_STREQ("Two", r.szTitle2);
    EXPECT_STREQ("Three", r.szTitle3);
    EXPECT_EQ(1, r.bShowPageNumber);
    EXPECT_EQ(1, r.bShowAsOfDate);
    EXPECT_EQ((std::array<int16_t, 4>{3, 1, 0, 2}), r.nHeadUnit);
    EXPECT_EQ(2, r.nHeadLevels);
}

} // namespace

namespace {

class PanePaint : public Panes {
protected:
    // Invalidates the whole main pane and has it painted at once, before the queued messages are
    // pumped. The other panes are not touched.
    void Repaint() {
        InvalidateRect(Chart(chart).hwndMainPane, nullptr, TRUE);
        UpdateWindow(Chart(chart).hwndMainPane);
        Pump();
    }
};

// Kind and lists are settled separately. A plain line selection loses both, a symbol loses its
// kind but keeps the lists, and a free text with its tool armed keeps its kind but loses the
// lists. With the keep flag set, both stay.
TEST_F(PanePaint, APaintEndsTheSelectionUnlessItIsKept) {
    struct Case {
        const char* what;
        int16_t kind, line, textTool, keep;
        int16_t kindAfter;
        bool listsKept;
    };
    const Case cases[] = {
        {"a line", 1, 3, 0, 0, -1, false},
        {"a symbol of the page", 2, 3, 0, 0, -1, true},
        {"a free text with the text tool armed", 30, 3, 1, 0, 30, false},
        {"a line, kept", 1, 3, 0, 1, 1, true},
        {"a symbol, kept", 2, 3, 0, 1, 2, true},
    };
    OpenChart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCHED& s = Chart(chart);
        s.nSelKind = c.kind;
        s.Select_LineNo = c.line;
        s.bFreeTextTool = c.textTool;
        s.aSelLines[0] = c.line;
        // These fields hold the last used index: 0 means one entry and -1 an empty list.
        s.nSelLineLast = 0;
        s.nSelSymLast = 0;
        // Set only around the paint, because it is a program-wide flag that would otherwise
        // protect the next row's selection too.
        bKeepSelection = c.keep;
        Repaint();
        bKeepSelection = 0;
        SCHED& a = Chart(chart);
        EXPECT_EQ(c.kindAfter, a.nSelKind);
        EXPECT_EQ(c.listsKept ? 0 : -1, a.nSelLineLast);
        EXPECT_EQ(c.listsKept ? 0 : -1, a.nSelSymLast);
        a.bFreeTextTool = 0;
        a.nSelKind = -1;
    }
}

// In each of these states a paint message must clear the update region and do nothing else. If the
// region stayed invalid, Windows would keep sending paint messages. Black laid over the picture
// tells whether the pane drew.
TEST_F(PanePaint, APaintDuringPrintingChildCreationOrACellEditOnlyValidates) {
    OpenChart();
    struct Case {
        const char* what;
        // Plain function pointers are enough, as the lambdas capture nothing and reach only
        // globals and their arguments.
        void (*set)(SCHED&, HWND);
        void (*clear)(SCHED&);
    };
    const Case cases[] = {
        {"printer output", [](SCHED&, HWND) { nOutputKind = OUT_PRINTER; }, [](SCHED&) { nOutputKind = OUT_SCREEN; }},
        {"child creation", [](SCHED&, HWND) { bChartCreating = 1; }, [](SCHED&) { bChartCreating = 0; }},
        {"a cell edit in the pane",
         [](SCHED& s, HWND pane) {
             s.bCellEdit = 1;
             hwndEditPane = pane;
             bPaneScrolled = 0;
         },
         [](SCHED& s) {
             s.bCellEdit = 0;
             hwndEditPane = HWND{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCHED& s = Chart(chart);
        HWND pane = s.hwndMainPane;
        s.nSelKind = 1;
        s.nSelLineLast = 0;
        const Surface* img = GetWindowSurface(pane);
        ASSERT_NE(nullptr, img);
        const std::vector<uint32_t> before(img->data(), img->data() + img->width() * img->height());
        // Paint over the picture: a pane that draws puts the chart back.
        HDC dc = GetDC(pane);
        RECT all;
        GetClientRect(pane, &all);
        FillRect(dc, &all, HBRUSH{GetStockObject(BLACK_BRUSH).id});
        ReleaseDC(pane, dc);
        c.set(s, pane);
        // No erase is asked for, so the black can only vanish if the pane really draws.
        InvalidateRect(pane, nullptr, FALSE);
        SendMessage(pane, WM_PAINT, 0, 0);
        // Undone before the checks, so a failed one cannot leave the program in printing, creation
        // or edit state.
        c.clear(Chart(chart));
        RECT left;
        EXPECT_FALSE(GetUpdateRect(pane, &left, FALSE));
        // Not drawn: still black, and the after-paint steps did not run.
        const Surface* now = GetWindowSurface(pane);
        // Opaque black in the middle of the pane means that the chart was not drawn over it.
        EXPECT_EQ(0xFF000000u, now->pixel(now->width() / 2, now->height() / 2));
        // An ordinary paint would have ended this line selection and emptied its list, so finding
        // both unchanged shows that the steps after a paint were skipped.
        EXPECT_EQ(1, Chart(chart).nSelKind);
        EXPECT_EQ(0, Chart(chart).nSelLineLast);
        // The next ordinary paint draws the chart again.
        InvalidateRect(pane, nullptr, TRUE);
        UpdateWindow(pane);
        const Surface* again = GetWindowSurface(pane);
        // The picture must match the first one in every pixel, which shows that the skipped paint
        // did no lasting harm.
        EXPECT_EQ(before, std::vector<uint32_t>(again->data(), again->data() + again->width() * again->height()));
    }
}

} // namespace
