// A free-form text typed in the built korbo, in a child process under its Qt host: the text
// tool chosen from the keyboard, a press on empty paper, typing (KORBO_MOUSE's key and
// character steps), File > Save, and the text read back from the saved file.
#include "core/chart_blocks.h"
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
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using childkit::ChildRun;
using childkit::KorboSandbox;

constexpr double kTimeLimit = 60; // a hang

TEST(KorboFreeTextProcess, ATextTypedOnEmptyPaperIsInTheSavedChart) {
    const fs::path root = fs::path("/tmp") / ("kf" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    KorboSandbox box(root);
    const fs::path chart = box.driveC / "texts.kq4";
    ASSERT_TRUE(processkit::WriteChart(chart, [](SCHED& c) {
        c.nZoom = 100;
        kit::ChartBuilder().Lines(9).Cell(3, 0, 0, "Task");
    }));

    // F12 twice: the selection tool, the object tool, the text tool. A press and release
    // on the paper right of the columns, "Hello", Enter, "World", then File > Save.
    const std::string script = "key:123;key:123;down:6000,4000;up:6000,4000;char:Hello;key:13;char:World;cmd:" +
                               std::to_string(CMD_SAVECHART);
    const fs::path shot = root / "texts.png";
    const fs::path boxes = root / "boxes.txt";
    const ChildRun r = childkit::RunChild(childkit::KorboBinary(), {chart.string()},
                                          box.Env({{"KORBO_MOUSE", script},
                                                   {"KORBO_EXIT_AFTER_MS", "2000"},
                                                   {"KORBO_SCREENSHOT", shot.string()},
                                                   {"KORBO_BOX_LOG", boxes.string()}}),
                                          kTimeLimit, box.driveC);
    ASSERT_TRUE(r.exited) << "timed out " << r.timedOut << ", signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ("", processkit::ReadAll(boxes)) << "no message box";

    kit::PreparePrinterAndFonts();
    {
        kit::ScopedChart c;
        SCHED& s = *c;
        std::strncpy(s.szFileName, chart.c_str(), sizeof s.szFileName - 1);
        nOpenMode = OPEN_CHART;
        bAskFileName = 0;
        OFSTRUCT of;
        char name[256] = {};
        ASSERT_TRUE(LoadFileIntoChart(s.hwndChart, &of, name));
        SCHED& read = *c;
        ASSERT_EQ(0, read.nFreeTextLast) << "one free-form text";
        LockFreeTexts();
        LockFreeTextHeap();
        const FREETEXTOBJ& t = read.lpFreeTexts[0];
        ASSERT_GE(t.nFTTextOff, 0);
        EXPECT_EQ("Hello\r\nWorld", std::string(read.lpFreeTextHeap + t.nFTTextOff, t.nFTTextLen));
        EXPECT_EQ(1, t.nFTLastTextLine) << "two lines";
        EXPECT_LE(t.nFTLeft, 6000);
        EXPECT_GT(t.nFTRight, t.nFTLeft);
        UnlockFreeTextHeap();
        UnlockFreeTexts();
        if (read.hChartFile) _lclose(read.hChartFile);
        read.hChartFile = 0;
    }
    kit::ReleasePrinterBlocks();
    ResetProgramState();
    if (const char* keep = std::getenv("KEEP_FREE_TEXT_SHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    fs::remove_all(root);
}

} // namespace
