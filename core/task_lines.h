// The primitives that keep task lines and symbols consistent: resetting a line, resetting
// a symbol slot (and the links that target it), normalising the line count to whole
// pages, and adding task links and horizontal connectors.
#pragma once

#include "core/records.h"

#include <cstdint>

struct SCHED;

// Puts line n into its reset state: no symbols, no texts, default formatting with the
// chart's task-line text style. Only references are dropped; the symbol map row, the
// symbol records and the heap texts stay. Message 21 (plain) when the task blocks are
// not locked; nothing for n outside 0..nLineCapacity.
void ResetTaskLine(int n);
// The same for one record, with the text style of chart `s`; no lock needed.
void ResetTaskLineRecord(TASKLINE& line, const SCHED& s);

// Clears every task link that targets position p of line n (unless a re-import is
// running) and resets the records of the symbol at that position; its hour, 32-bit
// work-day number and link styles are kept. Message 20 (stop icon) when the task blocks
// are not locked. Stops without resetting at a symbol number outside 0..nLastSymbol.
void ResetSymbolSlot(int n, int p);

// Finds the last used line and, unless lines are being loaded and `always` is 0, pads
// the line count to the end of a whole page, never past line 7999. Returns the new
// nLastLine. Message 59 (plain) when a line cannot be added; nLastLine then stays at the
// last line added.
int NormalizeLineCount(int always);

// Whether line n of the locked chart is used: it has symbols (the deletion mark
// included) or a cell text.
bool IsLineUsed(const TASKLINE& line);

// Adds a task link from the symbol at (line, pos) to (targetLine, targetPos) with a
// vertical-connector style, in the first empty slot 1..5. Returns the slot, or 0 when all
// five are used or the symbol does not exist. The task blocks must be locked.
int AddTaskLink(int line, int pos, int targetLine, int targetPos, int style);

// Adds a horizontal connector from the symbol at (line, pos) to a later position of the
// same line: slot 1 when it is free, else slot 2, replacing what slot 2 held. Returns the
// slot, or 0 when the symbol does not exist. The task blocks must be locked.
int AddHorzConnector(int line, int pos, int targetPos, int style);

// The symbol number at position p of line n of the locked chart, or -1 when the line,
// the position or the number stored there is out of range.
int32_t SymbolAt(const SCHED& s, int n, int p);

// The five task links of a symbol as (line, position, style) references into its records.
struct TaskLinkRef {
    int16_t* line;
    int16_t* pos;
    int16_t* style;
};
void SymbolLinks(SCHED& s, int32_t sym, TaskLinkRef (&links)[kLinksPerSymbol]);
