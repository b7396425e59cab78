/*
 * Records calls to two of the legend functions and repaints the main pane for the third, which
 * also counts its calls.
 */
#include "render/legend_stand_in.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"

std::vector<HWND> aLegendOptionsCalls;
std::vector<LegendEntryTextCall> aLegendEntryTextCalls;
int nLegendInvalidations;

void LegendOptionsCommand(HWND hwnd) { aLegendOptionsCalls.push_back(hwnd); }

void DrawLegendEntryText(HWND hwnd, int bHighlight) {
    // The entry recorded is -1 when no chart is locked.
    aLegendEntryTextCalls.push_back({hwnd, bHighlight, bChartLocked && lpSched ? lpSched->nSelLegend : -1});
}

void InvalidateLegend() {
    ++nLegendInvalidations;
    if (!bChartLocked || !lpSched) return;
    const HWND pane = lpSched->hwndMainPane;
    if (pane && IsWindow(pane)) InvalidateRect(pane, nullptr, TRUE);
}
