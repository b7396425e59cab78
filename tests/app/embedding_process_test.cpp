// The built korbo started as OLE starts a server (/embedding): it runs hidden, with no
// chart, and waits; with nobody to ask it for an object it sleeps until it is ended.
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Far more than any run takes, even under the sanitizers: reaching it means a hang.
constexpr double kTimeLimit = 60;

fs::path sandboxRoot() {
    fs::path p = fs::path("/tmp") / ("ke" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(EmbeddingProcess, StartsHiddenWithoutAChartAndWaits) {
    const fs::path root = sandboxRoot();
    childkit::KorboSandbox box(root);
    const fs::path windows = root / "windows.txt";
    const childkit::ChildRun r = childkit::RunChild(
        childkit::KorboBinary(), {"/embedding"},
        box.Env({{"KORBO_EXIT_AFTER_MS", "2000"}, {"KORBO_WINDOW_LOG", windows.string()}}),
        kTimeLimit, box.driveC);
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    EXPECT_GE(r.wallSeconds, 2.0) << "it waited to be asked for an object";
    EXPECT_LT(r.cpuSeconds, 0.5 * r.wallSeconds) << "busy at idle";
    const std::string seen = processkit::ReadAll(windows);
    EXPECT_EQ(std::string::npos, seen.find("chart\t")) << seen;
    EXPECT_EQ(std::string::npos, seen.find("frame\t1\t")) << "the frame is not shown:\n" << seen;
    // The same log of a user's start shows the frame and its chart.
    fs::remove(windows);
    const childkit::ChildRun user = childkit::RunChild(
        childkit::KorboBinary(), {},
        box.Env({{"KORBO_EXIT_AFTER_MS", "700"}, {"KORBO_WINDOW_LOG", windows.string()}}),
        kTimeLimit, box.driveC);
    ASSERT_TRUE(user.exited) << user.out;
    const std::string shown = processkit::ReadAll(windows);
    EXPECT_NE(std::string::npos, shown.find("frame\t1\t")) << shown;
    EXPECT_NE(std::string::npos, shown.find("chart\t")) << shown;
    fs::remove_all(root);
}

} // namespace
