// A chart with task lines printed to the PDF printer, by the print job and by the built
// program's /print switch, read back with pdftotext.
#include "core/sched.h"
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "tests/exchange/print_job_kit.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/task_line_chart.h"

#include <gtest/gtest.h>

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
    const childkit::KorboSandbox box(root);
    const fs::path chartFile = box.driveC / "chart.kq4";
    HFILE h = _lcreat(chartFile.c_str(), 0);
    ASSERT_GT(h, 0);
    ASSERT_EQ(0, WriteChartV400(h));
    _lclose(h);
    const fs::path boxes = box.root / "boxes.txt";
    const childkit::ChildRun r = childkit::RunChild(childkit::KorboBinary(), {chartFile.string(), "/print"},
                                                    box.Env({{"KORBO_BOX_LOG", boxes.string()}}), 60, box.driveC);
    ASSERT_TRUE(r.exited) << "the program ends by itself after printing: " << r.out;
    EXPECT_FALSE(fs::exists(boxes)) << "a message box: " << childkit::CommandOutput("cat '" + boxes.string() + "'");
    EXPECT_EQ(0, r.code) << r.out;
    const std::vector<std::string> files = printkit::PdfFiles(box.print.string());
    ASSERT_EQ(1u, files.size());
    kit::CheckPrintedTaskLines(printkit::PdfPageText(files[0], 1));
}

} // namespace
