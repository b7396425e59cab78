// Chart files of version "KV30 " (code 30), which the program reads and never writes.
// The file holds no settings: it names a template, which is applied first (not when
// merging), then come the three dates, the three titles and the task lines, each with
// three cell texts in two parts and its symbols, which have one task link each. A KV30
// template is the same tag and a settings block (files/settings_v30.h).
//
// The readers work on the current chart; the file is positioned just behind the tag.
// Every count taken from the file is bounded: a text keeps what its field can hold and
// the rest is skipped, a line keeps its first 128 symbols and the chart its lines up to
// 7999 (message 74), the others being read and dropped. A short read anywhere makes the
// result -1; what was read stays. Message boxes are owned by the chart window.
#pragma once

#include "platform/base.h"

#include <cstdint>

// The chart behind the tag into the current chart, or added to it while bMergeChart is
// set. 0 read; 1 when, outside a merge, the file has no task lines; -1 on a failure; 0
// after message 45 when a task line could not be allocated (the lines read so far stay).
// The window is not used.
int16_t ReadChartV30(HWND hwnd, HFILE h);
// One task-line record and its symbols into line nLine, which the caller has reset. 1;
// -1 when the symbol records cannot grow (a stop box "Problem allocating memory") or the
// file ends.
int16_t ReadTaskLineV30(HFILE h, int nLine);
// One symbol record into symbol number nLastSymbol (which the caller has just raised),
// entered at position nSlot (0..127) of the line's row. 1.
int16_t ReadSymbolV30(int nLine, int nSlot, HFILE h);
