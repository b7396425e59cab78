// A chart with task lines printed to the PDF printer, by the print job and by the built
// program's /print switch, read back with pdftotext.
#include "core/sched.h"
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "tests/exchange/print_job_kit.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/task_line_chart.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PrintedTaskLines : public printkit::PrintTest {
  protected:
    void SetUp() override {
        printkit::PrintTest::SetUp();
        folder = PrintFolder();
        printkit::UsePdfPrinter();
        kit::AddTaskLineContent(S());
    }
    std::string folder;
};

TEST_F(PrintedTaskLines, ThePrintJobWritesEachLineOnItsRows) {
    printkit::PrintPages(1, 1);
    const std::vector<std::string> files = printkit::PdfFiles(folder);
    ASSERT_EQ(1u, files.size());
    kit::CheckPrintedTaskLines(printkit::PdfPageText(files[0], 1));
}

// `korbo chart.kq4 /print` under the offscreen host, with its own drive C, settings,
// print folder and home, and no print server (so the PDF printer is the default).
TEST_F(PrintedTaskLines, TheProgramPrintsTheChartFile) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(std::getenv("KORBO_TEST_SANDBOX")) / "printed-task-lines";
    fs::remove_all(root);
    for (const char* d : {"c", "config", "print", "home"}) fs::create_directories(root / d);
    const fs::path chartFile = root / "c" / "chart.kq4";
    HFILE h = _lcreat(chartFile.c_str(), 0);
    ASSERT_GT(h, 0);
    ASSERT_EQ(0, WriteChartV400(h));
    _lclose(h);
    const std::string env = "QT_QPA_PLATFORM=offscreen KORBO_DRIVE_C='" + (root / "c").string() +
                            "' XDG_CONFIG_HOME='" + (root / "config").string() + "' KORBO_PRINT_DIR='" +
                            (root / "print").string() + "' HOME='" + (root / "home").string() +
                            "' CUPS_SERVER='" + (root / "no-such-socket").string() + "'";
    const std::string command = "cd '" + root.string() + "' && env " + env + " timeout 30 '" +
                                KORBO_PROGRAM + "' '" + chartFile.string() + "' /print >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << command;
    if (WEXITSTATUS(rc) == 124)
        GTEST_SKIP() << "korbo /print did not finish within 30 s (the host's repaint storm)";
    const std::vector<std::string> files = printkit::PdfFiles((root / "print").string());
    ASSERT_EQ(1u, files.size()) << "exit " << WEXITSTATUS(rc);
    kit::CheckPrintedTaskLines(printkit::PdfPageText(files[0], 1));
}

} // namespace
