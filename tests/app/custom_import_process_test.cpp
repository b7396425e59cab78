// The custom import in the built korbo under its Qt host (offscreen), chosen through the
// menu bar with the Open dialog answered: the dialog opens with the saved filter's lines,
// presses on its scroll bars' views move the lists, and Continue imports through the filter.
#include "tests/kit/child/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using childkit::KorboSandbox;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(CustomImportProcess, ScrollBarsMoveTheListsAndContinueImports) {
    KorboSandbox box(childkit::ShortSandboxRoot());
    fs::create_directories(box.config / "korbo");
    // Column 1 from field 1, task 1 from fields 3 and 4.
    std::ofstream(box.config / "korbo" / "Korbo.Ini", std::ios::binary)
        << "[Custom Import Filters]\r\nkitchen=1 0 0 0 0 0 0 0 0 0 3 4 0 0 0 0 0 0 0 0 0 0\r\n"
           "[Custom Import Options]\r\nLast Filter Active=kitchen\r\n";
    const fs::path in = box.driveC / "plan.csv";
    std::ofstream(in, std::ios::binary) << "Fence,north,1/6/2025,1/10/2025\r\nGate,south,1/13/2025,1/14/2025\r\n";
    const fs::path boxes = box.root / "boxes.txt", dialogs = box.root / "dialogs.txt";
    const fs::path before = box.root / "before.png", after = box.root / "after.png", shot = box.root / "shot.png";
    const std::string script = "IMPCUST:shot=" + before.string() + ",linedown=511,linedown=511,linedown=510,shot=" +
                               after.string() + ",press=512";
    const childkit::ChildRun r = childkit::RunChild(
        childkit::KorboBinary(), {},
        box.Env({{"KORBO_MENU", "File>Import Data>Custom Import..."},
                 {"KORBO_FILE_ANSWERS", in.string()},
                 {"KORBO_DIALOG_SCRIPT", script},
                 {"KORBO_DIALOG_LOG", dialogs.string()},
                 {"KORBO_BOX_LOG", boxes.string()},
                 {"KORBO_SCREENSHOT", shot.string()},
                 {"KORBO_EXIT_AFTER_MS", "2500"}}),
        90, box.driveC);
    ASSERT_TRUE(r.exited) << "timed out " << r.timedOut << ", signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    const std::string log = readFile(dialogs);
    EXPECT_NE(std::string::npos, log.find("dialog\tIMPCUST\n")) << log;
    EXPECT_NE(std::string::npos, log.find("IMPCUST\t510\t")) << log;
    EXPECT_NE(std::string::npos, log.find("IMPCUST\t511\t")) << log;
    // The presses went through the scroll bars' views to the lists: the picture changed.
    const std::string first = readFile(before), second = readFile(after);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(shot));
    if (const char* keep = std::getenv("KORBO_KEEP_SHOT")) {
        fs::copy_file(before, std::string(keep) + ".before.png", fs::copy_options::overwrite_existing);
        fs::copy_file(after, std::string(keep) + ".after.png", fs::copy_options::overwrite_existing);
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    }
}

} // namespace
