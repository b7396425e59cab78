// Saving: to the chart's own name, Save As, Save Template As; the version by the name,
// the boxes of a file that cannot be opened, a failed save that leaves the file on disk
// as it was, the file held after every save, and the status notices.
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "files/safe_save.h"
#include "files/save_chart.h"
#include "platform/fs.h"
#include "shell/cursors.h"
#include "shell/file_state.h"
#include "shell/recent_files.h"
#include "shell/status_notice.h"
#include "tests/files/chart_files_support.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/message_expect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace charttest;

// Drives the save commands against real files in a sandbox and checks the bytes on disk, the chart
// record, the notice and the file handle. A test usually names the chart's file with Own, queues
// the boxes or dialogs it expects, then calls a save; the queueing has to come first, because the
// save itself raises them. The save commands return 1 even when nothing was written, so the
// outcome is read from nStatusMode. Faults are injected into writing, renaming and reopening to
// show that the old file survives and that no temporary file stays behind.
constexpr char kVersionWarning[] =
    "Saving a chart using a .KQ3 extension will cause chart to be in version 3.1 format.  All version 4 "
    "attributes will be lost.  To save in version 4 format, use Save As... and use a .KQ4 filename "
    "extension.\n\nReally want to use version 3.1 format?";
constexpr char kSaveError[] = "Korbo: Save File Error";
// The path follows this text directly, cut to 75 characters. The space before the first line break
// is part of the expected text.
constexpr char kHeldLeadIn[] = "Could not open for saving. File already open \nby this or another application:\n\n";

class SaveTest : public ChartFileTest {
  protected:
    // The base set-up runs first because the builder below works on the chart it prepares. The
    // notice, counter and recent-file list are cleared so that a test sees only what its own save
    // did.
    void SetUp() override {
        ChartFileTest::SetUp();
        nStatusMode = 0;
        nStatusBarInvalidations = 0;
        RecentFileRequests().clear();
        // Two different made-up handles, so that TearDown can tell a wait cursor left showing from
        // the arrow.
        hcurWait = HCURSOR(1u);
        hcurArrow = HCURSOR(2u);
        hcurShown = hcurArrow;
        kit::ChartBuilder b;
        b.Lines(2);
        b.Cell(0, 0, 0, "Saved line");
        b.Symbols(1, 2);
        S().nLastLine = 2;
    }
    // The cursor is checked before the three handles are cleared, as afterwards they would compare
    // equal whatever the save had left. Handles taken by Hold are closed before the base class
    // tears down.
    void TearDown() override {
        EXPECT_EQ(hcurArrow, hcurShown) << "the arrow is back after every save";
        hcurWait = hcurArrow = hcurShown = HCURSOR{};
        for (HFILE h : held_) _lclose(h);
        ChartFileTest::TearDown();
    }

    // Gives the chart its file, held as after loading when the file exists.
    void Own(const fs::path& p) {
        SCHED& s = S();
        // Releases the handle of an earlier Own, which lets a test call this repeatedly, even for
        // the same file.
        CloseChartFile();
        lstrcpyn(s.szFileName, p.c_str(), sizeof s.szFileName);
        s.bHasFileName = 1;
        s.bUntitled = 0;
        // For a path that does not exist yet the chart gets only the name and no handle, which is
        // how a first save to a new file is set up.
        if (fs::exists(p)) {
            OFSTRUCT of;
            s.hChartFile = OpenFile(p.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE);
            ASSERT_NE(HFILE_ERROR, s.hChartFile);
        }
    }
    // A handle the test holds until it ends.
    HFILE Hold(const fs::path& p, UINT mode) {
        OFSTRUCT of;
        const HFILE h = OpenFile(p.c_str(), &of, mode);
        EXPECT_NE(HFILE_ERROR, h);
        // A failed open is reported but not kept. A test that closes these handles early must also
        // empty the list, or TearDown closes them a second time.
        if (h != HFILE_ERROR) held_.push_back(h);
        return h;
    }
    static std::string Bytes(const fs::path& p) { return fieldio::ReadFileBytes(p); }
    // The first five bytes name the version: "KV400" for the current one, "KV31A" for the previous
    // one.
    static std::string Tag(const fs::path& p) { return Bytes(p).substr(0, 5); }
    static void ExpectSaveDialog(const std::string& path) { kit::ExpectSaveDialog("Save Chart File", path); }
    // Queues one box with its answer, so it is called once for each save that should warn.
    void ExpectVersionWarning(int answer) {
        kit::ExpectedBox box;
        box.text = kVersionWarning;
        box.caption = "Korbo Version Warning";
        box.icon = MB_ICONQUESTION;
        box.owner = Chart().window;
        box.answer = answer;
        kit::ExpectBox(box);
    }
    void ExpectSaveError(const std::string& text) {
        kit::ExpectedBox box;
        box.text = text;
        box.caption = kSaveError;
        box.icon = 0;
        box.owner = Chart().window;
        kit::ExpectBox(box);
    }
    // The temporary files left in a folder.
    static int TempFiles(const fs::path& folder) {
        // Counts names that begin with "~kq"; rfind with position 0 can match only at the start,
        // so a name with "~kq" further in is not counted.
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind("~kq", 0) == 0) ++n;
        return n;
    }
    // Whether the file is held as a chart holds it: no other open for writing, in this
    // process or another, while opens for reading succeed.
    static void ExpectHeld(const fs::path& p) {
        OFSTRUCT of;
        EXPECT_EQ(HFILE_ERROR, OpenFile(p.c_str(), &of, OF_WRITE));
        EXPECT_EQ(DOSERR_SHARING_VIOLATION, of.nErrCode);
        const HFILE r = OpenFile(p.c_str(), &of, OF_READ);
        EXPECT_NE(HFILE_ERROR, r);
        if (r != HFILE_ERROR) _lclose(r);
        // The second half repeats the test from another process, since a refusal known only inside
        // this process would not stop other programs from writing.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OFSTRUCT cof;
            const HFILE w = OpenFile(p.c_str(), &cof, OF_WRITE);
            // The child reports through its exit code, because a failed GoogleTest check there
            // would be recorded in the child's memory and lost.
            const bool writeRefused = w == HFILE_ERROR && cof.nErrCode == DOSERR_SHARING_VIOLATION;
            const HFILE rd = OpenFile(p.c_str(), &cof, OF_READ);
            // _exit ends the child without running exit handlers or flushing stdio buffers copied
            // from the parent, which would otherwise print the parent's output twice.
            _exit(writeRefused && rd != HFILE_ERROR ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // A child that crashed has no normal exit status and fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process could write " << p;
    }

    // Handles opened by Hold, closed in TearDown.
    std::vector<HFILE> held_;
};

// ---- The version by the name ----

TEST_F(SaveTest, AKq3NameWarnsAndYesWritesThePreviousVersion) {
    const fs::path p = SandboxFile("charts/PLAN.KQ3");
    fieldio::WriteFileBytes(p, "old content");
    Own(p);
    ExpectVersionWarning(IDYES);
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ("KV31A", Tag(p));
    EXPECT_EQ(kNoticeChartSaved, nStatusMode);
    EXPECT_EQ(1, nStatusBarInvalidations);
    EXPECT_EQ(0, S().bModified);
    EXPECT_GT(S().hChartFile, 0);
    ExpectHeld(p);
    EXPECT_EQ(0, TempFiles(p.parent_path()));
}

TEST_F(SaveTest, NoToTheWarningSavesNothingAndKeepsTheFile) {
    const fs::path p = SandboxFile("charts/PLAN.KQ3");
    fieldio::WriteFileBytes(p, "old content");
    Own(p);
    const HFILE before = S().hChartFile;
    S().bModified = 1;
    ExpectVersionWarning(IDNO);
    OFSTRUCT of;
    // With 0 as the second argument the chart's own name is used and no dialog comes up; refusing
    // the warning makes the result false.
    EXPECT_FALSE(SaveChartFile(&of, 0));
    EXPECT_EQ(before, S().hChartFile) << "the chart's file stays open";
    EXPECT_EQ("old content", Bytes(p));

    ExpectVersionWarning(IDNO);
    // SaveChart returns 1 although the answer was No; only the notice and the modified flag, still
    // 1, show that nothing was saved.
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ("old content", Bytes(p));
    ExpectHeld(p);
}

TEST_F(SaveTest, AnyOtherNameWritesTheCurrentVersion) {
    // Near misses of the older extension: "PLAN.KQ" lacks the digit and "plan3.kq" has it before
    // the dot. Both still get the current version.
    for (const char* name : {"PLAN.TXT", "plan.kq4", "PLAN.KQ", "plan3.kq"}) {
        SCOPED_TRACE(name);
        const fs::path p = SandboxFile(std::string("charts/") + name);
        Own(p);
        EXPECT_EQ(1, SaveChart(Chart().window));
        EXPECT_EQ("KV400", Tag(p));
        EXPECT_EQ(kNoticeChartSaved, nStatusMode);
    }
}

TEST_F(SaveTest, SaveAsAKq3NameWritesThePreviousVersionWithoutAWarning) {
    const fs::path p = SandboxFile("charts/x.kq3");
    S().bHasFileName = 0;
    S().bUntitled = 1;
    ExpectSaveDialog(p.string());
    EXPECT_EQ(1, SaveChartAs(Chart().window));
    EXPECT_EQ("KV31A", Tag(p));
    EXPECT_EQ(1, S().bHasFileName);
    EXPECT_EQ(0, S().bUntitled);
    EXPECT_EQ(p.string(), std::string(S().szFileName));
    ASSERT_EQ(1u, RecentFileRequests().size());
    EXPECT_EQ(p.string(), RecentFileRequests()[0]);
    EXPECT_EQ(kNoticeChartSaved, nStatusMode);
    EXPECT_EQ(p.parent_path().string(), std::string(szChartsFolder));
    ExpectHeld(p);
    // The dialog as asked for.
    ASSERT_FALSE(kit::FileDialogsAsked().empty());
    // The last dialog asked for, which is the one this save raised.
    const FileDialogRequest& req = kit::FileDialogsAsked().back();
    EXPECT_EQ("kq4", req.defExt);
    EXPECT_EQ(Chart().mainPane, req.owner);
    // A save may name a new file, so the must-exist flag has to be clear, while replacing an
    // existing file has to be confirmed.
    EXPECT_TRUE(req.flags & OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(req.flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(FileDialogKind::Save, req.kind);
    ASSERT_EQ(2u, req.filters.size());
    EXPECT_EQ("Chart Files(*.KQ4)", req.filters[0].first);
    EXPECT_EQ("*.KQ4", req.filters[0].second);
    EXPECT_EQ("V3.1 Chart Files(*.KQ3)", req.filters[1].first);
    EXPECT_EQ("*.KQ3", req.filters[1].second);
    // Filter indexes count from 1, so this is the *.KQ4 pair, in line with the default extension.
    EXPECT_EQ(1u, req.filterIndex);
}

TEST_F(SaveTest, SaveAsCancelledLeavesTheChartWithoutItsFile) {
    const fs::path p = SandboxFile("charts/plan.kq4");
    fieldio::WriteFileBytes(p, "kept");
    Own(p);
    kit::ExpectSaveDialogCancel("Save Chart File");
    OFSTRUCT of;
    // With 1 as the second argument the dialog is raised even though the chart has a name. The
    // chart's file is released on this path, so a cancel leaves the handle at 0.
    EXPECT_FALSE(SaveChartFile(&of, 1));
    EXPECT_EQ(0, S().hChartFile);
    kit::ExpectSaveDialogCancel("Save Chart File");
    EXPECT_EQ(1, SaveChartAs(Chart().window));
    EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
    EXPECT_EQ("kept", Bytes(p));
    EXPECT_TRUE(RecentFileRequests().empty());
}

TEST_F(SaveTest, AChartWithoutANameAsksForOne) {
    S().bHasFileName = 0;
    const fs::path p = SandboxFile("charts/named.kq4");
    ExpectSaveDialog(p.string());
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(1, S().bHasFileName);
    EXPECT_EQ(p.string(), std::string(S().szFileName));
    EXPECT_EQ("KV400", Tag(p));
    EXPECT_EQ(kNoticeChartSaved, nStatusMode);
}

// ---- Files that cannot be opened for saving ----

TEST_F(SaveTest, AFileHeldElsewhereIsReportedWithItsPathCut) {
    // A path of exactly 100 characters.
    const fs::path dir = SandboxFile("charts");
    std::string name = "held-";
    // Takes off the folder, one separator and the four characters of ".kq4". With a folder of 40
    // characters want is 55, so 50 letters are added to "held-" and 40 + 1 + 55 + 4 makes 100. The
    // folder may have at most 90 characters for the subtraction below to stay in range.
    const size_t want = 100 - dir.string().size() - 1 - 4;
    name += std::string(want - name.size(), 'h');
    const fs::path p = dir / (name + ".kq4");
    ASSERT_EQ(100u, p.string().size());
    fieldio::WriteFileBytes(p, "the only copy");
    Own(p); // the chart holds its file; another program holds it too
    // Both holders read and deny writing, so they can coexist. Once the chart lets go of its own
    // handle, this one still blocks the write.
    Hold(p, OF_READ | OF_SHARE_DENY_WRITE);
    ExpectSaveError(kHeldLeadIn + p.string().substr(0, 75));
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(0, S().hChartFile);
    EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
    EXPECT_EQ("the only copy", Bytes(p));
    EXPECT_EQ(0, TempFiles(dir));
}

TEST_F(SaveTest, TooManyOpenFilesAndAMissingFolder) {
    const fs::path p = SandboxFile("charts/plan-with-a-long-name-to-cut-in-the-box-of-the-save-error.kq4");
    Own(p);
    // With the limit at 20, the loop below takes the remaining handles, so the save finds none
    // free.
    SetHandleCount(20);
    while (FsOpenFileCount() < 20) Hold(SandboxFile("charts/filler.bin"), OF_READ | OF_CREATE);
    ExpectSaveError("Too many open files.\nCould not open for saving:\n\n" + p.string().substr(0, 75));
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
    // Closed now and not in TearDown, because the second half must fail for its missing folder and
    // not for want of handles.
    for (HFILE h : held_) _lclose(h);
    held_.clear();
    EXPECT_FALSE(fs::exists(p));

    const fs::path q = SandboxFile("no-such-folder/inner/plan.kq4");
    Own(q);
    ExpectSaveError("Could not open file for saving: " + q.string().substr(0, 75));
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
}

TEST_F(SaveTest, SaveAsToAHeldFileIsReported) {
    const fs::path p = SandboxFile("charts/other.kq4");
    fieldio::WriteFileBytes(p, "theirs");
    Hold(p, OF_READ | OF_SHARE_DENY_WRITE);
    ExpectSaveDialog(p.string());
    ExpectSaveError(kHeldLeadIn + p.string().substr(0, 75));
    EXPECT_EQ(1, SaveChartAs(Chart().window));
    EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
    EXPECT_EQ("theirs", Bytes(p));
}

// ---- A failed save costs nothing ----

TEST_F(SaveTest, AWriteFailureLeavesTheFileAsItWas) {
    const fs::path p = SandboxFile("charts/plan.kq4");
    const std::string original = "the previous chart, byte for byte\r\n" + std::string(5000, 'x');
    fieldio::WriteFileBytes(p, original);
    chmod(p.c_str(), 0640);
    Own(p);
    // Each budget must be smaller than the saved chart, or the save would succeed and message 29
    // would never come. 0 fails at the first write, the others part of the way through.
    for (long budget : {0L, 1000L, 3000L}) {
        SCOPED_TRACE(budget);
        // A failed save leaves the chart with handle 0, so the file is taken again for each
        // budget.
        Own(p);
        FsFailWritesAfter(budget);
        kit::ExpectMessage(29, kit::Icon::Plain, Chart().window);
        EXPECT_EQ(1, SaveChart(Chart().window));
        // Lifts the limit before the checks, so that it cannot reach a later save.
        FsFailWritesAfter(-1);
        EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
        EXPECT_EQ(original, Bytes(p));
        EXPECT_EQ(0, TempFiles(p.parent_path()));
        EXPECT_EQ(0, S().hChartFile);
    }
    // A file that did not exist before does not exist after.
    const fs::path q = SandboxFile("charts/new.kq3");
    // The .kq3 name sends this failure through the writer of the previous version, while the loop
    // above used the current one.
    ExpectSaveDialog(q.string());
    FsFailWritesAfter(2000);
    kit::ExpectMessage(29, kit::Icon::Plain, Chart().window);
    EXPECT_EQ(1, SaveChartAs(Chart().window));
    FsFailWritesAfter(-1);
    EXPECT_FALSE(fs::exists(q));
    EXPECT_EQ(0, TempFiles(q.parent_path()));
    // The line count was rounded up to whole pages again.
    EXPECT_EQ(0, (S().nLastLine + 1) % S().nLinesPerPage);
}

TEST_F(SaveTest, AFailedRenameLeavesTheFileAsItWas) {
    const fs::path p = SandboxFile("charts/plan.kq4");
    fieldio::WriteFileBytes(p, "before");
    Own(p);
    // The fault strikes at the rename instead of during writing, and the temporary file still has
    // to be gone afterwards.
    FailNextSaveStep(SaveFault::Rename);
    kit::ExpectMessage(29, kit::Icon::Plain, Chart().window);
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ("before", Bytes(p));
    EXPECT_EQ(0, TempFiles(p.parent_path()));
    EXPECT_EQ(kNoticeChartNotSaved, nStatusMode);
}

TEST_F(SaveTest, AShorterChartOverALongerFileLeavesNoTail) {
    const fs::path p = SandboxFile("charts/long.kq4");
    fieldio::WriteFileBytes(p, std::string(200000, 'z'));
    ExpectSaveDialog(p.string());
    EXPECT_EQ(1, SaveChartAs(Chart().window));
    const std::string bytes = Bytes(p);
    EXPECT_LT(bytes.size(), 200000u);
    // This works only while the test chart holds no letter z itself; a z in its texts or font
    // names would look like leftover content.
    EXPECT_EQ(std::string::npos, bytes.find('z')) << "the old content is gone";
    // Written again to the same file: the same bytes.
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(bytes, Bytes(p));
}

TEST_F(SaveTest, ThePermissionsAndALinkToTheFileAreKept) {
    const fs::path real = SandboxFile("charts/real.kq4");
    const fs::path link = SandboxFile("charts/link.kq4");
    fieldio::WriteFileBytes(real, "old");
    chmod(real.c_str(), 0604);
    // create_symlink fails if the name is taken, while remove does nothing harmful when it is not.
    fs::remove(link);
    fs::create_symlink(real, link);
    Own(link);
    EXPECT_EQ(1, SaveChart(Chart().window));
    // Renaming a finished file onto the link's own path would replace the link with a plain file,
    // so the save has to put the new content in place of the link's target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ("KV400", Tag(real));
    struct stat st;
    ASSERT_EQ(0, stat(real.c_str(), &st));
    // The mask drops the file-type bits. 0604 is a mode that a newly created file would hardly get
    // by default, so finding it shows it was carried over.
    EXPECT_EQ(0604u, st.st_mode & 07777);
    ExpectHeld(real);
}

// ---- After the save ----

TEST_F(SaveTest, AFailedReopenLeavesTheChartWithoutAName) {
    const fs::path p = SandboxFile("charts/plan.kq4");
    Own(p);
    FailNextSaveStep(SaveFault::Reopen);
    kit::ExpectedBox box;
    box.text = "Unable to reopen Saved File.  Do Save As... using a new name.";
    box.caption = "File Access Error";
    box.icon = MB_ICONSTOP;
    box.owner = Chart().window;
    kit::ExpectBox(box);
    OFSTRUCT of;
    // The content is on disk, so the result is true even though the file could not be held again.
    EXPECT_TRUE(SaveChartFile(&of, 0));
    EXPECT_EQ(0, S().bHasFileName);
    EXPECT_EQ(0, S().hChartFile);
    EXPECT_EQ("KV400", Tag(p)) << "the file was saved";

    // Save As: saved, but still without a name to save to.
    const fs::path q = SandboxFile("charts/other.kq4");
    FailNextSaveStep(SaveFault::Reopen);
    ExpectSaveDialog(q.string());
    kit::ExpectBox(box);
    EXPECT_EQ(1, SaveChartAs(Chart().window));
    // The dialog supplied a name, yet it is dropped after the failed reopen; the notice still says
    // saved.
    EXPECT_EQ(0, S().bHasFileName);
    EXPECT_EQ(kNoticeChartSaved, nStatusMode);

    // So the next Save asks for one.
    const fs::path r = SandboxFile("charts/third.kq4");
    ExpectSaveDialog(r.string());
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(1, S().bHasFileName);
    EXPECT_EQ("KV400", Tag(r));
    ExpectHeld(r);
}

TEST_F(SaveTest, ALongPathIsKeptWhole) {
    fs::path dir = SandboxFile("charts");
    while (dir.string().size() < 180) dir /= "a-folder-of-a-long-path";
    // The loop adds 24 characters a round, separator included, and stops between 180 and 203 when
    // it starts below 180. The file name adds 31 with its separator, so the path has 211 to 234
    // characters.
    fs::create_directories(dir);
    const fs::path p = dir / "the-chart-of-the-long-path.kq4";
    ASSERT_GE(p.string().size(), 200u);
    ExpectSaveDialog(p.string());
    EXPECT_EQ(1, SaveChartAs(Chart().window));
    EXPECT_EQ(p.string(), std::string(S().szFileName));
    const std::string first = Bytes(p);
    char text[] = "changed";
    // Changes the chart so that the second save must produce different bytes; unchanged bytes
    // would mean it went to another path.
    ASSERT_TRUE(SetCellText(0, 1, text, 0));
    EXPECT_EQ(1, SaveChart(Chart().window));
    EXPECT_EQ(p.string(), std::string(S().szFileName));
    EXPECT_NE(first, Bytes(p)) << "the second save went to the same file";
    EXPECT_NE(std::string::npos, Bytes(p).find("changed"));
    ExpectHeld(p);
}

// ---- Templates ----

TEST_F(SaveTest, SaveTemplateAsWritesTheSettingsAlone) {
    const fs::path own = SandboxFile("charts/own.kq4");
    fieldio::WriteFileBytes(own, "own chart");
    Own(own);
    // Kept to show that saving a template leaves the chart's own file alone, also after the failed
    // and the cancelled attempt.
    const HFILE held = S().hChartFile;
    const fs::path t = SandboxFile("templates/mine.ktp");
    kit::ExpectSaveDialog("Save Template File", t.string());
    S().bModified = 1;
    EXPECT_EQ(1, SaveTemplateAs(Chart().window));
    EXPECT_EQ(kNoticeTemplateSaved, nStatusMode);
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ(t.string(), std::string(S().szTemplateName));
    EXPECT_EQ(held, S().hChartFile) << "the chart's own file is still held";
    EXPECT_EQ("own chart", Bytes(own));
    const std::string bytes = Bytes(t);
    EXPECT_EQ("KV400", bytes.substr(0, 5));
    EXPECT_EQ(std::string::npos, bytes.find("Saved line")) << "no lines in a template";
    // "End Template" has 12 characters, so in a file of 1000 bytes it must start at 988.
    EXPECT_EQ(0u, bytes.size() - bytes.rfind("End Template") - 12) << "nothing after the block";
    EXPECT_EQ(t.parent_path().string(), std::string(szTemplatesFolder));

    // A failure: message 29, the notice, and the template as it was.
    bTemplateMode = 0;
    kit::ExpectSaveDialog("Save Template File", t.string());
    FsFailWritesAfter(100);
    kit::ExpectMessage(29, kit::Icon::Plain, Chart().window);
    EXPECT_EQ(1, SaveTemplateAs(Chart().window));
    FsFailWritesAfter(-1);
    EXPECT_EQ(kNoticeTemplateNotSaved, nStatusMode);
    EXPECT_EQ(bytes, Bytes(t));
    EXPECT_EQ(0, TempFiles(t.parent_path()));

    // Cancelled.
    kit::ExpectSaveDialogCancel("Save Template File");
    EXPECT_EQ(1, SaveTemplateAs(Chart().window));
    EXPECT_EQ(kNoticeTemplateNotSaved, nStatusMode);
    EXPECT_EQ(held, S().hChartFile);
}

} // namespace
