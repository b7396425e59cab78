// Temporary file names.
#include "platform/fs.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string tempFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string s = (dir && *dir) ? dir : "/tmp";
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string tempName(const std::string& folder, const std::string& prefix, unsigned number) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string name = folder == "/" ? "/~" : folder + "/~";
    name += prefix;
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(number >> shift) & 0xF];
    name += ".TMP";
    return name;
}

bool copyOut(const std::string& name, char* out, UINT outSize) {
    if (name.size() >= outSize) return false;
    name.copy(out, name.size());
    out[name.size()] = '\0';
    return true;
}

} // namespace

UINT GetTempFileName(BYTE, const char* prefix, UINT unique, char* out, UINT outSize) {
    if (!out || outSize == 0) return 0;
    out[0] = '\0';
    const std::string folder = tempFolder();
    std::string pre;
    for (int i = 0; prefix && i < 3 && prefix[i]; ++i) {
        const char c = prefix[i];
        pre += (c == '/' || c == '\\') ? '_' : c; // the prefix names no folder
    }

    if (unique != 0) return copyOut(tempName(folder, pre, unique & 0xFFFF), out, outSize) ? unique : 0;

    // Numbers run from 1 to FFFF, starting where the last call stopped; the first start
    // differs between processes. The file is created exclusively, so a number another
    // process took in the meantime is skipped.
    static unsigned next = (static_cast<unsigned>(getpid()) * 7919u + static_cast<unsigned>(std::time(nullptr))) % 0xFFFFu + 1;
    for (unsigned tries = 0; tries < 0xFFFFu; ++tries) {
        const unsigned number = next;
        next = next % 0xFFFFu + 1;
        const std::string name = tempName(folder, pre, number);
        if (name.size() >= outSize) return 0;
        const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            close(fd);
            copyOut(name, out, outSize);
            return number;
        }
        if (errno != EEXIST) return 0;
    }
    return 0;
}
