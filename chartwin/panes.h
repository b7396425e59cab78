// The four panes of a chart window (class KorboGraph): the main pane, and for the frozen
// view the left-column, heading and corner panes. One window procedure serves them all:
// it makes the pane's chart current, paints through the page painter, scrolls, keeps the
// toolbox in place, and hands keys and mouse messages to the chart's handlers.
#pragma once

#include "core/dates.h"
#include "platform/win.h"
#include "render/chart_painter.h"
#include "render/output.h"

#include <cstdint>

// The panes' names for the renderer's flags.
inline HWND& hwndMessagePane = hwndDrawPane;      // the pane whose message is handled
inline int16_t& bPaneScrolled = bScrolledSincePaint;
inline int16_t& bPaintLeftPaneFirst = bLeftPaneFull;
inline int16_t& bRedoCalendar = bCalendarDirty;

LRESULT GraphWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Paints one pane and runs the after-paint steps.
void PaintGraphPane(HWND pane);
// In the frozen view, loads nScrollX and nScrollY with the offsets of that pane.
void SelectPaneScroll(HWND pane);
// In the frozen view, lays out the pane's headings and its page area.
void PrepareFrozenPane(HWND pane);
void LayoutPaneHeadings(HWND pane);
// Places and shows the panes for the chart's frozen state.
void LayoutPanes();
// Sets the cursor of the current tool mode.
void SetToolCursor();
// The active chart window (0 none); *maximized tells whether it is maximised.
HWND IsActiveChartMaximized(BOOL* maximized);
// The horizontal offset of the current chart's left-column and corner panes.
int16_t GetScrollXLeft();
void SetScrollXLeft(int16_t value);
// The chart window's child windows are being created: its panes do not paint.
extern int16_t bChartCreating;
