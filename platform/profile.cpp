/*
 * Reads and edits INI files as a list of lines. The public functions turn the caller's file name
 * into a native path and load the file into an Ini, then look an answer up or change the list and
 * save it. Each Line keeps its original text beside the parsed name and value, so lines that were
 * not changed go back as they were read, apart from their line ends. No file content is kept
 * between calls.
 */
#include "platform/profile.h"

#include "platform/dospath.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kBlanks = " \t\r\n\f\v";

// The result is a view into `s` and is valid only as long as the text behind it. All-blank input
// gives an empty view.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// A view need not be zero-terminated, so `b` is copied before lstrcmpi sees it.
bool sameName(const std::string& a, std::string_view b) {
    return lstrcmpi(a.c_str(), std::string(b).c_str()) == 0;
}

// One line of the file as read, and what it means.
enum class Kind { Other, Blank, Comment, Section, Entry };
// classify derives name and value from text, while save writes text alone. To change a line, build
// a new one with makeLine so that the three agree.
struct Line {
    std::string text; // as in the file, without the line end
    Kind kind = Kind::Other;
    std::string name;  // section or key name, trimmed
    std::string value; // an entry's value, trimmed, quotes still on
};

struct Ini {
    std::vector<Line> lines;
    std::string eol = "\n"; // the file's own line end is kept on rewrite
};

void classify(Line& line, bool first) {
    // Text after a NUL byte does not count; a UTF-8 byte order mark is not part of a name.
    std::string_view s(line.text.c_str());
    // The mark is skipped in the view only; text keeps it, so it survives a rewrite.
    if (first && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    s = trim(s);
    line.name.clear();
    line.value.clear();
    if (s.empty()) {
        line.kind = Kind::Blank;
    } else if (s[0] == ';') {
        line.kind = Kind::Comment;
    } else if (s[0] == '[') {
        line.kind = Kind::Section;
        // For "[abc]" close is 4 and substr(1, 3) gives abc. Without a closing bracket the name
        // runs to the end of the line.
        size_t close = s.find(']');
        line.name = trim(s.substr(1, close == std::string_view::npos ? s.npos : close - 1));
    } else if (size_t eq = s.find('='); eq != std::string_view::npos && eq > 0) {
        // Only the first '=' splits: a=b=c has the key a and the value b=c. A line starting with
        // '=' has no key and becomes Other.
        line.kind = Kind::Entry;
        line.name = trim(s.substr(0, eq));
        line.value = trim(s.substr(eq + 1));
    } else {
        line.kind = Kind::Other;
    }
}

Line makeLine(std::string text) {
    Line line;
    line.text = std::move(text);
    classify(line, false);
    return line;
}

// A last line without a line end still counts, and a line end at the very end of the file adds no
// empty line.
void parse(const std::string& content, Ini& ini) {
    size_t pos = 0;
    bool first = true;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        size_t end = nl == std::string::npos ? content.size() : nl;
        bool cr = end > pos && content[end - 1] == '\r';
        // The first line decides for the whole file, so mixed line ends come out uniform after a
        // save. A single line without an end leaves the default.
        if (first && nl != std::string::npos) ini.eol = cr ? "\r\n" : "\n";
        Line line;
        line.text.assign(content, pos, end - pos - (cr ? 1 : 0));
        classify(line, first);
        ini.lines.push_back(std::move(line));
        first = false;
        pos = nl == std::string::npos ? content.size() : nl + 1;
    }
}

// A write takes Missing as an empty file to create but gives up on Failed. Treating an unreadable
// file as missing would replace its content with the new key alone.
enum class Load { Ok, Missing, Failed };

// Reads a regular file without blocking: a FIFO, device or directory is not read.
Load load(const std::string& path, Ini& ini, mode_t* mode = nullptr) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Load::Missing : Load::Failed;
    struct stat st {};
    // Checking the open descriptor, not the path, means the file examined is the one that is read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Load::Failed;
    }
    if (mode) *mode = st.st_mode;
    std::string content;
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return Load::Failed;
        }
        if (n == 0) break;
        content.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    parse(content, ini);
    return Load::Ok;
}

// write may take fewer bytes than asked, so the loop continues from `done` until the whole string
// is out.
bool writeAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string number(long long v) {
    // Holds a 64-bit number: up to 19 digits and a sign. to_chars adds no terminator, so the
    // string is cut at r.ptr.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Writes the file into a temporary file beside it and renames that over the old one.
bool save(const std::string& path, const Ini& ini, const mode_t* keepMode) {
    std::string content;
    // Every line gets a line end, including a last line that had none when it was read.
    for (const Line& line : ini.lines) {
        content += line.text;
        content += ini.eol;
    }
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (dir.empty() || dir.back() != '/') dir += '/';
    static unsigned counter = 0;
    std::string tmp;
    int fd = -1;
    // O_EXCL refuses a name that already exists, and the counter then supplies another one. Any
    // error other than EEXIST would recur, so it ends the search at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = dir + "." + base + "." + number(getpid()) + "." + number(++counter) + ".tmp";
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = writeAll(fd, content);
    // The umask reduces the mode given to open but not the one given to fchmod, so the old
    // permission bits return exactly.
    if (ok && keepMode) ok = fchmod(fd, *keepMode & 07777) == 0;
    // Flushed before the rename, so that the real name is not switched to content that has yet to
    // reach the disk.
    if (ok) ok = fsync(fd) == 0;
    // The descriptor is closed after a failure too, and an error from close counts, since a late
    // write error can surface there.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// "Korbo.Ini" is bare, "a/b.ini" and "c:b.ini" are not. A colon matters only after a single
// leading letter.
bool isBareName(std::string_view f) {
    if (f.find_first_of("/\\") != std::string_view::npos) return false;
    bool drive = f.size() >= 2 && f[1] == ':' &&
                 ((f[0] >= 'a' && f[0] <= 'z') || (f[0] >= 'A' && f[0] <= 'Z'));
    return !drive;
}

// The file `name` in `dir`, matched without regard to case when the exact name is not
// there. Of several matches the smallest name wins, so the choice does not depend on the
// order of the directory.
std::string findInDirectory(const std::string& dir, const char* name) {
    std::string exact = dir + "/" + name;
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as the
    // exact match.
    if (lstat(exact.c_str(), &st) == 0) return exact;
    DIR* d = opendir(dir.c_str());
    if (!d) return exact;
    std::string best;
    while (dirent* e = readdir(d)) {
        if (lstrcmpi(e->d_name, name) == 0 && (best.empty() || best > e->d_name))
            best = e->d_name;
    }
    closedir(d);
    // Without a match the caller's spelling is returned, and a first write creates the file under
    // that name.
    return best.empty() ? exact : dir + "/" + best;
}

// Walks the entries of every part of `section`, in file order.
template <typename F> void forEachEntry(const Ini& ini, std::string_view section, F f) {
    // Entries above the first header belong to no section and are not visited.
    bool in = false;
    for (const Line& line : ini.lines) {
        if (line.kind == Kind::Section) in = sameName(line.name, section);
        else if (in && line.kind == Kind::Entry) f(line);
    }
}

// Tells a section without entries from an absent one; forEachEntry visits nothing in both cases.
bool hasSection(const Ini& ini, std::string_view section) {
    for (const Line& line : ini.lines)
        if (line.kind == Kind::Section && sameName(line.name, section)) return true;
    return false;
}

std::string unquote(const std::string& v) {
    // The length check keeps a lone quote from being taken as both ends of a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<std::string> lookup(const Ini& ini, std::string_view section, std::string_view key) {
    // A key with nothing after its '=' yields an empty string, not nullopt, so the caller's
    // default is not used for it.
    std::optional<std::string> found;
    forEachEntry(ini, section, [&](const Line& line) {
        if (!found && sameName(line.name, key)) found = unquote(line.value);
    });
    return found;
}

// The first spelling of a name is kept, so a section or key that occurs several times is listed
// once.
void addName(std::vector<std::string>& names, const std::string& name) {
    if (name.empty()) return; // an empty name would read as the end of the list
    for (const std::string& n : names)
        if (lstrcmpi(n.c_str(), name.c_str()) == 0) return;
    names.push_back(name);
}

// Needs a size of at least 1. With size 4, "abcdef" is stored as abc plus the zero and 3 is
// returned. The cut counts bytes, not characters of a multi-byte encoding.
int copyValue(std::string_view s, char* buf, int size) {
    int n = static_cast<int>(std::min<size_t>(s.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buf, s.data(), static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
}

// Zero-terminated names and a final zero; cut with two zeros at the end when too long.
int copyList(const std::vector<std::string>& names, char* buf, int size) {
    // A one-byte buffer has no room for the pair of zeros and gets a single one.
    if (size < 2) {
        buf[0] = '\0';
        return 0;
    }
    size_t pos = 0;
    const size_t cap = static_cast<size_t>(size);
    for (const std::string& name : names) {
        if (pos + name.size() + 2 > cap) {
            size_t room = cap - 2 - pos;
            std::memcpy(buf + pos, name.data(), room);
            buf[cap - 2] = '\0';
            buf[cap - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buf + pos, name.data(), name.size());
        pos += name.size();
        buf[pos++] = '\0';
    }
    // The names a and bc are stored as a, 0, b, c, 0, 0 and the result is 5.
    buf[pos] = '\0';
    // An empty list has no name whose terminator could serve as the first zero of the pair, so
    // both are written here.
    if (pos == 0) buf[1] = '\0';
    return static_cast<int>(pos);
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The changes a write makes; each returns whether the file changed.
bool setKey(Ini& ini, std::string_view section, std::string_view key, std::string_view value) {
    // The key is searched in all parts of the section, because lookup reads them as one, but a new
    // key goes into the first part.
    std::optional<size_t> firstHeader;
    size_t insertAt = 0;
    bool in = false, inFirst = false;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        Line& line = ini.lines[i];
        if (line.kind == Kind::Section) {
            in = sameName(line.name, section);
            inFirst = in && !firstHeader;
            if (inFirst) {
                firstHeader = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (!in) continue;
        if (line.kind == Kind::Entry && sameName(line.name, key)) {
            // An equal value reports no change, which spares the rewrite. The comparison uses the
            // value as stored, quotes included.
            if (line.value == value) return false;
            // The key keeps its spelling from the file; blanks around the '=' are lost. Later
            // duplicates stay, as lookup takes the first one too.
            line = makeLine(line.name + "=" + std::string(value));
            return true;
        }
        // A new key goes after the section's last entry: blank lines and comments that
        // follow it lead into the next section.
        if (inFirst && (line.kind == Kind::Entry || line.kind == Kind::Other)) insertAt = i + 1;
    }
    Line entry = makeLine(std::string(key) + "=" + std::string(value));
    if (firstHeader) {
        ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        return true;
    }
    // Separates the new section from what precedes it; in an empty file the header comes first.
    if (!ini.lines.empty() && ini.lines.back().kind != Kind::Blank) ini.lines.push_back(makeLine(""));
    ini.lines.push_back(makeLine("[" + std::string(section) + "]"));
    ini.lines.push_back(entry);
    return true;
}

// Removes every occurrence in all parts. If only the first one went, lookup would find the next
// duplicate and the key would seem to live on.
bool deleteKey(Ini& ini, std::string_view section, std::string_view key) {
    bool in = false, changed = false;
    std::vector<Line> kept;
    kept.reserve(ini.lines.size());
    for (Line& line : ini.lines) {
        if (line.kind == Kind::Section) in = sameName(line.name, section);
        else if (in && line.kind == Kind::Entry && sameName(line.name, key)) {
            changed = true;
            continue;
        }
        kept.push_back(std::move(line));
    }
    // The lines were moved out of ini even if nothing matched, so they must be put back in either
    // case.
    ini.lines = std::move(kept);
    return changed;
}

// Removes each part of the section: its header, its entries and the lines among them, and
// the blank lines after its last entry. Comments that lead into the next section stay.
bool deleteSection(Ini& ini, std::string_view section) {
    const size_t n = ini.lines.size();
    std::vector<bool> drop(n, false);
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
        const Line& header = ini.lines[i];
        if (header.kind != Kind::Section || !sameName(header.name, section)) continue;
        // One past the last line to drop. For the lines [A], k=1, blank, ;note, [B] it goes from 1
        // to 2 to 3, so the comment stays.
        size_t bodyEnd = i + 1;
        size_t j = i + 1;
        for (; j < n && ini.lines[j].kind != Kind::Section; ++j)
            if (ini.lines[j].kind == Kind::Entry || ini.lines[j].kind == Kind::Other) bodyEnd = j + 1;
        while (bodyEnd < n && ini.lines[bodyEnd].kind == Kind::Blank) ++bodyEnd;
        for (size_t k = i; k < bodyEnd; ++k) drop[k] = true;
        changed = true;
        // j is the next header or the end, and the loop's ++i lands on it, so two parts in direct
        // succession are both handled.
        i = j - 1;
    }
    if (!changed) return false;
    std::vector<Line> kept;
    for (size_t i = 0; i < n; ++i)
        if (!drop[i]) kept.push_back(std::move(ini.lines[i]));
    while (!kept.empty() && kept.back().kind == Kind::Blank) kept.pop_back();
    ini.lines = std::move(kept);
    return true;
}

} // namespace

std::string ProfileFilePath(const char* file) {
    if (!file || !*file) return {};
    if (isBareName(file)) return findInDirectory(WindowsDirectory(), file);
    return MapDosPath(file);
}

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const char* file) {
    if (!buf || size <= 0) return 0;
    const std::string_view fallback = def ? def : "";
    const std::string path = ProfileFilePath(file);
    Ini ini;
    // A missing file and an unreadable one are treated alike: both lead to the default.
    const bool have = !path.empty() && load(path, ini) == Load::Ok;

    if (!section || !key) {
        std::vector<std::string> names;
        // A section that exists but has no entries gives an empty list, not `def`. An empty `def`
        // is not listed either, so the result is then 0.
        if (!have || (section && !hasSection(ini, section))) {
            if (!fallback.empty()) names.emplace_back(fallback);
        } else if (!section) {
            for (const Line& line : ini.lines)
                if (line.kind == Kind::Section) addName(names, line.name);
        } else {
            forEachEntry(ini, section, [&](const Line& line) { addName(names, line.name); });
        }
        return copyList(names, buf, size);
    }
    if (have)
        if (std::optional<std::string> value = lookup(ini, section, key))
            return copyValue(*value, buf, size);
    return copyValue(fallback, buf, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
    if (!section || !key) return static_cast<UINT>(def);
    const std::string path = ProfileFilePath(file);
    Ini ini;
    if (path.empty() || load(path, ini) != Load::Ok) return static_cast<UINT>(def);
    std::optional<std::string> value = lookup(ini, section, key);
    if (!value) return static_cast<UINT>(def);
    // lookup has already removed the quotes, so a quoted "12" reads as 12. Text after the digits
    // is ignored, and a leading '+' gives `def`.
    const std::string& s = *value;
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return static_cast<UINT>(def);
    // Digits stop being added once v exceeds INT_MAX, so the long long cannot overflow. For
    // -2147483648 v reaches 2147483648, and the negation gives INT_MIN exactly.
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v <= INT_MAX) v = v * 10 + (s[i] - '0'); // stays clamped past the 32-bit range
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<UINT>(static_cast<int>(v));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    if (!section) return !key && !value ? TRUE : FALSE;
    const std::string_view sec = trim(section);
    if (sec.empty() || hasLineBreak(sec) || sec.find(']') != std::string_view::npos) return FALSE;
    std::string_view k;
    if (key) {
        // The entry must parse back as written: a leading ';' would turn it into a comment, a
        // leading '[' into a header, and an '=' would shorten the key.
        k = trim(key);
        if (k.empty() || hasLineBreak(k) || k.find('=') != std::string_view::npos || k[0] == ';' ||
            k[0] == '[')
            return FALSE;
    }
    if (key && value && hasLineBreak(value)) return FALSE;

    std::string path = ProfileFilePath(file);
    if (path.empty()) return FALSE;
    // Through a symbolic link the file it points to is rewritten; the link stays.
    struct stat lst {};
    if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // save renames over the path it is given, which would replace the link itself. A link
        // without an existing target cannot be resolved, and the write fails.
        char* real = realpath(path.c_str(), nullptr);
        if (!real) return FALSE;
        path = real;
        std::free(real);
    }
    Ini ini;
    mode_t mode = 0;
    const Load loaded = load(path, ini, &mode);
    if (loaded == Load::Failed) return FALSE;

    bool changed;
    if (!key) changed = deleteSection(ini, sec);
    else if (!value) changed = deleteKey(ini, sec, k);
    else changed = setKey(ini, sec, k, value);
    // Deleting something that is not there succeeds and creates no file.
    if (!changed) return TRUE;

    if (loaded == Load::Missing && isBareName(file)) {
        // The error is not examined: if the directory is still absent, save cannot create its
        // temporary file and reports the failure.
        std::error_code ec;
        std::filesystem::create_directories(WindowsDirectory(), ec);
    }
    return save(path, ini, loaded == Load::Ok ? &mode : nullptr) ? TRUE : FALSE;
}

int GetProfileString(const char* section, const char* key, const char* def, char* buf, int size) {
    return GetPrivateProfileString(section, key, def, buf, size, "win.ini");
}

UINT GetProfileInt(const char* section, const char* key, int def) {
    return GetPrivateProfileInt(section, key, def, "win.ini");
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, "win.ini");
}
