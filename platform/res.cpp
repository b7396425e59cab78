/*
 * Serves the program's resources from texts built into it. Strings are parsed on first use into a
 * map by number, which LoadString copies from. Menus, accelerators, dialogs and images are parsed
 * into resource sets and found by name, first in the texts added at run time, newest first, then
 * in the program's own. The Find functions return pointers into those sets, so a pointer into an
 * added set holds only until RemoveAddedResources.
 */
#include "platform/res.h"

#include <cstring>
#include <list>
#include <map>
#include <string_view>

extern const std::string_view korbo_resource_strings_txt;
extern const std::string_view korbo_resource_menus_txt;
extern const std::string_view korbo_resource_accelerators_txt;
extern const std::string_view korbo_resource_dialogs_txt;
extern const std::string_view korbo_resource_images_txt;

namespace {

// Reads the quoted text that starts at p (just after the opening quote).
std::string unquote(std::string_view line, size_t p) {
    std::string out;
    for (; p < line.size() && line[p] != '"'; ++p) {
        char c = line[p];
        // A backslash takes the next character with it, so an escaped quote does not end the text;
        // an unknown escape gives the character alone. A backslash at the very end of the line is
        // kept.
        if (c == '\\' && p + 1 < line.size()) {
            char e = line[++p];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: out += e; break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

const std::map<UINT, std::string>& table() {
    static const std::map<UINT, std::string> strings = [] {
        std::map<UINT, std::string> m;
        std::string_view data = korbo_resource_strings_txt;
        while (!data.empty()) {
            size_t end = data.find('\n');
            // On a last line without a newline, end is npos and substr takes all that is left.
            std::string_view line = data.substr(0, end);
            data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
            if (line.empty() || line[0] == '#') continue;
            UINT id = 0;
            size_t p = 0;
            while (p < line.size() && line[p] >= '0' && line[p] <= '9') id = id * 10 + (line[p++] - '0');
            size_t q = line.find('"', p);
            // Skips a line that does not start with a number or has no quoted text.
            if (p == 0 || q == std::string_view::npos) continue;
            // When a number appears twice, the later line wins.
            m[id] = unquote(line, q + 1);
        }
        return m;
    }();
    return strings;
}

} // namespace

std::optional<std::string> ResString(UINT id) {
    auto it = table().find(id);
    if (it == table().end()) return std::nullopt;
    return it->second;
}

namespace {
// Zero means no failure is pending.
UINT failingStringId = 0;
} // namespace

// Makes the next LoadString of this number fail once; 0 cancels a pending failure.
void FailStringLoad(UINT id) { failingStringId = id; }

int LoadString(HINSTANCE, UINT id, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    // Cleared first, so a failed load leaves an empty string in the buffer.
    buf[0] = '\0';
    if (failingStringId != 0 && id == failingStringId) {
        failingStringId = 0;
        return 0;
    }
    auto s = ResString(id);
    if (!s) return 0;
    int n = static_cast<int>(s->size());
    // Leaves room for the terminator: "Hello" into a buffer of 4 stores "Hel" and returns 3.
    if (n > size - 1) n = size - 1;
    std::memcpy(buf, s->data(), n);
    buf[n] = '\0';
    return n;
}

namespace {

// The program's own resources; the build checked them, so reading cannot fail.
const res::ResourceSet& programResources() {
    static const res::ResourceSet set = [] {
        res::ResourceSet r;
        res::ParseError err;
        res::ParseResources(korbo_resource_menus_txt, "menus.txt", r, err);
        res::ParseResources(korbo_resource_accelerators_txt, "accelerators.txt", r, err);
        res::ParseResources(korbo_resource_dialogs_txt, "dialogs.txt", r, err);
        res::ParseResources(korbo_resource_images_txt, "images.txt", r, err);
        return r;
    }();
    return set;
}

// Each added text keeps its own set, so that what was found stays where it is.
std::list<res::ResourceSet>& addedResources() {
    static std::list<res::ResourceSet> sets;
    return sets;
}

// The member pointer picks which vector of a set is searched, so one function serves the four
// kinds of resource. The result points into the set itself and is not a copy.
template <typename T>
const T* findIn(std::vector<T> res::ResourceSet::*list, const char* name) {
    if (!name) return nullptr;
    std::string n = ResourceNameOf(name);
    auto& added = addedResources();
    for (auto set = added.rbegin(); set != added.rend(); ++set)
        for (const T& x : (*set).*list)
            if (res::SameName(x.name, n)) return &x;
    for (const T& x : programResources().*list)
        if (res::SameName(x.name, n)) return &x;
    return nullptr;
}

} // namespace

std::string ResourceNameOf(const char* name) {
    if (!name) return "";
    uintptr_t v = reinterpret_cast<uintptr_t>(name);
    // A pointer value up to 0xFFFF is a number in place of a name, as MAKEINTRESOURCE makes it,
    // and must not be read as text: 101 becomes "#101".
    if (v <= 0xFFFF) return "#" + std::to_string(v);
    return name;
}

const res::MenuDef* FindMenuResource(const char* name) {
    return findIn(&res::ResourceSet::menus, name);
}

const res::AccelTableDef* FindAcceleratorResource(const char* name) {
    return findIn(&res::ResourceSet::accelerators, name);
}

const res::DialogDef* FindDialogResource(const char* name) {
    return findIn(&res::ResourceSet::dialogs, name);
}

const res::ImageDef* FindImageResource(const char* name, bool cursor) {
    const res::ImageDef* img = findIn(&res::ResourceSet::images, name);
    // The first image of that name decides: if it is of the other kind the result is null, and the
    // search does not go on.
    return img && img->cursor == cursor ? img : nullptr;
}

bool AddResourceText(std::string_view text, const char* fileName, std::string* error) {
    res::ParseError err;
    // Parsed on their own first: a failure adds nothing.
    res::ResourceSet parsed;
    if (!res::ParseResources(text, fileName ? fileName : "resources", parsed, err)) {
        if (error) *error = err.text();
        return false;
    }
    addedResources().push_back(std::move(parsed));
    return true;
}

// Ends every pointer found in an added set; the program's own resources stay.
void RemoveAddedResources() { addedResources().clear(); }
