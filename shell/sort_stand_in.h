// The task sort's dialog as the Edit menu calls it, kept as a recorder until the sort is
// built: each call with its owner and command; no dialog runs and no line moves.
#pragma once

#include "platform/win.h"

#include <vector>

struct SortDialogCall {
    HWND owner;
    UINT command;
};
// 1 for 285 and 286, 0 for another command.
int ShowSortDialog(HWND hwndOwner, UINT command);
std::vector<SortDialogCall>& SortDialogCalls();
