// Chart files of versions "KV30A" (code 31), "KV30B" (32) and "KV30C" (33), which the
// program reads and never writes. Like "KV30 " they name a template that is applied
// first (not when merging), then come the free-form texts, the dates, the titles and the
// task lines with three cell texts each and their symbols; KV30B and KV30C end with the
// text-line lengths of the free-form texts. The versions differ in the cell texts (two
// parts in KV30A), the line record (no underline in KV30A) and the symbol record (KV30C
// adds the hour, a second connector and a second task link; KV30A has no underline).
//
// The readers work on the current chart; the file is positioned just behind the tag.
// Every count taken from the file is bounded as in the KV30 reader (files/chart_v30.h);
// free-form texts keep at most 999 characters and 40 line lengths. A short read anywhere
// makes the result -1; what was read stays. When merging, the file's free-form texts
// are added after the chart's own. Message boxes are owned by the chart window.
#pragma once

#include "platform/base.h"

#include <cstdint>

// KV30A: 0 read; 1 when, outside a merge, the file has no task lines; -1 on a failure,
// also after message 45 when a task line could not be allocated.
int16_t ReadChartV30A(HWND hwnd, HFILE h);
// KV30B (which first gives the chart the built-in defaults, keeping its file, unless
// merging) and KV30C: 1 read, also when the file has no task lines; -1 on a failure; 0
// after message 45 when a task line could not be allocated (the text-line lengths are
// then not read).
int16_t ReadChartV30B(HWND hwnd, HFILE h);
int16_t ReadChartV30C(HWND hwnd, HFILE h);

// The records of each version. The free-form text records are those of the current
// chart, locked by the callers (the readers re-fetch them after every growth).
// Block 2, the free-form texts: 1, or -1 when the records cannot grow or the file ends.
int16_t ReadFreeTextsV30A(HFILE h);
int16_t ReadFreeTextsV30B(HFILE h);
int16_t ReadFreeTextsV30C(HFILE h);
// One free-form text record into record nIndex. 1, or -1 for an index outside the
// records.
int16_t ReadFreeTextV30A(int nIndex, HFILE h);
int16_t ReadFreeTextV30B(int nIndex, HFILE h);
int16_t ReadFreeTextV30C(int nIndex, HFILE h);
// One task-line record and its symbols into line nLine, which the caller has reset. 1;
// -1 when the symbol records cannot grow (message 45) or the file ends.
int16_t ReadTaskLineV30A(HFILE h, int nLine);
int16_t ReadTaskLineV30B(HFILE h, int nLine);
int16_t ReadTaskLineV30C(HFILE h, int nLine);
// One symbol record into symbol number nLastSymbol, entered at nPosition (0..127) of the
// line's row. 1.
int16_t ReadSymbolV30A(int nLine, int nPosition, HFILE h);
int16_t ReadSymbolV30B(int nLine, int nPosition, HFILE h);
int16_t ReadSymbolV30C(int nLine, int nPosition, HFILE h);
// The text-line lengths of the free-form texts block 2 of this read created. 1.
int16_t ReadFreeTextLinesV30B(HFILE h);
int16_t ReadFreeTextLinesV30C(HFILE h);
