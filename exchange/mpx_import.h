// The MPX import: records 30 (project), 61 (task definition) and 70 (task) of an MPX
// exchange file become the chart's dates and its task lines, with the fields chosen in
// the "MPX Preferences" of Korbo.Ini. Reached through ImportTextFile (import kind 5);
// ImportMpxFile itself is declared in exchange/import_entry.h.
#pragma once

#include "core/daterec.h"
#include "platform/base.h"

#include <cstdint>

// The task line the next record 70 fills.
extern int16_t nMpxNextLine;

// The most field numbers the task definitions give, and the most characters of a task
// field.
constexpr int kMpxFieldListSize = 200;
constexpr int kMpxFieldChars = 399;

// Fills task line nLastLine from the record 70 in lpszLine: nCount numbers of lpFieldList
// say which MPX field each field after the record number is; lpTypes (10) give the field
// of each column, lpDateTypes (16) the start and finish fields of eight date kinds. The
// name is indented by its outline level when bIndent is set. 1, or 0 for an empty line or
// when a symbol cannot be allocated.
int ParseMpxTask(char* lpszLine, int nCount, const int16_t* lpTypes, const int16_t* lpDateTypes,
                 const int16_t* lpFieldList, BOOL bIndent);

// Adds a dated symbol of shape nShape at position nIndex of line nLine (the chart blocks
// locked, the symbol arrays grown); with bAutoConnect and bConnect the symbol at the
// position before in the same line gets a bar of palette entry nEntry to it. The first
// symbol of an import moves dtStart. The hour is the date's fourth word with bTimeInDate.
void AddImportedDateSymbolTyped(int nLine, int nIndex, const DATEREC* lpDate, int nShape, int nEntry,
                                BOOL bConnect);

// Reads a date of an MPX file in the user's date order: 0, or -1 when it is no date. A
// text that does not parse as it stands is read again without a leading weekday word
// ("Fri 17/10/14"); "NA" is never a date.
int ParseMpxDate(const char* text, DATEREC* date);

// The field separator of an MPX file whose first line is `firstLine`: the character after
// a leading "MPX" when it is a delimiter other than the list separator and the list
// separator does not occur in the line; else `listSep`.
char MpxFileSeparator(const char* firstLine, char listSep);

// Reads up to `count` blank-separated decimal numbers from text into out; the numbers
// that are missing, and everything after the first character that is not part of a
// number, leave out as it was. Values are clamped to 16 bits.
void ReadMpxNumbers(const char* text, int16_t* out, int count);
