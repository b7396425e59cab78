// The chart mouse under the Qt host: real Qt mouse events on the main pane's widget.
#include "platform/qt/qt_host.h"

#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/dates.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "platform/dlg.h"
#include "tests/kit/builder.h"
#include "platform/menu.h"
#include "render/chart_mapping.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/main_menu.h"
#include "shell/status_bar.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class ChartMouseUnderQt : public kit::ProgramTest {
protected:
    void TearDown() override {
        // The chart's changes are not saved: no question box under the Qt host.
        if (chart && IsWindow(chart)) Chart(chart).bModified = 0;
        kit::ProgramTest::TearDown();
        // A test that failed before installing the host comes here too, so its presence is checked
        // first.
        if (qthost::Installed()) {
            kit::ResetUi();
            qthost::Sync();
            qthost::Uninstall();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens a saved chart and returns the widget of its main pane. ASSERT cannot be used in a
    // function that returns a value, so failures are just recorded here and callers check the
    // pointer before using it.
    QWidget* openPane(SCHED& (*)(SCHED&) = nullptr) {
        const std::string path = WriteChart("qtmouse.kq4", [](SCHED& s) {
            s.bHourly = 0;
            s.nZoom = 100;
        });
        qthost::Install();
        EXPECT_TRUE(Start({path}));
        qthost::PumpCore();
        qthost::Sync();
        chart = Charts().at(0);
        QWidget* w = qthost::WidgetOf(Chart(chart).hwndMainPane);
        EXPECT_NE(nullptr, w);
        return w;
    }
    // Qt's events go first, so that messages they cause are handled by PumpCore in the same round,
    // and Sync follows the result.
    void pump() {
        QCoreApplication::processEvents();
        qthost::PumpCore();
        qthost::Sync();
    }
    // The first pane x whose readout gives the date.
    int xOf(int month, int day) {
        SCHED& s = Chart(chart);
        // Tries the columns from left to right through the program's own readout, so the test
        // needs no date arithmetic of its own. The year is not compared, and xDatePointer and
        // dtShared keep the values of the last try.
        for (int x = LogicalToDeviceX(s.nDateLeft) + 1; x < LogicalToDeviceX(s.nDateRight); ++x) {
            xDatePointer = static_cast<int16_t>(x);
            ReadoutFromPointer();
            if (dtShared.nMonth == month && dtShared.nDay == day) return x;
        }
        // The date is not in the shown range. Callers require a positive x before they click.
        return -1;
    }
    // Null until a chart is open, which is why TearDown tests it first.
    HWND chart{};
};

TEST_F(ChartMouseUnderQt, APressNineMovesAndAReleaseAddASymbol) {
    QWidget* w = openPane();
    ASSERT_NE(nullptr, w);
    SCHED& s = Chart(chart);
    // lpTaskLines is read after the lock. The same is done again after the drag, before the new
    // symbol is looked up.
    LockChartBlocks();
    const int y = LogicalToDeviceY(s.lpTaskLines[3].nLineY);
    const int from = xOf(2, 1), to = xOf(3, 15);
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    qtkit::Press(w, QPoint(from, y));
    pump();
    for (int i = 1; i <= 9; ++i) {
        // Multiplying before dividing makes the last move land on the target: from 100 to 200,
        // step 1 is at 111 and step 9 at exactly 200.
        qtkit::MoveHeld(w, QPoint(from + (to - from) * i / 9, y));
        pump();
    }
    qtkit::Release(w, QPoint(to, y));
    pump();
    SCHED& t = Chart(chart);
    LockChartBlocks();
    // nLastSym is the index of the last symbol, so 0 means there is one. It is an ASSERT because
    // symbol 0 is looked up next.
    ASSERT_EQ(0, t.lpTaskLines[3].nLastSym);
    const SYM1& a = t.lpSym1[SymbolAt(t, 3, 0)];
    EXPECT_EQ(3, a.nSymMonth);
    EXPECT_EQ(15, a.nSymDay);
    // xOf matched month and day alone, so the year is checked here.
    EXPECT_EQ(1991, a.nSymYear);
    // The widget shows the symbol once the pane has painted it.
    InvalidateRect(t.hwndMainPane, nullptr, TRUE);
    pump();
    const QImage shot = w->grab().toImage();
    int ink = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            // Looks at 17 by 17 pixels round the release point. Clamping keeps the coordinates
            // inside the image near an edge.
            const QRgb p = shot.pixel(std::clamp(to + dx, 0, shot.width() - 1), std::clamp(y + dy, 0, shot.height() - 1));
            // Counts a pixel whose green exceeds its red by more than 40. White, grey and black
            // have equal parts and add nothing.
            ink += qGreen(p) > qRed(p) + 40;
        }
    EXPECT_GT(ink, 5) << "the green symbol of the palette's first entry";
}

TEST_F(ChartMouseUnderQt, ARightClickGoesToFitInWindow) {
    QWidget* w = openPane();
    ASSERT_NE(nullptr, w);
    // Moves the clock on, so that the press is not joined to an earlier click as a double-click.
    kit::AdvanceClock(1000);
    qtkit::Press(w, QPoint(300, 200), Qt::RightButton);
    pump();
    qtkit::Release(w, QPoint(300, 200), Qt::RightButton);
    pump();
    // openPane stored a zoom of 100, so the 0 comes from the click.
    EXPECT_EQ(0, Chart(chart).nZoom);
    EXPECT_TRUE(kit::FindMenuItem(hMainMenu, CMD_ZOOMFIT).checked);
}

TEST_F(ChartMouseUnderQt, AQtClickOnTheToolboxChoosesTheTextToolAndTheCaptionMovesIt) {
    QWidget* pane = openPane();
    ASSERT_NE(nullptr, pane);
    const HWND toolbox = Chart(chart).hwndToolbox;
    QWidget* w = qthost::WidgetOf(toolbox);
    ASSERT_NE(nullptr, w);
    // The widget shows the whole window: the client area starts under the caption.
    RECT wr, cr;
    GetWindowRect(toolbox, &wr);
    POINT origin{0, 0};
    ClientToScreen(toolbox, &origin);
    // Offset from the widget's corner to the client area. Its y is the height of the strip above,
    // and half of that puts the later press on the caption.
    const QPoint client(origin.x - wr.left, origin.y - wr.top);
    GetClientRect(toolbox, &cr);
    kit::AdvanceClock(1000);
    qtkit::Click(w, client + QPoint(66, 12));
    pump();
    EXPECT_EQ(2, Chart(chart).nTool);
    EXPECT_EQ(theProgram.hcurIBeam, hCursorCurrent);

    const int x0 = Chart(chart).nToolboxX, y0 = Chart(chart).nToolboxY;
    kit::AdvanceClock(1000);
    // Each point is placed from where the pointer started, as the widget moves under it.
    const QPoint start = w->mapToGlobal(QPoint(40, client.y() / 2));
    qtkit::Press(w, w->mapFromGlobal(start));
    pump();
    for (int i = 1; i <= 4; ++i) {
        // Four steps of -10 and +5 end at -40 and +20, the distance the toolbox must have moved.
        qtkit::MoveHeld(w, w->mapFromGlobal(start + QPoint(-10 * i, 5 * i)));
        pump();
    }
    qtkit::Release(w, w->mapFromGlobal(start + QPoint(-40, 20)));
    pump();
    EXPECT_EQ(x0 - 40, Chart(chart).nToolboxX);
    EXPECT_EQ(y0 + 20, Chart(chart).nToolboxY);
}

TEST_F(ChartMouseUnderQt, AQtDoubleClickOnASymbolOpensItsTextDialog) {
    const std::string path = WriteChart("qtsymtext.kq4", [](SCHED& s) {
        s.bHourly = 0;
        s.nZoom = 100;
        kit::ChartBuilder().Symbol(3, kit::SymbolSpec{1, 12, 0, 0, 2, 1, 1991});
    });
    qthost::Install();
    ASSERT_TRUE(Start({path}));
    qthost::PumpCore();
    qthost::Sync();
    chart = Charts().at(0);
    QWidget* w = qthost::WidgetOf(Chart(chart).hwndMainPane);
    ASSERT_NE(nullptr, w);
    SCHED& s = Chart(chart);
    LockChartBlocks();
    const int y = LogicalToDeviceY(s.lpTaskLines[3].nLineY);
    const int x = xOf(2, 1);
    ASSERT_GT(x, 0);
    // The dialog is answered through its Qt view: a click into the first text line, typed
    // text and a click on OK, as a user does.
    bool answered = false;
    // The hook has to close the dialog itself. A failing ASSERT leaves just the lambda, and
    // answered then stays false.
    SetModalDialogHook([&](HWND dlg, const std::string& name) {
        EXPECT_EQ("SYMTEXT", name);
        qthost::Sync();
        QWidget* line = qthost::WidgetOf(GetDlgItem(dlg, 1500));
        QWidget* ok = qthost::WidgetOf(GetDlgItem(dlg, IDOK));
        ASSERT_TRUE(line && ok);
        qtkit::Click(line);
        pump();
        qtkit::Type(line, "from Qt");
        pump();
        qtkit::Click(ok);
        pump();
        answered = IsDialogEnded(dlg);
    });
    kit::AdvanceClock(1000);
    qtkit::Click(w, QPoint(x, y));
    pump();
    // The clock is not moved between the two clicks, so they count as one double-click.
    qtkit::Click(w, QPoint(x, y)); // the second click of a double-click
    pump();
    // False when the dialog did not open, or when the click on OK did not end it.
    EXPECT_TRUE(answered);
    SCHED& t = Chart(chart);
    char text[180] = {};
    LockChartBlocks();
    GetSymbolText(SymbolAt(t, 3, 0), text);
    EXPECT_STREQ("from Qt", text);
}

TEST_F(ChartMouseUnderQt, QtClicksOnTheSpinControlStepTheCustomSymbolSize) {
    QWidget* pane = openPane();
    ASSERT_NE(nullptr, pane);
    Chart(chart).bCustomSymbolSize = 1;
    // Start value for the sum checked below: three clicks up and one down are two steps net, so
    // 1.0 becomes 1.20 at 0.1 a step.
    Chart(chart).dSymbolSize = 1.0;
    std::string shown;
    SetModalDialogHook([&](HWND dlg, const std::string& name) {
        EXPECT_EQ("SYMCUSTSIZE", name);
        qthost::Sync();
        QWidget* spin = qthost::WidgetOf(GetDlgItem(dlg, 505));
        QWidget* ok = qthost::WidgetOf(GetDlgItem(dlg, IDOK));
        ASSERT_TRUE(spin && ok);
        for (int i = 0; i < 3; ++i) {
            kit::AdvanceClock(1000); // three clicks, not a double-click
            // Two pixels from the top is in the upper half, which steps the value up.
            qtkit::Click(spin, QPoint(spin->width() / 2, 2));
            pump();
        }
        kit::AdvanceClock(1000);
        // Three pixels from the bottom is in the lower half, which steps it down.
        qtkit::Click(spin, QPoint(spin->width() / 2, spin->height() - 3));
        pump();
        char text[16] = {};
        // Read before the click on OK, while the dialog is still open.
        GetDlgItemText(dlg, 502, text, sizeof text);
        shown = text;
        qtkit::Click(ok);
        pump();
    });
    // The call returns after the modal dialog has ended, so shown is set by then. If no dialog
    // came up it stays empty and the comparison fails.
    SendMessage(hwndFrame, WM_COMMAND, CMD_SYMSIZECUSTOM, 0);
    EXPECT_EQ("1.20", shown);
    // Steps of 0.1 are not exact in binary, so the stored size is compared with a tolerance.
    EXPECT_NEAR(1.2, Chart(chart).dSymbolSize, 1e-6);
}

} // namespace
