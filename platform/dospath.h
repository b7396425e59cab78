// DOS-style paths on Linux: drive letters and backslashes mapped to the native tree,
// the Windows and system directories.
#pragma once

#include "platform/base.h"

#include <string>

// Maps a DOS-style path (a drive letter or a backslash) to a native path: backslashes
// become slashes; drive C: is the folder in KORBO_DRIVE_C, else the user's home; another
// drive comes from KORBO_DRIVE_<letter>. When the exact name does not exist, each
// component is looked up without regard to case; from the first component without a
// match on, the rest is kept as given, so the path of a file about to be created maps too.
// On a drive, ".." stops at the drive's root. A relative DOS path stays relative.
// Returns an empty string for a drive that has no mapping. Native paths pass unchanged.
std::string MapDosPath(const char* path);
// True for a path that MapDosPath treats as DOS-style: a drive letter or a backslash.
bool IsDosStylePath(const char* path);
// The native folder a drive letter stands for (either case), or empty when it has none.
std::string DosDriveRoot(char letter);
// The Windows directory ($XDG_CONFIG_HOME/korbo, default ~/.config/korbo), created on
// first use. Returns the length written, cut to size - 1.
UINT GetWindowsDirectory(char* buf, UINT size);
UINT GetSystemDirectory(char* buf, UINT size);
std::string WindowsDirectory();
std::string SystemDirectory();
