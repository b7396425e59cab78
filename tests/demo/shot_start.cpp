/*
 * Starts the program inside the caller's QApplication, then keeps the core's and Qt's events
 * moving by turns while windows settle.
 */
#include "tests/demo/shot_start.h"

#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

bool StartOnChart(const char* chart) {
    qthost::Install();
    CommandLine cmd;
    cmd.args.emplace_back(chart);
    int result = 0;
    if (!RunStartup(HINSTANCE{1}, HINSTANCE{}, cmd, SW_SHOWNORMAL, &result)) {
        std::fprintf(stderr, "start-up failed\n");
        return false;
    }
    RunMessageLoop(true);
    return true;
}

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    // A turn may take 20 ms or more, so the wait can overrun a little.
    while (clock.elapsed() < ms) {
        qthost::PumpCore();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}
