// Ending a running in-place cell edit before the lines move. Until the in-place editor
// exists there is no edit to commit and this does nothing.
#pragma once

// Writes the text of a running in-place cell edit into its cell and ends the edit.
inline void CommitCellEdit() {}
