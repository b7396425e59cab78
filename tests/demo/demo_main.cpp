// The window layer's demo: the frame with its MDI client, two document windows and a
// test menu, and the holiday calendar editor, as real Qt windows. Not installed.
//
//   korbo_window_demo                    runs until the frame is closed
//   korbo_window_demo --screenshot FILE  shows the windows with one holiday marked,
//                                        saves the screen as a PNG and checks its colours
//                                        (exit status 1 when one is wrong)
#include "tests/demo/demo_frame.h"

#include "core/holidays.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/qt/qt_host.h"
#include "shell/calendar_editor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lets the window system show the windows: Qt and the core run for a while.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        qthost::PumpCore();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

struct Probe {
    const char* what;
    POINT at; // screen
    COLORREF want;
};

POINT onScreen(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
}

int screenshot(const demo::Windows& w, HWND editor, const std::string& file) {
    if (!editor) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    // One holiday in the month shown, so that a cell is sunken.
    constexpr int kDay = 14; // the 15th
    AddHoliday(nCalYear, nCalMonth, kDay);
    MarkMonthHolidays();
    InvalidateRect(editor, nullptr, FALSE);
    settle(1500);

    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    QImage shot = screen->grabWindow(0).toImage();
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
    if (shot.isNull() || !shot.save(QString::fromStdString(file), "PNG")) {
        std::fprintf(stderr, "could not save %s\n", file.c_str());
        return 1;
    }
    std::printf("saved %s (%d x %d)\n", file.c_str(), shot.width(), shot.height());

    RECT ec;
    GetClientRect(editor, &ec);
    const RECT16 cell = aDayCellRect[kDay];
    const Probe probes[] = {
        {"the editor's face", onScreen(editor, 3, ec.bottom - 3), RGB(192, 192, 192)},
        {"the sunken cell's shadow edge", onScreen(editor, (cell.left + cell.right) / 2, cell.top + 2), RGB(128, 128, 128)},
        {"the first child", onScreen(w.children[0], 12, 12), demo::kChildColours[0]},
        {"the second child", onScreen(w.children[1], 12, 12), demo::kChildColours[1]},
    };
    int wrong = 0;
    for (const Probe& p : probes) {
        const QRgb got = shot.valid(p.at.x, p.at.y) ? shot.pixel(p.at.x, p.at.y) : 0;
        const bool ok = qRed(got) == GetRValue(p.want) && qGreen(got) == GetGValue(p.want) &&
                        qBlue(got) == GetBValue(p.want);
        std::printf("%s %s at (%d, %d): %d,%d,%d (want %d,%d,%d)\n", ok ? "ok  " : "FAIL", p.what,
                    static_cast<int>(p.at.x), static_cast<int>(p.at.y), qRed(got), qGreen(got), qBlue(got),
                    GetRValue(p.want), GetGValue(p.want), GetBValue(p.want));
        wrong += !ok;
    }
    return wrong ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string shotFile;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) shotFile = argv[++i];
    QApplication app(argc, argv);
    qthost::Install();
    demo::Windows w = demo::CreateFrame();
    HWND editor = demo::OpenEditor(w);
    int rc = 0;
    if (!shotFile.empty()) {
        rc = screenshot(w, editor, shotFile);
    } else {
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0)) {
            if (w.client && TranslateMDISysAccel(w.client, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        rc = static_cast<int>(msg.wParam);
    }
    demo::Close(w);
    qthost::Sync();
    qthost::Uninstall();
    return rc;
}
