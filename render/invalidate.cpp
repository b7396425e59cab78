#include "render/invalidate.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"

int16_t nRedrawFirstLine = -1;
int16_t nRedrawLastLine = -1;
int nChartInvalidations;
int nLineAreaInvalidations;
int nLinesAndLegendInvalidations;
int nColumnHeadingInvalidations;
int nLineBandInvalidations;
int nLineBandChartInvalidations;
int nLegendInvalidations;

namespace {

// Every pane of the current chart, whole, with the background erased.
void invalidatePanes() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (s.bFrozen) {
        for (HWND pane : {s.hwndHeadPane, s.hwndCornerPane, s.hwndLeftPane, s.hwndMainPane})
            if (pane && IsWindow(pane)) InvalidateRect(pane, nullptr, TRUE);
        s.bRelayout = 1;
    } else if (s.hwndMainPane && IsWindow(s.hwndMainPane)) {
        InvalidateRect(s.hwndMainPane, nullptr, TRUE);
    }
}

} // namespace

void InvalidateChart() {
    ++nChartInvalidations;
    invalidatePanes();
}

void InvalidateLineArea() {
    ++nLineAreaInvalidations;
    invalidatePanes();
}

void InvalidateLinesAndLegend() {
    ++nLinesAndLegendInvalidations;
    invalidatePanes();
}

int InvalidateColumnHeadings() {
    ++nColumnHeadingInvalidations;
    invalidatePanes();
    return 0;
}

int InvalidateLineBand() {
    ++nLineBandInvalidations;
    invalidatePanes();
    return bChartLocked && lpSched ? lpSched->nLastLine : 0;
}

void InvalidateLineBandChart() {
    ++nLineBandChartInvalidations;
    invalidatePanes();
}

void InvalidateLegend() {
    ++nLegendInvalidations;
    invalidatePanes();
}
