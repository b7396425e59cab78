// Export Data: the current chart's task lines written as CSV files in the basic layout
// (one, two or three text cells and the symbols' dates), the expanded layout (three cells
// and one line per symbol) and the ten-column expanded layout; and the helpers the MPX
// export and the plain-text task report share (the last line to write, splitting a cell at
// its first line break, the comma test, blanking line breaks, the work buffers).
#pragma once

#include "platform/base.h"

#include <cstdint>

enum ExportKind : int16_t {
    EXP_BASIC = 0,
    EXP_BASIC_OPT1 = 1,
    EXP_BASIC_OPT12 = 2,
    EXP_EXPANDED = 3,
    EXP_MPX = 4,
    EXP_EXPANDED10 = 5,
};

// The export kind of the next ExportDataFile.
inline int16_t nExportKind = EXP_BASIC;
// The last task line to write (FindLastNonEmptyLine); negative: none.
inline int16_t nExportLastLine = -1;
// The basic layout also writes left column 1 (kinds 1, 2), and right column 0 (kind 2).
inline int16_t bExportOpt1 = 0;
inline int16_t bExportOpt2 = 0;
// The last SplitCellText found a line break.
inline int16_t bExportHasPart2 = 0;

// The work buffers: the cell text being written and its two parts.
constexpr int kExportBufferBytes = 1200;
inline char* lpExportText = nullptr;
inline char* lpExportPart1 = nullptr;
inline char* lpExportPart2 = nullptr;

// Asks for the file (the CSV or the MPX save dialog by nExportKind) and writes the chart
// into it. 1 when done or cancelled; 0 after message 101 (no work buffers) or 29 (a write
// failed; the file keeps what was written).
int ExportDataFile(HINSTANCE instance, HWND owner);

// The writers, on a file open for writing at its start; the file is cut at the end of
// what they wrote. 0 written, 1 nothing to write, negative when a write failed.
int ExportBasicCsv(HFILE h);
int ExportExpandedCsv(HFILE h);
int ExportExpanded10Csv(HFILE h);

// The last used line (symbols or a cell text) counting down from nLastLine; the smaller
// of nLastLine and nLineCapacity when the search reaches line 0, so a chart whose only
// used line is line 0 (or with no line used) gives all its lines.
int FindLastNonEmptyLine();
// Splits lpExportText at its first CR or LF: the text before it into lpExportPart1, the
// rest (every CR a blank, every LF dropped) into lpExportPart2; sets bExportHasPart2.
void SplitCellText();
BOOL ContainsComma(const char* text);
// Replaces every CR and LF by a blank, in place; returns the text's length.
int BlankOutLineBreaks(char* text);
// The three zeroed 1200-byte work buffers: 1, or 0 after freeing what was had.
int AllocExportBuffers();
void FreeExportBuffers();
