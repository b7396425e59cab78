// A program test under the Qt host: the program started by the test, its windows shown
// by Qt, message boxes answered by the script, and menu items chosen through the Qt menu
// bar as a user chooses them.
#pragma once

#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include <algorithm>

namespace qtkit {

// A menu text as a user reads it: no mnemonic marks ("&&" is a plain "&"), no key name,
// no blanks around.
inline QString PlainMenuText(QString t) {
    t = t.section('\t', 0, 0);
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove('&');
    t.replace(QChar(1), QChar('&'));
    return t.trimmed();
}

class QtProgramTest : public kit::ProgramTest {
protected:
    void SetUp() override {
        kit::ProgramTest::SetUp();
        qthost::Install();
        kit::AnswerBoxesByScript();
    }
    void TearDown() override {
        kit::ProgramTest::TearDown();
        kit::ResetUi();
        qthost::Sync();
        qthost::Uninstall();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs the program and Qt until both are quiet.
    void settle() {
        for (int quiet = 0, round = 0; quiet < 3 && round < 500; ++round) {
            const int n = qthost::PumpCore();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!quit && RunMessageLoop(true)) quit = true;
            quiet = n == 0 ? quiet + 1 : 0;
        }
    }
    // Chooses the item at the end of `path` ("Setup", "Frame/Background...") through the
    // menu bar; each popup is shown (aboutToShow) on the way, as opening it does.
    void choose(const QStringList& path) {
        qthost::Sync();
        QMenuBar* bar = qthost::MenuBarOf(hwndFrame);
        ASSERT_NE(nullptr, bar);
        QList<QAction*> actions = bar->actions();
        for (int i = 0; i < path.size(); ++i) {
            auto it = std::find_if(actions.begin(), actions.end(),
                                   [&](QAction* a) { return PlainMenuText(a->text()) == path[i]; });
            ASSERT_NE(actions.end(), it) << "no item " << path[i].toStdString();
            QAction* a = *it;
            if (i + 1 == path.size()) {
                ASSERT_TRUE(a->isEnabled()) << path.join(" > ").toStdString() << " is greyed";
                a->trigger();
                break;
            }
            ASSERT_NE(nullptr, a->menu()) << path[i].toStdString() << " is no popup";
            Q_EMIT a->menu()->aboutToShow();
            actions = a->menu()->actions();
        }
        settle();
    }
};

} // namespace qtkit
