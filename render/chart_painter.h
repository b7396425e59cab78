// The page painter: the single entry of all chart output. PaintChart prepares the chart
// (weekend start date, blocks locked, object coordinates) and PaintChartPage sets up the
// device, lays out the page and draws its elements in a fixed order. On the screen only
// the part of the page that the update rectangle touches is redrawn.
#pragma once

#include "platform/base.h"
#include "render/output.h"

#include <cstdint>

// The update rectangle of the pane being painted (device units; the print code sets it
// to the whole page) and the part of the page a screen paint touches: 0 whole page,
// 1 task-line area only, 2 above it only, 3 below it only, 4 the top of the line area
// and above. Both are pass values of the output set-up.
inline RECT& rcPaintArea = rcUpdate;
inline int16_t& nPaintBand = nPaintRegion;
// Set once the frozen view has been switched on; from then on every paint marks the
// headings and the lines for recomputation.
extern int16_t bRelayoutAlways;
// 1 while the pictures marked as background are drawn.
extern int16_t bBackgroundPass;
// The selection feedback is on the screen; a whole-pane repaint clears it.
extern int16_t bSelectionDrawn;
// The left-column pane is to be repainted in full.
extern int16_t bLeftPaneFull;

// Paints the current page of the current chart for nOutputKind; 0.
int PaintChart(HWND pane);
// Sets up the device, lays out and draws the page; the result of EndChartOutput (1).
int PaintChartPage(HWND pane);

// A pass is running (a paint that comes meanwhile must not enter PaintChart).
BOOL IsPaintPassRunning();
// Keeps a pane's update rectangle for the end of the running pass, which invalidates it
// again so that the pane is painted after the pass.
void DeferPanePaint(HWND pane, const RECT& rc);

// Moves a start date on a Saturday or Sunday to the following Monday when neither
// weekend day is a work day, carrying into the next month and year.
void ShiftWeekendStartDate();
