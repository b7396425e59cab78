// Setup > Page Layout: the page geometry shown and read through LAYOUT in inches and in
// centimetres, in the C locale and in de_DE.UTF-8, the orientation, and what the command
// does to the lines, the page and the zoom afterwards. The PDF printer is the printer.
#include "tests/shell/program_fixture.h"

#include "chartwin/page_padding.h"
#include "core/page_count.h"
#include "core/task_lines.h"
#include "exchange/printer_setup.h"
#include "render/redo_flags.h"
#include "shell/button_bar_state.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/setup_dialogs.h"
#include "tests/kit/scoped_env.h"

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every test runs once per locale. The German one uses a decimal comma in the C library, while the
// typed and expected texts keep the point, so a conversion that followed the locale would fail
// there. The tests queue a script for the dialog, send the command that opens it, then check the
// chart and the printer globals.
class PageLayoutTest : public kit::ProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        kit::ProgramTest::SetUp();
        // A locale that is not installed fails the test instead of skipping it.
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, GetParam())) << GetParam() << " is not available";
        ClearTestPrinters(); // the PDF printer is the default printer
    }
    void TearDown() override {
        // The handler may hold references to locals of the test body; it is dropped first, so
        // nothing called during the base teardown can reach them, even after an ASSERT left the
        // test early.
        onCommandHandled = nullptr;
        nIntlMeasure = 0;
        kit::ProgramTest::TearDown();
        std::setlocale(LC_ALL, "C");
    }
    SCHED& S() { return Chart(ActiveChart()); }
    // An 11 x 8.5-inch landscape chart with margins of 0.5 inch, left columns 1.0 and 0,
    // 20 lines a page, lines 0 to 44 holding texts.
    void Plain() {
        SCHED& s = S();
        s.dChartWidth = 11.0;
        s.dChartHeight = 8.5;
        s.fMarginLeft = s.fMarginRight = s.fMarginTop = s.fMarginBottom = 0.5f;
        s.fLeftColWidth = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        s.fRightColWidth = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        s.dLegendHeight = 0.5;
        s.nLinesPerPage = 20;
        kit::ChartBuilder b;
        b.Lines(44);
        for (int n = 0; n <= 44; ++n) b.Cell(n, 0, 0, "Task " + std::to_string(n));
        NormalizeLineCount(1);
        s.nCurPage = 1;
        s.bModified = 0;
    }
    // LAYOUT with the fields set, then OK.
    void Layout(std::vector<std::pair<int, std::string>> fields) {
        kit::DialogScript script;
        for (const auto& [id, text] : fields) script.SetText(id, text);
        // The script has to be queued before the command, because the dialog opens and closes
        // inside Command.
        kit::ExpectDialog("LAYOUT", script.Click(kLayoutOk));
        Command(CMD_PAGELAYOUT);
    }
};

// Test names may hold only letters, digits and underscores, so the dot and the dash of de_DE.UTF-8
// are left out.
INSTANTIATE_TEST_SUITE_P(Locales, PageLayoutTest, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "de_DE"); });

TEST_P(PageLayoutTest, TheFieldsShowTheGeometryInTheUsersUnit) {
    ASSERT_TRUE(Start());
    Plain();
    dPrintableWidth = 10.5;
    dPrintableHeight = 8.0;
    // Sizes and margins show one decimal, and a margin drops its leading zero (.5); columns and
    // the usable area show two and keep it (0.00).
    kit::ExpectDialog("LAYOUT", kit::DialogScript()
                                    .ExpectText(kLayoutWidth, "11.0")
                                    .ExpectText(kLayoutHeight, "8.5")
                                    .ExpectText(kLayoutMarginLeft, ".5")
                                    .ExpectText(kLayoutMarginBottom, ".5")
                                    .ExpectText(kLayoutLeftCol, "1.00")
                                    .ExpectText(kLayoutLeftCol + 1, "0.00")
                                    .ExpectText(kLayoutLines, "20")
                                    .ExpectText(kLayoutLegend, ".5")
                                    .ExpectText(kLayoutUsableWidth, "10.50")
                                    .ExpectText(kLayoutUsableHeight, "8.00")
                                    .ExpectText(kLayoutPaperWidth, "11.0")
                                    .ExpectText(kLayoutPaperHeight, "8.5")
                                    .Click(kLayoutCancel));
    Command(CMD_PAGELAYOUT);
    dPrintableHeight = 0;
    kit::ExpectDialog("LAYOUT", kit::DialogScript().ExpectText(kLayoutUsableHeight, "?").Click(kLayoutCancel));
    Command(CMD_PAGELAYOUT);
    nIntlMeasure = 1;
    // The stored inches are multiplied by 2.54 and rounded for display: 11.0 gives 27.94, shown as
    // 27.9, and 8.5 gives 21.59, shown as 21.6.
    kit::ExpectDialog("LAYOUT", kit::DialogScript()
                                    .ExpectText(kLayoutWidth, "27.9")
                                    .ExpectText(kLayoutHeight, "21.6")
                                    .ExpectText(kLayoutLeftCol, "2.54")
                                    .Click(kLayoutCancel));
    Command(CMD_PAGELAYOUT);
}

TEST_P(PageLayoutTest, EveryFieldHasItsFallbackAndItsClamp) {
    ASSERT_TRUE(Start());
    Plain();
    // 12.75 comes back as 12.7, not 12.8. A top margin of 0.05 and a left one without a number end
    // at the lower limit 0.1, an empty one at 0.5. One line a page is raised to 2, and a legend of
    // 5 is held to 0.4 of the chart height, 3.4 inches.
    Layout({{kLayoutWidth, "12.75"}, {kLayoutMarginTop, "0.05"}, {kLayoutMarginBottom, ""},
            {kLayoutMarginLeft, "abc"}, {kLayoutLines, "1"}, {kLayoutLegend, "5"}});
    SCHED& s = S();
    EXPECT_DOUBLE_EQ(12.7, s.dChartWidth);
    EXPECT_FLOAT_EQ(0.1f, s.fMarginTop);
    EXPECT_FLOAT_EQ(0.5f, s.fMarginBottom);
    EXPECT_FLOAT_EQ(0.1f, s.fMarginLeft);
    EXPECT_EQ(2, s.nLinesPerPage);
    EXPECT_DOUBLE_EQ(0.4 * 8.5, s.dLegendHeight);
    // A width or height out of range falls back to 11.0 or 8.5 instead of the nearest limit, while
    // the line count and the legend are clamped: 999 to 300, -1 to 0.
    Layout({{kLayoutWidth, "0.5"}, {kLayoutHeight, "301"}, {kLayoutLines, "999"}, {kLayoutLegend, "-1"}});
    EXPECT_DOUBLE_EQ(11.0, S().dChartWidth);
    EXPECT_DOUBLE_EQ(8.5, S().dChartHeight);
    EXPECT_EQ(300, S().nLinesPerPage);
    EXPECT_DOUBLE_EQ(0.0, S().dLegendHeight);
    // 1000 does not end at the limit of 300 like 999 but at 100, the number its first three
    // characters spell; an empty count gives 7.
    Layout({{kLayoutLines, "1000"}});
    EXPECT_EQ(100, S().nLinesPerPage);
    Layout({{kLayoutLines, ""}});
    EXPECT_EQ(7, S().nLinesPerPage);
    // Left widths 1.0, 0, 2.0, 0, 0 close up toward the date area; a negative width is 0.
    Layout({{kLayoutLeftCol, "1.0"}, {kLayoutLeftCol + 1, "0"}, {kLayoutLeftCol + 2, "2.0"},
            {kLayoutLeftCol + 3, ""}, {kLayoutLeftCol + 4, "0"}, {kLayoutRightCol, "-1"}, {kLayoutRightCol + 1, ".5"}});
    EXPECT_EQ((std::array<float, 5>{1.0f, 2.0f, 0, 0, 0}), S().fLeftColWidth);
    // The -1 becomes 0 and then counts as a gap, so the .5 typed in the second right field moves
    // to the first.
    EXPECT_EQ((std::array<float, 5>{0.5f, 0, 0, 0, 0}), S().fRightColWidth);
    // Metric: read in centimetres; an empty width is 11.0 / 2.54 inches, an out-of-range one
    // 11.0 inches; an empty margin is 0.5 inch.
    nIntlMeasure = 1;
    Layout({{kLayoutWidth, "27.9"}, {kLayoutHeight, "1"}, {kLayoutMarginRight, ""}, {kLayoutLeftCol, "2.54"}});
    EXPECT_DOUBLE_EQ(27.9 / 2.54, S().dChartWidth);
    EXPECT_DOUBLE_EQ(8.5, S().dChartHeight);
    EXPECT_FLOAT_EQ(0.5f, S().fMarginRight);
    EXPECT_FLOAT_EQ(1.0f, S().fLeftColWidth[0]);
    Layout({{kLayoutWidth, ""}});
    EXPECT_DOUBLE_EQ(11.0 / 2.54, S().dChartWidth);
}

TEST_P(PageLayoutTest, TheOrientationFollowsTheClickOnlyWhenItDiffers) {
    ASSERT_TRUE(Start());
    Plain();
    ASSERT_TRUE(hPrinterDevMode);
    ASSERT_EQ(1, S().bLandscape);
    const double pw = dPrinterPaperWidth, ph = dPrinterPaperHeight;
    ASSERT_GT(pw, ph);
    // No click: nothing changes.
    Layout({});
    EXPECT_EQ(1, S().bLandscape);
    // A click swaps the paper size shown in the dialog at once; the chart and the printer globals
    // are checked after OK. The last of the three clicks counts, so the chart ends in portrait.
    kit::ExpectDialog("LAYOUT", kit::DialogScript()
                                    .ExpectChecked(kLayoutLandscape, BST_CHECKED)
                                    .Click(kLayoutPortrait)
                                    .ExpectText(kLayoutPaperWidth, "8.5")
                                    .ExpectText(kLayoutPaperHeight, "11.0")
                                    .Click(kLayoutLandscape)
                                    .ExpectText(kLayoutPaperWidth, "11.0")
                                    .Click(kLayoutPortrait)
                                    .Click(kLayoutOk));
    Command(CMD_PAGELAYOUT);
    EXPECT_EQ(0, S().bLandscape);
    EXPECT_LT(dPrinterPaperWidth, dPrinterPaperHeight);

    // Without a device mode the orientation is greyed and OK makes the paper the chart.
    const HGLOBAL mode = hPrinterDevMode;
    hPrinterDevMode = HGLOBAL{};
    kit::ExpectDialog("LAYOUT", kit::DialogScript()
                                    .ExpectEnabled(kLayoutPortrait, false)
                                    .ExpectEnabled(kLayoutLandscape, false)
                                    .ExpectEnabled(kLayoutOrientGroup, false)
                                    .SetText(kLayoutWidth, "14")
                                    .SetText(kLayoutHeight, "9")
                                    .Click(kLayoutOk));
    Command(CMD_PAGELAYOUT);
    EXPECT_DOUBLE_EQ(14.0, dPrinterPaperWidth);
    EXPECT_DOUBLE_EQ(9.0, dPrinterPaperHeight);
    hPrinterDevMode = mode;
}

TEST_P(PageLayoutTest, AfterOkThePageAndTheLinesFitTheNewPageLength) {
    ASSERT_TRUE(Start());
    Plain();
    ASSERT_EQ(59, S().nLastLine);
    S().nLastLine = 44;
    S().nCurPage = 3;
    Layout({{kLayoutLines, "10"}});
    EXPECT_EQ(3, S().nCurPage);
    EXPECT_EQ(49, S().nLastLine);
    EXPECT_EQ(1, S().bModified);

    Plain();
    S().nLastLine = 44;
    S().nCurPage = 3;
    // With 50 lines a page one page holds everything; page 3 is gone and the current page falls
    // back to 1.
    Layout({{kLayoutLines, "50"}});
    EXPECT_EQ(1, S().nCurPage);
    EXPECT_EQ(49, S().nLastLine);

    // Cancel changes nothing but the modified mark.
    Plain();
    const SCHED before = S();
    kit::ExpectDialog("LAYOUT", kit::DialogScript().SetText(kLayoutLines, "5").SetText(kLayoutWidth, "20").Click(kLayoutCancel));
    Command(CMD_PAGELAYOUT);
    // Plain cleared the mark, so this 1 comes from the cancelled command itself.
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(before.nLinesPerPage, S().nLinesPerPage);
    EXPECT_EQ(before.dChartWidth, S().dChartWidth);
    EXPECT_EQ(before.nLastLine, S().nLastLine);
}

TEST_P(PageLayoutTest, TheZoomIsSentAgainUnlessFrozen) {
    ASSERT_TRUE(Start());
    Plain();
    // A geometry narrowed and saved (as printing or the frozen view leave it) is put back
    // before the dialog shows it.
    {
        SCHED& s = S();
        // The first saved value is the chart width: 14.0 must replace the narrowed 6.0 in the
        // dialog, and it stays after Cancel with the saved flag cleared.
        s.aSavedGeom = {14.0, 8.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0, 0, 0, 0, 0};
        s.bPageGeomSaved = 1;
        s.dChartWidth = 6.0;
        kit::ExpectDialog("LAYOUT", kit::DialogScript().ExpectText(kLayoutWidth, "14.0").Click(kLayoutCancel));
        Command(CMD_PAGELAYOUT);
        EXPECT_EQ(0, S().bPageGeomSaved);
        EXPECT_DOUBLE_EQ(14.0, S().dChartWidth);
        Plain();
    }
    std::vector<UINT> ids;
    onCommandHandled = [&](UINT id) { ids.push_back(id); };
    const struct {
        int zoom;
        std::vector<UINT> sent;
    } cases[] = {{75, {CMD_ZOOM75}}, {0, {CMD_ZOOMFIT}}, {100, {CMD_ZOOM100}}, {33, {}}};
    for (const auto& c : cases) {
        S().nZoom = int16_t(c.zoom);
        ids.clear();
        std::string faceDuring;
        // The Do step runs while the dialog is open, so it sees the tbpagedn face; the face is
        // tbpage again once the command has ended.
        kit::ExpectDialog("LAYOUT", kit::DialogScript()
                                        .Do([&](HWND) { faceDuring = BarFaceLog().empty() ? "" : BarFaceLog().back().face; })
                                        .Click(kLayoutOk));
        Command(CMD_PAGELAYOUT);
        EXPECT_EQ("tbpagedn", faceDuring);
        // Stops before begin() + 1 is formed on an empty list. The first entry is the layout
        // command itself, so only what follows it is compared with the zoom command.
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(CMD_PAGELAYOUT, ids[0]);
        EXPECT_EQ(c.sent, std::vector<UINT>(ids.begin() + 1, ids.end())) << c.zoom;
    }
    EXPECT_EQ("tbpage", BarFaceLog().back().face);
    // At 75 an unfrozen chart would send CMD_ZOOM75, so the single entry below shows the effect of
    // freezing.
    S().nZoom = 75;
    Command(CMD_FREEZE);
    ASSERT_EQ(1, S().bFrozen);
    ids.clear();
    kit::ExpectDialog("LAYOUT", kit::DialogScript().Click(kLayoutOk));
    Command(CMD_PAGELAYOUT);
    EXPECT_EQ(std::vector<UINT>{CMD_PAGELAYOUT}, ids);
    onCommandHandled = nullptr;
    // Without a chart the command does nothing.
    kit::AcceptAllBoxes(IDNO);
    Command(CMD_CLOSEALL);
    ASSERT_TRUE(Charts().empty());
    // No script is queued, so the command must return without opening LAYOUT.
    Command(CMD_PAGELAYOUT);
}

TEST_P(PageLayoutTest, ThePrintedChartFollowsTheLayout) {
    const std::filesystem::path folder = DriveC() / "layout";
    std::filesystem::remove_all(folder);
    kit::ScopedEnv env("KORBO_PRINT_DIR", folder.string().c_str());
    ASSERT_TRUE(Start());
    Plain();
    S().bShowPageNumber = 1;
    S().nLastLine = 44;
    Layout({{kLayoutLines, "10"}});
    ASSERT_EQ(5, ChartPageCount(S()));
    auto print = [&] {
        // The folder is emptied before each print, so the one file found belongs to this run and
        // not to the print before.
        std::filesystem::remove_all(folder);
        Command(CMD_PRINTALL);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
        EXPECT_EQ(1u, files.size());
        return files.empty() ? std::string() : files[0].string();
    };
    // Returns what the tool writes to standard output and drops its errors. If the tool is not
    // installed the result is empty, so the searches below fail rather than being skipped.
    auto run = [](const std::string& command) {
        std::string out;
        if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    };
    const std::string pdf = print();
    const std::string info = run("pdfinfo '" + pdf + "'");
    EXPECT_NE(std::string::npos, info.find("Pages:           5")) << info;
    // A point is 1/72 inch: 11 x 8.5 inches are 792 x 612 points, and portrait swaps them to 612 x
    // 792.
    EXPECT_NE(std::string::npos, info.find("792 x 612 pts (letter)")) << info;
    const std::string page3 = run("pdftotext -f 3 -l 3 '" + pdf + "' -");
    EXPECT_NE(std::string::npos, page3.find("Page 3 of 5")) << page3;

    kit::ExpectDialog("LAYOUT", kit::DialogScript().Click(kLayoutPortrait).Click(kLayoutOk));
    Command(CMD_PAGELAYOUT);
    const std::string portrait = run("pdfinfo '" + print() + "'");
    EXPECT_NE(std::string::npos, portrait.find("612 x 792 pts (letter)")) << portrait;
}

} // namespace
