// The column commands as the Edit menu calls them, kept as recorders until the text
// columns' insert, delete and undo are built: each call with its side and index.
#pragma once

#include <utility>
#include <vector>

// Recorded; 1.
int InsertColumn(int side, int index);
std::vector<std::pair<int, int>>& InsertColumnCalls();
