// Edit > Sort Tasks: all task lines reordered, stably, by the selected column's texts (as
// numbers, currency amounts, outline numbers or text) or by each line's first or last
// symbol date, ascending or descending. The lines are rewritten through a temporary file
// in the chart file's task-line form and read back into fresh line blocks; the task links
// are then pointed at their lines' new places. The status bar counts the passes and lines.
#pragma once

#include "platform/base.h"

#include <cstdint>
#include <vector>

constexpr int kSortTextKey = 30;
constexpr int kSortWbsKey = 50;

struct SORTNUMKEY {
    double dKey;
    int16_t nLine;
};
struct SORTTEXTKEY {
    char szKey[kSortTextKey + 1];
    int16_t nLine;
};
struct SORTWBSKEY {
    char szKey[kSortWbsKey + 1];
    int16_t nLine;
};

// The last line index of the sort running (its line count less 1).
inline int16_t nSortLastLine = -1;
// "Treat numbers as currency" of the Sort Tasks dialog.
inline int16_t bSortCurrency = 0;

// Runs "Sort Tasks" for 285 and "Sort Tasks by Date" for 286, owned by hwndOwner, the
// sort inside their OK. 1, or 0 for another command.
int ShowSortDialog(HWND hwndOwner, UINT command);
BOOL SortTaskDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SortTaskDateDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Sorts by the cells of column `column` (-1: none, every key empty) of side `side`.
// Exactly one of numeric, wbs and text is expected. 0, or 1 when the name buffer of the
// rewrite cannot be had.
int SortTasksByColumn(HWND hdlg, int side, int column, BOOL ascending, BOOL numeric, BOOL wbs, BOOL text,
                      BOOL currency);
// Sorts by the date of each line's first (firstDate) or last symbol. As above.
int SortTasksByDate(HWND hdlg, BOOL firstDate, BOOL ascending);

// The temporary file: the last line index, the lines in the order given (old line
// indexes), then links 3..5 of their symbols. 1, or 0 after a failed write.
int WriteLinesInOrder(HFILE h, const std::vector<int16_t>& order);
// Reads that file into the chart's (fresh) line blocks: 1, 0 when a line cannot be added,
// -1 when a line cannot be read.
int ReadLinesInOrder(HFILE h);
// Points every task link at its target line's new index (order[k] = old index of line k).
int RenumberSortedLinks(const std::vector<int16_t>& order);

// The outline-number key: up to ten "."-separated parts, each cut to 5 characters and
// right-aligned in 5 zeros. Always 1.
int NormalizeWbsKey(const char* in, char* out);
// Keeps the digits and decimal separators of a currency text; 1 when it was negative
// ("-", or both "(" and ")").
int NormalizeCurrencyKey(char* text);
// The leading decimal number of a text (blanks, a sign, digits, ".", an exponent); 0 when
// none; never NaN; too large gives the largest double of its sign.
double SortNumberKey(const char* text);
// The key comparison: A-Z folded to a-z, other bytes unsigned, ending at the first zero
// or after `max` characters, the shorter key first. <0, 0, >0.
int CompareSortKeys(const char* a, const char* b, int max);
