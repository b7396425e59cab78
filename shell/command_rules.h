// The rules the command handlers share: whether a chart is there to work on, ending an
// in-place edit, marking the chart modified, a button shown pressed while a command runs,
// and the relayout flags.
#pragma once

#include "platform/base.h"

// A chart is locked as current (lpSched usable).
bool ChartIsLocked();
// A command that needs a chart may run: the MDI client has a chart window and a chart is
// locked. A hidden snapshot window counts only while its chart is locked.
bool NeedsChart();
// Commits and closes the cell or free-text editor.
void EndsEditing();
// Sets the current chart's bModified (nothing without a locked chart).
void MarksModified();
// The three relayout flags, and each alone.
void Relayout();
void RelayoutLines();
void RelayoutHeadings();
void RelayoutGrid();

// Shows a button-bar button pressed for its lifetime and raised again on every exit path.
class ButtonDown {
public:
    explicit ButtonDown(UINT id);
    ~ButtonDown();
    ButtonDown(const ButtonDown&) = delete;
    ButtonDown& operator=(const ButtonDown&) = delete;

private:
    UINT id_;
};
