// The small commands around chart and template files: opening a chart file into a chart
// window being created, applying a template to the current chart, choosing a picture
// file to place, and the chart window's title.
#pragma once

#include "platform/base.h"

// Reads the chart file named by the current chart's szFileName into it, after a new
// chart's defaults: 1 when the file was opened (a damaged file has been reported and
// what was read stays), 0 when it could not be opened. The chart then has its file name,
// shows page 1 with nothing selected, and the window its title.
int OpenChartFile(HWND hwnd);
// Open Template (the caller has set nOpenMode to OPEN_TEMPLATE): scrolls the window
// given to the top left, lets the user choose a template and applies it; the chart is
// marked a template (also when the dialog is cancelled), nothing is selected and the
// chart and its toolbox are redrawn. 1.
int OpenTemplateFile(HWND hwnd);
// Import Graphics: lets the user choose a picture file, whose path goes to the picture
// path buffer for the placement that follows. 1.
int ChooseGraphicFile(HWND hwnd);
// Gives the window its title: "(Untitled)" for a chart without a file name, else the
// path when it is shorter than 60 characters (an empty title otherwise); an embedded
// chart is titled after its container's document.
void SetChartWindowTitle(HWND hwnd);
