// Deleting, cutting and copying the selected task lines (aSelLines, last index
// nSelLineLast). Cut and copy fill the paste buffer with the lines, their cell texts,
// their symbols and the symbols' texts. Delete and cut remove the lines: the lines below
// move up to close the gaps, and every task link still reaches the same symbol, or is
// cleared when its target line is gone. Links are renumbered in one pass per operation.
#pragma once

#include "platform/base.h"

// Fills the paste buffer from the selection, in selection order, and for a cut
// (bCopyOnly 0) removes the lines; then normalises the line count and shrinks the line
// storage to it. 1 when done; 0 when nothing is selected, after message 58 (plain) when
// the task blocks are not locked, and after message 45 when the buffer cannot be had
// (the buffer is then empty and the chart unchanged). Ends with the task blocks locked.
BOOL CutCopySelectedLines();

// Removes the selected lines without buffering them, normalises the line count and
// shrinks the line storage. 1 when done; 0 when nothing is selected, or after message 58
// (plain) when the task blocks are not locked. Ends with the task blocks unlocked.
BOOL DeleteSelectedLines();

// Removes every line marked as being deleted (nLastSym 999): links to them are
// cleared, the other lines keep their order and move up to the lowest free lines, and
// the lines freed at the end are reset. nLastLine is lowered (to one page at least), the
// selection is cleared and the current page follows the deletion. With the task blocks
// unlocked it only locks them.
void RemoveDeletedLines();

// Points every link that targets line src at line dest, then copies line src into
// line dest: its symbol count and, when it has symbols or cell text, its cell-text
// references, formatting and symbol-map entries. A line with neither carries only its
// count. The y fields are left for the next layout. Nothing for a line outside the
// storage or with the task blocks unlocked.
void MoveTaskLine(int dest, int src);

// Buffers entry `index` of the selection as buffered line `index`. For a cut the line
// is then reset and marked as being deleted; the links that target it are cleared when
// the marked lines are removed.
void CopyLineToPaste(int index);
