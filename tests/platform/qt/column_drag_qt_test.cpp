// A column-width drag under the Qt host: real Qt mouse events on the main pane's widget.
#include "platform/qt/qt_host.h"

#include "core/chart_blocks.h"
#include "core/sched.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Starts the program on a chart at zoom 100, drags the right edge of column 0 with Qt mouse events
// and checks both the stored width and the widget's picture. The fixture keeps the chart's handle
// so that teardown can clear bModified, and it tears the program down while the host is still
// installed. Each mouse step is followed by pump(), which runs Qt's events, then the core's
// messages, then Sync.
class ColumnDragUnderQt : public kit::ProgramTest {
  protected:
    void TearDown() override {
        if (chart && IsWindow(chart)) Chart(chart).bModified = 0;
        kit::ProgramTest::TearDown();
        if (qthost::Installed()) {
            kit::ResetUi();
            qthost::Sync();
            qthost::Uninstall();
        }
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions pending outside an event loop, so they are
        // flushed here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pump() {
        QCoreApplication::processEvents();
        qthost::PumpCore();
        qthost::Sync();
    }
    HWND chart{};
};

TEST_F(ColumnDragUnderQt, DraggingTheInnerBorderChangesTheWidthAndLeavesNoBand) {
    const std::string path = WriteChart("qtcolumns.kq4", [](SCHED& s) { s.nZoom = 100; });
    qthost::Install();
    ASSERT_TRUE(Start({path}));
    pump();
    chart = Charts().at(0);
    SCHED& s = Chart(chart);
    QWidget* w = qthost::WidgetOf(s.hwndMainPane);
    ASSERT_NE(nullptr, w);
    InvalidateRect(s.hwndMainPane, nullptr, TRUE);
    pump();
    const QImage clean = w->grab().toImage();
    SCHED& c = Chart(chart);
    const int edge = LogicalToDeviceX(c.nColRightX[0]) - c.nScrollX * nScrollUnitX;
    const int y = LogicalToDeviceY(c.nLinesTop) + 40 - c.nScrollY * nScrollUnitY;
    const int to = edge + 30;
    kit::AdvanceClock(1000);
    qtkit::Press(w, QPoint(edge - 2, y));
    pump();
    for (int i = 1; i <= 6; ++i) {
        // The offsets run 5, 10, 16, 21, 26, 32, so the last move lands on edge + 30, where the
        // button is released.
        qtkit::MoveHeld(w, QPoint(edge - 2 + 32 * i / 6, y));
        pump();
    }
    qtkit::Release(w, QPoint(to, y));
    pump();
    SCHED& after = Chart(chart);
    // Logical units over 10000, times the chart's width: a distance of 2500 in a chart 10 wide
    // makes 2.5.
    const double expected = std::abs(DeviceToLogicalX(static_cast<int16_t>(to + 1)) - after.nColLeftX[0]) / 10000.0 *
                            after.dChartWidth;
    EXPECT_NEAR(expected, after.fLeftColWidth[0], 1e-5);
    EXPECT_GT(after.fLeftColWidth[0], 1.2f);
    // Repainted, the widget shows the wider column and no band: a repaint draws the same.
    InvalidateRect(after.hwndMainPane, nullptr, TRUE);
    pump();
    const QImage shown = w->grab().toImage();
    InvalidateRect(after.hwndMainPane, nullptr, TRUE);
    pump();
    EXPECT_EQ(w->grab().toImage(), shown);
    EXPECT_NE(clean, shown) << "the column is wider";
}

} // namespace
