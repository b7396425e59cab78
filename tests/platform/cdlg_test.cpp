// The Open and Save dialogs: what they are asked to show, and what the record holds
// after OK, Cancel or a failure.
#include "platform/cdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// Puts a handler in place of the user: a test sets answer, calls the dialog function, then
// compares what the handler recorded in asked with what came back in ofn and path.
class OpenDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearFileDialogLog();
        // The handler captures this and reads answer at call time, so a test can change the answer
        // between calls. TearDown has to unset it before the fixture is gone.
        SetFileDialogHandler([this](const FileDialogRequest& r) {
            asked = r;
            return answer;
        });
        // Pairs of label and pattern, each ended by a null. The literal's own closing null adds
        // the second one that ends the list.
        ofn.lpstrFilter = "Charts(*.KQ4)\0*.KQ4\0All\0*.*\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = path;
        // The size counts the terminator, so the longest path that fits has 255 characters.
        ofn.nMaxFile = sizeof path;
        ofn.lpstrInitialDir = "c:\\korbo";
        ofn.lpstrTitle = "Open Schedule";
        ofn.lpstrDefExt = "kq4";
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    }
    void TearDown() override {
        SetFileDialogHandler({});
        ClearFileDialogLog();
    }

    OPENFILENAME ofn;
    char path[256] = {};
    FileDialogAnswer answer;
    // Optional, so that a call refused before the dialog can be told from one that was shown;
    // tests reset it before checking this.
    std::optional<FileDialogRequest> asked;
};

TEST_F(OpenDialogTest, TheDialogIsAskedWithTheRecordsFields) {
    answer = FileDialogAnswer::Cancelled();
    // The buffer works both ways: its text on entry becomes the dialog's initial file, and OK
    // overwrites it with the chosen path.
    std::strcpy(path, "start.kq4");
    ofn.hwndOwner = HWND(7u);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(0u, CommDlgExtendedError());
    ASSERT_TRUE(asked);
    EXPECT_EQ(FileDialogKind::Open, asked->kind);
    EXPECT_EQ(HWND(7u), asked->owner);
    EXPECT_EQ("Open Schedule", asked->title);
    ASSERT_EQ(2u, asked->filters.size());
    EXPECT_EQ("Charts(*.KQ4)", asked->filters[0].first);
    EXPECT_EQ("*.KQ4", asked->filters[0].second);
    EXPECT_EQ("*.*", asked->filters[1].second);
    EXPECT_EQ(1u, asked->filterIndex);
    EXPECT_EQ("start.kq4", asked->initialFile);
    EXPECT_EQ("c:\\korbo", asked->initialDir);
    EXPECT_EQ("kq4", asked->defExt);
    EXPECT_EQ(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, asked->flags);
    EXPECT_EQ(256u, asked->maxFile);
    EXPECT_EQ(1u, FileDialogLog().size());
    EXPECT_STREQ("start.kq4", path) << "a cancelled dialog leaves the path";
}

// Offsets count from 0 in the finished path. In c:\korbo\plan.kq4 the name starts at 9, after the
// last separator, and the extension at 14, just past the dot. In c:\dir.x\plan the dot belongs to
// the folder, so the default extension is still added.
TEST_F(OpenDialogTest, OkGivesThePathAndTheOffsetsOfItsNameAndExtension) {
    struct Case {
        const char* chosen;
        const char* path;
        WORD nameAt, extAt;
    };
    const Case cases[] = {
        {"c:\\korbo\\plan.kq4", "c:\\korbo\\plan.kq4", 9, 14},
        {"c:\\plan.kq4", "c:\\plan.kq4", 3, 8},
        {"/home/u/plan", "/home/u/plan.kq4", 8, 13}, // the default extension is added
        {"c:\\dir.x\\plan", "c:\\dir.x\\plan.kq4", 9, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        answer = FileDialogAnswer::Choose(c.chosen);
        ASSERT_TRUE(GetOpenFileName(&ofn));
        EXPECT_STREQ(c.path, path);
        EXPECT_EQ(c.nameAt, ofn.nFileOffset);
        EXPECT_EQ(c.extAt, ofn.nFileExtension);
        EXPECT_EQ(0u, CommDlgExtendedError());
    }
}

TEST_F(OpenDialogTest, FailuresAreTheExtendedError) {
    answer = FileDialogAnswer::Failed(CDERR_INITIALIZATION);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CDERR_INITIALIZATION, CommDlgExtendedError());

    // A path that does not fit the buffer.
    answer = FileDialogAnswer::Choose("c:\\" + std::string(300, 'a') + ".kq4");
    // 3+300+4 is 307 characters against a buffer of 256; nothing is written, not even a shortened
    // path.
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
    EXPECT_EQ('\0', path[0]) << "the buffer is left alone";

    // A record of the wrong size is refused before anything is shown.
    asked.reset();
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CDERR_STRUCTSIZE, CommDlgExtendedError());
    EXPECT_FALSE(asked);
}

TEST_F(OpenDialogTest, TheSaveDialogIsAskedAsASaveAndAnsweredTheSameWay) {
    ofn.lpstrTitle = "Save Chart File";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
    answer = FileDialogAnswer::Cancelled();
    std::strcpy(path, "keep.kq4");
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_STREQ("keep.kq4", path);
    ASSERT_TRUE(asked);
    EXPECT_EQ(FileDialogKind::Save, asked->kind);
    EXPECT_EQ("Save Chart File", asked->title);
    EXPECT_EQ(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP, asked->flags);
    EXPECT_EQ(2u, asked->filters.size());

    // A name that does not exist yet is taken as it is, with the default extension
    // added when it has none; the filter the user switched to comes back.
    answer = FileDialogAnswer::Choose("/no/such/folder/new");
    answer.filterIndex = 2;
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_STREQ("/no/such/folder/new.kq4", path);
    // "/no/such/folder/" is 16 characters long; "new" and the dot take 16 to 19, so the added
    // extension starts at 20.
    EXPECT_EQ(16u, ofn.nFileOffset);
    EXPECT_EQ(20u, ofn.nFileExtension);
    EXPECT_EQ(2u, ofn.nFilterIndex);

    // A name ending in a separator is no file name.
    answer = FileDialogAnswer::Choose("c:\\korbo\\");
    // This check comes after the dialog has answered, so the call is still logged, unlike the
    // refused record below.
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(FNERR_INVALIDFILENAME, CommDlgExtendedError());

    // The same record checks as the Open dialog, before anything is shown.
    asked.reset();
    ofn.nMaxFile = 0;
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(CDERR_INITIALIZATION, CommDlgExtendedError());
    EXPECT_FALSE(asked);
    // Three calls reached the dialog: the cancelled one, the chosen name and the name ending in a
    // separator. The call with nMaxFile 0 left no entry.
    EXPECT_EQ(3u, FileDialogLog().size());
    EXPECT_EQ(FileDialogKind::Save, FileDialogLog().back().kind);
}

// Runs without the fixture so that no handler is set. Both functions must then behave as if the
// user had cancelled: FALSE, no extended error and the buffer untouched, instead of waiting for an
// answer.
TEST(OpenDialogBackend, WithNobodyToAnswerTheDialogIsCancelled) {
    SetFileDialogHandler({});
    char path[256] = "unchanged";
    OPENFILENAME ofn;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_STREQ("unchanged", path);
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_STREQ("unchanged", path);
}

} // namespace
