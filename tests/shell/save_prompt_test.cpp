// The save-changes question: when it is asked, its text, and what each answer does.
#include "shell/save_prompt.h"

#include "core/sched.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "shell/file_state.h"
#include "shell/program_state.h"
#include "shell/recent_files.h"
#include "tests/kit/boxes.h"
#include "tests/shell/box_spec.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class SavePrompt : public kit::ChartTest {
protected:
    void SetUp() override {
        // The printer's blocks exist before the chart's memory is counted.
        kit::PreparePrinterAndFonts();
        kit::ChartTest::SetUp();
        ResetProgramState();
        RecentFileRequests().clear();
        SetWindowText(Chart().window, "Schedule4");
    }
    void TearDown() override {
        kit::ChartTest::TearDown();
        kit::ReleasePrinterBlocks();
    }
};

TEST_F(SavePrompt, AnUnchangedChartIsNotAskedAboutButGoesToTheRecentFiles) {
    std::strcpy(S().szFileName, "c:\\plans\\a.kq4");
    S().bHasFileName = 1;
    bTemplateMode = 1;
    EXPECT_EQ(IDYES, AskSaveChanges(Chart().window));
    EXPECT_EQ(0, bTemplateMode);
    EXPECT_STREQ("c:\\plans\\a.kq4", szRecentFiles[0]);
}

TEST_F(SavePrompt, TheQuestionNamesTheFileOrTheWindow) {
    S().bModified = 1;
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule4").caption("Message from Korbo").icon(MB_ICONQUESTION).owner(Chart().window).answer(IDNO));
    EXPECT_EQ(IDNO, AskSaveChanges(Chart().window));
    const std::string shortPath = "c:\\" + std::string(40, 'p') + ".kq4"; // 47 characters
    std::strcpy(S().szFileName, shortPath.c_str());
    S().bHasFileName = 1;
    kit::ExpectBox(kit::Box().text("Save Current Changes: " + shortPath).answer(IDCANCEL));
    EXPECT_EQ(IDCANCEL, AskSaveChanges(Chart().window));
    // Cancel: the chart stays and its file is not moved up.
    EXPECT_STREQ("", szRecentFiles[0]);
    const std::string longPath = "c:\\" + std::string(50, 'p') + ".kq4";
    std::strcpy(S().szFileName, longPath.c_str());
    kit::ExpectBox(kit::Box().text("Save Current Changes: ").answer(IDNO));
    EXPECT_EQ(IDNO, AskSaveChanges(Chart().window));
    EXPECT_EQ(longPath, szRecentFiles[0]);
    EXPECT_EQ(1, S().bModified);
}

TEST_F(SavePrompt, YesOnAnUnnamedChartAsksForANameAndCancelThereKeepsTheChart) {
    S().bModified = 1;
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule4").answer(IDYES));
    // Until the filter text of the Save dialog is in the string table, the dialog says so.
    if (!ResString(204)) kit::ExpectBox("Unknown error or LoadString failed!", "Korbo Common Dialogs");
    kit::ExpectFileDialog({.title = "Save Chart File", .answer = {}});
    EXPECT_EQ(IDCANCEL, AskSaveChanges(Chart().window));
    EXPECT_TRUE(RecentFileRequests().empty());
}

} // namespace
