// The legend: its entries (a symbol, or two symbols joined by a connector, and two text
// lines) in rows and columns across the bottom of the page, the direct redraw of one
// entry's text, the removal of the selected entry, and the "Legend Options" dialog.
#pragma once

#include "platform/base.h"

// Paints the legend on the current output.
void DrawLegend();
// Redraws the text of entry nSelLegend on the main pane, white on black when highlighted.
void DrawLegendEntryText(HWND hwnd, int bHighlight);
// Removes entry nSelLegend (later entries move down); 0.
int DeleteLegendEntry();
// Runs LEGOPTS for the chart window; on OK the chart is laid out and drawn again.
void LegendOptionsCommand(HWND hwnd);
BOOL LegOptsDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// The controls of LEGOPTS.
constexpr int IDC_LEGENDHEIGHT = 201;
constexpr int IDC_LEGENDCOLS = 102;
constexpr int IDC_LEGENDFRAME = 101;
