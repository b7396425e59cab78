// The file commands around charts and templates: the window title, opening a chart file
// into a new chart window, Open Template and Import Graphics.
#include "chartwin/edit_state.h"
#include "chartwin/symbol_selection.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "files/file_commands.h"
#include "files/template_search.h"
#include "files/version_registry.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/redo_flags.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "shell/toolbox_refresh.h"
#include "tests/files/chart_files_support.h"
#include "tests/files/kv31a_support.h"
#include "tests/kit/boxes.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/message_expect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace charttest;

// Runs the window title, chart open, Open Template and Import Graphics commands on the current
// chart and checks the record and the global flags they leave behind. A test sets up the SCHED
// record from S() and the globals directly, queues the dialog or message it expects, and then
// calls the command. Charts are opened by the path in the record, while templates and pictures
// take theirs from the queued dialog. The KV31A tests reuse the same helpers and are skipped
// unless the version registry has both a chart and a template row for that tag.
class FileCommandsTest : public ChartFileTest {
  protected:
    std::string Title() {
        char text[256] = {};
        GetWindowText(Chart().window, text, sizeof text);
        return text;
    }
    // What the chart window's creation does for a chart opened from a file: a new
    // record's defaults, the file name, then OpenChartFile.
    int OpenInNewWindow(const std::string& path) {
        SCHED& s = S();
        // A test may call this more than once, so the file held by the previous open is closed
        // before the record is set up again.
        CloseChartFile();
        SetNewChartDefaults();
        // The path goes in after the defaults, so that setting them cannot replace it. With
        // bAskFileName at 0 the path is taken from the record and no dialog is needed.
        lstrcpyn(s.szFileName, path.c_str(), sizeof s.szFileName);
        bAskFileName = 0;
        return OpenChartFile(Chart().window);
    }
};

TEST_F(FileCommandsTest, TheWindowTitle) {
    SCHED& s = S();
    // The flag decides, not the text: szFileName holds a path here, yet the title stays
    // "(Untitled)" while bHasFileName is 0.
    s.bHasFileName = 0;
    lstrcpyn(s.szFileName, "c:\\korbo\\plan.kq4", sizeof s.szFileName);
    SetChartWindowTitle(Chart().window);
    EXPECT_EQ("(Untitled)", Title());

    s.bHasFileName = 1;
    // 3 characters of drive, 52 of name and 4 of extension make 59, the longest path that is still
    // shown.
    const std::string path59 = "c:\\" + std::string(52, 'p') + ".kq4";
    ASSERT_EQ(59u, path59.size());
    lstrcpyn(s.szFileName, path59.c_str(), sizeof s.szFileName);
    SetChartWindowTitle(Chart().window);
    EXPECT_EQ(path59, Title());

    // One more letter gives 3 + 53 + 4 = 60. The title becomes empty, it is not cut to fit.
    const std::string path60 = "c:\\" + std::string(53, 'p') + ".kq4";
    lstrcpyn(s.szFileName, path60.c_str(), sizeof s.szFileName);
    SetChartWindowTitle(Chart().window);
    EXPECT_EQ("", Title()) << "a path of 60 characters or more is not shown";

    // bHasFileName is still 1 with a path of 60 characters in place, so this also shows that
    // embedding takes precedence over the file name. bUntitled starts at 0 because
    // SetChartWindowTitle itself is expected to set it.
    s.bEmbedded = 1;
    s.bUntitled = 0;
    lstrcpyn(s.szObjectName, "Plan.doc", sizeof s.szObjectName);
    SetChartWindowTitle(Chart().window);
    EXPECT_EQ("Schedule:  embedded in Plan.doc", Title());
    EXPECT_EQ(1, s.bUntitled);
    s.bEmbedded = 0;
}

TEST_F(FileCommandsTest, OpeningAChartFileIntoANewWindow) {
    const fs::path p = SandboxFile("charts/full.kq4");
    fieldio::WriteFileBytes(p, ChartFixture("full"));
    // These three flags get the opposite of what is expected below, so the checks can pass only if
    // opening the chart changes them.
    bTemplateMode = 1;
    bInsertMode = 1;
    bRedrawCache = 0;
    EXPECT_EQ(1, OpenInNewWindow(p.string()));
    SCHED& s = S();
    EXPECT_EQ(1, s.bHasFileName);
    EXPECT_EQ(1, s.nCurPage);
    EXPECT_EQ(-1, s.nSelKind);
    EXPECT_EQ(-1, s.Select_LineNo);
    EXPECT_EQ(-1, s.nSelSymbol);
    EXPECT_EQ(0, bSymSelBoxShown);
    EXPECT_EQ(1, bRedrawCache);
    EXPECT_EQ(0, bTemplateMode);
    EXPECT_EQ(0, bInsertMode);
    EXPECT_GT(s.hChartFile, 0) << "the chart holds its file";
    // The length of the sandbox path depends on where the tests run, so the expected title follows
    // the 60 character rule instead of being fixed.
    EXPECT_EQ(p.string().size() < 60 ? p.string() : std::string(), Title());
    // The expression is 3 for any nLastLine of 3 or more and -1 below that: it asks for at least
    // four lines, not for an exact count.
    EXPECT_EQ(3, s.nLastLine + 1 > 3 ? 3 : -1) << "the chart was read";

    CloseChartFile();
    // A file that does not exist gives 0. A file that opens but cannot be read to its end still
    // gives 1, as the KV31A test with an early end shows.
    EXPECT_EQ(0, OpenInNewWindow(SandboxFile("charts/missing.kq4").string()));
}

TEST_F(FileCommandsTest, OpenTemplateScrollsToTheTopLeftAndMarksTheChart) {
    const fs::path t = SandboxFile("templates/distinct.ktp");
    fieldio::WriteFileBytes(t, SettingsFixture("settings-distinct"));
    SCHED& s = S();
    // The scroll position is kept twice, in the record and in the window's scroll bars, and the
    // command has to reset both.
    s.nScrollX = 40;
    s.nScrollY = 90;
    // The ranges come before the positions because a position is limited to its range; 40 and 90
    // both fit into 0..100.
    SetScrollRange(Chart().window, SB_HORZ, 0, 100, FALSE);
    SetScrollRange(Chart().window, SB_VERT, 0, 100, FALSE);
    SetScrollPos(Chart().window, SB_HORZ, 40, FALSE);
    SetScrollPos(Chart().window, SB_VERT, 90, FALSE);
    s.bModified = 1;
    s.nSelKind = 2;
    s.Select_LineNo = 3;
    // Counting from zero lets the checks below demand exactly one invalidation of the chart and
    // one of the toolbox.
    nChartInvalidations = 0;
    nToolboxInvalidations = 0;
    nOpenMode = OPEN_TEMPLATE;
    kit::ExpectOpenDialog("Open Template File", t.string());
    EXPECT_EQ(1, OpenTemplateFile(Chart().window));
    EXPECT_EQ(0, s.nScrollX);
    EXPECT_EQ(0, s.nScrollY);
    EXPECT_EQ(0, GetScrollPos(Chart().window, SB_HORZ));
    EXPECT_EQ(0, GetScrollPos(Chart().window, SB_VERT));
    EXPECT_EQ(1, s.bIsTemplate);
    EXPECT_EQ(0, s.bModified);
    EXPECT_EQ(75, s.nZoom) << "the template's settings";
    EXPECT_EQ(-1, s.nSelKind);
    EXPECT_EQ(-1, s.Select_LineNo);
    EXPECT_EQ(1, nChartInvalidations);
    EXPECT_EQ(1, nToolboxInvalidations);

    // Cancelled: still a template.
    s.bIsTemplate = 0;
    // Cancelling returns 1 as well, so the result does not tell an applied template from a
    // cancelled dialog.
    kit::ExpectOpenDialogCancel("Open Template File");
    EXPECT_EQ(1, OpenTemplateFile(Chart().window));
    EXPECT_EQ(1, s.bIsTemplate);
}

TEST_F(FileCommandsTest, ImportGraphicsChoosesAPictureFile) {
    const fs::path p = SandboxFile("graphics/picture.wmf");
    // The bytes are no valid metafile and the choice still succeeds: the command only records the
    // path and does not look at the content.
    fieldio::WriteFileBytes(p, "not really a picture");
    S().bModified = 1;
    bInsertMode = 1;
    kit::ExpectOpenDialog("Import Graphics", p.string());
    EXPECT_EQ(1, ChooseGraphicFile(Chart().window));
    EXPECT_EQ(OPEN_GRAPHIC, nOpenMode);
    EXPECT_EQ(0, bInsertMode);
    EXPECT_EQ(1, S().bModified) << "choosing a picture leaves the chart's modified mark alone";
    EXPECT_EQ(p.string(), std::string(szPicturePath));
}

// ---- KV31A through the load dispatcher ----

class Kv31aLoadTest : public FileCommandsTest {
  protected:
    // The base set-up runs first, so the fixture is complete even when the test is skipped. A skip
    // raised in SetUp keeps the test body from running.
    void SetUp() override {
        FileCommandsTest::SetUp();
        if (!FindChartVersion("KV31A") || !FindTemplateVersion("KV31A"))
            GTEST_SKIP() << "the version registry has no KV31A rows yet";
    }
};

TEST_F(Kv31aLoadTest, TheVersionsAreRegistered) {
    // The tag is given in lower case on purpose: looking up a chart version must not depend on
    // case.
    const ChartVersion* chart = FindChartVersion("kv31a");
    ASSERT_NE(nullptr, chart);
    EXPECT_EQ(FILEVER_31A, chart->code);
    EXPECT_TRUE(chart->setsFontSize31);
    const TemplateVersion* tpl = FindTemplateVersion("KV31A");
    ASSERT_NE(nullptr, tpl);
    EXPECT_EQ(FILEVER_TPL_31A, tpl->code);
}

TEST_F(Kv31aLoadTest, AKv31aChartOpensIntoANewWindow) {
    const fs::path p = SandboxFile("charts/kv31a-chart.kq3");
    fieldio::WriteFileBytes(p, kv31atest::Fixture("kv31a-chart.kq3"));
    EXPECT_EQ(1, OpenInNewWindow(p.string()));
    EXPECT_EQ(FILEVER_31A, S().nFileVersion);
    EXPECT_EQ(1, S().bFontSize31);
    EXPECT_EQ(75, S().nZoom);
    EXPECT_EQ(2, S().dtStart.nMonth);
}

TEST_F(Kv31aLoadTest, ASettingsBlockEndingEarlyFailsAChartButNotATemplate) {
    // In a chart file the rest of the file cannot be placed: "Problem reading file".
    const fs::path p = SandboxFile("charts/settings-early.kq3");
    fieldio::WriteFileBytes(p, kv31atest::Fixture("settings-early.kq3"));
    // The message has to be queued before the open. The result is still 1, and what was read
    // before the block ended, such as the version, stays in the chart.
    kit::ExpectMessage(47, kit::Icon::Plain, Chart().window);
    EXPECT_EQ(1, OpenInNewWindow(p.string()));
    EXPECT_EQ(FILEVER_31A, S().nFileVersion);
    EXPECT_EQ(3, S().nLegendCols);

    // A template is whole without the rest of its block.
    const fs::path t = SandboxFile("templates/legend-cols-negative.ktp");
    fieldio::WriteFileBytes(t, kv31atest::Fixture("kv31a-legend-cols-negative.ktp"));
    CloseChartFile();
    SetNewChartDefaults();
    // 5 differs from the expected 3, so the last check proves that loading the template replaced
    // the value. No message is queued for the template, unlike for the chart above.
    S().nLegendCols = 5;
    nOpenMode = OPEN_TEMPLATE;
    kit::ExpectOpenDialog("Open Template File", t.string());
    EXPECT_EQ(1, OpenTemplateFile(Chart().window));
    EXPECT_EQ(FILEVER_TPL_31A, S().nFileVersion);
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_EQ(3, S().nLegendCols);
}

TEST_F(Kv31aLoadTest, AKv31aTemplateIsAppliedByChoiceAndByName) {
    const fs::path t = SandboxFile("templates/kv31a.ktp");
    fieldio::WriteFileBytes(t, kv31atest::Fixture("kv31a.ktp"));
    nOpenMode = OPEN_TEMPLATE;
    kit::ExpectOpenDialog("Open Template File", t.string());
    EXPECT_EQ(1, OpenTemplateFile(Chart().window));
    SCHED& s = S();
    EXPECT_EQ(FILEVER_TPL_31A, s.nFileVersion);
    EXPECT_EQ(1, s.bIsTemplate);
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(3, s.dtStart.nMonth);
    EXPECT_EQ(15, s.dtStart.nDay);
    EXPECT_EQ(11, s.dtEnd.nMonth);
    EXPECT_EQ(2027, s.dtEnd.nYear);

    // Found by the name's last part in the templates folder, which the dialog made the
    // chosen file's folder.
    CloseChartFile();
    SetNewChartDefaults();
    // Cleared again, so that a 1 below can only come from LoadChartTemplate and not from the
    // choice in the dialog.
    s.bIsTemplate = 0;
    lstrcpyn(s.szTemplateName, "c:\\elsewhere\\kv31a.ktp", sizeof s.szTemplateName);
    // No dialog is queued for this call: the template has to be found from szTemplateName alone,
    // although the folder in that name is not the one the file was written to.
    LoadChartTemplate(-1);
    EXPECT_EQ(1, s.bIsTemplate);
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(2027, s.dtEnd.nYear);
}

} // namespace
