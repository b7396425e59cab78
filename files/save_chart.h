// Saving the current chart: to its own file (Save), to a file the user names (Save As),
// or as a template (the settings alone). The version written follows the last character
// of the file name: '3' writes the previous version "KV31A" (after a warning when the
// chart is saved under its own name), anything else the current version "KV400"; a
// template is always "KV400". A failed save leaves the file on disk as it was. After a
// chart is saved its file is opened again for reading with write sharing denied and held
// in hChartFile, as after loading.
#pragma once

#include "platform/base.h"

struct OFSTRUCT;

// Saves the current chart: with `ask` 0 and a chart that has its file name, to that
// name; otherwise, while bTemplateMode is set, as a template chosen in the Save Template
// dialog, else as a chart chosen in the Save Chart dialog. `of`'s path field receives
// the full path of the chart saved. TRUE saved; FALSE not saved (cancelled, refused or
// failed; the boxes have been shown). The chart's own file is closed first unless a
// template is saved; a chart that was not saved holds no file afterwards.
BOOL SaveChartFile(OFSTRUCT* of, int ask);
// The commands; each sets the status bar's notice, asks the status bar to show it and
// returns 1. Save (asks for a name when the chart has none), Save As, and Save Template
// (both template commands).
int SaveChart(HWND hwnd);
int SaveChartAs(HWND hwnd);
int SaveTemplateAs(HWND hwnd);
