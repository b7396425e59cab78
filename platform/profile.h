// Profile (INI) files with the Windows semantics: private profile files named by the
// caller, and win.ini in the Windows directory.
//
// File names: a bare name ("Korbo.Ini") lives in the Windows directory and is matched there
// without regard to case; a DOS-style path goes through MapDosPath; a native path is used
// as is. The file is read anew on every call.
//
// Reading: section and key names are compared without regard to case; a value loses its
// leading and trailing blanks and one pair of matching double or single quotes around it.
// Lines starting with ';' are comments. When a section occurs more than once, its parts
// are read as one section; the first occurrence of a key wins.
//
// Writing: the file is created on first write; comments, blank lines and the order of
// sections and keys are kept. Each write replaces the file at once (a temporary file in
// the same directory renamed over it), so a failed write leaves the file as it was.
#pragma once

#include "platform/base.h"

#include <string>

// Copies the value of `key` in `section` into buf, cut to size - 1 characters and
// terminated; returns the characters copied. When the file, the section or the key is
// missing, `def` is copied instead (NULL counts as "").
// A NULL key lists the section's keys, a NULL section lists the file's sections: each
// name zero-terminated, the list ending with a second zero. The result is the list's
// length without its final zero; a list that does not fit is cut, ends with two zeros and
// the result is size - 2. A missing section or file lists `def` as the only name.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const char* file);
// Reads the value's leading decimal digits (with an optional minus sign); returns `def`
// when the key is missing or its value does not start with a number. Values beyond the
// range of a 32-bit integer are clamped to it.
UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);
// Sets `key` in `section` to `value`. A NULL value deletes the key, a NULL key the whole
// section. A new key goes to the end of its section, a new section to the end of the file.
// Returns FALSE when the file could not be written, or when a name or the value would not
// read back (a line break anywhere, '=' in the key, ']' in the section, an empty name).
// With all of section, key and value NULL there is nothing to do and it returns TRUE.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// The same on win.ini in the Windows directory.
int GetProfileString(const char* section, const char* key, const char* def, char* buf, int size);
UINT GetProfileInt(const char* section, const char* key, int def);
BOOL WriteProfileString(const char* section, const char* key, const char* value);

// The native path a profile file name stands for (empty when it names nothing, e.g. a
// drive without a mapping).
std::string ProfileFilePath(const char* file);
