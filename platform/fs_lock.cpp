// Locks: the share modes as seen by other processes, and the DOS region lock. Both are
// open-file-description locks, which belong to one open of a file (not to the process),
// so two opens in one process see each other's locks as another process would.
#include "platform/fs.h"

#include "platform/fs_internal.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsdetail {

namespace {

// The share locks sit on four bytes far beyond any offset a DOS call can reach (region
// locks end below 2^33), one byte for each of: reads, writes, denies reads, denies
// writes. An open takes a shared lock on the bytes of what it does and what it denies;
// shared locks never conflict with each other, so two opens doing or denying the same
// thing live side by side. A conflict is found by asking whether an exclusive lock could
// be placed on the opposite byte: "reads" against "denies reads" and so on. Each open
// places its own locks before it asks, so of two opens racing each other at least one
// sees the other.
constexpr off_t kShareLockBase = off_t(1) << 40;
constexpr off_t kDoesRead = 0;
constexpr off_t kDoesWrite = 1;
constexpr off_t kDeniesRead = 2;
constexpr off_t kDeniesWrite = 3;

enum class Lock { Ok, Busy, Unsupported };

Lock setLock(int fd, short type, off_t start, off_t len) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return Lock::Ok;
    return (errno == EAGAIN || errno == EACCES) ? Lock::Busy : Lock::Unsupported;
}

// Whether another open description holds any lock on the bytes.
Lock probe(int fd, off_t start, off_t len) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return Lock::Unsupported;
    return fl.l_type == F_UNLCK ? Lock::Ok : Lock::Busy;
}

} // namespace

bool takeShareLocks(int fd, unsigned access, unsigned denied) {
    struct Part {
        bool on;
        off_t own;      // the byte this open locks
        off_t opposite; // the byte whose holders it conflicts with
    };
    const Part parts[] = {
        {(access & kRead) != 0, kDoesRead, kDeniesRead},
        {(access & kWrite) != 0, kDoesWrite, kDeniesWrite},
        {(denied & kRead) != 0, kDeniesRead, kDoesRead},
        {(denied & kWrite) != 0, kDeniesWrite, kDoesWrite},
    };
    for (const Part& p : parts) {
        if (!p.on) continue;
        // A file system without these locks (or a write-only descriptor, which cannot
        // hold a shared lock) leaves the check to the table.
        if (setLock(fd, F_RDLCK, kShareLockBase + p.own, 1) != Lock::Ok) return true;
    }
    for (const Part& p : parts) {
        if (!p.on) continue;
        const Lock r = probe(fd, kShareLockBase + p.opposite, 1);
        if (r == Lock::Busy) return false;
        if (r == Lock::Unsupported) return true;
    }
    return true;
}

bool fileOpenElsewhere(int fd) { return probe(fd, kShareLockBase, 4) == Lock::Busy; }

} // namespace fsdetail

using namespace fsdetail;

namespace {

bool overlaps(const Region& r, uint64_t offset, uint64_t length) {
    return offset < uint64_t(r.offset) + r.length && uint64_t(r.offset) < offset + length;
}

} // namespace

UINT DosLockRegion(HFILE h, DWORD offset, DWORD length) {
    FsState& s = fsState();
    if (!s.sharingAvailable) return DOSERR_INVALID_FUNCTION;
    OpenFileEntry* f = findFile(h);
    if (!f) return DOSERR_INVALID_HANDLE;
    if (length == 0) return 0;
    // Our own opens first: a second lock through the same handle would merge with the
    // first underneath, where DOS refuses it.
    for (const auto& entry : s.files) {
        const OpenFileEntry& g = entry.second;
        if (g.dev != f->dev || g.ino != f->ino) continue;
        for (const Region& r : g.regions)
            if (overlaps(r, offset, length)) return DOSERR_LOCK_VIOLATION;
    }
    // A descriptor open for reading only can hold only a shared lock, which still stops
    // every exclusive one.
    switch (setLock(f->fd, f->fdWritable ? F_WRLCK : F_RDLCK, offset, length)) {
    case Lock::Ok:
        break;
    case Lock::Busy:
        return DOSERR_LOCK_VIOLATION;
    case Lock::Unsupported:
        return DOSERR_INVALID_FUNCTION;
    }
    f->regions.push_back(Region{offset, length});
    return 0;
}

UINT DosUnlockRegion(HFILE h, DWORD offset, DWORD length) {
    FsState& s = fsState();
    if (!s.sharingAvailable) return DOSERR_INVALID_FUNCTION;
    OpenFileEntry* f = findFile(h);
    if (!f) return DOSERR_INVALID_HANDLE;
    if (length == 0) return 0;
    for (auto it = f->regions.begin(); it != f->regions.end(); ++it) {
        if (it->offset != offset || it->length != length) continue;
        setLock(f->fd, F_UNLCK, offset, length);
        f->regions.erase(it);
        return 0;
    }
    return DOSERR_LOCK_VIOLATION;
}

void SetFileSharingAvailable(bool available) { fsState().sharingAvailable = available; }

bool FileSharingAvailable() { return fsState().sharingAvailable; }
