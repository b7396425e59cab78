// The current chart file, tag "KV400": the tag and twelve blocks of fields.
//   1 settings block           2 free-form texts       3 dates (12 integers)
//   4 three titles             5 task lines with their symbols
//   6 free-text line lengths   7 pictures              8-10 line, box, circle objects
//   11 free-text extras        12 task links 3..5 of every symbol, in line order
// Embedded charts keep the same bytes in their stream. Both sides work on the current
// chart (lpSched); the field codec chooses the file or the stream.
#pragma once

#include "core/chart_extent.h"
#include "core/records.h"
#include "core/sched.h"
#include "files/chart_fields.h"
#include "platform/base.h"

#include <cstdint>

constexpr char kTagV400[] = "KV400";

// ---- Writing ----
// The whole file: the object boxes go page-relative first and a page geometry saved for
// printing is put back; after the body, a frozen chart gets its boxes back in area
// coordinates. The record changes as written: nLastLine becomes the last used line,
// negative line colours become 99 and free texts longer than 999 characters are cut.
// When writing to a file, the bytes are on disk (or the write failed) when it returns.
// 0 written, -1 at the first failed write.
int16_t WriteChartV400(HFILE h);
// The tag and the twelve blocks. 0 or -1.
int16_t WriteChartBodyV400(HFILE h);
// Blocks 2, 6 and 11 from the free-form text records given. 0 or -1.
int16_t WriteFreeTextsV400(FREETEXTOBJ* texts, HFILE h);
int16_t WriteFreeTextLinesV400(FREETEXTOBJ* texts, HFILE h);
int16_t WriteFreeTextExtrasV400(FREETEXTOBJ* texts, HFILE h);

// One task-line record of line n (block 5's form), and the nine link words of links 3..5
// of each of its symbols (block 12's form); the chart's blocks must be locked. The task
// sort writes its temporary file with them. true written, false at a failed write.
bool WriteTaskLineV400(SCHED& s, const ChartExtent& e, int n, HFILE h);
bool WriteLineLinksV400(SCHED& s, const ChartExtent& e, int n, HFILE h);

// ---- Reading ----
// The chart behind the tag, into the current chart, or, while bMergeChart is set, added
// to it. 1 read; -1 when the file is damaged or short (what was read stays); 0 when a
// task line could not be allocated (message 45 shown). The window is not used.
int16_t ReadChartV400(HWND hwnd, HFILE h);
// One task-line record into chart line `line` (reset by the caller), with its symbols,
// numbered after nLastSymbol. Also reads the task sort's temporary file. 1 or -1.
int16_t ReadTaskLineV400(HFILE h, int line);
// The link words of lastSym + 1 symbols into links 3..5 of line `line`'s symbols in
// position order (line -1: read and dropped). 1, or -1 after a failed field.
int16_t ReadLineLinksV400(HFILE h, int line, int32_t lastSym);
// One symbol record into position `pos` of the line, as symbol number nLastSymbol (the
// caller has made room for it). 1 read; 0 after a failed number field; -1 after a text
// that did not arrive whole or could not be stored.
int16_t ReadSymbolV400(int line, int pos, HFILE h);
// Block 2 (1, or -1 when a record fails or the records cannot grow), one record of it
// (1 / -1), and blocks 6 and 11 for the records block 2 read (1, or -1 after a failed
// field).
int16_t ReadFreeTextsV400(HFILE h);
int16_t ReadFreeTextV400(int index, HFILE h);
int16_t ReadFreeTextLinesV400(HFILE h);
int16_t ReadFreeTextExtrasV400(HFILE h);
