// Symbol clicks that complete a connection, the double-click's text dialog, the clear
// commands and the bitmap copy of the chart window.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "platform/clip.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/builder.h"
#include "tests/kit/message_expect.h"

namespace {

// Fixture for two-step connections: a press selects the start symbol, the command arms the mode,
// and the next press on a symbol completes, refuses or cancels it.
class Connections : public kit::ChartHarness {
protected:
    void OpenLines() {
        Open([](SCHED&) {
            kit::ChartBuilder b;
            for (int d : {5, 10, 15, 20}) b.Symbol(3, Dated(2, d, 1991));
            b.Symbol(6, Dated(1, 20, 1991));
            b.Symbol(6, Dated(4, 20, 1991));
        });
    }
    // The connection from the symbol at (line, pos), as the toolbox or command 642 starts it.
    void start(int line, int pos, bool link) {
        // The press comes first because the command is given no position and works from the
        // selected symbol.
        press(ptSymbol(line, pos));
        Command(CMD_STARTCONNECTION);
        // Set after the command, so one helper serves both kinds: 0 leaves a connector within the
        // line pending, 1 a task link to another line.
        bLinkPending = link ? 1 : 0;
    }
    // The blocks are locked before lpSym2 is read. The result refers to the record inside the
    // block, not to a copy.
    SYM2& sym2(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym2[SymbolAt(s, line, pos)];
    }
    SYM3& sym3(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym3[SymbolAt(s, line, pos)];
    }
};

TEST_F(Connections, ALaterSymbolOfTheLineGetsAConnectorAndAThirdReplacesTheSecond) {
    OpenLines();
    // The entry set here must turn up as nNextStyle of the connector made below.
    S().nCurConnEntry = 4;
    start(3, 0, false);
    press(ptSymbol(3, 2));
    EXPECT_EQ(2, sym2(3, 0).nNextSym);
    EXPECT_EQ(4, sym2(3, 0).nNextStyle);
    EXPECT_EQ(0, bConnectNextSymbol);
    // A second connection from the same start fills nNextSym2. The slots follow the order of
    // making, not of position: 2 is in the first slot and 1 in the second.
    start(3, 0, false);
    press(ptSymbol(3, 1));
    EXPECT_EQ(1, sym2(3, 0).nNextSym2);
    // Both slots are taken now, so the third connection overwrites nNextSym2 (1 becomes 3) and
    // leaves nNextSym at 2.
    start(3, 0, false);
    press(ptSymbol(3, 3));
    EXPECT_EQ(2, sym2(3, 0).nNextSym) << "the first stays";
    EXPECT_EQ(3, sym2(3, 0).nNextSym2) << "the second is replaced";
}

TEST_F(Connections, AnEarlierOrLowerSymbolIsNotPossible) {
    OpenLines();
    start(3, 2, false);
    kit::ExpectMessage(68, kit::Icon::Stop, S().hwndChart);
    press(ptSymbol(3, 1));
    // The refusal also drops the selection that the press in start() had made.
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(-1, S().Select_LineNo);
    EXPECT_EQ(-1, sym2(3, 2).nNextSym);
    // Another line without a task link pending is not possible either.
    start(3, 0, false);
    kit::ExpectMessage(68, kit::Icon::Stop, S().hwndChart);
    // This symbol is dated 20 April, later than the start on 5 February, so the refusal comes from
    // the other line and not from the date.
    press(ptSymbol(6, 1));
    EXPECT_EQ(-1, sym2(3, 0).nNextSym);
}

TEST_F(Connections, TaskLinksFillFiveSlotsInAnyDateOrder) {
    OpenLines();
    S().nCurConnStyle = 2;
    // Six links are tried for five slots. The targets alternate 0, 1, 0, 1, 0, 1, so slot 5 must
    // hold 0; a sixth link written over it would leave 1.
    for (int i = 0; i < 6; ++i) {
        start(3, 3, true);
        press(ptSymbol(6, i % 2));
    }
    SYM2& b = sym2(3, 3);
    SYM3& c = sym3(3, 3);
    EXPECT_EQ(6, b.nLink1Line);
    // The start is 20 February and the target 20 January, an order that a connector within one
    // line refuses.
    EXPECT_EQ(0, b.nLink1Sym) << "an earlier date is allowed";
    EXPECT_EQ(2, b.nLink1Style);
    EXPECT_EQ(1, b.nLink2Sym);
    EXPECT_EQ(6, c.nLink5Line);
    EXPECT_EQ(0, c.nLink5Sym) << "the sixth is dropped";
}

TEST_F(Connections, WithALinkPendingAClickOnTheStartLineCancelsItAndSelects) {
    OpenLines();
    start(3, 0, true);
    // Without the pending link this press would make a connector from 0 to 2, as in the first
    // test.
    press(ptSymbol(3, 2));
    EXPECT_EQ(0, bConnectNextSymbol);
    EXPECT_EQ(0, bLinkPending);
    EXPECT_EQ(SEL_SYMBOL, S().nSelKind);
    EXPECT_EQ(2, S().nSelSymbol);
    EXPECT_EQ(-1, sym2(3, 0).nLink1Line);
}

TEST_F(Connections, ADoubleClickOpensTheSymbolTextDialog) {
    OpenLines();
    // Taken while the dialog is open, because its window can't be asked for an owner once it has
    // closed.
    HWND owner{};
    kit::ExpectDialog("SYMTEXT", kit::DialogScript()
                                     .Do([&](HWND dlg) { owner = GetWindow(dlg, GW_OWNER); })
                                     .SetText(1500, "double-clicked")
                                     .Ok());
    dblclick(ptSymbol(3, 1));
    EXPECT_EQ(hwndFrame, owner) << "owned through the chart window by its frame";
    char text[180] = {};
    LockChartBlocks();
    // Looked up by line and position, since the selection is already cleared when the double-click
    // returns.
    GetSymbolText(SymbolAt(S(), 3, 1), text);
    EXPECT_STREQ("double-clicked", text) << "the dialog worked on the double-clicked symbol";
    EXPECT_EQ(-1, S().Select_LineNo);
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(-1, S().nSelSymbol);
    EXPECT_EQ(0, bMouseDown);
}

TEST_F(Connections, APaintKeepsASelectedSymbolButNotWhileALinkIsPending) {
    OpenLines();
    press(ptSymbol(3, 1));
    repaint();
    // nSelSymLast is the index of the last entry, so 0 means one selected symbol and -1 an empty
    // list.
    EXPECT_EQ(0, S().nSelSymLast) << "the list of the page's selected symbol stays";
    // Set directly rather than through start(), so the flag is the one difference between the two
    // paints.
    bLinkPending = 1;
    repaint();
    EXPECT_EQ(-1, S().nSelSymLast);
    bLinkPending = 0;
}

TEST_F(Connections, TheClearCommandsOnAListOfLines) {
    Open([](SCHED&) {
        kit::ChartBuilder b;
        b.Symbol(9, Dated(2, 1, 1991));
        for (int line : {2, 3, 4}) {
            b.Symbol(line, Dated(2, 1, 1991));
            b.Symbol(line, Dated(3, 1, 1991));
            b.Connector(line, 0, 1);
            b.Link(line, 0, 9, 0);
        }
    });
    auto listLines = [&] {
        SCHED& s = S();
        s.nSelKind = SEL_LINE;
        s.Select_LineNo = 3;
        s.nSelLineLast = 2;
        s.aSelLines[0] = 2;
        s.aSelLines[1] = 3;
        s.aSelLines[2] = 4;
    };
    listLines();
    Command(CMD_CLEARHORZ);
    for (int line : {2, 3, 4}) EXPECT_EQ(-1, sym2(line, 0).nNextSym) << line;
    EXPECT_EQ(9, sym2(3, 0).nLink1Line) << "links stay";
    listLines();
    Command(CMD_CLEARVERT);
    for (int line : {2, 3, 4}) EXPECT_EQ(-1, sym2(line, 0).nLink1Line) << line;
    listLines();
    Command(CMD_CLEARSYMBOLS);
    SCHED& s = S();
    LockChartBlocks();
    for (int line : {2, 3, 4}) EXPECT_EQ(-1, s.lpTaskLines[line].nLastSym) << line;
    EXPECT_EQ(3, s.Select_LineNo) << "Select_LineNo keeps its value";
    EXPECT_EQ(0, s.lpTaskLines[9].nLastSym);
}

TEST_F(Connections, ClearVertWithASymbolSelectedClearsOnlyItsLinks) {
    Open([](SCHED&) {
        kit::ChartBuilder b;
        b.Symbol(9, Dated(2, 1, 1991));
        b.Symbol(2, Dated(2, 1, 1991));
        b.Symbol(3, Dated(2, 1, 1991));
        b.Link(2, 0, 9, 0).Link(3, 0, 9, 0);
    });
    press(ptSymbol(3, 0));
    SCHED& s = S();
    s.nSelLineLast = 0;
    s.aSelLines[0] = 2;
    Command(CMD_CLEARVERT);
    EXPECT_EQ(-1, sym2(3, 0).nLink1Line);
    EXPECT_EQ(9, sym2(2, 0).nLink1Line);
}

TEST_F(Connections, CopyBitmapPutsTheChartWindowOnTheClipboardInColour) {
    Open([](SCHED&) { kit::ChartBuilder().Symbol(3, Dated(2, 1, 1991)); });
    int published = 0;
    SetClipboardPublisher([&](const std::vector<ClipboardFlavour>&) { ++published; });
    Command(CMD_COPYBITMAP);
    // Taken off here because the lambda refers to a local variable, and so that the later copies
    // don't reach the count.
    SetClipboardPublisher({});
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(1, published);
    Surface shown;
    ASSERT_TRUE(GrabClientArea(chartWindow(), &shown));
    const Surface copied = ClipboardBitmapPixels();
    expectSame(shown, copied, "the clipboard holds the chart window as it shows");
    // A grey pixel has equal bytes in bits 16 to 23 and bits 0 to 7, so one pixel where they
    // differ is enough; 0xFF0000 gives 255 against 0. Both loops stop at the first such pixel.
    bool colour = false;
    for (int y = 0; y < copied.height() && !colour; ++y)
        for (int x = 0; x < copied.width() && !colour; ++x) {
            const uint32_t p = copied.pixel(x, y);
            colour = ((p >> 16) & 0xFF) != (p & 0xFF);
        }
    EXPECT_TRUE(colour) << "in colour, not black and white";
    // A second copy replaces and frees the first.
    const HBITMAP first = GetClipboardBitmap();
    Command(CMD_COPYBITMAP);
    EXPECT_NE(first, GetClipboardBitmap());
    // A busy clipboard: one beep, the clipboard untouched.
    const HBITMAP held = GetClipboardBitmap();
    ResetBeepCount();
    ClipboardHeldElsewhere(true);
    Command(CMD_COPYBITMAP);
    // Released before the checks, so that the clipboard can be read again.
    ClipboardHeldElsewhere(false);
    EXPECT_EQ(1, BeepCount());
    EXPECT_EQ(held, GetClipboardBitmap());
}

} // namespace
