// File > Export Data of the built korbo, chosen in a child process as a menu choice is,
// with the Save dialog answered: the expanded CSV of the opened chart.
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
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using childkit::ChildRun;
using childkit::KorboSandbox;

constexpr double kTimeLimit = 60; // a hang

// This process writes the chart and a separate korbo opens it, so the two share nothing but files;
// the checks start once the child has ended by its own timer.
TEST(KorboExportProcess, ExportExpandedWritesTheChartsLinesToTheChosenFile) {
    // The process id in the name keeps test processes that run side by side apart, and remove_all
    // clears what an earlier process with the same id left behind.
    const fs::path root = fs::path("/tmp") / ("kx" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    KorboSandbox box(root);
    const fs::path chart = box.driveC / "exp.kq4", csv = box.driveC / "out.csv";
    ASSERT_TRUE(processkit::WriteChart(chart, [&](SCHED& c) {
        lstrcpyn(c.szTitle1, "Export", 100);
        // The comma inside the second text is deliberate: it only survives in a CSV field if the
        // export puts quotes around it.
        kit::ChartBuilder().Lines(9).Cell(0, 0, 0, "First").Cell(1, 0, 1, "Smith, J.");
    }));

    const fs::path boxes = root / "boxes.txt";
    const ChildRun r = childkit::RunChild(childkit::KorboBinary(), {chart.string()},
                                          box.Env({{"KORBO_COMMANDS", "2015"},
                                                   {"KORBO_FILE_ANSWERS", csv.string()},
                                                   {"KORBO_EXIT_AFTER_MS", "1500"},
                                                   {"KORBO_BOX_LOG", boxes.string()}}),
                                          kTimeLimit, box.driveC);
    ASSERT_TRUE(r.exited) << "timed out " << r.timedOut << ", signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    EXPECT_NE(std::string::npos, processkit::ReadAll(boxes).find("file dialog\tExport Data File\n")) << processkit::ReadAll(boxes);
    const std::string bytes = processkit::ReadAll(csv);
    // Position 0, not just a match somewhere: the title has to open the file.
    EXPECT_EQ(0u, bytes.find("Export   \r\n")) << bytes;
    EXPECT_NE(std::string::npos, bytes.find("\r\nFirst,, , , , , \r\n0  \r\n , ,\"Smith, J.\",, , , \r\n0  \r\n"))
        << bytes;
    // Reached only when no ASSERT stopped the test, so after such a failure the directory stays in
    // /tmp for a look.
    fs::remove_all(root);
}

} // namespace
