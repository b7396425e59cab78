// A text column's width dragged in the built korbo, in a child process under its Qt host
// (KORBO_MOUSE), then saved (KORBO_COMMANDS through the same script) and read back.
#include "core/sched.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/paint_pass.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using childkit::ChildRun;
using childkit::KorboSandbox;

// In seconds, far above the 2000 ms after which the child is told to exit by itself.
constexpr double kTimeLimit = 60; // a hang

TEST(KorboColumnProcess, DraggingAColumnBorderWidensTheColumnInTheSavedChart) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path root = fs::path("/tmp") / ("kc" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    KorboSandbox box(root);
    const fs::path chart = box.driveC / "cols.kq4";
    ASSERT_TRUE(processkit::WriteChart(chart, [&](SCHED& c) {
        c.nZoom = 100;
        kit::ChartBuilder().Lines(9).Cell(3, 0, 0, "Task");
    }));

    // Left column 0's inner border lies at chart x 1817: pressed 2 pixels inside it,
    // dragged 30 pixels outward of it, released there; then File > Save.
    const std::string script = "down:1817,4000,-2;move:1817,4000,5;move:1817,4000,15;move:1817,4000,25;"
                               "move:1817,4000,30;up:1817,4000,30;cmd:" + std::to_string(CMD_SAVECHART);
    const fs::path shot = root / "cols.png";
    const ChildRun r = childkit::RunChild(childkit::KorboBinary(), {chart.string()},
                                          box.Env({{"KORBO_MOUSE", script},
                                                   {"KORBO_EXIT_AFTER_MS", "2000"},
                                                   {"KORBO_SCREENSHOT", shot.string()},
                                                   {"KORBO_BOX_LOG", (root / "boxes.txt").string()}}),
                                          kTimeLimit, box.driveC);
    // Checked before the exit code, which means something only if the child ended by itself and
    // was not stopped by the time limit or a signal.
    ASSERT_TRUE(r.exited) << "timed out " << r.timedOut << ", signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    EXPECT_TRUE(fs::exists(shot));

    // The saved chart is loaded in the test's own process, which needs the printer and fonts set
    // up first. The inner block ends the chart's life before ReleasePrinterBlocks takes them away
    // again.
    kit::PreparePrinterAndFonts();
    {
        kit::ScopedChart c;
        SCHED& s = *c;
        std::strncpy(s.szFileName, chart.c_str(), sizeof s.szFileName - 1);
        // The loader takes its instructions from these globals, so they are set before the call.
        nOpenMode = OPEN_CHART;
        bAskFileName = 0;
        OFSTRUCT of;
        char name[256] = {};
        ASSERT_TRUE(LoadFileIntoChart(s.hwndChart, &of, name));
        // The chart is fetched again through c after the load instead of going on with the
        // reference taken before it.
        SCHED& read = *c;
        // A range, not one value: the drag is measured in pixels, from 2 inside the border to 30
        // outside it, 32 in all, while the width is stored in inches.
        EXPECT_GT(read.fLeftColWidth[0], 1.2f) << "wider than the 1.0 inch it had";
        EXPECT_LT(read.fLeftColWidth[0], 1.6f);
        // The neighbouring column shows that the drag widened one column and did not take the
        // space from the next.
        EXPECT_FLOAT_EQ(0.5f, read.fLeftColWidth[1]) << "the other column as it was";
        // The load can leave the chart's file open; it is closed here and the handle set to 0 so
        // that it is not taken for an open file later.
        if (read.hChartFile) _lclose(read.hChartFile);
        read.hChartFile = 0;
    }
    kit::ReleasePrinterBlocks();
    ResetProgramState();
    // The picture lies under root, so it has to be copied out before the folder is removed.
    if (const char* keep = std::getenv("KEEP_COLUMN_SHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    fs::remove_all(root);
}

} // namespace
