// Free-form texts: boxes of text placed anywhere on a page (or on every page), typed in
// place with the main pane's in-place editor. A press of the text tool on empty paper
// creates one, a press on one reopens it; the editor widens and lengthens while typed, and
// ending the edit stores the text and its box back. Delete removes the text last hit and
// Undo appends it again.
//
// Points are main-pane pixels: a chart x lies at LogicalToDeviceX(x) - nScrollX *
// nScrollUnitX, a chart y likewise. Every routine but DeleteFreeText and
// UndoFreeTextDelete expects the free-text records locked (LockFreeTexts) and `texts` to
// be the current chart's lpFreeTexts.
#pragma once

#include "core/records.h"
#include "platform/win.h"

#include <cstdint>

// The line height that sizes the free-text editor.
inline int16_t nFreeTextHeight = 0;

// How many records the chart's free-text block holds (0 without a block).
int FreeTextRecords();

// The free-form text under ptMouse on the current page, -1 none: each box widened by half
// a scroll unit on the left, top and bottom and a whole unit on the right; the highest
// index wins. A hit sets ptDragDelta to the press's offset from the widened top-left.
int HitTestFreeTexts(HWND pane, FREETEXTOBJ* texts);
// Appends an empty text at pane point (x, y) in the default text style on the current
// page and opens a focused editor on it. False, with message 45 and nothing changed, when
// the block holds no record for it.
bool CreateFreeText(HWND pane, int x, int y, FREETEXTOBJ* texts);
// Opens the editor on nSelFreeText with the caret at pane point (x, y); bFocus gives the
// editor the focus.
void OpenFreeTextEditor(int x, int y, int bFocus, FREETEXTOBJ* texts);
// Widens the editor, before a typed character reaches it, when its widest line no longer
// fits; the box's right edge follows.
void GrowFreeTextEditor(HWND edit);
// Enter in the free-text editor: one line taller, the box's corner following. True when
// the key goes on to the editor.
bool FreeTextEditorEnter(HWND edit);
// The edited text's box takes pt (main-pane pixels) as its bottom-right.
void SetFreeTextCorner(FREETEXTOBJ* texts, POINT pt);
// Stores the editor into nSelFreeText, parks the editor and redraws the text.
void CommitFreeTextEdit(FREETEXTOBJ* texts);
// The box (measured as the pane wraps the text) and the line lengths from the editor,
// then the text itself.
void StoreFreeTextBox(HWND pane, int nIndex, FREETEXTOBJ* texts);
// The editor's text into the heap: a shorter text rewrites the old one in place, any
// other is appended; an empty text leaves the record without text (a last record goes).
void StoreFreeText(FREETEXTOBJ* texts);
// Removes nLastFreeTextHit, keeping a copy for Undo; the list closes up.
void DeleteFreeText();
// Marks a record empty (its box, page, colours, text and style -1).
void ClearFreeTextRecord(int nIndex);
// Appends the copy the last Delete kept.
void UndoFreeTextDelete();
