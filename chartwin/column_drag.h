// The column drags of the chart panes: a column's inner border dragged to change its
// width, and a column dragged by its move grip to another place, each shown by an
// inverted band (and for a move the drop marker) until the release.
#pragma once

#include "platform/win.h"

// The press on a width grip (HitColumnBorder answered) or a move grip (HitColumnMoveGrip
// answered) arms its drag; true.
bool ColumnWidthPress(HWND pane, UINT msg, int x, int y);
bool ColumnMovePress(HWND pane, UINT msg, int x, int y);
// A move while a column drag runs: the band (and the marker) follow; true when it ran.
bool ColumnDragMove(HWND pane, int x, int y);
// The release of a column drag: the width stored, or the column moved to its drop place;
// true when a column drag ended.
bool ColumnDragRelease(HWND pane, UINT msg, int x, int y);
// Takes the band and the marker out of the pane they were drawn on and clears both drags
// and their six side and index words (the current chart's).
void CancelColumnDrag();
