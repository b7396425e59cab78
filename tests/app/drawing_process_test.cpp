// Drawing objects made, moved and edited with the mouse in the built korbo, a child process
// under its Qt host (KORBO_MOUSE steps at chart points and toolbox pixels, dialogs answered
// through KORBO_DIALOG_SCRIPT), then File > Save; the saved chart, opened again, holds them.
#include "chartwin/drawobj_hit.h"
#include "core/chart_blocks.h"
#include "files/load_dispatcher.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/paint_pass.h"
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"
#include "tests/shell/program_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Words = std::array<int16_t, 8>;

// Toolbox pixels of the tool strip's buttons (26 pixels wide, two rows of 24).
constexpr const char* kObjectTool = "tool:39,12";
constexpr const char* kLineTool = "tool:13,36";
constexpr const char* kBoxTool = "tool:39,36";

class DrawingProcess : public kit::ProgramTest {
protected:
    static void addBox(SCHED& s, Words w) {
        ++s.nBoxObjLast;
        ASSERT_TRUE(GrowBoxObjects());
        DrawObjList list(2);
        list.at(s.nBoxObjLast) = DRAWOBJ{w};
    }
    // Runs korbo on a copy of the chart written by edit with these mouse steps, then saves;
    // the dialog log's text.
    template <typename Edit>
    std::string run(const std::string& name, Edit edit, const std::string& steps, const std::string& dialogs = "",
                    const std::string& fileAnswers = "") {
        const childkit::KorboSandbox box(childkit::ShortSandboxRoot());
        chart = box.driveC / name;
        fs::copy_file(WriteChart(name, edit), chart, fs::copy_options::overwrite_existing);
        ResetProgramState();
        const fs::path log = box.home / "dialogs.txt";
        const fs::path shot = box.home / "shot.png";
        const childkit::ChildRun r = childkit::RunChild(
            childkit::KorboBinary(), {chart.string()},
            box.Env({{"KORBO_MOUSE", steps + ";cmd:" + std::to_string(CMD_SAVECHART)},
                     {"KORBO_DIALOG_SCRIPT", dialogs},
                     {"KORBO_FILE_ANSWERS", fileAnswers},
                     {"KORBO_DIALOG_LOG", log.string()},
                     {"KORBO_BOX_LOG", (box.home / "boxes.txt").string()},
                     {"KORBO_SCREENSHOT", shot.string()},
                     {"KORBO_EXIT_AFTER_MS", "2500"}}),
            60, box.driveC);
        EXPECT_TRUE(r.exited) << r.out;
        EXPECT_EQ(0, r.code) << r.out;
        EXPECT_TRUE(fs::exists(shot));
        lastShot = QImage(QString::fromStdString(shot.string()));
        const fs::path makerShot = box.home / "shot-maker.png";
        makerShown = fs::exists(makerShot);
        if (const char* keep = std::getenv("KEEP_DRAWING_SHOTS")) {
            fs::copy_file(shot, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
            if (makerShown) fs::copy_file(makerShot, fs::path(keep) / (name + "-maker.png"), fs::copy_options::overwrite_existing);
        }
        return processkit::ReadAll(log);
    }
    // The objects of type 1..3 in the saved chart, read again.
    std::vector<Words> saved(int type) {
        std::vector<Words> out;
        kit::PreparePrinterAndFonts();
        {
            kit::ScopedChart c;
            SCHED& s = *c;
            std::strncpy(s.szFileName, chart.c_str(), sizeof s.szFileName - 1);
            nOpenMode = OPEN_CHART;
            bAskFileName = 0;
            OFSTRUCT of;
            char name[256] = {};
            EXPECT_TRUE(LoadFileIntoChart(s.hwndChart, &of, name));
            {
                DrawObjList list(type);
                for (int i = 0; i <= list.last(); ++i) out.push_back(list.at(i));
            }
            SCHED& read = *c;
            if (read.hChartFile) _lclose(read.hChartFile);
            read.hChartFile = 0;
        }
        kit::ReleasePrinterBlocks();
        ResetProgramState();
        return out;
    }
    static std::string drag(int x0, int y0, int x1, int y1) {
        std::string s = "down:" + std::to_string(x0) + "," + std::to_string(y0);
        for (int i = 1; i <= 6; ++i)
            s += ";move:" + std::to_string(x0 + (x1 - x0) * i / 6) + "," + std::to_string(y0 + (y1 - y0) * i / 6);
        return s + ";up:" + std::to_string(x1) + "," + std::to_string(y1);
    }
    fs::path chart;
    QImage lastShot;         // the frame's picture at the end of the last run
    bool makerShown = false; // the Symbol Maker was on screen at the end of the last run
};

TEST_F(DrawingProcess, TheLineAndBoxToolsDrawAnObjectThatIsSaved) {
    struct Case {
        const char* tool;
        int type;
    } cases[] = {{kLineTool, 1}, {kBoxTool, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Within one task-line row, from right to left and upwards: a box is stored normalised.
        run("draw" + std::to_string(c.type) + ".kq4", [](SCHED& s) { s.nZoom = 100; },
            std::string(c.tool) + ";" + drag(5000, 5280, 4000, 5170));
        const std::vector<Words> objects = saved(c.type);
        ASSERT_EQ(1u, objects.size());
        const Words& o = objects[0];
        if (c.type == 1) {
            EXPECT_NEAR(5000, o[1], 15);
            EXPECT_NEAR(5280, o[2], 15);
            EXPECT_NEAR(4000, o[3], 15);
            EXPECT_NEAR(5170, o[4], 15);
        } else {
            EXPECT_NEAR(4000, o[1], 15);
            EXPECT_NEAR(5170, o[2], 15);
            EXPECT_NEAR(5000, o[3], 15);
            EXPECT_NEAR(5280, o[4], 15);
        }
        EXPECT_TRUE(saved(c.type == 1 ? 2 : 1).empty()) << "only the chosen tool's kind";
    }
}

TEST_F(DrawingProcess, TheObjectToolMovesABoxByItsMiddle) {
    run("move.kq4",
        [](SCHED& s) {
            s.nZoom = 100;
            addBox(s, {1, 3000, 5000, 4000, 6000, 19, 18, 0});
        },
        std::string(kObjectTool) + ";" + drag(3500, 5500, 3800, 5700));
    const std::vector<Words> boxes = saved(2);
    ASSERT_EQ(1u, boxes.size());
    const Words& b = boxes[0];
    EXPECT_NEAR(3300, b[1], 15);
    EXPECT_NEAR(5200, b[2], 20);
    // Each corner is taken back from its pixel, so the size may differ by up to a pixel.
    EXPECT_NEAR(1000, b[3] - b[1], 15) << "the size kept";
    EXPECT_NEAR(1000, b[4] - b[2], 15);
    EXPECT_EQ((std::array<int16_t, 3>{19, 18, 0}), (std::array<int16_t, 3>{b[5], b[6], b[7]}));
}

TEST_F(DrawingProcess, ADoubleClickOnABoxOpensItsAttributesAndOkStoresThem) {
    const std::string log = run("attrib.kq4",
                                [](SCHED& s) {
                                    s.nZoom = 100;
                                    addBox(s, {1, 3000, 5000, 4000, 6000, 19, 18, 0});
                                },
                                std::string(kObjectTool) + ";dbl:3500,5500",
                                "BOXOBJATTRIB:1000#4,1001#2,1005#3,press=1");
    EXPECT_NE(std::string::npos, log.find("dialog\tBOXOBJATTRIB\n")) << log;
    const std::vector<Words> boxes = saved(2);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ((Words{1, 3000, 5000, 4000, 6000, 4, 2, 3}), boxes[0]) << "in place, the attributes chosen";
}

TEST_F(DrawingProcess, ADoubleClickOnTheSymbolPaletteOpensSymbolOptions) {
    // The palette's first entry lies just below the tool strip.
    const std::string log = run("palette.kq4", [](SCHED& s) { s.nZoom = 100; }, "tooldbl:10,58",
                                "SymSel:1000#3,1005#12,press=1");
    EXPECT_NE(std::string::npos, log.find("dialog\tSymSel\n")) << log;
    ASSERT_TRUE(Start({chart.string()}));
    SCHED& s = Chart(Charts().at(0));
    EXPECT_EQ(3, s.aPaletteSym.shape()[0]);
    EXPECT_EQ(12, s.aPaletteSym.fillColor()[0]);
}

TEST_F(DrawingProcess, TheSymbolMakerSavesAnOutlineAndOpensItAgain) {
    const fs::path outline = fs::path(childkit::ShortSandboxRoot()).concat("-o.sym");
    fs::remove(outline);
    // Three points clicked on the grid, then File > Save answered with the file.
    run("maker.kq4", [](SCHED&) {},
        "cmd:" + std::to_string(CMD_SHOWSYMBOLMAKER) + ";maker:5,7;maker:21,21;maker:30,12;makercmd:5603", "",
        outline.string());
    EXPECT_TRUE(makerShown);
    EXPECT_EQ("3       5       7       21      21      30      12      ", processkit::ReadAll(outline));
    // File > Open of that file, a fourth point, File > Save.
    run("maker2.kq4", [](SCHED&) {},
        "cmd:" + std::to_string(CMD_SHOWSYMBOLMAKER) + ";makercmd:5604;maker:10,30;makercmd:5603", "",
        outline.string() + "|" + outline.string());
    EXPECT_EQ("4       5       7       21      21      30      12      10      30      ", processkit::ReadAll(outline));
    fs::remove(outline);
}

TEST_F(DrawingProcess, ImportGraphicsPlacesThePictureAtTheNextClick) {
    // File > Import Graphics answered with a picture file, then a click on the paper.
    const fs::path picture = fs::path(childkit::ShortSandboxRoot()).concat("-p.png");
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString(picture.string())));
    run("picture.kq4", [](SCHED& s) { s.nZoom = 100; },
        "cmd:" + std::to_string(CMD_IMPORTGRAPHICS) + ";down:4000,5000;up:4000,5000", "", picture.string());
    ASSERT_TRUE(Start({chart.string()}));
    SCHED& s = Chart(Charts().at(0));
    ASSERT_EQ(0, s.nPictureLast) << "one picture placed";
    const GRAPHICOBJ& p = kit::Picture(s, 0);
    EXPECT_EQ(picture.string(), std::string(p.szPicPath));
    EXPECT_NEAR(4000, p.nPicLeft, 20) << "at the click";
    // On the screen: 55 pixels high and twice as wide, as the file is (the paper left of
    // the toolbox and below the headings; the button bar and the palette hold red too).
    QRect red;
    for (int y = lastShot.height() / 5; y < lastShot.height() * 4 / 5; ++y)
        for (int x = 40; x < lastShot.width() * 4 / 5; ++x)
            if (lastShot.pixel(x, y) == qRgb(255, 0, 0)) red |= QRect(x, y, 1, 1);
    EXPECT_NEAR(55, red.height(), 2);
    EXPECT_NEAR(110, red.width(), 3);
    fs::remove(picture);
}

TEST_F(DrawingProcess, DeleteRemovesTheClickedObjectAndUndoPutsAMoveBack) {
    struct Case {
        const char* what;
        std::string steps;
        std::vector<Words> left;
    } cases[] = {
        {"delete", std::string(kObjectTool) + ";down:3500,5500;up:3500,5500;cmd:" + std::to_string(CMD_DELETE), {}},
        {"move, then undo",
         std::string(kObjectTool) + ";" + drag(3500, 5500, 3800, 5700) + ";cmd:" + std::to_string(CMD_UNDO),
         {Words{1, 3000, 5000, 4000, 6000, 19, 18, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("undo.kq4",
            [](SCHED& s) {
                s.nZoom = 100;
                addBox(s, {1, 3000, 5000, 4000, 6000, 19, 18, 0});
            },
            c.steps);
        EXPECT_EQ(c.left, saved(2));
    }
}

} // namespace
