// The built korbo running the toolbox's palette dialogs (264, 7003, 7004) as a child process
// under the Qt host, each answered through its lists, then File > Save > Chart; the saved
// chart, opened again, holds the entries chosen.
#include "tests/kit/child/child_process.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PaletteDialogsProcess : public kit::ProgramTest {};

TEST_F(PaletteDialogsProcess, ChosenEntriesAreSavedWithTheChart) {
    const childkit::KorboSandbox box(childkit::ShortSandboxRoot());
    const fs::path chart = box.driveC / "palettes.kq4";
    fs::copy_file(WriteChart("palettes.kq4"), chart, fs::copy_options::overwrite_existing);
    ResetProgramState();
    const fs::path log = box.home / "dialogs.txt";
    const childkit::ChildRun r = childkit::RunChild(
        childkit::KorboBinary(), {chart.string()},
        box.Env({{"KORBO_COMMANDS", "264,7003,7004"},
                 {"KORBO_MENU", "File>Save>Chart"},
                 {"KORBO_DIALOG_SCRIPT", "SymSel:1000#3,1005#12,press=1;ConnSel:1000#9,1002#5,press=1;"
                                         "VertConnSel:1000#6,press=1"},
                 {"KORBO_DIALOG_LOG", log.string()},
                 {"KORBO_BOX_LOG", (box.home / "boxes.txt").string()},
                 {"KORBO_EXIT_AFTER_MS", "4000"}}),
        60, box.driveC);
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    std::stringstream dialogs;
    dialogs << std::ifstream(log).rdbuf();
    for (const char* name : {"SymSel", "ConnSel", "VertConnSel"})
        EXPECT_NE(std::string::npos, dialogs.str().find(std::string("dialog\t") + name + "\n")) << dialogs.str();
    // The symbols folder the list was read from, as the setting spells it.
    EXPECT_NE(std::string::npos, dialogs.str().find("SymSel\t2004\tc:\\korbo\\symbols\n")) << dialogs.str();

    ASSERT_TRUE(Start({chart.string()}));
    SCHED& s = Chart(Charts().at(0));
    EXPECT_EQ(3, s.aPaletteSym.shape()[0]);
    EXPECT_EQ(12, s.aPaletteSym.fillColor()[0]);
    EXPECT_EQ(9, s.aPaletteConn.connType()[0]);
    EXPECT_EQ(5, s.aPaletteConn.fillColor()[0]);
    EXPECT_EQ(6, s.aPaletteVConn.shape()[0]);
}

} // namespace
