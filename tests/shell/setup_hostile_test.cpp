// Every dialog of the grid, chart element and legend entry commands opened and closed
// (OK and Cancel), and both click routines, over hostile chart states: nothing crashes,
// nothing is written outside the chart's arrays, nothing blocks.
#include "tests/shell/program_fixture.h"

#include "chartwin/edit_state.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/vert_grid.h"
#include "platform/dlg.h"
#include "shell/commands.h"
#include "shell/element_dialogs.h"
#include "shell/grid_dialogs.h"
#include "shell/legend_entry.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

namespace {

using kit::DialogScript;

class HostileSetup : public kit::ProgramTest {
protected:
    SCHED& S() { return Chart(ActiveChart()); }
    // Sets values below and above what the chart's arrays hold, such as -3, 99 and 9000 used as
    // indexes. It runs again before each round, because an OK in one round may have written over
    // the damage.
    void Damage() {
        SCHED& s = S();
        s.aHorzGrid[1] = 9;
        s.aHorzGrid[2] = 25;
        LockChartBlocks();
        for (int line : {0, 1, 2}) {
            TASKLINE& t = s.lpTaskLines[line];
            t.nGridStyle = 2, t.nGridColor = -7, t.nGridDate = 2, t.nGridSpare = -7, t.nGridLeft = 2, t.nGridRight = -7;
        }
        // The last selected index claims 61 selected lines. The list behind it holds -3 first and
        // 9000 everywhere else, so code that trusts either the count or an entry leaves its array.
        s.nSelLineLast = 60;
        s.aSelLines.fill(9000);
        s.aSelLines[0] = -3;
        for (int u = 0; u < 10; ++u) {
            VERTGRIDWORDS w = VertGridWords(s, GRIDUNIT(u));
            *w.lineType = 7;
            *w.frequency = -3;
            *w.color = 99;
        }
        s.nCurDateLineWidth = 9;
        s.nCurDateLineStyle = 5;
        s.dtAsOf = DATEREC{13, 40, 1996, 0};
        s.bAsOfSet = 1;
        nActiveFreeText = 40;
        nSelHeadSide = 4;
        nClickColumn = 7;
        nClickSide = 1;
        s.nSelLegend = 40;
        s.nLegendLast = 14;
        for (size_t e = 0; e < 15; ++e) {
            s.aLegendEntryX[e] = -32768;
            s.aLegendEntryY[e] = -32768;
            s.aLegendPick.symbol1Entry()[e] = -5;
            s.aLegendPick.symbol2Entry()[e] = 99;
            s.aLegendPick.connectorEntry()[e] = 99;
            // The 50 bytes are filled without a terminating zero, so a reader cannot count on
            // finding the end of the text inside them.
            std::memset(s.aLegendText1[e], 'x', 50);
        }
        s.aPaletteSym.shape()[0] = 99;
        std::memset(s.aPaletteSymFile[0], 'F', 13);
        s.nFrameColor = -4;
        s.nBackColor = 300;
        s.nFrameThickness = 40;
    }
    // Opens the dialog twice, first leaving by OK and then by Cancel. The script has to be queued
    // before DialogBox, which returns only once the dialog has closed. The Cancel pass starts from
    // whatever the OK pass left in the chart.
    void OpenAndClose(const char* name, DLGPROC proc, int ok, int cancel) {
        for (int button : {ok, cancel}) {
            kit::ExpectDialog(name, DialogScript().Click(button));
            DialogBox(hInstance, name, S().hwndChart, proc);
        }
    }
};

TEST_F(HostileSetup, DialogsAndClicksOverDamagedCharts) {
    ASSERT_TRUE(Start());
    kit::ChartBuilder().Lines(5);
    // An outline file named as the palette's custom symbol that is a FIFO: never opened
    // for reading in a way that blocks.
    const std::filesystem::path symbols = std::filesystem::path(DriveC()) / "korbo" / "symbols";
    std::filesystem::create_directories(symbols);
    // Opening a FIFO for reading normally waits until a writer comes, and none ever does here, so
    // a plain open would hang the test instead of failing it.
    mkfifo((symbols / "PIPE.KSO").c_str(), 0600);
    // The active free text is 40 after Damage, so it lies beyond the last one in both cases: -1
    // and 3.
    for (int16_t freeTextLast : {int16_t(-1), int16_t(3)}) {
        // One selection below the first line, one far past the last and one on a real line, so
        // that both the refusing and the working paths of the dialogs run.
        for (int16_t selected : {int16_t(-1), int16_t(9000), int16_t(1)}) {
            Damage();
            S().nFreeTextLast = freeTextLast;
            S().Select_LineNo = selected;
            // Damage fills file name 0 with 13 letters and no terminator. Entry 1 gets the FIFO's
            // name instead, together with the same out-of-range shape 99.
            std::strcpy(S().aPaletteSymFile[1], "PIPE.KSO");
            S().aPaletteSym.shape()[1] = 99;
            // The same dialog procedure serves both horizontal grid dialogs, and this flag has to
            // match the dialog name opened next.
            bHorzGridChart = 1;
            OpenAndClose("HORZGRID", HorzGridDlgProc, kGridOk, kGridCancel);
            bHorzGridChart = 0;
            OpenAndClose("HORZGRIDLINE", HorzGridDlgProc, kGridOk, kGridCancel);
            OpenAndClose("VERTGRID", VertGridDlgProc, kGridOk, kGridCancel);
            OpenAndClose("CURDATE", CurDateDlgProc, kCurDateOk, kCurDateCancel);
            OpenAndClose("FREETEXT", FreeTextDlgProc, IDOK, IDCANCEL);
            OpenAndClose("COLHEAD", ColHeadDlgProc, IDOK, IDCANCEL);
            OpenAndClose("DESCEDIT", DescEditDlgProc, IDOK, IDCANCEL);
            OpenAndClose("FRAME", FrameDlgProc, IDOK, IDCANCEL);
            bLegendEntryIsNew = 1;
            OpenAndClose("LEGEDIT", LegEditDlgProc, IDOK, IDCANCEL);
            // Damage set the selected entry to 40. After the dialog has run it must lie within the
            // 15 entries, 0 to 14.
            EXPECT_GE(S().nSelLegend, 0);
            EXPECT_LE(S().nSelLegend, 14);
            S().nLegendLast = 14;
            LegendEntryClick(S().hwndMainPane, 100, 100, WM_LBUTTONDOWN);
            // Only the double click is given a dialog to expect. The single click just before it
            // runs with none queued.
            kit::ExpectDialog("LEGEDIT", DialogScript().Ok());
            LegendEntryClick(S().hwndMainPane, 100, 100, WM_LBUTTONDBLCLK);
            AsOfDateClick(S().hwndMainPane, WM_LBUTTONDOWN);
            kit::ExpectDialog("CURDATE", DialogScript().Click(kCurDateCancel));
            AsOfDateClick(S().hwndMainPane, WM_LBUTTONDBLCLK);
            // The last entry now claims to be 40 while the arrays are filled for 15, so the hit
            // test has to limit its own search to stay within 0 to 14.
            S().nLegendLast = 40;
            EXPECT_GE(LegendHitTest(0, 0), 0);
            EXPECT_LE(LegendHitTest(0, 0), 14);
            // Nothing reached the lines past the chart.
            LockChartBlocks();
            for (int line = 3; line <= S().nLastLine; ++line)
                EXPECT_EQ(-1, S().lpTaskLines[line].nGridStyle) << line;
            Pump();
        }
    }
}

} // namespace
