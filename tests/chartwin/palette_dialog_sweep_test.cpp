// A seeded sweep of the palette and symbol text dialogs on a chart with damaged palettes
// and symbols: opened by double-clicks on the toolbox's entries and the chart's symbols,
// their lists and fields chosen at random, ended with OK or Cancel. Nothing reads outside
// a palette and the current entries stay within their palettes.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/ui_driver.h"

#include <cstring>
#include <random>
#include <string>

namespace {

// Opens a chart whose palettes and symbols hold out-of-range values, then plays eighty rounds of
// random double-clicks and dialog answers on it. Each round scripts a dialog, double-clicks an
// entry or symbol, drops what is still pending and checks the current entries. Damage must come
// before the rounds, since every dialog reads the values planted at the start.
class PaletteDialogSweep : public kit::ChartHarness {};

TEST_F(PaletteDialogSweep, RandomAnswersOnDamagedPalettesStayInside) {
    Open([](SCHED& s) {
        s.bHourly = 1;
        s.bMinutes = 1;
        s.nSymDateFormat = 6;
        kit::ChartBuilder b;
        b.Symbols(2, 4).Symbols(5, 3);
        b.Connector(2, 0, 1, 0).Link(2, 1, 5, 0, 0);
        // The planted values fall on both sides of their ranges, below zero as well as far above,
        // so a check of the upper bound alone would not be enough.
        s.aPaletteSym.shape()[0] = -7;
        s.aPaletteSym.shape()[1] = 300;
        s.aPaletteSym.fillColor()[2] = 25;
        s.aPaletteSym.fillColor()[3] = -3;
        s.aPaletteSym.fillPattern()[4] = 40;
        s.aPaletteSym.marking()[4] = 77;
        s.aPaletteSym.aMarkLetters[5] = static_cast<char>(0xFF);
        std::memset(s.aPaletteSymFile[6], 'B', 13);
        s.aPaletteSym.shape()[6] = 99;
        s.aPaletteSymPlace.aShapeTextVPlace()[7] = 40;
        s.aPaletteSymPlace.aShapeLinePattern()[7] = -4;
        s.aPaletteConn.connType()[1] = 300;
        s.aPaletteConn.fillPattern()[2] = 40;
        s.aPaletteConn.lineColor()[3] = -8;
        s.aPaletteVConn.shape()[2] = -5;
        s.aPaletteVConn.color()[3] = 77;
        s.aPaletteVConn.linePattern()[1] = 12;
    });
    {
        SCHED& s = S();
        // The lock comes before the first use of the symbol block pointers.
        LockChartBlocks();
        s.lpSym1[SymbolAt(s, 2, 2)].nSymShape = 300;
        s.lpSym1[SymbolAt(s, 2, 3)].nTextVPlace = 90;
        s.lpSym1[SymbolAt(s, 5, 0)].nDateHPlace = -30;
        s.lpSym2[SymbolAt(s, 5, 1)].fSymSize = 9e9f;
        s.lpSym1[SymbolAt(s, 5, 2)].nSymMonth = 0;
    }
    kit::AcceptAllBoxes(); // refusals and "Problem Processing Symbol", answered OK
    // The fixed seed and plain modulo draws give the same numbers on every run, so a failing round
    // can be repeated. Adding or moving a draw changes all later rounds.
    std::mt19937 random(3113);
    const int lists[] = {1000, 1001, 1002, 1005, 1006, 1009, 1011, 1012, 2003, 502};
    const int fields[] = {1002, 1500, 1501, 1502, 1600, 1601, 511, 503, 514};
    const char* const texts[] = {"", "  x", "\xff", "2/30/1991", "3/4/45", "25", "-1", "99999999", "abc", "0.05"};
    auto answer = [&](HWND dlg) {
        for (int id : lists) {
            HWND c = GetDlgItem(dlg, id);
            // One script serves five dialogs, so a control this dialog lacks is passed over, and a
            // present one about half the time.
            if (!c || random() % 2) continue;
            const int count = static_cast<int>(SendMessage(c, CB_GETCOUNT, 0, 0));
            // An empty list, or a control that answers with a negative error, must not reach the
            // modulo.
            if (count > 0) UserSelectItem(c, static_cast<int>(random() % static_cast<unsigned>(count)));
        }
        for (int id : fields)
            if (HWND c = GetDlgItem(dlg, id); c && random() % 3 == 0) UserSetEditText(c, texts[random() % 10]);
        if (random() % 4) SendMessage(dlg, WM_VSCROLL, random() % 2 ? SB_LINEUP : SB_LINEDOWN, 0);
        SendMessage(dlg, WM_COMMAND, random() % 3 ? IDOK : IDCANCEL, 0);
        // OK can be refused and leave the dialog up; Cancel then ends it, so the round cannot hang
        // in it.
        if (!IsDialogEnded(dlg)) SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    };
    for (int round = 0; round < 80; ++round) {
        kit::ExpectDialog("SymSel|ConnSel|VertConnSel|SYMTEXT|DSYMTEXT", kit::DialogScript().Do(answer));
        switch (random() % 4) {
        case 0: dblclick(ptSymEntry(static_cast<int>(random() % 16)), 0, toolbox()); break;
        case 1: dblclick(ptConnEntry(static_cast<int>(random() % 10)), 0, toolbox()); break;
        case 2: dblclick(ptLinkEntry(static_cast<int>(random() % 4)), 0, toolbox()); break;
        default: {
            const int line = random() % 2 ? 2 : 5;
            dblclick(ptSymbol(line, static_cast<int>(random() % (line == 2 ? 4 : 3))));
            break;
        }
        }
        kit::DropPendingDialogs();
        if (S().nTool >= TOOL_LINE) tool(TOOL_SELECT);
        if (round % 20 == 0) {
            InvalidateRect(toolbox(), nullptr, TRUE);
            repaint();
        }
        SCHED& s = S();
        // The limits are the last indexes of the 16, 10 and 4 entries clicked above.
        ASSERT_GE(s.nCurSymShape, 0);
        ASSERT_LE(s.nCurSymShape, 15);
        ASSERT_GE(s.nCurConnEntry, 0);
        ASSERT_LE(s.nCurConnEntry, 9);
        ASSERT_GE(s.nCurConnStyle, 0);
        ASSERT_LE(s.nCurConnStyle, 3);
    }
    repaint();
    // Without this count the sweep would pass even if no double-click opened a dialog.
    EXPECT_GT(kit::ShownDialogs().size(), 20u) << "the dialogs were reached";
}

} // namespace
