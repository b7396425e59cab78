// The load dispatcher's modes: a chart by path or dialog, a template chosen in the Open
// dialog, an import of each kind and the choice of a picture.
#include "core/text_store.h"
#include "exchange/import_entry.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "render/redo_flags.h"
#include "shell/cursors.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "tests/files/chart_files_support.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/ui_driver.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace charttest;

// Calls LoadFileIntoChart in each open mode and checks the chart, the name handed back and the
// number of open files. Place writes a file into the sandbox and returns its DOS path, and Load
// sets the mode and makes the call. For charts and imports bAskFileName selects the dialog instead
// of a path already stored. Chart mode keeps its file open in hChartFile while the other modes
// close theirs, which is why many tests take FsOpenFileCount just before loading.
constexpr UINT kMsgReadProblem = 47;

class LoadDispatcherTest : public ChartFileTest {
  protected:
    // Import kinds 1 and 2 switch these columns on, so each test starts with both off.
    void SetUp() override {
        ChartFileTest::SetUp();
        bBasicLeftCol = bBasicRightCol = 0;
    }
    // The mode travels in the global nOpenMode, not as an argument. The dispatcher writes the path
    // into name, for which the tests pass buffers of 256 bytes.
    BOOL Load(int16_t mode, char* name) {
        nOpenMode = mode;
        OFSTRUCT of;
        return LoadFileIntoChart(Chart().window, &of, name);
    }
    // A file of drive C with its DOS path.
    std::string Place(const std::string& folder, const std::string& file, const std::string& bytes) {
        fieldio::WriteFileBytes(SandboxFile(folder) / file, bytes);
        return "c:\\" + folder + "\\" + file;
    }
};

TEST_F(LoadDispatcherTest, ChartModeReadsTheChartsPathAndKeepsTheFile) {
    bRedoHeadings = bRedoLayout = 0;
    char name[256] = {};
    const std::string path = Place("charts", "FULL.KQ4", ChartFixture("full"));
    lstrcpyn(S().szFileName, path.c_str(), 256);
    // Counted after Place has written its file, so the one extra file below is the handle the
    // chart keeps.
    const int files = FsOpenFileCount();
    ASSERT_TRUE(Load(OPEN_CHART, name));
    EXPECT_EQ(path, std::string(name));
    EXPECT_EQ(1, bRedoHeadings);
    EXPECT_EQ(1, bRedoLayout);
    EXPECT_EQ(hcurArrow, hcurShown);
    EXPECT_EQ(files + 1, FsOpenFileCount());
    EXPECT_GT(S().hChartFile, 0);
    ExpectChart(FullChartSpec());
}

TEST_F(LoadDispatcherTest, ChartModeCanAskForTheFile) {
    char name[256] = {};
    const std::string path = Place("charts", "ASKED.KQ4", ChartFixture("full"));
    // szFileName is not set here: the path comes from the dialog and has to arrive both in the
    // record and in the caller's buffer.
    bAskFileName = 1;
    kit::ExpectOpenDialog("Open Schedule", path);
    ASSERT_TRUE(Load(OPEN_CHART, name));
    EXPECT_EQ(path, std::string(S().szFileName));
    EXPECT_EQ(path, std::string(name));
    EXPECT_EQ("Kick-off", [] {
        char t[200] = {};
        GetSymbolText(0, t);
        return std::string(t);
    }());
    // The first chart's file must be closed here, or the check for a zero hChartFile after the
    // cancelled dialog would meet the old handle. The second load asks again without bAskFileName
    // being set anew.
    CloseChartFile();

    kit::ExpectOpenDialogCancel("Open Schedule");
    EXPECT_FALSE(Load(OPEN_CHART, name));
    EXPECT_EQ(0, S().hChartFile);
}

TEST_F(LoadDispatcherTest, AChartThatCannotBeOpenedGivesFalseAndNoMessage) {
    // The buffer starts with a text of its own, so any write to it by the failed load would show.
    char name[256] = "unchanged";
    lstrcpyn(S().szFileName, "c:\\charts\\MISSING.KQ4", 256);
    const int files = FsOpenFileCount();
    EXPECT_FALSE(Load(OPEN_CHART, name));
    EXPECT_STREQ("unchanged", name);
    EXPECT_EQ(0, S().hChartFile);
    EXPECT_EQ(files, FsOpenFileCount());
}

TEST_F(LoadDispatcherTest, TemplateModeAppliesTheSettingsOfAKV400File) {
    char name[256] = {};
    // A chart file of the current version begins like a template.
    const std::string path = Place("templates", "CHART.KQ4", ChartFixture("full"));
    const int files = FsOpenFileCount();
    // The dialog is expected although this test does not set bAskFileName.
    kit::ExpectOpenDialog("Open Template File", path);
    ASSERT_TRUE(Load(OPEN_TEMPLATE, name));
    EXPECT_EQ(path, std::string(name));
    EXPECT_EQ(path, std::string(S().szTemplateName));
    EXPECT_EQ(75, S().nZoom);
    EXPECT_EQ(400, S().nFileVersion);
    // -1 means no symbols at all, although the fixture has some: reading stops after the settings
    // block.
    EXPECT_EQ(-1, S().nLastSymbol) << "only the settings are read";
    EXPECT_EQ(files, FsOpenFileCount()) << "the template is closed";
}

TEST_F(LoadDispatcherTest, TemplateModeTellsWhenNothingCouldBeApplied) {
    char name[256] = {};
    // Kept to show after the loop that none of the three bad files changed the settings.
    const int zoom = S().nZoom;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first case replaces the five byte tag and leaves the rest of a good file as it is. The
    // last one is shorter than a tag, so not even the version can be read.
    const Case cases[] = {
        {"a file of another version", "KV30A" + ChartFixture("full").substr(5)},
        {"a template whose settings fail", SettingsFixture("settings-lines-per-page-1")},
        {"a file of three bytes", "KV4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Place("templates", "BAD.KTP", c.bytes);
        const int files = FsOpenFileCount();
        kit::ExpectOpenDialog("Open Template File", path);
        kit::ExpectMessage(kMsgReadProblem, kit::Icon::Plain, Chart().window);
        // The result is TRUE even though nothing was applied: the problem is reported by the
        // message, and FALSE is left for a file that cannot be opened.
        EXPECT_TRUE(Load(OPEN_TEMPLATE, name));
        EXPECT_EQ(files, FsOpenFileCount());
    }
    EXPECT_EQ(zoom, S().nZoom);

    // Cancel is done, with nothing read.
    kit::ExpectOpenDialogCancel("Open Template File");
    EXPECT_TRUE(Load(OPEN_TEMPLATE, name));
    // A file that cannot be opened is not.
    kit::ExpectOpenDialog("Open Template File", "c:\\templates\\NONE.KTP");
    EXPECT_FALSE(Load(OPEN_TEMPLATE, name));
}

TEST_F(LoadDispatcherTest, ImportKindsReachTheirImporters) {
    // Import kinds 0 to 3 and 9 expect these five lines, three texts and two dates, ahead of their
    // data.
    const std::string header = "T1\r\nT2\r\nT3\r\n1/2/2024\r\n12/31/2024\r\n";
    const std::string basic = header + "K0,a,L1,b,R0,c,1/5/2024\r\n";
    struct Case {
        int16_t kind;
        std::string bytes;
        std::string left0, left1, right0; // the cells of line 0
    };
    // Kinds 0 to 2 read the same bytes and differ in how many pairs they take: kind 0 fills only
    // the first left cell from "K0,a", kind 1 adds "L1,b" and kind 2 also "R0,c" on the right.
    // Kind 7 has its second field, W0, in column 0 and its first, W1, in column 1. Kind 10 leaves
    // all three cells empty.
    const Case cases[] = {
        {0, basic, "K0\ra", "", ""},
        {1, basic, "K0\ra", "L1\rb", ""},
        {2, basic, "K0\ra", "L1\rb", "R0\rc"},
        {3, header + "E,x,F,,G,y\r\n0\r\n", "E\rx", "F", "G\ry"},
        {4, ",P0,P1\r\n", "P0", "P1", ""},
        {5, "MPX,x\r\n61,1,90\r\n70,M0,M1\r\n", "M0", "M1", ""},
        {6, "1,TL,2024,1,5,9\r\n", "TL", "", ""},
        {7, "W1,W0,W2,x,1/5/2024,1/9/2024\r\n", "W0", "W1", ""},
        {8, "a,b\r\n", "b", "a", ""},
        {9, header + "A,B,C,D,E,F,G,H,I,J\r\n0\r\n", "A", "B", "F"},
        {10, "a,b\r\n", "", "", ""},
    };
    // The custom import's filter: field 1 to Column_4, field 2 to Column_5.
    WritePrivateProfileString("Custom Import Filters", "pair", "0 0 0 1 2", "Korbo.Ini");
    // This makes the filter "pair" the active one. With it kind 8 puts field 1 of "a,b" into
    // column 1 and field 2 into column 0, hence "b" before "a" in its row of the table.
    WritePrivateProfileString("Custom Import Options", "Last Filter Active", "pair", "Korbo.Ini");
    for (const Case& c : cases) {
        SCOPED_TRACE("import kind " + std::to_string(c.kind));
        if (c.kind == 8) kit::ExpectDialog("IMPCUST", kit::DialogScript().Click(512));
        // Reset for every kind, because the flags are checked after each import and kinds 1 and 2
        // leave them set.
        bBasicLeftCol = bBasicRightCol = 0;
        nImportKind = c.kind;
        bAskFileName = 1;
        const std::string path = Place("import", c.kind == 5 ? "DATA.MPX" : "DATA.CSV", c.bytes);
        kit::ExpectOpenDialog(c.kind == 5 ? "Import MPX" : "Import Data File", path);
        const int files = FsOpenFileCount();
        char name[256] = {};
        EXPECT_TRUE(Load(OPEN_IMPORT, name));
        EXPECT_EQ(path, std::string(name)) << "szPendingFile in the caller's buffer";
        EXPECT_EQ(files, FsOpenFileCount()) << "the file is closed";
        char cell[400];
        GetCellText(0, 0, cell, 0);
        EXPECT_EQ(c.left0, std::string(cell));
        GetCellText(1, 0, cell, 0);
        EXPECT_EQ(c.left1, std::string(cell));
        // The last argument is the side: 0 is left of the chart and 1 is right of it.
        GetCellText(0, 0, cell, 1);
        EXPECT_EQ(c.right0, std::string(cell));
        EXPECT_EQ(c.kind == 1 || c.kind == 2 ? 1 : 0, bBasicLeftCol);
        EXPECT_EQ(c.kind == 2 ? 1 : 0, bBasicRightCol);
        // The next kind starts from an empty chart.
        S().nLastLine = std::min<int16_t>(S().nLastLine, S().nLineCapacity);
        for (int side = 0; side < 2; ++side)
            for (int col = 0; col < 5; ++col) SetCellText(col, 0, const_cast<char*>(""), side);
    }
}

TEST_F(LoadDispatcherTest, ImportByTheChartsPath) {
    const std::string path = Place("import", "CMD.CSV", "T\r\nT\r\nT\r\n1/2/2024\r\n12/31/2024\r\nX,y,,,,\r\n0\r\n");
    lstrcpyn(S().szFileName, path.c_str(), 256);
    // The path is stored in the record and in szPendingFile, and no dialog is queued for this
    // first import.
    lstrcpyn(szPendingFile, path.c_str(), 256);
    nImportKind = 3;
    char name[256] = {};
    EXPECT_TRUE(Load(OPEN_IMPORT, name));
    char cell[400];
    GetCellText(0, 0, cell, 0);
    EXPECT_EQ("X\ry", std::string(cell)) << "the expanded importer read the chart's path";
    kit::ExpectOpenDialogCancel("Import Data File");
    bAskFileName = 1;
    // A cancelled import gives FALSE, unlike a cancelled template or picture choice, which gives
    // TRUE.
    EXPECT_FALSE(Load(OPEN_IMPORT, name)) << "a cancelled import";
}

TEST_F(LoadDispatcherTest, PictureModeOnlyChoosesTheFile) {
    const std::string path = Place("graphics", "LOGO.WMF", "picture");
    const int files = FsOpenFileCount();
    kit::ExpectOpenDialog("Import Graphics", path);
    char name[256] = {};
    EXPECT_TRUE(Load(OPEN_GRAPHIC, name));
    EXPECT_EQ(path, std::string(szGraphicFile));
    EXPECT_EQ(files, FsOpenFileCount());
    kit::ExpectOpenDialogCancel("Import Graphics");
    EXPECT_TRUE(Load(OPEN_GRAPHIC, name));
    // No dialog is queued: an unknown mode has to return TRUE without asking for a file.
    EXPECT_TRUE(Load(7, name)) << "an open mode of no kind";
}

} // namespace
