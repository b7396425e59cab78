// Stand-ins for the symbol and connector dialogs of the toolbox, until they are built: a
// template of each name with OK (1) and Cancel (2), answered 1 and 0 without a change.
#pragma once

#include "shell/placeholder_dialogs.h"

// SymSel, ConnSel, VertConnSel.
inline constexpr DLGPROC SymSelDlgProc = PlaceholderDlgProc<1, 0>;
inline constexpr DLGPROC ConnSelDlgProc = PlaceholderDlgProc<1, 0>;
inline constexpr DLGPROC VertConnSelDlgProc = PlaceholderDlgProc<1, 0>;
