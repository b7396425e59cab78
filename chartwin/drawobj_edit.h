// Making, moving, resizing and deleting the line, box and circle objects: the list
// append and delete, the hollow outline, and the mouse handler's branches for them (the
// drawing tools' rubber bands, the object tool's press, drag, auto-scroll and release).
// Types: 1 line, 2 box, 3 circle.
#pragma once

#include "platform/gdi.h"
#include "platform/win.h"

// Appends a record to the list of nType: 1; 0 with message 102, 103 or 104 (stop box,
// owner the frame) when the list already holds 1001 objects or cannot grow, the list
// unchanged. The caller fills the new last record.
int AddDrawObject(int nType);
// Deletes object nIndex of nType (its handles hidden first, the later ones moved down)
// and repaints its place in the main pane. 1; 0 for an unknown type.
int DeleteDrawObject(int nType, int nIndex, HWND hwndPane);
// The rectangle, normalised, with a hollow brush in the current pen; the brush restored.
void DrawHollowRect(HDC hdc, int left, int top, int right, int bottom);

// ---- the mouse handler's branches (pane pixels) ---------------------------------------
// Called by every press before the selection is cleared: remembers the selected objects
// when Ctrl is held (a Ctrl-press steps to the next stacked object), else none.
void RememberObjectSelection(bool ctrlHeld);
// Press branch 2: a line, box or circle object under the press in the object tool is
// selected (a double-click opens its attribute dialog). True when one was hit.
bool DrawObjectPress(HWND pane, UINT msg, int x, int y);
// Press branch 3: a drawing tool starts its rubber band. True.
bool RubberBandPress(HWND pane, UINT msg, int x, int y);
// Moves: the rubber band of a new object follows the pointer (never ends the move).
void RubberBandMove(HWND pane, int x, int y);
// Moves: the selected object's outline follows the pointer from the fifth move. True
// when an object drag applies (the move ends).
bool DrawObjectDragMove(HWND pane, int x, int y);
// Release branch 1: a new object from the rubber band (longer than 45 chart units).
bool RubberBandRelease(HWND pane, int x, int y);
// Release branch 2: the dragged object takes its new place, with its undo.
bool DrawObjectRelease(HWND pane, int x, int y);
// Over the pane's scroll bar during an object drag: one scroll step, the outline kept
// on the screen and the drag's origin shifted by the distance really scrolled. True when
// an object drag was served.
bool DrawObjectAutoScroll(HWND pane, WPARAM hit, int sx, int sy);
// Erases the feedback of a drag of these objects on pane and forgets the drag.
void CancelDrawObjectDrag(HWND pane);
