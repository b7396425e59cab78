// The whole program under the Qt host, offscreen: a chart named on the command line shows
// in the frame's Qt window with the full menu bar, the chart painted by the renderer.
#include "platform/qt/qt_host.h"

#include "core/palette.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ProgramUnderQt : public kit::ProgramTest {
protected:
    void SetUp() override {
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

#include "platform/menu.h"
#include "platform/profile.h"
#include "shell/button_bar_state.h"
#include "shell/main_menu.h"
#include "shell/status_notice.h"

#include <QMenu>

namespace {

// The share of pixels of row y of a picture in the given colour.
double rowShare(const Surface& img, int y, uint32_t pixel) {
    int hits = 0;
    for (int x = 0; x < img.width(); ++x) hits += img.pixel(x, y) == pixel;
    return img.width() ? static_cast<double>(hits) / img.width() : 0.0;
}

TEST_F(ProgramUnderQt, TheProgramRunsAChartThroughTheQtMenuBarAndEnds) {
    const std::string path = WriteChart("plan.kq4");
    qthost::Install();
    ASSERT_TRUE(Start({path}));
    qthost::PumpCore();
    qthost::Sync();
    QMenuBar* bar = qthost::MenuBarOf(hwndFrame);
    ASSERT_NE(nullptr, bar);
    QStringList popups;
    QAction* view = nullptr;
    for (QAction* a : bar->actions()) {
        if (!a->menu()) continue;
        popups << a->text();
        if (a->text() == " &View") view = a;
    }
    EXPECT_EQ((QStringList{"&File", " &Edit", " &Setup", " &Text", " &View", "&Window", "&Help"}), popups);
    ASSERT_EQ(1u, Charts().size());
    HWND chart = Charts()[0];
    char title[300];
    GetWindowText(chart, title, sizeof title);
    EXPECT_STREQ(path.c_str(), title);
    EXPECT_TRUE(IsZoomed(chart));

    // The main pane: white paper and dark ink.
    SCHED& s = Chart(chart);
    const Surface* img = GetWindowSurface(s.hwndMainPane);
    ASSERT_NE(nullptr, img);
    int white = 0, ink = 0, seen = 0;
    for (int y = 0; y < img->height(); y += 2)
        for (int x = 0; x < img->width(); x += 2, ++seen) {
            const uint32_t c = ColorFromPixel(img->pixel(x, y));
            white += c == 0xFFFFFFu;
            ink += (c & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && ((c >> 16) & 0xFF) < 80;
        }
    EXPECT_GT(white, seen / 2);
    EXPECT_GT(ink, 20);

    // The two bars in button face at their computed heights.
    Surface shot;
    ASSERT_TRUE(GrabWindow(hwndButtonBar, &shot));
    EXPECT_EQ(nButtonBarHeight, shot.height());
    const uint32_t face = PixelFromColor(GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(rowShare(shot, shot.height() - 2, face), 0.5);
    ASSERT_TRUE(GrabWindow(hwndStatusBar, &shot));
    EXPECT_EQ(nStatusBarHeight, shot.height());
    EXPECT_GT(rowShare(shot, 1, face), 0.5);

    // View > 50 % through the menu bar.
    ASSERT_NE(nullptr, view);
    QAction* fifty = nullptr;
    for (QAction* a : view->menu()->actions())
        if (a->text() == "&50 %") fifty = a;
    ASSERT_NE(nullptr, fifty);
    const int paints = GetWindowPaintCount(s.hwndMainPane);
    fifty->trigger();
    qthost::PumpCore();
    Pump();
    SCHED& after = Chart(chart);
    EXPECT_EQ(50, after.nZoom);
    EXPECT_EQ(MF_CHECKED, GetMenuState(hMainMenu, 552, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_GT(GetWindowPaintCount(after.hwndMainPane), paints);

    // Closing the frame ends the program with 0 and keeps the chart in the recent files.
    PostMessage(hwndFrame, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(quit);
    EXPECT_EQ(0, QuitCode());
    End();
    char file1[300];
    GetPrivateProfileString("Opened Files", "File1", "", file1, sizeof file1, "Korbo.Ini");
    EXPECT_STREQ(path.c_str(), file1);
}

} // namespace

namespace {

// The welcome box as Qt shows it, offscreen: Qt's grab of the box's own window holds its
// button face and the title's ink in the panel right of the icon.
TEST_F(ProgramUnderQt, TheWelcomeBoxShowsItsFaceAndTitle) {
    qthost::Install();
    ASSERT_TRUE(Start({}));
    qthost::PumpCore();
    ASSERT_TRUE(IsWindow(hwndWelcomeBox));
    QWidget* top = qthost::TopLevelWidgetOf(hwndWelcomeBox);
    ASSERT_NE(nullptr, top);
    const QImage own = top->grab().toImage();
    const QRgb face = qRgb(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                           GetBValue(GetSysColor(COLOR_BTNFACE)));
    int faces = 0, ink = 0, seen = 0;
    for (int y = 3; y < own.height() - 3; ++y)
        for (int x = 3; x < own.width() - 3; ++x, ++seen) faces += own.pixel(x, y) == face;
    for (int y = 3; y < 3 + own.height() / 5; ++y)
        for (int x = own.width() * 35 / 100; x < own.width() - 10; ++x) ink += qGray(own.pixel(x, y)) < 80;
    EXPECT_GT(faces, seen / 2);
    EXPECT_GT(ink, 30) << "the title's ink";
}

} // namespace
