// The Help menu and Help > About.
#include "core/current_chart.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/shell.h"
#include "shell/about_box.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/program_state.h"

#include <string>

namespace {

// The help folder's file, then the help setting itself (which may name the file rather
// than its folder); message 90 when both fail. The path is joined whole, however long the
// setting is.
void openHelpFile(HWND frame, const char* file) {
    EndsEditing();
    const std::string path = std::string(szHelpPath) + file;
    if (WinHelp(frame, path.c_str(), HELP_INDEX, 0)) return;
    if (WinHelp(frame, szHelpPath, HELP_INDEX, 0)) return;
    ShowMessageById(ChartIsLocked() ? lpSched->hwndChart : HWND{}, 90, 1);
}

void onHelpIndex(HWND frame, UINT, LPARAM) { openHelpFile(frame, "\\korbov40.hlp"); }
void onTutorial(HWND frame, UINT, LPARAM) { openHelpFile(frame, "\\tutorial.hlp"); }

void onHelpUsing(HWND frame, UINT, LPARAM) {
    EndsEditing();
    WinHelp(frame, "WINHELP.HLP", HELP_INDEX, 0);
}

void onAbout(HWND frame, UINT, LPARAM) {
    EndsEditing();
    DialogBox(hInstance, "ABOUTBOX", frame, AboutBoxDlgProc);
}

} // namespace

void RegisterHelpCommands() {
    RegisterCommand(CMD_HELPINDEX, onHelpIndex);
    RegisterCommand(CMD_TUTORIAL, onTutorial);
    RegisterCommand(CMD_HELPUSING, onHelpUsing);
    RegisterCommand(CMD_ABOUT, onAbout);
}
