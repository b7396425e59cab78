// A seeded sweep of toolbox presses on a chart with damaged palettes and symbols: the
// toolbox paints, picks and restyles without reading outside a palette.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "shell/commands.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/ui_driver.h"

#include <cstring>
#include <algorithm>
#include <random>

namespace {

class ToolboxSweep : public kit::ChartHarness {};

// The first block damages the palettes through Open, the second the symbols; 150 random rounds
// then press the toolbox, and after each the current entries must lie within their palettes.
TEST_F(ToolboxSweep, PressesOnDamagedPalettesStayInside) {
    Open([](SCHED& s) {
        kit::ChartBuilder b;
        b.Symbols(2, 4).Symbols(5, 3);
        b.Connector(2, 0, 1, 0).Link(2, 1, 5, 0, 0);
        s.aPaletteSym.shape()[0] = -7;
        s.aPaletteSym.shape()[1] = 300;
        s.aPaletteSym.fillColor()[2] = 25;
        s.aPaletteSym.fillColor()[3] = -3;
        s.aPaletteSym.fillPattern()[4] = 40;
        s.aPaletteSym.aMarkLetters[5] = static_cast<char>(0xFF);
        std::memset(s.aPaletteSymFile[6], 'B', 13);
        s.aPaletteSym.shape()[6] = 99;
        s.aPaletteConn.connType()[1] = 300;
        s.aPaletteConn.fillPattern()[2] = 40;
        s.aPaletteVConn.shape()[2] = -5;
        s.aPaletteVConn.color()[3] = 77;
        s.nToolboxSymRows = 0;
        s.nToolboxConnRows = 9;
    });
    {
        SCHED& s = S();
        LockChartBlocks();
        // Symbols live in memory blocks, so their styles can be damaged only once the blocks are
        // locked.
        s.lpSym1[SymbolAt(s, 2, 2)].nSymShape = 300;
        s.lpSym2[SymbolAt(s, 2, 0)].nNextStyle = 40;
        s.lpSym2[SymbolAt(s, 2, 1)].nLink1Style = -9;
    }
    kit::AcceptAllBoxes(); // "Connection not possible" and the like, answered OK
    // A fixed seed, with plain remainders in place of a library distribution, repeats the same
    // presses on each run.
    std::mt19937 random(31);
    for (int round = 0; round < 150; ++round) {
        // Kinds 3, 4 and 5 share the last branch, so about half of the rounds are single clicks
        // anywhere in the toolbox.
        const int kind = static_cast<int>(random() % 6);
        if (kind == 0) {
            // A symbol of the chart selected, sometimes a list of two.
            click(ptSymbol(2, static_cast<int>(random() % 4)));
            if (random() % 2) click(ptSymbol(5, static_cast<int>(random() % 3)), MK_SHIFT);
        } else if (kind == 1) {
            SendMessage(toolbox(), WM_COMMAND, random() % 2 ? CMD_NEXTTOOL : CMD_REDRAWTOOLS, 0);
        } else if (kind == 2) {
            const POINT at{static_cast<int>(random() % 78), static_cast<int>(random() % 48)};
            // A double-click on a drawing tool opens its defaults dialog, cancelled here.
            const int t = std::clamp(at.x / 26, 0, 2) + (at.y > 24 ? 3 : 0);
            static const char* const names[3] = {"LINEOBJATTRIB", "BOXOBJATTRIB", "CIRCLEOBJATTRIB"};
            if (t >= TOOL_LINE) kit::ExpectDialog(names[t - TOOL_LINE], kit::DialogScript().Cancel());
            dblclick(at, 0, toolbox());
            // Drops a script that no dialog took up, so that it can't answer a dialog of a later
            // round.
            kit::DropPendingDialogs();
        } else {
            const RECT r = [this] {
                RECT c;
                GetClientRect(toolbox(), &c);
                return c;
            }();
            // The lower bound of 1 keeps the remainder from dividing by zero when the client area
            // is empty.
            const POINT p{static_cast<int>(random() % std::max<LONG>(1, r.right)),
                          static_cast<int>(random() % std::max<LONG>(1, r.bottom))};
            click(p, random() % 3 == 0 ? MK_SHIFT : 0, toolbox());
        }
        // A drawing tool left current would turn the next round's presses on symbols into drawing.
        if (S().nTool >= TOOL_LINE) tool(TOOL_SELECT);
        if (round % 25 == 0) {
            InvalidateRect(toolbox(), nullptr, TRUE);
            repaint();
        }
        SCHED& s = S();
        // The bounds are the last indexes of 16 symbol, 10 connector and 4 link entries.
        ASSERT_GE(s.nCurSymShape, 0);
        ASSERT_LE(s.nCurSymShape, 15);
        ASSERT_GE(s.nCurConnEntry, 0);
        ASSERT_LE(s.nCurConnEntry, 9);
        ASSERT_GE(s.nCurConnStyle, 0);
        ASSERT_LE(s.nCurConnStyle, 3);
    }
}

} // namespace
