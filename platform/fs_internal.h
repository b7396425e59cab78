// Inside the file layer: the open-file table shared by fs.cpp and fs_lock.cpp.
#pragma once

#include "platform/fs.h"

#include <map>
#include <sys/types.h>
#include <vector>

namespace fsdetail {

// Kinds of access, as bits: what an open does and what it denies to others.
constexpr unsigned kRead = 1;
constexpr unsigned kWrite = 2;

struct Region {
    DWORD offset = 0;
    DWORD length = 0;
};

struct OpenFileEntry {
    int fd = -1;
    unsigned access = 0; // kRead | kWrite
    unsigned denied = 0; // what this open denies to every other
    dev_t dev = 0;
    ino_t ino = 0;
    bool fdWritable = false; // the descriptor itself was opened for writing
    std::vector<Region> regions; // DOS region locks held through this handle
    // Buffering (SetFileBuffering): the buffer holds bytes read ahead (buf[bufPos..bufLen)
    // come next) or, while `writing`, bytes not yet written (buf[0..bufLen)).
    bool buffered = false;
    bool writing = false;
    bool writeFailed = false; // a write-behind failed; reported when the buffer is flushed
    std::vector<unsigned char> buf;
    size_t bufPos = 0;
    size_t bufLen = 0;
};

struct FsState {
    std::map<HFILE, OpenFileEntry> files;
    HFILE nextHandle = 5; // 0 to 4 were DOS's standard handles
    UINT handleCount = 20;
    UINT lastError = 0;
    long long writeBudget = -1; // bytes _lwrite may still write; -1 = no limit
    long long readBudget = -1;  // bytes _lread may still read; -1 = no limit
    bool sharingAvailable = true;
    bool failDeletes = false; // OF_DELETE fails with DOS error 5
};

FsState& fsState();
OpenFileEntry* findFile(HFILE h);

// Takes the share locks of an open (its access and what it denies) on fd and checks that
// no other open description holds a conflicting one. False on a conflict. A file system
// without open-file-description locks leaves the check to the table.
bool takeShareLocks(int fd, unsigned access, unsigned denied);
// True when another open description, in any process, holds a share lock on the file.
bool fileOpenElsewhere(int fd);

} // namespace fsdetail
