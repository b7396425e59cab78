// The DOS-style file layer: OpenFile and the _l* calls with DOS share modes and DOS error
// codes, temporary file names and the DOS region lock. DOS-style names are mapped to
// native paths with MapDosPath (platform/dospath.h).
//
// Share modes are kept in our own open-file table and, so that other processes see them
// too, as open-file-description locks on bytes far beyond any DOS file offset. A new open
// succeeds only when every existing open of the file allows its access and it allows the
// access of every existing open; otherwise it fails with DOS error 32. The compatibility
// mode (share bits 0) counts as deny-none. A child made by fork starts with no open files
// of its own: the parent's opens reach it only through the locks, as another program's do.
#pragma once

#include "platform/base.h"

// Access, in the low two bits of a mode.
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
// Sharing: what the open denies to every other open of the same file.
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
// Actions of OpenFile.
constexpr UINT OF_PARSE = 0x0100;  // only fill the record
constexpr UINT OF_DELETE = 0x0200; // delete the file
constexpr UINT OF_CREATE = 0x1000; // create, or empty an existing file
constexpr UINT OF_EXIST = 0x4000;  // open and close again: does the file exist (and may it be opened)?
constexpr UINT OF_REOPEN = 0x8000; // open the path in the record, not the name
// Ours: open only a regular file. A FIFO, device or folder counts as not found, and the
// open never blocks. For files named by a chart (templates, pictures, outlines).
constexpr UINT OF_DATAFILE = 0x00010000;

// DOS error codes, as found in OFSTRUCT::nErrCode and GetLastDosError.
constexpr UINT DOSERR_INVALID_FUNCTION = 1; // also: the machine has no file sharing
constexpr UINT DOSERR_FILE_NOT_FOUND = 2;
constexpr UINT DOSERR_PATH_NOT_FOUND = 3; // also: the full path does not fit the record
constexpr UINT DOSERR_TOO_MANY_OPEN_FILES = 4;
constexpr UINT DOSERR_ACCESS_DENIED = 5;
constexpr UINT DOSERR_INVALID_HANDLE = 6;
constexpr UINT DOSERR_INVALID_ACCESS = 12;
constexpr UINT DOSERR_SHARING_VIOLATION = 32;
constexpr UINT DOSERR_LOCK_VIOLATION = 33;

// Room for a full native path (Windows had 128 bytes).
constexpr UINT OFS_MAXPATHNAME = 260;

// The open-file record that OpenFile fills.
struct OFSTRUCT {
    BYTE cBytes = 0;     // size of the record, cut to 255
    BYTE fFixedDisk = 0; // 1: the file is on a fixed disk
    WORD nErrCode = 0;   // the DOS error of the last failed call, 0 after success
    WORD Reserved1 = 0;
    WORD Reserved2 = 0;
    char szPathName[OFS_MAXPATHNAME] = {}; // the full native path
};

// Opens, creates, tests, parses or deletes the file named (a DOS-style or native path;
// with OF_REOPEN the record's szPathName) by mode (access | sharing | action | OF_DATAFILE).
// Fills the record with the full native path and the DOS error. Returns the file's handle;
// for OF_EXIST a positive value (the file is closed again), for OF_PARSE 0, for OF_DELETE
// 1; HFILE_ERROR on failure. A path whose full form does not fit szPathName is refused
// (error 3) rather than cut, so that the record never names another file.
HFILE OpenFile(const char* name, OFSTRUCT* of, UINT mode);
// OpenFile with OF_DATAFILE.
HFILE OpenDataFile(const char* name, OFSTRUCT* of, UINT mode);
// TRUE when the path (DOS-style or native) names a regular file (or a link to one).
BOOL IsRegularFilePath(const char* path);

// Opens an existing file with access and sharing bits (OF_READ ... | OF_SHARE_...).
HFILE _lopen(const char* path, int mode);
// Creates a file, or empties an existing one, opened for reading and writing in the
// compatibility mode. attr 1 makes a new file read-only; the other DOS attributes
// (hidden 2, system 4) have no meaning here.
HFILE _lcreat(const char* path, int attr);
// Reads up to count bytes at the file position; returns the count read (less at the end
// of the file) or HFILE_ERROR.
UINT _lread(HFILE h, void* buf, UINT count);
// Writes count bytes at the file position and returns the count written; a short count
// means the disk is full. A count of 0 cuts (or extends) the file at the file position.
UINT _lwrite(HFILE h, const void* buf, UINT count);
// Moves the file position (origin 0 the beginning, 1 the position, 2 the end) and returns
// the new position, or HFILE_ERROR for a position before the beginning or beyond 2 GB.
LONG _llseek(HFILE h, LONG offset, int origin);
// Returns 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE h);

// Ours: read-ahead and write-behind for a handle while `on` (for readers and writers that
// move a few bytes a call). Byte counts, positions and the file's contents through this
// layer are as without it: every other use of the handle (a seek, cutting the file, a
// read after writes or a write after reads) first writes what is pending, or puts the
// file position back behind what was read. Turning it off, and closing the handle, write
// what is pending; both report a failure of those writes (FALSE, HFILE_ERROR), which
// then fails the whole write. Another program sees the pending bytes only afterwards.
BOOL SetFileBuffering(HFILE h, BOOL on);

// The number of files the program may have open at a time (default 20); opens beyond
// it fail with DOS error 4. Values are kept between 20 and 255; returns the new count.
UINT SetHandleCount(UINT count);
// The DOS error of the last failed file call (0 after a successful open or create).
UINT GetLastDosError();

// Makes a unique file name in the temporary folder (TMPDIR, else /tmp):
// "<folder>/~<first 3 characters of prefix><4 hex digits>.TMP". With unique 0 a free
// number is chosen and the file is created empty; otherwise the name is made from the
// number's low 16 bits and nothing is created. The drive is not looked at. Returns the
// number used, or 0 when the name does not fit out (outSize bytes; 144 as in Windows) or
// no file could be created.
UINT GetTempFileName(BYTE drive, const char* prefix, UINT unique, char* out, UINT outSize = 144);

// The DOS region lock (int 21h function 5Ch): locks or unlocks length bytes from offset.
// Locked bytes cannot be locked again through any handle, in this or another process;
// an unlock must name a locked region exactly. Returns 0 or a DOS error: 6 for a bad
// handle, 33 for a conflict, 1 when file sharing is not available. Locks are advisory:
// reads and writes are not blocked. Through a handle open for reading only, the lock is a
// shared one underneath: it stops other locks, but another process's read-only handle
// may lock the same bytes. Closing the handle drops its locks.
UINT DosLockRegion(HFILE h, DWORD offset, DWORD length);
UINT DosUnlockRegion(HFILE h, DWORD offset, DWORD length);
// Whether the machine offers file sharing. Off, the region lock fails with DOS error 1,
// as on a DOS machine without SHARE. On by default.
void SetFileSharingAvailable(bool available);
bool FileSharingAvailable();

// Tests.
// Disk full after the next `bytes` bytes written through _lwrite: writes then write only
// up to the limit and return a short count (0 when the limit is reached). -1 turns it off.
void FsFailWritesAfter(long bytes);
// Reads end short once this many more bytes were read (-1: no limit).
void FsFailReadsAfter(long bytes);
// While on, every delete through OpenFile (OF_DELETE) fails with DOS error 5.
void FsFailDeletes(bool on);
// The number of files open through this layer.
int FsOpenFileCount();
