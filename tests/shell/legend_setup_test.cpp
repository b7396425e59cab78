// The legend entry dialog, its click and hit test, Legend Entry, and the remaining rows of
// the Setup menu and of the toolbox, in the running program.
#include "tests/shell/program_fixture.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/gdi_test.h"
#include "render/device_colors.h"
#include "render/invalidate.h"
#include "render/legend.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/legend_entry.h"
#include "shell/main_menu.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "shell/toolbox_refresh.h"

#include <cstring>
#include <string>

namespace {

using kit::DialogScript;
using kit::ProgramTest;

// Fixture that starts the program with nine lines in the active chart and then clears bModified,
// so that a later check of the flag sees only what the test itself caused. A test places its
// legend entries with Entries, runs a command or a click, and reads the result back through S().
class LegendTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        kit::ChartBuilder().Lines(9);
        S().bModified = 0;
    }
    // Looks the active chart up on each call, so an assertion after a command reads the chart that
    // is active by then.
    SCHED& S() { return Chart(ActiveChart()); }
    // Sets the index of the last entry and the positions, in the order given. An empty list gives
    // -1, which stands for no entries; texts and symbol picks are left as they were.
    void Entries(std::initializer_list<POINT> at) {
        SCHED& s = S();
        s.nLegendLast = int16_t(int(at.size()) - 1);
        size_t i = 0;
        for (POINT p : at) {
            s.aLegendEntryX[i] = int16_t(p.x);
            s.aLegendEntryY[i] = int16_t(p.y);
            ++i;
        }
    }
};

TEST_F(LegendTest, HitTestTakesTheNearestColumnFirst) {
    // Two columns, at x 100 and x 400. The column is chosen first and the row within it second:
    // (110, 560) is 10 from the left column, then 60 from y 500 and 40 from y 600, so entry 1
    // wins. At x 240 the distances are 140 and 160, which gives the left column. At x 250 both are
    // 150, and the tie goes to the earlier entry.
    Entries({{100, 500}, {100, 600}, {400, 500}});
    const struct {
        POINT at;
        int want;
    } cases[] = {{{110, 560}, 1}, {{300, 500}, 2}, {{240, 520}, 0}, {{250, 500}, 0}, {{100, 590}, 1}};
    for (const auto& c : cases) EXPECT_EQ(c.want, LegendHitTest(c.at.x, c.at.y)) << c.at.x << "," << c.at.y;
    // No distance is too large for a hit: with a single entry, even a far away point finds it.
    Entries({{100, 500}});
    EXPECT_EQ(0, LegendHitTest(900, 900));
    // The distance from 0 to -32768 is 32768, one more than 16 bits can hold. The last index of 40
    // lies beyond the fifteen entries a legend can have, so the result must still be an index from
    // 0 to 14.
    Entries({{-32768, -32768}, {-32768, 500}});
    S().nLegendLast = 40;
    EXPECT_GE(LegendHitTest(0, 0), 0);
    EXPECT_LE(LegendHitTest(0, 0), 14);
}

TEST_F(LegendTest, APressSelectsAndADoubleClickEdits) {
    // With no entries the click has nothing to hit: it returns 0 and leaves the selection kind
    // alone.
    S().nLegendLast = -1;
    EXPECT_EQ(0, LegendEntryClick(S().hwndMainPane, 10, 10, WM_LBUTTONDOWN));
    EXPECT_NE(SEL_LEGEND, S().nSelKind);

    Entries({{100, 500}, {100, 600}});
    std::strcpy(S().aLegendText1[1], "Milestone");
    const int menus = nUpdateMenusCalls;
    // y 590 is 10 from entry 1 and 90 from entry 0, so entry 1 becomes the selected one, and the
    // return value 1 tells that the click was used.
    EXPECT_EQ(1, LegendEntryClick(S().hwndMainPane, 100, 590, WM_LBUTTONDOWN));
    EXPECT_EQ(1, S().nSelLegend);
    EXPECT_EQ(SEL_LEGEND, S().nSelKind);
    EXPECT_GT(nUpdateMenusCalls, menus);

    // Cancel on an existing entry changes nothing.
    kit::ExpectDialog("LEGEDIT", DialogScript().ExpectText(kLegendText1, "Milestone").SetText(kLegendText1, "x").Cancel());
    // The double click finds the entry by the same hit test. The text typed in the dialog must be
    // dropped by Cancel, and the entry count must stay, since this entry was not added by the
    // click.
    EXPECT_EQ(1, LegendEntryClick(S().hwndMainPane, 100, 590, WM_LBUTTONDBLCLK));
    EXPECT_STREQ("Milestone", S().aLegendText1[1]);
    EXPECT_EQ(1, S().nLegendLast);
    EXPECT_EQ(0, S().bModified);

    // Taken after the cancelled edit, so that the check below counts the repaint request of the
    // accepted edit alone.
    const int before = nLegendInvalidations;
    kit::ExpectDialog("LEGEDIT", DialogScript().SetText(kLegendText2, "Review").Ok());
    LegendEntryClick(S().hwndMainPane, 100, 590, WM_LBUTTONDBLCLK);
    EXPECT_STREQ("Review", S().aLegendText2[1]);
    EXPECT_EQ(before + 1, nLegendInvalidations);
    EXPECT_EQ(1, S().bModified) << "an edited entry marks the chart modified";
    // The flag reads 1 once the edit is over, although entry 1 existed before the double click.
    EXPECT_EQ(1, bLegendEntryIsNew);
}

TEST_F(LegendTest, TheDialogShowsAndStoresTheEntry) {
    Entries({{100, 500}, {100, 600}});
    SCHED& s = S();
    s.nSelLegend = 1;
    // 20 is beyond the 16 items of the symbol list and 99 beyond the 10 of the connector list, so
    // both boxes must open on item 0. The 5 between them is a valid pick and must be shown as it
    // is.
    s.aLegendPick.symbol1Entry()[1] = 20;
    s.aLegendPick.symbol2Entry()[1] = 5;
    s.aLegendPick.connectorEntry()[1] = 99;
    s.aLegendSym.symbol1Shown()[1] = 1;
    s.aLegendSym.connectorShown()[1] = 0;
    s.aLegendSym.symbol2Shown()[1] = 0;
    // Fills the whole field, so reading it must stop after 50 characters and not at a zero byte.
    std::memset(s.aLegendText1[1], 'z', 50);  // no terminator
    // The dialog is opened directly below and not by a click or a menu command, so the test sets
    // the flag and the selected entry by itself.
    bLegendEntryIsNew = 1;
    kit::ExpectDialog("LEGEDIT", DialogScript()
                                     .Do([](HWND d) {
                                         EXPECT_EQ(16, SendDlgItemMessage(d, kLegendSym1List, CB_GETCOUNT, 0, 0));
                                         EXPECT_EQ(16, SendDlgItemMessage(d, kLegendSym2List, CB_GETCOUNT, 0, 0));
                                         EXPECT_EQ(10, SendDlgItemMessage(d, kLegendConnList, CB_GETCOUNT, 0, 0));
                                         EXPECT_EQ(1, bSampleMode) << "the items were drawn as samples";
                                     })
                                     .ExpectSelection(kLegendSym1List, 0)
                                     .ExpectSelection(kLegendSym2List, 5)
                                     .ExpectSelection(kLegendConnList, 0)
                                     .ExpectText(kLegendText1, std::string(50, 'z'))
                                     .ExpectChecked(kLegendSym1Box, BST_CHECKED)
                                     .Check(kLegendConnBox)
                                     .Do([](HWND) { EXPECT_EQ(0, lpSched->aLegendSym.connectorShown()[1]); })
                                     .Select(kLegendSym2List, 7)
                                     .SetText(kLegendText1, std::string(60, 'a'))
                                     .Ok());
    // Runs the dialog until the script presses OK. The script looks at the chart after ticking the
    // connector box and still finds 0 there: the box is stored by OK, not by the click.
    DialogBox(hInstance, "LEGEDIT", s.hwndChart, LegEditDlgProc);
    // The script never touched this list, yet the stored 20 has become 0: OK stores the selection
    // that was shown, which brings a pick outside the list back into range. The connector's 99
    // ends as 0 in the same way.
    EXPECT_EQ(0, S().aLegendPick.symbol1Entry()[1]);
    EXPECT_EQ(7, S().aLegendPick.symbol2Entry()[1]);
    EXPECT_EQ(0, S().aLegendPick.connectorEntry()[1]);
    EXPECT_EQ(1, S().aLegendSym.connectorShown()[1]);
    // Of the 60 characters set, 49 are kept, which leaves the last byte of the 50 for the
    // terminator.
    EXPECT_EQ(std::string(49, 'a'), std::string(S().aLegendText1[1]));
    // The sample flag was 1 while the list items were drawn and has to be back at 0 when the
    // dialog has closed, or later drawing would still see it set.
    EXPECT_EQ(0, bSampleMode);

    MEASUREITEMSTRUCT field, item;
    // An item id of -1 asks for the height of the combo box's own field, other ids for that of a
    // list row. The two differ, 25 against 30. The messages go straight to the dialog procedure
    // with a null window, so this branch has to manage without one.
    field.itemID = UINT(-1);
    item.itemID = 3;
    LegEditDlgProc(HWND{}, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&field));
    LegEditDlgProc(HWND{}, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(25u, field.itemHeight);
    EXPECT_EQ(30u, item.itemHeight);
}

// Sends draw requests straight to the dialog procedure with a memory device context and judges the
// result by the log of GDI calls, not by pixels. The log is emptied between the steps, so that a
// check sees only the calls of its own request.
TEST_F(LegendTest, PaletteItemsDrawTheirSymbolAndConnector) {
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bm = CreateCompatibleBitmap(dc, 120, 30);
    HGDIOBJ old = SelectObject(dc, bm);
    // Builds the request that a combo box would send for one item. The rectangle is as large as
    // the bitmap, and its height of 30 is the row height the dialog reports.
    auto item = [&](UINT control, UINT id, UINT action) {
        DRAWITEMSTRUCT d;
        d.CtlType = ODT_COMBOBOX;
        d.CtlID = control;
        d.itemID = id;
        d.itemData = LONG_PTR(id);
        d.itemAction = action;
        d.hDC = dc;
        d.rcItem = {0, 0, 120, 30};
        return d;
    };
    GdiLogAll(true);
    DRAWITEMSTRUCT d = item(kLegendConnList, 0, ODA_DRAWENTIRE);
    LegEditDlgProc(HWND{}, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    bool within = false;
    // One of the three calls is enough, so the test does not tie the connector to a particular
    // shape.
    for (const GdiCall& c : GdiCallLog())
        if (c.name == "Rectangle" || c.name == "LineTo" || c.name == "Polygon") within = true;
    EXPECT_TRUE(within) << "the connector sample is drawn";
    GdiClearCallLog();
    d = item(kLegendSym1List, 0, ODA_DRAWENTIRE);
    LegEditDlgProc(HWND{}, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    EXPECT_FALSE(GdiCallLog().empty()) << "the symbol sample is drawn";
    GdiClearCallLog();
    // These actions report a changed selection or focus and not a full draw. The log is not
    // cleared between them and the id -1 request that follows, so the one check for an empty log
    // covers all three.
    for (UINT action : {ODA_SELECT, ODA_FOCUS}) {
        d = item(kLegendSym1List, 0, action);
        LegEditDlgProc(HWND{}, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    }
    d = item(kLegendSym1List, UINT(-1), ODA_DRAWENTIRE);
    LegEditDlgProc(HWND{}, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    EXPECT_TRUE(GdiCallLog().empty()) << "selection changes and the id -1 draw nothing";
    // A custom outline named by 13 bytes without a terminator.
    S().aPaletteSym.shape()[2] = 99;
    // The 13 bytes are filled to the end, so the name has no zero byte to stop at. Nothing is
    // asserted about the picture; the request only has to come back.
    std::memset(S().aPaletteSymFile[2], 'K', 13);
    d = item(kLegendSym2List, 2, ODA_DRAWENTIRE);
    LegEditDlgProc(HWND{}, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    GdiLogAll(false);
    GdiClearCallLog();
    // No dialog was closed here that would have put the flag back, so the test does it for the
    // code that runs after it.
    bSampleMode = 0;
    // A bitmap cannot be deleted while it is selected into a device context, so the former one
    // goes back in first.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
}

TEST_F(LegendTest, LegendEntryAddsAnEntryUpToFifteen) {
    Entries({});
    SCHED& s = S();
    // Last index 13 means fourteen entries, which leaves room for exactly one more.
    s.nLegendLast = 13;
    kit::ExpectDialog("LEGEDIT", DialogScript().ExpectText(kLegendText1, "").Cancel());
    Command(CMD_LEGENDENTRY);
    EXPECT_EQ(13, S().nLegendLast) << "Cancel removes the new entry";
    // A cancelled Legend Entry still marks the chart modified, unlike a cancelled double click on
    // an existing entry.
    EXPECT_EQ(1, S().bModified);

    const int before = nLegendInvalidations;
    kit::ExpectDialog("LEGEDIT", DialogScript().SetText(kLegendText1, "Delivery").Ok());
    Command(CMD_LEGENDENTRY);
    // Index 14 is the fifteenth entry. It is also the selected one, and its text lands in the same
    // slot.
    EXPECT_EQ(14, S().nLegendLast);
    EXPECT_EQ(14, S().nSelLegend);
    EXPECT_STREQ("Delivery", S().aLegendText1[14]);
    EXPECT_EQ(before + 1, nLegendInvalidations);

    // Clears the selection kind, to show that the refused command still selects the legend. No
    // dialog is expected this time, only the message box, and the last index stays at 14.
    S().nSelKind = -1;
    kit::ExpectBox(kit::Box().text("Maximum # of legend entries is 15").owner(hwndFrame).icon(MB_ICONSTOP));
    Command(CMD_LEGENDENTRY);
    EXPECT_EQ(14, S().nLegendLast);
    EXPECT_EQ(SEL_LEGEND, S().nSelKind);
}

TEST_F(LegendTest, SymbolSizesAndTheOtherSetupRows) {
    // The sizes rise in steps of 0.25 but their ids do not run on: after 805 comes 706. The table
    // therefore pairs them one by one.
    const struct {
        UINT id;
        double size;
    } sizes[] = {{801, 0.5}, {802, 0.75}, {803, 1.0}, {804, 1.25}, {805, 1.5}, {706, 1.75}, {707, 2.0}, {708, 2.25}};
    for (const auto& c : sizes) {
        // Set to the opposite of the expected result in each round, so the command has to change
        // both flags itself. The sizes can be compared exactly because multiples of 0.25 have an
        // exact binary form.
        S().bCustomSymbolSize = 1;
        S().bModified = 0;
        const int before = nLinesAndLegendInvalidations;
        Command(c.id);
        EXPECT_EQ(c.size, S().dSymbolSize) << c.id;
        EXPECT_EQ(0, S().bCustomSymbolSize) << c.id;
        EXPECT_EQ(1, S().bModified) << c.id;
        EXPECT_EQ(before + 1, nLinesAndLegendInvalidations) << c.id;
    }
    // The ticks are brought up to date by UpdateMenus. The last row of the table set 2.25, so that
    // is the item to find ticked.
    UpdateMenus();
    EXPECT_TRUE(kit::FindMenuItem(hMainMenu, CMD_SYMSIZE225).checked);
    S().bCustomSymbolSize = 1;
    Command(CMD_SYMSIZE100);
    UpdateMenus();
    EXPECT_TRUE(kit::FindMenuItem(hMainMenu, CMD_SYMSIZE100).checked) << "\"&1.0\" checked again";

    // Custom size marks the chart modified and asks for one repaint even when its dialog is
    // cancelled.
    S().bModified = 0;
    int before = nLinesAndLegendInvalidations;
    kit::ExpectDialog("SYMCUSTSIZE", DialogScript().Cancel());
    Command(CMD_SYMSIZECUSTOM);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(before + 1, nLinesAndLegendInvalidations);

    const int16_t shown = S().bShowPageNumber;
    // The first pass must flip the setting and the second must bring it back. The menu tick has to
    // agree at once, without a call to UpdateMenus.
    for (int i = 0; i < 2; ++i) {
        bRelayoutLines = 0;
        S().bModified = 0;
        // Sent without pumping, so that no paint has used the relayout flag yet.
        SendMessage(hwndFrame, WM_COMMAND, CMD_PAGENUMBERS, 0);
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(i == 0 ? !shown : shown, S().bShowPageNumber != 0);
        EXPECT_EQ(S().bShowPageNumber != 0, kit::FindMenuItem(hMainMenu, CMD_PAGENUMBERS).checked);
        EXPECT_EQ(1, bRelayoutLines);
    }

    // Legend Options opens its dialog.
    kit::ExpectDialog("LEGOPTS", DialogScript().Cancel());
    Command(CMD_LEGENDOPTIONS);

    // Both dialogs are accepted without a change, and that alone must set bModified and ask for
    // exactly one repaint of the chart.
    for (UINT id : {CMD_SYMBOLDATEFORMAT, CMD_SYMBOLTEXTDEFAULTS}) {
        S().bModified = 0;
        before = nChartInvalidations;
        kit::ExpectDialog(id == CMD_SYMBOLDATEFORMAT ? "SYMDOPTS" : "DSYMTEXT", DialogScript().Ok());
        Command(id);
        EXPECT_EQ(1, S().bModified) << id;
        EXPECT_EQ(before + 1, nChartInvalidations) << id;
    }

    S().bModified = 0;
    before = nChartInvalidations;
    kit::ExpectDialog("TITLSCREEN", DialogScript().SetText(1600, "Plan 2025").Ok());
    Command(CMD_TITLE);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(before + 1, nChartInvalidations);
}

TEST_F(LegendTest, ToolboxRequests) {
    SCHED& s = S();
    const int toolbox = nToolboxInvalidations;
    // Set beforehand, so that the check after the command proves it was reset.
    bSymRowPicked = 1;
    kit::ExpectDialog("SymSel", DialogScript()
                                    .Do([](HWND d) {
                                        EXPECT_EQ(hwndFrame, GetWindow(d, GW_OWNER)) << "owned by the frame";
                                        EXPECT_EQ(1, bSampleMode);
                                        EXPECT_EQ(1, lpSched->bCellEdit);
                                        EXPECT_EQ(lpSched->hwndMainPane, hwndEditPane);
                                    })
                                    .Ok());
    int before = nChartInvalidations;
    Command(CMD_SYMBOLOPTIONS);
    EXPECT_EQ(0, bSampleMode);
    // The cell edit flag and the sample flag hold only while the dialog is up: the script saw both
    // at 1, and both must be 0 afterwards.
    EXPECT_EQ(0, S().bCellEdit);
    EXPECT_EQ(0, bSymRowPicked);
    EXPECT_EQ(toolbox + 2, nToolboxInvalidations) << "the dialog's OK and the command after it";
    EXPECT_EQ(before + 1, nChartInvalidations);
    EXPECT_EQ(1, S().bModified);

    // Here bModified is already 1 while the dialog is open, so with these two commands the mark
    // does not depend on how the dialog ends.
    for (UINT id : {CMD_CONNECTOROPTIONS, CMD_VERTCONNECTOROPTIONS}) {
        S().bModified = 0;
        before = nChartInvalidations;
        kit::ExpectDialog(id == CMD_CONNECTOROPTIONS ? "ConnSel" : "VertConnSel",
                          DialogScript()
                              .Do([](HWND) {
                                  EXPECT_EQ(1, bSampleMode);
                                  EXPECT_EQ(1, lpSched->bModified) << "modified before the dialog";
                              })
                              .Ok());
        Command(id);
        EXPECT_EQ(0, bSampleMode) << id;
        EXPECT_EQ(before + 1, nChartInvalidations) << id;
    }

    s.Select_LineNo = 4;
    s.nSelSymbol = 2;
    S().bModified = 0;
    Command(CMD_STARTCONNECTION);
    EXPECT_EQ(1, bConnectNextSymbol);
    EXPECT_EQ(4, nConnectLine);
    EXPECT_EQ(2, nConnectSym);
    EXPECT_EQ(1, S().bModified);

    // Hidden first, as the check would prove nothing if the window were visible already.
    ShowWindow(hwndSymbolMaker, SW_HIDE);
    Command(CMD_SHOWSYMBOLMAKER);
    EXPECT_TRUE(IsWindowVisible(hwndSymbolMaker));
}

TEST_F(LegendTest, TheBackgroundBrushFollowsTheChartsColour) {
    // Colour 25 falls back to 0, white, even with 256 device colours, while 6 is kept and gives
    // red. With only 2 device colours the same 6 becomes 0, and the replacement is stored in the
    // chart, not just used for the brush.
    const struct {
        int16_t colour;
        int16_t colours;
        int16_t want;
        COLORREF rgb;
    } cases[] = {{25, 256, 0, RGB(255, 255, 255)}, {6, 256, 6, RGB(255, 0, 0)}, {6, 2, 0, RGB(255, 255, 255)}};
    // The number of device colours is a global shared with later tests, so it is saved here and
    // put back after the loop.
    const int16_t colours = nDeviceColors;
    for (const auto& c : cases) {
        S().nBackColor = c.colour;
        nDeviceColors = c.colours;
        Command(CMD_APPLYBACKGROUND);
        EXPECT_EQ(c.want, S().nBackColor);
        for (HWND w : {S().hwndChart, S().hwndMainPane}) {
            LOGBRUSH lb{};
            // The brush belongs to the window class, so it is read from there for both windows.
            // GetObject returns 0 when it fails, and the colour would then mean nothing, hence the
            // assertion before it.
            ASSERT_GT(GetObject(HGDIOBJ(HBRUSH{GetClassWord(w, GCW_HBRBACKGROUND)}), sizeof lb, &lb), 0);
            EXPECT_EQ(c.rgb, lb.lbColor) << c.colour;
        }
    }
    nDeviceColors = colours;
}

} // namespace
