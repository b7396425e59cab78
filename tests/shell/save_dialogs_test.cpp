// The Save dialogs of charts and templates: what each asks, what comes back on Cancel,
// where the path and the folder go, and how the chosen file is opened for saving.
#include "shell/save_dialogs.h"

#include "core/sched.h"
#include "files/safe_save.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "shell/file_state.h"
#include "tests/files/field_io.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
// The Save dialogs are owned by the chart's main pane.
const HWND kMainPane = HWND(4343u);

class SaveDialogsTest : public kit::ChartTest {
  protected:
    // The printer set-up as the other chart tests of this binary leave it, so that a new
    // chart's printer blocks are freed with it.
    void SetUp() override {
        kit::PreparePrinterAndFonts();
        kit::ChartTest::SetUp();
        S().hwndMainPane = kMainPane;
        for (auto [folder, name] : {std::pair{szChartsFolder, "charts"}, {szTemplatesFolder, "templates"}}) {
            lstrcpyn(folder, (std::string("c:\\") + name).c_str(), kPathBufferSize);
            fs::create_directories(fieldio::SandboxPath("c") / name);
        }
    }
    void TearDown() override {
        kit::ChartTest::TearDown();
        kit::ReleasePrinterBlocks();
    }
    static fs::path Native(const std::string& folder, const std::string& name) {
        return fieldio::SandboxPath("c") / folder / name;
    }
    static void Write(HFILE h, const std::string& bytes) {
        ASSERT_EQ(bytes.size(), _lwrite(h, bytes.data(), static_cast<UINT>(bytes.size())));
    }
    const FileDialogRequest& LastAsked() { return kit::FileDialogsAsked().back(); }
};

TEST_F(SaveDialogsTest, TheChartDialogAsksForAKq4AndTheFileBecomesTheCharts) {
    const fs::path file = Native("charts", "PLAN.KQ4");
    fieldio::WriteFileBytes(file, std::string(5000, 'o'));
    lstrcpyn(S().szFileName, "c:\\elsewhere\\OLD.KQ4", sizeof S().szFileName);
    kit::ExpectSaveDialog("Save Chart File", "c:\\charts\\PLAN");
    const HFILE h = SaveChartFileDlg(Chart().window);
    ASSERT_GT(h, 0);

    const FileDialogRequest& r = LastAsked();
    EXPECT_EQ(FileDialogKind::Save, r.kind);
    EXPECT_EQ(kMainPane, r.owner);
    ASSERT_EQ(2u, r.filters.size());
    EXPECT_EQ("Chart Files(*.KQ4)", r.filters[0].first);
    EXPECT_EQ("*.KQ4", r.filters[0].second);
    EXPECT_EQ("V3.1 Chart Files(*.KQ3)", r.filters[1].first);
    EXPECT_EQ("*.KQ3", r.filters[1].second);
    EXPECT_EQ(1u, r.filterIndex);
    EXPECT_EQ("kq4", r.defExt);
    EXPECT_EQ("c:\\charts", r.initialDir);
    EXPECT_EQ("", r.initialFile);
    EXPECT_EQ(256u, r.maxFile);
    EXPECT_EQ(kSaveFlags, r.flags);

    // The name typed without an extension got the default one.
    EXPECT_STREQ("c:\\charts\\PLAN.kq4", S().szFileName);
    EXPECT_STREQ("c:\\charts", szChartsFolder);
    EXPECT_FALSE(LastSaveDialogFailure().failed);

    // While the content is written, nobody else can write the file, and it is not yet
    // emptied; once the save is finished it holds exactly what was written.
    EXPECT_EQ(HFILE_ERROR, _lopen(S().szFileName, OF_WRITE));
    EXPECT_EQ(DOSERR_SHARING_VIOLATION, GetLastDosError());
    // (The name is matched without regard to case: the file saved is PLAN.KQ4.)
    EXPECT_EQ(std::string(5000, 'o'), fieldio::ReadFileBytes(file));
    Write(h, "KV400 short");
    EXPECT_TRUE(FinishSave(h));
    EXPECT_EQ("KV400 short", fieldio::ReadFileBytes(file));
}

TEST_F(SaveDialogsTest, TheTemplateDialogAsksForAKtpAndTheFileBecomesTheTemplate) {
    kit::ExpectSaveDialog("Save Template File", "c:\\templates\\MINE.KTP");
    const HFILE h = SaveTemplateFileDlg(Chart().window);
    ASSERT_GT(h, 0);
    const FileDialogRequest& r = LastAsked();
    EXPECT_EQ(FileDialogKind::Save, r.kind);
    EXPECT_EQ(kMainPane, r.owner);
    ASSERT_EQ(1u, r.filters.size());
    EXPECT_EQ("Template Files(*.Ktp)", r.filters[0].first);
    EXPECT_EQ("*.KTP", r.filters[0].second);
    EXPECT_EQ("ktp", r.defExt);
    EXPECT_EQ("c:\\templates", r.initialDir);
    EXPECT_EQ(kSaveFlags, r.flags);
    EXPECT_STREQ("c:\\templates\\MINE.KTP", S().szTemplateName);
    EXPECT_STREQ("c:\\templates", szTemplatesFolder);

    // Abandoned: the file the dialog created is gone again.
    CancelSave(h);
    EXPECT_FALSE(fs::exists(Native("templates", "MINE.KTP")));
}

TEST_F(SaveDialogsTest, CancelIsMinusOneForAChartAndForATemplate) {
    lstrcpyn(S().szFileName, "c:\\charts\\KEEP.KQ4", sizeof S().szFileName);
    lstrcpyn(S().szTemplateName, "c:\\templates\\KEEP.KTP", sizeof S().szTemplateName);
    kit::ExpectSaveDialogCancel("Save Chart File");
    EXPECT_EQ(HFILE_ERROR, SaveChartFileDlg(Chart().window));
    kit::ExpectSaveDialogCancel("Save Template File");
    EXPECT_EQ(HFILE_ERROR, SaveTemplateFileDlg(Chart().window));
    EXPECT_STREQ("c:\\charts\\KEEP.KQ4", S().szFileName);
    EXPECT_STREQ("c:\\templates\\KEEP.KTP", S().szTemplateName);
    EXPECT_FALSE(LastSaveDialogFailure().failed);
}

TEST_F(SaveDialogsTest, AFileThatCannotBeOpenedForSavingIsMinusOneWithTheCause) {
    const fs::path file = Native("charts", "HELD.KQ4");
    fieldio::WriteFileBytes(file, "theirs");
    const HFILE other = _lopen("c:\\charts\\HELD.KQ4", OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(HFILE_ERROR, other);
    lstrcpyn(S().szFileName, "c:\\charts\\MINE.KQ4", sizeof S().szFileName);
    kit::ExpectSaveDialog("Save Chart File", "c:\\charts\\HELD.KQ4");
    EXPECT_EQ(HFILE_ERROR, SaveChartFileDlg(Chart().window));
    EXPECT_TRUE(LastSaveDialogFailure().failed);
    EXPECT_EQ(DOSERR_SHARING_VIOLATION, LastSaveDialogFailure().dosError);
    EXPECT_STREQ("c:\\charts\\HELD.KQ4", LastSaveDialogFailure().szPath);
    EXPECT_STREQ("c:\\charts\\MINE.KQ4", S().szFileName) << "the chart keeps its name";
    EXPECT_EQ("theirs", fieldio::ReadFileBytes(file));
    _lclose(other);

    // A folder that does not exist.
    kit::ExpectSaveDialog("Save Template File", "c:\\no-such-folder\\T.KTP");
    EXPECT_EQ(HFILE_ERROR, SaveTemplateFileDlg(Chart().window));
    EXPECT_TRUE(LastSaveDialogFailure().failed);
    EXPECT_NE(DOSERR_SHARING_VIOLATION, LastSaveDialogFailure().dosError);
}

TEST_F(SaveDialogsTest, NoMemoryForTheDialogIsReportedAndIsMinusOneForBoth) {
    for (HFILE (*dialog)(HWND) : {SaveChartFileDlg, SaveTemplateFileDlg}) {
        kit::ExpectBox({"Error Allocating Memory!", "Korbo Common Dialogs", 0u, HWND{}});
        MemFailNth(1);
        EXPECT_EQ(HFILE_ERROR, dialog(Chart().window));
        MemFailNth(0);
    }
    EXPECT_TRUE(kit::FileDialogsAsked().empty());
}

} // namespace
