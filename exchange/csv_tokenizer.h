// The field tokenizer of the text importers. Fields are scanned in place in a line
// buffer, from a cursor (the index where the next field begins and the line's length),
// with one separator character. The importers use the main cursor (nCursor, nLineLen);
// another reader can keep a cursor of its own and pass it to the same functions.
//
// Rules: a field ends at the separator; up to five leading blanks are skipped; a field
// that begins with a double quote ends at the next double quote, with the separator as
// ordinary text inside (a doubled quote is not an escape); the line's terminating zero
// counts as a character of the last field. A field between the line's last separator and
// its end is present (and may be empty); only a field after the line's end is missing.
#pragma once

#include <cstdint>

struct CsvCursor {
    int nCursor = 0;  // index in the line where the next field begins
    int nLineLen = 0; // length of the line
    char cSep = ',';  // the separator
};

// The main cursor of the importers.
extern CsvCursor csvMain;
inline int& nCursor = csvMain.nCursor;
inline int& nLineLen = csvMain.nLineLen;

// The separator of an import: the first character of szListSep, "," when it is empty.
// Taken into the main cursor when an import starts; szListSep itself never changes.
char ImportListSeparator();
// Sets the main cursor to the start of `line` (its length by strlen) with the separator.
void BeginCsvLine(const char* line, CsvCursor& c = csvMain);

// The next field into out (room for cbMax + 1, terminated): 1, or 0 when the line holds
// no further field. A field of more than cbMax characters gives its first cbMax and ends
// the line: no further field of it is returned.
int GetCsvTextField(const char* line, char* out, int cbMax, CsvCursor& c = csvMain);
// The next field as a decimal integer (leading digits with an optional sign; no digits
// give 0): 1 for an empty line, -1 for a quote that runs past the line's end, 0 for a
// missing or empty last field, 1 for a field of more than 9 characters (the cursor then
// moves past it as past any field).
int32_t GetCsvIntField(const char* line, CsvCursor& c = csvMain);
// The next field as date text into out (room for cbMax + 1, terminated). A longer field
// gives its first cbMax characters and the cursor moves past the whole field.
void GetCsvDateField(const char* line, char* out, int cbMax, CsvCursor& c = csvMain);
// Steps over the separator after a field (and over a closing quote and up to four more
// characters before it): at most five steps.
void SkipCsvSeparator(const char* line, CsvCursor& c = csvMain);
// Steps over at most five blanks.
void SkipCsvBlanks(const char* line, CsvCursor& c = csvMain);
// Copies at most the first 99 characters of in, without its double quotes, to out (room
// for 100) and terminates it.
void StripQuotes(const char* in, char* out);
