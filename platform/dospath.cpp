#include "platform/dospath.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeDirectory() {
    std::string home = envValue("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/";
}

bool hasDriveLetter(const char* p) {
    return std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

bool entryExists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

std::string join(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

// The entry of dir whose name equals name without regard to case. When several do
// (a Linux folder may hold "A.KTP" and "a.ktp"), the first in byte order wins, so the
// choice does not depend on the order the folder lists them in.
std::optional<std::string> findEntryNoCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (lstrcmpi(e->d_name, name.c_str()) != 0) continue;
        if (!best || std::strcmp(e->d_name, best->c_str()) < 0) best = e->d_name;
    }
    closedir(d);
    return best;
}

} // namespace

bool IsDosStylePath(const char* path) {
    if (!path || !*path) return false;
    return hasDriveLetter(path) || std::strchr(path, '\\') != nullptr;
}

std::string DosDriveRoot(char letter) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return {};
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const std::string var = std::string("KORBO_DRIVE_") + upper;
    std::string root = envValue(var.c_str());
    if (root.empty() && upper == 'C') root = homeDirectory();
    return root;
}

std::string MapDosPath(const char* path) {
    if (!path) return {};
    if (!IsDosStylePath(path)) return path;

    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';

    std::string root;
    bool absolute = false;
    size_t pos = 0;
    if (hasDriveLetter(path)) {
        root = DosDriveRoot(path[0]);
        if (root.empty()) return {};
        absolute = true; // "c:name" counts from the drive's root: there is no current folder per drive
        pos = 2;
    } else if (s[0] == '/') {
        root = DosDriveRoot('C'); // a rooted path without a drive is on the current drive, C:
        absolute = true;
    }

    // Split into components. On a drive, ".." stops at the drive's root as it does in
    // DOS, so a path never leads out of the folder the drive stands for.
    std::vector<std::string> parts;
    size_t i = pos;
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string part = s.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && absolute) {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }

    std::string exact = root;
    for (const std::string& part : parts) exact = join(exact, part);
    if (exact.empty()) exact = absolute ? root : ".";
    if (entryExists(exact)) return exact;

    // Look each component up without regard to case. From the first component that has
    // no match on, the rest is kept as given (a file or folder about to be created).
    std::string cur = root;
    bool lookUp = true;
    for (const std::string& part : parts) {
        std::string next = join(cur, part);
        if (lookUp && part != ".." && !entryExists(next)) {
            if (std::optional<std::string> found = findEntryNoCase(cur, part))
                next = join(cur, *found);
            else
                lookUp = false;
        }
        cur = std::move(next);
    }
    return cur;
}

namespace {

void makeFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
}

UINT copyOut(const std::string& s, char* buf, UINT size) {
    if (!buf || size == 0) return 0;
    lstrcpyn(buf, s.c_str(), static_cast<int>(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size));
    return static_cast<UINT>(std::strlen(buf));
}

} // namespace

std::string WindowsDirectory() {
    // XDG asks that a relative XDG_CONFIG_HOME be ignored.
    std::string base = envValue("XDG_CONFIG_HOME");
    if (base.empty() || base[0] != '/') base = join(homeDirectory(), ".config");
    std::string dir = join(base, "korbo");
    makeFolder(dir);
    return dir;
}

std::string SystemDirectory() {
    std::string dir = join(WindowsDirectory(), "system");
    makeFolder(dir);
    return dir;
}

UINT GetWindowsDirectory(char* buf, UINT size) { return copyOut(WindowsDirectory(), buf, size); }

UINT GetSystemDirectory(char* buf, UINT size) { return copyOut(SystemDirectory(), buf, size); }
