// The Edit menu's shared steps: cutting or copying the selected element and removing the
// selected picture.
#pragma once

#include "core/paste_buffer.h"
#include "platform/win.h"

// Copy (1) or cut (0) for the next CutOrCopySelection.
inline int16_t& bCopyNotCut = bCopyOnly;

// Cuts or copies (bCopyNotCut) the selected lines into the paste buffer, or for a cut
// deletes the selected symbol, legend entry, picture or free-form text; keeps the current
// page within the page count, redraws and forgets the selection. A copy of anything but
// task lines only marks the chart modified. 1 when it ran on a chart.
int CutOrCopySelection(HWND hwndOwner);

// Removes picture nSelPicture when it lies within 0..nPictureLast: the following records
// move down one place. nSelPicture itself is kept.
void DeletePicture();

// The registrations of the Edit menu's files, run by RegisterEditMenuCommands.
void RegisterCutCopyDeleteCommands();
void RegisterUndoCommand();
void RegisterChartCopyCommands();
