/*
 * Creates, syncs, swaps and removes files by path through POSIX calls, so that a save can write a
 * new file beside the old one and rename it into place. The steps rely on order: links are
 * resolved first, because rename replaces a link itself and not its target, and the new file's
 * bytes are synced before the swap. FolderOf supplies the folder both for syncing after a rename
 * and for resolving relative links.
 */
#include "platform/fs_replace.h"

#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

UINT dosError(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR: return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOSERR_TOO_MANY_OPEN_FILES;
    default: return DOSERR_ACCESS_DENIED;
    }
}

// Flushes the folder's entries of a path, so that a rename survives a crash.
void syncFolder(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

std::string FolderOf(const std::string& path) {
    // "/a/b" gives "/a", "/a" gives "/" and "a" gives ".".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string CreateFileInFolder(const std::string& folder, const char* prefix, unsigned* error) {
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digits(0, 0xFFFFF);
    unsigned err = DOSERR_ACCESS_DENIED;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%05X.TMP", prefix ? prefix : "~", digits(gen));
        std::string path = folder == "/" ? "/" + std::string(name) : folder + "/" + name;
        // O_EXCL makes an existing name fail with EEXIST, which leads to another try; any other
        // error ends the loop. Mode 0600 keeps other users out until CopyPermissions widens it.
        const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            err = dosError(errno);
            break;
        }
    }
    if (error) *error = err;
    return {};
}

bool CopyPermissions(const std::string& model, const std::string& path) {
    struct stat st;
    if (stat(model.c_str(), &st) != 0) return false;
    // The mask drops the file type bits: 0100644 becomes 0644.
    return chmod(path.c_str(), st.st_mode & 07777) == 0;
}

bool SyncFileToDisk(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool ReplaceFileWith(const std::string& to, const std::string& from) {
    // rename works only within one file system, so `from` belongs in the folder of `to`.
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    syncFolder(to);
    return true;
}

bool RemoveFilePath(const std::string& path) { return unlink(path.c_str()) == 0; }

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // A bounded walk, so that a loop of links ends.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        // A missing target ends the walk too, so a dangling link yields the path it names.
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char target[PATH_MAX];
        // readlink adds no terminator, so one byte stays free for it.
        const ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return current;
        target[n] = '\0';
        if (target[0] == '/') {
            current = target;
        } else {
            // A relative target counts from the link's own folder: "/a/b" pointing to "c" becomes
            // "/a/c".
            const std::string folder = FolderOf(current);
            current = (folder == "/" ? std::string("/") : folder + "/") + target;
        }
    }
    return current;
}
