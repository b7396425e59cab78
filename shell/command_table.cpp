/*
 * Uses the command id as the index into a fixed array of handlers. The first lookup runs the
 * registrations, so a row set earlier for the same id is replaced by theirs.
 */
#include "shell/command_table.h"

#include <array>

std::function<void(UINT id)> onCommandHandled;

namespace {

constexpr UINT kTableSize = 10000; // ids 0..9999; the highest command is 9888

std::array<CommandHandler, kTableSize>& rows() {
    static std::array<CommandHandler, kTableSize> table{};
    return table;
}

void buildOnce() {
    static bool built = false;
    if (built) return;
    // Set before the registrations, so a lookup made from inside one cannot start the build again.
    built = true;
    RegisterFileCommands();
    RegisterViewCommands();
    RegisterHelpCommands();
    RegisterEditMenuCommands();
    RegisterSetupDateCommands();
    RegisterSetupCommands();
    RegisterTextStyleCommands();
    RegisterImportCommands();
    RegisterMpxCommands();
}

} // namespace

void RegisterCommand(UINT id, CommandHandler handler) {
    if (id < kTableSize) rows()[id] = handler;
}

CommandHandler FindCommand(UINT id) {
    buildOnce();
    return id < kTableSize ? rows()[id] : nullptr;
}
