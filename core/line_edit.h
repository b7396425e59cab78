// The line-editing commands as the command dispatcher and the chart window run them on
// the current chart: insert a line (commands 221 and 222, and the in-place editor's
// Insert key), cut and copy (261, 281), delete (282) and the paste click. Each works on
// the locked current chart and asks for a redraw when it changed the chart.
#pragma once

#include "platform/base.h"

// Makes the chart's last line an empty line that an insertion may overwrite: raises
// nLastLine by one (adding a line when it passes the storage) and resets that line; at
// line 7999 the last line itself is reset. The task blocks are left locked. 0, with
// nothing changed, after message 23 (stop icon) when line 7999 is used, or after message
// 45 (stop icon) when a line cannot be added.
BOOL PrepareInsertLine();

// Inserts an empty line before (after != 1) or after (after = 1) the selected line, as
// commands 221 and 222 do: prepares the last line, marks the chart modified, commits a
// running cell edit, inserts, moves to the next page when the selection passed the
// page, and pads the lines to whole pages. 1 when a line was inserted; 0 with nothing
// changed when no line is selected or the last line cannot be prepared.
BOOL InsertLineCommand(int after);

// Cut (copyOnly 0) or copy (1) of the selected lines: the result of CutCopySelectedLines
// (1 only when the paste buffer was filled), 0 when nothing is selected. The selection is
// cleared and the chart marked modified; the caller redraws.
BOOL CutCopyLinesCommand(int copyOnly);

// Deletes the selected lines and forgets the selected line; 1 when done (the chart is
// then marked modified). Redraws the lines and the legend when the current page and the
// page count stayed, else the whole chart.
BOOL DeleteLinesCommand();

// A click at device y in paste mode: nothing when the buffer is empty or nLastLine is
// 7999 or more; message 23 (stop icon) and nothing when the paste would push a used line
// past 7999; when the last line ends the storage a line is added first (message 80 and
// no paste when it cannot be). 1 when the lines were pasted (the chart is then marked
// modified).
BOOL PasteLinesClick(int y);

// Whether the paste buffer holds lines to paste.
BOOL LinesAvailableForPaste();
