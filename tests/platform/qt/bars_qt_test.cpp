// The button bar and the toolbar switch under the Qt host, offscreen: a held button shows
// its down face and its help in the status bar before the release; View > Toolbar hides
// the bar's widget and the MDI client takes its place.
#include "platform/qt/qt_host.h"

#include "platform/dlg.h"
#include "platform/gdi_test.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class BarsUnderQt : public kit::ProgramTest {
protected:
    // The host is installed before Start, and the pump and Sync follow it, so that a test finds
    // widgets for the opened windows.
    void SetUp() override {
        kit::ProgramTest::SetUp();
        qthost::Install();
        ASSERT_TRUE(Start());
        qthost::PumpCore();
        qthost::Sync();
    }
    // Also runs after a failed SetUp, hence the check for an installed host. The host is removed
    // after the program's own teardown, the UI reset and a last Sync.
    void TearDown() override {
        GdiLogAll(false);
        kit::ProgramTest::TearDown();
        if (qthost::Installed()) {
            kit::ResetUi();
            qthost::Sync();
            qthost::Uninstall();
        }
        QCoreApplication::processEvents();
        // processEvents does not carry out deleteLater requests outside a running event loop, so
        // they are sent on their own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Several rounds give work that one queue posts to the other a chance to be handled.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            qthost::PumpCore();
            QCoreApplication::processEvents();
        }
        qthost::Sync();
    }
};

TEST_F(BarsUnderQt, AHeldButtonShowsItsDownFaceAndHelpBeforeTheRelease) {
    const HWND button = GetDlgItem(hwndButtonBar, CMD_NEW);
    QWidget* view = qthost::WidgetOf(button);
    ASSERT_NE(nullptr, view);
    Surface up;
    ASSERT_TRUE(GrabWindow(button, &up));
    // The up face is lit at its top-left corner.
    EXPECT_EQ(PixelFromColor(RGB(255, 255, 255)), up.pixel(0, 0));
    GdiLogAll(true);
    // Drops earlier calls, so a help text found below was drawn after the press.
    GdiClearCallLog();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    settle();
    Surface down;
    ASSERT_TRUE(GrabWindow(button, &down));
    EXPECT_EQ(PixelFromColor(RGB(0, 0, 0)), down.pixel(0, 0)) << "the down face is sunken";
    bool help = false;
    for (const GdiCall& c : GdiCallsNamed("DrawText")) help = help || c.text == "Start a new file";
    EXPECT_TRUE(help);
    EXPECT_EQ(1u, Charts().size()) << "nothing happens before the release";
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    settle();
    Pump();
    // The program starts with one chart, and the completed click makes it 1 + 1.
    EXPECT_EQ(2u, Charts().size());
}

TEST_F(BarsUnderQt, ViewToolbarHidesTheBarAndTheClientGrows) {
    QWidget* bar = qthost::WidgetOf(hwndButtonBar);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->isVisible());
    RECT before;
    GetWindowRect(hwndMDIClient, &before);
    QAction* toolbar = nullptr;
    // The match is on the exact Qt text, with its leading blank and the & marks.
    for (QAction* popup : qthost::MenuBarOf(hwndFrame)->actions())
        if (popup->menu() && popup->text() == " &View")
            for (QAction* a : popup->menu()->actions())
                if (a->text() == "T&oolbar") toolbar = a;
    ASSERT_NE(nullptr, toolbar);
    toolbar->trigger();
    settle();
    Pump();
    qthost::Sync();
    EXPECT_FALSE(bar->isVisible());
    RECT after, client;
    GetWindowRect(hwndMDIClient, &after);
    GetClientRect(hwndFrame, &client);
    POINT top{after.left, after.top};
    // GetWindowRect gives screen coordinates, so the corner is converted before it is compared
    // with 0.
    ScreenToClient(hwndFrame, &top);
    EXPECT_EQ(0, top.y) << "the client starts at the frame's top";
    // The frame's client area starts at 0, so its bottom is its height: with 400 and a status bar
    // of 20 the MDI client must be 380 high.
    EXPECT_EQ(client.bottom - nStatusBarHeight, after.bottom - after.top);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
}

} // namespace
