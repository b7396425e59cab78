// Edit commands of the built korbo, chosen in a child process under its Qt host as menu
// choices are (KORBO_COMMANDS), with the boxes it shows written to a file.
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

size_t count(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

TEST(KorboEditProcess, CopyCommandsAndSortingAnswerAsTheMenuDoes) {
    const fs::path root = fs::path("/tmp") / ("ke" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    KorboSandbox box(root);
    const fs::path chart = box.driveC / "edit.kq4";
    ASSERT_TRUE(processkit::WriteChart(chart, [&](SCHED&) {
        kit::ChartBuilder().Lines(9).Cell(3, 0, 0, "Task");
    }));

    const fs::path boxes = root / "boxes.txt";
    // Copy Metafile, Copy Schedule (OLE), then Undo and Clear Symbols with nothing selected,
    // Sort Tasks by Date through the menu bar, then Exit.
    const ChildRun r = childkit::RunChild(childkit::KorboBinary(), {chart.string()},
                                          box.Env({{"KORBO_COMMANDS", "262,283,288,266"},
                                                   {"KORBO_MENU", "Edit>Sort Tasks>By Date.."},
                                                   {"KORBO_DIALOG_SCRIPT", "SORTTASKDATE:press=1"},
                                                   {"KORBO_EXIT_AFTER_MS", "1500"},
                                                   {"KORBO_BOX_LOG", boxes.string()}}),
                                          kTimeLimit, box.driveC);
    ASSERT_TRUE(r.exited) << "timed out " << r.timedOut << ", signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    const std::string shown = processkit::ReadAll(boxes);
    EXPECT_EQ(1u, count(shown, "Chart (metafile only) is now on the Clipboard")) << shown;
    EXPECT_EQ(1u, count(shown, "Schedule Object is now on the Clipboard.  Use Paste Special... to retrieve."))
        << shown;
    // Sorting (the By Date dialog answered with OK) marks the chart changed, so Exit asks about it.
    EXPECT_EQ(1u, count(shown, "Save Current Changes")) << shown;
    fs::remove_all(root);
}

} // namespace
