// Typing into task-line cells in the text tool: the in-place editor opened by a press,
// its keys, and the commit back into the cell, through the harness.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/hit_tests.h"
#include "chartwin/in_place_edit.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "render/redo_flags.h"
#include "render/invalidate.h"
#include "tests/kit/message_expect.h"
#include "core/text_store.h"
#include "platform/controls.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"

#include <string>

namespace {

// Simulated presses and keys open one edit window over a task-line cell, and the cell is then read
// back from the chart's text store to see what the commit left. The chart's nEditLine,
// nEditColumn, nEditSide and bCellEdit tell where the edit is, with nEditLine at -1 once it has
// ended. Typed text reaches the cell only when the edit is committed, so most tests leave it by a
// press elsewhere or a key before they read the cell. Where the page turns, lines are inserted or
// the pane scrolls, the editor reopens only during a paint, so a repaint has to come before the
// checks.
class CellEdit : public kit::ChartHarness {
protected:
    std::string cell(int side, int column, int line) {
        S();
        LockChartBlocks();
        // Zeroed, so the result is an empty string should GetCellText write nothing.
        char buf[kCellTextBuffer] = {};
        GetCellText(column, line, buf, side);
        return buf;
    }
    void setCell(int side, int column, int line, const std::string& text) {
        S();
        // SetCellText takes a writable char pointer, so it gets a copy and the caller's string
        // stays untouched.
        std::string t = text;
        SetCellText(column, line, t.data(), side);
    }
    // A press on the date area away from every symbol commits the edit and starts a free
    // text there; F9 ends that one again, so nothing of it is left.
    void pressElsewhere() {
        press(ptOnLine(12, xOfDate(6, 1, 1991)));
        key(VK_F9);
    }
    // Stores a cell while Open's edit runs (the chart being written is current).
    static void put(int side, int column, int line, std::string text) { SetCellText(column, line, text.data(), side); }
    void openText() {
        Open();
        tool(TOOL_TEXT);
    }
};

TEST_F(CellEdit, APressOnACellLaysTheEditorOverIt) {
    Open([](SCHED& s) { s.aLeftColCellAlign[0] = 1; });
    tool(TOOL_TEXT);
    press(ptCell(0, 0, 3));
    SCHED& s = S();
    EXPECT_EQ(1, s.bCellEdit);
    EXPECT_EQ(SEL_LINE, s.nSelKind);
    EXPECT_EQ(3, s.nEditLine);
    EXPECT_EQ(0, s.nEditColumn);
    EXPECT_EQ(0, s.nEditSide);
    const auto e = editor();
    ASSERT_TRUE(e.visible);
    EXPECT_EQ(e.hwnd, GetFocus());
    EXPECT_EQ(1, e.align) << "the column's alignment";
    LockChartBlocks();
    const int h = nEditTextHeight;
    ASSERT_GT(h, 0);
    // The editor is inset 50 logical units from each column edge. The scroll position is taken off
    // after the conversion, because it counts in device pixels.
    const int left = LogicalToDeviceX(static_cast<int16_t>(s.nColLeftX[0] + 50)) - s.nScrollX * nScrollUnitX;
    // Both edges are converted before subtracting; converting the logical width in one go could
    // round to a different pixel.
    const int width = LogicalToDeviceX(static_cast<int16_t>(s.nColRightX[0] - 50)) -
                      LogicalToDeviceX(static_cast<int16_t>(s.nColLeftX[0] + 50));
    // The text is centred on nLineY2: its top lies half a text height above that line.
    const int top = LogicalToDeviceY(s.lpTaskLines[3].nLineY2) - h / 2 - s.nScrollY * nScrollUnitY;
    EXPECT_EQ(left, e.rect.left);
    EXPECT_EQ(width, e.rect.right - e.rect.left);
    EXPECT_EQ(top, e.rect.top);
    // A fifth of the text height is added in whole pixels: a height of 16 gives 16 + 3 = 19.
    EXPECT_EQ(h + h / 5, e.rect.bottom - e.rect.top);
}

TEST_F(CellEdit, TheCaretGoesUnderThePress) {
    Open([](SCHED&) { put(0, 0, 3, "abcdef"); });
    tool(TOOL_TEXT);
    SCHED& s = S();
    const int left = PaneX(s.nColLeftX[0] + 50);
    press(POINT{left + 1, ptCell(0, 0, 3).y});
    EXPECT_EQ("abcdef", editor().text);
    EXPECT_EQ(0, editor().caret) << "at the left edge";
    pressElsewhere();
    press(POINT{PaneX(S().nColRightX[0]) - 60 / 10, ptCell(0, 0, 3).y});
    EXPECT_EQ(6, editor().caret) << "past the text: its end";
}

TEST_F(CellEdit, TypedTextIsStoredWhenThePressGoesElsewhere) {
    openText();
    press(ptCell(0, 0, 3));
    type("abc");
    EXPECT_EQ("abc", editor().text);
    pressElsewhere();
    EXPECT_EQ("abc", cell(0, 0, 3));
    const auto e = editor();
    // An ended edit leaves the window parked at (-300, -300), outside the pane, so its position is
    // what shows that it is closed.
    EXPECT_EQ(-300, e.rect.left);
    EXPECT_EQ(-300, e.rect.top);
    EXPECT_EQ(S().hwndMainPane, GetFocus());
    EXPECT_EQ(-1, S().nEditLine);
}

TEST_F(CellEdit, ALongCellOpensWholeAndIsKeptWhole) {
    const std::string longText(250, 'q');
    openText();
    // Written straight to the store, which the editor's typing limit does not govern.
    setCell(0, 0, 3, longText); // as an import leaves it: longer than the file's field
    press(ptCell(0, 0, 3));
    EXPECT_EQ(longText.size(), editor().text.size()) << editor().text;
    ResetBeepCount();
    type("z");
    // The text is already over the limit, so the key is refused with one beep, yet nothing is cut
    // from the 250 characters.
    EXPECT_EQ(1, BeepCount());
    pressElsewhere();
    EXPECT_EQ(longText.size(), cell(0, 0, 3).size());
}

TEST_F(CellEdit, TypingStopsAtTheFieldTheFileKeeps) {
    const std::string text(197, 'a');
    Open([&](SCHED&) { put(0, 1, 2, text); });
    tool(TOOL_TEXT);
    press(ptCell(0, 1, 2));
    // The press put the caret under the mouse; without this move the letters could land inside the
    // text instead of after it.
    SendMessage(editor().hwnd, EM_SETSEL, 197, 197);
    ResetBeepCount();
    type("xyz");
    EXPECT_EQ(1, BeepCount());
    pressElsewhere();
    // 197 + 2 = 199 characters fit; the third key, z, is the one that beeped.
    EXPECT_EQ(text + "xy", cell(0, 1, 2));
    saveAndReopen();
    EXPECT_EQ(text + "xy", cell(0, 1, 2));
}

TEST_F(CellEdit, TheCommitDropsOneLineBreakAndEmptiesAnEmptiedCell) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"", ""}, {"x\r\n", "x"}, {"\r\n", ""}};
    openText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Refilled for each case, so an empty result proves that the commit cleared the cell.
        setCell(0, 0, 3, "old");
        press(ptCell(0, 0, 3));
        // Set directly, because a typed Enter would move to the next line instead of leaving a
        // line break in the text.
        SetWindowText(editor().hwnd, c.typed);
        pressElsewhere();
        EXPECT_EQ(c.stored, cell(0, 0, 3));
        LockChartBlocks();
        if (std::string(c.stored).empty()) {
            // An emptied cell has no text reference at all: offset -1 and length 0, not an offset
            // to a text of no characters.
            EXPECT_EQ(-1, S().lpTaskLines[3].lLeftTextOff[0]);
            EXPECT_EQ(0, S().lpTaskLines[3].nLeftTextLen[0]);
        }
    }
}

TEST_F(CellEdit, TabStopsFollowTheZoom) {
    // The stops do not grow steadily with the zoom: they rise from 24 to 28 at 75, then fall back
    // to 24 by 200. Zoom 0 shows the whole page and is not a scale.
    EXPECT_EQ(24, EditorTabStop(0));
    EXPECT_EQ(26, EditorTabStop(50));
    EXPECT_EQ(28, EditorTabStop(75));
    EXPECT_EQ(25, EditorTabStop(100));
    EXPECT_EQ(24, EditorTabStop(200));
    EXPECT_EQ(24, EditorTabStop(400));
}

TEST_F(CellEdit, DownAndUpWalkTheColumn) {
    openText();
    press(ptCell(0, 0, 3));
    type("one");
    key(VK_DOWN);
    EXPECT_EQ("one", cell(0, 0, 3));
    EXPECT_EQ(4, S().nEditLine);
    EXPECT_TRUE(editor().visible);
    type("two");
    key(VK_UP);
    EXPECT_EQ("two", cell(0, 0, 4));
    EXPECT_EQ(3, S().nEditLine);
    EXPECT_EQ("one", editor().text);
}

TEST_F(CellEdit, EnterInAOneLineSpacingMovesToTheNextLine) {
    openText();
    press(ptCell(0, 0, 3));
    type("abc");
    key(VK_RETURN);
    EXPECT_EQ("abc", cell(0, 0, 3));
    EXPECT_EQ(4, S().nEditLine);
    EXPECT_EQ("", editor().text) << "no line break typed into the next cell";
}

TEST_F(CellEdit, DownOnThePagesLastLineTurnsThePage) {
    openText();
    zoom(0);
    press(ptCell(0, 0, 19));
    type("last");
    key(VK_DOWN);
    repaint();
    EXPECT_EQ("last", cell(0, 0, 19));
    EXPECT_EQ(2, S().nCurPage);
    EXPECT_GE(S().nLineCapacity, 39) << "padded to the new page";
    EXPECT_EQ(20, S().nEditLine) << "reopened after the repaint";
    EXPECT_EQ(1, S().bCellEdit);
}

TEST_F(CellEdit, APressBelowTheLastUsedLineEditsTheLastUsedLine) {
    openText();
    S().nLastLine = 5;
    press(ptCell(0, 0, 12));
    EXPECT_EQ(5, S().nEditLine);
}

TEST_F(CellEdit, LinesPerPageIsRepairedWhenTheEditorOpens) {
    struct Case {
        // 300 is the largest value kept; 0 and 301 lie outside the range and become 7.
        int given, kept;
    } cases[] = {{0, 7}, {301, 7}, {300, 300}};
    openText();
    for (const Case& c : cases) {
        press(ptCell(0, 0, 3));
        pressElsewhere();
        // Set after the earlier edit has ended and just before StartCellEdit, so the value read
        // next is what that call left.
        S().nLinesPerPage = static_cast<int16_t>(c.given);
        StartCellEdit(S().hwndMainPane, 0, 0);
        EXPECT_EQ(c.kept, S().nLinesPerPage) << c.given;
    }
}

TEST_F(CellEdit, InsertTogglesInsertModeAndTypesNothing) {
    openText();
    press(ptCell(0, 0, 3));
    const int16_t before = bInsertMode;
    key(VK_INSERT);
    EXPECT_NE(before, bInsertMode);
    EXPECT_EQ("", editor().text);
    // The mode is not part of the chart; left switched on, it would change what Enter does in a
    // later edit.
    bInsertMode = before;
}

TEST_F(CellEdit, F9CommitsThroughTheEditorHandlingTheKey) {
    openText();
    press(ptCell(0, 1, 6));
    type("f9");
    key(VK_F9);
    EXPECT_EQ("f9", cell(0, 1, 6));
    EXPECT_EQ(-1, S().nEditLine);
    EXPECT_EQ(0, S().bCellEdit);
}

TEST_F(CellEdit, InsertModeEnterAtTheLeftEdgeInsertsLines) {
    Open([](SCHED&) { put(0, 0, 3, "three"); });
    tool(TOOL_TEXT);
    const int lastBefore = S().nLastLine;
    // One pixel inside the editor's left edge puts the caret at 0, where Enter in insert mode adds
    // lines instead of moving down.
    press(POINT{PaneX(S().nColLeftX[0] + 50) + 1, ptCell(0, 0, 3).y});
    bInsertMode = 1;
    key(VK_RETURN);
    repaint();
    bInsertMode = 0;
    EXPECT_GE(S().nLastLine, 4);
    (void)lastBefore;
    EXPECT_EQ("", cell(0, 0, 3)) << "an empty line before the edited one";
    EXPECT_EQ("three", cell(0, 0, 4));
    EXPECT_EQ(1, S().bCellEdit) << "reopened after the repaint";
    // However many lines were inserted, the last used line must still have storage behind it.
    EXPECT_LE(S().nLastLine, S().nLineCapacity);
}

TEST_F(CellEdit, TheInsertLineCommandCommitsTheOpenEditFirst) {
    openText();
    press(ptCell(0, 0, 3));
    type("kept");
    // The command goes straight to the frame, so no key reaches the editor that could have
    // committed the text beforehand.
    SendMessage(hwndFrame, WM_COMMAND, CMD_INSERTLINE, 0);
    S();
    LockChartBlocks();
    bool found = false;
    // Either line will do: what counts is that the typed text survives, not on which side of it
    // the new line goes.
    for (int l = 3; l <= 4; ++l) found = found || cell(0, 0, l) == "kept";
    EXPECT_TRUE(found);
}

TEST_F(CellEdit, TheSelectToolOpensNoEditor) {
    Open();
    tool(TOOL_SELECT);
    press(ptCell(0, 0, 3));
    release();
    EXPECT_EQ(0, S().bCellEdit);
    EXPECT_EQ(-1, S().nEditLine);
}


// The chart's last possible line, 7999, holds text: nothing walks, inserts or pages past it.
TEST_F(CellEdit, NothingGoesPastTheLastPossibleLine) {
    enum Action { kDown, kInsertEnter, kNewPage };
    const struct {
        const char* what;
        Action action;
        bool refused; // message 23
    } cases[] = {
        {"Down on line 7999", kDown, false},
        {"insert-mode Enter with line 7999 used", kInsertEnter, true},
        {"Add a New Page", kNewPage, true},
    };
    Open();
    tool(TOOL_TEXT);
    {
        SCHED& s = S();
        ASSERT_TRUE(SetTaskLineCapacity(7999));
        s.nLastLine = 7999;
        setCell(0, 0, 7999, "end");
        s.nCurPage = 400; // lines 7980..7999 at 20 a page
        bRedoLineLayout = 1;
        InvalidateChart();
        repaint();
    }
    zoom(0); // the whole page in view: line 7999 is its last
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        press(ptCell(0, 0, 7999));
        ASSERT_EQ(7999, S().nEditLine);
        // Caret at the start, the position from which insert-mode Enter adds lines.
        SendMessage(editor().hwnd, EM_SETSEL, 0, 0);
        // The expectation has to be in place before the action, since the message comes up while
        // the key or command is being handled.
        if (c.refused) kit::ExpectMessage(23, kit::Icon::Stop, S().hwndChart);
        switch (c.action) {
        case kDown: key(VK_DOWN); break;
        case kInsertEnter:
            bInsertMode = 1;
            key(VK_RETURN);
            bInsertMode = 0;
            break;
        case kNewPage:
            SendMessage(hwndFrame, WM_COMMAND, CMD_ADDPAGE, 0);
            pump();
            break;
        }
        SCHED& s = S();
        EXPECT_EQ(7999, s.nLastLine);
        EXPECT_EQ(7999, s.nLineCapacity);
        EXPECT_EQ(400, s.nCurPage);
        EXPECT_EQ("end", cell(0, 0, 7999));
        // Only the two keys must leave the edit open; for the page command its state is not
        // checked.
        if (c.action != kNewPage) {
            EXPECT_EQ(7999, s.nEditLine) << "the edit stays open";
        }
        pressElsewhere();
    }
}


// A press on a line at the bottom of the pane scrolls it into view first; the editor opens
// at the next paint.
TEST_F(CellEdit, ALineAtThePanesBottomOpensAfterTheScroll) {
    openText();
    zoom(200);
    const int bottom = mainPaneSize().cy;
    int line = -1;
    // Later matches overwrite earlier ones, so this ends with the lowest line whose press point is
    // still more than two pixels above the pane's bottom.
    for (int l = 0; l <= 19; ++l)
        if (ptCell(0, 0, l).y < bottom - 2) line = l;
    ASSERT_GT(line, 0);
    ASSERT_LT(line, 19) << "the page is longer than the pane at 200 %";
    press(ptCell(0, 0, line));
    // The press scrolled by six units (again at the paint while the line is not yet in
    // view); the paint that followed opened the editor.
    EXPECT_GT(S().nScrollY, 0);
    EXPECT_EQ(0, S().nScrollY % 6) << "in steps of six units";
    // The request to open was used up by the paint; left set, it would mean the editor was still
    // waiting.
    EXPECT_EQ(0, S().bCellEditPending);
    EXPECT_EQ(line, S().nEditLine);
    const auto e = editor();
    EXPECT_TRUE(e.visible);
    EXPECT_GE(e.rect.top, 0) << "in view";
    EXPECT_LE(e.rect.bottom, bottom);
}

} // namespace
