// Start-up as a whole: the frame, its menus and children, the first chart, the command
// line, and the end of the program.
#include "tests/shell/program_fixture.h"

#include "chartwin/panes.h"
#include "core/palette.h"
#include "platform/menu.h"
#include "platform/profile.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "shell/main_menu.h"
#include "tests/kit/scoped_env.h"
#include "core/text_store.h"
#include "exchange/import_entry.h"
#include "exchange/import_options.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

using kit::ProgramTest;

// The chart file is written before Start because its path is the command line. The checks then go
// from the window through the loaded record to the painted pixels, so a failure shows which stage
// went wrong.
TEST_F(ProgramTest, ANamedChartOpensMaximisedAndIsPaintedByTheRenderer) {
    const std::string path = WriteChart("paint.kq4", [](SCHED& s) {
        s.nBackColor = 5; // Lime
        s.nZoom = 75;
    });
    ASSERT_TRUE(Start({path}));
    ASSERT_EQ(1u, Charts().size());
    HWND chart = Charts()[0];
    EXPECT_TRUE(IsZoomed(chart));
    EXPECT_EQ(hMenuFull, GetMenu(hwndFrame));
    SCHED& s = Chart(chart);
    EXPECT_STREQ(path.c_str(), s.szFileName);
    EXPECT_EQ(75, s.nZoom);
    ASSERT_TRUE(IsWindowVisible(s.hwndMainPane));
    // A count above zero proves that the pane handled a paint during Start. Without that, the
    // surface read below could be blank for reasons that have nothing to do with the colour.
    EXPECT_GT(GetWindowPaintCount(s.hwndMainPane), 0);
    const Surface* img = GetWindowSurface(s.hwndMainPane);
    ASSERT_NE(nullptr, img);
    // The page's background is the chart's colour; the pane around the page the class's.
    int lime = 0;
    // Every seventh pixel in both directions is sampled, so about one pixel in 49 is compared. A
    // 700 by 490 pane gives 100 times 70, or 7000 samples, and more than 7000 / 3 = 2333 of them
    // must be lime.
    for (int y = 0; y < img->height(); y += 7)
        for (int x = 0; x < img->width(); x += 7)
            lime += img->pixel(x, y) == kit::PalettePixel(5);
    EXPECT_GT(lime, img->width() * img->height() / 49 / 3);
}

} // namespace

namespace {

// Builds the word list directly, so ParseSwitches can be tested without starting the program.
CommandLine Line(std::vector<std::string> args) {
    CommandLine c;
    c.args = std::move(args);
    return c;
}

// Each row gives the words, the words after parsing and the flags expected. A found switch is
// overwritten by as many spaces as it has characters, so "chart.kq4/print" keeps its
// nine-character name followed by six spaces. Only the first occurrence goes: the second "/print"
// stays. The diagnostic switch counts only at the very start, so "x.kq4" before it leaves it as
// ordinary text, and the shortened "/kwil" is not a switch at all.
TEST_F(ProgramTest, SwitchesAreFoundAnywhereWithoutRegardToCaseAndBlankedOnce) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> after;
        int16_t diag, embedding, print, noOle, noNew, want3d;
    };
    const Case cases[] = {
        {{"/NOOLE"}, {"      "}, 0, 0, 0, 1, 0, 1},
        {{"chart.kq4/print"}, {"chart.kq4      "}, 0, 0, 1, 0, 0, 1},
        {{"/KWilt/nonew"}, {"            "}, 1, 0, 0, 0, 1, 1},
        {{"x.kq4", "/kwilt"}, {"x.kq4", "/kwilt"}, 0, 0, 0, 0, 0, 1},
        {{"/kwil"}, {"/kwil"}, 0, 0, 0, 0, 0, 1},
        {{"-Embedding", "/no3d"}, {"          ", "     "}, 0, 1, 0, 0, 0, 0},
        {{"/print", "/print"}, {"      ", "/print"}, 0, 0, 1, 0, 0, 1},
        {{"/embedding-embedding"}, {"          -embedding"}, 0, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The switches land in globals, so each row has to start from the defaults. Otherwise
        // bPrintSwitch, set by the second row, would still be 1 in the third, which expects 0.
        ResetProgramState();
        // Parsing blanks the words in place. It works on this copy, and the row keeps its original
        // words for the trace text.
        CommandLine cmd = Line(c.args);
        EXPECT_TRUE(ParseSwitches(cmd));
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(c.after, cmd.args);
        EXPECT_EQ(c.diag, bDiagBoxes);
        EXPECT_EQ(c.embedding, bEmbeddingSwitch);
        // An embedding start is not under the user's control, so this flag must be the exact
        // opposite of the embedding switch.
        EXPECT_EQ(c.embedding ? 0 : 1, bUserControl);
        EXPECT_EQ(c.print, bPrintSwitch);
        EXPECT_EQ(c.noOle ? 0 : 1, bOleAvailable);
        EXPECT_EQ(c.noNew, bNoNewChart);
        EXPECT_EQ(c.want3d, bWant3dControls);
    }
}

// With no words on the command line, start-up goes on to make a chart of its own, titled with a
// number because it has no file name yet.
TEST_F(ProgramTest, WithoutAFileTheFirstChartIsANewOne) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(0, result);
    ASSERT_EQ(1u, Charts().size());
    char title[64];
    GetWindowText(Charts()[0], title, sizeof title);
    EXPECT_STREQ("Schedule1", title);
    // The first command replaced the start-up caption.
    GetWindowText(hwndFrame, title, sizeof title);
    EXPECT_STREQ("Korbo", title);
    EXPECT_TRUE(IsZoomed(hwndFrame));
    EXPECT_EQ(1, bShowToolbox);
    // One open chart counts as one object. The test with a missing chart file expects 0 here, when
    // no chart is left.
    EXPECT_EQ(1, cObjects);
}

// A word with another extension is not opened as a chart, so the new-chart rule decides:
// "notes.txt" alone ends with one new chart, and with "/nonew" there is none. The upper-case
// extension in "Plan.KQ4" must still be recognised.
TEST_F(ProgramTest, NoNewAndOtherExtensionsDecideAboutTheNewChart) {
    struct Case {
        std::vector<std::string> args;
        size_t charts;
    };
    const std::string chart = WriteChart("Plan.KQ4");
    const Case cases[] = {
        {{"/nonew"}, 0},
        {{"notes.txt"}, 1},
        {{"notes.txt", "/nonew"}, 0},
        {{chart}, 1},
        {{chart + "x"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ResetProgramState();
        ASSERT_TRUE(Start(c.args));
        EXPECT_EQ(c.charts, Charts().size());
        // The count of one cannot tell an opened chart from a new one. For the real chart file the
        // name in the record settles it.
        if (c.args[0] == chart) {
            EXPECT_STREQ(chart.c_str(), Chart(Charts()[0]).szFileName);
        }
        Restart();
    }
}

// An embedding start is made for another program, so nothing may appear on the screen: the frame
// exists but stays hidden, and neither a chart nor the welcome box is made.
TEST_F(ProgramTest, EmbeddingStartsHiddenWithoutChartOrWelcomeBox) {
    ASSERT_TRUE(Start({"/Embedding"}));
    EXPECT_FALSE(IsWindowVisible(hwndFrame));
    EXPECT_TRUE(Charts().empty());
    EXPECT_EQ(0, bWelcomeBoxUp);
    EXPECT_FALSE(IsWindow(hwndWelcomeBox));
    EXPECT_EQ(0, bUserControl);
}

// Start-up turns a normal show command into a maximised frame but must respect a request to start
// as an icon. Both cases run in one test, with Restart between them.
TEST_F(ProgramTest, AMinimisedShowCommandIsKeptANormalOneMaximises) {
    ASSERT_TRUE(Start({}, SW_SHOWMINNOACTIVE));
    EXPECT_TRUE(IsIconic(hwndFrame));
    Restart();
    ASSERT_TRUE(Start({}, SW_SHOWNORMAL));
    EXPECT_TRUE(IsZoomed(hwndFrame));
}

// Shutdown has to mirror start-up: the drop target and the class object are withdrawn before
// OleUninitialize, since OLE calls need the library to be initialised. CoLockObjectExternal
// appears twice, once on the way up and once on the way down. The log is compared by name only, so
// the arguments of the two calls are not checked.
TEST_F(ProgramTest, OleIsStartedAndShutDownInOrder) {
    ASSERT_TRUE(Start());
    End();
    std::vector<std::string> names;
    // Format registrations are dropped from the list so that their number and place do not disturb
    // the comparison. Their results are checked by value below.
    for (const ComCall& c : ComCallLog())
        if (c.name != "RegisterClipboardFormat") names.push_back(c.name);
    const std::vector<std::string> expected = {
        "OleBuildVersion", "OleInitialize",  "CoRegisterClassObject", "RegisterDragDrop",
        "CoLockObjectExternal", "RevokeDragDrop", "CoLockObjectExternal", "CoRevokeClassObject",
        "OleUninitialize"};
    EXPECT_EQ(expected, names);
    // Registered clipboard formats start at 0xC000, and the expected values rise with the index,
    // 0xC000 at 0 and 0xC006 at 6. Registering the formats in another order would change these
    // numbers and those in the offered table.
    EXPECT_EQ(0xC000u, theProgram.aClipFormats[0]);
    EXPECT_EQ(0xC006u, theProgram.aClipFormats[6]);
    EXPECT_EQ(0xC005u, rgOfferedFormats[0].cfFormat);
    EXPECT_EQ(TYMED_ISTORAGE, rgOfferedFormats[0].tymed);
    EXPECT_EQ(CF_METAFILEPICT, rgOfferedFormats[2].cfFormat);
    EXPECT_EQ(0xC001u, rgOfferedFormats[5].cfFormat);
    // An lindex of -1 is the usual FORMATETC value for the whole content rather than one page of
    // it.
    EXPECT_EQ(-1, rgOfferedFormats[5].lindex);
}

// Unlike the ordered test, this one does not filter the log. With the switch given, not even a
// clipboard format is registered, and End makes no shutdown calls for a library that was never
// started.
TEST_F(ProgramTest, NoOleStartsWithoutTheLibrary) {
    ASSERT_TRUE(Start({"/noole"}));
    End();
    EXPECT_TRUE(ComCallLog().empty());
}

// Each row makes one OLE call fail. The first two failures show a box, while a failed class
// registration ends start-up silently, hence the null text.
TEST_F(ProgramTest, OleFailuresEndStartUpWithTheirBoxes) {
    struct Case {
        const char* fail;
        const char* text;
    };
    const Case cases[] = {
        {"OleBuildVersion", "OLE Version mis-match.\n\nCannot start Korbo."},
        {"OleInitialize", "OLE Cannot Initialize.\n\nCannot start Korbo."},
        {"CoRegisterClassObject", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        Restart();
        // The failure must be set before Start, because the OLE calls are made inside it.
        ComFailCall(c.fail);
        // The expected owner is a null window: these boxes come up without the frame as their
        // parent.
        if (c.text) kit::ExpectBox(kit::Box().text(c.text).caption("Korbo").icon(MB_ICONSTOP).owner(HWND{}));
        EXPECT_FALSE(Start());
        // A start-up that gives up still leaves 0 as its result, so the return value of Start is
        // what tells failure from success.
        EXPECT_EQ(0, result);
        EXPECT_FALSE(IsWindow(hwndFrame));
        EXPECT_EQ(nullptr, CurrentAppRec());
    }
}

TEST_F(ProgramTest, ASecondInstanceRegistersNoChildClasses) {
    ASSERT_TRUE(Start());
    End();
    ResetProgramState();
    // The flag turns true when a run ends, as the print tests show, so it is cleared by hand
    // before the second run.
    quit = false;
    // The classes of the first start stay registered; the second needs them.
    ASSERT_TRUE(Start({}, SW_SHOWNORMAL, HINSTANCE{1}));
    EXPECT_EQ(1u, Charts().size());
}

// Lines count from 0, so a last line of 39 means 40 lines, and at 20 lines a page that makes
// exactly 2 pages. The switch is glued to the file name on purpose: blanking it must leave a
// usable path.
TEST_F(ProgramTest, PrintWritesEveryPageToThePdfPrinterAndEndsTheProgram) {
    const std::string path = WriteChart("chart.kq4", [](SCHED& s) {
        kit::ChartBuilder b;
        b.Lines(39).Cell(39, 0, 0, "Last task");
        s.nLinesPerPage = 20;
    });
    ClearTestPrinters(); // the PDF printer is the default printer
    const std::filesystem::path folder = DriveC() / "print-switch";
    // Output of an earlier run would upset the count of files below, so the folder is emptied
    // first.
    std::filesystem::remove_all(folder);
    // The variable must be set before Start, which does the printing, and the object needs a name
    // so that it lives until the end of the test.
    kit::ScopedEnv env("KORBO_PRINT_DIR", folder.string().c_str());
    ASSERT_TRUE(Start({path + "/print"}));
    EXPECT_TRUE(quit);
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With an error code the iterator does not throw when the folder is missing. The list then
    // stays empty and the count check reports the failure.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) files.push_back(e.path());
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ("Korbo-0001.pdf", files[0].filename().string());
    std::string info;
    // The page count comes from the external pdfinfo tool. If the tool or the file is missing, the
    // text stays empty and the check below fails.
    if (FILE* p = popen(("pdfinfo '" + files[0].string() + "' 2>/dev/null").c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) info.append(buf, n);
        pclose(p);
    }
    EXPECT_NE(std::string::npos, info.find("Pages:           2")) << info;
}

// The name is 304 characters long, 300 letters and the extension. Refusing it shows a box but does
// not end start-up, so Start still succeeds.
TEST_F(ProgramTest, ACommandLineNameTooLongIsRefusedWithItsName) {
    const std::string name = std::string(300, 'a') + ".kq4";
    kit::ExpectBox(kit::Box().text(name).caption("Korbo: Cannot Open File").icon(MB_ICONEXCLAMATION));
    ASSERT_TRUE(Start({name}));
    // Not opened: the new-chart rule applies.
    ASSERT_EQ(1u, Charts().size());
    EXPECT_STREQ("", Chart(Charts()[0]).szFileName);
}

TEST_F(ProgramTest, ACsvFileIsImportedIntoANewUntitledChartWithTheTemplateWord) {
    // The stream on the next line is a temporary that is destroyed at the end of its statement.
    // That flushes and closes the file before Start reads it.
    const std::filesystem::path csv = DriveC() / "tasks.csv";
    { std::ofstream(csv) << "Plan\n\n\n1/2/1991\n12/31/1991\nDesign,B,C,D,E,F,G,H,I,J\n0\n"; }
    ASSERT_TRUE(Start({csv.string(), "/expanded10", "/templatenone.ktp"}));
    ASSERT_EQ(1u, Charts().size());
    EXPECT_EQ(9, nImportKind);
    SCHED& s = Chart(Charts()[0]);
    char cell[400];
    // The data row has ten fields, "Design" and B to J. Only a layout that takes all ten can place
    // the J in a cell.
    GetCellText(4, 0, cell, 1);
    EXPECT_STREQ("J", cell) << "the ten-column layout was read";
    EXPECT_STREQ("Plan", s.szTitle1);
    EXPECT_STREQ("", s.szFileName);
    EXPECT_EQ(0, s.bHasFileName);
    // No "/nonew" was given, so the import itself has set the flag. It keeps start-up from adding
    // an empty second chart.
    EXPECT_EQ(1, bNoNewChart);
}

TEST_F(ProgramTest, AnMpxFileWithBasicSwitchesTheBasicOptionsOn) {
    const std::filesystem::path mpx = DriveC() / "plan.mpx";
    { std::ofstream(mpx) << "MPX,x\n"; }
    // Both options are cleared first, so that finding them at 1 afterwards proves the switch
    // turned them on.
    bImportAutoconnect = bImportAltSymbols = 0;
    ASSERT_TRUE(Start({mpx.string(), "/basic"}));
    EXPECT_EQ(0, nImportKind);
    EXPECT_EQ(1, bImportAutoconnect);
    EXPECT_EQ(1, bImportAltSymbols);
}

// The chart for the import exists before the file is found to be missing, and it stays. A missing
// chart file, in contrast, leaves no chart behind.
TEST_F(ProgramTest, AFailedImportShowsThePathAndKeepsTheEmptyChart) {
    const std::string missing = (DriveC() / "missing.csv").string();
    kit::ExpectBox(kit::Box().text(missing).caption("Korbo: Cannot Open File").icon(MB_ICONEXCLAMATION));
    ASSERT_TRUE(Start({missing}));
    ASSERT_EQ(1u, Charts().size());
    EXPECT_STREQ("", Chart(Charts()[0]).szFileName);
}

TEST_F(ProgramTest, DiagnosticBoxesShowTheStartUpSteps) {
    kit::AcceptAllBoxes(IDOK);
    ASSERT_TRUE(Start({"/kwilt"}));
    std::vector<std::string> texts;
    for (const MessageBoxRecord& r : MessageBoxLog()) texts.push_back(r.text);
    // This is an ASSERT because the next check indexes the first element, which must not happen on
    // an empty list.
    ASSERT_GE(texts.size(), 3u);
    // The switches are read after the classes are registered: the first box is the frame's.
    EXPECT_EQ("Creating Main Window", texts[0]);
    // Only the presence of these texts is checked, not their position.
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Creating Symbol Editor Window"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Reading WIN.INI"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Parsing params"));
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, TheShowCommandMinimisesOrMaximisesTheFrame) {
    struct Case {
        int show;
        bool iconic;
    };
    const Case cases[] = {{SW_SHOWMINIMIZED, true}, {SW_SHOWMINNOACTIVE, true}, {SW_SHOWNORMAL, false},
                          {SW_SHOWMAXIMIZED, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        Restart();
        ASSERT_TRUE(Start({}, c.show));
        EXPECT_EQ(c.iconic, IsIconic(hwndFrame) != FALSE);
        // Exactly one of the two states must hold, so the expected value is simply the opposite of
        // the one above.
        EXPECT_EQ(!c.iconic, IsZoomed(hwndFrame) != FALSE);
        if (c.iconic) {
            // A chart made while the frame is an icon is not created maximised, then
            // shown maximised.
            ASSERT_EQ(1u, Charts().size());
            EXPECT_TRUE(IsZoomed(Charts()[0]));
        }
    }
}

// Blanking the five characters of "/no3d" leaves five spaces and an "x". The parser must skip the
// spaces and take "x" as the first word.
TEST_F(ProgramTest, ASwitchInsideAWordLeavesTheRestAsTheFirstWord) {
    ASSERT_TRUE(Start({"/no3dx"}));
    EXPECT_EQ(0, b3dControls);
    EXPECT_EQ(0, bWant3dControls);
    // "x" names no chart: nothing opened, a new chart instead.
    ASSERT_EQ(1u, Charts().size());
    EXPECT_STREQ("", Chart(Charts()[0]).szFileName);
}

// The file is opened although the frame stays hidden. Without a file the same switch makes no
// chart.
TEST_F(ProgramTest, EmbeddingWithAFileOpensItHiddenAndLeavesTheUserOut) {
    const std::string path = WriteChart("plan.kq4");
    ASSERT_TRUE(Start({"-embedding", path}));
    EXPECT_FALSE(IsWindowVisible(hwndFrame));
    ASSERT_EQ(1u, Charts().size());
    EXPECT_STREQ(path.c_str(), Chart(Charts()[0]).szFileName);
    EXPECT_EQ(0, bUserControl);
}

// A chart file that cannot be opened does not fall back to a new chart, yet the program keeps
// running with an empty frame.
TEST_F(ProgramTest, AMissingChartOnTheCommandLineLeavesNoChart) {
    kit::AcceptAllBoxes(IDOK);
    ASSERT_TRUE(Start({(DriveC() / "gone.kq4").string()}));
    EXPECT_TRUE(Charts().empty());
    EXPECT_EQ(0, cObjects);
    EXPECT_TRUE(IsWindow(hwndFrame));
}

TEST_F(ProgramTest, TheDiagnosticSwitchCountsOnlyAtTheStartOfTheLine) {
    const std::string path = WriteChart("plan.kq4");
    // The same two words are tried in both orders. In second place the switch is plain text and
    // shows no boxes, and the chart opens either way.
    ASSERT_TRUE(Start({path, "/kwilt"}));
    EXPECT_TRUE(MessageBoxLog().empty());
    ASSERT_EQ(1u, Charts().size());
    Restart();
    kit::AcceptAllBoxes(IDOK);
    ASSERT_TRUE(Start({"/KWILT", path}));
    EXPECT_FALSE(MessageBoxLog().empty());
    ASSERT_EQ(1u, Charts().size());
    EXPECT_STREQ(path.c_str(), Chart(Charts()[0]).szFileName);
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, PrintOfAThreePageChartPrintsEveryPageWithTheToolboxHidden) {
    const std::string path = WriteChart("plan.kq4", [](SCHED& s) {
        kit::ChartBuilder b;
        b.Lines(44).Cell(44, 0, 0, "Last task");
        s.nLinesPerPage = 20;
    });
    ClearTestPrinters(); // the PDF printer is the default printer
    const std::filesystem::path folder = DriveC() / "print-plan";
    std::filesystem::remove_all(folder);
    kit::ScopedEnv env("KORBO_PRINT_DIR", folder.string().c_str());
    // The last argument keeps Start from running the messages, so the window states can be checked
    // before the print job closes the program. The Pump further down then prints and ends it.
    ASSERT_TRUE(Start({path + "/print"}, SW_SHOWNORMAL, HINSTANCE{}, false));
    // The frame is shown as asked, not maximised.
    EXPECT_FALSE(IsZoomed(hwndFrame));
    ASSERT_EQ(1u, Charts().size());
    SCHED& s = Chart(Charts()[0]);
    EXPECT_STREQ(path.c_str(), s.szFileName);
    // The chart's toolbox window is not shown for printing.
    ASSERT_TRUE(IsWindow(s.hwndToolbox));
    EXPECT_FALSE(IsWindowVisible(s.hwndToolbox));
    Pump();
    EXPECT_TRUE(quit);
    EXPECT_EQ(0, QuitCode());
    std::string info;
    if (FILE* p = popen(("pdfinfo '" + (folder / "Korbo-0001.pdf").string() + "' 2>/dev/null").c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) info.append(buf, n);
        pclose(p);
    }
    EXPECT_NE(std::string::npos, info.find("Pages:           3")) << info;
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, ACsvFileWithATemplateWordNamesTheTemplateOnTheImportedChart) {
    const std::filesystem::path csv = DriveC() / "data.csv";
    { std::ofstream(csv) << "Plan\n\n\n1/2/1991\n12/31/1991\nDesign,B,C,D,E,F,G,H,I,J\n0\n"; }
    // The template: a chart file in the templates folder, with settings of its own.
    std::filesystem::create_directories(DriveC() / "korbo");
    // The zoom of 200 does not come from the CSV file, so finding it on the imported chart proves
    // that the template was applied. The file is written under a bare name and then moved, which
    // needs the target folder to exist already.
    const std::string weekly = WriteChart("weekly", [](SCHED& t) { t.nZoom = 200; });
    std::filesystem::rename(weekly, DriveC() / "korbo" / "weekly");
    ASSERT_TRUE(Start({csv.string(), "/expanded10", "/templateweekly"}));
    ASSERT_EQ(1u, Charts().size());
    EXPECT_EQ(9, nImportKind);
    SCHED& s = Chart(Charts()[0]);
    EXPECT_STREQ("Plan", s.szTitle1);
    // The template's settings came first; the import kept them.
    EXPECT_STREQ("weekly", s.szTemplateName);
    EXPECT_EQ(200, s.nZoom);
    EXPECT_STREQ("", s.szFileName);
    EXPECT_EQ(0, s.bHasFileName);
}

} // namespace
