// Picking, dragging and resizing pictures and dragging free-form texts in the object tool
// (one pane DC held from press to release, an XOR frame following the pointer), the
// picture attribute dialog GRAPHICATTRIB, and placing an imported picture at the next
// release. Pane pixels throughout.
#pragma once

#include "platform/win.h"

#include <cstdint>

// The picture found under the last press (-1 none); also the picture of GRAPHICATTRIB.
inline int16_t nHitPicture = -1;

// The picture under ptMouse, or -1: a corner within 4 pixels (also just outside) of the
// first picture that has one wins and sets nPictureCorner (1 top-left, 2 bottom-left,
// 3 top-right, 4 bottom-right); else the highest index containing the point. Records the
// picture's rectangle for undo.
int HitTestPictures(HWND pane);
// The move step of a picture corner drag: the record's corner follows the pointer.
void DragPictureCorner();
BOOL GraphicAttribDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Press branch 1: a free-form text or a picture under the press is selected (its frame
// shown) or, on a double-click, its dialog opened. True when one was hit.
bool FrameObjectPress(HWND pane, UINT msg, int x, int y);
// Moves: while a picture waits to be placed the cursor "place" (true, the move ends).
bool PlacementMove();
// Moves: a picture drag (from the fifth move) and a free-text drag. True when applied.
bool PictureDragMove(HWND pane);
bool FreeTextDragMove(HWND pane);
// Release branch 4: places the waiting picture at the pointer. True when one waited.
bool PlacementRelease(HWND pane, int x, int y);
// The release steps of a free-text or picture drag: the frame erased, the DC released,
// the move or resize committed. True when a commit ended the release.
bool FrameDragRelease(HWND pane);
// Over a scroll bar during a free-text or picture move: one scroll step. True when such
// a drag was served.
bool FrameDragAutoScroll(HWND pane, WPARAM hit, int sx, int sy);
// Erases a free-text or picture drag's frame, puts a resized picture back, releases the
// drag DC and forgets the drag.
void CancelFrameDrag(HWND pane);
// Forgets the picture hit and the drag DC (a new program run, or between tests).
void ResetFrameDragState();
// Releases a drag DC held on one of the panes of chart window hwndChart (it is going).
void ReleaseDragDcOfChart(HWND hwndChart);
