/*
 * Replays scripted menu choices and dialog answers taken from the environment. Installation parses
 * the scripts into file-level lists, then sets the modal dialog hook and, when menu paths were
 * given, a one-shot timer. When the timer fires, each path is followed through the Qt menu bar and
 * its last item triggered; a dialog that opens is logged and worked through its own list of steps
 * by the hook. The lists are filled before either callback can read them.
 */
#include "app/scripted_run.h"

#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Kept outside InstallScriptedRun because the timer callback captures nothing and still needs the
// id to stop the timer.
UINT menuTimer = 0;

// Empty pieces are dropped, so "a||b" gives two parts and a trailing separator adds none.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, at);)
        if (!part.empty()) out.push_back(part);
    return out;
}

// A menu text as a user reads it: no mnemonic marks, no key name.
std::string plain(QString t) {
    // The key name follows a tab, so "&Open...\tCtrl+O" is cut to "&Open..." and then becomes
    // "Open...".
    t = t.section('\t', 0, 0);
    t.remove('&');
    return t.trimmed().toStdString();
}

std::vector<std::vector<std::string>> menuPaths;
std::map<std::string, std::vector<std::string>> dialogSteps;
std::string dialogLog;

// Goes down one menu level per path element and gives up silently at a name it cannot find. If two
// items share a name, the later one is taken.
void choose(const std::vector<std::string>& path) {
    qthost::Sync();
    QMenuBar* bar = qthost::MenuBarOf(hwndFrame);
    if (!bar) return;
    QList<QAction*> actions = bar->actions();
    for (size_t i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (plain(a->text()) == path[i]) found = a;
        if (!found) return;
        if (i + 1 == path.size()) {
            if (found->isEnabled()) found->trigger();
            return;
        }
        if (!found->menu()) return;
        // The menu is not opened on screen, so the signal is sent by hand; handlers connected to
        // it must run before the actions are read.
        Q_EMIT found->menu()->aboutToShow();
        actions = found->menu()->actions();
    }
}

void logDialog(HWND dlg, const std::string& name) {
    if (dialogLog.empty()) return;
    std::ofstream out(dialogLog, std::ios::app);
    out << "dialog\t" << name << '\n';
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[512] = {};
        GetWindowText(c, text, sizeof text);
        out << name << '\t' << GetDlgCtrlID(c) << '\t' << text << '\n';
    }
}

// A left click through the Qt view of a dialog's control, at a point of the view given
// as fractions of its width and height (an arrow of a scroll bar, say).
void clickView(HWND dlg, int id, double fx, double fy) {
    qthost::PumpCore();
    QWidget* view = qthost::WidgetOf(GetDlgItem(dlg, id));
    if (!view) return;
    const QPointF at(view->width() * fx, view->height() * fy);
    const QPointF global = view->mapToGlobal(at);
    // Qt reports the buttons held after the event: left for the press, none for the release.
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
    qthost::PumpCore();
}

// The dialog's picture as its Qt view shows it, once pending paints are done.
void saveShot(HWND dlg, const std::string& path) {
    qthost::PumpCore();
    if (QWidget* top = qthost::TopLevelWidgetOf(dlg)) top->grab().save(QString::fromStdString(path));
}

void answer(HWND dlg, const std::string& name) {
    logDialog(dlg, name);
    const auto it = dialogSteps.find(name);
    if (it == dialogSteps.end()) {
        SendMessage(dlg, WM_COMMAND, 2, 0);
        return;
    }
    // A script entry with no steps, such as "LAYOUT:", presses nothing, unlike a dialog that has
    // no entry.
    for (const std::string& step : it->second) {
        if (IsDialogEnded(dlg)) return;
        // The named prefixes come before the plain '=' case; otherwise "press=1809" would set the
        // text of control 0.
        if (step.rfind("shot=", 0) == 0) {
            saveShot(dlg, step.substr(5));
        } else if (step.rfind("linedown=", 0) == 0) {
            clickView(dlg, std::atoi(step.c_str() + 9), 0.5, 0.97);
        } else if (step.rfind("lineup=", 0) == 0) {
            clickView(dlg, std::atoi(step.c_str() + 7), 0.5, 0.03);
        } else if (step.rfind("press=", 0) == 0) {
            SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(std::atoi(step.c_str() + 6)), 0);
        } else if (const size_t eq = step.find('='); eq != std::string::npos) {
            // Only the first '=' separates, so the text may hold more of them, but not ',' or ';',
            // which were split off earlier.
            SetDlgItemText(dlg, std::atoi(step.substr(0, eq).c_str()), step.substr(eq + 1).c_str());
        } else if (const size_t hash = step.find('#'); hash != std::string::npos) {
            // "2011#13" selects the entry at index 13, counted from zero, in control 2011.
            SendDlgItemMessage(dlg, std::atoi(step.substr(0, hash).c_str()), CB_SETCURSEL,
                               static_cast<WPARAM>(std::atoi(step.c_str() + hash + 1)), 0);
        }
    }
}

} // namespace

void InstallScriptedRun() {
    const char* menu = std::getenv("KORBO_MENU");
    // The dialog script also answers dialogs the mouse steps open (KORBO_MOUSE) without a menu.
    const bool dialogsOnly = (!menu || !*menu) && (std::getenv("KORBO_DIALOG_SCRIPT") || std::getenv("KORBO_DIALOG_LOG"));
    if ((!menu || !*menu) && !dialogsOnly) return;
    if (menu) for (const std::string& path : split(menu, '|')) menuPaths.push_back(split(path, '>'));
    if (const char* script = std::getenv("KORBO_DIALOG_SCRIPT"))
        for (const std::string& dialog : split(script, ';')) {
            const size_t colon = dialog.find(':');
            if (colon == std::string::npos) continue;
            // A second entry for the same dialog replaces the first.
            dialogSteps[dialog.substr(0, colon)] = split(dialog.substr(colon + 1), ',');
        }
    if (const char* log = std::getenv("KORBO_DIALOG_LOG")) dialogLog = log;
    SetModalDialogHook(answer);
    if (dialogsOnly) return;
    // A timer without a window gets its id from SetTimer.
    menuTimer = SetTimer(HWND{}, 0, 300, [](HWND, UINT, UINT, DWORD) {
        // Stopped before any choice is made, since a modal dialog's own message loop could
        // otherwise fire it again; the flag guards against the same.
        KillTimer(HWND{}, menuTimer);
        static bool done = false;
        if (done) return;
        done = true;
        if (!hwndFrame || !IsWindow(hwndFrame)) return;
        for (const auto& path : menuPaths) choose(path);
    });
}
