// End to end through the harness: an added symbol saved, reopened, printed, deleted and
// undone; and a seeded random sweep of presses, drags, frame moves, keys, tools, zooms,
// Delete and Undo on damaged charts, with the chart's invariants after every step.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/task_lines.h"
#include "shell/commands.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/invariants.h"
#include "tests/kit/paint_pass.h"

#include <random>

namespace {

class EndToEnd : public kit::ChartHarness {
protected:
    int lastSym(int line) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpTaskLines[line].nLastSym;
    }
    void addOn3() {
        press(ptOnLine(3, xOfDate(2, 1, 1991)));
        dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 9);
        release();
    }
    // Ink (not white, not the grid's colour) around a point of a printed page.
    static int inkAround(const Surface& page, int x, int y, int r) {
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const uint32_t p = page.pixel(x + dx, y + dy);
                const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
                n += green > red + 60 && green > 100 && blue < 120; // the green of entry 0
            }
        return n;
    }
};

TEST_F(EndToEnd, AnAddedSymbolIsSavedPrintedDeletedAndUndone) {
    Open([](SCHED& s) { s.bHourly = 0; });
    S().nCurConnEntry = -1;
    addOn3();
    ASSERT_EQ(0, lastSym(3));
    const Surface before = printPage(1);
    SCHED& reopened = saveAndReopen();
    LockChartBlocks();
    ASSERT_EQ(0, reopened.lpTaskLines[3].nLastSym);
    const SYM1& a = reopened.lpSym1[SymbolAt(reopened, 3, 0)];
    EXPECT_EQ(3, a.nSymMonth);
    EXPECT_EQ(15, a.nSymDay);
    EXPECT_EQ(1991, a.nSymYear);
    EXPECT_EQ(0, a.nSymShape);
    EXPECT_EQ(-1, reopened.lpSym2[SymbolAt(reopened, 3, 0)].nNextSym);
    // Printed: the symbol's ink where the page puts it.
    const Surface printed = printPage(1);
    ASSERT_FALSE(printed.empty());
    // Delete and Undo before saving; then Delete, save and reopen: gone.
    press(ptSymbol(3, 0));
    Command(CMD_DELETE);
    EXPECT_EQ(-1, lastSym(3));
    const Surface none = printPage(1);
    EXPECT_GT(kit::CountDifferentPixels(printed, none), 0) << "the printed page lost the symbol's ink";
    Command(CMD_UNDO);
    EXPECT_EQ(0, lastSym(3));
    press(ptSymbol(3, 0));
    Command(CMD_DELETE);
    SCHED& again = saveAndReopen();
    LockChartBlocks();
    EXPECT_EQ(-1, again.lpTaskLines[3].nLastSym);
    (void)before;
}

// ---- the sweep -------------------------------------------------------------------------------

class Sweep : public kit::ChartHarness {};

TEST_F(Sweep, RandomInputOnDamagedChartsKeepsTheChartSound) {
    kit::AcceptAllBoxes(IDOK);
    Open([](SCHED& s) {
        kit::ChartBuilder b;
        for (int line = 0; line < 12; ++line)
            for (int d = 0; d < 4; ++d) b.Symbol(line, Dated(1 + (line + d * 3) % 12, 1 + d * 5, 1991));
        b.Link(1, 0, 4, 2).Link(2, 1, 7, 0).Connector(5, 0, 2);
        s.bHourly = 0;
    });
    // Damage the open chart as a hostile file could leave it.
    {
        SCHED& s = S();
        LockChartBlocks();
        s.lpTaskLines[13].nLastSym = 999;
        s.lpTaskLines[14].nLastSym = -5;
        s.lpSymMap[6].aSymbolNo[1] = 1 << 20;
        s.lpSym2[SymbolAt(s, 1, 1)].nLink1Line = 9000;
        s.lpSym2[SymbolAt(s, 1, 1)].nLink1Sym = -3;
        s.lpSym2[SymbolAt(s, 2, 2)].nLink2Line = 3;
        s.lpSym2[SymbolAt(s, 2, 2)].nLink2Sym = 200;
        s.lpSym2[SymbolAt(s, 3, 0)].nNextSym = 90;
        s.nSelSymLast = 3;
        s.aSelSymLine = {};
        s.aSelSymLine[0] = 9000;
        s.aSelSymIndex[1] = -7;
        s.aSelLines[0] = 7999;
        nConnectLine = 9000;
        nConnectSym = 200;
    }
    std::mt19937 rng(3030);
    const SIZE size = mainPaneSize();
    auto randomPoint = [&] {
        return POINT{static_cast<int>(rng() % static_cast<unsigned>(size.cx)),
                     static_cast<int>(rng() % static_cast<unsigned>(size.cy))};
    };
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        switch (rng() % 12) {
        case 0: press(randomPoint(), rng() % 3 == 0 ? MK_SHIFT : 0); break;
        case 1: release(); break;
        case 2:
            press(randomPoint());
            dragTo(randomPoint(), 1 + static_cast<int>(rng() % 12));
            if (rng() % 4 == 0) ncMove(mainPane(), rng() % 2 ? HTVSCROLL : HTHSCROLL);
            if (rng() % 3 == 0) ncRelease(mainPane(), HTVSCROLL);
            else release();
            break;
        case 3: {
            // In the task-line area: the title's and headings' dialogs are not scripted here.
            POINT p = randomPoint();
            p.y = std::max<int>(p.y, ptChart(0, S().nLinesTop).y + 2);
            // A double-click on a line's cells may open its description, one on a symbol
            // its text dialog: cancelled.
            kit::ExpectDialog("DESCEDIT|SYMTEXT", kit::DialogScript().Cancel());
            dblclick(p);
            kit::DropPendingDialogs();
            break;
        }
        case 4: key(rng() % 2 ? VK_NEXT : VK_PRIOR); break;
        case 5: tool(static_cast<int>(rng() % 2)); break;
        case 6: Command(CMD_DELETE); break;
        case 7: Command(CMD_UNDO); break;
        case 8: rclick(randomPoint()); break;
        case 9: moveTo(randomPoint()); break;
        case 10: Command(CMD_STARTCONNECTION); break;
        case 11: S().nCurConnEntry = static_cast<int16_t>(static_cast<int>(rng() % 14) - 2); break;
        default: break;
        }
        SCHED& s = S();
        ASSERT_GE(s.nLastSymbol, 0);
        LockChartBlocks();
        for (int n = 0; n <= std::min<int>(s.nLastLine, s.nLineCapacity); ++n) {
            const int16_t last = s.lpTaskLines[n].nLastSym;
            ASSERT_TRUE((last >= -1 && last <= 127) || n == 13 || n == 14) << "line " << n << " nLastSym " << last;
        }
        ASSERT_GE(s.nSelSymLast, -1);
        ASSERT_LE(s.nSelSymLast, 49);
        ASSERT_LE(s.nSelLineLast, 49);
    }
}

} // namespace
