// Opening room in the chart: pasting the lines of the paste buffer at a position chosen
// with the mouse, and inserting one empty line next to the selected line. The following
// lines move down with their cell-text references and symbol-map rows, and the task
// links are renumbered so that each still reaches the same symbol. Pasted symbols are
// new symbols of the chart with fresh numbers, no links and their own copies of their
// texts; pasted cell texts are copies too. No used line is ever pushed past line 7999.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Pastes every buffered line, in buffer order, at the line under device y (see
// PastePosition), adding the lines the chart needs first, and normalises the line
// count. 1 when pasted. 0 when the buffer is empty or there is nowhere to paste; after
// message 58 (plain) when the task blocks are not locked; after message 23 (stop icon)
// when a used line would pass line 7999; after message 59 (plain) when a line cannot be
// added. In each of these cases the chart's lines are unchanged.
BOOL PasteLinesAtPoint(int y);

// Chooses the position under device y and inserts the buffered lines there, then
// normalises the line count. Does nothing when the chart's storage cannot take them.
void InsertPasteLines(int y);

// The line at which a paste with the click at device y inserts, or -1 for none. With a
// selected line: that line when y lies above its centre, else the line after it (after
// the last line, the lines are appended). Without: none when nLastLine is 7999 or more,
// else the line of the current page whose centre is nearest to 32 units below y (the
// first on equal distances): that line, or the one after it when the point lies below
// its centre - except that the line after the next-to-last line is the next-to-last.
// The task blocks must be locked.
int PastePosition(int y);

// Whether pasting the buffer at line n keeps every used line within 0..7999.
bool PasteKeepsLineLimit(int n);

// Moves lines n..nLastLine down by one (as far as the storage reaches) and writes
// buffered line k into line n; links are left to the caller. 1, or 0 when n lies
// outside 0..nLastLine + 1 or the line or buffer does not exist.
int InsertPasteLine(int k, int n);

// Makes symbol nLastSymbol (grown and raised by the caller) the symbol at position p of
// line n from PASTESYM entry e: its fields, its date's work-day number in this chart,
// no links, and a copy of its text. Message 58 (plain) when the task blocks are not
// locked; nothing for an argument out of range.
void PasteSymbol(int32_t e, int n, int p);

// Raises every link target from line n to nLastLine by one, for one line inserted at n.
void RenumberLinksForInsert(int n);

// Inserts one empty line before (after != 1) or after (after = 1) the selected line;
// the caller has made the last line an empty one (PrepareInsertLine). The new empty line
// is selected. 1 when inserted; 0 when no line is selected, or after message 58 (plain)
// when the task blocks are not locked.
BOOL InsertTaskLine(int after);
