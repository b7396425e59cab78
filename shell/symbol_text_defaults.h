// DSYMTEXT ("Default Symbol/Date Text Placement"): the placement defaults and the
// mark-letter position of the toolbox's current symbol palette entry. OK stores them and
// gives the four placements to every symbol that uses the entry.
#pragma once

#include "core/sched.h"
#include "platform/win.h"

BOOL DSymTextDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The OK step on a locked chart and its blocks: entry e's defaults (date vertical, date
// horizontal, text vertical, text horizontal) given to every symbol of lines
// 0..nLastLine whose nSymShape is e.
void ApplyPlacementDefaults(SCHED& s, int e);
