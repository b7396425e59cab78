// Drawing a box under the Qt host: real Qt mouse events on the main pane's widget.
#include "platform/qt/qt_host.h"

#include "chartwin/chart_modes.h"
#include "chartwin/drawobj_hit.h"
#include "core/current_chart.h"
#include "render/chart_mapping.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Drags out a box with the box tool on the main pane's widget, then judges the repainted picture
// by counting dark pixels: many along the box's edges, none where the pointer overshot. The
// fixture passes each mouse step through Qt, the core and Sync with pump(), and teardown ends the
// program before it uninstalls the host.
class DrawObjectsUnderQt : public kit::ProgramTest {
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pump() {
        QCoreApplication::processEvents();
        qthost::PumpCore();
        qthost::Sync();
    }
    HWND chart{};
};

// All three channels must be below 80: (79, 79, 79) is dark, (80, 0, 0) is not.
bool dark(QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; }

TEST_F(DrawObjectsUnderQt, TheBoxToolAddsABoxShownWithoutItsRubberBand) {
    const std::string path = WriteChart("qtbox.kq4", [](SCHED& s) { s.nZoom = 100; });
    qthost::Install();
    ASSERT_TRUE(Start({path}));
    qthost::PumpCore();
    qthost::Sync();
    chart = Charts().at(0);
    QWidget* w = qthost::WidgetOf(Chart(chart).hwndMainPane);
    ASSERT_NE(nullptr, w);
    SCHED& s = Chart(chart);
    // Set before the press, since the press is what begins the box.
    s.nTool = TOOL_BOX;
    // Inside one task-line row, so that no grid line crosses the box.
    const QPoint from(LogicalToDeviceX(4000), LogicalToDeviceY(5170)), to(LogicalToDeviceX(5000), LogicalToDeviceY(5280));
    kit::AdvanceClock(1000);
    qtkit::Press(w, from);
    pump();
    // The band goes beyond the end first and comes back: a trace would show out there.
    const QPoint beyond(to.x() + 40, to.y() + 30);
    for (int i = 1; i <= 6; ++i) {
        qtkit::MoveHeld(w, from + (beyond - from) * i / 6);
        pump();
    }
    qtkit::MoveHeld(w, to);
    pump();
    qtkit::Release(w, to);
    pump();
    SCHED& t = Chart(chart);
    ASSERT_EQ(0, t.nBoxObjLast);
    InvalidateRect(t.hwndMainPane, nullptr, TRUE);
    pump();
    const QImage shot = w->grab().toImage();
    int outline = 0;
    for (int x = from.x() + 5; x < to.x() - 5; ++x) outline += dark(shot.pixel(x, from.y())) + dark(shot.pixel(x, to.y()));
    // For a box 100 wide the loop reads 90 columns on two rows, 180 pixels; more than 176 must be
    // dark, so at most three may miss.
    EXPECT_GT(outline, (to.x() - from.x() - 10) * 2 - 4) << "the box's top and bottom edges";
    int stray = 0;
    // Forty columns to the right of the box, on the row where the band's bottom edge lay at its
    // furthest.
    for (int x = to.x() + 3; x < beyond.x() + 3; ++x) stray += dark(shot.pixel(x, beyond.y()));
    EXPECT_EQ(0, stray) << "no rubber band left where the pointer went";
}

} // namespace
