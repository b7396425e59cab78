// Korbo's entry: the Qt application and its host for the program's windows, then the
// program's own start-up and message loop. Each argument is one word of the command line.
#include "platform/msgbox.h"
#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/startup.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qthost::Install();
    // KORBO_BOX_LOG: message boxes are not shown but written to that file, one line each
    // (caption, a tab, the text), and answered with their default button; for runs that
    // nobody watches (the process tests).
    if (const char* log = std::getenv("KORBO_BOX_LOG"); log && *log) {
        const std::string path = log;
        SetMessageBoxHandler([path](const MessageBoxRecord& box) {
            std::ofstream(path, std::ios::app) << box.caption << '\t' << box.text << '\n';
            return DefaultMessageBoxAnswer(box.flags);
        });
    }
    CommandLine cmd;
    for (int i = 1; i < argc; ++i) cmd.args.emplace_back(argv[i]);
    // KORBO_EXIT_AFTER_MS: leave the loop after that many milliseconds (screenshots and
    // smoke runs); the frame is closed as Exit closes it, after the frame's picture is
    // saved to KORBO_SCREENSHOT when that names a file.
    if (const char* ms = std::getenv("KORBO_EXIT_AFTER_MS")) {
        const int delay = std::atoi(ms);
        if (delay > 0) SetTimer(HWND{}, 0x4B58, static_cast<UINT>(delay), [](HWND, UINT, UINT, DWORD) {
            if (!hwndFrame || !IsWindow(hwndFrame)) return;
            if (const char* shot = std::getenv("KORBO_SCREENSHOT")) {
                qthost::Sync();
                if (QWidget* top = qthost::TopLevelWidgetOf(hwndFrame)) top->grab().save(shot);
            }
            PostMessage(hwndFrame, WM_CLOSE, 0, 0);
        });
    }
    const int code = WinMain(HINSTANCE{1}, HINSTANCE{}, std::move(cmd), SW_SHOWNORMAL);
    // The host is left to the end of the process: its views of the windows went with them.
    return code;
}
