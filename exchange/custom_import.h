// The custom import: a delimited text file whose fields the user maps by position onto
// the ten text columns, four bars and four single dates, through a named filter kept in
// Korbo.Ini (section "Custom Import Filters", one key per filter; section "Custom Import
// Options", key "Last Filter Active"). The dialog IMPCUST shows the first line's fields,
// the targets and the lines that join them. ImportCustomFile is declared in
// exchange/import_entry.h.
#pragma once

#include "exchange/csv_tokenizer.h"
#include "platform/base.h"

#include <cstdint>
#include <string>

// The most targets a filter keeps, and the most fields of a line that are read.
constexpr int kCustomTargets = 30;
constexpr int kCustomFields = 40;
// The most characters of a field, and of a filter name.
constexpr int kCustomFieldChars = 499;
constexpr int kFilterNameChars = 18;

// Dialog state of IMPCUST.
extern int16_t bFilterModified;
extern int16_t bSkipFirstPaint;
// The preview tokenizer's own cursor.
extern CsvCursor nPreviewCursor;

// The number of targets (string 350; a count outside 1..80 counts as 1).
int CustomTargetCount();
// Reads the filter `name` (thirty zeros when missing) into map (30 numbers).
void ReadCustomFilter(const char* name, int16_t* map);
// Writes the first `count` numbers of map as the filter `name`.
void WriteCustomFilter(const char* name, const int16_t* map, int count);
// Whether a filter name can be stored as a key and read back: not empty, no "=", and not
// starting with "[" or ";".
bool IsStorableFilterName(const char* name);
// The active filter's name ("Last Filter Active", cut to 19 characters, blanks trimmed).
std::string ActiveFilterName(const char* def);

// The preview tokenizer: the text import's rules on nPreviewCursor, with fields of at
// most cbMax characters in a line of at most nMax characters.
int GetDelimitedField(const char* lpszLine, char* lpOut, int cbMax, int nMax);
void SkipFieldSeparator(const char* lpszLine);
void SkipFieldBlanks(const char* lpszLine);

// Fills list idList of the dialog with "Field %2d:  " and the first 25 characters of each
// field of the file's first line: 1, or 0 (after its box) when the file is empty or
// memory is short.
int ReadImportFirstLine(HWND hDlg, HFILE hFile, int idList);

// The dialog procedure of IMPCUST: 1 continue with the active filter, 0 cancel.
BOOL ImpCustDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Draws the lines from each mapped field of list 502 to its target in list 503, and
// invalidates the strip between the lists.
void DrawFieldMapLines(HWND hDlg, HDC hdc);
void InvalidateFieldMapLines(HWND hDlg);
