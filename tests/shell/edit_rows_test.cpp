// The Edit menu's rows of undo, cut, copy, delete, clearing, sorting and copying the
// chart, each sent to the running program's frame and checked on the chart record and
// the recorders of the services still to be built.
#include "tests/kit/ui_driver.h"
#include "tests/shell/program_fixture.h"

#include "chartwin/chart_modes.h"
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "chartwin/edit_state.h"
#include "chartwin/free_text.h"
#include "tests/kit/chart_objects.h"
#include "chartwin/pane_state.h"
#include "chartwin/panes.h"
#include "chartwin/hit_tests.h"
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "core/page_count.h"
#include "core/records.h"
#include "core/text_store.h"
#include "core/undo_copies.h"
#include "ole/data_transfer.h"
#include "shell/figure.h"
#include "platform/menu.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "chartwin/column_delete.h"
#include "shell/commands.h"
#include "render/legend.h"
#include "shell/main_menu.h"
#include "exchange/metafile_clipboard.h"
#include "platform/clip.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"
#include "tests/kit/sweep.h"
#include "core/task_lines.h"
#include "shell/cursors.h"

#include <cstring>
#include <initializer_list>
#include <algorithm>
#include <string>

namespace {

using kit::ProgramTest;

// Shared set-up for the Edit rows. The helpers write straight into the active chart's record and
// the selection globals, the tests then send a command to the frame and compare the record, the
// globals and the invalidation counters. Those counters run on through a test, so tests take a
// reading before a command and compare the difference.
class EditRowsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Comes after the base set-up so that the values it writes are the ones the test starts
        // with.
        ResetRecorders();
    }
    // Eight objects in each list on page 1; object i of type t has x1 = 100 i + t.
    void fillObjectLists() {
        SCHED& s = S();
        // The last index is written first, so the lists are already said to hold eight (0 to 7)
        // when the Grow calls run.
        s.nLineObjLast = s.nBoxObjLast = s.nCircleObjLast = 7;
        ASSERT_TRUE(GrowLineObjects() && GrowBoxObjects() && GrowCircleObjects());
        LockLineObjects();
        LockBoxObjects();
        LockCircleObjects();
        // The list pointers are copied into the array after the three locks, because they are to
        // be used while the blocks are locked.
        DRAWOBJ* lists[3] = {s.lpLineObjs, s.lpBoxObjs, s.lpCircleObjs};
        // Here t runs from 0 but types count from 1, hence the + 1 in the second word: object 4 of
        // the boxes (t = 1) gets 402. No two objects share a value, so a survivor can be traced to
        // its list and place.
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < 8; ++i)
                lists[t][i] = DRAWOBJ{{1, static_cast<int16_t>(100 * i + t + 1), 100, 2000, 2000, 18, 0, 0}};
        UnlockLineObjects();
        UnlockBoxObjects();
        UnlockCircleObjects();
    }
    // Type 1 is lines, 2 boxes and anything else circles. The value read is word 1 of each object,
    // the one that fillObjectLists makes unique, and a last index of -1 gives an empty vector.
    std::vector<int> firstWords(int type) {
        SCHED& s = S();
        std::vector<int> out;
        type == 1 ? LockLineObjects() : type == 2 ? LockBoxObjects() : LockCircleObjects();
        const DRAWOBJ* list = type == 1 ? s.lpLineObjs : type == 2 ? s.lpBoxObjs : s.lpCircleObjs;
        const int last = type == 1 ? s.nLineObjLast : type == 2 ? s.nBoxObjLast : s.nCircleObjLast;
        for (int i = 0; i <= last; ++i) out.push_back(list[i][1]);
        type == 1 ? UnlockLineObjects() : type == 2 ? UnlockBoxObjects() : UnlockCircleObjects();
        return out;
    }
    // Puts back the globals that live outside the chart record. Table tests call it again for each
    // case, so that one case's clipboard, picture or free text selection does not reach the next.
    // The invalidation counters are left alone.
    void ResetRecorders() {
        ResetClipboard();
        bFailDropSource = false;
        nSelPicture = -1;
        nActiveFreeText = -1;
        bPasteHasLines = 0;
    }
    void TearDown() override {
        // Emptying the OLE clipboard makes it let go of a data object still held there, and this
        // has to happen while the program of the fixture is still up.
        OleSetClipboard(nullptr);
        ProgramTest::TearDown();
    }
    // Looks up the active chart at every call. A reference kept from it stays with the chart that
    // was active then, so tests call it afresh after a command.
    SCHED& S() { return Chart(ActiveChart()); }
    // A chart of `used` lines, "L0", "L1", ... in the first left column, 20 lines a page.
    void Lines(int used, int perPage = 20) {
        // The page size has to be in place before NormalizeLineCount, which fills the chart up to
        // whole pages: 45 lines at 20 a page make three pages, so the last index becomes 59, not
        // 44.
        S().nLinesPerPage = static_cast<int16_t>(perPage);
        kit::ChartBuilder().Lines(used - 1);
        for (int i = 0; i < used; ++i) kit::ChartBuilder().Cell(i, 0, 0, "L" + std::to_string(i));
        NormalizeLineCount(1);
        UnlockChartBlocks();
    }
    // Three free texts, text i with its box's left at 1000 (i + 1); the lefts of the texts
    // the chart holds, in order.
    void ThreeFreeTexts() {
        SCHED& s = S();
        // Dropping the old texts first makes the helper repeatable: however many the last case
        // left, the chart holds exactly three afterwards, with lefts 1000, 2000 and 3000.
        s.nFreeTextLast = -1;
        for (int i = 0; i < 3; ++i) kit::AddFreeText(s, {"t" + std::to_string(i)}, 1000 * (i + 1), 500, 1000 * (i + 1) + 600, 800);
        UnlockFreeTexts();
    }
    // The lefts stand in for the texts' identity, so the result shows both which texts are left
    // and their order. An empty list (last index -1) gives an empty vector.
    std::vector<int> FreeTextLefts() {
        SCHED& s = S();
        std::vector<int> lefts;
        for (int i = 0; i <= s.nFreeTextLast; ++i) lefts.push_back(kit::FreeText(s, i).nFTLeft);
        UnlockFreeTexts();
        return lefts;
    }
    std::string CellOf(int line) {
        // Zeroed so that a cell with nothing in it reads as an empty string. The cell read is in
        // the same column that Lines fills.
        char text[400] = {};
        GetCellText(0, line, text, 0);
        return text;
    }
    // Selects the given lines in the order given: {3, 4, 10} sets nSelLineLast to 2, the index of
    // the last entry and not the count, and Select_LineNo to 3. The list must not be empty, since
    // its first element is read.
    void SelectLines(std::initializer_list<int> lines) {
        SCHED& s = S();
        s.nSelKind = SEL_LINE;
        int i = 0;
        for (int l : lines) s.aSelLines[static_cast<size_t>(i++)] = static_cast<int16_t>(l);
        s.nSelLineLast = static_cast<int16_t>(i - 1);
        s.Select_LineNo = static_cast<int16_t>(*lines.begin());
    }
    // Selects a run of neighbouring lines, as SelectLines does for a list. The count must fit into
    // aSelLines; the largest one used here is 50.
    void SelectRange(int first, int count) {
        SCHED& s = S();
        s.nSelKind = SEL_LINE;
        for (int i = 0; i < count; ++i) s.aSelLines[static_cast<size_t>(i)] = static_cast<int16_t>(first + i);
        s.nSelLineLast = static_cast<int16_t>(count - 1);
        s.Select_LineNo = static_cast<int16_t>(first);
    }
    // `count` pictures whose paths are "p0.bmp", "p1.bmp", ...
    void Pictures(int count) {
        SCHED& s = S();
        // As with the object lists, the last index is set before the block is grown to hold the
        // records.
        s.nPictureLast = static_cast<int16_t>(count - 1);
        ASSERT_TRUE(GrowPictures());
        LockPictures();
        ASSERT_NE(nullptr, S().lpPictures);
        for (int i = 0; i < count; ++i) {
            GRAPHICOBJ& p = S().lpPictures[i];
            p = GRAPHICOBJ{};
            std::snprintf(p.szPicPath, sizeof p.szPicPath, "p%d.bmp", i);
            // The left edge follows the index as the path does, so a test can see that a whole
            // record moved and not just its name.
            p.nPicLeft = static_cast<int16_t>(100 * i);
        }
        UnlockPictures();
    }
    std::string PicturePath(int i) {
        LockPictures();
        // Copied into a string before the unlock, because the record may be read through its
        // pointer just while the block is locked.
        const std::string path = S().lpPictures[i].szPicPath;
        UnlockPictures();
        return path;
    }
};

TEST_F(EditRowsTest, CutMovesTheSelectedLinesIntoThePasteBuffer) {
    ASSERT_TRUE(Start());
    Lines(45);
    SelectLines({3, 4, 10});
    S().bModified = 0;
    Command(CMD_CUT);
    SCHED& s = S();
    EXPECT_EQ("L5", CellOf(3));
    EXPECT_EQ("L12", CellOf(9)) << "the lines after the cut lines closed up";
    EXPECT_EQ(1, bPasteHasLines);
    EXPECT_EQ(1, s.bModified);
    // The selection is wholly forgotten: kind, last entry and selected line all return to -1, as
    // the lines they named are gone.
    EXPECT_EQ(-1, s.nSelKind);
    EXPECT_EQ(-1, s.nSelLineLast);
    EXPECT_EQ(-1, s.Select_LineNo);
    // GetMenuState gives -1 for an item that does not exist, which has the grayed bit set too, so
    // this also fails if the row is missing from the menu.
    EXPECT_EQ(0u, GetMenuState(hMainMenu, CMD_PASTELINE, MF_BYCOMMAND) & MF_GRAYED)
        << "the menus followed: Paste Line is offered";

    // Copy keeps the lines and fills the buffer too.
    bPasteHasLines = 0;
    // With the flag put back to 0 and a fresh selection made, the 1 found at the end can come from
    // the copy alone and not from the cut before it.
    SelectLines({0});
    Command(CMD_COPYLINES);
    EXPECT_EQ("L0", CellOf(0));
    EXPECT_EQ(1, bPasteHasLines);
}

TEST_F(EditRowsTest, ACutWhoseBufferCannotBeHadLeavesTheChartAndNoLinesToPaste) {
    ASSERT_TRUE(Start());
    Lines(12);
    SelectLines({2, 5});
    // The snapshot is taken with the blocks locked, and so is the later one, so that the two are
    // compared in the same state.
    LockChartBlocks();
    const kit::Snapshot before = kit::CaptureChart();
    UnlockChartBlocks();
    // Starts at 1 so that the 0 checked below shows the failed cut itself withdrawing the offer to
    // paste.
    bPasteHasLines = 1;
    kit::ExpectMessage(45, kit::Icon::Stop, S().hwndChart);
    kit::ArmFailure(1);
    // Sent directly, with the message pump run after DisarmFailure, so that the armed failure
    // falls on the cut's own work and not on later messages.
    SendMessage(hwndFrame, WM_COMMAND, CMD_CUT, 0);
    kit::DisarmFailure();
    Pump();
    EXPECT_EQ(0, bPasteHasLines);
    // The cut forgets the selection in every case; the lines stay as they were.
    SelectLines({2, 5});
    // The selection has been made again above because it was part of the chart when the first
    // snapshot was taken; without that the two would differ by the forgotten selection.
    LockChartBlocks();
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    UnlockChartBlocks();
}

TEST_F(EditRowsTest, CutAndCopyOfOtherElements) {
    ASSERT_TRUE(Start());
    // One row for each kind of selection. freeTextsLeft holds the lefts expected after the
    // command, and the length of legendCalls is the number of legend entries expected to go.
    const struct {
        const char* what;
        UINT command;
        int16_t kind;
        std::vector<std::string> selectionCalls;
        std::vector<int> freeTextsLeft, legendCalls;
    } cases[] = {
        {"copy of a symbol", CMD_COPYLINES, SEL_SYMBOL, {}, {1000, 2000, 3000}, {}},
        {"cut of a symbol", CMD_CUT, SEL_SYMBOL, {"DeleteSymbol 4 2"}, {1000, 2000, 3000}, {}},
        {"cut of the legend", CMD_CUT, SEL_LEGEND, {}, {1000, 2000, 3000}, {3}},
        {"cut of a free text", CMD_CUT, SEL_FREETEXT, {}, {1000, 2000}, {}},
        // The free text pressed last is not what the user selected.
        {"cut of a box object", CMD_CUT, SEL_BOXOBJ, {}, {1000, 2000, 3000}, {}},
        {"cut of a column", CMD_CUT, SEL_COLUMN, {}, {1000, 2000, 3000}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRecorders();
        ThreeFreeTexts();
        SCHED& s = S();
        s.nSelKind = c.kind;
        // A symbol, a legend entry and a free text are marked in every case, though nSelKind names
        // one kind. A command that followed a stale index instead of the kind would then remove
        // something that the checks below count.
        s.Select_LineNo = 4;
        s.nSelSymbol = 2;
        s.nSelSymLast = 0;
        s.nSelLineLast = -1;
        s.nSelLegend = 3;
        s.nLegendLast = 4;
        // Index 2 is the text at 3000, so the free text cut leaves 1000 and 2000.
        nActiveFreeText = 2;
        // The flag tells the cuts apart: a symbol cut takes it to 0, while cuts of the other kinds
        // in the table leave it at 1.
        bPasteHasLines = 1;
        s.bModified = 0;
        // Read afresh for each case because ResetRecorders does not clear the counter.
        const int legendRedraws = nLegendInvalidations;
        Command(c.command);
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(c.freeTextsLeft, FreeTextLefts());
        // The legend entry goes only when the legend is what is selected.
        EXPECT_EQ(4 - static_cast<int>(c.legendCalls.size()), S().nLegendLast);
        // The copy has already been checked to mark the chart modified; beyond that it must leave
        // the selection and the paste flag standing, so the checks for cuts are skipped.
        if (c.command == CMD_COPYLINES) {
            EXPECT_EQ(SEL_SYMBOL, S().nSelKind) << "a copy of a symbol does nothing else";
            EXPECT_EQ(1, bPasteHasLines);
            EXPECT_EQ(4, S().Select_LineNo);
            continue;
        }
        EXPECT_EQ(-1, S().nSelKind);
        // A symbol cut also clears the line part of the selection, since a symbol is selected by
        // its line and its number on that line.
        if (c.kind == SEL_SYMBOL) {
            EXPECT_EQ(0, bPasteHasLines);
            EXPECT_EQ(-1, S().nSelSymbol);
            EXPECT_EQ(-1, S().nSelSymLast);
            EXPECT_EQ(-1, S().Select_LineNo);
            EXPECT_EQ(-1, S().nSelLineLast);
        } else {
            EXPECT_EQ(1, bPasteHasLines);
        }
        if (c.kind == SEL_LEGEND) {
            EXPECT_EQ(-1, S().nSelLegend);
            EXPECT_EQ(legendRedraws + 1, nLegendInvalidations);
        }
    }
}

TEST_F(EditRowsTest, ACutKeepsTheCurrentPageWithinThePagesLeft) {
    ASSERT_TRUE(Start());
    // Each case starts on page 3 of 45 lines, 20 a page. Cutting 10 leaves 35 lines or two pages,
    // so page 3 becomes 2; cutting 30 leaves 15 and page 1. Cutting 3 leaves 42, still three
    // pages, so the page stays; cutting 5 leaves 40, exactly two.
    const struct {
        int first, cut;
        int16_t page;
    } cases[] = {{0, 10, 2}, {0, 30, 1}, {40, 3, 3}, {40, 5, 2}};
    for (const auto& c : cases) {
        Lines(45);
        S().nCurPage = 3;
        SelectRange(c.first, c.cut);
        Command(CMD_CUT);
        EXPECT_EQ(c.page, S().nCurPage) << c.cut << " lines cut";
        // nLastLine counts from 0, so a chart of whole pages ends on 19, 39 or 59.
        EXPECT_EQ(0, (S().nLastLine + 1) % 20) << "whole pages";
        // Back to 45 lines for the next case.
        S().nCurPage = 1;
        // The selection is capped at 50 entries: after the case that keeps three pages there are
        // 60 lines, and just the first 50 are selected.
        SelectRange(0, std::min<int>(50, S().nLastLine + 1));
        Command(CMD_DELETE);
    }
}

TEST_F(EditRowsTest, InsertAfterALineBeyondThePageGoesToTheNextPage) {
    ASSERT_TRUE(Start());
    Lines(30);
    S().nCurPage = 1;
    S().nPageLastLine = 19;
    SelectLines({24});
    Command(CMD_INSERTLINEAFTER);
    SCHED& s = S();
    EXPECT_EQ(2, s.nCurPage);
    EXPECT_EQ(39, s.nLastLine) << "whole pages";
    EXPECT_EQ("L24", CellOf(24));
    EXPECT_EQ("", CellOf(25)) << "the new line follows the selected one";
    EXPECT_EQ("L25", CellOf(26));
}

TEST_F(EditRowsTest, DeleteOfLinesRedrawsByWhetherThePagesChanged) {
    ASSERT_TRUE(Start());
    Lines(45);
    SelectLines({7});
    // Two counters are watched together: a delete that keeps the number of pages redraws the lines
    // and legend, one that changes it redraws the whole chart, and the other counter must stand
    // still.
    int chart = nChartInvalidations, lines = nLinesAndLegendInvalidations;
    Command(CMD_DELETE);
    EXPECT_EQ("L8", CellOf(7));
    EXPECT_EQ(lines + 1, nLinesAndLegendInvalidations) << "three pages before and after";
    EXPECT_EQ(chart, nChartInvalidations);
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(-1, S().Select_LineNo);

    // The chart is down to 44 lines after the first delete. Six fewer leave 38, which fit on two
    // pages, so the page count falls from 3 to 2.
    SelectLines({0, 1, 2, 3, 4, 5});
    chart = nChartInvalidations;
    lines = nLinesAndLegendInvalidations;
    Command(CMD_DELETE);
    EXPECT_EQ(2, ChartPageCount(S()));
    EXPECT_EQ(chart + 1, nChartInvalidations);
    EXPECT_EQ(lines, nLinesAndLegendInvalidations);
}

TEST_F(EditRowsTest, DeleteOfAPictureMovesTheFollowingRecordsDown) {
    ASSERT_TRUE(Start());
    Pictures(1);
    S().nSelKind = SEL_GRAPHIC;
    // Deleting the sole picture takes the last index to -1, the form an empty list has.
    nSelPicture = 0;
    Command(CMD_DELETE);
    EXPECT_EQ(-1, S().nPictureLast);
    EXPECT_EQ(0, nSelPicture) << "the selected index stays";

    Pictures(3);
    S().nSelKind = SEL_GRAPHIC;
    // Taking out the middle one of three shows the move: record 2 slides into slot 1 and record 0
    // is untouched.
    nSelPicture = 1;
    const int chart = nChartInvalidations;
    Command(CMD_DELETE);
    EXPECT_EQ(1, S().nPictureLast);
    EXPECT_EQ("p0.bmp", PicturePath(0));
    EXPECT_EQ("p2.bmp", PicturePath(1));
    LockPictures();
    // 200 is the left edge that Pictures gave to record 2, so the record's other fields came along
    // with its path.
    EXPECT_EQ(200, S().lpPictures[1].nPicLeft);
    UnlockPictures();
    EXPECT_EQ(chart + 1, nChartInvalidations);

    // A selected index outside the list removes nothing.
    for (int16_t stray : {int16_t(5), int16_t(-1)}) {
        // Two pictures remain, indexes 0 and 1. 5 lies past the end and -1 is the value for no
        // picture selected. The kind is set again each time so that the command reaches its
        // picture branch whatever the last one left.
        nSelPicture = stray;
        S().nSelKind = SEL_GRAPHIC;
        Command(CMD_DELETE);
        EXPECT_EQ(1, S().nPictureLast) << stray;
    }
}

TEST_F(EditRowsTest, DeleteOfTheOtherKindsCallsTheirServices) {
    ASSERT_TRUE(Start());
    const HWND pane = S().hwndMainPane;
    // drawType names the object list that loses an entry, numbered as in firstWords, with 0 for
    // none; column marks the case that deletes a column.
    const struct {
        int16_t kind;
        std::vector<std::string> selection;
        std::vector<int> freeTextsLeft;
        int drawType;
        bool column;
    } cases[] = {
        {SEL_SYMBOL, {"DeleteSelectedSymbols"}, {1000, 2000, 3000}, 0, false},
        {SEL_FREETEXT, {}, {1000, 3000}, 0, false},
        {SEL_LINEOBJ, {}, {1000, 2000, 3000}, 1, false},
        {SEL_BOXOBJ, {}, {1000, 2000, 3000}, 2, false},
        {SEL_CIRCLEOBJ, {}, {1000, 2000, 3000}, 3, false},
        {SEL_COLUMN, {}, {1000, 2000, 3000}, 0, true},
        {SEL_NONE, {}, {1000, 2000, 3000}, 0, false},
        {SEL_TITLE1, {}, {1000, 2000, 3000}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ResetRecorders();
        ThreeFreeTexts();
        SCHED& s = S();
        s.nSelKind = c.kind;
        s.Select_LineNo = 2;
        s.nSelSymbol = 1;
        s.nSelSymLast = 1;
        // The three object indexes differ (4, 5 and 6, which is type + 3), so an object taken from
        // the right list by another list's index would show.
        s.nSelLineObj = 4;
        s.nSelBoxObj = 5;
        s.nSelCircleObj = 6;
        s.nSelColSide = 1;
        s.nSelColIndex = 3;
        // Index 1 is the text at 2000, which is why the free text case expects 1000 and 3000.
        nActiveFreeText = 1;
        // The lists are filled anew for each case, because an earlier case may have taken an
        // object out.
        fillObjectLists();
        s.bModified = 0;
        // A column delete stores its text under a new handle. Comparing the handle with the one
        // from before shows whether this command made such a copy, even if an earlier case left
        // one.
        const HGLOBAL copyBefore = s.hUndoColumnText;
        Command(CMD_DELETE);
        // The row marks the chart modified whatever is selected, also for the two kinds where
        // nothing is deleted.
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(c.freeTextsLeft, FreeTextLefts());
        for (int type = 1; type <= 3; ++type) {
            // The selected object (index type + 3) of the selected kind's list is gone, the
            // later ones moved down; every other list keeps its eight.
            std::vector<int> expected;
            // For type 1 as the selected kind the list loses 401 and reads 1, 101, 201, 301, 501,
            // 601, 701; with another kind selected it keeps 401.
            for (int i = 0; i < 8; ++i)
                if (type != c.drawType || i != type + 3) expected.push_back(100 * i + type);
            EXPECT_EQ(expected, firstWords(type)) << "list " << type;
        }
        if (c.drawType) {
            // Put in the order of the types so that drawType - 1 picks the index that belongs to
            // the list just changed. It must be -1, since the object it named is gone.
            const int16_t selected[] = {S().nSelLineObj, S().nSelBoxObj, S().nSelCircleObj};
            EXPECT_EQ(-1, selected[c.drawType - 1]);
        }
        if (c.column) {
            EXPECT_EQ(UNDO_COLUMNDELETE, S().nUndoKind);
            // The undo record must name the column that was deleted, side 1 and index 3, while the
            // selection fields holding the same values are cleared.
            EXPECT_EQ(1, S().nUndoColSide);
            EXPECT_EQ(3, S().nUndoColIndex);
            EXPECT_NE(copyBefore, S().hUndoColumnText);
            EXPECT_EQ(-1, S().nSelColSide);
            EXPECT_EQ(-1, S().nSelColIndex);
            EXPECT_EQ(-1, S().nSelKind);
        } else {
            EXPECT_EQ(copyBefore, S().hUndoColumnText) << "no column deleted";
        }
        if (c.kind == SEL_SYMBOL) {
            EXPECT_EQ(-1, S().nSelKind);
            EXPECT_EQ(-1, S().Select_LineNo);
            EXPECT_EQ(-1, S().nSelSymbol);
            EXPECT_EQ(-1, S().nSelSymLast);
        }
        if (c.kind == SEL_FREETEXT) EXPECT_EQ(-1, nActiveFreeText);
        if (c.kind == SEL_NONE || c.kind == SEL_TITLE1) EXPECT_EQ(c.kind, S().nSelKind) << "modified only";
    }
}

TEST_F(EditRowsTest, DeleteOfTheLegendEntryRemovesItAsCutDoes) {
    ASSERT_TRUE(Start());
    S().nSelKind = SEL_LEGEND;
    // Entry 2 of the entries 0 to 3 is selected, so one removal takes the last index from 3 to 2.
    S().nSelLegend = 2;
    S().nLegendLast = 3;
    const int legend = nLegendInvalidations;
    Command(CMD_DELETE);
    EXPECT_EQ(2, S().nLegendLast) << "entry 2 removed";
    EXPECT_EQ(-1, S().nSelLegend);
    EXPECT_EQ(legend + 1, nLegendInvalidations);
}

TEST_F(EditRowsTest, ClearCommandsOnTheSelectedLines) {
    ASSERT_TRUE(Start());
    const struct {
        UINT command;
        int16_t line, selLast;
        const char* call;
        bool lineArea;
    } cases[] = {
        {CMD_CLEARHORZ, 3, 2, "ClearHorzConnections", true},
        {CMD_CLEARHORZ, 3, 0, "ClearHorzConnections", false},
        {CMD_CLEARHORZ, 9000, 0, nullptr, false},
        {CMD_CLEARHORZ, -1, 0, nullptr, false},
        {CMD_CLEARSYMBOLS, 3, 2, "ClearSymbols", true},
        {CMD_CLEARSYMBOLS, 3, 0, "ClearSymbols", false},
        {CMD_CLEARVERT, 3, 0, "ClearVertConnections", true},
        {CMD_CLEARVERT, 3, 2, "ClearVertConnections", true},
        {CMD_CLEARVERT, 9000, 2, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " line " + std::to_string(c.line));
        SCHED& s = S();
        s.Select_LineNo = c.line;
        s.nSelLineLast = c.selLast;
        s.bModified = 0;
        const int area = nLineAreaInvalidations, band = nLineBandInvalidations;
        // The commands may be sent while someone else holds the blocks. A row that unlocked more
        // often than it locked would change this value and leave that holder with pointers it may
        // no longer use.
        const int16_t locked = S().bBlocksLocked;
        Command(c.command);
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(area + (c.lineArea ? 1 : 0), nLineAreaInvalidations);
        // The expected changes are opposites, so exactly one of the two redraws happens for a
        // command.
        EXPECT_EQ(band + (c.lineArea ? 0 : 1), nLineBandInvalidations);
        EXPECT_EQ(locked, S().bBlocksLocked) << "only its own lock is given back";
    }
}

TEST_F(EditRowsTest, GridLineAndSymbolTextDialogs) {
    ASSERT_TRUE(Start());
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Starts at 1 to show that the row itself sets it to 0, on OK and on Cancel alike.
        bHorzGridChart = 1;
        S().bModified = 0;
        const int lines = nLinesAndLegendInvalidations;
        // The grid dialog's own OK (1506) and Cancel (1507).
        kit::ExpectDialog("HORZGRIDLINE", kit::DialogScript().Click(ok ? 1506 : 1507));
        // The dialog's script has to be queued beforehand, because the dialog opens and is
        // answered while this command is still running.
        Command(CMD_GRIDLINE);
        EXPECT_EQ(0, bHorzGridChart);
        EXPECT_EQ(ok ? 1 : 0, S().bModified);
        EXPECT_EQ(lines + (ok ? 1 : 0), nLinesAndLegendInvalidations);
    }
    // symLast is the index of the last selected symbol. From 1 upward, meaning several symbols, OK
    // redraws the line area; 0 and -1 redraw the chart's line band instead. Cancel redraws
    // neither, though the chart is marked modified.
    const struct {
        bool ok;
        int16_t symLast;
        int area, bandChart;
    } symbolText[] = {{true, 1, 1, 0}, {true, 0, 0, 1}, {true, -1, 0, 1}, {false, 1, 0, 0}};
    for (const auto& c : symbolText) {
        SCOPED_TRACE(std::string(c.ok ? "OK" : "Cancel") + " symbols to " + std::to_string(c.symLast));
        S().bModified = 0;
        S().nSelSymLast = c.symLast;
        const int area = nLineAreaInvalidations, bandChart = nLineBandChartInvalidations;
        kit::ExpectDialog("SYMTEXT", c.ok ? kit::DialogScript().Ok() : kit::DialogScript().Cancel());
        Command(CMD_SYMBOLTEXT);
        EXPECT_EQ(1, S().bModified) << "marked also on Cancel";
        EXPECT_EQ(area + c.area, nLineAreaInvalidations);
        EXPECT_EQ(bandChart + c.bandChart, nLineBandChartInvalidations);
    }
}

TEST_F(EditRowsTest, SortingRunsTheSortDialogAndMarksTheChartModified) {
    ASSERT_TRUE(Start());
    for (UINT id : {CMD_SORTBYCOLUMN, CMD_SORTBYDATE}) {
        const std::string name = id == CMD_SORTBYCOLUMN ? "SORTTASK" : "SORTTASKDATE";
        S().bModified = 0;
        const int chart = nChartInvalidations;
        // Remembered so that the cursor shown afterwards can be compared with it.
        const HCURSOR cursor = hcurShown;
        // The script checks from inside that the frame is the dialog's parent, then cancels. The
        // marks and the redraw checked below therefore come from the row itself and do not depend
        // on a sort taking place.
        kit::ExpectDialog(name, kit::DialogScript().Do([](HWND dlg) { EXPECT_EQ(hwndFrame, GetParent(dlg)); }).Cancel());
        Command(id);
        // No expected dialog is left over, which shows that it really opened; the name checked
        // next shows that it was the right one of the two.
        EXPECT_EQ(0u, kit::PendingDialogs()) << id;
        EXPECT_EQ(name, kit::ShownDialogs().back());
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(chart + 1, nChartInvalidations);
        EXPECT_EQ(cursor, hcurShown) << "the hourglass is taken back";
    }
}

TEST_F(EditRowsTest, CopyAsMetafileShowsItsMessageOnlyWhenTheClipboardTookIt) {
    ASSERT_TRUE(Start());
    const HWND chart = ActiveChart();
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        ResetClipboard();
        ClipboardHeldElsewhere(held);
        // This flag and the output kind start at values the command has to change, so the checks
        // below cannot pass on what was there before.
        bRestoreCurrentChart = 0;
        nOutputKind = OUT_PRINTER;
        const int redraws = nChartInvalidations;
        // Held by another program: each clipboard step that fails says so, and no 99.
        if (held)
            for (int step = 0; step < 3; ++step) kit::ExpectMessage(48, kit::Icon::Plain, chart);
        else
            kit::ExpectMessage(99, kit::Icon::Plain, hwndFrame);
        Command(CMD_COPYMETAFILE);
        // The clipboard is let go before the check, so that the format test reads what the command
        // left there and not the hold itself.
        ClipboardHeldElsewhere(false);
        EXPECT_EQ(held ? FALSE : TRUE, IsClipboardFormatAvailable(CF_METAFILEPICT));
        EXPECT_EQ(1, bRestoreCurrentChart);
        EXPECT_EQ(chart, hwndChartToRestore);
        EXPECT_EQ(OUT_SCREEN, nOutputKind);
        EXPECT_EQ(redraws + 1, nChartInvalidations);
    }
    ResetClipboard();
}

TEST_F(EditRowsTest, CopyAsObjectPutsASnapshotOnTheClipboardInPlaceOfTheLastOne) {
    ASSERT_TRUE(Start());
    Lines(2);
    const int before = LiveFigureCount();
    // The second round is the real test of replacement: had the first snapshot been kept, the
    // count would be before + 2.
    for (int copy = 1; copy <= 2; ++copy) {
        SCOPED_TRACE(copy);
        kit::ExpectMessage(117, kit::Icon::Plain, hwndFrame);
        Command(CMD_COPYOLE);
        Pump();
        EXPECT_EQ(before + 1, LiveFigureCount()) << "one snapshot, the last one";
        IDataObject* held = nullptr;
        ASSERT_EQ(S_OK, OleGetClipboard(&held));
        EXPECT_EQ(S_OK, OleIsCurrentClipboard(held));
        // OleGetClipboard hands out a reference of its own, which must be released or the object
        // would outlive its place on the clipboard and upset the counts of live figures.
        held->Release();
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
        EXPECT_EQ(OUT_SCREEN, nOutputKind);
    }
    // Emptying the clipboard gives up the last snapshot too, so the count returns to the value
    // from before the copies.
    OleSetClipboard(nullptr);
    Pump();
    EXPECT_EQ(before, LiveFigureCount());
}

TEST_F(EditRowsTest, CopyAsObjectLeavesAMaximisedChartMaximised) {
    ASSERT_TRUE(Start());
    const HWND chart = ActiveChart();
    SendMessage(hwndMDIClient, WM_MDIMAXIMIZE, chart.id, 0);
    Pump();
    kit::ExpectMessage(117, kit::Icon::Plain, hwndFrame);
    Command(CMD_COPYOLE);
    BOOL maximized = FALSE;
    // The call answers two questions: it returns the active chart, which must still be the same
    // one, and writes whether that chart is maximised.
    EXPECT_EQ(chart, IsActiveChartMaximized(&maximized));
    EXPECT_TRUE(maximized);
}

TEST_F(EditRowsTest, DragOfTheChartRunsOnlyWithOleADropSourceAndASnapshot) {
    ASSERT_TRUE(Start());
    const HWND chart = ActiveChart();
    Lines(3);
    RECT frame;
    GetWindowRect(hwndMDIClient, &frame);
    // The middle of the client area, so the drop lands on the program's own frame and not on its
    // edge.
    const POINT inside{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    // Each of the first four cases takes away one condition for the drag, or breaks it off, and
    // expects no new chart. The last one has everything in place and expects one.
    const struct {
        const char* what;
        bool ole, dropSource;
        int failFigure;
        bool escape;
        int opened;
    } cases[] = {
        {"no OLE", false, true, 0, false, 0},
        {"no drop source", true, false, 0, false, 0},
        {"no snapshot", true, true, 1, false, 0},
        {"cancelled", true, true, 0, true, 0},
        {"dropped on the frame", true, true, 0, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bOleAvailable = c.ole ? 1 : 0;
        bFailDropSource = !c.dropSource;
        FailFigureAllocation(c.failFigure);
        // The charts are listed before the drag so that a chart opened by the drop can be told
        // from the ones already there.
        const std::vector<HWND> before = Charts();
        const size_t charts = before.size();
        const int figures = LiveFigureCount();
        // The drag is played from a script of two steps at the same point; the second step carries
        // the Escape for the cancelled case. The script is set before the command because the drag
        // runs inside it.
        SetDragScript({DragStep{inside, 0, false}, DragStep{inside, c.escape ? 0u : MK_LBUTTON_KEY, c.escape}});
        hwndCurrentChart = chart;
        LockCurrentChart();
        Command(CMD_DRAGCHART);
        SetDragScript({});
        // Taken back at once so that the failure meant for this case's snapshot cannot hit a later
        // allocation.
        FailFigureAllocation(0);
        for (int i = 0; i < 3; ++i) Pump();
        EXPECT_EQ(charts + static_cast<size_t>(c.opened), Charts().size());
        // The four cases without a drop must end with the same number of figures as before. After
        // a drop there is one more, matching the one chart opened.
        EXPECT_EQ(figures + c.opened, LiveFigureCount()) << "the snapshot is gone";
        EXPECT_EQ(0, ImpIDropSource::live) << "the drop source is released";
        for (HWND copy : Charts()) {
            if (std::find(before.begin(), before.end(), copy) != before.end()) continue;
            // Called for its effect and not its result: CellOf names no chart, so the copy has to
            // be made the chart it reads from.
            Chart(copy);
            EXPECT_EQ("L2", CellOf(2)) << "the copy holds the dragged chart's cells";
            // The copy is closed again so that the next case starts with the same charts.
            SendMessage(copy, WM_CLOSE, 0, 0);
            Pump();
        }
    }
    // ResetRecorders does not touch this global, so the test puts it back itself.
    bOleAvailable = 1;
}

TEST_F(EditRowsTest, CopyAsBitmapCopiesThePane) {
    ASSERT_TRUE(Start());
    // Cleared first, so that a bitmap found afterwards was put there by this command.
    ResetClipboard();
    Command(CMD_COPYBITMAP);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    ResetClipboard();
}

TEST_F(EditRowsTest, UndoPutsTheSavedRectangleBackIntoTheMovedObject) {
    ASSERT_TRUE(Start());
    SCHED& s = S();
    // Two objects of each kind, of which the undo changes number 1; index 2 is then the first one
    // past the end.
    s.nLineObjLast = s.nBoxObjLast = s.nCircleObjLast = 1;
    ASSERT_TRUE(GrowLineObjects());
    ASSERT_TRUE(GrowBoxObjects());
    ASSERT_TRUE(GrowCircleObjects());
    S().nPictureLast = 1;
    ASSERT_TRUE(GrowPictures());
    S().nFreeTextLast = -1;
    ASSERT_TRUE(GrowFreeTexts());
    ASSERT_TRUE(GrowFreeTexts());
    S().nFreeTextLast = 1;
    const int16_t words[4] = {11, 22, 33, 44};
    // The four saved words as each object holds them: a circle keeps top, left, right,
    // bottom; a picture left, top, right, bottom.
    auto readBack = [&](int kind) -> std::array<int16_t, 4> {
        SCHED& c = S();
        switch (kind) {
        case UNDO_LINEMOVE:
        case UNDO_BOXMOVE:
        case UNDO_CIRCLEMOVE: {
            kind == UNDO_LINEMOVE ? LockLineObjects() : kind == UNDO_BOXMOVE ? LockBoxObjects() : LockCircleObjects();
            DRAWOBJ& o = (kind == UNDO_LINEMOVE ? c.lpLineObjs : kind == UNDO_BOXMOVE ? c.lpBoxObjs : c.lpCircleObjs)[1];
            const DRAWOBJKIND k = kind == UNDO_CIRCLEMOVE ? DRAWOBJ_CIRCLE : kind == UNDO_BOXMOVE ? DRAWOBJ_BOX : DRAWOBJ_LINE;
            std::array<int16_t, 4> r = {kind == UNDO_CIRCLEMOVE ? o.nDOTop(k) : o.nDOLeft(k),
                                        kind == UNDO_CIRCLEMOVE ? o.nDOLeft(k) : o.nDOTop(k), o.nDORight(), o.nDOBottom()};
            kind == UNDO_LINEMOVE ? UnlockLineObjects() : kind == UNDO_BOXMOVE ? UnlockBoxObjects() : UnlockCircleObjects();
            return r;
        }
        case UNDO_FREETEXTMOVE: {
            LockFreeTexts();
            const FREETEXTOBJ& t = c.lpFreeTexts[1];
            std::array<int16_t, 4> r = {t.nFTLeft, t.nFTTop, t.nFTRight, t.nFTBottom};
            UnlockFreeTexts();
            return r;
        }
        default: {
            LockPictures();
            const GRAPHICOBJ& p = c.lpPictures[1];
            std::array<int16_t, 4> r = {p.nPicLeft, p.nPicTop, p.nPicRight, p.nPicBottom};
            UnlockPictures();
            return r;
        }
        }
    };
    // The move kinds are consecutive numbers, and kind - 1 is the place of a kind's saved
    // rectangle. Both this loop and UndoRectAt's argument depend on that order.
    for (int kind = UNDO_LINEMOVE; kind <= UNDO_GRAPHICMOVE; ++kind) {
        SCOPED_TRACE(kind);
        // A view of the rectangle inside the chart record: what is assigned through coord and
        // index is what the Undo command will find there.
        const UndoRect saved = UndoRectAt(S(), kind - 1);
        // The kind is added so that no two kinds save the same rectangle: kind 3 saves 14, 25, 36
        // and 47. A rectangle put into the wrong sort of object would be noticed.
        for (int w = 0; w < 4; ++w) saved.coord(w) = static_cast<int16_t>(words[w] + kind);
        for (int16_t stray : {int16_t(2), int16_t(-2), int16_t(5000)}) {
            saved.index() = stray;
            S().nUndoKind = static_cast<int16_t>(kind);
            S().bModified = 0;
            Command(CMD_UNDO);
            EXPECT_EQ(kind, S().nUndoKind) << "index " << stray << " beyond the list: kept";
            EXPECT_EQ(0, S().bModified);
        }
        // Just the index is corrected here. The undo kind is still set and the modified mark still
        // 0, because the refused undos above left both alone.
        saved.index() = 1;
        const int chart = nChartInvalidations;
        Command(CMD_UNDO);
        const std::array<int16_t, 4> expected = {int16_t(11 + kind), int16_t(22 + kind), int16_t(33 + kind),
                                                 int16_t(44 + kind)};
        EXPECT_EQ(expected, readBack(kind));
        EXPECT_EQ(UNDO_NONE, S().nUndoKind);
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(chart + 1, nChartInvalidations);
    }
}

TEST_F(EditRowsTest, UndoOfColumnsFreeTextsAndSymbolsCallsTheirUndo) {
    ASSERT_TRUE(Start());
    // A width change is put back, marked and redrawn once.
    RecordColumnWidthUndo(1, 4, 0.75f);
    // Side 1 is the right side, so this is the column whose old width, 0.75, was recorded above.
    // The different width shows that Undo writes the saved one back.
    S().fRightColWidth[4] = 2.0f;
    S().bModified = 0;
    int chart = nChartInvalidations;
    Command(CMD_UNDO);
    EXPECT_FLOAT_EQ(0.75f, S().fRightColWidth[4]);
    EXPECT_EQ(UNDO_NONE, S().nUndoKind);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(chart + 1, nChartInvalidations);
    // A delete undo with no copy held restores nothing and stays as it was.
    S().nUndoColSide = 1;
    S().nUndoColIndex = 4;
    S().nUndoKind = UNDO_COLUMNDELETE;
    S().bModified = 0;
    chart = nChartInvalidations;
    // The refused undo must keep its kind, leave the modified mark at 0 and cause no redraw, just
    // like an undo of a move with a stray index.
    Command(CMD_UNDO);
    EXPECT_EQ(UNDO_COLUMNDELETE, S().nUndoKind);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ(chart, nChartInvalidations);
    // The free text deleted last comes back at the end of the list.
    ThreeFreeTexts();
    S().nSelKind = SEL_FREETEXT;
    // Text 0, the one at 1000, is deleted, which leaves 2000 and 3000. Undo adds it after them and
    // does not put it back in its first place.
    nActiveFreeText = 0;
    Command(CMD_DELETE);
    EXPECT_EQ(UNDO_FREETEXTDELETE, S().nUndoKind);
    Command(CMD_UNDO);
    EXPECT_EQ((std::vector<int>{2000, 3000, 1000}), FreeTextLefts());
    EXPECT_EQ(-1, S().nUndoKind);
    S().nUndoKind = UNDO_SYMBOLDELETE;
    Command(CMD_UNDO);
    // Numbers with no undo of their own. The command must leave the kind, the chart and its free
    // texts as they are.
    for (int16_t kind : {int16_t(0), int16_t(10), int16_t(-1)}) {
        ThreeFreeTexts();
        S().nUndoKind = kind;
        S().bModified = 0;
        Command(CMD_UNDO);
        EXPECT_EQ(kind, S().nUndoKind);
        EXPECT_EQ(0, S().bModified) << kind;
        EXPECT_EQ((std::vector<int>{1000, 2000, 3000}), FreeTextLefts());
    }
}

} // namespace

namespace {

// Every Edit row of this file over damaged charts, by selection kind and undo kind: no
// crash, no read past an array (the sanitizer build runs it too), and the chart's line
// count consistent afterwards.
TEST_F(EditRowsTest, TheEditRowsSurviveHostileCharts) {
    ASSERT_TRUE(Start());
    Lines(20);
    // Two symbols with awkward dates: 30 February, which does not exist, and the last day of the
    // year 9999. They stay on the chart for the commands that work with dates.
    kit::SymbolSpec bad;
    bad.month = 2;
    bad.day = 30;
    bad.year = 1997;
    kit::ChartBuilder().Symbol(1, bad);
    bad.month = 12;
    bad.day = 31;
    bad.year = 9999;
    kit::ChartBuilder().Symbol(2, bad);
    Pictures(1);
    // Each state is a small function that damages the record. It runs after the sound selection
    // has been written, so its values are the ones the command meets.
    const struct {
        const char* what;
        void (*damage)(SCHED&);
    } states[] = {
        {"no lines a page", [](SCHED& s) { s.nLinesPerPage = 0; }},
        {"negative lines a page", [](SCHED& s) { s.nLinesPerPage = -3; }},
        {"page 999", [](SCHED& s) { s.nCurPage = 999; }},
        {"page 0", [](SCHED& s) { s.nCurPage = 0; }},
        {"selection past its list", [](SCHED& s) {
             // The last index goes beyond the entries the lists have, and the entries themselves
             // name lines that do not exist, so both the bound and the values have to be checked
             // by the commands.
             s.nSelLineLast = 60;
             s.nSelSymLast = 60;
             for (auto& e : s.aSelLines) e = 9000;
             for (auto& e : s.aSelSymLine) e = -7;
         }},
        {"stray entries", [](SCHED& s) {
             // Here the list lengths are in order and just the entries are wrong, which a check of
             // the length alone would let through.
             s.nSelLineLast = 1;
             s.aSelLines[0] = -7;
             s.aSelLines[1] = 9000;
             s.nSelSymLast = 1;
             s.aSelSymLine[0] = 9000;
             s.aSelSymIndex[0] = -7;
             s.Select_LineNo = 9000;
             s.nSelSymbol = 999;
         }},
        {"a line being deleted", [](SCHED& s) {
             LockChartBlocks();
             // This damage sits in a task line and not in a field of the record, so the blocks
             // must be locked to write it, and it is put right separately when the state is
             // finished.
             s.lpTaskLines[3].nLastSym = 999;
             UnlockChartBlocks();
         }},
        {"picture 5 of none", [](SCHED& s) {
             s.nPictureLast = -1;
             nSelPicture = 5;
         }},
        {"pictures beyond their block", [](SCHED& s) {
             // The list claims 301 pictures although one was made, so index 2 passes a comparison
             // with the last index but has no record behind it.
             s.nPictureLast = 300;
             nSelPicture = 2;
         }},
        {"undo index -2", [](SCHED& s) {
             for (int k = 0; k < 5; ++k) UndoRectAt(s, k).index() = -2;
             s.nUndoColSide = -2;
             s.nUndoColIndex = -2;
         }},
        {"undo index 5000", [](SCHED& s) {
             for (int k = 0; k < 5; ++k) UndoRectAt(s, k).index() = 5000;
             s.nUndoColSide = 5000;
             s.nUndoColIndex = 5000;
             // The lists' last indexes are raised along with the undo indexes. An index of 5000
             // then agrees with the last index, and a command has to look at the size of the block
             // as well.
             s.nLineObjLast = s.nBoxObjLast = s.nCircleObjLast = s.nFreeTextLast = 5000;
             s.nPictureLast = 5000;
         }},
    };
    const UINT commands[] = {CMD_UNDO,        CMD_CUT,          CMD_COPYLINES,     CMD_DELETE,     CMD_PASTELINE,
                             CMD_INSERTLINE,  CMD_INSERTLINEAFTER, CMD_CLEARHORZ,  CMD_CLEARSYMBOLS, CMD_CLEARVERT,
                             CMD_GRIDLINE,    CMD_SYMBOLTEXT,   CMD_SORTBYCOLUMN,  CMD_SORTBYDATE, CMD_COPYMETAFILE,
                             CMD_COPYOLE,     CMD_DRAGCHART,    CMD_COPYBITMAP,    CMD_DEPENDENCYMODE, CMD_SHOWCALCDATE};
    const int16_t kinds[] = {SEL_LINE, SEL_SYMBOL, SEL_LEGEND, SEL_GRAPHIC, SEL_FREETEXT, SEL_BOXOBJ, SEL_COLUMN, SEL_NONE};
    // Whether the row normalises the line count (then the lines end a page).
    auto normalises = [](UINT id, int16_t kind) {
        return id == CMD_COPYMETAFILE || id == CMD_COPYOLE || id == CMD_DRAGCHART ||
               ((id == CMD_INSERTLINE || id == CMD_INSERTLINEAFTER) && kind != SEL_COLUMN) ||
               ((id == CMD_CUT || id == CMD_DELETE) && kind == SEL_LINE);
    };
    // Which message boxes appear depends on the damage, so they are accepted as they come instead
    // of being expected one by one.
    kit::AcceptAllBoxes();
    // Runs on through the whole test without a reset. One state takes 20 commands times 8 kinds,
    // 160 rounds, which is 6 more than a multiple of 11, so a given command and selection meet a
    // different undo kind in each of the 11 states and go through 0 to 10.
    int undoKind = 0;
    for (const auto& st : states) {
        for (UINT id : commands) {
            for (int16_t kind : kinds) {
                SCOPED_TRACE(std::string(st.what) + ", command " + std::to_string(id) + ", kind " +
                             std::to_string(kind));
                SCHED& s = S();
                // The selection is written anew for each round, because the command before may
                // have cleared or moved it.
                s.nSelKind = kind;
                s.Select_LineNo = 2;
                s.nSelLineLast = 0;
                s.aSelLines[0] = 2;
                s.nSelSymbol = 0;
                s.nSelSymLast = 0;
                s.nSelLegend = 0;
                s.nSelColSide = 0;
                s.nSelColIndex = 1;
                s.nSelBoxObj = 0;
                nSelPicture = 0;
                nActiveFreeText = 0;
                s.nUndoKind = static_cast<int16_t>(undoKind++ % 11);
                st.damage(s);
                // The counter has already moved on, so the first round gives 1 and OK. As there
                // are 8 kinds, the answer follows the kind: lines, legend, free text and column
                // get OK, the others Cancel.
                const kit::DialogScript answer = undoKind % 2 ? kit::DialogScript().Ok() : kit::DialogScript().Cancel();
                if (id == CMD_GRIDLINE)
                    kit::ExpectDialog("HORZGRIDLINE", kit::DialogScript().Click(undoKind % 2 ? 1506 : 1507));
                if (id == CMD_SYMBOLTEXT) kit::ExpectDialog("SYMTEXT", answer);
                if (id == CMD_SORTBYCOLUMN) kit::ExpectDialog("SORTTASK", answer);
                if (id == CMD_SORTBYDATE) kit::ExpectDialog("SORTTASKDATE", answer);
                Command(id);
                SCHED& after = S();
                EXPECT_GE(after.nLastLine, 0);
                EXPECT_LE(after.nLastLine, after.nLineCapacity);
                // The comparison is with the whole condition: it fails just when the blocks count
                // as locked while the pointer to the task lines is null.
                EXPECT_EQ(0, after.bBlocksLocked && !after.lpTaskLines) << "locked blocks have their pointers";
                // LinesPerPage stands between the field and the division because two of the states
                // leave 0 and -3 there, and 0 cannot be a divisor. Charts whose last line is 7999
                // or more are left out of the check.
                if (normalises(id, kind) && after.nLastLine < 7999)
                    EXPECT_EQ(0, (after.nLastLine + 1) % LinesPerPage(after.nLinesPerPage)) << "whole pages";
                // The next command starts from a sound picture list.
                if (after.nPictureLast > 0) after.nPictureLast = 0;
                after.nLineObjLast = after.nBoxObjLast = after.nCircleObjLast = after.nFreeTextLast = -1;
            }
        }
        SCHED& s = S();
        // Repairs what the states changed in the record and the rounds do not set themselves, so
        // that the next state is tested on its own.
        s.nLinesPerPage = 20;
        s.nCurPage = 1;
        s.nSelLineLast = -1;
        s.Select_LineNo = -1;
        s.nUndoKind = -1;
        LockChartBlocks();
        // The pointer is checked because the lock may have nothing to give after so many commands
        // on a damaged chart.
        if (s.lpTaskLines) s.lpTaskLines[3].nLastSym = -1;
        UnlockChartBlocks();
        nSelPicture = -1;
    }
    // Both are globals outside the chart, so they are cleared here to leave no pending paste
    // behind.
    bPasteArmed = 0;
    bPasteHasLines = 0;
}

} // namespace
