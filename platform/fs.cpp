#include "platform/fs.h"

#include "platform/dospath.h"
#include "platform/fs_internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fsdetail {

namespace {

bool g_forked = false;

void noteFork() { g_forked = true; }

} // namespace

FsState& fsState() {
    static FsState s;
    static const bool registered = [] {
        pthread_atfork(nullptr, nullptr, noteFork);
        return true;
    }();
    (void)registered;
    if (g_forked) {
        // A forked child: the table's files are the parent's. Drop our copies of their
        // descriptors without unlocking, since the locks belong to the parent's opens.
        g_forked = false;
        for (auto& entry : s.files) close(entry.second.fd);
        s.files.clear();
    }
    return s;
}

OpenFileEntry* findFile(HFILE h) {
    FsState& s = fsState();
    auto it = s.files.find(h);
    return it == s.files.end() ? nullptr : &it->second;
}

} // namespace fsdetail

using namespace fsdetail;

namespace {

bool flushWrites(OpenFileEntry& f);

UINT dosErrorFromErrno(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
    case ELOOP:
        return DOSERR_FILE_NOT_FOUND;
    case ENAMETOOLONG:
        return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return DOSERR_TOO_MANY_OPEN_FILES;
    default:
        return DOSERR_ACCESS_DENIED;
    }
}

unsigned accessBits(UINT access) {
    if (access == OF_WRITE) return kWrite;
    if (access == OF_READWRITE) return kRead | kWrite;
    return kRead;
}

// What a share mode denies to the other opens; false for a share value DOS does not know.
bool deniedBits(UINT share, unsigned* denied) {
    switch (share) {
    case OF_SHARE_COMPAT:
    case OF_SHARE_DENY_NONE:
        *denied = 0;
        return true;
    case OF_SHARE_EXCLUSIVE:
        *denied = kRead | kWrite;
        return true;
    case OF_SHARE_DENY_WRITE:
        *denied = kWrite;
        return true;
    case OF_SHARE_DENY_READ:
        *denied = kRead;
        return true;
    default:
        return false;
    }
}

// The access and sharing bits of a mode; false when they are not valid.
bool decodeMode(UINT mode, unsigned* access, unsigned* denied) {
    if ((mode & 3) == 3) return false;
    *access = accessBits(mode & 3);
    return deniedBits(mode & 0x70, denied);
}

std::string fullPath(const std::string& native) {
    if (!native.empty() && native[0] == '/') return native;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return native;
    std::string rel = native;
    while (rel.size() >= 2 && rel[0] == '.' && rel[1] == '/') rel.erase(0, 2);
    std::string dir(cwd);
    if (rel.empty() || rel == ".") return dir;
    return dir == "/" ? "/" + rel : dir + "/" + rel;
}

struct OpenRequest {
    std::string path;
    unsigned access = 0;
    unsigned denied = 0;
    bool create = false;
    bool dataFile = false;
    mode_t createMode = 0666;
};

bool sameFile(const OpenFileEntry& f, const struct stat& st) {
    return f.dev == st.st_dev && f.ino == st.st_ino;
}

// Opens a native path after the rules of the table, the locks and the handle budget.
HFILE openNative(const OpenRequest& r, UINT* err) {
    FsState& s = fsState();
    auto refuse = [&](UINT e, int fd) {
        if (fd >= 0) close(fd);
        *err = e;
        return HFILE_ERROR;
    };
    if (s.files.size() >= s.handleCount || s.nextHandle == INT_MAX)
        return refuse(DOSERR_TOO_MANY_OPEN_FILES, -1);

    struct stat st;
    if (r.dataFile) {
        // A FIFO or device is refused before anything opens it.
        if (stat(r.path.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) return refuse(DOSERR_FILE_NOT_FOUND, -1);
        } else if (!r.create) {
            return refuse(dosErrorFromErrno(errno), -1);
        }
    }

    // Never wait in open (a FIFO without a writer); the flag is cleared once it is open.
    const bool wantWrite = (r.access & kWrite) != 0;
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (wantWrite ? O_RDWR : O_RDONLY);
    if (r.create) flags |= O_CREAT;
    // A writer's descriptor is opened for reading too where the file allows it, so that
    // it can hold the read locks that stand for its share mode.
    int fd = open(r.path.c_str(), flags, r.createMode);
    bool fdWritable = wantWrite;
    if (fd < 0 && wantWrite && errno == EACCES && !(r.access & kRead))
        fd = open(r.path.c_str(), (flags & ~O_RDWR) | O_WRONLY, r.createMode);
    if (fd < 0) return refuse(dosErrorFromErrno(errno), -1);

    if (fstat(fd, &st) != 0) return refuse(DOSERR_ACCESS_DENIED, fd);
    if (r.dataFile && !S_ISREG(st.st_mode)) return refuse(DOSERR_FILE_NOT_FOUND, fd);
    if (S_ISDIR(st.st_mode)) return refuse(DOSERR_ACCESS_DENIED, fd);
    const int fl = fcntl(fd, F_GETFL);
    if (fl != -1) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);

    for (auto& entry : s.files) {
        OpenFileEntry& f = entry.second;
        if (sameFile(f, st) && ((r.access & f.denied) || (f.access & r.denied)))
            return refuse(DOSERR_SHARING_VIOLATION, fd);
        // Another open of the file sees what this program wrote to it.
        if (sameFile(f, st) && f.writing) flushWrites(f);
    }
    if (!takeShareLocks(fd, r.access, r.denied)) return refuse(DOSERR_SHARING_VIOLATION, fd);

    // Emptied only now, so that a create refused by another open's share mode leaves the
    // file as it was.
    if (r.create && ftruncate(fd, 0) != 0) return refuse(DOSERR_ACCESS_DENIED, fd);

    const HFILE h = s.nextHandle++;
    OpenFileEntry entry;
    entry.fd = fd;
    entry.access = r.access;
    entry.denied = r.denied;
    entry.dev = st.st_dev;
    entry.ino = st.st_ino;
    entry.fdWritable = fdWritable;
    s.files.emplace(h, std::move(entry));
    *err = 0;
    return h;
}

// Deletes a file unless an open of it, here or in another process, is in the way.
UINT deleteNative(const std::string& path) {
    FsState& s = fsState();
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        for (const auto& entry : s.files)
            if (sameFile(entry.second, st)) return DOSERR_SHARING_VIOLATION;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            const bool busy = fileOpenElsewhere(fd);
            close(fd);
            if (busy) return DOSERR_SHARING_VIOLATION;
        }
    }
    if (unlink(path.c_str()) != 0) return dosErrorFromErrno(errno);
    return 0;
}

HFILE setLastError(UINT err, HFILE result) {
    fsState().lastError = err;
    return result;
}

// ---- Buffering ----

constexpr size_t kBufferBytes = 64 * 1024;

// Writes the bytes pending in a write-behind buffer; false when they could not all be
// written (the failure stays noted until the buffering ends).
bool flushWrites(OpenFileEntry& f) {
    if (f.writing) {
        size_t done = 0;
        while (done < f.bufLen) {
            const ssize_t n = write(f.fd, f.buf.data() + done, f.bufLen - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done < f.bufLen) f.writeFailed = true;
        f.bufLen = 0;
        f.writing = false;
    }
    return !f.writeFailed;
}

// Puts the descriptor where the caller's calls left the file: pending writes written,
// bytes read ahead given back. False when pending writes failed.
bool syncBuffer(OpenFileEntry& f) {
    if (!f.buffered) return true;
    if (f.writing) return flushWrites(f);
    if (f.bufLen > f.bufPos) lseek(f.fd, -static_cast<off_t>(f.bufLen - f.bufPos), SEEK_CUR);
    f.bufPos = f.bufLen = 0;
    return !f.writeFailed;
}

// _lread of a buffered handle: the same bytes, counts and failures as the plain one.
UINT bufferedRead(OpenFileEntry& f, unsigned char* p, UINT count) {
    constexpr UINT kError = static_cast<UINT>(HFILE_ERROR);
    if (f.writing) flushWrites(f);
    UINT done = 0;
    while (done < count) {
        if (f.bufPos < f.bufLen) {
            const size_t n = std::min<size_t>(count - done, f.bufLen - f.bufPos);
            std::memcpy(p + done, f.buf.data() + f.bufPos, n);
            f.bufPos += n;
            done += static_cast<UINT>(n);
            continue;
        }
        const size_t want = count - done;
        const bool direct = want >= kBufferBytes;
        if (!direct && f.buf.size() < kBufferBytes) f.buf.resize(kBufferBytes);
        const ssize_t n = direct ? read(f.fd, p + done, want) : read(f.fd, f.buf.data(), kBufferBytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (done) break;
            setLastError(dosErrorFromErrno(errno), HFILE_ERROR);
            return kError;
        }
        if (n == 0) break;
        if (direct) {
            done += static_cast<UINT>(n);
        } else {
            f.bufPos = 0;
            f.bufLen = static_cast<size_t>(n);
        }
    }
    return done;
}

// Bytes of a write that go to the write-behind buffer, after the disk-full budget.
UINT bufferedWrite(FsState& s, OpenFileEntry& f, const unsigned char* p, UINT count) {
    if (!f.writing) {
        syncBuffer(f);
        f.writing = true;
        f.bufLen = 0;
    }
    if (f.writeFailed) return 0; // the disk is full: nothing more is written
    UINT want = count;
    if (s.writeBudget >= 0 && static_cast<long long>(want) > s.writeBudget) want = static_cast<UINT>(s.writeBudget);
    if (f.bufLen + want > kBufferBytes) {
        if (!flushWrites(f)) return 0;
        f.writing = true;
    }
    if (want >= kBufferBytes) {
        UINT done = 0;
        while (done < want) {
            const ssize_t n = write(f.fd, p + done, want - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<UINT>(n);
        }
        if (s.writeBudget >= 0) s.writeBudget -= done;
        return done;
    }
    if (f.buf.size() < kBufferBytes) f.buf.resize(kBufferBytes);
    std::memcpy(f.buf.data() + f.bufLen, p, want);
    f.bufLen += want;
    if (s.writeBudget >= 0) s.writeBudget -= want;
    return want;
}

} // namespace

HFILE OpenFile(const char* name, OFSTRUCT* of, UINT mode) {
    OFSTRUCT local;
    if (!of) of = &local;
    const std::string given = (mode & OF_REOPEN) ? std::string(of->szPathName) : std::string(name ? name : "");
    of->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT) > 255 ? 255 : sizeof(OFSTRUCT));
    of->fFixedDisk = 1;
    of->nErrCode = 0;
    of->szPathName[0] = '\0';
    auto fail = [&](UINT err) {
        of->nErrCode = static_cast<WORD>(err);
        return setLastError(err, HFILE_ERROR);
    };

    if (given.empty()) return fail(DOSERR_FILE_NOT_FOUND);
    const std::string native = MapDosPath(given.c_str());
    if (native.empty()) {
        // A drive without a folder: the record keeps the name as given.
        lstrcpyn(of->szPathName, given.c_str(), OFS_MAXPATHNAME);
        return fail(DOSERR_FILE_NOT_FOUND);
    }
    const std::string full = fullPath(native);
    if (full.size() >= OFS_MAXPATHNAME) return fail(DOSERR_PATH_NOT_FOUND);
    lstrcpyn(of->szPathName, full.c_str(), OFS_MAXPATHNAME);

    if (mode & OF_PARSE) return 0;
    if (mode & OF_DELETE) {
        if (fsState().failDeletes) return fail(DOSERR_ACCESS_DENIED);
        if (UINT err = deleteNative(full)) return fail(err);
        return setLastError(0, 1);
    }

    OpenRequest r;
    if (!decodeMode(mode, &r.access, &r.denied)) return fail(DOSERR_INVALID_ACCESS);
    r.path = full;
    r.create = (mode & OF_CREATE) != 0;
    r.dataFile = (mode & OF_DATAFILE) != 0;
    if (r.create) r.access |= kWrite; // emptying the file writes to it, whatever access was asked
    UINT err = 0;
    const HFILE h = openNative(r, &err);
    if (h == HFILE_ERROR) return fail(err);
    setLastError(0, h);
    if (mode & OF_EXIST) _lclose(h);
    return h;
}

HFILE OpenDataFile(const char* name, OFSTRUCT* of, UINT mode) { return OpenFile(name, of, mode | OF_DATAFILE); }

BOOL IsRegularFilePath(const char* path) {
    if (!path || !*path) return FALSE;
    const std::string native = MapDosPath(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0) return FALSE;
    return S_ISREG(st.st_mode) ? TRUE : FALSE;
}

HFILE _lopen(const char* path, int mode) {
    const std::string native = MapDosPath(path);
    if (native.empty()) return setLastError(DOSERR_FILE_NOT_FOUND, HFILE_ERROR);
    OpenRequest r;
    if (!decodeMode(static_cast<UINT>(mode), &r.access, &r.denied))
        return setLastError(DOSERR_INVALID_ACCESS, HFILE_ERROR);
    r.path = native;
    UINT err = 0;
    const HFILE h = openNative(r, &err);
    return setLastError(err, h);
}

HFILE _lcreat(const char* path, int attr) {
    const std::string native = MapDosPath(path);
    if (native.empty()) return setLastError(DOSERR_FILE_NOT_FOUND, HFILE_ERROR);
    OpenRequest r;
    r.path = native;
    r.access = kRead | kWrite;
    r.create = true;
    r.createMode = (attr & 1) ? 0444 : 0666;
    UINT err = 0;
    const HFILE h = openNative(r, &err);
    return setLastError(err, h);
}

namespace {

UINT plainRead(OpenFileEntry& file, unsigned char* p, UINT count) {
    constexpr UINT kError = static_cast<UINT>(HFILE_ERROR);
    OpenFileEntry* f = &file;
    UINT done = 0;
    while (done < count) {
        const ssize_t n = read(f->fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (done) break;
            setLastError(dosErrorFromErrno(errno), HFILE_ERROR);
            return kError;
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

} // namespace

UINT _lread(HFILE h, void* buf, UINT count) {
    constexpr UINT kError = static_cast<UINT>(HFILE_ERROR);
    OpenFileEntry* f = findFile(h);
    if (!f) return static_cast<UINT>(setLastError(DOSERR_INVALID_HANDLE, HFILE_ERROR));
    if (!(f->access & kRead) || (!buf && count)) return static_cast<UINT>(setLastError(DOSERR_ACCESS_DENIED, HFILE_ERROR));
    auto* p = static_cast<unsigned char*>(buf);
    // A read failure injected by a test: the reads end short after the budget.
    FsState& s = fsState();
    if (s.readBudget >= 0 && static_cast<long long>(count) > s.readBudget) count = static_cast<UINT>(s.readBudget);
    const UINT got = f->buffered ? bufferedRead(*f, p, count) : plainRead(*f, p, count);
    if (s.readBudget >= 0 && got != kError) s.readBudget -= got;
    return got;
}

UINT _lwrite(HFILE h, const void* buf, UINT count) {
    constexpr UINT kError = static_cast<UINT>(HFILE_ERROR);
    FsState& s = fsState();
    OpenFileEntry* f = findFile(h);
    if (!f) return static_cast<UINT>(setLastError(DOSERR_INVALID_HANDLE, HFILE_ERROR));
    if (!(f->access & kWrite) || (!buf && count)) return static_cast<UINT>(setLastError(DOSERR_ACCESS_DENIED, HFILE_ERROR));
    if (count == 0) {
        syncBuffer(*f);
        const off_t pos = lseek(f->fd, 0, SEEK_CUR);
        if (pos < 0 || ftruncate(f->fd, pos) != 0) {
            setLastError(DOSERR_ACCESS_DENIED, HFILE_ERROR);
            return kError;
        }
        return 0;
    }
    if (f->buffered) return bufferedWrite(s, *f, static_cast<const unsigned char*>(buf), count);
    UINT want = count;
    if (s.writeBudget >= 0 && static_cast<long long>(want) > s.writeBudget) want = static_cast<UINT>(s.writeBudget);
    const auto* p = static_cast<const unsigned char*>(buf);
    UINT done = 0;
    while (done < want) {
        const ssize_t n = write(f->fd, p + done, want - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A full disk is a short count, as DOS reports it; other faults are errors.
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || done) break;
            setLastError(dosErrorFromErrno(errno), HFILE_ERROR);
            return kError;
        }
        done += static_cast<UINT>(n);
    }
    if (s.writeBudget >= 0) s.writeBudget -= done;
    return done;
}

LONG _llseek(HFILE h, LONG offset, int origin) {
    OpenFileEntry* f = findFile(h);
    if (!f) return setLastError(DOSERR_INVALID_HANDLE, HFILE_ERROR);
    syncBuffer(*f);
    long long base = 0;
    if (origin == 1) {
        base = lseek(f->fd, 0, SEEK_CUR);
    } else if (origin == 2) {
        struct stat st;
        base = fstat(f->fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    } else if (origin != 0) {
        return setLastError(DOSERR_INVALID_FUNCTION, HFILE_ERROR);
    }
    if (base < 0) return setLastError(DOSERR_ACCESS_DENIED, HFILE_ERROR);
    const long long target = base + offset;
    if (target < 0 || target > 0x7FFFFFFFLL) return setLastError(DOSERR_INVALID_FUNCTION, HFILE_ERROR);
    if (lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) return setLastError(DOSERR_ACCESS_DENIED, HFILE_ERROR);
    return static_cast<LONG>(target);
}

HFILE _lclose(HFILE h) {
    FsState& s = fsState();
    auto it = s.files.find(h);
    if (it == s.files.end()) return setLastError(DOSERR_INVALID_HANDLE, HFILE_ERROR);
    const bool written = syncBuffer(it->second);
    // Drop this open's locks at once, even while a forked child still holds a copy of
    // the descriptor.
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fcntl(it->second.fd, F_OFD_SETLK, &fl);
    close(it->second.fd);
    s.files.erase(it);
    return written ? 0 : setLastError(DOSERR_ACCESS_DENIED, HFILE_ERROR);
}

BOOL SetFileBuffering(HFILE h, BOOL on) {
    OpenFileEntry* f = findFile(h);
    if (!f) return setLastError(DOSERR_INVALID_HANDLE, FALSE);
    bool ok = syncBuffer(*f);
    if (on) {
        f->buffered = true;
        return ok ? TRUE : FALSE;
    }
    ok = ok && !f->writeFailed;
    f->buffered = false;
    f->writeFailed = false;
    f->buf.clear();
    f->buf.shrink_to_fit();
    return ok ? TRUE : FALSE;
}

UINT SetHandleCount(UINT count) {
    if (count < 20) count = 20;
    if (count > 255) count = 255;
    fsState().handleCount = count;
    return count;
}

UINT GetLastDosError() { return fsState().lastError; }

void FsFailWritesAfter(long bytes) { fsState().writeBudget = bytes < 0 ? -1 : bytes; }
void FsFailReadsAfter(long bytes) { fsState().readBudget = bytes < 0 ? -1 : bytes; }
void FsFailDeletes(bool on) { fsState().failDeletes = on; }

int FsOpenFileCount() { return static_cast<int>(fsState().files.size()); }
