/*
 * Keeps the one set of mouse state that the charts share and returns it to its starting values. It
 * also keeps a drag in step with the pane when the pane scrolls beneath it.
 */
#include "chartwin/column_grips.h"
#include "chartwin/mouse_state.h"

#include "chartwin/drawobj_picture.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/output.h"

ChartMouseState theMouse;

void ResetChartMouseState() {
    // Assigned in place, so the header's references to its fields stay bound.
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

bool ScrollMainPaneUnderDrag(bool right) {
    auto chart = [] { return bChartLocked ? lpSched : nullptr; };
    SCHED* s = chart();
    if (!s) return false;
    const int before = right ? s->nScrollX : s->nScrollY;
    SendMessage(s->hwndMainPane, right ? WM_HSCROLL : WM_VSCROLL, right ? SB_LINERIGHT : SB_LINEDOWN, 0);
    // The scroll message runs other handlers, so the chart is locked and fetched again.
    LockCurrentChart();
    if (!(s = chart())) return false;
    // The distance is measured, not assumed, because the scroll handler limits its step: with 5
    // units left, SB_LINERIGHT moves 5 instead of 20.
    const int d = ((right ? s->nScrollX : s->nScrollY) - before) * (right ? nScrollUnitX : nScrollUnitY);
    if (right) {
        ptPress.x -= d;
        theMouse.rcDragOrig.left -= d;
        theMouse.rcDragOrig.right -= d;
    } else {
        ptPress.y -= d;
        theMouse.rcDragOrig.top -= d;
        theMouse.rcDragOrig.bottom -= d;
    }
    return true;
}
