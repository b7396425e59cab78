// The command table and its preamble, the View, Window and Help commands, the button bar
// and the about box, through the running program.
#include "tests/shell/program_fixture.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/pane_state.h"
#include "core/holidays.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/gdi_test.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "render/invalidate.h"
#include "render/sched_names.h"
#include "shell/about_box.h"
#include "shell/button_bar.h"
#include "shell/button_bar_state.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/menu_state.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

using kit::ProgramTest;

// Records the ids whose row ran, and restores the seam.
struct HandledIds {
    std::vector<UINT> ids;
    HandledIds() {
        // The hook keeps a pointer to this object, so the object must stay where it is until its
        // destructor has run.
        onCommandHandled = [this](UINT id) { ids.push_back(id); };
    }
    // The hook goes back to null and not to an earlier value. Two of these must therefore not be
    // nested.
    ~HandledIds() { onCommandHandled = nullptr; }
};

// Looks the item up again on each call, so the answer shows the full menu as it is after the
// latest update.
kit::MenuItem item(UINT id) { return kit::FindMenuItem(hMenuFull, id); }

TEST_F(ProgramTest, TheTableRunsTheRowsBuiltAndForwardsTheRest) {
    ASSERT_TRUE(Start());
    // Ids whose handlers do not open a dialog or close anything.
    const std::vector<UINT> handled = {CMD_ZOOM75,  CMD_ZOOM50,   CMD_ZOOM200,      CMD_REDRAW,     CMD_TASKLINKS,
                                       CMD_LINEGUIDES, CMD_BORDER, CMD_GRAPHICSOUTLINE, CMD_SHOWTOOLBOX, CMD_CASCADE,
                                       CMD_TILEHORZ, CMD_TILEVERT, CMD_ARRANGEICONS, CMD_HELPUSING};
    for (UINT id : handled) {
        // A fresh recorder for each id starts with an empty list. The check for exactly one entry
        // then also catches a command that runs a second row.
        HandledIds seam;
        Command(id);
        EXPECT_EQ(std::vector<UINT>{id}, seam.ids) << id;
    }
    // Ids of menus not built yet reach no row.
    for (UINT id : {401u, 9001u})
        EXPECT_EQ(nullptr, FindCommand(id)) << id;
}

TEST_F(ProgramTest, TextStyleBecomesTheSizeOrTheFontCommandBySelection) {
    ASSERT_TRUE(Start());
    const struct {
        int16_t kind;
        UINT becomes;
    } cases[] = {{SEL_LINE, CMD_TEXTSTYLESIZE},
                 {SEL_SYMBOL, CMD_TEXTSTYLESIZE},
                 {SEL_LEGEND, CMD_TEXTSTYLEFONT},
                 {SEL_NONE, CMD_TEXTSTYLEFONT}};
    for (const auto& c : cases) {
        // The selection kind alone decides: a line or symbol leads to the size command, a legend
        // entry or no selection to the font command.
        Chart(ActiveChart()).nSelKind = c.kind;
        std::vector<UINT> seen;
        // A temporary row of each shows which one came; the rows are put back after.
        const CommandHandler sizeRow = FindCommand(CMD_TEXTSTYLESIZE), fontRow = FindCommand(CMD_TEXTSTYLEFONT);
        // The temporary handlers do nothing, so the converted command opens no dialog and leaves
        // the chart unchanged.
        RegisterCommand(CMD_TEXTSTYLESIZE, [](HWND, UINT, LPARAM) {});
        RegisterCommand(CMD_TEXTSTYLEFONT, [](HWND, UINT, LPARAM) {});
        {
            // The inner block ends the recording before the real rows are put back.
            HandledIds seam;
            Command(CMD_TEXTSTYLE);
            seen = seam.ids;
        }
        RegisterCommand(CMD_TEXTSTYLESIZE, sizeRow);
        RegisterCommand(CMD_TEXTSTYLEFONT, fontRow);
        // The list holds the converted id alone. The text style command is turned into the other
        // one before a row is reported.
        EXPECT_EQ(std::vector<UINT>{c.becomes}, seen) << c.kind;
    }
}

// The active chart window's own command handling, seen through a subclass.
WNDPROC chartProcBefore;
// The record is global because a window procedure is a plain function and cannot carry data of its
// own.
std::vector<std::pair<UINT, LPARAM>> chartCommands;
// Notes the command id and the whole lParam, then passes the message on, so the chart window still
// handles it as usual.
LRESULT recordingChartProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) chartCommands.emplace_back(LOWORD(w), l);
    return CallWindowProc(chartProcBefore, h, m, w, l);
}

TEST_F(ProgramTest, AnUnknownIdReachesTheActiveChartAndAWindowEntryActivatesAChart) {
    ASSERT_TRUE(Start());
    Command(CMD_NEW);
    ASSERT_EQ(2u, Charts().size());
    const HWND active = ActiveChart();
    chartCommands.clear();
    // SetWindowLongPtr returns the procedure it replaces, which the recorder needs for passing
    // messages on and the test needs for restoring it.
    chartProcBefore = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(active, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingChartProc)));
    // No row exists for 401, so it should arrive at the chart. The lParam does not fit in 16 bits,
    // so a cut value would be noticed.
    Command(401, 0x12345);
    ASSERT_EQ(1u, chartCommands.size());
    EXPECT_EQ(401u, chartCommands[0].first);
    EXPECT_EQ(0x12345, chartCommands[0].second);
    // The old procedure is restored before the second half, so activating the other chart is not
    // recorded.
    SetWindowLongPtr(active, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(chartProcBefore));
    const HWND other = Charts()[0] == active ? Charts()[1] : Charts()[0];
    // A chart window's own id serves as the command of its entry in the Window menu. Sending that
    // id should bring the chart to the front.
    Command(static_cast<UINT>(GetWindowLong(other, GWL_ID)));
    EXPECT_EQ(other, ActiveChart());
}

TEST_F(ProgramTest, WithoutALockedChartTheChartCommandsDoNothing) {
    ASSERT_TRUE(Start({"/nonew"}));
    ASSERT_TRUE(Charts().empty());
    // A box that should not appear is answered instead of stopping the run. The empty log below
    // then proves that there was none.
    kit::AcceptAllBoxes();
    for (UINT id : {CMD_ZOOM100, CMD_TASKLINKS, CMD_FREEZE, CMD_TEXTSTYLE, CMD_PRINT, CMD_GOTOPAGE, CMD_TOOLBOX})
        Command(id);
    // A bar click posted after the last chart closed.
    PostMessage(hwndFrame, WM_COMMAND, CMD_PRINT, 0);
    Pump();
    EXPECT_TRUE(MessageBoxLog().empty());
    EXPECT_TRUE(kit::ShownDialogs().empty());
    // A command that gave up early must not leave a chart lock behind.
    EXPECT_FALSE(bChartLocked);
}

TEST_F(ProgramTest, NewShowsItsButtonDownWhileItRunsAndUpAfter) {
    ASSERT_TRUE(Start());
    // Drawing done during startup is cleared away, so the faces found below belong to the New
    // command.
    ClearBarFaceLog();
    Command(CMD_NEW);
    std::vector<std::string> faces;
    for (const BarFaceDrawn& f : BarFaceLog())
        if (f.id == CMD_NEW) faces.push_back(f.face);
    // The size is asserted first, because front and back on an empty list would be undefined. Two
    // faces are the least that can show both down and up.
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ("tbnewdn", faces.front());
    EXPECT_EQ("tbnew", faces.back());
}

TEST_F(ProgramTest, TheStartupStateLastsUntilTheFirstCommand) {
    ASSERT_TRUE(Start({"/nonew"}));
    // Starting without a chart leaves the state in place. Redraw then ends it even though there is
    // no chart to redraw.
    EXPECT_EQ(1, bStartupState);
    Command(CMD_REDRAW);
    EXPECT_EQ(0, bStartupState);
    EXPECT_EQ(0, bStartupCaption);
    EXPECT_EQ("Korbo", kit::TextOf(hwndFrame));
}

// ---- menu state ----

TEST_F(ProgramTest, TheMenusFollowTheSelection) {
    ASSERT_TRUE(Start());
    SCHED& s = Chart(ActiveChart());
    s.nLastLine = 5;
    // One selection and what the menu must show for it. Items a row leaves out are not checked, so
    // an empty list makes no claim.
    struct Row {
        const char* what;
        void (*set)(SCHED&);
        std::vector<std::pair<UINT, std::string>> texts;
        std::vector<UINT> enabled, greyed;
    };
    const Row rows[] = {
        {"nothing", [](SCHED& c) { c.nSelKind = SEL_NONE; },
         {{CMD_UNDO, "&Undo"}, {CMD_DELETE, "&Delete"}, {CMD_INSERTLINE, "&Insert Line"}},
         {},
         {CMD_UNDO, CMD_DELETE, CMD_INSERTLINE, CMD_CUT, CMD_COPYLINES, CMD_CLEARHORZ, CMD_CLEARSYMBOLS,
          CMD_CLEARVERT, CMD_DATEOFFSET, CMD_GRIDLINE, CMD_TEXTSTYLE}},
        {"line 2",
         [](SCHED& c) {
             c.nSelKind = SEL_LINE;
             c.Select_LineNo = 2;
         },
         {{CMD_DELETE, "&Delete Selected Line(s)"},
          {CMD_CUT, "&Cut Line"},
          {CMD_SHIFTDATES, "Shift Dates for Selected Tasks..."}},
         {CMD_COPYLINES, CMD_INSERTLINE, CMD_CLEARVERT, CMD_TEXTSTYLE, CMD_DATEOFFSET, CMD_GRIDLINE, CMD_CLEARHORZ,
          CMD_CLEARSYMBOLS},
         {}},
        {"line -1",
         [](SCHED& c) {
             c.nSelKind = SEL_LINE;
             // A line selection without a valid line counts as nothing to act on: Delete keeps its
             // general text and the line commands are grey.
             c.Select_LineNo = -1;
         },
         {{CMD_DELETE, "&Delete"}},
         {},
         {CMD_CUT, CMD_COPYLINES, CMD_INSERTLINE, CMD_TEXTSTYLE}},
        {"symbol", [](SCHED& c) { c.nSelKind = SEL_SYMBOL; },
         {{CMD_TEXTSTYLE, "Text &Style/Size"}, {CMD_DELETE, "&Delete Selected Symbol(s)"}},
         {CMD_CLEARVERT, CMD_DATEOFFSET, CMD_SYMBOLTEXT, CMD_CLEARHORZ},
         {CMD_INSERTLINE, CMD_CLEARSYMBOLS, CMD_GRIDLINE}},
        {"legend", [](SCHED& c) { c.nSelKind = SEL_LEGEND; }, {{CMD_DELETE, "&Delete Legend Entry"}},
         {CMD_CUT, CMD_TEXTSTYLE}, {}},
        {"title 2", [](SCHED& c) { c.nSelKind = SEL_TITLE2; }, {{CMD_DELETE, "&Delete"}}, {CMD_TEXTSTYLE},
         {CMD_DELETE}},
        {"free text 0",
         [](SCHED& c) {
             c.nSelKind = SEL_FREETEXT;
             // The selection kind alone is not enough for free text. Its options are enabled for
             // item 0 here and grey for -1 in the next row.
             nActiveFreeText = 0;
         },
         {{CMD_DELETE, "&Delete Text Item"}},
         {CMD_CUT, CMD_TEXTSTYLE, CMD_FREETEXTOPTIONS},
         {}},
        {"free text -1",
         [](SCHED& c) {
             c.nSelKind = SEL_FREETEXT;
             nActiveFreeText = -1;
         },
         {},
         {},
         {CMD_FREETEXTOPTIONS}},
        {"graphic", [](SCHED& c) { c.nSelKind = SEL_GRAPHIC; }, {{CMD_DELETE, "&Delete Graphic Item"}},
         {CMD_GRAPHICSOPTIONS}, {}},
        {"box", [](SCHED& c) { c.nSelKind = SEL_BOXOBJ; }, {{CMD_DELETE, "&Delete Selected Box"}}, {}, {}},
        {"column, index 4 not free",
         [](SCHED& c) {
             c.nSelKind = SEL_COLUMN;
             c.nSelColSide = 0;
             c.nSelColIndex = 1;
             // The last width decides whether a column can be inserted. At 0.5 that place is in
             // use, so the command stays grey, although index 2 is nearly zero.
             c.fLeftColWidth = {1.0f, 1.0f, 0.0001f, 0.5f, 0.5f};
         },
         {{CMD_DELETE, "&Delete Selected Column"}, {CMD_INSERTLINE, "&Insert Line"}},
         {CMD_SORTBYCOLUMN},
         {CMD_INSERTLINE}},
        {"column, index 4 free",
         [](SCHED& c) {
             c.nSelKind = SEL_COLUMN;
             c.nSelColSide = 0;
             c.nSelColIndex = 1;
             // Only the last width differs from the row before. At 0.0005 it counts as free, and
             // the insert command becomes "Insert Column" and is enabled.
             c.fLeftColWidth = {1.0f, 1.0f, 0.0001f, 0.5f, 0.0005f};
         },
         {{CMD_INSERTLINE, "&Insert Column"}},
         {CMD_INSERTLINE},
         {}},
        {"column index -1",
         [](SCHED& c) {
             c.nSelKind = SEL_COLUMN;
             c.nSelColIndex = -1;
         },
         {},
         {},
         {CMD_SORTBYCOLUMN}},
        {"text tool",
         [](SCHED& c) {
             c.nSelKind = SEL_LINE;
             c.Select_LineNo = 2;
             // The line selection would normally enable these commands, and there are lines to
             // paste. The text tool overrides both.
             c.nTool = TOOL_TEXT;
             bPasteHasLines = 1;
         },
         {},
         {},
         {CMD_CUT, CMD_COPYLINES, CMD_DELETE, CMD_PASTELINE, CMD_INSERTLINE, CMD_DATEOFFSET}},
    };
    for (const Row& r : rows) {
        SCHED& c = Chart(ActiveChart());
        // The tool and the paste flag are reset before the row's own settings, so the text tool
        // row can change them. Other fields keep what earlier rows left, so a row must set each
        // value it depends on.
        c.nTool = TOOL_SELECT;
        bPasteHasLines = 0;
        r.set(c);
        UpdateMenus();
        for (const auto& [id, t] : r.texts) EXPECT_EQ(t, item(id).text) << r.what << " " << id;
        for (UINT id : r.enabled) EXPECT_FALSE(item(id).grayed) << r.what << " " << id;
        for (UINT id : r.greyed) EXPECT_TRUE(item(id).grayed) << r.what << " " << id;
    }
}

TEST_F(ProgramTest, TheMenusFollowTheChartsSettings) {
    ASSERT_TRUE(Start());
    SCHED& s = Chart(ActiveChart());
    for (const auto& [kind, t] : std::vector<std::pair<int, std::string>>{
             {0, "&Undo Symbol Move"}, {2, "&Undo Box Move/Size"}, {9, "&Undo Symbol Delete"}}) {
        // Each undo kind has its own text. The last one, kind 9, leaves "Symbol Delete" in the
        // menu, which the unknown kind 12 below must not change.
        s.nUndoKind = static_cast<int16_t>(kind);
        UpdateMenus();
        EXPECT_EQ(t, item(CMD_UNDO).text);
        EXPECT_FALSE(item(CMD_UNDO).grayed);
    }
    s.nUndoKind = 12;
    UpdateMenus();
    EXPECT_EQ("&Undo Symbol Delete", item(CMD_UNDO).text) << "an unknown kind keeps the text";

    s.bEmbedded = 1;
    std::strcpy(s.szObjectName, "Report.doc");
    UpdateMenus();
    EXPECT_EQ("E&xit and Return to Report.doc", item(CMD_EXIT).text);
    EXPECT_EQ("&Copy of Chart", item(CMD_SAVECHART).text);
    // The chart is still marked as embedded here, so the plain texts show that the snapshot flag
    // takes precedence.
    s.bReadOnlySnapshot = 1;
    UpdateMenus();
    EXPECT_EQ("E&xit", item(CMD_EXIT).text);
    EXPECT_EQ("&Chart", item(CMD_SAVECHART).text);
    s.bEmbedded = s.bReadOnlySnapshot = 0;

    const struct {
        double size;
        int16_t custom;
        UINT checked; // 0: none
    } sizes[] = {{1.0, 0, CMD_SYMSIZE100}, {1.3, 0, 0}, {1.3, 1, CMD_SYMSIZECUSTOM}, {2.25, 0, CMD_SYMSIZE225}};
    // Size 1.3 is not among the fixed sizes. It checks nothing on its own and checks the custom
    // entry only when the custom flag is set.
    for (const auto& c : sizes) {
        s.dSymbolSize = c.size;
        s.bCustomSymbolSize = c.custom;
        UpdateMenus();
        // The whole group of size entries is checked, so a mark left over from the size before
        // would fail.
        for (UINT id : {801u, 802u, 803u, 804u, 805u, 706u, 707u, 708u, 709u})
            EXPECT_EQ(id == c.checked, item(id).checked) << c.size << " " << id;
    }

    const struct {
        int16_t perPage, page;
        bool next, prev, go;
    } pages[] = {{10, 1, true, false, true}, {10, 2, false, true, true}, {0, 1, true, false, true}};
    s.nLastLine = 19;
    for (const auto& p : pages) {
        s.nLinesPerPage = p.perPage;
        s.nCurPage = p.page;
        UpdateMenus();
        EXPECT_EQ(!p.next, item(CMD_NEXTPAGE).grayed) << p.perPage << "/" << p.page;
        EXPECT_EQ(!p.prev, item(CMD_PREVPAGE).grayed) << p.perPage << "/" << p.page;
        EXPECT_EQ(!p.go, item(CMD_GOTOPAGE).grayed) << p.perPage << "/" << p.page;
    }

    s.bFrozen = 1;
    UpdateMenus();
    // Freezing the chart greys the zoom entries. The flag is cleared again before the check marks
    // are looked at.
    EXPECT_TRUE(item(CMD_ZOOMFIT).grayed);
    EXPECT_TRUE(item(CMD_ZOOM400).grayed);
    s.bFrozen = 0;
    s.nZoom = 75;
    UpdateMenus();
    // The loop relies on the zoom ids following one another. Of all ids in that run only the one
    // for 75 may be checked.
    for (UINT id = CMD_ZOOM100; id <= CMD_ZOOM400; ++id) EXPECT_EQ(id == CMD_ZOOM75, item(id).checked) << id;

    // These two flags say "hide" while the menu entries say "show". A 0 therefore checks the links
    // entry and a 1 unchecks the border entry.
    bHideLinks(s) = 0;
    s.bHideBorder = 1;
    bShowCalcDate = 1;
    UpdateMenus();
    EXPECT_TRUE(item(CMD_TASKLINKS).checked);
    EXPECT_FALSE(item(CMD_BORDER).checked);
    EXPECT_TRUE(item(CMD_SHOWCALCDATE).checked);
    bShowCalcDate = 0;
    UpdateMenus();
    EXPECT_TRUE(item(CMD_SHOWCALCDATE).checked) << "the menu update never unchecks it";

    s.bModified = s.bHasFileName = 0;
    // A last line of -1 is an empty chart. Together with no changes and no file name it leaves
    // nothing to export.
    s.nLastLine = -1;
    UpdateMenus();
    EXPECT_TRUE(item(CMD_EXPORTMPX).grayed);
    bOleAvailable = 0;
    UpdateMenus();
    EXPECT_TRUE(item(CMD_COPYOLE).grayed);
    bOleAvailable = 1; // OLE was started: the end of the program revokes it
}

TEST_F(ProgramTest, RecentFilesFollowOneSeparatorInBothFilePopups) {
    ASSERT_TRUE(Start());
    Chart(ActiveChart());
    std::strcpy(szRecentFiles[0], "c:\\korbo\\charts\\abcdef1234.kq4"); // 30 characters
    std::strcpy(szRecentFiles[1], "c:\\korbo\\short\\aaa.kq4");       // 22 characters
    szRecentFiles[2][0] = 0;
    std::strcpy(szRecentFiles[3], "c:\\fourth.kq4");
    // The literals are edited by hand, so their lengths are confirmed first. The shortening
    // expected below depends on 30 and 22 characters.
    ASSERT_EQ(30u, std::strlen(szRecentFiles[0]));
    ASSERT_EQ(22u, std::strlen(szRecentFiles[1]));
    // The update runs many times, because it must replace the old entries and their separator
    // instead of adding new ones on each call.
    for (int call = 0; call < 11; ++call) UpdateMenus();
    for (HMENU popup : {hMenuFullFile, hMenuInitFile}) {
        const std::vector<std::string> items = kit::PopupItems(popup);
        ASSERT_GE(items.size(), 3u);
        // A separator reads as an empty text. Counted from the end the popup must hold the
        // separator, entry 1 and entry 2.
        EXPECT_EQ("", items[items.size() - 3]);
        EXPECT_NE("", items[items.size() - 4]) << "exactly one separator";
        // The path of 30 characters is cut to 22: its first 6, three dots and its last 13. The
        // second path has just 22 and is shown whole.
        EXPECT_EQ("1 c:\\kor...bcdef1234.kq4", items[items.size() - 2]);
        EXPECT_EQ("2 c:\\korbo\\short\\aaa.kq4", items.back());
        // The list stops at the first empty place. The fourth path is filled in but must not
        // appear behind the empty third one.
        EXPECT_FALSE(kit::FindMenuItem(popup, CMD_RECENTFILE3).exists);
        EXPECT_FALSE(kit::FindMenuItem(popup, CMD_RECENTFILE4).exists);
    }
}

TEST_F(ProgramTest, TheFontBoxesAreEnabledOnlyForTextElements) {
    ASSERT_TRUE(Start());
    const HWND face = GetDlgItem(hwndButtonBar, kFaceComboId), size = GetDlgItem(hwndButtonBar, kSizeComboId);
    const struct {
        int16_t kind;
        bool enabled;
    } cases[] = {{SEL_TITLE1, true}, {SEL_LINEOBJ, false}, {SEL_BOXOBJ, false}, {SEL_CIRCLEOBJ, false},
                 {SEL_COLUMN, false}, {SEL_NONE, false}, {SEL_TITLE2, true}};
    // The last case is a title, so the boxes end up enabled. The locked check after the loop
    // depends on that.
    for (const auto& c : cases) {
        Chart(ActiveChart()).nSelKind = c.kind;
        UpdateMenus();
        EXPECT_EQ(c.enabled, IsWindowEnabled(face) != 0) << c.kind;
        EXPECT_EQ(c.enabled, IsWindowEnabled(size) != 0) << c.kind;
    }
    // Selecting a box object would normally disable both font boxes. Their staying enabled shows
    // that the lock held the update back.
    bComboUpdateLocked = 1;
    Chart(ActiveChart()).nSelKind = SEL_BOXOBJ;
    UpdateMenus();
    EXPECT_TRUE(IsWindowEnabled(face)) << "locked: nothing changes";
    bComboUpdateLocked = 0;
}

// ---- View, Window and Help ----

TEST_F(ProgramTest, TheDisplaySwitchesToggleAndMarkTheChart) {
    ASSERT_TRUE(Start());
    SCHED& s = Chart(ActiveChart());
    const int16_t links = bHideLinks(s);
    s.bModified = 0;
    Command(CMD_TASKLINKS);
    Command(CMD_TASKLINKS);
    EXPECT_EQ(links, bHideLinks(Chart(ActiveChart())));
    // Two toggles bring the old setting back, but the chart still counts as modified.
    EXPECT_EQ(1, Chart(ActiveChart()).bModified);
    for (UINT id : {CMD_LINEGUIDES, CMD_BORDER}) {
        SCHED& c = Chart(ActiveChart());
        const int16_t guides = c.bLineGuides, border = c.bHideBorder;
        Command(id);
        SCHED& after = Chart(ActiveChart());
        // Both flags are checked on each pass: the one belonging to the command must flip and the
        // other must stay as it was.
        EXPECT_EQ(id == CMD_LINEGUIDES ? !guides : guides, after.bLineGuides != 0);
        EXPECT_EQ(id == CMD_BORDER ? !border : border, after.bHideBorder != 0);
    }
    // A last index of -1 means there are no pictures, so switching their outline changes nothing
    // on the screen but still marks the chart.
    Chart(ActiveChart()).nPictureLast = -1;
    Chart(ActiveChart()).bModified = 0;
    const int invalidations = nChartInvalidations, menus = nUpdateMenusCalls;
    Command(CMD_GRAPHICSOUTLINE);
    EXPECT_EQ(invalidations, nChartInvalidations) << "no pictures: no redraw";
    EXPECT_GT(nUpdateMenusCalls, menus);
    EXPECT_EQ(1, Chart(ActiveChart()).bModified);
}

TEST_F(ProgramTest, ToolboxAndToolbarCommands) {
    ASSERT_TRUE(Start());
    const HWND toolbox = Chart(ActiveChart()).hwndToolbox;
    ASSERT_TRUE(bShowToolbox);
    Command(CMD_TOOLBOX);
    EXPECT_FALSE(IsWindowVisible(toolbox));
    EXPECT_FALSE(item(CMD_TOOLBOX).checked);
    Command(CMD_TOOLBOX);
    EXPECT_TRUE(IsWindowVisible(toolbox));
    EXPECT_TRUE(item(CMD_TOOLBOX).checked);
    // The window is hidden directly, without the program's command. The show command must bring it
    // back whatever the toggle last recorded.
    ShowWindow(toolbox, SW_HIDE);
    Command(CMD_SHOWTOOLBOX);
    EXPECT_TRUE(IsWindowVisible(toolbox));

    // The frame gets a fixed size and the pending messages run before anything is measured, so the
    // layout sums below start from a settled window.
    MoveWindow(hwndFrame, 0, 0, 1000, 700, TRUE);
    Pump();
    RECT client;
    GetClientRect(hwndFrame, &client);
    Command(CMD_TOOLBAR);
    EXPECT_EQ(0, bButtonBarShown);
    EXPECT_FALSE(item(CMD_TOOLBAR).checked);
    EXPECT_FALSE(IsWindowVisible(hwndButtonBar));
    RECT mdi;
    GetWindowRect(hwndMDIClient, &mdi);
    // GetWindowRect gives screen coordinates, so the corner is converted to the frame's client
    // area before it is compared with the client size.
    POINT tl{mdi.left, mdi.top};
    ScreenToClient(hwndFrame, &tl);
    EXPECT_EQ(0, tl.y);
    // Top plus height is the lower edge of the chart area. With the bar hidden the area reaches
    // from 0 down to the status bar.
    EXPECT_EQ(client.bottom - nStatusBarHeight, tl.y + (mdi.bottom - mdi.top));
    Command(CMD_TOOLBAR);
    EXPECT_TRUE(IsWindowVisible(hwndButtonBar));
}

TEST_F(ProgramTest, GoToPageAndCustomiseRunTheirDialogs) {
    ASSERT_TRUE(Start());
    for (bool ok : {true, false}) {
        // The mode is set again on each pass, so the Cancel pass cannot succeed on what the Ok
        // pass left behind.
        nStatusMode = 455;
        const int before = nChartInvalidations;
        kit::ExpectDialog("GOTOPAGE", ok ? kit::DialogScript().SetText(5001, "1").Ok() : kit::DialogScript().Cancel());
        Command(CMD_GOTOPAGE);
        EXPECT_GT(nChartInvalidations, before) << "page 1 and Cancel both end with 1";
        EXPECT_EQ(kStatusPageDisplay, nStatusMode);
    }
    kit::ExpectDialog("CUSTBOX", kit::DialogScript().Ok());
    Command(CMD_TOOLBOXSIZE);
}

TEST_F(ProgramTest, CloseActiveChartAsksAModifiedChart) {
    ASSERT_TRUE(Start());
    Command(CMD_NEW);
    ASSERT_EQ(2u, Charts().size());
    // An unmodified chart closes without a question, so no box is queued for the first close.
    Chart(ActiveChart()).bModified = 0;
    Command(CMD_CLOSEACTIVECHART);
    EXPECT_EQ(1u, Charts().size());
    Chart(ActiveChart()).bModified = 1;
    kit::ExpectBox(kit::ExpectedBox{.answer = IDCANCEL});
    Command(CMD_CLOSEACTIVECHART);
    EXPECT_EQ(1u, Charts().size());
}

TEST_F(ProgramTest, HelpTriesTheFileThenTheSettingThenReports) {
    ASSERT_TRUE(Start());
    std::strcpy(szHelpPath, "c:\\korbo\\system");
    // The chart's inner window is fetched before the commands, since the failure message must name
    // it as its owner.
    const HWND chart = Chart(ActiveChart()).hwndChart;
    const struct {
        UINT id;
        std::string first;
    } cases[] = {{CMD_HELPINDEX, "c:\\korbo\\system\\korbov40.hlp"}, {CMD_TUTORIAL, "c:\\korbo\\system\\tutorial.hlp"}};
    for (const auto& c : cases) {
        const size_t before = WinHelpLog().size();
        kit::ExpectBox(kit::ExpectedBox{.text = "Unable to locate help file.  Possible installation problem.",
                                        .owner = chart});
        Command(c.id);
        // Two tries are expected before the message: the setting joined with the help file's name,
        // then the setting alone.
        ASSERT_EQ(before + 2, WinHelpLog().size());
        EXPECT_EQ(c.first, WinHelpLog()[before].file);
        EXPECT_EQ(HELP_INDEX, WinHelpLog()[before].command);
        EXPECT_EQ("c:\\korbo\\system", WinHelpLog()[before + 1].file);
    }
    const size_t before = WinHelpLog().size();
    Command(CMD_HELPUSING);
    // This command makes one request for a fixed file name and does not use the path setting.
    ASSERT_EQ(before + 1, WinHelpLog().size());
    EXPECT_EQ("WINHELP.HLP", WinHelpLog().back().file);

    // A setting of 235 characters reaches the viewer whole, joined with the file name.
    std::string longPath = "c:\\" + std::string(232, 'h');
    std::strcpy(szHelpPath, longPath.c_str());
    kit::AcceptAllBoxes();
    Command(CMD_HELPINDEX);
    const std::string expected = longPath + "\\korbov40.hlp";
    // The setting has 235 characters, and the backslash with the 12-character file name adds 13,
    // which makes 248.
    EXPECT_EQ(248u, expected.size());
    // The command makes more than one request, so the joined path is looked for anywhere in the
    // log.
    EXPECT_TRUE(std::any_of(WinHelpLog().begin(), WinHelpLog().end(),
                            [&](const HelpRequest& r) { return r.file == expected; }));
}

// ---- the about box ----

TEST_F(ProgramTest, AboutShowsItsPanelAndTheListingBehindButtonTen) {
    ASSERT_TRUE(Start());
    std::string listing;
    kit::ExpectDialog("ABOUTBOX", kit::DialogScript()
                                      .Do([&](HWND about) {
                                          kit::ExpectDialog("DISPLAYALL",
                                                            kit::DialogScript()
                                                                .Do([&](HWND dlg) { listing = kit::TextOf(GetDlgItem(dlg, 501)); })
                                                                .Ok());
                                          // The listing's script is queued just before this
                                          // message, while the about box is open. SendMessage
                                          // returns only after the inner dialog has ended, so the
                                          // text is captured before the about box closes.
                                          SendMessage(about, WM_COMMAND, 10, 0);
                                      })
                                      .Ok());
    Command(CMD_ABOUT);
    EXPECT_NE(std::string::npos, listing.find("Frame Window: "));
    EXPECT_NE(std::string::npos, listing.find("Window Title: Schedule1,"));
    EXPECT_NE(std::string::npos, listing.find("      lpSched->bEmbedded: FALSE\r\n"));
    // A new chart has no text objects, and the listing shows that as -1 and not as 0.
    EXPECT_NE(std::string::npos, listing.find("      Number Text Objects: -1\r\n"));
}

TEST_F(ProgramTest, TheAboutPanelIsPaintedWithBevelsAndTitleAndLeavesNoObjects) {
    ASSERT_TRUE(Start());
    kit::ExpectDialog("ABOUTBOX", kit::DialogScript()
                                      .Do([](HWND about) {
                                          // The live counts are taken just before a forced repaint
                                          // and compared right after it. A pen, brush or font the
                                          // painting did not delete would raise them.
                                          const GdiCounters pens = GdiObjectCounters(GdiCount::Pen);
                                          const GdiCounters brushes = GdiObjectCounters(GdiCount::Brush);
                                          const GdiCounters fonts = GdiObjectCounters(GdiCount::Font);
                                          InvalidateRect(about, nullptr, TRUE);
                                          UpdateWindow(about);
                                          EXPECT_EQ(pens.live, GdiObjectCounters(GdiCount::Pen).live);
                                          EXPECT_EQ(brushes.live, GdiObjectCounters(GdiCount::Brush).live);
                                          EXPECT_EQ(fonts.live, GdiObjectCounters(GdiCount::Font).live);
                                          const Surface* img = GetWindowSurface(about);
                                          ASSERT_NE(nullptr, img);
                                          RECT rc;
                                          GetClientRect(about, &rc);
                                          const int w = rc.right, h = rc.bottom;
                                          // Pixels halfway along the left and top edges belong to
                                          // the black outline, well away from the corners.
                                          EXPECT_EQ(PixelFromColor(RGB(0, 0, 0)), img->pixel(0, h / 2));
                                          EXPECT_EQ(PixelFromColor(RGB(0, 0, 0)), img->pixel(w / 2, 0));
                                          // Four pixels in from the left is white, and four from
                                          // the right is grey, so the panel looks lit from the
                                          // left.
                                          EXPECT_EQ(PixelFromColor(RGB(255, 255, 255)), img->pixel(4, h / 2))
                                              << "the bevel's lit side";
                                          EXPECT_EQ(PixelFromColor(RGB(128, 128, 128)), img->pixel(w - 4, h / 2))
                                              << "the bevel's shadow side";
                                          // The title's ink inside the panel.
                                          const int left = 3 + 2 * (w / 10) + w / 20, right = w - h / 10 - h / 50;
                                          // The limits follow the panel's size in whole numbers. A
                                          // height of 200 gives top 3 + 10 = 13 and bottom 3 + 40
                                          // = 43.
                                          const int top = 3 + h / 20, bottom = 3 + 2 * (h / 10);
                                          int ink = 0;
                                          // Three pixels are left out on each side so that the
                                          // title panel's edge lines are not counted as ink. For
                                          // the height of 200 this scans rows 16 to 39.
                                          for (int y = top + 3; y < bottom - 3; ++y)
                                              for (int x = left + 3; x < right - 3; ++x)
                                                  ink += img->pixel(x, y) == PixelFromColor(RGB(0, 0, 0));
                                          // A low limit on black pixels shows that a title was
                                          // drawn without tying the test to a certain font.
                                          EXPECT_GT(ink, 20);
                                      })
                                      .Ok());
    Command(CMD_ABOUT);
}

TEST_F(ProgramTest, TheListingListsEachChartOnceAndStaysInsideItsBlock) {
    ASSERT_TRUE(Start({"/nonew"}));
    const std::string none = BuildDisplayAllText();
    EXPECT_EQ(std::string::npos, none.find("Window Title"));
    // Without charts the listing is six lines about the program itself.
    EXPECT_EQ(6, std::count(none.begin(), none.end(), '\n'));
    Command(CMD_NEW);
    Command(CMD_NEW);
    // A minimized chart must still appear, and just once, so one of the two is turned into an icon
    // before the listing is built.
    ShowWindow(Charts()[0], SW_MINIMIZE);
    Pump();
    const std::string two = BuildDisplayAllText();
    size_t titles = 0;
    // The search goes on one character after the last hit, so the same title is not counted twice.
    for (size_t at = two.find("Window Title: "); at != std::string::npos; at = two.find("Window Title: ", at + 1))
        ++titles;
    EXPECT_EQ(2u, titles);
    // Long display names: the walk stops before a chart that would not fit in the block.
    for (int i = 0; i < 6; ++i) Command(CMD_NEW);
    std::string name(4000, 'n');
    // The charts borrow the string's buffer, and the eight of them share it. With 4000 characters
    // for each, their names alone come to 32,000.
    for (HWND w : Charts()) Chart(w).m_pMonikerDisplayName = name.data();
    const std::string bounded = BuildDisplayAllText();
    EXPECT_LT(bounded.size(), kDisplayAllBlock);
    size_t listed = 0;
    for (size_t at = bounded.find("Window Title: "); at != std::string::npos; at = bounded.find("Window Title: ", at + 1))
        ++listed;
    // At least three of the eight charts must be listed, so stopping at the first long name would
    // fail, and so would listing all of them.
    EXPECT_GE(listed, 3u);
    EXPECT_LT(listed, Charts().size());
    EXPECT_EQ("\r\n", bounded.substr(bounded.size() - 2)) << "whole charts only";
    // The pointers are cleared before the string goes out of scope, because the charts outlive
    // this test body.
    for (HWND w : Charts()) Chart(w).m_pMonikerDisplayName = nullptr;
}

} // namespace
