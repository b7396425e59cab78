// The command table: one handler per command id. Each menu's module registers its rows;
// DoCommand (shell/dispatcher.h) runs the preamble and then the row of the id, or sends an
// id without a row to the active chart window.
#pragma once

#include "platform/win.h"

#include <functional>

// A handler gets the frame, the command id and the command's lParam.
using CommandHandler = void (*)(HWND frame, UINT id, LPARAM lParam);

// Adds or replaces the row of id.
void RegisterCommand(UINT id, CommandHandler handler);
// The row of id, null when the id is forwarded. Builds the table at the first call.
CommandHandler FindCommand(UINT id);

// The registrations of each module, run once when the table is first used.
void RegisterFileCommands();
void RegisterViewCommands();
void RegisterHelpCommands();
void RegisterFileMenuCommands();
void RegisterEditMenuCommands();
void RegisterSetupDateCommands();
void RegisterSetupCommands();
void RegisterTextStyleCommands();
void RegisterImportCommands();
// The MPX options and the MPX export (shell/mpx_commands.cpp).
void RegisterMpxCommands();

// A seam for tests: called with the id before a row's handler runs.
extern std::function<void(UINT id)> onCommandHandled;
