// The reader of the oldest chart files, tagged "KORBO" (version code 10) and "KV2C " or
// "KV214" (both 21). The three share one layout: the chart's settings in a fixed order,
// the task lines with three cell texts and their symbols, then the legend's remaining
// words. They have no free-form texts, pictures, drawing objects or task links.
//
// Old files give a symbol's and a connector's look as an old style number and a colour;
// the reader rebuilds the chart's symbol palette (16 entries) and connector palette (10
// entries) from entry 0 on, one entry per distinct look met (files/chart_v2_tables.h).
// The field table of the layout is files/chart_v2_fields.h.
#pragma once

#include "platform/base.h"

#include <cstdint>

// The last symbol and connector palette entries built so far in the read running, -1
// none. They live for one read.
extern int16_t nSymPaletteLast;
extern int16_t nConnPaletteLast;

// Reads the file behind its 5-byte tag into the current chart (lpSched), from the file or
// from lpChartStream while bReadFromStream is set. While bMergeChart is set the file's
// lines are appended after the chart's nLastLine and the chart keeps its free-form texts;
// the settings are the file's either way. 0 when the file was read or a field that may
// end the file early did so; -1 on a failed field or a short read inside the task lines
// (what was read stays); 1 when, outside a merge, the file has no task lines. A last line
// past 7999 shows message 74 and the lines beyond it are read and dropped; a task line
// that cannot be added shows message 45 and ends the read with 0. Messages are owned by
// hwndChart; the window is not used.
int16_t ReadChartV2(HWND hwnd, HFILE hFile);

// Reads one task-line record and its symbol records into line nLine, which has just been
// reset. 1, or -1 when the symbol records cannot grow (message 45) or the file ends inside
// the record. The line keeps its first 128 symbols; the others are read and dropped.
int16_t ReadTaskLineV2(HFILE hFile, int nLine);

// Reads one symbol record into symbol number nLastSymbol and stores that number at
// position nPosition of line nLine's symbol-map row. The symbol's palette entry and that
// of its same-line connector are found or added. 1; 0 when the record was read but there
// is no such symbol, line or position to store it in; -1 when the file ends inside the
// record (nLastSymbol then goes back by one).
int16_t ReadSymbolsV2(int nLine, int nPosition, HFILE hFile);

// The palette entry of an old legend style: a connector palette entry for a style above
// 100 (old connector style nOldStyle - 100), else a symbol palette entry, found or added
// with the colour nColour; nExtra is the entry's spare word, which gives a symbol its
// marking. A full palette gives entry 0 for a connector and the last entry for a symbol.
int16_t ConvertOldStyleTables(int16_t nOldStyle, int16_t nColour, int16_t nExtra);
