// The main() of every test binary. It runs before any test, and also when test discovery
// runs the binary, so it sets up the environment itself: Qt without a screen, and the
// platform's drive C:, Windows directory, print folder and home in a fresh temporary
// directory, so that no test touches the user's own files.
#include "tests/kit/boxes.h"
#include "tests/kit/paint_loop_watch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string makeSandbox() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korbo-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

void removeSandbox(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string sandbox = makeSandbox();
    const std::filesystem::path root(sandbox);
    for (const char* sub : {"c", "config/korbo", "print", "home"})
        std::filesystem::create_directories(root / sub);
    setenv("KORBO_DRIVE_C", (root / "c").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("KORBO_PRINT_DIR", (root / "print").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("KORBO_TEST_SANDBOX", sandbox.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    kit::InstallBoxListener();
    kit::InstallPaintLoopWatch();
    int rc = RUN_ALL_TESTS();
    removeSandbox(sandbox);
    return rc;
}
