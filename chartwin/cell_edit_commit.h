// Ending a running in-place cell edit before the lines move. The chart window's in-place
// editor (chartwin/in_place_edit.h) installs the commit when it starts an edit; before
// any edit started there is nothing to commit.
#pragma once

inline void (*pfnCommitCellEdit)() = nullptr;

// Writes the text of a running in-place cell edit into its cell and ends the edit.
inline void CommitCellEdit() {
    if (pfnCommitCellEdit) pfnCommitCellEdit();
}
