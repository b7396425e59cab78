// The line layouts of the CSV imports: basic, expanded (three two-part cells) and
// ten-column expanded, project CSV, and the two timeline layouts; and the two symbol
// adders that other importers share. Each parser reads the line through the main cursor
// of the tokenizer (exchange/csv_tokenizer.h) and never past nLineLen.
#pragma once

#include "core/daterec.h"
#include "platform/base.h"

#include <cstdint>

// ---- Symbol adders (the chart blocks locked, the symbol arrays grown by one) ----

// Adds a dated symbol at position nIndex (0 empties the line's symbols first) of line
// nLine: type 1 gives shape 0, any other type shape 1. With bAutoConnect the symbol at
// the position before reaches it with a bar of palette entry 0. The first symbol of an
// import moves dtStart to its date. The hour is the date's fourth word with bTimeInDate,
// else 0.
void AddImportedDateSymbol(int nLine, int nIndex, const DATEREC* lpDate, int nType);
// Adds a fully described symbol (values as stored: -1 for none; the chart blocks locked,
// room made with EnsureImportSymbolRoom) with its text (at most
// 59 characters are kept): 1, or 0 when the text cannot be stored. No bar of its own; the
// chart's dates are not touched.
int AddImportedSymbol(int nLine, int nIndex, const DATEREC* lpDate, const char* lpszText, int nShape, int nEntry,
                      int nNext, int nLinkStyle, int nLinkLine, int nLinkPos, int nHour, int nMinute);
// The most characters of an imported symbol text.
constexpr int kImportSymbolTextChars = 59;

// ---- Basic layout ----
// 1 when the line is done (also when fields are missing), 0 when it is empty or a symbol
// cannot be allocated.
int ParseBasicLine(char* lpszLine, int nLine, HFILE hFile = 0);
// The next field as a date of type nType at position nIndex: 0 added, 1 no date here,
// 2 no memory. Widens the chart's end date and moves its start date as dates need.
int ParseDatedSymbol(const char* lpszLine, int nType, int nLine, int nIndex);
// The basic import after the work buffers were obtained: 1, or 0 for a missing or bad
// header or no memory.
int ImportBasicLayout(HFILE hFile);

// ---- Expanded layouts ----
// 1 end of file, 2 an "@PRINT" line ended the pass, 0 failure.
int ReadExpandedPass(HWND hwnd, HFILE hFile);
int ReadExpanded10Pass(HWND hwnd, HFILE hFile);
// A task record (task line, count line, symbol lines from hFile): 1 done, 0 failure.
int ParseExpandedTask(char* lpszLine, int nLine, HFILE hFile);
int ParseExpanded10Task(char* lpszLine, int nLine, HFILE hFile);
// A symbol line: 0 added, 1 no date here, 2 failure, 3 no date even from the fallback.
int ParseExpandedSymbol(const char* lpszLine, int nLine, int nIndex);

// ---- Project CSV and timeline layouts ----
int ImportProjectCsv(HWND hwnd, HFILE hFile);
int ParseProjectCsvLine(char* lpszLine, int nLine, HFILE hFile = 0);
int ImportTimelineCsv(HWND hwnd, HFILE hFile);
int ParseTimelineCsvLine(char* lpszLine, int nLine, HFILE hFile = 0);
int ImportTimelineWinCsv(HWND hwnd, HFILE hFile);
int ParseTimelineWinCsvLine(char* lpszLine, int nLine, HFILE hFile = 0);
