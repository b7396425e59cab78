// The table of cursors and icons.
#include "platform/cursor.h"

#include "platform/res.h"
#include "platform/win_internal.h"

#include <map>

namespace {

// Turns cursor and icon names into small numeric handles and keeps the shape behind each, either a
// resource image or a system number. load resolves a name once and returns the same handle from
// then on; find turns a handle back into its entry and checks its kind. Both use one table, made
// on first use, whose entries are never removed, so destroying a handle just reports whether it
// exists.
struct Entry {
    bool cursor = true;
    CursorShape shape;
};

struct CursorTable {
    std::map<uint32_t, Entry> entries;
    std::map<std::string, uint32_t> byName;
    // Starts at 1 because 0 means that there is no cursor or icon.
    uint32_t nextId = 1;
};

CursorTable& table() {
    static CursorTable t;
    return t;
}

uint32_t load(const char* name, bool cursor) {
    if (!name) return 0;
    // The prefix keeps cursor 32512 and icon 32512 apart; the upper-casing below makes names match
    // in any ASCII case.
    std::string key = (cursor ? "C:" : "I:") + ResourceNameOf(name);
    for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    CursorTable& t = table();
    auto it = t.byName.find(key);
    if (it != t.byName.end()) return it->second;
    Entry e;
    e.cursor = cursor;
    // Resources are asked first, so an image there wins over the system shape of the same number.
    e.shape.image = FindImageResource(name, cursor);
    if (!e.shape.image) {
        if (!IS_INTRESOURCE(name)) return 0;
        WORD id = RESOURCE_ID(name);
        bool known = cursor ? ((id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32645))
                            : (id >= 32512 && id <= 32516);
        // A failure is not remembered, so a later call looks the name up again.
        if (!known) return 0;
        e.shape.systemId = id;
    }
    uint32_t h = t.nextId++;
    t.entries[h] = e;
    t.byName[key] = h;
    return h;
}

const Entry* find(uint32_t id, bool cursor) {
    auto it = table().entries.find(id);
    if (it == table().entries.end() || it->second.cursor != cursor) return nullptr;
    return &it->second;
}

} // namespace

HCURSOR LoadCursor(HINSTANCE, const char* name) { return HCURSOR(load(name, true)); }
HICON LoadIcon(HINSTANCE, const char* name) { return HICON(load(name, false)); }
BOOL DestroyCursor(HCURSOR cursor) { return find(cursor.id, true) ? TRUE : FALSE; }
BOOL DestroyIcon(HICON icon) { return find(icon.id, false) ? TRUE : FALSE; }

bool GetCursorShape(HCURSOR cursor, CursorShape* out) {
    const Entry* e = find(cursor.id, true);
    if (!e || !out) return false;
    *out = e->shape;
    return true;
}

bool GetIconShape(HICON icon, CursorShape* out) {
    const Entry* e = find(icon.id, false);
    if (!e || !out) return false;
    *out = e->shape;
    return true;
}

namespace winimpl {

HCURSOR SystemArrowCursor() { return LoadCursor(HINSTANCE{}, IDC_ARROW); }

} // namespace winimpl
