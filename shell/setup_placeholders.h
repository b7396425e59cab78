// Stand-in for the symbol options dialog of the toolbox, until it is built: a
// template of its name with OK (1) and Cancel (2), answered 1 and 0 without a change.
#pragma once

#include "shell/placeholder_dialogs.h"

// SymSel.
inline constexpr DLGPROC SymSelDlgProc = PlaceholderDlgProc<1, 0>;
