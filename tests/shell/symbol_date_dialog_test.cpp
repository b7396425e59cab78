// SYMDOPTS through the frame's command: the chart's symbol date format, stored at once,
// put back by Cancel.
#include "tests/kit/chart_harness.h"

#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/ui_driver.h"

namespace {

// Drives the dialog with scripted clicks and checks which number ends up in nSymDateFormat. Each
// test opens a chart with a chosen value, queues the script and then calls run(). The dialog has
// closed by the time SendMessage returns, so the checks after it see the final state.
class SymbolDateFormat : public kit::ChartHarness {
protected:
    void run() { SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLDATEFORMAT, 0); }
};

TEST_F(SymbolDateFormat, ADamagedFormatShowsAsMonthAndDayAndTheClockFollowsTheChoice) {
    Open([](SCHED& s) { s.nSymDateFormat = 9; });
    int during = 0;
    kit::ExpectDialog("SYMDOPTS", kit::DialogScript()
                                      .ExpectChecked(101, BST_CHECKED)
                                      .ExpectEnabled(502, false)
                                      .Click(98)
                                      .ExpectEnabled(502, true)
                                      .ExpectChecked(502, BST_CHECKED)
                                      .Do([&](HWND) { during = S().nSymDateFormat; })
                                      .Click(503)
                                      .Ok());
    // Cleared after Open, so the 1 expected below comes from the dialog's OK.
    S().bModified = 0;
    run();
    // Button 98 with 502 gives -2; moving from 502 to 503 then gives -4.
    EXPECT_EQ(-2, during) << "stored at once";
    EXPECT_EQ(-4, S().nSymDateFormat);
    EXPECT_EQ(1, S().bModified);
}

TEST_F(SymbolDateFormat, CancelPutsBackTheValueAtOpening) {
    Open([](SCHED& s) { s.nSymDateFormat = -4; });
    kit::ExpectDialog("SYMDOPTS", kit::DialogScript()
                                      .ExpectChecked(98, BST_CHECKED)
                                      .ExpectChecked(503, BST_CHECKED)
                                      .Click(105)
                                      .ExpectEnabled(503, false)
                                      .Cancel());
    S().bModified = 0;
    run();
    EXPECT_EQ(-4, S().nSymDateFormat);
    EXPECT_EQ(0, S().bModified);
    // Opens on the restored -4, so 503 is still checked: going from 98 to 97 under it turns -4
    // into -3.
    kit::ExpectDialog("SYMDOPTS", kit::DialogScript().Click(97).Ok());
    run();
    EXPECT_EQ(-3, S().nSymDateFormat);
}

} // namespace
