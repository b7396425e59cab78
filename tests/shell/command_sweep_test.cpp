// Hostile chart states through the menu update, every status-bar display, the readout
// and the handle listing; then seeded random commands with none, one and three charts and
// a hidden snapshot. Nothing may crash, overrun or hang (the sanitizer build watches).
#include "tests/shell/program_fixture.h"

#include "chartwin/pane_state.h"
#include "ole/server.h"
#include "shell/about_box.h"
#include "shell/commands.h"
#include "shell/figure.h"
#include "shell/menu_state.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

using kit::ProgramTest;

// Draws each status mode and readout by setting the globals directly, without the commands that
// would normally lead there, and then builds the handle listing. The chart is taken as it stands.
void everyDisplay() {
    UpdateMenus();
    // Besides the ordinary values the list has some that no display should own, such as 7777 and
    // -3. These must be painted without harm too.
    for (int16_t mode : {0, 1, 99, 452, 453, 454, 455, 456, 457, 458, 459, 460, 7777, -3}) {
        nStatusMode = mode;
        nMenuHelpId = static_cast<int16_t>(mode == 0 ? 151 : 0);
        InvalidateRect(hwndStatusBar, nullptr, TRUE);
        // UpdateWindow paints at once. Without it the paint requests would merge and only the last
        // mode would be drawn.
        UpdateWindow(hwndStatusBar);
    }
    for (int16_t x : {int16_t(-30000), int16_t(0), int16_t(30000)}) {
        xDatePointer = x;
        for (int16_t symbol : {0, 1}) {
            bReadoutFromSymbol = symbol;
            // The memory of what was drawn last is cleared, so an equal value from the round
            // before cannot cut the next readout short.
            nStatusLastDrawn = 0;
            SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
        }
    }
    (void)BuildDisplayAllText();
}

TEST_F(ProgramTest, HostileChartStatesAreShownWithoutHarm) {
    ASSERT_TRUE(Start());
    // The states build up on one chart and are not undone between rows: "zoom 33", for example,
    // still runs with undo kind 99. Rows that set the same field replace each other's value.
    const std::vector<std::pair<const char*, std::function<void(SCHED&)>>> states = {
        {"undo 99", [](SCHED& s) { s.nUndoKind = 99; }},
        {"selection 77", [](SCHED& s) { s.nSelKind = 77; }},
        {"selection -9", [](SCHED& s) { s.nSelKind = -9; }},
        {"column side 5",
         [](SCHED& s) {
             s.nSelKind = 40;
             s.nSelColSide = 5;
             s.nSelColIndex = 9;
         }},
        {"zoom 33", [](SCHED& s) { s.nZoom = 33; }},
        {"0 lines a page", [](SCHED& s) { s.nLinesPerPage = 0; }},
        {"-3 lines a page", [](SCHED& s) { s.nLinesPerPage = -3; }},
        {"page -5", [](SCHED& s) { s.nCurPage = -5; }},
        {"page 9999", [](SCHED& s) { s.nCurPage = 9999; }},
        {"size NaN", [](SCHED& s) { s.dSymbolSize = std::nan(""); }},
        {"span 2,000,000",
         [](SCHED& s) {
             // Two million days across a date area one unit wide gives an extreme scale for the
             // date arithmetic.
             s.lSpanDays = 2000000;
             s.nDateLeft = 0;
             s.nDateRight = 1;
         }},
        {"date format 12", [](SCHED& s) { s.nSymDateFormat = 12; }},
        {"selected symbol out of range",
         [](SCHED& s) {
             s.Select_LineNo = 9999;
             s.nSelSymbol = 500;
         }},
        {"unterminated texts",
         [](SCHED& s) {
             // The arrays are filled to their last byte with no terminating zero, so code that
             // trusts the terminator would read past the end. The flags set below bring the object
             // and file names into play.
             std::memset(s.szObjectName, 'o', sizeof s.szObjectName);
             std::memset(s.szPageWord, 'p', sizeof s.szPageWord);
             std::memset(s.szOfWord, 'f', sizeof s.szOfWord);
             std::memset(s.szFileName, 'n', sizeof s.szFileName);
             for (auto& d : s.aDateNames) std::memset(d.szWeekdayName, 'w', sizeof d.szWeekdayName);
             s.bEmbedded = 1;
             s.bHasFileName = 1;
             for (auto& r : szRecentFiles) std::memset(r, 'r', sizeof r);
         }},
    };
    for (const auto& [what, set] : states) {
        SCHED& s = Chart(ActiveChart());
        set(s);
        // These three settings are applied again for each state, so the hourly, calculated-date
        // and duration displays also run with it.
        s.bHourly = 1;
        bShowCalcDate = 1;
        lDurationAnchor = 0;
        SCOPED_TRACE(what);
        everyDisplay();
    }
    // These globals and the recent list are not part of the chart, so they are put back by hand.
    // The modified flag is cleared so that closing the chart asks nothing.
    bShowCalcDate = 0;
    lDurationAnchor = -1;
    for (auto& r : szRecentFiles) std::memset(r, 0, sizeof r);
    Chart(ActiveChart()).bModified = 0;
}

// Commands that neither start a modal dialog nor end the program.
const std::vector<UINT> kSafeCommands = {
    CMD_NEW,       CMD_CLOSE,     CMD_ZOOM100,   CMD_ZOOM75,    CMD_ZOOM50,      CMD_ZOOMFIT,    CMD_ZOOM200,
    CMD_ZOOM400,   CMD_PREVPAGE,  CMD_NEXTPAGE,  CMD_TASKLINKS, CMD_TOOLBOX,     CMD_LINEGUIDES, CMD_REDRAW,
    CMD_FREEZE,    CMD_BORDER,    CMD_GRAPHICSOUTLINE, CMD_SHOWTOOLBOX, CMD_TOOLBAR, CMD_TILEHORZ, CMD_CASCADE,
    CMD_ARRANGEICONS, CMD_TILEVERT, CMD_CLOSEACTIVECHART, CMD_HELPINDEX, CMD_HELPUSING, CMD_TUTORIAL, CMD_TEXTSTYLE,
    CMD_UNDO,      CMD_CUT,       CMD_DELETE,    401,           7076,            7077,           9000,
    9001,          9002,          9999,          12345,         65535,           0,              1};

TEST_F(ProgramTest, RandomCommandsWithNoneOneAndThreeChartsNeverHarm) {
    // The seed is fixed, so a failing step comes back with the same commands in the same order on
    // the next run.
    std::mt19937 rng(20261227);
    for (int charts : {0, 1, 3}) {
        Restart();
        ASSERT_TRUE(Start(charts == 0 ? std::vector<std::string>{"/nonew"} : std::vector<std::string>{}));
        // The start already made the first chart, so the loop adds the others: two more when three
        // are wanted.
        for (int i = 1; i < charts; ++i) Command(CMD_NEW);
        if (charts == 3) {
            // A hidden snapshot beside the charts.
            Figure* f = OpenSnapshot();
            ASSERT_TRUE(f);
        }
        // Boxes are answered No, so a modified chart closes without writing a file.
        kit::AcceptAllBoxes(IDNO);
        for (int i = 0; i < 700; ++i) {
            const UINT id = kSafeCommands[rng() % kSafeCommands.size()];
            // Keep a few charts: New only while there are fewer than four.
            if (id == CMD_NEW && Charts().size() >= 4) continue;
            // A posted command waits for the next pump while a sent one runs at once, so later
            // commands can overtake earlier ones. The charts may have changed by the time a posted
            // one runs.
            if (rng() % 2) PostMessage(hwndFrame, WM_COMMAND, id, static_cast<LPARAM>(rng() % 3));
            else SendMessage(hwndFrame, WM_COMMAND, id, static_cast<LPARAM>(rng() % 3));
            if (i % 7 == 0) ASSERT_FALSE(Pump()) << "the program ended at step " << i;
        }
        // The last pump inside the loop comes no later than step 693, so commands posted in steps
        // 694 to 699 are still waiting here.
        ASSERT_FALSE(Pump());
    }
}

TEST_F(ProgramTest, WithOnlyASnapshotLeftTheChartCommandsDoNothing) {
    ASSERT_TRUE(Start());
    Figure* f = OpenSnapshot();
    ASSERT_TRUE(f);
    const HWND snap = f->GetChartWindow();
    for (HWND w : Charts())
        if (w != snap) {
            // With the flag cleared the close asks nothing, so the message box log stays empty for
            // the check at the end.
            Chart(w).bModified = 0;
            SendMessage(w, WM_CLOSE, 0, 0);
        }
    Pump();
    // A lock still held is given up and the current chart cleared, which leaves the commands below
    // with no chart to work on although the snapshot's window exists.
    UnlockCurrentChart();
    hwndCurrentChart = HWND{};
    for (UINT id : {CMD_ZOOM100, CMD_TASKLINKS, CMD_FREEZE, CMD_TEXTSTYLE, CMD_PRINT}) Command(id);
    // Print goes through the queue as well as directly, since both routes must find that there is
    // no chart.
    PostMessage(hwndFrame, WM_COMMAND, CMD_PRINT, 0);
    Pump();
    EXPECT_TRUE(MessageBoxLog().empty());
    EXPECT_TRUE(kit::ShownDialogs().empty());
    EXPECT_TRUE(IsWindow(snap));
}

} // namespace
