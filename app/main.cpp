// Korbo's entry: the Qt application and its host for the program's windows, then the
// program's own start-up and message loop. Each argument is one word of the command line.
#include "app/scripted_mouse.h"
#include "platform/cdlg.h"
#include "platform/clip.h"
#include "app/scripted_run.h"
#include "platform/mdi.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/startup.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// KORBO_WINDOW_LOG: at the exit of a KORBO_EXIT_AFTER_MS run, the frame and its chart
// windows are written to that file, one line each: "frame" or "chart", whether shown,
// whether maximised, the title (tab-separated); for runs that nobody watches.
void logWindows(const char* path) {
    std::ofstream out(path, std::ios::app);
    auto line = [&out](const char* kind, HWND h) {
        char title[512];
        GetWindowText(h, title, sizeof title);
        out << kind << '\t' << (IsWindowVisible(h) ? 1 : 0) << '\t' << (IsZoomed(h) ? 1 : 0) << '\t' << title << '\n';
    };
    line("frame", hwndFrame);
    // What the program's clipboard holds at the end: formats and live metafiles.
    out << "clipboard\t" << CountClipboardFormats() << '\t' << LiveMetafileCount() << '\n';
    if (!hwndMDIClient || !IsWindow(hwndMDIClient)) return;
    for (HWND c = GetWindow(hwndMDIClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (!GetWindow(c, GW_OWNER)) line("chart", c); // an icon's title window has an owner
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// KORBO_COMMANDS: command ids, comma-separated, sent to the frame one after another once
// the loop runs, as menu choices are; for runs that nobody watches.
std::vector<UINT>& pendingCommands() {
    static std::vector<UINT> ids;
    return ids;
}

void queueCommands(const char* list) {
    for (const char* p = list; *p;) {
        char* end = nullptr;
        const long id = std::strtol(p, &end, 10);
        if (end == p) break;
        if (id > 0 && id < 65536) pendingCommands().push_back(static_cast<UINT>(id));
        p = *end == ',' ? end + 1 : end;
    }
    if (pendingCommands().empty()) return;
    static UINT timer = 0;
    timer = SetTimer(HWND{}, 0x4B43, 200, [](HWND, UINT, UINT, DWORD) {
        KillTimer(HWND{}, timer);
        for (UINT id : pendingCommands())
            if (hwndFrame && IsWindow(hwndFrame)) SendMessage(hwndFrame, WM_COMMAND, id, 0);
        pendingCommands().clear();
    });
}

} // namespace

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
    // KORBO_FILE_ANSWERS: the Open and Save dialogs are not shown but answered with these
    // paths in turn ('|' between them), then cancelled; each dialog's title goes to the
    // box log as "file dialog", a tab, the title. For runs that nobody watches.
    if (const char* answers = std::getenv("KORBO_FILE_ANSWERS")) {
        auto queue = std::make_shared<std::vector<std::string>>(split(answers, '|'));
        const char* log = std::getenv("KORBO_BOX_LOG");
        const std::string logPath = log ? log : "";
        SetFileDialogHandler([queue, logPath](const FileDialogRequest& req) {
            if (!logPath.empty()) std::ofstream(logPath, std::ios::app) << "file dialog\t" << req.title << '\n';
            if (queue->empty()) return FileDialogAnswer::Cancelled();
            std::string next = queue->front();
            queue->erase(queue->begin());
            return FileDialogAnswer::Choose(next);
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
            if (const char* log = std::getenv("KORBO_WINDOW_LOG")) logWindows(log);
            if (const char* shot = std::getenv("KORBO_SCREENSHOT")) {
                qthost::Sync();
                if (QWidget* top = qthost::TopLevelWidgetOf(hwndFrame)) top->grab().save(shot);
                // The Symbol Maker is a window of its own: shown, it goes beside as NAME-maker.png.
                if (hwndSymbolMaker && IsWindowVisible(hwndSymbolMaker))
                    if (QWidget* maker = qthost::TopLevelWidgetOf(hwndSymbolMaker)) {
                        std::string side = shot;
                        const size_t dot = side.rfind(".png");
                        side.insert(dot == std::string::npos ? side.size() : dot, "-maker");
                        maker->grab().save(QString::fromStdString(side));
                    }
            }
            PostMessage(hwndFrame, WM_CLOSE, 0, 0);
        });
    }
    if (const char* list = std::getenv("KORBO_COMMANDS")) queueCommands(list);
    InstallScriptedRun();
    InstallScriptedMouse();
    const int code = WinMain(HINSTANCE{1}, HINSTANCE{}, std::move(cmd), SW_SHOWNORMAL);
    // The host is left to the end of the process: its views of the windows went with them.
    return code;
}
