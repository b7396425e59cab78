// The horizontal grid of the chart and of the selected lines, the vertical grid of each
// date unit, and the owner-drawn items of their lists; each dialog opened by its command
// in the running program and answered by the dialog driver.
#include "tests/shell/program_fixture.h"

#include "core/chart_blocks.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/vert_grid.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/gdi_test.h"
#include "render/call_log.h"
#include "render/invalidate.h"
#include "shell/command_rules.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/grid_dialogs.h"

#include <array>
#include <string>

namespace {

using kit::DialogScript;
using kit::ProgramTest;
using Overrides = std::array<int16_t, 6>; // style, colour, date, spare, left, right

// Opens the grid and frame dialogs by command in the running program and checks what each leaves
// behind. A test first puts known words in the chart record and queues a DialogScript, then issues
// the command, because the dialog opens inside it and needs its answers waiting. The results are
// read back from the record, from the invalidation counters, or from logged GDI and painter calls.
// This fixture prepares the chart and is the base of two more: one calls the owner-draw function
// directly on a memory bitmap, the other repaints the main pane and inspects the log.
class GridDialogs : public ProgramTest {
protected:
    // The chart gets nine lines, so valid line numbers run from 0 to 8. bModified is cleared last,
    // so a later 1 comes from the test's own steps.
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        kit::ChartBuilder().Lines(9);
        SCHED& s = S();
        s.aHorzGrid = HORZGRID{};
        for (size_t i = 0; i < 6; ++i) s.aHorzGrid[i] = kDefaults[i];
        s.bModified = 0;
    }
    SCHED& S() { return Chart(ActiveChart()); }
    // The blocks are locked before lpTaskLines is read, and the reference returned points into
    // that block.
    TASKLINE& Line(int n) {
        LockChartBlocks();
        return S().lpTaskLines[n];
    }
    void SetOverrides(int line, Overrides o) {
        TASKLINE& t = Line(line);
        t.nGridStyle = o[0], t.nGridColor = o[1], t.nGridDate = o[2];
        t.nGridSpare = o[3], t.nGridLeft = o[4], t.nGridRight = o[5];
    }
    Overrides OverridesOf(int line) {
        const TASKLINE& t = Line(line);
        return {t.nGridStyle, t.nGridColor, t.nGridDate, t.nGridSpare, t.nGridLeft, t.nGridRight};
    }
    // The chart keeps the graph flag first, while a line's overrides keep it third. These defaults
    // therefore appear as {2, 6, 1, 1, 0, 1} when a line takes them over.
    static constexpr Overrides kDefaults{1, 2, 6, 1, 0, 1}; // graph, type, colour, fourth, left, right
};

TEST_F(GridDialogs, ChartGridOpensOnTheDefaultsAndKeepsTheFourthWord) {
    kit::ExpectDialog("HORZGRID", DialogScript()
                                      .ExpectChecked(kHGridGraph, BST_CHECKED)
                                      .ExpectSelection(kHGridType, 2)
                                      .ExpectSelection(kHGridColour, 6)
                                      .ExpectChecked(kHGridLeft, BST_UNCHECKED)
                                      .ExpectChecked(kHGridRight, BST_CHECKED)
                                      .Click(kGridOk));
    // The counter runs on through the whole program, so the test compares against a snapshot to
    // prove exactly one invalidation per command.
    const int before = nLinesAndLegendInvalidations;
    Command(CMD_HORZGRID);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(kDefaults[i], S().aHorzGrid[i]) << i;
    // OK marks the chart modified even though the script changed no value.
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(before + 1, nLinesAndLegendInvalidations);

    // "Shade" is type 4; the fourth word is never written.
    S().aHorzGrid[3] = 77;
    // The 77 set above differs from every value the dialog could plausibly store there, so finding
    // it afterwards shows that the word was left alone.
    kit::ExpectDialog("HORZGRID", DialogScript().Select(kHGridType, 4).Check(kHGridLeft).Click(kGridOk));
    Command(CMD_HORZGRID);
    EXPECT_EQ(4, S().aHorzGrid[1]);
    EXPECT_EQ(1, S().aHorzGrid[4]);
    EXPECT_EQ(77, S().aHorzGrid[3]);

    // Cancel changes nothing, and still marks the chart modified.
    S().bModified = 0;
    // Colour and graph box are both changed before Cancel. A dialog that wrote its controls at
    // once would leave 9 and 0 instead of 6 and 1.
    kit::ExpectDialog("HORZGRID", DialogScript().Select(kHGridColour, 9).Check(kHGridGraph, BST_UNCHECKED).Click(kGridCancel));
    Command(CMD_HORZGRID);
    EXPECT_EQ(6, S().aHorzGrid[2]);
    EXPECT_EQ(1, S().aHorzGrid[0]);
    EXPECT_EQ(77, S().aHorzGrid[3]);
    EXPECT_EQ(1, S().bModified);
}

TEST_F(GridDialogs, LineGridWritesTheSelectedLinesOverrides) {
    // A word of -1 means the line has no value of its own and follows the chart.
    const Overrides unset{-1, -1, -1, -1, -1, -1};
    struct Case {
        const char* what;
        Overrides before;
        int selected;
        std::vector<int16_t> list;  // aSelLines, nSelLineLast = size - 1
        DialogScript script;
        // Just the lines named here are compared after the command.
        std::vector<std::pair<int, Overrides>> after;
    };
    // OK stores resolved values, not -1: an unset line receives the chart's {2, 6, 1, 1, 0, 1}. A
    // date flag of 2 shows as unchecked and is stored as 0. The reset box wins over the type
    // chosen in the same script and puts all six words back to -1. With no selected line the
    // dialog shows the chart's type and colour and writes nothing, even to listed lines. Entry
    // 9000 is no line of this chart, so it is passed over while 3 and 5 are still written. A
    // colour list with no selection stores 18.
    const std::vector<Case> cases = {
        {"all -1, line 3", unset, 3, {}, DialogScript().Click(kGridOk), {{3, {2, 6, 1, 1, 0, 1}}}},
        {"date flag 2", {-1, -1, 2, -1, -1, -1}, 3, {},
         DialogScript().ExpectChecked(kHGridGraph, BST_UNCHECKED).Click(kGridOk), {{3, {2, 6, 0, 1, 0, 1}}}},
        {"reset to default on three lines", {3, 4, 1, 1, 1, 1}, 3, {3, 4, 5},
         DialogScript().Select(kHGridType, 0).Check(kHGridReset).Click(kGridOk),
         {{3, unset}, {4, unset}, {5, unset}}},
        {"no selected line", {3, 4, 1, 1, 1, 1}, -1, {3, 4},
         DialogScript().ExpectSelection(kHGridType, 2).ExpectSelection(kHGridColour, 6).Click(kGridOk),
         {{3, {3, 4, 1, 1, 1, 1}}, {4, {3, 4, 1, 1, 1, 1}}}},
        {"stale list entry skipped", unset, 3, {3, 9000, 5}, DialogScript().Click(kGridOk),
         {{3, {2, 6, 1, 1, 0, 1}}, {4, unset}, {5, {2, 6, 1, 1, 0, 1}}}},
        {"colour list without a selection", unset, 3, {},
         DialogScript().Do([](HWND d) { SendDlgItemMessage(d, kHGridColour, CB_SETCURSEL, WPARAM(-1), 0); })
             .Click(kGridOk),
         {{3, {2, 18, 1, 1, 0, 1}}}},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh overrides, since the case before it may have written to the
        // same lines.
        for (int line : {3, 4, 5}) SetOverrides(line, c.before);
        SCHED& s = S();
        s.Select_LineNo = int16_t(c.selected);
        // This is the index of the last entry, not a count: three lines give 2 and an empty list
        // gives -1. With -1 the cases expect the line in Select_LineNo to be written.
        s.nSelLineLast = int16_t(int(c.list.size()) - 1);
        for (size_t i = 0; i < c.list.size(); ++i) s.aSelLines[i] = c.list[i];
        s.bModified = 0;
        const int before = nLinesAndLegendInvalidations;
        kit::ExpectDialog("HORZGRIDLINE", c.script);
        Command(CMD_GRIDLINE);
        for (const auto& [line, want] : c.after) EXPECT_EQ(want, OverridesOf(line)) << c.what << ", line " << line;
        // This holds for the case without a selected line too: OK marks and invalidates the chart
        // although no override changed.
        EXPECT_EQ(1, S().bModified) << c.what;
        EXPECT_EQ(before + 1, nLinesAndLegendInvalidations) << c.what;
    }
}

TEST_F(GridDialogs, AStaleSelectionCountNeverWritesPastTheList) {
    SCHED& s = S();
    s.Select_LineNo = 2;
    s.nSelLineLast = 60;  // beyond the 50 entries
    s.aSelLines.fill(-3);
    s.aSelLines[0] = 2;
    // The expected result is the chart's values, so -7 counts as unset just as -1 does.
    SetOverrides(2, {-7, -7, -7, -7, -7, -7});
    kit::ExpectDialog("HORZGRIDLINE", DialogScript().Click(kGridOk));
    Command(CMD_GRIDLINE);
    EXPECT_EQ((Overrides{2, 6, 1, 1, 0, 1}), OverridesOf(2));
}

TEST_F(GridDialogs, VerticalGridShowsAndStoresEachUnitsFourWords) {
    SCHED& s = S();
    for (int u = 0; u < 10; ++u) {
        // The members of w point into the chart record, so writing through them sets up the chart
        // itself. Each word gets a different offset from the unit number so that a mix-up of units
        // or words shows: unit 3 has type 3, frequency 5 and colour 6.
        const VERTGRIDWORDS w = VertGridWords(s, GRIDUNIT(u));
        // Hourly and minute lines (and their halves and quarters) stay off: this chart is too long for their headings.
        *w.shown = u >= GRID_HOURLY ? 0 : int16_t(u % 2);
        *w.lineType = int16_t(u % 4);
        *w.frequency = int16_t(u + 2);
        *w.color = int16_t(u + 3);
        // Not every unit has a work flag, and the pointer is null for those without one.
        if (w.workFlag) *w.workFlag = int16_t(100 + u);
    }
    DialogScript script;
    for (int u = 0; u < 10; ++u) {
        const VERTGRIDCONTROLS& c = aVertGridControls[u];
        // Repeats the rule used to fill the shown words above; the two must change together.
        const bool on = u < GRID_HOURLY && u % 2;
        script.ExpectChecked(c.check, on ? BST_CHECKED : BST_UNCHECKED)
            .ExpectSelection(c.type, u % 4)
            .ExpectSelection(c.colour, u + 3);
        // A negative control id marks a unit that has no frequency field in the dialog.
        if (c.frequency >= 0) script.ExpectText(c.frequency, std::to_string(u + 2));
    }
    // The four entries cover types 0 to 3, which is why the setup takes the type as u % 4. Type 4,
    // Shade, exists in the horizontal grid's list.
    script.Do([](HWND d) { EXPECT_EQ(4, SendDlgItemMessage(d, 1510, CB_GETCOUNT, 0, 0)) << "no Shade"; })
        .SetText(1511, "")  // monthly frequency
        .Select(1512, 2)
        .Select(1524, 6)
        .Click(kGridOk);
    kit::ExpectDialog("VERTGRID", script);
    // Both flags are cleared just before the command, so the 1s checked below are its work.
    s.bModified = 0;
    bGridStale = 0;
    const int before = nLineAreaInvalidations;
    Command(CMD_VERTGRID);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(1, bGridStale);
    EXPECT_EQ(before + 1, nLineAreaInvalidations);
    for (int u = 0; u < 10; ++u) {
        const VERTGRIDWORDS w = VertGridWords(S(), GRIDUNIT(u));
        // (The hour and minute work flags are the heading drawers' own: the paint after
        // the command sets them.)
        if (w.workFlag && u < GRID_HOURLY) EXPECT_EQ(100 + u, *w.workFlag) << "work flag of unit " << u;
        // Monthly is the unit the script edited, so its type and colour are the selected 2 and 6
        // rather than values derived from u.
        if (u == GRID_MONTHLY) {
            EXPECT_EQ(0, *w.frequency) << "an empty frequency";
            EXPECT_EQ(2, *w.lineType);
            EXPECT_EQ(6, *w.color);
        } else if (u == GRID_30MIN || u == GRID_15MIN) {
            // These two units were set to u + 2 like the others, but OK stores a frequency of 1
            // for them.
            EXPECT_EQ(1, *w.frequency) << u;
        } else {
            EXPECT_EQ(u + 2, *w.frequency) << u;
        }
    }
}

TEST_F(GridDialogs, VerticalGridBoxesActAtOnceAndCancelRestoresThem) {
    SCHED& s = S();
    *VertGridWords(s, GRID_YEARLY).shown = 0;
    *VertGridWords(s, GRID_FISCAL).shown = 1;
    *VertGridWords(s, GRID_FISCAL).frequency = 5;
    kit::ExpectDialog("VERTGRID", DialogScript()
                                      .Check(1501)
                                      .Check(1530, BST_UNCHECKED)
                                      .Do([](HWND) {
                                          // This runs while the dialog is still open, before
                                          // Cancel, and so proves that the boxes write to the
                                          // chart as they are clicked.
                                          EXPECT_EQ(1, *VertGridWords(*lpSched, GRID_YEARLY).shown);
                                          EXPECT_EQ(0, *VertGridWords(*lpSched, GRID_FISCAL).shown);
                                      })
                                      .SetText(1531, "9")
                                      .Click(kGridCancel));
    s.bModified = 0;
    Command(CMD_VERTGRID);
    EXPECT_EQ(0, *VertGridWords(S(), GRID_YEARLY).shown);
    EXPECT_EQ(1, *VertGridWords(S(), GRID_FISCAL).shown);
    // The 9 typed into the frequency field is dropped and the earlier 5 stands.
    EXPECT_EQ(5, *VertGridWords(S(), GRID_FISCAL).frequency);
    // Cancel leaves the flag alone here, unlike Cancel in the horizontal grid dialog, which sets
    // it.
    EXPECT_EQ(0, S().bModified);
}

// Items drawn on a memory bitmap that starts grey, 120 x 23 at (0, 0).
class GridItems : public GridDialogs {
protected:
    void SetUp() override {
        GridDialogs::SetUp();
        dc = CreateCompatibleDC(HDC{});
        bitmap = CreateCompatibleBitmap(dc, 120, 23);
        old = SelectObject(dc, bitmap);
        Grey();
    }
    void TearDown() override {
        // Logging is global, so it is switched off here as well, in case a failed assertion ended
        // the test while it was on.
        GdiLogAll(false);
        GdiClearCallLog();
        // Stock objects replace whatever pen and brush the drawing left selected. The old bitmap
        // goes back next, because GDI does not delete a bitmap that is still selected into a
        // device context.
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        GridDialogs::TearDown();
    }
    // Grey is the marker for "not drawn": a pixel still at 128, 128, 128 was not touched.
    void Grey() {
        const RECT all{0, 0, 120, 23};
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(dc, &all, grey);
        DeleteObject(grey);
    }
    DRAWITEMSTRUCT Item(UINT control, UINT id, UINT action = ODA_DRAWENTIRE, UINT state = 0) {
        DRAWITEMSTRUCT d;
        d.CtlType = ODT_COMBOBOX;
        d.CtlID = control;
        d.itemID = id;
        d.itemData = LONG_PTR(id);
        d.itemAction = action;
        d.itemState = state;
        d.hDC = dc;
        d.rcItem = {0, 0, 120, 23};
        return d;
    }
    // Calls the handler directly, with no dialog window. The structure is this function's own copy
    // and lives until the call returns.
    BOOL Draw(DRAWITEMSTRUCT d) { return GridListOwnerDraw(HWND{}, WM_DRAWITEM, reinterpret_cast<LPARAM>(&d)); }
    HDC dc;
    HBITMAP bitmap;
    HBITMAP old;
};

TEST_F(GridItems, LineTypeShadeAndColourItems) {
    GdiLogAll(true);
    EXPECT_TRUE(Draw(Item(kHGridType, 1)));
    // The calls are copied out here, so clearing the log further down does not affect them.
    const std::vector<GdiCall> moves = GdiCallsNamed("MoveTo"), lines = GdiCallsNamed("LineTo");
    ASSERT_EQ(1u, moves.size());
    ASSERT_EQ(1u, lines.size());
    // The line runs from 6 to 114 in an item 120 wide, which leaves six pixels on either side. Row
    // 11 is the middle of the rows 0 to 22.
    EXPECT_EQ(6, moves[0].args[0]);
    EXPECT_EQ(11, moves[0].args[1]);
    EXPECT_EQ(114, lines[0].args[0]) << "the line ends before x 114: its last pixel is 113";
    // A transparent background keeps the gaps of the dotted pen from being filled in.
    EXPECT_EQ(TRANSPARENT, lines[0].bkMode);
    LOGPEN lp;
    ASSERT_GT(GetObject(HGDIOBJ(lines[0].pen), sizeof lp, &lp), 0);
    EXPECT_EQ(UINT(PS_DOT), lp.lopnStyle);
    EXPECT_EQ(RGB(0, 0, 0), lp.lopnColor);
    GdiClearCallLog();

    EXPECT_TRUE(Draw(Item(kHGridType, 4)));
    const std::vector<GdiCall> texts = GdiCallsNamed("TextOut");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(4, texts[0].args[0]);
    EXPECT_EQ(6, texts[0].args[1]);
    EXPECT_TRUE(GdiCallsNamed("LineTo").empty()) << "Shade has no line";
    GdiLogAll(false);

    Grey();
    EXPECT_TRUE(Draw(Item(kHGridColour, 6)));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 10, 11)) << "the Red swatch";
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 2, 2)) << "outside the inflated rectangle";

    Grey();
    EXPECT_TRUE(Draw(Item(kHGridColour, 6, ODA_DRAWENTIRE, ODS_SELECTED)));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 100, 5)) << "a selected item is filled white first";
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 2, 2));
}

TEST_F(GridItems, SelectionAndFocusActionsDrawNothing) {
    for (UINT action : {ODA_SELECT, ODA_FOCUS}) {
        for (UINT control : {UINT(kHGridType), UINT(kHGridColour), 1512u, 1524u}) {
            Grey();
            EXPECT_TRUE(Draw(Item(control, 1, action, ODS_SELECTED)));
            // The points lie where the swatch, the line and the white fill of a selected item
            // would appear, so each kind of drawing would be noticed.
            for (POINT p : {POINT{10, 11}, POINT{60, 11}, POINT{100, 5}})
                EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, p.x, p.y)) << control << " " << action;
        }
    }
    Grey();
    EXPECT_TRUE(Draw(Item(kHGridColour, UINT(-1))));
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 10, 11)) << "the id -1 draws nothing";
    MEASUREITEMSTRUCT m;
    m.CtlID = kHGridType;
    EXPECT_TRUE(GridListOwnerDraw(HWND{}, WM_MEASUREITEM, reinterpret_cast<LPARAM>(&m)));
    // The same height as the bitmap and the item rectangle used by these tests.
    EXPECT_EQ(23u, m.itemHeight);
}

} // namespace

namespace {

// The main pane painted again, with the GDI calls and the painters' calls logged.
class PaintedGrid : public GridDialogs {
protected:
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        bLogPainterCalls = false;
        aPainterCalls.clear();
        GridDialogs::TearDown();
    }
    // Both logs are emptied first, so they hold this repaint alone. The pane must be invalidated
    // before UpdateWindow, which sends no paint message when there is nothing to update.
    void Repaint() {
        GdiClearCallLog();
        aPainterCalls.clear();
        GdiLogAll(true);
        bLogPainterCalls = true;
        InvalidateRect(S().hwndMainPane, nullptr, TRUE);
        UpdateWindow(S().hwndMainPane);
        Pump();
        GdiLogAll(false);
        bLogPainterCalls = false;
    }
    std::vector<PainterCall> Calls(const std::string& name) {
        std::vector<PainterCall> out;
        for (const PainterCall& c : aPainterCalls)
            if (c.name == name) out.push_back(c);
        return out;
    }
};

TEST_F(PaintedGrid, MonthlyLinesAreDrawnAsSetInTheDialog) {
    SCHED& s = S();
    s.dtStart = DATEREC{1, 1, 1997, 0};
    s.dtEnd = DATEREC{12, 31, 1997, 0};
    // The new dates need a fresh layout before the grid is painted over them.
    Relayout();
    kit::ExpectDialog("VERTGRID", DialogScript().Check(1503).Select(1512, 2).Select(1524, 6).SetText(1511, "3").Click(kGridOk));
    Command(CMD_VERTGRID);
    Repaint();
    const std::vector<PainterCall> monthly = Calls("DrawMonthlyGridLines");
    ASSERT_FALSE(monthly.empty()) << ::testing::PrintToString(PainterCallNames());
    EXPECT_EQ(3, monthly[0].args[4]) << "the frequency";
    bool dashedRed = false;
    for (const GdiCall& c : GdiCallsNamed("LineTo")) {
        if (c.penInfo.lopnStyle == UINT(PS_DASH) && c.penInfo.lopnColor == RGB(255, 0, 0)) dashedRed = true;
    }
    EXPECT_TRUE(dashedRed) << "a dashed red pen draws the monthly lines";

    // The second half proves the opposite. Repaint has emptied the log, so monthly calls from the
    // first paint cannot be mistaken for new ones.
    kit::ExpectDialog("VERTGRID", DialogScript().Check(1503, BST_UNCHECKED).Click(kGridOk));
    Command(CMD_VERTGRID);
    Repaint();
    EXPECT_TRUE(Calls("DrawMonthlyGridLines").empty());
}

} // namespace

namespace {

TEST_F(PaintedGrid, TheFrameIsDrawnAsSetInItsDialog) {
    // Round corners are switched on first, so that the absence of RoundRect shows the dialog
    // turned them off.
    S().bRoundCorners = 1;
    kit::ExpectDialog("FRAME", DialogScript().Check(102).Select(113, 6).Select(108, 3).Ok());
    Command(CMD_FRAME);
    Repaint();
    EXPECT_TRUE(GdiCallsNamed("RoundRect").empty());
    bool redFrame = false;
    for (const GdiCall& c : GdiCallsNamed("Rectangle"))
        if (c.penInfo.lopnColor == RGB(255, 0, 0)) redFrame = true;
    EXPECT_TRUE(redFrame) << "the frame is a rectangle in a red pen";
    HDC dc = GetDC(S().hwndMainPane);
    // Entry 3 of list 108 is blue, as entry 6 of list 113 is red.
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 4, 4)) << "the page is filled with the background";
    ReleaseDC(S().hwndMainPane, dc);
}

} // namespace
