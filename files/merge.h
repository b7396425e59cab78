// "Chart to Merge..." (command 162): a second chart file, chosen in the Open dialog, is
// read into the open chart; its lines, symbols and links are added after the chart's
// own, numbered on from them, and its free-form texts, pictures and objects after the
// chart's own.
#pragma once

#include "platform/base.h"

// Merges a file into the current chart. The chart keeps its own file, handle and path;
// the merged file is closed afterwards. A file that cannot be opened because it is held
// open (the chart's own file included) is reported in the "Korbo: Open File Error" box.
// The chart is redrawn and marked modified, also when the dialog is cancelled. 1.
int MergeChartFile(HWND hwnd);
