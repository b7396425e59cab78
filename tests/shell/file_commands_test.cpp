// The File menu's rows through the running program: opening charts from the dialog and
// the recent files, templates, saving, picture choice, exports and the rows without a
// sender.
#include "tests/shell/program_fixture.h"

#include "chartwin/edit_state.h"
#include "core/chart_blocks.h"
#include "tests/kit/builder.h"
#include "exchange/print_job.h"
#include "exchange/print_setup.h"
#include "platform/shell.h"
#include "render/output.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "exchange/csv_export.h"
#include "exchange/metafile_export.h"
#include "render/invalidate.h"
#include "shell/file_dialog_run.h"
#include "shell/recent_files.h"
#include "shell/shell_enums.h"
#include "tests/kit/file_dialogs.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kit::ProgramTest;
namespace fs = std::filesystem;

const char* kHeldLeadIn = "Could not open. File already open \nby this or another application:\n\n";

// Picks one button's entries from the drawing log in the order they were drawn, so front() is the
// first face since the log was last cleared and back() the one left on the bar. A button that was
// not drawn gives an empty vector, on which neither may be called.
std::vector<std::string> facesOf(UINT id) {
    std::vector<std::string> faces;
    for (const BarFaceDrawn& f : BarFaceLog())
        if (f.id == id) faces.push_back(f.face);
    return faces;
}

TEST_F(ProgramTest, OpenChartOpensTheChosenFileInANewWindowAndHoldsIt) {
    const std::string path = WriteChart("plan.kq4");
    ASSERT_TRUE(Start());
    const size_t before = Charts().size();
    // Both logs are emptied after start-up, because the checks below compare the whole request
    // list and the very first face.
    RecentFileRequests().clear();
    ClearBarFaceLog();
    kit::ExpectOpenDialog("Open Schedule", path);
    Command(CMD_OPENCHART);
    ASSERT_EQ(before + 1, Charts().size());
    SCHED& s = Chart(ActiveChart());
    EXPECT_STREQ(path.c_str(), s.szFileName);
    EXPECT_EQ(path, kit::TextOf(ActiveChart()));
    EXPECT_EQ(std::vector<std::string>{path}, RecentFileRequests());
    OFSTRUCT of;
    EXPECT_EQ(HFILE_ERROR, OpenFile(path.c_str(), &of, OF_WRITE)) << "the chart holds its file";
    EXPECT_EQ(DOSERR_SHARING_VIOLATION, of.nErrCode);
    const std::vector<std::string> faces = facesOf(CMD_OPENCHART);
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ("tbopendn", faces.front());
    EXPECT_EQ("tbopen", faces.back());
    EXPECT_EQ(0, bFileNamePending);
}

TEST_F(ProgramTest, OpenChartCancelledOrOnAHeldFileOpensNothing) {
    // A path of 100 characters, held open by a chart of this program.
    std::string name = "held";
    const std::string dir = DriveC().string() + "/";
    // Fills the name so that the whole path has 100 characters: a folder of 30 leaves 100 - 30 - 4
    // - 4 = 62 fillers between "held" and ".kq4". The sum is unsigned, so the folder with its
    // slash may have at most 92 characters.
    name += std::string(100 - dir.size() - name.size() - 4, 'x') + ".kq4";
    const std::string path = WriteChart(name);
    ASSERT_EQ(100u, path.size());
    ASSERT_TRUE(Start({path}));
    const size_t before = Charts().size();

    kit::ExpectOpenDialogCancel("Open Schedule");
    Command(CMD_OPENCHART);
    EXPECT_EQ(before, Charts().size());
    EXPECT_TRUE(MessageBoxLog().empty());

    kit::ExpectOpenDialog("Open Schedule", path);
    // The path is longer than 75 characters, so the expected text also pins the cut. The owner is
    // the MDI client here, while the recent-file rows report with the frame as owner.
    kit::ExpectBox(kit::Box()
                       .text(kHeldLeadIn + path.substr(0, 75))
                       .caption("Korbo: Open File Error")
                       .owner(hwndMDIClient));
    Command(CMD_OPENCHART);
    EXPECT_EQ(before, Charts().size());
    EXPECT_EQ(0, bFileNamePending);
}

TEST_F(ProgramTest, ARecentFileThatCannotBeOpenedIsReportedByTheFrame) {
    const std::string held = WriteChart("held.kq4");
    const std::string missing = (DriveC() / std::string(90, 'm')).string() + ".kq4";
    ASSERT_TRUE(Start({held}));
    const size_t before = Charts().size();
    const struct {
        const char* what;
        std::string path;
        std::string lead;
    } cases[] = {{"missing", missing, "Could not open file: "}, {"held", held, kHeldLeadIn}};
    for (const auto& c : cases) {
        // The path is put straight into the first slot, so that CMD_RECENTFILE1 meets it whatever
        // the list held before.
        lstrcpyn(szRecentFiles[0], c.path.c_str(), 256);
        kit::ExpectBox(
            kit::Box().text(c.lead + c.path.substr(0, 75)).caption("Korbo: Open File Error").owner(hwndFrame));
        Command(CMD_RECENTFILE1);
        EXPECT_EQ(before, Charts().size()) << c.what;
    }
}

TEST_F(ProgramTest, AReadableRecentFileOpensAndMovesToTheTop) {
    const std::string one = WriteChart("one.kq4");
    const std::string two = WriteChart("two.kq4");
    ASSERT_TRUE(Start());
    const char* list[] = {"c:\\one.kq4", "c:\\two.kq4", "c:\\three.kq4", "c:\\four.kq4"};
    // Each addition goes to the top, so the names are added from the last to the first: four,
    // three, two, one leaves one.kq4 in slot 0.
    for (int i = 0; i < 4; ++i) AddRecentFile(list[3 - i]);
    ASSERT_STREQ("c:\\one.kq4", szRecentFiles[0]);
    const size_t before = Charts().size();
    // The second row stands for slot 1, here two.kq4. Opening it moves it to slot 0 and pushes
    // only the entry that was above it down; three and four keep their places.
    Command(CMD_RECENTFILE2);
    ASSERT_EQ(before + 1, Charts().size());
    EXPECT_TRUE(MessageBoxLog().empty());
    EXPECT_STREQ("c:\\two.kq4", Chart(ActiveChart()).szFileName);
    EXPECT_STREQ("c:\\two.kq4", szRecentFiles[0]);
    EXPECT_STREQ("c:\\one.kq4", szRecentFiles[1]);
    EXPECT_STREQ("c:\\three.kq4", szRecentFiles[2]);
    EXPECT_STREQ("c:\\four.kq4", szRecentFiles[3]);
    (void)one;
    (void)two;
}

TEST_F(ProgramTest, OpenTemplateRaisesTheLastLineOnlyBelowBothLimits) {
    // A stray symbol beyond the last line shows whether the line count was raised to the
    // capacity before the normalisation looked for the last used line.
    const struct {
        int16_t lastLine, capacity, templateLinesPerPage, strayLine;
        int16_t after;
    } cases[] = {{4, 19, 5, 12, 14}, {25, 30, 20, 28, 19}, {25, 30, 40, 28, 39}};
    for (const auto& c : cases) {
        const std::string tpl = WriteChart("plan.ktp", [&](SCHED& t) { t.nLinesPerPage = c.templateLinesPerPage; });
        ASSERT_TRUE(Start());
        SCHED& s = Chart(ActiveChart());
        while (s.nLineCapacity < c.capacity && AddTaskLine()) {
        }
        ASSERT_EQ(c.capacity, s.nLineCapacity);
        // The last line covers the stray line only while the symbol is placed; afterwards it drops
        // below it again, 4 under 12 or 25 under 28.
        s.nLastLine = c.capacity;
        kit::ChartBuilder().Symbol(c.strayLine);
        s.nLastLine = c.lastLine;
        s.bModified = 0;
        kit::ExpectOpenDialog("Open Template File", tpl);
        Command(CMD_OPENTEMPLATE);
        SCHED& after = Chart(ActiveChart());
        EXPECT_EQ(c.templateLinesPerPage, after.nLinesPerPage);
        EXPECT_EQ(c.after, after.nLastLine) << c.lastLine << " " << c.templateLinesPerPage;
        EXPECT_EQ(1, after.bModified);
        EXPECT_EQ(0, bTemplateMode);
        Restart();
    }
}

TEST_F(ProgramTest, SaveTemplateCancelledShowsNoBoxAndEndsTemplateMode) {
    ASSERT_TRUE(Start());
    for (UINT id : {CMD_SAVETEMPLATE, CMD_SAVETEMPLATEAS}) {
        kit::ExpectSaveDialogCancel("Save Template File");
        Command(id);
        EXPECT_EQ(0, bTemplateMode) << id;
        EXPECT_TRUE(MessageBoxLog().empty()) << id;
    }
}

TEST_F(ProgramTest, SaveAsksForANameOnlyWhenTheChartHasNone) {
    const std::string path = WriteChart("named.kq4");
    ASSERT_TRUE(Start({path}));
    // Named: written to its own file without a dialog.
    fs::resize_file(path, 1);
    // The file was cut to one byte while the chart was open, so a size above 100 can only come
    // from this save writing it again.
    Command(CMD_SAVECHART);
    EXPECT_TRUE(kit::FileDialogsAsked().empty());
    EXPECT_GT(fs::file_size(path), 100u);

    // Untitled and embedded: the Save dialog; an embedded chart stays untitled.
    const std::string copy = (DriveC() / "copy.kq4").string();
    // Only this flag is changed on the chart that was saved silently a moment ago, so it alone
    // makes Save ask for a file.
    Chart(ActiveChart()).bEmbedded = 1;
    ClearBarFaceLog();
    kit::ExpectSaveDialog("Save Chart File", copy);
    Command(CMD_SAVECHART);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(1, Chart(ActiveChart()).bUntitled);
    EXPECT_EQ("tbsavedn", facesOf(CMD_SAVECHART).front());
    EXPECT_EQ("tbsave", facesOf(CMD_SAVECHART).back());
    Chart(ActiveChart()).bEmbedded = 0;

    kit::ExpectSaveDialogCancel("Save Chart File");
    Command(CMD_SAVECHARTAS);
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(ProgramTest, ImportGraphicsArmsThePlacementAndCancelDisarmsIt) {
    const std::string pic = (DriveC() / "pic.wmf").string();
    {
        std::FILE* f = std::fopen(pic.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        // Seven bytes of plain text are enough, since the test ends at arming and does not place
        // the picture; the file is closed before the dialog hands it over.
        std::fputs("picture", f);
        std::fclose(f);
    }
    ASSERT_TRUE(Start());
    Chart(ActiveChart()).bModified = 1;
    kit::ExpectOpenDialog("Import Graphics", pic);
    Command(CMD_IMPORTGRAPHICS);
    EXPECT_EQ(1, bPlacePictureArmed);
    EXPECT_STREQ(pic.c_str(), szGraphicFile);
    EXPECT_EQ(OPEN_GRAPHIC, nOpenMode);

    kit::ExpectOpenDialogCancel("Import Graphics");
    Command(CMD_IMPORTGRAPHICS);
    EXPECT_EQ(0, bPlacePictureArmed);
    EXPECT_EQ(1, Chart(ActiveChart()).bModified) << "a cancelled choice leaves a changed chart changed";
}

TEST_F(ProgramTest, TheDataExportsWriteTheirLayoutIntoTheChosenFile) {
    ASSERT_TRUE(Start());
    // The chart's first task line is empty, so its line in the file is little more than separators
    // and shows the layout: 2, 4 and 6 commas for the basic kinds, 6 and 10 for the expanded ones.
    // The two with 6 commas differ in the blanks at their start and end.
    const struct {
        UINT id;
        int16_t kind;
        const char* firstTaskLine; // the first line after the five header lines
    } cases[] = {{CMD_EXPORTBASIC, EXP_BASIC, ", ,\r\n"},
                 {CMD_EXPORTBASICOPT1, EXP_BASIC_OPT1, ", , , ,\r\n"},
                 {CMD_EXPORTBASICOPT12, EXP_BASIC_OPT12, ", , , , , ,\r\n"},
                 {CMD_EXPORTEXPANDED, EXP_EXPANDED, " , , , , , , \r\n"},
                 {CMD_EXPORTEXPANDED10, EXP_EXPANDED10, " , , , , , , , , , , \r\n"}};
    // All five exports write to this one file, so each must replace what the last one left.
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/EXPORT.CSV";
    for (const auto& c : cases) {
        nOutputKind = OUT_METAFILE;
        kit::ExpectSaveDialog("Export Data File", path);
        Command(c.id);
        EXPECT_EQ(0u, kit::PendingFileDialogs()) << c.id;
        EXPECT_EQ(c.kind, nExportKind);
        EXPECT_EQ(OUT_SCREEN, nOutputKind);
        EXPECT_STREQ(path.c_str(), szExportFile);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = 0;
        // Each pass moves at just past the next line end, so five passes leave it on the first
        // byte after the header lines.
        for (int i = 0; i < 5 && at != std::string::npos; ++i) at = bytes.find("\r\n", at) + 2;
        ASSERT_LT(at, bytes.size()) << c.id;
        EXPECT_EQ(c.firstTaskLine, bytes.substr(at, std::strlen(c.firstTaskLine))) << c.id;
    }
}

TEST_F(ProgramTest, PreviewEndControlPanelAndPrintTick) {
    ASSERT_TRUE(Start());
    // Values other than 1, so that the reset by the end of the preview can be seen.
    fPrintScaleX = 2.0f;
    fPrintScaleY = 0.5f;
    kit::ExpectBox(kit::Box()
                       .text("This is the preview. Please press enter to continue.")
                       .caption("Message from Korbo")
                       .owner(ActiveChart()));
    Command(CMD_ENDPREVIEW);
    EXPECT_EQ(1.0f, fPrintScaleX);
    EXPECT_EQ(1.0f, fPrintScaleY);

    const size_t execs = WinExecLog().size();
    Command(CMD_CONTROLPANEL);
    ASSERT_EQ(execs + 1, WinExecLog().size());
    EXPECT_EQ("control.exe", WinExecLog().back().commandLine);
    EXPECT_EQ(SW_SHOWNORMAL, WinExecLog().back().show);

    hwndPrintStatus = HWND{};
    const size_t boxes = MessageBoxLog().size();
    Command(CMD_PRINTPROGRESS);  // no status box: nothing
    EXPECT_EQ(boxes, MessageBoxLog().size());
}

// The offset is where the file name starts in the path, 15 in c:\korbo\plans\a.kq4, and the
// separator before it is dropped as well, leaving 14 characters. Under /a.kq4 that would leave
// nothing, so the slash itself stays; c:\a.kq4 becomes the bare drive.
TEST(FileDialogRunTest, TheFolderOfAChosenPathKeepsTheRootOfEitherKind) {
    const struct {
        const char* path;
        WORD offset;
        const char* folder;
    } cases[] = {{"c:\\korbo\\plans\\a.kq4", 15, "c:\\korbo\\plans"},
                 {"c:\\a.kq4", 3, "c:"},
                 {"/home/u/a.kq4", 8, "/home/u"},
                 {"/a.kq4", 1, "/"}};
    for (const auto& c : cases) {
        char folder[256] = {};
        RememberDialogFolder(folder, c.path, c.offset);
        EXPECT_STREQ(c.folder, folder) << c.path;
    }
}

TEST_F(ProgramTest, APathTooLongForTheDialogsBufferIsToldAndTakenAsCancel) {
    ASSERT_TRUE(Start());
    const size_t before = Charts().size();
    // More than 300 characters cannot fit the 256 the dialog is given, so the user is told once
    // and the command goes on as after a cancel.
    kit::ExpectOpenDialog("Open Schedule", (DriveC() / std::string(300, 'p')).string() + ".kq4");
    kit::ExpectBox(kit::Box()
                       .text("Buffer passed to Common Dialog too small to accomodate string")
                       .caption("Korbo Common Dialogs"));
    Command(CMD_OPENCHART);
    EXPECT_EQ(before, Charts().size());
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, ExportGraphicsPaintsThePageIntoTheChosenMetafileOnly) {
    ASSERT_TRUE(Start());
    const HWND chart = ActiveChart();
    const std::string path = (DriveC() / "chart.wmf").string();

    // The cancel comes first, while no file exists yet, so that it can be shown to create nothing.
    kit::ExpectSaveDialogCancel("Export Graphics Metafile");
    Command(CMD_EXPORTGRAPHICS);
    EXPECT_EQ(OUT_SCREEN, nOutputKind);
    EXPECT_FALSE(std::filesystem::exists(path));

    kit::ExpectSaveDialog("Export Graphics Metafile", path);
    const int before = nChartInvalidations;
    Command(CMD_EXPORTGRAPHICS);
    EXPECT_EQ(OUT_SCREEN, nOutputKind);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 40u) << "the page was painted into the file";
    // Read back and made placeable: the file starts with the placeable key.
    std::ifstream in(path, std::ios::binary);
    // Zeroed, so that a short read fails the checks below. A placeable metafile starts with the
    // key 0x9AC6CDD7, stored low byte first as D7 CD C6 9A, of which the first and the last byte
    // are compared.
    unsigned char key[4] = {};
    in.read(reinterpret_cast<char*>(key), 4);
    EXPECT_EQ(0xD7, key[0]);
    EXPECT_EQ(0x9A, key[3]);
    (void)chart;
    EXPECT_EQ(0, hExportFile);
    EXPECT_GT(nChartInvalidations, before);
    EXPECT_STREQ(path.c_str(), szMetafileFile);
}

} // namespace
