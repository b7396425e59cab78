// Korbo's entry: the Qt application and its host for the program's windows, then the
// program's own start-up and message loop. Each argument is one word of the command line.
#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/startup.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qthost::Install();
    CommandLine cmd;
    for (int i = 1; i < argc; ++i) cmd.args.emplace_back(argv[i]);
    // KORBO_EXIT_AFTER_MS: leave the loop after that many milliseconds (screenshots and
    // smoke runs); the frame is closed as Exit closes it.
    if (const char* ms = std::getenv("KORBO_EXIT_AFTER_MS")) {
        const int delay = std::atoi(ms);
        if (delay > 0) SetTimer(HWND{}, 0x4B58, static_cast<UINT>(delay), [](HWND, UINT, UINT, DWORD) {
            if (hwndFrame && IsWindow(hwndFrame)) PostMessage(hwndFrame, WM_CLOSE, 0, 0);
        });
    }
    const int code = WinMain(HINSTANCE{1}, HINSTANCE{}, std::move(cmd), SW_SHOWNORMAL);
    qthost::Uninstall();
    return code;
}
