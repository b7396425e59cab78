// File operations a safe save needs beyond the DOS-style file layer: a new file in a
// given folder, putting one file in another's place, removing a file, making a file's
// bytes durable, and following symbolic links. Paths are native full paths, as an
// OFSTRUCT's szPathName holds them after OpenFile.
#pragma once

#include <string>

// Creates a new, empty file with a name of its own in `folder` (made for a name that
// starts with `prefix`) that nobody else can have open, and returns its path; empty when
// none can be made (*error then holds a DOS error code).
std::string CreateFileInFolder(const std::string& folder, const char* prefix, unsigned* error);
// Gives `path` the permission bits of `model`. False when either cannot be reached.
bool CopyPermissions(const std::string& model, const std::string& path);
// Writes the file's bytes through to the disk. False on failure.
bool SyncFileToDisk(const std::string& path);
// Puts `from` in the place of `to` in one step (`to` need not exist); the folder's entry
// is made durable. False on failure, with both files as they were.
bool ReplaceFileWith(const std::string& to, const std::string& from);
// Removes a file. False when it cannot be removed.
bool RemoveFilePath(const std::string& path);
// The file a path names, after any symbolic links, also when the file they lead to does
// not exist yet; the path itself when it is no link.
std::string FollowLinks(const std::string& path);
// The folder of a path (what comes before its last slash), "." when it has none.
std::string FolderOf(const std::string& path);
