/*
 * Checks how the selected lines of a chart are deleted, cut and copied, what a cut or copy leaves
 * in the paste buffer, and the queue of free line numbers. Most tests build a chart, select lines,
 * run the operation with the chart blocks locked, then compare names, links, sizes or whole
 * snapshots. The chart, the selection, bCopyOnly and the paste buffer are shared state, so a
 * result depends on what was selected and set just before the call. The buffer is locked
 * separately from the chart whenever its records are read directly.
 */
#include "core/cut_copy_lines.h"
#include "core/free_line_queue.h"
#include "core/paste_lines.h"
#include "tests/core/line_edit_fixture.h"
#include "tests/kit/invariants.h"
#include "tests/kit/link_graph.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"
#include "tests/kit/sweep.h"

#include <string>

namespace {

using namespace linetest;

// Wraps the operations in the lock and unlock pair they need, and reads the paste buffer back as
// strings that stay valid after it is unlocked.
struct CutCopyLines : LineEditTest {
    BOOL Delete() {
        LockChartBlocks();
        BOOL r = DeleteSelectedLines();
        UnlockChartBlocks();
        return r;
    }
    BOOL CutCopy(bool copy) {
        // The operation reads its mode from this global, which keeps its value between calls, so
        // it is set on every call.
        bCopyOnly = copy ? 1 : 0;
        LockChartBlocks();
        BOOL r = CutCopySelectedLines();
        UnlockChartBlocks();
        return r;
    }
    // The text of buffered cell `element` of paste line k.
    std::string PasteCell(int k, int element = 0) {
        char buffer[kCellTextBuffer];
        // An element counts the ten cells of a line row by row, five columns to a row: element 8
        // is column 8 % 5 = 3 of row 8 / 5 = 1.
        if (!GetPasteCellText(element % 5, k, buffer, element / 5)) return "<none>";
        return buffer;
    }
    std::string PasteSymText(int k, int p) {
        LockPasteBuffer();
        // The reference points into the locked buffer, so the text is copied out before unlocking.
        // A negative offset marks a symbol without text, and the length is taken from the record
        // rather than from a terminator.
        const PASTESYM& e = lpPasteSyms[lpPasteLines[k].aPasteSymNo[p]];
        std::string out = e.nPasteTextOff < 0 ? "" : std::string(lpPasteSymText + e.nPasteTextOff, e.nPasteTextLen);
        UnlockPasteBuffer();
        return out;
    }
};

TEST_F(CutCopyLines, DeletingLinesClosesTheGapsAndRenumbersTheLinks) {
    Fill(9);
    kit::ChartBuilder b;
    b.Link(1, 0, 7, 0, 2); // to a line that moves up
    b.Link(1, 0, 4, 0, 1); // to a deleted line, held above it
    b.Link(8, 0, 4, 0, 3); // to a deleted line, held below it
    b.Link(9, 0, 1, 0, 1); // to a line that stays
    b.Link(3, 0, 9, 0, 0); // held by a line that moves
    // Selected out of order, so the highest deleted line, 4, is the first one picked and not the
    // last.
    Select({4, 2});
    ASSERT_TRUE(Delete());

    // Eight lines remain, padded to two pages of seven, which gives 14 names.
    EXPECT_EQ(Names({0, 1, 3, 5, 6, 7, 8, 9}, 14), LineNames());
    EXPECT_EQ(std::make_pair(5, 0), LinkTarget(1, 0, 1));
    EXPECT_EQ(std::make_pair(-1, -1), LinkTarget(1, 0, 2));
    EXPECT_EQ(std::make_pair(-1, -1), LinkTarget(6, 0, 1)); // old line 8
    EXPECT_EQ(std::make_pair(1, 0), LinkTarget(7, 0, 1));   // old line 9
    EXPECT_EQ(std::make_pair(7, 0), LinkTarget(2, 0, 1));   // old line 3 to old line 9
    LockChartBlocks();
    EXPECT_EQ(3, S().lpSym2[S().lpSymMap[6].aSymbolNo[0]].nLink1Style) << "a cleared link keeps its style";
    UnlockChartBlocks();
    EXPECT_EQ(4, nHighestDeletedLine);
    EXPECT_EQ(-1, S().nSelLineLast);
    EXPECT_EQ(-1, S().Select_LineNo);
    EXPECT_EQ(-1, S().nSelKind);
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(CutCopyLines, FortyLinesAreDeletedAtOnce) {
    Fill(59);
    kit::ChartBuilder b;
    b.Link(0, 0, 55, 0).Link(58, 0, 9, 0).Link(59, 0, 30, 0).Link(5, 0, 50, 0);
    const kit::LinkSet before = kit::LinkGraph();
    SelectRange(10, 49);
    ASSERT_TRUE(Delete());
    std::vector<std::string> want;
    for (int n = 0; n < 10; ++n) want.push_back("L" + std::to_string(n));
    for (int n = 50; n < 60; ++n) want.push_back("L" + std::to_string(n));
    // Twenty lines survive and the chart is kept in whole pages of seven, so one empty name brings
    // the list to 21.
    want.resize(21);
    EXPECT_EQ(want, LineNames());
    kit::LinkSet after = before;
    for (auto it = after.begin(); it != after.end();) // the link into line 30 is gone
        it = it->from == 59 ? after.erase(it) : std::next(it);
    // The link held by line 59 lost its target but is still held, now empty.
    EXPECT_EQ(std::make_pair(-1, -1), LinkTarget(19, 0));
    EXPECT_EQ(after, kit::LinkGraph()) << kit::Describe(kit::LinkGraph());
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(CutCopyLines, CuttingTheOnlyUsedLineLeavesOneEmptyPage) {
    kit::ChartBuilder b;
    b.Lines(20).Cell(12, 1, 3, "only").Symbols(12, 2);
    Normalize();
    Select({12});
    ASSERT_TRUE(CutCopy(false));
    // Nothing is left in use, yet the chart keeps one full page; both fields are indexes of a last
    // line, hence the minus one.
    EXPECT_EQ(S().nLinesPerPage - 1, S().nLastLine);
    EXPECT_EQ(S().nLinesPerPage - 1, S().nLineCapacity);
    EXPECT_EQ(std::vector<std::string>(7, ""), LineNames());
    EXPECT_EQ(0, nPasteLast);
    EXPECT_EQ("only", PasteCell(0, 8));
    LockPasteBuffer();
    // An index, not a count: two symbols give 1.
    EXPECT_EQ(1, lpPasteLines[0].nLastSym);
    UnlockPasteBuffer();
    EXPECT_EQ(12, nHighestDeletedLine);
    EXPECT_EQ(1, S().nCurPage);
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(CutCopyLines, CopyLeavesTheChartAsItWas) {
    Fill(12, 2);
    kit::ChartBuilder b;
    b.Link(2, 1, 9, 0, 1).Link(9, 0, 2, 1, 2).Link(5, 0, 5, 1).Connector(3, 0, 1, 4);
    Select({9, 2, 5});
    const kit::Snapshot before = kit::CaptureChart();
    const kit::LinkSet links = kit::LinkGraph();
    ASSERT_TRUE(CutCopy(true));
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    EXPECT_EQ(links, kit::LinkGraph());
    EXPECT_EQ(2, nPasteLast);
    EXPECT_EQ("L9", PasteCell(0));
    EXPECT_EQ("L2", PasteCell(1)) << "the buffer keeps selection order";
    EXPECT_EQ("L5", PasteCell(2));
}

TEST_F(CutCopyLines, LongestTextsAreBufferedWhole) {
    const std::string cell(399, 'c'), sym(179, 's');
    kit::ChartBuilder b;
    b.Cell(3, 1, 4, cell).Symbol(3, {.text = sym});
    Select({3});
    ASSERT_TRUE(CutCopy(false));
    EXPECT_EQ(cell, PasteCell(0, 9));
    EXPECT_EQ(sym, PasteSymText(0, 0));
}

TEST_F(CutCopyLines, BufferIsSizedForTheSelection) {
    kit::ChartBuilder b;
    b.Cell(1, 0, 0, "fives").Symbol(1, {.text = "four"});
    b.Symbol(1, {});
    b.Symbol(4, {.text = "ten chars!"});
    b.Cell(4, 1, 2, "");
    Select({1, 4});
    ASSERT_TRUE(CutCopy(true));
    // Each column heap gets its text length plus 12 spare bytes: 5 for "fives" gives 17, and the
    // other nine stay at 12 because the empty cell text adds nothing.
    EXPECT_EQ(17, dwBytesPasteColumnText[0]);
    for (int e = 1; e < 10; ++e) EXPECT_EQ(12, dwBytesPasteColumnText[e]) << e;
    // Three symbols plus 13 spare records, at 78 bytes each: 16 * 78 = 1248.
    EXPECT_EQ(1248, dwBytesPasteSyms);
    // The two texts take 4 + 10 = 14 bytes, with 33 spare. No terminators are counted, which is
    // why readers need the stored length.
    EXPECT_EQ(47, dwBytesPasteSymText);
    EXPECT_EQ(1098, dwBytesPasteLines);
    EXPECT_EQ(2, nLastPasteSym);
    EXPECT_EQ(14, nPasteSymTextLast);
    EXPECT_EQ(5, nPasteColumnTextLast[0]);
}

TEST_F(CutCopyLines, ACutOfFortyFullLinesFitsTheBuffer) {
    kit::ScopedChart chart({.moveOnRealloc = false});
    kit::ChartBuilder b;
    b.Lines(39);
    // 40 lines of 128 symbols make 5120 records and 5120 * 179 = 916480 bytes of text, so neither
    // the text size nor the record size in bytes fits in 16 bits.
    for (int n = 0; n < 40; ++n)
        for (int p = 0; p < 128; ++p) b.Symbol(n, {.text = std::string(179, char('a' + p % 26))});
    SelectRange(0, 39);
    bCopyOnly = 0;
    LockChartBlocks();
    ASSERT_TRUE(CutCopySelectedLines());
    UnlockChartBlocks();
    EXPECT_EQ((5120 + 13) * 78, dwBytesPasteSyms);
    EXPECT_EQ(5119, nLastPasteSym);
    EXPECT_EQ(5120 * 179, nPasteSymTextLast);
    LockPasteBuffer();
    // The last symbol of the last line is the one that shows a truncated or wrapped offset. Its
    // letter is 'a' + 127 % 26 = 'a' + 23, an 'x'.
    const PASTESYM& last = lpPasteSyms[lpPasteLines[39].aPasteSymNo[127]];
    EXPECT_EQ(std::string(179, char('a' + 127 % 26)), std::string(lpPasteSymText + last.nPasteTextOff, 179));
    UnlockPasteBuffer();
}

TEST_F(CutCopyLines, CurrentPageStaysWithinThePagesAfterADelete) {
    struct Case {
        // In the first case 14 lines lose 8 and the 6 left fit on one page, so page 2 becomes 1.
        // In the second, 50 lines lose 40 and the 10 left at two per page make five pages, so page
        // 25 becomes 5.
        int perPage, last, page, delFirst, delLast, pageAfter;
    } cases[] = {
        {7, 13, 2, 0, 7, 1},
        {2, 49, 25, 10, 49, 5},
        {7, 27, 4, 0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perPage << " per page, lines 0.." << c.last << ", page " << c.page);
        kit::ScopedChart chart;
        chart->nLinesPerPage = static_cast<int16_t>(c.perPage);
        Fill(c.last, 0);
        chart->nCurPage = static_cast<int16_t>(c.page);
        SelectRange(c.delFirst, c.delLast);
        ASSERT_TRUE(Delete());
        EXPECT_EQ(c.pageAfter, chart->nCurPage);
        // A last selection index of -1 means nothing is selected, which is what makes the second
        // delete below return FALSE.
        EXPECT_EQ(-1, chart->nSelLineLast);
        EXPECT_EQ(-1, chart->Select_LineNo);
        EXPECT_EQ(-1, chart->nSelKind);
        kit::CheckChartInvariants({.pageRule = true});
        // A second delete finds nothing selected and removes nothing.
        const kit::Snapshot before = kit::CaptureChart();
        EXPECT_FALSE(Delete());
        EXPECT_SAME_CHART(before, kit::CaptureChart());
    }
}

TEST_F(CutCopyLines, ALineWithOnlyFormattingLosesItWhenItMovesUp) {
    Fill(9, 0);
    kit::ChartBuilder().Cell(8, 0, 0, "").Grid(8, 2, 5).Grid(1, 3, 4);
    LockChartBlocks();
    Line(3).nTextColor = 7;
    UnlockChartBlocks();
    // Lines 3 (text and colour) and 8 (a grid override only) move up past the deletion.
    Select({2});
    ASSERT_TRUE(Delete());
    LockChartBlocks();
    EXPECT_EQ(3, Line(1).nGridStyle) << "a line above the deletion keeps its formatting";
    EXPECT_EQ(7, Line(2).nTextColor) << "a line with text carries its formatting";
    EXPECT_EQ(-1, Line(7).nGridStyle) << "a formatting-only line arrives with default settings";
    EXPECT_EQ(-1, Line(8).nGridStyle);
    UnlockChartBlocks();
}

TEST_F(CutCopyLines, FailedBufferAllocationLeavesTheBufferEmptyAndTheChartUnchanged) {
    Fill(13, 2);
    kit::ChartBuilder().Link(3, 0, 10, 1);
    // An earlier copy fills the buffer; a failed cut must not leave it claiming lines.
    Select({5});
    ASSERT_TRUE(CutCopy(true));
    ASSERT_EQ(0, nPasteLast);
    for (bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "cut");
        const int points = kit::SweepFailures([&](int n) {
            Select({3, 10, 4});
            const kit::Snapshot before = kit::CaptureChart();
            const bool bufferBlock = n <= 13; // past them the operation succeeds
            if (bufferBlock) kit::ExpectMessage(45, kit::Icon::Stop, Chart().window);
            bCopyOnly = copy;
            LockChartBlocks();
            // Armed after the selection and the snapshot, so that the failure falls on an
            // allocation of the operation itself.
            kit::ArmFailure(n);
            EXPECT_EQ(!bufferBlock, CutCopySelectedLines() != 0);
            UnlockChartBlocks();
            // The successful round ends here, since a cut has then changed the chart and filled
            // the buffer.
            if (!bufferBlock) return;
            EXPECT_SAME_CHART(before, kit::CaptureChart());
            // -1 marks an empty buffer; 0 would still claim one line.
            EXPECT_EQ(-1, nPasteLast);
            // A following paste finds the buffer empty.
            LockChartBlocks();
            EXPECT_FALSE(PasteLinesAtPoint(0));
            UnlockChartBlocks();
            EXPECT_SAME_CHART(before, kit::CaptureChart());
        });
        // 10 + 1 + 1 + 1 allocations. A heap added to the paste buffer changes this number and the
        // limit of 13 above.
        EXPECT_EQ(13, points) << "the ten column heaps, the symbol texts, the lines and the symbols";
    }
}

TEST_F(CutCopyLines, UnlockedBlocksAreAProgramError) {
    Fill(6);
    Select({2});
    const kit::Snapshot before = kit::CaptureChart();
    for (bool copy : {true, false}) {
        kit::ExpectMessage(58, kit::Icon::Plain, Chart().window);
        bCopyOnly = copy;
        // Called directly, because the fixture's wrapper would lock the blocks first.
        EXPECT_FALSE(CutCopySelectedLines());
    }
    kit::ExpectMessage(58, kit::Icon::Plain, Chart().window);
    EXPECT_FALSE(DeleteSelectedLines());
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    // Nothing selected: nothing to do, and no message.
    S().nSelLineLast = -1;
    LockChartBlocks();
    EXPECT_FALSE(CutCopySelectedLines());
    EXPECT_FALSE(DeleteSelectedLines());
    UnlockChartBlocks();
}

TEST_F(CutCopyLines, MoveTaskLinePointsLinksAtTheDestination) {
    Fill(6);
    kit::ChartBuilder().Link(0, 0, 5, 0, 2).Link(5, 0, 5, 0, 1);
    LockChartBlocks();
    ResetTaskLine(2);
    MoveTaskLine(2, 5);
    UnlockChartBlocks();
    EXPECT_EQ("L5", CellText(2));
    UnlockChartBlocks();
    EXPECT_EQ(std::make_pair(2, 0), LinkTarget(0, 0));
    EXPECT_EQ(std::make_pair(2, 0), LinkTarget(2, 0)) << "a link to its own line";
    LockChartBlocks();
    MoveTaskLine(-1, 5); // out of range: nothing
    // The capacity is the index of the last line, so one more is the first source out of range.
    MoveTaskLine(2, S().nLineCapacity + 1);
    UnlockChartBlocks();
    EXPECT_EQ("L5", CellText(2));
    UnlockChartBlocks();
}

TEST(FreeLineQueue, FirstInFirstOutPastThirtyLines) {
    // The queue is global, so entries left by earlier work have to be dropped first.
    ResetLineQueue();
    EXPECT_EQ(kFreeLineQueueEmpty, PopLineQueue());
    for (int n = 0; n < 45; ++n) PushLineQueue(100 + n);
    for (int n = 0; n < 45; ++n) ASSERT_EQ(100 + n, PopLineQueue());
    EXPECT_EQ(kFreeLineQueueEmpty, PopLineQueue());
    // It wraps around without losing an entry.
    for (int round = 0; round < 3; ++round) {
        // Every slot is usable, so exactly this many entries fit before a push is ignored.
        for (int n = 0; n < kFreeLineQueueSize; ++n) PushLineQueue(n);
        PushLineQueue(1234); // full: ignored
        for (int n = 0; n < kFreeLineQueueSize; ++n) ASSERT_EQ(n, PopLineQueue());
        EXPECT_EQ(kFreeLineQueueEmpty, PopLineQueue());
        // One more accepted entry per round makes the next round start one slot further on, so the
        // wrap falls at a different entry each time.
        PushLineQueue(7);
        EXPECT_EQ(7, PopLineQueue());
    }
}

} // namespace
