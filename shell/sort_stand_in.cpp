/*
 * Appends each request to one function-local list and answers 1 for two sort commands, otherwise
 * 0.
 */
#include "shell/sort_stand_in.h"

#include "shell/commands.h"

std::vector<SortDialogCall>& SortDialogCalls() {
    static std::vector<SortDialogCall> calls;
    return calls;
}

int ShowSortDialog(HWND hwndOwner, UINT command) {
    SortDialogCalls().push_back({hwndOwner, command});
    return command == CMD_SORTBYCOLUMN || command == CMD_SORTBYDATE ? 1 : 0;
}
