// The load dispatcher: every way a chart window takes content from a file. By nOpenMode
// it opens a chart file (or reads the embedded object's stream while bReadFromStream is
// set), applies a template file's settings to the open chart, imports a data file of
// import kind nImportKind, or lets the user choose a picture file.
#pragma once

#include "platform/base.h"

struct OFSTRUCT;

// Works on the current chart. `of` is filled when the chart's own file is opened by path;
// `name` (256 bytes) receives the path of the file read. TRUE when done, also after a
// failed read, which has been reported with message 47 "Problem reading file"; FALSE when
// no file could be opened or the chart or import dialog was cancelled. In chart mode the
// file stays open in hChartFile, with write sharing denied, for the chart's life; the
// other modes close their files.
BOOL LoadFileIntoChart(HWND hwnd, OFSTRUCT* of, char* name);
