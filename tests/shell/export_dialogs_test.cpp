// The file dialogs of the exports and of the symbol outlines, and the failure paths every
// file dialog shares: the work block, its lock, the filter string, a refused path.
#include "shell/export_dialogs.h"
#include "shell/file_dialogs.h"
#include "shell/save_dialogs.h"
#include "shell/symbol_file_dialogs.h"

#include "files/safe_save.h"
#include "platform/cdlg.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/profile.h"
#include "platform/res.h"
#include "shell/file_state.h"
#include "shell/program_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/file_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

namespace fieldio {
// The sandbox folder comes from the environment, and the variable must be set before these tests
// run. Drive c: of the program is the folder "c" below it.
fs::path SandboxPath(const std::string& name) { return fs::path(std::getenv("KORBO_TEST_SANDBOX")) / name; }
// Binary mode keeps the byte count exact, which the size checks rely on, and truncation drops what
// an earlier test left.
void WriteFileBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace fieldio

// An open dialog accepts only existing files, while a save dialog asks before overwriting. Only
// the open flags forbid changing the current folder.
constexpr DWORD kOpenFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
// Made-up handles with different values, so a request's owner shows which window the wrapper
// chose.
const HWND kMainPane = HWND(4343u);
const HWND kSymbolMaker = HWND(4444u);

// Gives the wrappers known folders and owner windows. Each folder exists twice: as a DOS path in
// the program's buffer and as a real directory in the sandbox.
class ExportDialogsTest : public kit::ChartTest {
protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        S().hwndMainPane = kMainPane;
        hwndSymbolMaker = kSymbolMaker;
        hwndMDIClient = HWND(4242u);
        for (auto [folder, name] : {std::pair{szImportFolder, "import"}, {szSymbolsDir, "symbols"},
                                    {szChartsFolder, "charts"}, {szGraphicsFolder, "graphics"},
                                    {szTemplatesFolder, "templates"}}) {
            lstrcpyn(folder, (std::string("c:\\") + name).c_str(), kPathBufferSize);
            fs::create_directories(fieldio::SandboxPath("c") / name);
        }
        // Removes the profile, so a folder key written by another test can't change where a dialog
        // starts.
        fs::remove(ProfileFilePath("Korbo.Ini"));
    }
    void TearDown() override {
        // The handles belong to no real window, so they are cleared before the base fixture tears
        // down.
        hwndSymbolMaker = HWND{};
        hwndMDIClient = HWND{};
        kit::ChartTest::TearDown();
    }
    // Turns a program path into its sandbox file: c:\import\F.csv is F.csv in c/import.
    static fs::path Native(const std::string& folder, const std::string& name) {
        return fieldio::SandboxPath("c") / folder / name;
    }
};

// One row of the table: the wrapper to run, what it should ask of the dialog and what it should
// leave behind.
struct Wrapper {
    const char* title;
    HFILE (*run)(HWND);
    FileDialogKind kind;
    const char* firstFilter;
    const char* defExt;
    const char* folder;  // the start folder (and the folder the file lies in)
    HWND owner;
    // Not the same for all: some wrappers answer Cancel with 0, others with HFILE_ERROR.
    HFILE cancelled;
    // A function, so the path is read after the dialog has run; some rows also capture the test to
    // reach the chart.
    std::function<std::string()> pathWent;  // where the chosen path was put, "" for nowhere
};

// Runs every row twice, first cancelled and then with a path chosen, and compares the recorded
// request with the row.
TEST_F(ExportDialogsTest, EachWrapperAsksItsRowAndPutsThePathWhereItsCallerReadsIt) {
    const Wrapper rows[] = {
        {"Export Data File", ExportDataFileDlg, FileDialogKind::Save, "CSV Files(*.CSV)", "csv", "import", kMainPane,
         HFILE_ERROR, [] { return std::string(szExportFile); }},
        {"Export MPX File", ExportMpxFileDlg, FileDialogKind::Save, "MPX Files (*.mpx) ", "mpx", "import", kMainPane,
         HFILE_ERROR, [] { return std::string(szExportFile); }},
        {"Export Graphics Metafile", ExportMetafileDlg, FileDialogKind::Save, "MetaFiles(*.WMF)", "wmf", "korbo",
         kMainPane, HFILE_ERROR, [] { return std::string(szMetafileFile); }},
        {"Open Symbol Outline", OpenSymbolFileDlg, FileDialogKind::Open, "Symbol Files (*.sym) ", "sym", "symbols",
         kSymbolMaker, HFILE_ERROR, [] { return std::string(); }},
        {"Save Symbol Outline", SaveSymbolFileDlg, FileDialogKind::Save, "Symbol Files (*.sym) ", "sym", "symbols",
         kSymbolMaker, HFILE_ERROR, [] { return std::string(); }},
        {"Open Template File", OpenTemplateFileDlg, FileDialogKind::Open, "Template Files(*.Ktp)", "ktp", "templates",
         HWND(4242u), 0, [this] { return std::string(S().szTemplateName); }},
        {"Save Template File", SaveTemplateFileDlg, FileDialogKind::Save, "Template Files(*.Ktp)", "ktp", "templates",
         kMainPane, HFILE_ERROR, [this] { return std::string(S().szTemplateName); }},
        {"Import Graphics", OpenGraphicFileDlg, FileDialogKind::Open, "Metafile(*.WMF)", "wmf", "graphics",
         HWND(4242u), 0, [] { return std::string(szGraphicFile); }},
    };
    // The metafile row starts here because the profile has no graphics key, and SetUp does not
    // make this folder.
    fs::create_directories(fieldio::SandboxPath("c") / "korbo");
    for (const Wrapper& w : rows) {
        const std::string dos = std::string("c:\\") + w.folder + "\\F." + w.defExt;
        // The file exists beforehand with 1000 bytes: the open dialogs need it, and the saves must
        // replace something longer than what they write.
        fieldio::WriteFileBytes(Native(w.folder, std::string("F.") + w.defExt), std::string(1000, 'x'));
        if (w.kind == FileDialogKind::Save)
            kit::ExpectSaveDialogCancel(w.title);
        else
            kit::ExpectOpenDialogCancel(w.title);
        EXPECT_EQ(w.cancelled, w.run(HWND{})) << w.title;

        // Counted just before the accepted run. After the handle is closed the count must be the
        // same, so neither the wrapper nor the save kept a block.
        const int live = MemLiveBlocks();
        if (w.kind == FileDialogKind::Save)
            kit::ExpectSaveDialog(w.title, dos);
        else
            kit::ExpectOpenDialog(w.title, dos);
        const HFILE h = w.run(HWND{});
        // Greater than zero rules out both failure values, 0 and HFILE_ERROR.
        ASSERT_GT(h, 0) << w.title;
        const FileDialogRequest& r = kit::FileDialogsAsked().back();
        EXPECT_EQ(w.owner, r.owner) << w.title;
        ASSERT_FALSE(r.filters.empty()) << w.title;
        EXPECT_EQ(w.firstFilter, r.filters[0].first) << w.title;
        EXPECT_EQ(w.defExt, r.defExt) << w.title;
        EXPECT_EQ(std::string("c:\\") + w.folder, r.initialDir) << w.title;
        EXPECT_EQ(w.kind == FileDialogKind::Save ? kSaveFlags : kOpenFlags, r.flags) << w.title;
        const std::string went = w.pathWent();
        if (!went.empty()) EXPECT_EQ(dos, went) << w.title;
        // These two saves end with FinishSave, not a plain close, so the size is checked only
        // after it succeeds: 10 bytes in place of 1000.
        if (w.run == SaveSymbolFileDlg || w.run == SaveTemplateFileDlg) {
            ASSERT_EQ(10u, _lwrite(h, "0123456789", 10));
            EXPECT_TRUE(FinishSave(h)) << w.title;
            EXPECT_EQ(10u, fs::file_size(Native(w.folder, std::string("F.") + w.defExt))) << w.title;
        } else if (w.kind == FileDialogKind::Save) {
            ASSERT_EQ(10u, _lwrite(h, "0123456789", 10));
            _lclose(h);
            EXPECT_EQ(10u, fs::file_size(Native(w.folder, std::string("F.") + w.defExt)))
                << w.title << ": an export over a longer file leaves only what it wrote";
        } else {
            _lclose(h);
        }
        EXPECT_EQ(live, MemLiveBlocks()) << w.title;
    }
}

// The folder of the last export is remembered in szMetafileDir, yet the second dialog starts again
// from the profile's key.
TEST_F(ExportDialogsTest, TheMetafileExportStartsInTheGraphicsKeysFolderEveryTime) {
    WritePrivateProfileString("Korbo 4.0", "graphics", "c:\\graphics", "Korbo.Ini");
    fs::create_directories(fieldio::SandboxPath("c") / "elsewhere");
    kit::ExpectSaveDialog("Export Graphics Metafile", "c:\\elsewhere\\A.WMF");
    HFILE h = ExportMetafileDlg(HWND{});
    ASSERT_GT(h, 0);
    _lclose(h);
    EXPECT_EQ("c:\\graphics", kit::FileDialogsAsked().back().initialDir);
    EXPECT_STREQ("c:\\elsewhere", szMetafileDir);
    kit::ExpectSaveDialog("Export Graphics Metafile", "c:\\elsewhere\\B.WMF");
    h = ExportMetafileDlg(HWND{});
    ASSERT_GT(h, 0);
    // Opened in the compatibility mode: the painter can still write the metafile there.
    OFSTRUCT of;
    // The first handle is still open here, so this create succeeds only if that handle does not
    // deny sharing. That is why h is closed afterwards.
    const HFILE painter = OpenFile(szMetafileFile, &of, OF_CREATE | OF_WRITE);
    EXPECT_NE(HFILE_ERROR, painter);
    if (painter != HFILE_ERROR) _lclose(painter);
    _lclose(h);
    EXPECT_EQ("c:\\graphics", kit::FileDialogsAsked().back().initialDir);
}

// Makes the first allocation and then the first lock fail in each wrapper. Both give HFILE_ERROR,
// even from the wrappers that answer 0 to Cancel.
TEST_F(ExportDialogsTest, TheWorkBlockAndFilterFailuresAreToldAndGiveEveryBlockBack) {
    using Run = HFILE (*)(HWND);
    const Run wrappers[] = {OpenChartFileDlg,  OpenTemplateFileDlg, OpenImportFileDlg, OpenGraphicFileDlg,
                            OpenSymbolFileDlg, SaveChartFileDlg,    SaveTemplateFileDlg, ExportDataFileDlg,
                            ExportMpxFileDlg,  ExportMetafileDlg,   SaveSymbolFileDlg};
    for (Run run : wrappers) {
        const int live = MemLiveBlocks();
        kit::ExpectBox({"Error Allocating Memory!", "Korbo Common Dialogs", 0u, HWND{}});
        // Set just before the call, so that the wrapper's own first allocation is the one that
        // fails. The 0 afterwards turns the failure off.
        MemFailNth(1);
        EXPECT_EQ(HFILE_ERROR, run(HWND{}));
        MemFailNth(0);
        EXPECT_EQ(live, MemLiveBlocks());

        kit::ExpectBox({"Error Locking Memory!", "Korbo Common Dialogs", 0u, HWND{}});
        // The block has been allocated by now, so this path must free it, which the live count
        // below confirms.
        MemFailNthLock(1);
        EXPECT_EQ(HFILE_ERROR, run(HWND{}));
        MemFailNthLock(0);
        EXPECT_EQ(live, MemLiveBlocks()) << "the block is freed";
    }
    // Both failures end the wrapper before the dialog is asked for.
    EXPECT_TRUE(kit::FileDialogsAsked().empty());

    // ChooseChartToOpen answers 0 for the same failure.
    kit::ExpectBox({"Error Allocating Memory!", "Korbo Common Dialogs", 0u, HWND{}});
    MemFailNth(1);
    EXPECT_EQ(0, ChooseChartToOpen(HWND{}));
    MemFailNth(0);

    // A filter that cannot be loaded: the box, then the dialog with no filter.
    kit::ExpectBox({"Unknown error or LoadString failed!", "Korbo Common Dialogs", 0u, HWND{}});
    // The string that fails here is the data export's filter. The failure is reported but does not
    // stop the dialog, which opens with an empty filter list.
    FailStringLoad(206);
    kit::ExpectSaveDialogCancel("Export Data File");
    EXPECT_EQ(HFILE_ERROR, ExportDataFileDlg(HWND{}));
    ASSERT_FALSE(kit::FileDialogsAsked().empty());
    EXPECT_TRUE(kit::FileDialogsAsked().back().filters.empty());
}

TEST_F(ExportDialogsTest, ARefusedPathIsToldThenTakenAsCancel) {
    // Emptied first, so the check at the end shows that the refused path was not stored.
    szExportFile[0] = '\0';
    // A name of 300 characters does not fit the path buffer. The user sees a box, and the caller
    // gets the same answer as for Cancel.
    kit::ExpectSaveDialog("Export Data File", "c:\\import\\" + std::string(300, 'n') + ".csv");
    kit::ExpectBox(kit::ExpectedBox{"Buffer passed to Common Dialog too small to accomodate string",
                                    "Korbo Common Dialogs"});
    EXPECT_EQ(HFILE_ERROR, ExportDataFileDlg(HWND{}));
    EXPECT_STREQ("", szExportFile);
}

} // namespace
