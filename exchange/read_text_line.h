// Reading text files line by line: the line reader of the importers and of the holiday
// and month-division files.
#pragma once

#include "platform/base.h"

// The most characters one call stores; the rest of a longer line comes with the next call.
constexpr int kTextLineChars = 900;

// Reads the next line of hFile into lpBuffer (room for at least 900 characters) and
// returns 1, or 0 at the end of the file before any character of a line. LF or CR LF ends
// a line and is not stored; a CR that is not followed by LF is dropped and the byte after
// it is stored in its place. No terminator is written: callers clear the buffer first.
// The file is read in blocks, and the file position is left just after the bytes the line
// used, as if it had been read one byte at a time.
int ReadTextLine(HFILE hFile, char* lpBuffer);
