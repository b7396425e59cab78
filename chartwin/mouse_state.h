// The chart mouse handler's state: one set for the whole program, shared by every chart.
// Device values are pixels of the pane's client area.
#pragma once

#include "chartwin/edit_state.h"
#include "chartwin/pane_state.h"
#include "chartwin/symbol_selection.h"
#include "platform/gdi.h"
#include "render/output.h"
#include "shell/program_state.h"

#include <cstdint>

// A rectangle of XOR feedback as device x1, y1, x2, y2; none is x1 -10000.
struct XorRect {
    int x1 = -10000, y1 = -1, x2 = -1, y2 = -1;
    bool none() const { return x1 <= -9999; }
};

struct ChartMouseState {
    int16_t bMouseDown = 0;  // the left button went down in a pane and has not come up
    int16_t nDragMoves = 0;  // moves since the press (twice each while a symbol is selected)
    POINT ptPress{0, 0};
    POINT ptMouse{0, 0};     // last pointer; a move stores its x clamped into the date area
    POINT ptDragDelta{0, 0};
    XorRect rcXor;           // XOR feedback of object drags on screen
    RECT rcDragOrig{}, rcDragNew{}, rcXorLast{};
    POINT ptAnchor{-10000, 0}, ptRubberEnd{-10000, 0};
    HDC hdcDrag;
    int16_t bDragDcHeld = 0; // a pane DC is held from press to release (text or picture drag)
    int16_t xDragLine = -1;  // x of the symbol drag's vertical XOR line; -1 none, 0 erased
    int16_t bAutoScrollArmed = 1;
    int16_t bPointerInFrame = 0;
    int16_t nSavedZoom = 100;
    int16_t nClickColumn = -1;
    int16_t nClickSide = 0;
    int16_t nPictureCorner = 0;
    // The pane a line selection was made in (the frozen view restores it there).
    HWND hwndLineSelPane;
};

extern ChartMouseState theMouse;

inline int16_t& bMouseDown = theMouse.bMouseDown;
inline int16_t& bPaneButtonDown = theMouse.bMouseDown;
inline int16_t& nDragMoves = theMouse.nDragMoves;
inline POINT& ptPress = theMouse.ptPress;
inline POINT& ptMouse = theMouse.ptMouse;
inline int16_t& xDragLine = theMouse.xDragLine;
inline int16_t& bDragDcHeld = theMouse.bDragDcHeld;
inline int16_t& bDragFeedback = theMouse.bDragDcHeld;
inline int16_t& nSavedZoom = theMouse.nSavedZoom;
inline int16_t& bPaneClickPending = bSymbolDragArmed;
inline int16_t& nHitFreeText = nLastFreeTextHit;
inline int16_t& bStatusShowsSymbol = bReadoutFromSymbol;
inline int32_t& lClickDayNo = lDurationAnchor;

// The pending connection (symbol clicks and the toolbox).
inline int16_t bLinkPending = 0;     // the pending connection is a task link to another line
inline int16_t bConnectorArmed = 0;  // the toolbox armed a connector
inline int16_t nConnectLine = -1;    // the start symbol: line and position, -1 none
inline int16_t nConnectSym = -1;
inline int16_t& bConnectPending = bConnectNextSymbol;
inline int16_t& nConnectSymbol = nConnectSym;
inline int16_t bSymRowPicked = 0;
inline int16_t bTextStyleCmd = 0;
inline int16_t bInsertAfterLine = 0;
// Feedback flags of the selection.
inline int16_t bLineHighlighted = 0;
inline int16_t bCursorLocked = 0;
inline int16_t& bSymbolBoxShown = bSymSelBoxShown;
inline int16_t& bSymbolHighlighted = bSymSelBoxShown;

// Puts every value back to its start (a new program run, or between tests).
void ResetChartMouseState();

// Scrolls the current chart's main pane one step right (or down) for a drag that passes over
// its scroll bar, and moves the press point and the drag's original outline back by the
// distance the pane really scrolled (none at the end of the range), so the dragged outline
// stays under the pointer. False when the chart went away while it scrolled.
bool ScrollMainPaneUnderDrag(bool right);
