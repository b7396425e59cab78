// A dialog on a real screen (Help > About unless told otherwise): Korbo starts on the
// chart named on the command line, the command runs, and while the dialog of the template
// named is up the screen is saved as a PNG; then the dialog is closed with the button
// given (OK unless told) and the program ends. Exit status 1 when the dialog never came,
// the PNG could not be written or is smaller than the dialog.
//
//   korbo_about_shot CHART.kq4 SCREENSHOT.png [COMMAND TEMPLATE BUTTON]
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/startup.h"
#include "tests/demo/shot_start.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: korbo_about_shot CHART.kq4 SCREENSHOT.png [COMMAND TEMPLATE BUTTON]\n");
        return 2;
    }
    const std::string file = argv[2];
    const UINT command = argc > 3 ? static_cast<UINT>(std::atoi(argv[3])) : CMD_ABOUT;
    const std::string dialog = argc > 4 ? argv[4] : "ABOUTBOX";
    const WPARAM button = argc > 5 ? static_cast<WPARAM>(std::atoi(argv[5])) : 1;
    QApplication app(argc, argv);
    if (!StartOnChart(argv[1])) return 1;
    Settle(1200);

    bool shown = false, saved = false;
    RECT box{};
    SetModalDialogHook([&](HWND dlg, const std::string& name) {
        if (name != dialog) return;
        shown = true;
        GetWindowRect(dlg, &box);
        QTimer::singleShot(1200, [&, dlg] {
            QScreen* screen = QGuiApplication::primaryScreen();
            const QImage shot = screen ? screen->grabWindow(0).toImage() : QImage();
            QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
            saved = !shot.isNull() && shot.save(QString::fromStdString(file), "PNG") &&
                    shot.width() >= box.right - box.left && shot.height() >= box.bottom - box.top;
            std::printf("saved %s (%d x %d), dialog %ld x %ld\n", file.c_str(), shot.width(), shot.height(),
                        static_cast<long>(box.right - box.left), static_cast<long>(box.bottom - box.top));
            PostMessage(dlg, WM_COMMAND, button, 0);
        });
    });
    PostMessage(hwndFrame, WM_COMMAND, command, 0);
    RunMessageLoop(true);
    Settle(300);
    SetModalDialogHook(nullptr);

    // A command that marks the chart modified even when cancelled: closing asks nothing.
    SetMessageBoxHandler([](const MessageBoxRecord&) { return IDNO; });
    PostMessage(hwndFrame, WM_CLOSE, 0, 0);
    for (int i = 0; i < 20 && RunMessageLoop(true) == 0; ++i) Settle(20);
    FinishProgram();
    if (!shown) std::fprintf(stderr, "the dialog %s never came\n", dialog.c_str());
    if (!saved) std::fprintf(stderr, "no screenshot of the dialog\n");
    return shown && saved ? 0 : 1;
}
