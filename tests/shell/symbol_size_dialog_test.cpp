// SYMCUSTSIZE through the "Symbol Size" menu's Custom item: the range, its messages and
// the spin arrows.
#include "tests/kit/chart_harness.h"

#include "platform/ctl_scrollbar.h"
#include "platform/dlg.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"

namespace {

// Checks how the custom size dialog reads, limits and steps the number in field 502, and what it
// leaves in dSymbolSize. Typed values are tested through OK, the arrows first by sending scroll
// messages to the dialog and then by real presses on the spin control. Every script is queued
// before run() sends the menu command.
class CustomSymbolSize : public kit::ChartHarness {
protected:
    void run() { SendMessage(hwndFrame, WM_COMMAND, CMD_SYMSIZECUSTOM, 0); }
    static kit::DialogScript::Step spin(UINT code) {
        // Captures the code by value, because the step runs later, when the dialog is open and
        // spin() has long returned.
        return [code](HWND dlg) { SendMessage(dlg, WM_VSCROLL, code, 0); };
    }
};

TEST_F(CustomSymbolSize, TheLimitsAreInclusiveAndOutsideValuesAreRefused) {
    Open();
    struct Case {
        const char* text;
        const char* refusal; // nullptr: accepted
        double stored;
    };
    const Case cases[] = {
        {"0.1", nullptr, 0.1},
        {"5.0", nullptr, 5.0},
        {" 2.5x", nullptr, 2.5},
        {"0.05", "Size less than .1 not allowed", 0},
        {"5.01", "Size greater than 5.0 not allowed", 0},
        {"abc", "Size less than .1 not allowed", 0},
    };
    for (const Case& c : cases) {
        // Neither value matches an expected result, so leftovers from the previous round cannot
        // pass the checks.
        S().dSymbolSize = 1.0;
        S().bCustomSymbolSize = 0;
        kit::DialogScript script;
        script.SetText(502, c.text);
        if (c.refusal) {
            // The refusal leaves the dialog open, so the script corrects the text to 1.5 and the
            // OK added below closes it. For "abc" the message is the one for too small a number.
            // In " 2.5x" the blank and the trailing letter are ignored.
            kit::ExpectBox(c.refusal, "Korbo");
            script.Ok().SetText(502, "1.5");
        }
        kit::ExpectDialog("SYMCUSTSIZE", script.Ok());
        run();
        const double want = c.refusal ? 1.5 : c.stored;
        EXPECT_NEAR(want, S().dSymbolSize, 1e-6) << c.text;
        EXPECT_EQ(1, S().bCustomSymbolSize);
    }
}

TEST_F(CustomSymbolSize, TheSpinStepsByATenthWithinTheRange) {
    Open([](SCHED& s) {
        s.bCustomSymbolSize = 1;
        s.dSymbolSize = 1.25;
    });
    // An empty field steps up to 0.10, the lower limit. From 4.95 a full step would give 5.05, so
    // it stops at 5.00 and stays there on the next one; the step down then counts from 5.00 and
    // gives 4.90.
    kit::ExpectDialog("SYMCUSTSIZE", kit::DialogScript()
                                         .ExpectText(502, "1.25")
                                         .SetText(502, "")
                                         .Do(spin(SB_LINEUP))
                                         .ExpectText(502, "0.10")
                                         .SetText(502, "4.95")
                                         .Do(spin(SB_LINEUP))
                                         .ExpectText(502, "5.00")
                                         .Do(spin(SB_LINEUP))
                                         .ExpectText(502, "5.00")
                                         .Do(spin(SB_LINEDOWN))
                                         .ExpectText(502, "4.90")
                                         .Cancel());
    run();
    EXPECT_DOUBLE_EQ(1.25, S().dSymbolSize) << "Cancel keeps the size";
}

TEST_F(CustomSymbolSize, TheSpinControlsArrowsStepAndRepeatWhileHeld) {
    Open([](SCHED& s) {
        s.bCustomSymbolSize = 1;
        s.dSymbolSize = 1.0;
    });
    HWND spinCtl{};
    auto at = [&](bool up) {
        RECT rc;
        GetClientRect(spinCtl, &rc);
        // Two points near the top and bottom edges, one on each arrow. The bottom of a client
        // rectangle lies just outside it, so bottom - 3 is still inside.
        return POINT{rc.right / 2, up ? 2 : rc.bottom - 3};
    };
    kit::ExpectDialog("SYMCUSTSIZE",
                      kit::DialogScript()
                          .Do([&](HWND dlg) { spinCtl = GetDlgItem(dlg, 505); })
                          .Do([&](HWND) { kit::Click(spinCtl, at(true)); })
                          .ExpectText(502, "1.10")
                          .Do([&](HWND) { kit::Click(spinCtl, at(false)); })
                          .Do([&](HWND) { kit::Click(spinCtl, at(false)); })
                          .ExpectText(502, "0.90")
                          // Held: a step at once, then after the delay one every interval.
                          .Do([&](HWND) {
                              // From 0.90 the press gives 1.00, the delay 1.10 and the interval
                              // 1.20. The queue is pumped after each advance so that a due repeat
                              // is handled before the clock moves on.
                              kit::Press(spinCtl, at(true));
                              kit::AdvanceClock(kScrollRepeatDelayMs);
                              kit::PumpUntilIdle();
                              kit::AdvanceClock(kScrollRepeatMs);
                              kit::PumpUntilIdle();
                          })
                          .ExpectText(502, "1.20")
                          .Do([&](HWND) {
                              kit::Release(spinCtl, at(true));
                              // Three more delays would bring further steps if releasing the
                              // button had not ended the repeat.
                              kit::AdvanceClock(kScrollRepeatDelayMs * 3);
                              kit::PumpUntilIdle();
                          })
                          .ExpectText(502, "1.20")
                          .Ok());
    run();
    EXPECT_NEAR(1.2, S().dSymbolSize, 1e-6);
}

} // namespace
