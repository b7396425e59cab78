// The column commands as the Edit menu calls them, kept as recorders until the text
// columns' insert, delete and undo are built: each call with its side and index.
#pragma once

#include <utility>
#include <vector>

// Recorded; 1.
int InsertColumn(int side, int index);
std::vector<std::pair<int, int>>& InsertColumnCalls();
// Recorded; nothing in the chart changes.
void DeleteColumn(int side, int index);
std::vector<std::pair<int, int>>& DeleteColumnCalls();

// The column undo of a width change (kind 6) and of a delete (kind 7), given the chart's
// undo copy; recorded with the kind and the copy's side and index.
struct ColumnUndoCall {
    int kind;
    int side;
    int index;
};
void UndoColumnChange(int kind);
std::vector<ColumnUndoCall>& ColumnUndoCalls();
