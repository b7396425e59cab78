// The chart keyboard through the harness: keys queued by the driver and routed by the
// window layer to the focused chart pane.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/mouse_state.h"
#include "chartwin/page_padding.h"
#include "core/chart_blocks.h"
#include "render/output.h"
#include "shell/status_notice.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/ui_driver.h"

namespace {

// Sends keys to an open chart and checks what they change in the chart record and in the window
// layer's globals. A test gives the main pane the focus, by focusPane or by a mouse press, queues
// its keys and then reads the record again through S(). The last two tests send no keys: they set
// the line counts by hand and call the page functions directly.
class ChartKeys : public kit::ChartHarness {
protected:
    void focusPane() {
        SetFocus(mainPane());
        S();
    }
    // Gives the position of the line's last symbol, counted from 0: -1 is an empty line, 0 one
    // symbol, 1 two.
    int lastSym(int line) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpTaskLines[line].nLastSym;
    }
};

TEST_F(ChartKeys, EscCancelsTheAddDragAndTheSelection) {
    Open([](SCHED&) { kit::ChartBuilder().Symbols(3, 2); });
    tool(TOOL_SELECT);
    press(ptOnLine(5, xOfDate(3, 1, 1991)));
    // Twelve moves are more than the nine that arm an add on an empty line, so Esc meets an armed
    // drag.
    dragTo(ptOnLine(5, xOfDate(4, 1, 1991)), 12);
    ASSERT_EQ(1, bSymbolDragArmed);
    bUnscaledDrawing = 1; // as an object move drag leaves it
    key(VK_ESCAPE);
    EXPECT_EQ(0, bSymbolDragArmed);
    EXPECT_EQ(0, bMouseDown);
    EXPECT_EQ(0, bUnscaledDrawing);
    EXPECT_EQ(-1, S().Select_LineNo);
    EXPECT_EQ(-1, S().nSelSymbol);
    EXPECT_EQ(-1, S().nSelKind);
    release();
    EXPECT_EQ(-1, lastSym(5)) << "the release adds nothing";
    expectNoFeedback();
}

TEST_F(ChartKeys, PageDownAndUpTurnThePages) {
    Open();
    S();
    PadLinesToPage();
    PadLinesToPage();
    ASSERT_EQ(59, S().nLastLine);
    focusPane();
    nStatusMode = 0;
    key(VK_NEXT);
    EXPECT_EQ(2, S().nCurPage);
    EXPECT_EQ(0, S().nScrollY);
    EXPECT_EQ(99, nStatusMode);
    key(VK_NEXT);
    key(VK_NEXT);
    EXPECT_EQ(3, S().nCurPage) << "the last page stays";
    key(VK_PRIOR);
    EXPECT_EQ(2, S().nCurPage);
}

TEST_F(ChartKeys, InsertTogglesInsertModeAndF12StepsTheTool) {
    Open();
    focusPane();
    const int16_t before = bInsertMode;
    key(VK_INSERT);
    EXPECT_EQ(1 - before, bInsertMode);
    key(VK_INSERT);
    EXPECT_EQ(before, bInsertMode);
    // F12 steps the toolbox to the next tool: from the select tool to the edit-objects tool.
    tool(TOOL_SELECT);
    focusPane();
    key(VK_F12);
    EXPECT_EQ(TOOL_OBJECTS, S().nTool);
}

TEST_F(ChartKeys, DeleteAndShiftDeleteRemoveTheSelectedSymbol) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Symbol(3, Dated(4, 1, 1991));
    });
    press(ptSymbol(3, 0));
    ASSERT_EQ(SEL_SYMBOL, S().nSelKind);
    key(VK_DELETE);
    EXPECT_EQ(0, lastSym(3)) << "282 deleted it";
    // The symbol that is left sits at position 0, so a second deletion would show as -1.
    S().nSelKind = -1;
    focusPane();
    key(VK_DELETE);
    EXPECT_EQ(0, lastSym(3)) << "nothing selected: nothing deleted";
}

TEST_F(ChartKeys, ShiftDeleteCutsTheSelectedSymbol) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        kit::ChartBuilder b;
        b.Symbol(5, Dated(2, 1, 1991));
        b.Symbol(5, Dated(4, 1, 1991));
    });
    press(ptSymbol(5, 0));
    ASSERT_EQ(SEL_SYMBOL, S().nSelKind);
    key(VK_DELETE, kit::kShift);
    EXPECT_EQ(0, lastSym(5)) << "261 cut it";
}

TEST_F(ChartKeys, CtrlSSavesAndSAloneDoesNot) {
    Open();
    focusPane();
    S().bModified = 1;
    // Plain S goes first: once Ctrl+S has cleared the flag, a save by S alone would not show.
    key('S');
    EXPECT_EQ(1, S().bModified);
    key('S', kit::kCtrl);
    EXPECT_EQ(0, S().bModified);
}

TEST_F(ChartKeys, F11TogglesTheZoomWithoutTheFrameCommand) {
    Open();
    zoom(0);
    // Zoom 0 is fit in window and nSavedZoom the zoom F11 returns to, so the zoom goes 0, 100, 0.
    nSavedZoom = 100;
    focusPane();
    key(VK_F11);
    EXPECT_EQ(100, S().nZoom);
    key(VK_F11);
    EXPECT_EQ(0, S().nZoom);
    EXPECT_EQ(100, nSavedZoom);
}

TEST_F(ChartKeys, AddNewPageAppendsAPage) {
    struct Case {
        int perPage, lastLine, page, lastAfter;
    } cases[] = {{7, 27, 5, 34}, {7, 48, 8, 55}, {1, 60, 62, 61}}; // every line in use
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLine);
        SCHED& s = S();
        s.nLinesPerPage = static_cast<int16_t>(c.perPage);
        while (s.nLineCapacity < c.lastLine) AddTaskLine();
        s.nLastLine = static_cast<int16_t>(c.lastLine);
        s.Select_LineNo = 2;
        AddNewPage();
        EXPECT_EQ(c.page, S().nCurPage);
        EXPECT_EQ(c.lastAfter, S().nLastLine);
        EXPECT_EQ(-1, S().Select_LineNo);
        EXPECT_EQ(0, S().nScrollY);
    }
}

TEST_F(ChartKeys, PaddingCountsFromTheLastUsedLine) {
    Open();
    SCHED& s = S();
    s.nLinesPerPage = 7;
    while (s.nLineCapacity < 27) AddTaskLine();
    s.nLastLine = 27; // four full pages
    EXPECT_EQ(34, PadLinesToPage()) << "a whole page";
    while (s.nLineCapacity < 37) AddTaskLine();
    s.nLastLine = 37;
    s.nLinesPerPage = 0;
    // 38 lines are five pages of 7 and 3 lines more; 4 further lines fill the sixth page, up to
    // index 41.
    EXPECT_EQ(41, PadLinesToPage()) << "to the page's end; 0 lines a page counts as 7";
}

} // namespace
