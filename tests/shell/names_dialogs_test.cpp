// Setup > International (the chart's month names, weekday names and page words), the
// date-sensitivity toggles, Add a New Page and the holiday editor's row; then every
// settings dialog of Setup > Dates and Page Layout typed into with hostile text and opened
// over damaged charts.
#include "tests/shell/program_fixture.h"

#include "chartwin/chart_stubs.h"
#include "chartwin/page_padding.h"
#include "chartwin/edit_state.h"
#include "core/dates.h"
#include "core/task_lines.h"
#include "platform/dlg.h"
#include "render/invalidate.h"
#include "shell/commands.h"
#include "shell/button_bar_state.h"
#include "shell/main_menu.h"
#include "shell/setup_dialogs.h"
#include "tests/kit/scoped_env.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Fixture that runs every test twice, under the C and a German locale, because number formats and
// character handling of the C library follow the locale. A test gets the locale's name as its
// parameter and reads the chart through S().
class NamesTest : public kit::ProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        kit::ProgramTest::SetUp();
        // setlocale returns null when the system lacks the locale, and the test then fails here
        // rather than running under the wrong one.
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, GetParam())) << GetParam() << " is not available";
    }
    void TearDown() override {
        kit::ProgramTest::TearDown();
        // The locale applies to the whole process, so it is put back once the program has ended.
        std::setlocale(LC_ALL, "C");
    }
    SCHED& S() { return Chart(ActiveChart()); }
    // Prints the chart and returns the text of one page. The folder is emptied first, so only
    // files of this print job are read, and it has to be the one KORBO_PRINT_DIR names. If nothing
    // was printed the result is empty, and the caller's search fails with that empty text as its
    // message.
    std::string Printed(const std::filesystem::path& folder, int page) {
        std::filesystem::remove_all(folder);
        Command(CMD_PRINTALL);
        std::string text;
        // Iterating over a folder that does not exist would throw.
        if (!std::filesystem::exists(folder)) return text;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            // The first and last page are the same, which limits the output to that page, and the
            // dash sends it to standard output, where the pipe reads it.
            const std::string cmd = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                    e.path().string() + "' - 2>/dev/null";
            if (FILE* p = popen(cmd.c_str(), "r")) {
                char buf[512];
                size_t n;
                while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
                pclose(p);
            }
        }
        return text;
    }
};

// Test names may hold only letters, digits and underscores, so the dot and the dash of
// "de_DE.UTF-8" have to go.
INSTANTIATE_TEST_SUITE_P(Locales, NamesTest, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "de_DE"); });

TEST_P(NamesTest, MonthNamesAreCutTo19CharactersAndNeverReachTheShortNames) {
    ASSERT_TRUE(Start());
    SCHED& s = S();
    s.bModified = 0;
    // Edit ids count months from 1 and the array from 0, so edit 9 is entry 8. The copy serves to
    // compare the shorter forms of the name byte by byte afterwards.
    const DATENAMES september = s.aDateNames[8];
    // Month 9 gets its text as keystrokes, so the limit on typing is what cuts it from 25 to 19
    // characters. The others are set directly.
    kit::ExpectDialog("MONTHEDIT", kit::DialogScript()
                                       .ExpectText(1, "January")
                                       .ExpectText(12, "December")
                                       .SetText(9, "")
                                       .Focus(9)
                                       .Type(std::string(25, 'S'))
                                       .SetText(1, "Januar")
                                       .SetText(2, "")
                                       .Click(kNamesOk));
    Command(CMD_MONTHNAMES);
    const DATENAMES& n = S().aDateNames[8];
    EXPECT_EQ(std::string(19, 'S'), std::string(n.szMonthName));
    EXPECT_EQ(0, std::memcmp(september.szMonthShort, n.szMonthShort, sizeof n.szMonthShort));
    EXPECT_EQ(0, std::memcmp(september.szMonthLetter, n.szMonthLetter, sizeof n.szMonthLetter));
    EXPECT_STREQ("Januar", S().aDateNames[0].szMonthName);
    // An emptied name is stored empty and is not replaced by the English one.
    EXPECT_STREQ("", S().aDateNames[1].szMonthName);
    EXPECT_EQ(1, S().bModified);

    // A text set past the limit (as a paste could) is cut by OK as well.
    const DATENAMES october = S().aDateNames[9];
    // Setting the text from code passes by the limit on typing, so here it is the copy on OK that
    // has to cut 40 characters to 19.
    kit::ExpectDialog("MONTHEDIT", kit::DialogScript()
                                       .Do([](HWND dlg) { SetDlgItemText(dlg, 10, std::string(40, 'O').c_str()); })
                                       .Click(kNamesOk));
    Command(CMD_MONTHNAMES);
    EXPECT_EQ(std::string(19, 'O'), std::string(S().aDateNames[9].szMonthName));
    EXPECT_EQ(0, std::memcmp(october.szMonthShort, S().aDateNames[9].szMonthShort, 9));

    // Cancel changes no name but still marks the chart modified.
    S().bModified = 0;
    kit::ExpectDialog("MONTHEDIT", kit::DialogScript().SetText(1, "Enero").Click(kNamesCancel));
    Command(CMD_MONTHNAMES);
    // The name from the first dialog is still there, so Cancel kept the chart's own text and did
    // not go back to a default.
    EXPECT_STREQ("Januar", S().aDateNames[0].szMonthName);
    EXPECT_EQ(1, S().bModified);

    // The schedule dates dialog lists the chart's own names.
    kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                      .Do([](HWND dlg) {
                                          const auto items = kit::ListItems(GetDlgItem(dlg, kDatesFiscalMonth));
                                          ASSERT_FALSE(items.empty());
                                          EXPECT_EQ("Januar", items[0]);
                                      })
                                      .Click(IDCANCEL));
    Command(CMD_SCHEDULEDETAILS);
}

TEST_P(NamesTest, WeekdayNamesAndPageWords) {
    ASSERT_TRUE(Start());
    kit::ExpectDialog("WEEKEDIT", kit::DialogScript()
                                      .ExpectText(1, "Sunday")
                                      .ExpectText(7, "Saturday")
                                      .SetText(1, "Sonntag")
                                      .SetText(7, "Samstag")
                                      .Click(kNamesOk));
    Command(CMD_WEEKDAYNAMES);
    // Weekdays use the first seven entries of the array that also holds the months, with Sunday at
    // 0. Edit 1 is therefore entry 0 and edit 7 entry 6.
    EXPECT_STREQ("Sonntag", S().aDateNames[0].szWeekdayName);
    EXPECT_STREQ("Samstag", S().aDateNames[6].szWeekdayName);
    EXPECT_STREQ("Monday", S().aDateNames[1].szWeekdayName);

    // Typing into edits 1 and 2 (whose ids are those of OK and Cancel elsewhere) never
    // ends the dialog; 199 does.
    kit::ExpectDialog("OTHEREDIT", kit::DialogScript()
                                       .Focus(1)
                                       .Type("Seitennummer")
                                       .Focus(2)
                                       .Type("von")
                                       .Notify(1, BN_CLICKED)
                                       .Notify(2, BN_CLICKED)
                                       .SetText(1, "Seitennummer")
                                       .SetText(2, "von")
                                       .Click(kNamesOk));
    Command(CMD_PAGECAPTION);
    // The word of 12 letters is cut to 8. Ten bytes are compared, so what follows the text must be
    // zero and not a remnant of an earlier word.
    EXPECT_EQ(0, std::memcmp("Seitennu\0\0", S().szPageWord, 10));
    EXPECT_EQ(0, std::memcmp("von\0\0\0\0\0\0\0", S().szOfWord, 10));
    kit::ExpectDialog("OTHEREDIT", kit::DialogScript().SetText(1, "X").Click(kNamesCancel));
    Command(CMD_PAGECAPTION);
    EXPECT_STREQ("Seitennu", S().szPageWord);
}

TEST_P(NamesTest, TheChartPrintsItsOwnNames) {
    ClearTestPrinters(); // the PDF printer is the default printer
    const std::filesystem::path folder = DriveC() / "names";
    // Names the folder the printer writes to. The same folder is passed to Printed, and the
    // variable holds for this test only.
    kit::ScopedEnv env("KORBO_PRINT_DIR", folder.string().c_str());
    ASSERT_TRUE(Start());
    SCHED& s = S();
    // The dates are written straight into the chart and not through the dialog, so the test sets
    // the calendar's dirty flag and the day span itself.
    s.dtStart = DATEREC{1, 6, 1997, 1};
    s.dtEnd = DATEREC{2, 28, 1997, 0};
    bCalendarDirty = 1;
    s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    s.bHeadTop = 1;
    s.nHeadUnit = {3, 0, 0, 0};
    s.aHeadFormat = {1, 1, 1, 1};
    s.aHeadFreq = {1, 1, 1, 1};
    s.bShowPageNumber = 1;
    // At 20 lines a page, 44 lines fill two pages and put 4 lines on a third, which is the 3 in
    // the expected page caption.
    s.nLinesPerPage = 20;
    kit::ChartBuilder().Lines(44).Cell(44, 0, 0, "Last");
    NormalizeLineCount(1);
    kit::ExpectDialog("MONTHEDIT", kit::DialogScript().SetText(1, "Januar").Click(kNamesOk));
    Command(CMD_MONTHNAMES);
    kit::ExpectDialog("OTHEREDIT", kit::DialogScript().SetText(1, "Seite").SetText(2, "von").Click(kNamesOk));
    Command(CMD_PAGECAPTION);
    const std::string page1 = Printed(folder, 1);
    EXPECT_NE(std::string::npos, page1.find("Januar")) << page1;
    // "Januar" is also the beginning of "January", so the search above would succeed with the
    // English name as well. Only this second one proves that the chart's own name was printed.
    EXPECT_EQ(std::string::npos, page1.find("January")) << page1;
    EXPECT_NE(std::string::npos, page1.find("Seite 1 von 3")) << page1;
}

TEST_P(NamesTest, TheDateSensitivityTogglesAddPageAndTheHolidayEditor) {
    ASSERT_TRUE(Start());
    for (UINT id : {CMD_SYMBOLSDATESENS, CMD_CONNECTORSDATESENS}) {
        SCHED& s = S();
        // Picks the chart field that belongs to the command, so one loop serves both toggles.
        // After the command the field is read from a chart fetched anew.
        int16_t& field = id == CMD_SYMBOLSDATESENS ? s.bSymbolsDateSensitive : s.bConnectorsDateSensitive;
        const int16_t before = field;
        s.bModified = 0;
        const int invalidations = nLineAreaInvalidations;
        Command(id);
        SCHED& t = S();
        const int16_t after = id == CMD_SYMBOLSDATESENS ? t.bSymbolsDateSensitive : t.bConnectorsDateSensitive;
        // The first command must flip the value, and the menu tick has to follow without a call to
        // UpdateMenus.
        EXPECT_EQ(before ? 0 : 1, after) << id;
        EXPECT_EQ(after != 0, kit::FindMenuItem(hMainMenu, id).checked) << id;
        EXPECT_EQ(1, t.bModified) << id;
        EXPECT_GT(nLineAreaInvalidations, invalidations) << id;
        // The second command has to bring back the value found at the start.
        Command(id);
        EXPECT_EQ(before, id == CMD_SYMBOLSDATESENS ? S().bSymbolsDateSensitive : S().bConnectorsDateSensitive);
    }
    const int16_t lastBefore = S().nLastLine;
    Command(CMD_ADDPAGE);
    EXPECT_GT(S().nLastLine, lastBefore) << "a page of lines added";
    EXPECT_EQ(2, S().nCurPage);
    // The holiday editor's row ends a running cell edit first.
    S().bFreeTextTool = 1;
    // Set by hand to look like a running edit. The command must clear it before the editor opens.
    S().bCellEdit = 1;
    Command(CMD_HOLIDAYEDITOR);
    EXPECT_EQ(0, S().bCellEdit);
    // The editor is found by its window class after the command has returned, so it stays open
    // beside the program and needs no dialog script.
    EXPECT_TRUE(FindWindow("CalEdit", nullptr));
}

TEST_P(NamesTest, TheButtonBarOpensTheLayoutTheHeadingsAndTheScheduleDates) {
    ASSERT_TRUE(Start());
    // The layout dialog has a Cancel id of its own, so the id to press is part of the table.
    const struct {
        UINT id;
        const char* dialog;
        int cancel;
    } buttons[] = {{CMD_PAGELAYOUT, "LAYOUT", kLayoutCancel}, {CMD_HEADINGS, "DATEHEAD", IDCANCEL},
                   {CMD_SCHEDULEDETAILS, "STENDBOX", IDCANCEL}};
    for (const auto& b : buttons) {
        // A button on the bar carries the id of the menu command it stands for.
        const HWND button = GetDlgItem(hwndButtonBar, int(b.id));
        ASSERT_TRUE(button) << b.id;
        // The script has to be waiting before the click, since the dialog opens while the messages
        // are being handled. That none is pending at the end shows that the button did open its
        // dialog.
        kit::ExpectDialog(b.dialog, kit::DialogScript().Click(b.cancel));
        SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Pump();
        SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
        EXPECT_EQ(0u, kit::PendingDialogs()) << b.dialog;
    }
}

// ---- Hostile input and damaged charts ----

const std::vector<std::string>& hostileTexts() {
    // The second text needs its length spelled out, as it would otherwise end at the zero byte.
    // Its literal is split because \0 directly followed by 34 would be read as one octal escape.
    // The others test a very long text, blanks, values just outside 16 bits or near the largest
    // double, a decimal comma, a hex prefix and a second decimal point.
    static const std::vector<std::string> texts = {
        std::string(10000, '7'), std::string("12\0" "34", 5), "    ", "-32769", "99999", "1e308", ",5", "0x10", "12.5.3"};
    return texts;
}

// What the loops below need to drive one dialog: the command that opens it, its template name, the
// edits to fill and the ids of its own OK and Cancel, which are not the standard ones everywhere.
struct DialogFields {
    UINT command;
    const char* name;
    std::vector<int> edits;
    int ok, cancel;
};

const std::vector<DialogFields>& dialogs() {
    // The three name dialogs use 199 and 200 to close, since their edits take up the ids from 1
    // on.
    static const std::vector<DialogFields> all = {
        {CMD_HEADINGS, "DATEHEAD", {2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022}, IDOK, IDCANCEL},
        {CMD_SCHEDULEDETAILS, "STENDBOX", {1402, 1403, 2022, 2027, 2028, 2029, 2030}, IDOK, IDCANCEL},
        {CMD_PAGELAYOUT, "LAYOUT", {1800, 1801, 1820, 1821, 1822, 1823, 1830, 1831, 1832, 1833, 1834, 1840, 1841, 1842, 1843, 1844, 1803, 1804}, 1809, 1810},
        {CMD_MONTHNAMES, "MONTHEDIT", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 199, 200},
        {CMD_WEEKDAYNAMES, "WEEKEDIT", {1, 2, 3, 4, 5, 6, 7}, 199, 200},
        {CMD_PAGECAPTION, "OTHEREDIT", {1, 2}, 199, 200},
    };
    return all;
}

// Presses `button`; when the dialog is still up (a refusal), presses Cancel.
kit::DialogScript::Step okThenCancel(int button, int cancel) {
    // The step runs later, when the dialog is open, so it captures both ids by value.
    return [button, cancel](HWND dlg) {
        SendMessage(dlg, WM_COMMAND, WPARAM(button), 0);
        // SendMessage returns only when the dialog has handled the button, so the state can be
        // asked at once. When the button was Cancel itself, the dialog has ended and no second
        // message is sent.
        if (!IsDialogEnded(dlg)) SendMessage(dlg, WM_COMMAND, WPARAM(cancel), 0);
    };
}

// Every stored value within its range after a dialog.
void expectSane(const SCHED& s, const std::string& what) {
    // A width that is not a number fails here too, since any ordered comparison with it is false.
    EXPECT_GE(s.dChartWidth, 1.0) << what;
    EXPECT_LE(s.dChartWidth, 300.0) << what;
    EXPECT_GE(s.nLinesPerPage, 2) << what;
    EXPECT_LE(s.nLinesPerPage, 300) << what;
    EXPECT_GE(s.fMarginLeft, 0.1f) << what;
    EXPECT_GE(s.dLegendHeight, 0.0) << what;
    for (const DATENAMES& n : s.aDateNames) {
        // A length below the size of the field means that a terminator was found inside it.
        EXPECT_LT(strnlen(n.szMonthName, sizeof n.szMonthName), sizeof n.szMonthName) << what;
        EXPECT_LT(strnlen(n.szWeekdayName, sizeof n.szWeekdayName), sizeof n.szWeekdayName) << what;
    }
    EXPECT_LT(strnlen(s.szPageWord, sizeof s.szPageWord), 9u) << what;
    EXPECT_GE(s.nWorkStartHour, 0) << what;
    EXPECT_LE(s.nWorkEndHour, 24) << what;
    EXPECT_GE(s.nEqualMonthDays, 20) << what;
    EXPECT_LE(s.nEqualMonthDays, 28) << what;
}

TEST_P(NamesTest, HostileTextInEveryFieldMeetsTheFallbacksAndTheMessages) {
    ASSERT_TRUE(Start());
    S().bHourly = 1;
    S().bMinutes = 1;
    // Starts at the upper end of the range that expectSane allows, because that check runs after
    // every dialog, including those that do not touch this value.
    S().nEqualMonthDays = 28;
    kit::AcceptAllBoxes(IDOK); // the refusals' messages keep the dialog open
    for (const DialogFields& d : dialogs()) {
        // One text goes into all edits of a dialog at once. The chart is not renewed between the
        // rounds, so 6 dialogs with 9 texts make 54 rounds in a row, and a value accepted in one
        // is what the next one opens with.
        for (const std::string& text : hostileTexts()) {
            kit::DialogScript script;
            for (int id : d.edits) script.SetText(id, text);
            // OK (refused or not), then Cancel when the dialog is still up.
            script.Do(okThenCancel(d.ok, d.cancel));
            kit::ExpectDialog(d.name, script);
            Command(d.command);
            // Stops the test at once, as a script left over would otherwise wait for the wrong
            // dialog.
            ASSERT_EQ(0u, kit::PendingDialogs()) << d.name;
            // Shortened so that the text of 10000 digits does not flood the message.
            expectSane(S(), std::string(d.name) + " with " + text.substr(0, 12));
        }
    }
}

TEST_P(NamesTest, DamagedChartsOpenAndCloseEveryDialogAndTheRowClicks) {
    ASSERT_TRUE(Start());
    kit::AcceptAllBoxes(IDOK);
    // Each function spoils one group of fields with values no dialog should leave behind: units
    // and levels out of range, impossible dates and hours, widths that are negative, infinite or
    // not a number, and names filled to the last byte with no terminator.
    const std::vector<std::function<void(SCHED&)>> damage = {
        [](SCHED& s) { s.nHeadUnit = {9, -2, 3, 0}; s.aHeadFormat = {99, 99, 99, 99}; },
        [](SCHED& s) { s.nHeadLevels = 5; s.aHeadLevelTop = {8, 8, 8, 8}; },
        [](SCHED& s) { s.nHeadLevels = -7; },
        [](SCHED& s) { s.nFiscalYearMonth = -7; s.nWeekStartDay = 12; s.nEqualMonthDays = 0; },
        [](SCHED& s) { s.nFiscalYearMonth = 70; s.nWorkStartHour = 30; s.nWorkStartMinute = 75; s.bHourly = 1; },
        [](SCHED& s) { s.dtStart = DATEREC{13, 40, 1997, 1}; s.dtEnd = DATEREC{13, 40, 1997, 0}; },
        [](SCHED& s) { s.dChartWidth = std::numeric_limits<double>::quiet_NaN(); s.nLinesPerPage = 0; },
        [](SCHED& s) { s.dChartWidth = -1; s.dLegendHeight = 1e308; s.fLeftColWidth[0] = std::numeric_limits<float>::infinity(); },
        [](SCHED& s) {
            for (DATENAMES& n : s.aDateNames) {
                std::memset(n.szMonthName, 'M', sizeof n.szMonthName);
                std::memset(n.szWeekdayName, 'W', sizeof n.szWeekdayName);
            }
            std::memset(s.szPageWord, 'P', sizeof s.szPageWord);
            std::memset(s.szOfWord, 'O', sizeof s.szOfWord);
        },
    };
    int round = 0;
    for (const auto& hurt : damage) {
        for (const DialogFields& d : dialogs()) {
            for (int button : {d.ok, d.cancel}) {
                // Applied again before every opening, because an OK in the round before may have
                // put the values right. With 6 dialogs and 2 buttons that makes 12 openings for
                // each kind of damage.
                hurt(S());
                kit::ExpectDialog(d.name, kit::DialogScript().Do(okThenCancel(button, d.cancel)));
                // The panes are not painted between the damage and the dialog.
                SendMessage(hwndFrame, WM_COMMAND, d.command, 0);
                ASSERT_EQ(0u, kit::PendingDialogs()) << d.name << " round " << round;
            }
        }
        // The heading rows get the damage fresh as well. Nothing is asserted about them; redrawing
        // the four rows and pressing on the first and the last only has to return.
        hurt(S());
        const HWND pane = S().hwndMainPane;
        for (int row = 1; row <= 4; ++row) {
            RedrawHeadingRow(1, pane, row);
            RedrawHeadingRow(0, pane, row);
        }
        DateHeadRow1Click(pane, WM_LBUTTONDOWN, 10, 0);
        DateHeadRow4Click(pane, WM_LBUTTONDOWN, 10, 0);
        ++round;
        // A fresh chart for the next damage.
        Restart();
        // The chart and its pane are new after the restart, so the pane is fetched again in each
        // round, and the message boxes are set to be accepted once more.
        ASSERT_TRUE(Start());
        kit::AcceptAllBoxes(IDOK);
    }
}

} // namespace
