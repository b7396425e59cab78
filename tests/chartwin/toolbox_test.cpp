// The toolbox window through the harness: presses routed by the window layer to the
// toolbox, its placement in the main pane, its picks and what they change.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/drawobj_dialogs.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "chartwin/toolbox.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/task_lines.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/cursors.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"
#include "tests/kit/builder.h"
#include "tests/kit/ui_driver.h"

#include <array>
#include <cstring>

namespace {

// The tests drive the toolbox by mouse and command messages, then read the effect from the chart
// record, the cursor and mode globals, or the window's rectangle.
class Toolbox : public kit::ChartHarness {
protected:
    void SetUp() override {
        kit::ChartHarness::SetUp();
    }
    // The reference points into a locked block and goes stale when that block grows, so the tests
    // fetch it anew for each check.
    SYM1& sym1(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym1[SymbolAt(s, line, pos)];
    }
    SYM2& sym2(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym2[SymbolAt(s, line, pos)];
    }
    // The rectangle is in main pane pixels, the same coordinates as the chart's nToolboxX and
    // nToolboxY.
    RECT toolboxRect() { return kit::RectInParent(toolbox()); }
    void pressTool(POINT p) { click(p, 0, toolbox()); }
};

TEST_F(Toolbox, SitsAtThePanesTopRightWithTheHeightOfItsRows) {
    Open();
    resizeMainPane(500, 400);
    const RECT r = toolboxRect();
    // The left edge is 500 - 80 - 5: the toolbox is 80 wide and stays 5 pixels off the pane's
    // right edge.
    EXPECT_EQ(415, r.left);
    EXPECT_EQ(3, r.top);
    EXPECT_EQ(80, r.right - r.left);
    // 268 is the 48-pixel tool strip, four symbol rows and five connector rows of 20, and one link
    // row of 40; the caption adds 20 and the border 1.
    EXPECT_EQ(268 + 20 + 1, r.bottom - r.top);
    EXPECT_EQ(415, S().nToolboxX);
    EXPECT_EQ(3, S().nToolboxY);

    SCHED& s = S();
    s.nToolboxSymRows = s.nToolboxConnRows = s.nToolboxVConnRows = 1;
    // One row of each kind gives 48 + 20 + 20 + 40 = 128. Without the link row it is 88.
    EXPECT_EQ(128 + 20 + 1, GetToolboxHeight());
    s.nToolboxVConnRows = 0;
    EXPECT_EQ(88 + 20 + 1, GetToolboxHeight());
    s.nToolboxSymRows = 9; // damaged counts are kept within what the toolbox shows
    s.nToolboxConnRows = 0;
    // Nine symbol rows count as four (80 pixels) and zero connector rows as one (20); the link
    // rows are still 0 from the step above.
    EXPECT_EQ(48 + 80 + 20 + 21, GetToolboxHeight());
}

TEST_F(Toolbox, PressesInTheStripChooseTheTool) {
    Open();
    struct Case {
        POINT at;
        int tool;
        int objectSelect, freeText;
        HCURSOR cursor;
    };
    // The x values 25 and 26 lie on either side of the first column edge, and 77 is the last pixel
    // of the third column. The y values 10 and 30 fall in the upper and lower row.
    const Case cases[] = {
        {{25, 10}, TOOL_SELECT, 0, 0, theProgram.hcurCross},
        {{26, 10}, TOOL_OBJECTS, 1, 0, hcurArrow},
        {{60, 10}, TOOL_TEXT, 0, 1, theProgram.hcurIBeam},
        {{10, 30}, TOOL_LINE, 0, 0, theProgram.hcurAddLin},
        {{40, 30}, TOOL_BOX, 0, 0, theProgram.hcurAddBox},
        {{60, 30}, TOOL_CIRCLE, 0, 0, theProgram.hcurAddCir},
        {{77, 30}, TOOL_CIRCLE, 0, 0, theProgram.hcurAddCir},
    };
    for (const Case& c : cases) {
        press(c.at, 0, toolbox());
        SCHED& s = S();
        EXPECT_EQ(c.tool, s.nTool) << c.at.x << "," << c.at.y;
        EXPECT_EQ(c.objectSelect, s.bObjectSelect);
        EXPECT_EQ(c.freeText, s.bFreeTextTool);
        // The tool, cursor and status sample are checked while the button is still down, so they
        // must follow from the press and not from the release.
        EXPECT_EQ(c.cursor, hCursorCurrent);
        if (c.tool >= TOOL_LINE) {
            // The sample messages are numbered in tool order from the line tool, so the box tool
            // shows kStatusLineSample + 1.
            EXPECT_EQ(kStatusLineSample + c.tool - TOOL_LINE, nStatusLastDrawn) << "the bar showed the sample";
        }
        release(0, toolbox());
    }
    EXPECT_TRUE(kit::ShownDialogs().empty()) << "a single press opens no dialog";
}

TEST_F(Toolbox, CommandOneHundredAdvancesAndWraps) {
    Open();
    // The circle is the last tool, so the next command has to wrap to the select tool.
    tool(TOOL_CIRCLE);
    SendMessage(toolbox(), WM_COMMAND, CMD_NEXTTOOL, 0);
    EXPECT_EQ(TOOL_SELECT, S().nTool);
    SendMessage(toolbox(), WM_COMMAND, CMD_NEXTTOOL, 0);
    EXPECT_EQ(TOOL_OBJECTS, S().nTool);
    EXPECT_EQ(1, S().bObjectSelect);
    const int before = S().nTool;
    SendMessage(toolbox(), WM_COMMAND, CMD_REDRAWTOOLS, 0);
    EXPECT_EQ(before, S().nTool) << "command 200 changes no state";
    EXPECT_TRUE(kit::ShownDialogs().empty());
}

TEST_F(Toolbox, TheConnectorBandSplitsAtFortyOne) {
    Open();
    const int S0 = S().nToolboxSymRows;
    // The point is 5 pixels into the third connector row, at y = 48 + 80 + 40 + 5 = 173 with four
    // symbol rows. Entries run down the left column as 0 to 4 and down the right as 5 to 9, hence
    // 2 and then 7.
    pressTool(POINT{40, 48 + 20 * S0 + 2 * 20 + 5});
    EXPECT_EQ(2, S().nCurConnEntry);
    pressTool(POINT{41, 48 + 20 * S0 + 2 * 20 + 5});
    EXPECT_EQ(7, S().nCurConnEntry);
    EXPECT_EQ(1, bConnectorArmed);
}

// Picking a symbol entry is of use only with the select tool, so the press must leave the line
// tool as well as set the entry.
TEST_F(Toolbox, ASymbolEntryInADrawingToolPicksAndReturnsToSelect) {
    Open();
    tool(TOOL_LINE);
    pressTool(ptSymEntry(9));
    EXPECT_EQ(9, S().nCurSymShape);
    EXPECT_EQ(TOOL_SELECT, S().nTool);
    EXPECT_EQ(theProgram.hcurCross, hCursorCurrent);
}

TEST_F(Toolbox, ADoubleClickOnASymbolEntryPicksThenOpensItsOptions) {
    Open();
    int shapeSeen = -1;
    // The script's step runs while the dialog is open, so it records whether the first click's
    // pick was already in place. The value stays -1 if the dialog never opens.
    kit::ExpectDialog("SymSel", kit::DialogScript().Do([&](HWND) { shapeSeen = S().nCurSymShape; }).Cancel());
    dblclick(ptSymEntry(6), 0, toolbox());
    EXPECT_EQ(6, shapeSeen);
    EXPECT_EQ(6, S().nCurSymShape);
    // The first press could begin dragging a new symbol out; after the dialog no such drag may
    // remain armed.
    EXPECT_EQ(0, bSymbolDragArmed);
}

TEST_F(Toolbox, ADoubleClickOnALinkEntryOpensItsOptionsAndArmsALink) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Symbol(3, Dated(4, 1, 1991));
    });
    // A link starts from the selected symbol, so one must be selected before the entry is pressed.
    click(ptSymbol(3, 0));
    ASSERT_EQ(SEL_SYMBOL, S().nSelKind);
    kit::ExpectDialog("VertConnSel", kit::DialogScript().Cancel());
    const POINT at = ptLinkEntry(2);
    dblclick(at, 0, toolbox());
    EXPECT_EQ(2, S().nCurConnStyle) << at.x << "," << at.y << " rows " << S().nToolboxSymRows << "/"
                                    << S().nToolboxConnRows << "/" << S().nToolboxVConnRows << " rect "
                                    << toolboxRect().top << "-" << toolboxRect().bottom;
    // The link is armed after the dialog; its Cancel also ends with 1, so the chart is
    // redrawn, and the main pane's paint ends the armed connection's first step.
    EXPECT_EQ(1, bLinkPending);
    EXPECT_EQ(0, bConnectNextSymbol);
}

TEST_F(Toolbox, ADoubleClickOnTheBoxToolEditsTheDefaults) {
    Open();
    const std::array<int16_t, 3> before = S().aBoxObjDefaults;
    struct Case {
        bool ok;
        std::array<int16_t, 3> defaults;
        int16_t modified;
    } cases[] = {{false, before, 0}, {true, {4, 2, 3}, 1}};
    // The Cancel case has to come first: it expects the untouched defaults, which the OK case then
    // replaces with 4, 2, 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok);
        S().bModified = 0;
        kit::DialogScript script;
        // Both flags must be set only for as long as the dialog is open; the checks after the
        // double-click see them cleared on OK and on Cancel.
        script.Do([](HWND dlg) {
            EXPECT_EQ(1, bBoxDefaultsDlg);
            EXPECT_EQ(1, bUnscaledDrawing);
            EXPECT_NE(HWND{}, dlg);
        });
        script.Select(1000, 4).Select(1001, 2).Select(1005, 3);
        if (c.ok) script.Ok();
        else script.Cancel();
        kit::ExpectDialog("BOXOBJATTRIB", script);
        dblclick(ptTool(TOOL_BOX), 0, toolbox());
        // No script left pending shows that the dialog did open and took its answers.
        EXPECT_EQ(0u, kit::PendingDialogs());
        EXPECT_EQ(c.defaults, S().aBoxObjDefaults);
        EXPECT_EQ(0, bBoxDefaultsDlg);
        EXPECT_EQ(0, bUnscaledDrawing);
        EXPECT_EQ(c.modified, S().bModified);
        EXPECT_EQ(TOOL_BOX, S().nTool);
    }
}

TEST_F(Toolbox, AConnectorEntryInTheSelectToolArmsAConnection) {
    Open([](SCHED& s) {
        s.bHourly = 0;
        kit::ChartBuilder b;
        b.Symbol(3, Dated(2, 1, 1991));
        b.Symbol(3, Dated(4, 1, 1991));
    });
    click(ptSymbol(3, 0));
    ASSERT_EQ(SEL_SYMBOL, S().nSelKind);
    pressTool(ptConnEntry(3));
    EXPECT_EQ(3, S().nCurConnEntry);
    // The pick only arms the connection. The click on the second symbol stores its position, 1,
    // and the picked entry, 3, in the first symbol.
    EXPECT_EQ(-1, sym2(3, 0).nNextSym) << "no symbol changed by the pick";
    EXPECT_EQ(1, bConnectNextSymbol);
    click(ptSymbol(3, 1));
    EXPECT_EQ(1, sym2(3, 0).nNextSym);
    EXPECT_EQ(3, sym2(3, 0).nNextStyle);
}

TEST_F(Toolbox, TheEditObjectsToolRestylesTheListedSymbols) {
    Open([](SCHED&) {
        kit::ChartBuilder b;
        b.Symbols(2, 3).Symbols(4, 3).Symbols(6, 3);
        b.Connector(2, 0, 1, 0).Connector(2, 0, 2, 0).Connector(4, 0, 1, 0).Connector(4, 0, 2, 0);
        b.Symbols(12, 1);
        b.Connector(6, 0, 1, 0).Link(2, 0, 12, 0, 0);
    });
    // Applying a palette entry clears the selection, so the list is filled again before each call.
    // nSelSymLast is the last index, so 2 means three entries.
    auto list = [this] {
        SCHED& s = S();
        s.nSelSymLast = 2;
        s.aSelSymLine[0] = 2;
        s.aSelSymLine[1] = 4;
        s.aSelSymLine[2] = 6;
        s.aSelSymIndex[0] = s.aSelSymIndex[1] = s.aSelSymIndex[2] = 0;
        s.nSelKind = SEL_SYMBOL;
        s.Select_LineNo = 6;
        s.nSelSymbol = 0;
    };
    list();
    LockChartBlocks();
    ApplyPaletteToSelection(7, 2, -128);
    EXPECT_EQ(7, sym2(2, 0).nNextStyle2);
    EXPECT_EQ(7, sym2(4, 0).nNextStyle2);
    EXPECT_EQ(0, sym2(6, 0).nNextStyle);
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(-1, S().nSelSymLast);
    list();
    LockChartBlocks();
    ApplyPaletteToSelection(3, 1, 0);
    for (int line : {2, 4, 6}) EXPECT_EQ(3, sym1(line, 0).nSymShape);
    list();
    LockChartBlocks();
    ApplyPaletteToSelection(1, 3, 0);
    EXPECT_EQ(1, sym2(2, 0).nLink1Style);
    // A list entry beyond the chart changes nothing.
    SCHED& s = S();
    s.nSelSymLast = 0;
    s.aSelSymLine[0] = 9000;
    s.aSelSymIndex[0] = 0;
    LockChartBlocks();
    ApplyPaletteToSelection(5, 1, 0);
    EXPECT_EQ(3, sym1(2, 0).nSymShape);

    // Through the toolbox: the edit-objects tool and a press on symbol entry 5.
    tool(TOOL_OBJECTS);
    // The list is filled after the tool is chosen, so the press finds it whatever that choice does
    // to the selection.
    list();
    pressTool(ptSymEntry(5));
    for (int line : {2, 4, 6}) EXPECT_EQ(5, sym1(line, 0).nSymShape);
}

TEST_F(Toolbox, TheCurrentButtonAndCellsAreSunken) {
    Open();
    SendMessage(toolbox(), WM_COMMAND, CMD_NEXTTOOL, 0); // the edit-objects tool
    InvalidateRect(toolbox(), nullptr, TRUE);
    repaint();
    const Surface img = pixels(toolbox());
    // A COLORREF keeps red in its lowest byte and the surface keeps blue there, so the bytes are
    // swapped and full alpha added: RGB(1, 2, 3) becomes 0xFF010203.
    auto argb = [](COLORREF c) {
        return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    };
    const uint32_t shadow = argb(GetSysColor(COLOR_BTNSHADOW)), light = argb(GetSysColor(COLOR_BTNHIGHLIGHT));
    // Column 35 is in the second tool button, which spans 26 to 51; row 49 below is just under the
    // 48-pixel strip, at the top of the symbol cells.
    EXPECT_EQ(shadow, img.pixel(35, 1)) << "current tool: shadow along the top";
    EXPECT_EQ(light, img.pixel(10, 1)) << "other tools: highlight along the top";
    EXPECT_EQ(shadow, img.pixel(10, 49)) << "current symbol cell 0";
    EXPECT_EQ(light, img.pixel(30, 49));
}

TEST_F(Toolbox, DamagedPalettesPaintAndPick) {
    Open([](SCHED& s) {
        s.aPaletteSym.shape()[0] = -7;
        s.aPaletteSym.shape()[1] = 300;
        s.aPaletteSym.fillColor()[2] = 25;
        s.aPaletteSym.fillColor()[3] = -3;
        s.aPaletteSym.fillPattern()[4] = 40;
        s.aPaletteSym.aMarkLetters[5] = static_cast<char>(0xFF);
        std::memset(s.aPaletteSymFile[1], 'A', 13);
        s.aPaletteConn.connType()[0] = 300;
        s.aPaletteVConn.shape()[1] = -5;
        s.nToolboxSymRows = 9;
        s.nCurSymShape = 40;
        s.nCurConnEntry = -4;
    });
    // The paint comes before the presses, while the current entries are still 40 and -4, so
    // drawing has to cope with indexes outside the palettes.
    InvalidateRect(toolbox(), nullptr, TRUE);
    repaint();
    pressTool(ptSymEntry(1));
    EXPECT_EQ(1, S().nCurSymShape);
    pressTool(ptLinkEntry(3));
    EXPECT_EQ(3, S().nCurConnStyle);
}

TEST_F(Toolbox, TheCaptionDragsItAndKeepsItsSize) {
    Open();
    resizeMainPane(500, 400);
    const RECT before = toolboxRect();
    press(ptCaption(), 0, toolbox());
    // The moves in pane pixels: the toolbox's client area starts one pixel inside its
    // frame, under the 20-pixel caption.
    const POINT start{before.left + 1 + ptCaption().x, before.top + 21 + ptCaption().y};
    moveTo(POINT{start.x - 50, start.y + 25}, 0, mainPane());
    // The second move is measured from the press point: the toolbox ends 100 left and 50 down, not
    // at the sum of both moves, 150 and 75.
    moveTo(POINT{start.x - 100, start.y + 50}, 0, mainPane());
    release(0, mainPane());
    const RECT after = toolboxRect();
    EXPECT_EQ(before.left - 100, after.left);
    EXPECT_EQ(before.top + 50, after.top);
    EXPECT_EQ(after.left, S().nToolboxX);
    EXPECT_EQ(after.top, S().nToolboxY);
    // A size message asking for 200 by 30 is overruled: the width stays 80 and the height follows
    // from the rows.
    SendMessage(toolbox(), WM_SIZE, 0, MAKELPARAM(200, 30));
    const RECT kept = toolboxRect();
    EXPECT_EQ(after.left, kept.left);
    EXPECT_EQ(80, kept.right - kept.left);
    EXPECT_EQ(GetToolboxHeight(), kept.bottom - kept.top);
}

TEST_F(Toolbox, ADoubleClickOnTheCaptionCustomisesTheRows) {
    Open();
    resizeMainPane(500, 400);
    const RECT before = toolboxRect();
    S().bModified = 0;
    // The first two lists start at one row, so their indexes 3 and 4 stand for 4 and 5 rows. The
    // third starts at zero, so its index is the row count itself.
    kit::ExpectDialog("CUSTBOX", kit::DialogScript()
                                     .ExpectItems(504, {"1", "2", "3", "4"})
                                     .ExpectSelection(504, 3)
                                     .ExpectSelection(505, 4)
                                     .ExpectSelection(506, 1)
                                     .Select(504, 1)
                                     .Select(505, 2)
                                     .Select(506, 0)
                                     .Check(507)
                                     .Ok());
    dblclick(ptCaption(), 0, toolbox());
    EXPECT_TRUE(kit::ShownDialogs() == std::vector<std::string>{"CUSTBOX"});
    SCHED& s = S();
    EXPECT_EQ(2, s.nToolboxSymRows);
    EXPECT_EQ(3, s.nToolboxConnRows);
    EXPECT_EQ(0, s.nToolboxVConnRows);
    EXPECT_EQ(1, s.bToolboxExtra);
    EXPECT_EQ(1, s.bModified);
    // Two symbol rows make 40, three connector rows 60 and no link row 0; 21 is the caption and
    // the border. The top left corner must stay where it was.
    EXPECT_EQ(48 + 40 + 60 + 21, s.nToolboxHeight);
    const RECT after = toolboxRect();
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(48 + 40 + 60 + 21, after.bottom - after.top);

    // Cancel changes nothing.
    s.bModified = 0;
    kit::ExpectDialog("CUSTBOX", kit::DialogScript().Select(504, 3).Cancel());
    dblclick(ptCaption(), 0, toolbox());
    EXPECT_EQ(2, S().nToolboxSymRows);
    EXPECT_EQ(0, S().bModified);

    // The rows and the highlighting are saved with the chart.
    SCHED& t = saveAndReopen();
    EXPECT_EQ(2, t.nToolboxSymRows);
    EXPECT_EQ(3, t.nToolboxConnRows);
    EXPECT_EQ(0, t.nToolboxVConnRows);
    EXPECT_EQ(1, t.bToolboxExtra);
}

TEST_F(Toolbox, AnAddDragReleasedOverTheToolboxAddsAtThePanePointUnderIt) {
    Open([](SCHED& s) { s.bHourly = 0; });
    resizeMainPane(500, 400);
    const SCHED& s = S();
    const POINT line = ptOnLine(3, xOfDate(2, 1, 1991));
    const RECT box = toolboxRect();
    // The line has to run under the toolbox's client area, or the release point computed below
    // would not lie on it.
    ASSERT_GT(line.y, box.top + 20) << "line 3 runs under the toolbox";
    ASSERT_LT(line.y, box.bottom);
    // The toolbox point over line 3, and where it lies in the pane.
    const POINT at{30, line.y - s.nToolboxY - GetSystemMetrics(SM_CYCAPTION)};
    const int paneX = at.x + s.nToolboxX;
    // The expected date is read at the pane point under the toolbox and copied before the drag,
    // since dtShared is shared and the drag may overwrite it.
    xDatePointer = static_cast<int16_t>(paneX);
    ReadoutFromPointer();
    const DATEREC want = dtShared;
    press(line);
    // The drag first stops 40 pixels short, so a symbol added from this last pane position would
    // lie left of the expected point.
    dragTo(ptOnLine(3, paneX - 40), 9);
    // The last move and the release are over the toolbox.
    dragTo(at, 1, 0, toolbox());
    releaseAt(at, 0, toolbox());
    SCHED& t = S();
    LockChartBlocks();
    // nLastSym is the index of the line's last symbol: 0 means one symbol, -1 none.
    ASSERT_EQ(0, t.lpTaskLines[3].nLastSym) << "one symbol added";
    const SYM1& a = t.lpSym1[SymbolAt(t, 3, 0)];
    EXPECT_EQ(want.nMonth, a.nSymMonth);
    EXPECT_EQ(want.nDay, a.nSymDay);
    EXPECT_EQ(want.nYear, a.nSymYear);
}

} // namespace
