/*
 * Serves each request for a partial repaint by counting it and invalidating the current chart's
 * panes whole: four when frozen, otherwise the main one. Counting comes before the test for a
 * locked chart, so the counters rise even when nothing is repainted. The functions and counters
 * share their names with those of render/invalidate.cpp, so a program can link only one of the
 * two.
 */
#include "render/invalidate_areas.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"

int nLegendInvalidations;
int nLineBandInvalidations;
int nLineBandPanesInvalidations;
int nLineBandChartInvalidations;
int nTitleBlockInvalidations;
int nDateHeadingInvalidations;
int nLastBandLine = -1;

namespace {

// Every pane of the current chart, whole, with the background erased.
void invalidatePanes() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (s.bFrozen) {
        for (HWND pane : {s.hwndHeadPane, s.hwndCornerPane, s.hwndLeftPane, s.hwndMainPane})
            if (pane && IsWindow(pane)) InvalidateRect(pane, nullptr, TRUE);
    } else if (s.hwndMainPane && IsWindow(s.hwndMainPane)) {
        InvalidateRect(s.hwndMainPane, nullptr, TRUE);
    }
}

int band(int& counter) {
    ++counter;
    // Without a chart the band line is -1 and the result 0.
    nLastBandLine = lpSched ? lpSched->Select_LineNo : -1;
    invalidatePanes();
    return lpSched ? lpSched->nLastLine : 0;
}

} // namespace

void InvalidateLegend() {
    ++nLegendInvalidations;
    invalidatePanes();
}

int InvalidateLineBand() { return band(nLineBandInvalidations); }
int InvalidateLineBandPanes() { return band(nLineBandPanesInvalidations); }
void InvalidateLineBandChart() { band(nLineBandChartInvalidations); }

void InvalidateTitleBlock() {
    ++nTitleBlockInvalidations;
    invalidatePanes();
}

void InvalidateDateHeadings() {
    ++nDateHeadingInvalidations;
    invalidatePanes();
}
