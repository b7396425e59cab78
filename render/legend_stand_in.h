// The legend's entry redraw, its options command and the legend area's invalidation, in
// their least form until the legend painter is built: each call is recorded (and the
// invalidation redraws the panes whole, as the other invalidators do).
#pragma once

#include "platform/base.h"

#include <vector>

// Runs the legend options (recorded; answers nothing).
void LegendOptionsCommand(HWND hwnd);
// Redraws the text of entry nSelLegend on the main pane (recorded).
void DrawLegendEntryText(HWND hwnd, int bHighlight);
// Redraws the legend area of the current chart.
void InvalidateLegend();

struct LegendEntryTextCall {
    HWND hwnd;
    int bHighlight = 0;
    int entry = 0;
};
extern std::vector<HWND> aLegendOptionsCalls;
extern std::vector<LegendEntryTextCall> aLegendEntryTextCalls;
extern int nLegendInvalidations;
