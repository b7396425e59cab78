// Hostile drawing objects and pictures (pages -1, coordinates at the int16 ends, attributes
// out of range, last indices beyond their blocks, paths without a terminator) under random
// presses, drags and deletes in every tool: nothing reads outside a block (the sanitizer
// build checks), and the lists stay within their blocks.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/drawobj_hit.h"
#include "chartwin/edit_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/records.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/ui_driver.h"

#include <cstring>
#include <random>

namespace {

class ObjectSweep : public kit::ChartHarness {};

TEST_F(ObjectSweep, HostileObjectsAndPicturesSurviveEveryTool) {
    Open();
    SCHED& s = S();
    // Each row overlays the start of a record: a page, four coordinates and three attributes.
    // Among them are a page of -1, a rectangle without area and one whose left edge lies right of
    // its right edge.
    const int16_t words[][8] = {
        {-1, 100, 100, 2000, 2000, 99, 99, 99},     {1, -32768, -32768, 32767, 32767, 25, -4, 9},
        {1, 3000, 3000, 3000, 3000, 18, 0, 0},      {1, 32767, 0, -32768, 0, 19, 18, 3},
        {1, 4000, 4000, 6000, 6000, -9, 30, 6},
    };
    for (int type = 1; type <= 3; ++type) {
        int16_t& last = type == 1 ? s.nLineObjLast : type == 2 ? s.nBoxObjLast : s.nCircleObjLast;
        // The grow functions take no arguments, so the last index is set first to make room for
        // the five records.
        last = 4;
        ASSERT_TRUE(type == 1 ? GrowLineObjects() : type == 2 ? GrowBoxObjects() : GrowCircleObjects());
        {
            // The inner braces end the list's life before the last index is pushed beyond the
            // block.
            DrawObjList list(type);
            for (int i = 0; i <= 4; ++i) std::memcpy(list.at(i).data(), words[i], sizeof words[i]);
        }
        last = type == 1 ? 5000 : 1000; // beyond the block
    }
    kit::AddPicture(s, "a.png", 2000, 2000, 5000, 5000);
    kit::AddPicture(s, "b.png", 32767, -32768, -32768, 32767, -1);
    kit::AddPicture(s, "c.png", 4000, 4000, 4000, 4000);
    // Fills every byte of the path, leaving no terminating zero.
    std::memset(kit::Picture(s, 1).szPicPath, 'x', sizeof kit::Picture(s, 1).szPicPath);
    S().nPictureLast = 300;
    kit::AcceptAllBoxes();
    // A fixed seed repeats the same 120 rounds in every run.
    std::mt19937 random(34);
    const int tools[] = {TOOL_OBJECTS, TOOL_LINE, TOOL_BOX, TOOL_CIRCLE, TOOL_SELECT};
    for (int round = 0; round < 120; ++round) {
        tool(tools[random() % 5]);
        const POINT from = ptChart(static_cast<int>(random() % 9000), static_cast<int>(random() % 9000));
        // 0 deletes, 1 undoes, 2 drags with a move over a scroll bar before the release, and 3 and
        // 4 drag plainly.
        const int kind = static_cast<int>(random() % 5);
        if (kind == 0) {
            Command(CMD_DELETE);
            continue;
        }
        if (kind == 1) {
            Command(CMD_UNDO);
            continue;
        }
        press(from, random() % 4 == 0 ? MK_CONTROL : 0);
        // Offsets run from -100 to 99 pixels and moves from 0 to 8, so there are bare clicks as
        // well as short and long drags.
        dragTo(POINT{from.x + static_cast<int>(random() % 200) - 100, from.y + static_cast<int>(random() % 200) - 100},
               static_cast<int>(random() % 9));
        if (kind == 2) ncMove(mainPane(), random() % 2 ? HTVSCROLL : HTHSCROLL);
        release();
        // Presses may open dialogs that no script expects; dropping them keeps the rounds
        // independent.
        kit::DropPendingDialogs();
    }
    SCHED& t = S();
    EXPECT_LE(t.nLineObjLast, 5000);
    // -1 is the empty list, the lowest value that deletes may reach.
    EXPECT_GE(t.nLineObjLast, -1);
    EXPECT_GE(t.nPictureLast, -1);
}

TEST_F(ObjectSweep, TheGraphicDialogShowsAnUnterminatedPathCut) {
    Open([](SCHED& s) { kit::AddPicture(s, "a.png", 3000, 3000, 5000, 5000); });
    std::memset(kit::Picture(S(), 0).szPicPath, 'y', sizeof kit::Picture(S(), 0).szPicPath);
    tool(TOOL_OBJECTS);
    // The path field is filled to its last byte, yet the dialog must show 255 characters and stop
    // there.
    kit::ExpectDialog("GRAPHICATTRIB", kit::DialogScript().ExpectText(502, std::string(255, 'y')).Cancel());
    dblclick(ptChart(4000, 4000));
    EXPECT_EQ(0u, kit::PendingDialogs());
}

} // namespace
