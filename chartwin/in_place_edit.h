// The in-place cell editors: a borderless multi-line EDIT laid over a task line's cell in
// the text tool, in the cell's font and alignment, walking the column with Up and Down,
// and storing its text back into the cell when the edit ends.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <string>

// The toolbox command that shows the insert mode's indicator anew.
constexpr UINT kToolboxShowInsertMode = 200;

// Editor state kept between messages.
struct InPlaceEditState {
    int16_t nEditMaxLines = 1;   // text lines that fit in one line spacing
    int16_t nEditGrowLines = 0;  // line count + 1 at the last growth while typing
    int16_t nKeyDownLine = 0;    // caret line when Up or Down went down
    int16_t nKeyDownLineCount = 0;
    int16_t chLastTyped = 0;
    int16_t bEditMovedLine = 0;  // an Up or Down move happened
    uint32_t dwEditStartTick = 0;
    int16_t bEditorFocused = 0;
};
extern InPlaceEditState theInPlaceEdit;

// Destroys hwndOld (when given) and makes a fresh editor: nKind 2 free-form text nIndex,
// any other kind the cell (nSide, nColumn) of task line nIndex. 0 on failure.
HWND CreateInPlaceEdit(HWND hwndOld, int nSide, int nKind, int nIndex, int nColumn);
// Commits any open cell edit and opens the editor on the selected line's cell.
void StartCellEdit(HWND pane, int nColumn, int nSide);
// The same in the frozen view: the editor by side, never scrolling.
void StartCellEditFrozen(HWND pane, int nColumn, int nSide);
void OpenCellEditor(HWND pane, int nColumn, int nSide);
// Stores the editor's text into the edited cell, parks the editor, focuses pane.
void CommitCellEdit(HWND pane);
void MoveEditToNextLine(HWND edit);
void MoveEditToPreviousLine(HWND edit);
void GrowCellEditor(HWND edit);
void PlaceCaretAtClick(HWND edit, int nSide);
void PlaceCaretAtPoint(HWND edit, int x, int y);
void CountFittingLines();
int CountUsedEditLines(HWND edit);
// A copy of a font that the editors keep (the chart's font cache deletes the fonts it
// makes when another style is asked for); the copy kept before is deleted. The source
// itself when no copy can be made.
HFONT KeepEditorFont(HFONT source);
// The editor's tab spacing in dialog units at a zoom (0 fit).
int EditorTabStop(int zoom);
// An editor's whole text, its line k (at most 399 characters), the tabbed width of a text
// in its font with its tab stop, and the height of a sample text in its font.
std::string EditorText(HWND edit);
std::string EditorLine(HWND edit, int k);
int EditorTextWidth(HWND edit, const std::string& text);
int EditorTextHeight(HWND edit, const char* sample);
// The text tool's press in a pane; 1 when it handled the press.
bool TextToolPress(HWND pane, UINT msg, int x, int y);
