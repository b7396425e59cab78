// The previous chart file, tag "KV31A", read and written on files only:
//   tag, settings block (files/settings_v31a.h), free-form texts, dates (12 integers),
//   three titles, task lines with their symbols, free-text line lengths, pictures,
//   free-text extras.
// Compared with the current version a line has no alignment overrides, a symbol no
// minute, reserved words, size factor or links 3 to 5, a free text no alignment; there
// are no line, box or circle objects. Both sides work on the current chart (lpSched).
#pragma once

#include "core/records.h"
#include "platform/base.h"

#include <cstdint>

constexpr char kTagV31A[] = "KV31A";

// ---- Writing ----
// The whole file on an open, empty file: the object boxes go page-relative first and a
// page geometry saved for printing is put back; after the body, a frozen chart gets its
// boxes back in area coordinates. The record changes as written: nLastLine becomes the
// last used line, negative line colours become 99 and free texts longer than 999
// characters are cut. The bytes are on disk (or the write failed) when it returns.
// 0 written, -1 at the first failed write.
int16_t WriteChartV31A(HFILE h);
// The tag and the blocks behind it. 0 or -1.
int16_t WriteChartBodyV31A(HFILE h);
// The free-form texts, their line lengths and their extras from the records given.
// A text without text is written with the length 1 and a single blank. 0 or -1.
int16_t WriteFreeTextsV31A(FREETEXTOBJ* texts, HFILE h);
int16_t WriteFreeTextLinesV31A(FREETEXTOBJ* texts, HFILE h);
int16_t WriteFreeTextExtrasV31A(FREETEXTOBJ* texts, HFILE h);

// ---- Reading ----
// The chart behind the tag, into the current chart, or, while bMergeChart is set, added
// to it. 1 read; -1 when the file is damaged or short, the settings block included (what
// was read stays); 0 when a task line could not be allocated (message 45 shown). The
// window is not used.
int16_t ReadChartV31A(HWND hwnd, HFILE h);
// One task-line record into chart line `line` (reset by the caller), with its symbols,
// numbered after nLastSymbol. 1 or -1.
int16_t ReadTaskLineV31A(HFILE h, int line);
// One symbol record into position `pos` of the line, as symbol number nLastSymbol (the
// caller has made room for it). 1 read; 0 after a failed number field; -1 after a text
// that did not arrive whole or could not be stored.
int16_t ReadSymbolV31A(int line, int pos, HFILE h);
// The free-form texts (1, or -1 when a record fails or the records cannot grow), one
// record of them (1 / -1), and their line lengths and extras for the records just read
// (1, or -1 after a failed field).
int16_t ReadFreeTextsV31A(HFILE h);
int16_t ReadFreeTextV31A(int index, HFILE h);
int16_t ReadFreeTextLinesV31A(HFILE h);
int16_t ReadFreeTextExtrasV31A(HFILE h);
