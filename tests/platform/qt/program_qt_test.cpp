// The whole program under the Qt host, offscreen: a chart named on the command line shows
// in the frame's Qt window with the full menu bar, the chart painted by the renderer.
#include "platform/qt/qt_host.h"

#include "core/palette.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "korbo-tests";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication* made = new QApplication(argc, argv);
    return *made;
}

class ProgramUnderQt : public kit::ProgramTest {
protected:
    void SetUp() override {
        qtApp();
        kit::ProgramTest::SetUp();
    }
    void TearDown() override {
        kit::ProgramTest::TearDown();
        if (qthost::Installed()) {
            kit::ResetUi();
            qthost::Sync();
            qthost::Uninstall();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ProgramUnderQt, TheChartShowsInTheFramesQtWindow) {
    const std::string path = WriteChart("shown.kq4", [](SCHED& s) { s.nBackColor = 15; });
    qthost::Install();
    ASSERT_TRUE(Start({path}));
    qthost::PumpCore();
    qthost::Sync();
    QWidget* top = qthost::TopLevelWidgetOf(hwndFrame);
    ASSERT_NE(nullptr, top);
    EXPECT_TRUE(top->isVisible());
    QMenuBar* bar = qthost::MenuBarOf(hwndFrame);
    ASSERT_NE(nullptr, bar);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_TRUE(titles.contains(" &View")) << titles.join("|").toStdString();
    EXPECT_TRUE(titles.contains("&Window"));
    // What the frame's widget shows: the core's picture of the frame and its children.
    Surface shot;
    ASSERT_TRUE(GrabWindow(hwndFrame, &shot));
    const uint32_t back = PixelFromColor(PaletteRGB(15));
    int hits = 0;
    for (int y = 0; y < shot.height(); y += 5)
        for (int x = 0; x < shot.width(); x += 5) hits += shot.pixel(x, y) == back;
    EXPECT_GT(hits, 100);
}

} // namespace
