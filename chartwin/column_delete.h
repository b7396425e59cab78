// Deleting and inserting text columns, and the two column undos the Undo command calls.
// None of them redraws or marks the chart modified; their callers do.
#pragma once

#include <cstdint>

// Empties column side/index into the chart's column-delete undo copy (its heap, width,
// definition, headings and every line's cell) and sends the emptied column to index 4.
// The new empty heap and the copy's line block are had first: when either cannot be,
// message 45 and nothing changes (neither the column nor an earlier undo copy).
void DeleteColumn(int side, int index);
// Brings the side's free outermost column (index 4 narrower than 0.001 inch) next to the
// selected column (nSelColSide, nSelColIndex) with half its width; message 122 when the
// side has no free column.
void InsertColumn();
// The column-delete undo: puts the copy back at index 4 (message 121 and 0 when index 4
// is not free) and moves it to its old index. Lines within the saved count get their
// cells back by line number, later lines an empty cell. 1 when restored, 0 otherwise.
int UndoColumnDelete();
// The column-width undo: the saved width back into its column. 1 when restored.
int UndoColumnWidth();
// Records the width change of column side/index for its undo (kind 6).
void RecordColumnWidthUndo(int side, int index, float oldWidth);
