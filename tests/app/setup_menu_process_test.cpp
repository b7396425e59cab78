// The built korbo reaching the Setup dialogs from its menu bar, as a child process under
// the Qt host (offscreen): KORBO_MENU chooses the items, KORBO_DIALOG_SCRIPT answers the
// dialogs, KORBO_DIALOG_LOG shows what they showed, and File > Print All prints the result
// to the PDF printer, read back with pdfinfo and pdftotext.
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/paint_pass.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using childkit::ChildRun;
using childkit::KorboSandbox;

constexpr double kTimeLimit = 60;

fs::path sandboxRoot() { return childkit::ShortSandboxRoot(); }

// The layout tests' plain chart with 45 lines of text, 20 a page, the page caption on and
// one monthly heading row over the first quarter of 1997.
std::string writeChart(const fs::path& file) {
    EXPECT_TRUE(processkit::WriteChart(file, [](SCHED& s) {
        s.nLinesPerPage = 20;
        s.bShowPageNumber = 1;
        s.dtStart = DATEREC{1, 1, 1997, 1};
        s.dtEnd = DATEREC{3, 31, 1997, 0};
        s.bHeadTop = 1;
        s.nHeadUnit = {0, 0, 0, 0};
        kit::ChartBuilder b;
        b.Lines(44);
        for (int n = 0; n <= 44; ++n) b.Cell(n, 0, 0, "Task " + std::to_string(n));
    }));
    return file.string();
}

struct KorboRun {
    ChildRun child;
    std::string dialogs;
    std::vector<fs::path> pdfs;
};

KorboRun runKorbo(const std::string& menu, const std::string& script, const std::string& locale = "C") {
    const KorboSandbox box(sandboxRoot());
    const std::string chart = writeChart(box.driveC / "plan.kq4");
    const fs::path log = box.home / "dialogs.txt";
    KorboRun r;
    r.child = childkit::RunChild(childkit::KorboBinary(), {chart},
                                 box.Env({{"KORBO_MENU", menu},
                                          {"KORBO_DIALOG_SCRIPT", script},
                                          {"KORBO_DIALOG_LOG", log.string()},
                                          {"KORBO_BOX_LOG", (box.home / "boxes.txt").string()},
                                          {"KORBO_EXIT_AFTER_MS", "8000"},
                                          {"LC_ALL", locale}}),
                                 kTimeLimit, box.driveC);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    r.dialogs = text.str();
    r.pdfs = box.PrintFiles();
    return r;
}

std::string pdfInfo(const fs::path& pdf) { return childkit::CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null"); }
std::string pdfText(const fs::path& pdf, int page) {
    const std::string k = std::to_string(page);
    return childkit::CommandOutput("pdftotext -f " + k + " -l " + k + " '" + pdf.string() + "' - 2>/dev/null");
}
bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(SetupMenuProcess, PageLayoutFromTheMenuSetsThePagesThatPrint) {
    // Under a German locale (Qt takes the process locale from the environment) the numbers
    // still show with a point and read the same.
    const KorboRun r =
        runKorbo("Setup>Page Layout...|File>Print All", "LAYOUT:1803=10,1800=11.0,press=1809", "de_DE.UTF-8");
    ASSERT_TRUE(r.child.exited) << r.child.out;
    EXPECT_EQ(0, r.child.code) << r.child.out;
    EXPECT_TRUE(has(r.dialogs, "dialog\tLAYOUT\n")) << r.dialogs;
    // It opened on the chart's 20 lines a page and 11 x 8.5 inches.
    EXPECT_TRUE(has(r.dialogs, "LAYOUT\t1803\t20\n")) << r.dialogs;
    EXPECT_TRUE(has(r.dialogs, "LAYOUT\t1800\t11.0\n")) << r.dialogs;
    EXPECT_TRUE(has(r.dialogs, "LAYOUT\t1820\t.5\n")) << r.dialogs;
    ASSERT_EQ(1u, r.pdfs.size()) << r.child.out << r.dialogs.substr(0, 400);
    const std::string info = pdfInfo(r.pdfs[0]);
    EXPECT_TRUE(has(info, "Pages:           5")) << info;
    EXPECT_TRUE(has(info, "792 x 612 pts (letter)")) << info;
    EXPECT_TRUE(has(pdfText(r.pdfs[0], 3), "Page 3 of 5"));
}

TEST(SetupMenuProcess, HeadingsAndPageWordsFromTheMenuReachThePrint) {
    const KorboRun r = runKorbo("Setup>Dates>Headings...|Setup>International>Page n of n...|File>Print All",
                           "DATEHEAD:2011#13,press=1;OTHEREDIT:1=Seite,2=von,press=199");
    ASSERT_TRUE(r.child.exited) << r.child.out;
    EXPECT_EQ(0, r.child.code) << r.child.out;
    EXPECT_TRUE(has(r.dialogs, "dialog\tDATEHEAD\n")) << r.dialogs;
    EXPECT_TRUE(has(r.dialogs, "dialog\tOTHEREDIT\n")) << r.dialogs;
    EXPECT_TRUE(has(r.dialogs, "OTHEREDIT\t1\tPage\n")) << r.dialogs;
    ASSERT_EQ(1u, r.pdfs.size()) << r.child.out << r.dialogs.substr(0, 400);
    const std::string page1 = pdfText(r.pdfs[0], 1);
    EXPECT_TRUE(has(page1, "January")) << page1;
    EXPECT_TRUE(has(page1, "Seite 1 von 3")) << page1;
}

TEST(SetupMenuProcess, ScheduleDetailsAndMonthNamesFromTheMenu) {
    const KorboRun r = runKorbo("Setup>Dates>Schedule Details...|Setup>International>Month Names...|"
                           "Setup>Dates>Headings...|File>Print All",
                           "STENDBOX:1402=2/1/97,1403=4/30/97,press=1;MONTHEDIT:2=Februar,press=199;"
                           "DATEHEAD:2011#13,press=1");
    ASSERT_TRUE(r.child.exited) << r.child.out;
    EXPECT_TRUE(has(r.dialogs, "STENDBOX\t1402\t1/1/1997\n")) << r.dialogs;
    EXPECT_TRUE(has(r.dialogs, "MONTHEDIT\t2\tFebruary\n")) << r.dialogs;
    ASSERT_EQ(1u, r.pdfs.size()) << r.child.out << r.dialogs.substr(0, 400);
    const std::string page1 = pdfText(r.pdfs[0], 1);
    EXPECT_TRUE(has(page1, "Februar")) << page1;
    EXPECT_FALSE(has(page1, "January")) << page1;
    EXPECT_TRUE(has(page1, "April")) << page1;
}

} // namespace
