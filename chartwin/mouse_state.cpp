#include "chartwin/column_grips.h"
#include "chartwin/mouse_state.h"

#include "chartwin/drawobj_picture.h"

ChartMouseState theMouse;

void ResetChartMouseState() {
    theMouse = ChartMouseState{};
    ptDropMarker = POINT{-1, -1};
    bSymbolDragArmed = bConnectNextSymbol = bPasteArmed = 0;
    bLinkPending = bConnectorArmed = 0;
    nConnectLine = nConnectSym = -1;
    bSymRowPicked = bTextStyleCmd = bInsertAfterLine = 0;
    bLineHighlighted = bCursorLocked = 0;
    bSymSelBoxShown = 0;
    nLastFreeTextHit = -1;
    nSelHeadSide = nSelHeadColumn = -1;
    xDatePointer = 0;
    bReadoutFromSymbol = 0;
    lDurationAnchor = -1;
    ResetFrameDragState();
}
