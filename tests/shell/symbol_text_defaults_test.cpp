// DSYMTEXT through command 2009: the current palette entry's placement defaults, given to
// every symbol that uses the entry.
#include "tests/kit/chart_harness.h"

#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/builder.h"
#include "tests/kit/ui_driver.h"

namespace {

class SymbolTextDefaults : public kit::ChartHarness {
protected:
    SYM1& sym(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym1[SymbolAt(s, line, pos)];
    }
};

TEST_F(SymbolTextDefaults, TheEntrysSymbolsTakeTheNewPlacementsAndOthersKeepTheirs) {
    Open([](SCHED& s) {
        kit::ChartBuilder b;
        b.Symbol(3, kit::SymbolSpec{1, 12, 0, 2});
        b.Symbol(3, kit::SymbolSpec{5, 12, 0, 4});
        b.Symbol(7, kit::SymbolSpec{9, 12, 0, 2});
        s.aPaletteSym.markLetterPos()[2] = 7; // damaged: shows as Middle
    });
    S().nCurSymShape = 2; // not saved with the chart: the toolbox's pick
    sym(7, 0).nTextVPlace = 3; // a symbol's own placement is overridden
    const SYM1 before = sym(3, 1);
    kit::ExpectDialog("DSYMTEXT",
                      kit::DialogScript()
                          .ExpectChecked(1642, BST_CHECKED)
                          .Click(1516)  // text below
                          .Click(1520)  // text right
                          .Click(1614)  // date above
                          .Click(1618)  // date left
                          .Click(1643)  // mark lower
                          .Ok());
    SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLTEXTDEFAULTS, 0);
    SCHED& s = S();
    EXPECT_EQ(2, s.aPaletteSymPlace.aShapeTextVPlace()[2]);
    EXPECT_EQ(2, s.aPaletteSymPlace.aShapeTextHPlace()[2]);
    EXPECT_EQ(0, s.aPaletteSymPlace.aShapeDateVPlace()[2]);
    EXPECT_EQ(0, s.aPaletteSymPlace.aShapeDateHPlace()[2]);
    EXPECT_EQ(2, s.aPaletteSym.markLetterPos()[2]);
    for (auto [line, pos] : {std::pair{3, 0}, std::pair{7, 0}}) {
        const SYM1& a = sym(line, pos);
        EXPECT_EQ(2, a.nTextVPlace) << line;
        EXPECT_EQ(2, a.nTextHPlace);
        EXPECT_EQ(0, a.nDateVPlace);
        EXPECT_EQ(0, a.nDateHPlace);
    }
    const SYM1 other = sym(3, 1);
    EXPECT_EQ(before.nDateHPlace, other.nDateHPlace) << "entry 4's symbol keeps its placements";
    EXPECT_EQ(before.nDateVPlace, other.nDateVPlace);
    EXPECT_EQ(before.nTextHPlace, other.nTextHPlace);
    EXPECT_EQ(before.nTextVPlace, other.nTextVPlace);

    // Cancel changes nothing.
    kit::ExpectDialog("DSYMTEXT", kit::DialogScript().Click(1514).Cancel());
    SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLTEXTDEFAULTS, 0);
    EXPECT_EQ(2, S().aPaletteSymPlace.aShapeTextVPlace()[2]);
}

} // namespace
