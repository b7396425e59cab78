// The Open dialogs of the chart files: what each asks, how it opens the chosen file and
// where the path and the folder go.
#include "shell/file_dialogs.h"

#include "core/sched.h"
#include "files/load_state.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "shell/file_state.h"
#include "tests/files/field_io.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Every test starts with no merge, no import kind and four folder variables pointing at c:\charts,
// c:\templates, c:\import and c:\graphics, each with a real directory behind it in the sandbox.
// These are globals of the program, so a test that changes one would pass it on to the next
// without this set-up.
class FileDialogsTest : public kit::ChartTest {
  protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        bMergeChart = 0;
        nImportKind = 0;
        // A made-up handle: the tests only compare it with the owner of a dialog or box.
        hwndMDIClient = HWND(4242u);
        for (auto [folder, name] : {std::pair{szChartsFolder, "charts"}, {szTemplatesFolder, "templates"},
                                    {szImportFolder, "import"}, {szGraphicsFolder, "graphics"}}) {
            lstrcpyn(folder, (std::string("c:\\") + name).c_str(), kPathBufferSize);
            fs::create_directories(fieldio::SandboxPath("c") / name);
        }
    }
    void TearDown() override {
        bMergeChart = 0;
        hwndMDIClient = HWND{};
        kit::ChartTest::TearDown();
    }
    // A file in a folder of drive C, with its DOS path.
    std::string MakeFile(const std::string& folder, const std::string& name) {
        // The sandbox needs forward slashes, the code under test the DOS form, so only the copy is
        // changed: charts and PLAN.KQ4 write charts/PLAN.KQ4 and return c:\charts\PLAN.KQ4. The
        // directory must exist already.
        std::string native = folder;
        for (char& ch : native)
            if (ch == '\\') ch = '/';
        fieldio::WriteFileBytes(fieldio::SandboxPath("c") / native / name, "KV400");
        return "c:\\" + folder + "\\" + name;
    }
    const FileDialogRequest& LastAsked() { return kit::FileDialogsAsked().back(); }
};

TEST_F(FileDialogsTest, AChartIsChosenOpenedWithWritesDeniedAndBecomesTheChartsFile) {
    const std::string path = MakeFile("charts", "PLAN.KQ4");
    kit::ExpectOpenDialog("Open Schedule", path);
    const HFILE h = OpenChartFileDlg(Chart().window);
    // Above 0 is asked for because 0 is the answer for a cancel and HFILE_ERROR the one for a
    // failure. The caller owns the handle, so the test closes it itself at the end.
    ASSERT_GT(h, 0);
    const FileDialogRequest& r = LastAsked();
    EXPECT_EQ(hwndMDIClient, r.owner);
    ASSERT_EQ(4u, r.filters.size());
    EXPECT_EQ("Chart Files(*.KQ4;*.KQ3;*.KRB)", r.filters[0].first);
    EXPECT_EQ("*.KQ4;*.KQ3;*.KRB", r.filters[0].second);
    EXPECT_EQ("*.KRB", r.filters[3].second);
    EXPECT_EQ(1u, r.filterIndex);
    EXPECT_EQ("kq4", r.defExt);
    EXPECT_EQ("c:\\charts", r.initialDir);
    EXPECT_EQ(256u, r.maxFile);
    EXPECT_EQ(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP, r.flags);

    EXPECT_STREQ(path.c_str(), S().szFileName);
    EXPECT_STREQ("c:\\charts", szChartsFolder);
    EXPECT_EQ(HFILE_ERROR, _lopen(path.c_str(), OF_WRITE)) << "writes are denied while the chart holds it";
    EXPECT_EQ(DOSERR_SHARING_VIOLATION, GetLastDosError());
    _lclose(h);
}

TEST_F(FileDialogsTest, AMergeAsksForAMergeScheduleAndLeavesTheChartsPathAlone) {
    const std::string path = MakeFile("import", "OTHER.KQ4");
    // The chart gets a path of its own first and the chosen file lies in another folder, so an
    // overwrite of either the path or the charts folder would show.
    lstrcpyn(S().szFileName, "c:\\charts\\MINE.KQ4", 256);
    bMergeChart = 1;
    kit::ExpectOpenDialog("Merge Schedule", path);
    const HFILE h = OpenChartFileDlg(Chart().window);
    ASSERT_GT(h, 0);
    EXPECT_STREQ("c:\\charts\\MINE.KQ4", S().szFileName);
    EXPECT_STREQ("c:\\charts", szChartsFolder);
    _lclose(h);
}

// The folder ends before the last backslash, so c:\ROOT.KQ4 leaves c: with no backslash.
TEST_F(FileDialogsTest, AChartInTheRootOfADriveLeavesTheBareDriveAsFolder) {
    const std::string path = "c:\\ROOT.KQ4";
    fieldio::WriteFileBytes(fieldio::SandboxPath("c") / "ROOT.KQ4", "KV400");
    kit::ExpectOpenDialog("Open Schedule", path);
    const HFILE h = OpenChartFileDlg(Chart().window);
    ASSERT_GT(h, 0);
    EXPECT_STREQ("c:", szChartsFolder);
    _lclose(h);
}

TEST_F(FileDialogsTest, AChartHeldOpenElsewhereCountsAsCancelled) {
    const std::string path = MakeFile("charts", "HELD.KQ4");
    // Even a handle that only reads and denies others nothing makes the file count as held.
    const HFILE other = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(HFILE_ERROR, other);
    kit::ExpectOpenDialog("Open Schedule", path);
    // The result is 0 as for a cancel, not HFILE_ERROR, so a caller has to ask LastChartOpenTest()
    // whether there is an error to tell. The cancel further down must clear what this failure left
    // there.
    EXPECT_EQ(0, OpenChartFileDlg(Chart().window));
    EXPECT_TRUE(LastChartOpenTest().failed);
    EXPECT_EQ(DOSERR_SHARING_VIOLATION, LastChartOpenTest().dosError);
    EXPECT_EQ(path, LastChartOpenTest().szPath);
    EXPECT_STRNE(path.c_str(), S().szFileName);
    _lclose(other);

    // Cancel is the same result, with nothing to tell.
    kit::ExpectOpenDialogCancel("Open Schedule");
    EXPECT_EQ(0, OpenChartFileDlg(Chart().window));
    EXPECT_FALSE(LastChartOpenTest().failed);
}

// The scripted dialog hands back a path although no such file exists, so the failure comes from
// opening it. Templates and imports report that as HFILE_ERROR, apart from the 0 of a cancelled
// chart dialog.
TEST_F(FileDialogsTest, AFileThatCannotBeOpenedGivesMinusOne) {
    kit::ExpectOpenDialog("Open Template File", "c:\\templates\\MISSING.KTP");
    EXPECT_EQ(HFILE_ERROR, OpenTemplateFileDlg(Chart().window));
    kit::ExpectOpenDialog("Import Data File", "c:\\import\\MISSING.CSV");
    EXPECT_EQ(HFILE_ERROR, OpenImportFileDlg(Chart().window));
}

TEST_F(FileDialogsTest, TemplatesImportsAndPicturesGoWhereTheirCallersReadThem) {
    struct Case {
        HFILE (*dialog)(HWND);
        int16_t importKind;
        const char* title;
        const char* firstPattern;
        const char* defExt;
        const char* folder;
        char* folderVar;
        const char* file;
    };
    // The import kind picks the dialog: 0 and 3 ask for CSV files, 5 for MPX files with a title of
    // its own.
    const Case cases[] = {
        {OpenTemplateFileDlg, 0, "Open Template File", "*.KTP", "ktp", "templates", szTemplatesFolder, "T.KTP"},
        {OpenImportFileDlg, 0, "Import Data File", "*.CSV", "csv", "import", szImportFolder, "D.CSV"},
        {OpenImportFileDlg, 3, "Import Data File", "*.CSV", "csv", "import", szImportFolder, "E.CSV"},
        {OpenImportFileDlg, 5, "Import MPX", "*.MPX", "mpx", "import", szImportFolder, "P.MPX"},
        {OpenGraphicFileDlg, 0, "Import Graphics", "*.WMF", "wmf", "graphics", szGraphicsFolder, "G.WMF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        nImportKind = c.importKind;
        // Set anew for each row, because three rows share the import folder and an earlier one
        // leaves it at c:\import\sub.
        lstrcpyn(c.folderVar, (std::string("c:\\") + c.folder).c_str(), kPathBufferSize);
        // The file lies in a sub-folder, so that the folder remembered is seen to change.
        fs::create_directories(fieldio::SandboxPath("c") / c.folder / "sub");
        const std::string path = MakeFile(std::string(c.folder) + "\\sub", c.file);
        kit::ExpectOpenDialog(c.title, path);
        const HFILE h = c.dialog(Chart().window);
        ASSERT_GT(h, 0);
        _lclose(h);
        EXPECT_EQ(c.firstPattern, LastAsked().filters.at(0).second);
        EXPECT_EQ(c.defExt, LastAsked().defExt);
        EXPECT_EQ(std::string("c:\\") + c.folder, LastAsked().initialDir);
        EXPECT_EQ(std::string("c:\\") + c.folder + "\\sub", std::string(c.folderVar));
        // The path goes to a different buffer for each dialog: the chart's own template name, the
        // graphic file, or the pending file for imports.
        const char* kept = c.dialog == OpenTemplateFileDlg ? S().szTemplateName
                           : c.dialog == OpenGraphicFileDlg ? szGraphicFile
                                                            : szPendingFile;
        EXPECT_EQ(path, std::string(kept));
    }
}

TEST_F(FileDialogsTest, NoMemoryForTheDialogIsReported) {
    kit::ExpectBox({"Error Allocating Memory!", "Korbo Common Dialogs", 0u, HWND{}});
    // Fails the first allocation from here on; 0 switches the failure off again. The empty request
    // list shows that the dialog was given up before it was asked.
    MemFailNth(1);
    EXPECT_EQ(HFILE_ERROR, OpenChartFileDlg(Chart().window));
    MemFailNth(0);
    EXPECT_TRUE(kit::FileDialogsAsked().empty());
}

TEST_F(FileDialogsTest, TheOpenErrorBoxNamesTheCauseAndAtMost75CharactersOfThePath) {
    const std::string path = "c:\\" + std::string(100, 'x') + ".KQ4";
    const std::string cut = path.substr(0, 75);
    struct Case {
        UINT error;
        std::string lead;
    };
    const Case cases[] = {
        {DOSERR_SHARING_VIOLATION, "Could not open. File already open \nby this or another application:\n\n"},
        {DOSERR_TOO_MANY_OPEN_FILES, "Too many open files.\nCould not open:\n\n"},
        {DOSERR_FILE_NOT_FOUND, "Could not open file: "},
    };
    for (const Case& c : cases) {
        kit::ExpectBox({c.lead + cut, "Korbo: Open File Error", 0u, hwndMDIClient});
        ShowOpenFileError(path.c_str(), c.error);
    }
}

} // namespace
