// Copy Schedule to Clipboard (OLE) of the built korbo under a real X server, read by a
// second program on the same display: the chart's flavours, the text and the metafile for
// other programs, and the snapshot given up when the other program takes the clipboard.
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "platform/storage.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using childkit::ChildRun;
using childkit::KorboSandbox;

// It has to exceed the timers and waits in the scripts below: the drag test polls for two windows,
// up to 100 times 0.2 s (20 s) each, beside korbo timers of 22 s and 14 s.
constexpr double kTimeLimit = 90; // a hang

// Korbo copies the chart and stays alive in the background while the reader saves what the
// clipboard offers into the reader directory. Korbo then ends by its timer, and the checks work on
// the saved files and logs.
TEST(KorboOleProcess, AnotherProgramSeesTheChartsFlavoursAndTakingTheClipboardFreesTheCopy) {
    // command -v prints nothing for a program it can't find, so a machine without the tool skips
    // the test instead of failing it.
    if (childkit::CommandOutput("command -v xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    KorboSandbox box(childkit::ShortSandboxRoot());
    const fs::path chart = box.driveC / "cafe.kq4";
    ASSERT_TRUE(processkit::WriteChart(chart, [&](SCHED&) {
        // The chart holds the accented letter as the single byte E9; the text flavour is expected
        // further down with the UTF-8 pair C3 A9, so the copy has to convert it.
        kit::ChartBuilder().Lines(3).Cell(1, 0, 0, "Caf\xE9 opening");
    }));
    const fs::path out = box.root / "reader", windows = box.root / "windows.log", boxes = box.root / "boxes.log";
    fs::create_directories(out);
    // Paths travel as environment variables, which lets the shell script quote them simply. The
    // xcb platform connects Qt to the virtual X server, so that the two programs share a real X
    // clipboard.
    childkit::EnvList env = box.Env({{"QT_QPA_PLATFORM", "xcb"},
                                     {"KORBO_COMMANDS", "283"},
                                     {"KORBO_BOX_LOG", boxes.string()},
                                     {"KORBO_WINDOW_LOG", windows.string()},
                                     {"KORBO_EXIT_AFTER_MS", "9000"},
                                     {"KORBO", childkit::KorboBinary()},
                                     {"READER", childkit::ClipReaderBinary()},
                                     {"CHART", chart.string()},
                                     {"OUT", out.string()}});
    // The reader must finish within korbo's 9 seconds, since korbo has to be running to serve its
    // clipboard. The script echoes both exit codes because its own status is just that of the last
    // echo.
    const ChildRun r = childkit::RunChild(
        "/usr/bin/xvfb-run",
        {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "-c",
         "\"$KORBO\" \"$CHART\" & k=$!; \"$READER\" \"$OUT\"; echo reader=$?; wait $k; echo korbo=$?"},
        env, kTimeLimit, box.driveC);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("reader=0")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("korbo=0")) << r.out;
    const std::string targets = processkit::ReadAll(out / "targets.txt");
    // The newline at the end of each name makes it match a whole entry: without it, the
    // link-source-descriptor line would also satisfy the search for link-source.
    for (const char* mime : {"application/x-korbo-embed-source\n", "application/x-korbo-object-descriptor\n",
                             "application/x-korbo-metafile-picture\n", "application/x-korbo-link-source\n",
                             "application/x-korbo-link-source-descriptor\n", "image/wmf\n", "image/x-wmf\n",
                             "text/plain\n"})
        EXPECT_NE(std::string::npos, targets.find(mime)) << mime << targets;
    EXPECT_EQ(std::string::npos, targets.find("image/png")) << targets;
    EXPECT_EQ(processkit::ReadAll(out / "clip.wmf"), processkit::ReadAll(out / "clip-x.wmf"));
    const fs::path svg = box.root / "pasted.svg";
    // The converter's printed output is ignored; the proof is that it left an SVG file with
    // something in it.
    childkit::CommandOutput("wmf2svg -o '" + svg.string() + "' '" + (out / "clip.wmf").string() + "'");
    EXPECT_FALSE(processkit::ReadAll(svg).empty()) << "libwmf reads the picture";
    EXPECT_NE(std::string::npos, processkit::ReadAll(out / "clip.txt").find("Caf\xC3\xA9 opening")) << "UTF-8 on the desktop";
    const std::string embed = processkit::ReadAll(out / "embed.cfb");
    IStorage* stg = nullptr;
    // The embedded object is a compound file: its class id must be the chart's, and its CONTENTS
    // stream must begin with the tag of a version 400 chart file.
    ASSERT_EQ(S_OK, StgOpenStorageOnBytes(reinterpret_cast<const BYTE*>(embed.data()), embed.size(),
                                          STGM_READ | STGM_SHARE_EXCLUSIVE, &stg));
    CLSID cls;
    EXPECT_EQ(S_OK, ReadClassStg(stg, &cls));
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, cls));
    IStream* contents = nullptr;
    ASSERT_EQ(S_OK, stg->OpenStream("CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents));
    // The tag has no terminating zero, so the comparison takes exactly five bytes; the zero fill
    // makes a short read compare unequal.
    char tag[5] = {};
    contents->Read(tag, 5, nullptr);
    EXPECT_EQ(std::string("KV400"), std::string(tag, 5));
    contents->Release();
    stg->Release();
    EXPECT_NE(std::string::npos, processkit::ReadAll(boxes).find("Schedule Object is now on the Clipboard"));
    // The other program's copy emptied the store and released the snapshot: its hidden
    // window is gone, one chart window is left.
    const std::string log = processkit::ReadAll(windows);
    EXPECT_NE(std::string::npos, log.find("clipboard\t0\t0\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("Invisible Read/Only Schedule")) << log;
}

// Counts the lines that begin with the given text. In "chart\t1\nmy chart\t2\n" the search for
// "chart\t" finds two places but counts one, as the second follows a space and not a newline.
size_t lines(const std::string& log, const std::string& start) {
    size_t n = 0;
    for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1))
        if (at == 0 || log[at - 1] == '\n') ++n;
    return n;
}

// The drag button of one korbo, dropped with a press over another korbo's frame (raised
// over the first: Xvfb has no window manager), or cancelled with Escape.
TEST(KorboOleProcess, TheDragButtonDropsAChartOntoAnotherKorbo) {
    for (const char* tool : {"xvfb-run", "xdotool"})
        if (childkit::CommandOutput(std::string("command -v ") + tool).empty())
            GTEST_SKIP() << tool << " is not installed";
    // The drag ends with a press, so the click comes last, after two moves that give the drag
    // pointer motion to follow; the pauses let both programs handle each step.
    const char* drop = "xdotool mousemove 640 500; sleep 0.4; xdotool mousemove 650 510; sleep 0.6; xdotool click 1";
    const struct {
        const char* what;
        // Held as the literal text $wa or $wb, because the window ids are known only inside the
        // script, where eval fills them in.
        const char* raise; // the window put on top before the gesture
        // The cancelled case still moves and clicks after Escape: a drag that had survived the key
        // would then drop, and B would show 2 charts instead of 1.
        const char* gesture;
        // Both programs start with one chart window, A with the file and B with an empty start,
        // and a drop adds one to its target: 1 and 2 for a drop on B, 2 and 1 for a drop on A
        // itself.
        size_t chartsInA, chartsInB;
    } cases[] = {
        {"dropped onto the other korbo", "$wb", drop, 1, 2},
        {"dropped onto its own frame", "$wa", drop, 2, 1},
        {"cancelled", "$wb",
         "xdotool mousemove 640 500; sleep 0.4; xdotool windowfocus $wa; sleep 0.3; xdotool key Escape; "
         "sleep 0.5; xdotool mousemove 650 510; sleep 0.3; xdotool click 1",
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KorboSandbox box(childkit::ShortSandboxRoot());
        const fs::path chart = box.driveC / "drag.kq4";
        ASSERT_TRUE(processkit::WriteChart(chart, [&](SCHED&) {
            kit::ChartBuilder().Lines(3).Cell(1, 0, 0, "Moving day");
        }));
        const fs::path alog = box.root / "a.log", blog = box.root / "b.log";
        childkit::EnvList env = box.Env({{"QT_QPA_PLATFORM", "xcb"},
                                         {"KORBO", childkit::KorboBinary()},
                                         {"CHART", chart.string()},
                                         {"ALOG", alog.string()},
                                         {"BLOG", blog.string()},
                                         {"RAISE", c.raise},
                                         {"GESTURE", c.gesture}});
        // B starts first because its window must exist before A begins the drag with command 191,
        // and its longer timer keeps it alive through the gesture. The assignments before each
        // command give each korbo its own log and timer. The raise comes after both windows are
        // found, as it decides which frame lies under the pointer.
        const ChildRun r = childkit::RunChild(
            "/usr/bin/xvfb-run",
            {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "-c",
             // Each step waits for the window it needs (a slow build starts slowly).
             "KORBO_WINDOW_LOG=\"$BLOG\" KORBO_EXIT_AFTER_MS=22000 \"$KORBO\" & b=$!; "
             "for i in $(seq 100); do wb=$(xdotool search --onlyvisible --pid $b | head -1); [ -n \"$wb\" ] && break; sleep 0.2; done; "
             "KORBO_COMMANDS=191 KORBO_WINDOW_LOG=\"$ALOG\" KORBO_EXIT_AFTER_MS=14000 \"$KORBO\" \"$CHART\" & a=$!; "
             "for i in $(seq 100); do wa=$(xdotool search --onlyvisible --pid $a | head -1); [ -n \"$wa\" ] && break; sleep 0.2; done; "
             "sleep 2; eval xdotool windowraise \"$RAISE\"; sleep 0.5; eval \"$GESTURE\"; "
             "wait $a; echo a=$?; wait $b; echo b=$?"},
            env, kTimeLimit, box.driveC);
        ASSERT_FALSE(r.timedOut) << r.out;
        EXPECT_NE(std::string::npos, r.out.find("a=0")) << r.out;
        EXPECT_NE(std::string::npos, r.out.find("b=0")) << r.out;
        const std::string a = processkit::ReadAll(alog), b = processkit::ReadAll(blog);
        EXPECT_EQ(c.chartsInB, lines(b, "chart\t")) << b;
        EXPECT_EQ(c.chartsInA, lines(a, "chart\t")) << "the snapshot is gone\n" << a;
    }
}

} // namespace
