// A seeded random sweep of the text tool: presses anywhere in the main pane, typing with
// line breaks, tabs and long bursts, Up, Down and Enter in and out of insert mode, the page
// keys, Delete and Undo. The sanitizer build runs it too; after every step the chart's
// counts stay within their blocks.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/free_text.h"
#include "chartwin/hit_tests.h"
#include "core/chart_blocks.h"
#include "core/sched.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_objects.h"

#include <algorithm>
#include <random>
#include <string>

namespace {

class TypingSweep : public kit::ChartHarness {};

TEST_F(TypingSweep, RandomTextToolSessionsKeepTheChartSound) {
    Open([](SCHED& s) {
        kit::AddFreeText(s, {"one", "two"}, 4000, 2000, 5000, 2600, -1);
        kit::AddFreeText(s, {"page two"}, 6000, 3000, 7000, 3400, 2);
    });
    tool(TOOL_TEXT);
    kit::AcceptAllBoxes();
    // Presses stay in the task-line band: the title, headings and legend open dialogs.
    const SIZE pane = mainPaneSize();
    const int top = std::max(0, PaneY(S().nLinesTop) + 2);
    const int bottom = std::min<int>(pane.cy, PaneY(S().nLinesBottom) - 2);
    ASSERT_GT(bottom, top);
    int edits = 0; // steps that ended with an editor open
    for (unsigned seed = 1; seed <= 2; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            switch (pick(9)) {
            case 0:
            case 1: press(POINT{pick(pane.cx), top + pick(bottom - top)}); break;
            case 2: {
                std::string t;
                const char pool[] = "abc XYZ\t\r\n&date 123";
                for (int n = pick(30); n > 0; --n) t += pool[pick(sizeof pool - 1)];
                type(t);
                break;
            }
            case 3:
                if (pick(6) == 0) type(std::string(static_cast<size_t>(2000), static_cast<char>('a' + pick(26))));
                break;
            case 4: key(pick(2) ? VK_UP : VK_DOWN); break;
            case 5:
                bInsertMode = static_cast<int16_t>(pick(2));
                key(VK_RETURN);
                bInsertMode = 0;
                break;
            case 6: key(pick(2) ? VK_NEXT : VK_PRIOR); break;
            case 7:
                SendMessage(hwndFrame, WM_COMMAND, pick(2) ? CMD_DELETE : CMD_UNDO, 0);
                pump();
                break;
            default: key(VK_F9); break;
            }
            SCHED& s = S();
            edits += s.nEditLine >= 0 || s.nSelFreeText >= 0;
            ASSERT_LT(s.nFreeTextLast, FreeTextRecords());
            ASSERT_LE(s.nLastLine, s.nLineCapacity);
            ASSERT_LE(s.nFreeTextChars, 19998);
            ASSERT_GE(s.nFreeTextChars, 0);
            ASSERT_LE(s.nEditLine, s.nLastLine);
        }
    }
    EXPECT_GT(edits, 3) << "the sessions did edit";
}

} // namespace
