/*
 * Keeps one in-process clipboard: a list of handles by format behind an open flag. A writer opens
 * it, may empty it, puts handles on it and closes it; the close turns the content into MIME
 * flavours and hands them to the publisher if something changed. The list owns its handles, so
 * replacing, emptying and resetting all end in freeEntry. The metafile and text converters keep no
 * state. Everything else shares one static store without a lock, so calls must not overlap on
 * several threads.
 */
#include "platform/clip.h"
#include "platform/clip_flavours.h"

#include "platform/gdi_dc.h"
#include "platform/mem.h"
#include "platform/wmf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One format's handle. A CF_BITMAP entry uses bitmap and leaves block 0, any other entry does the
// reverse. The two SetClipboardData overloads keep them apart, and freeEntry relies on it.
struct Entry {
    UINT format = 0;
    HGLOBAL block;
    HBITMAP bitmap;
};

struct Store {
    std::vector<Entry> entries; // in the order they were put on
    HWND openBy;
    bool open = false;
    bool changed = false; // since the open
    HWND owner;
    bool heldElsewhere = false;
    std::vector<std::string> formats; // registered names, id 0xC000 + index
    std::function<void(const std::vector<ClipboardFlavour>&)> publish;
    std::function<void()> emptyHook;
};

Store& store() {
    static Store s;
    return s;
}

// Null for a zero handle or one that is no live bitmap, so it doubles as the validity test. The
// pointer belongs to the GDI object and dies with it.
const Surface* bitmapSurface(HBITMAP b) {
    GdiObject* o = b ? FindGdiObjectOf(b, GdiObject::Kind::Bitmap) : nullptr;
    return o && o->bitmap ? o->bitmap.get() : nullptr;
}

// Frees what one entry owns: a metafile picture's metafile with its block, a bitmap, or
// a plain block.
void freeEntry(const Entry& e) {
    if (e.format == CF_BITMAP) {
        // The drawing layer may have been reset since (between tests): only a live
        // bitmap is deleted.
        if (bitmapSurface(e.bitmap)) DeleteObject(e.bitmap);
        return;
    }
    if (!e.block) return;
    // The metafile handle is reached only through the block, so it has to be deleted before
    // GlobalFree.
    if (e.format == CF_METAFILEPICT) {
        if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(e.block))) {
            if (pict->hMF) DeleteMetaFile(pict->hMF);
            GlobalUnlock(e.block);
        }
    }
    GlobalFree(e.block);
}

void freeAll() {
    Store& s = store();
    // The hook runs while the entries are still in place, and not at all when the store is already
    // empty.
    if (!s.entries.empty() && s.emptyHook) s.emptyHook();
    std::vector<Entry> gone;
    // The list is emptied before the first handle is freed, so a lookup made meanwhile cannot
    // return a handle that is going away.
    gone.swap(s.entries);
    for (const Entry& e : gone) freeEntry(e);
}

Entry* find(UINT format) {
    for (Entry& e : store().entries)
        if (e.format == format) return &e;
    return nullptr;
}

// Keeps at most one entry per format. A replaced entry stays at its place in the enumeration
// order, a new format goes to the end.
void put(Entry e) {
    Store& s = store();
    if (Entry* old = find(e.format)) {
        const Entry was = *old;
        *old = e;
        // Putting the same handle on again must not free it, since the entry still refers to it.
        if (was.block != e.block || was.bitmap != e.bitmap) freeEntry(was);
    } else {
        s.entries.push_back(e);
    }
    s.changed = true;
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16); }

// The window extent of a metafile's SETWINDOWEXT record (the last before any drawing
// counts as well as the first; the first is taken). False when it has none.
bool windowExtentOf(const std::vector<uint8_t>& bytes, int* cx, int* cy) {
    // A standard metafile header has 18 bytes, and its second word gives its length in words: 9
    // there puts the first record at byte 18.
    if (bytes.size() < 18) return false;
    size_t pos = static_cast<size_t>(get16(bytes.data() + 2)) * 2;
    while (pos + 6 <= bytes.size()) {
        const uint32_t words = get32(bytes.data() + pos);
        const uint16_t fn = get16(bytes.data() + pos + 4);
        // The size is in words and includes the three of size and function. A size of 0 would loop
        // forever and one past the end would read outside the buffer. Halving the remaining bytes
        // avoids the overflow that doubling words could cause.
        if (words < 3 || words > (bytes.size() - pos) / 2) return false;
        if (fn == 0) return false; // EOF
        // Five words are the three of the record head plus two signed parameters, stored in
        // reverse: height at offset 6, width at offset 8.
        if (fn == 0x020C && words >= 5) {
            *cy = static_cast<int16_t>(get16(bytes.data() + pos + 6));
            *cx = static_cast<int16_t>(get16(bytes.data() + pos + 8));
            return true;
        }
        pos += static_cast<size_t>(words) * 2;
    }
    return false;
}

// Windows-1252 text as UTF-8: 0x80-0x9F through the code page's table, the rest as
// Latin-1; the five holes become '?'.
const uint16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Maps each byte to a code point and writes it in one to three UTF-8 bytes: 0x80 becomes 0x20AC
// and then E2 82 AC, 0xE9 becomes C3 A9.
std::vector<uint8_t> utf8From1252(const char* text, size_t n) {
    std::vector<uint8_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        uint32_t u = c;
        if (c >= 0x80 && c < 0xA0) u = k80[c - 0x80] ? k80[c - 0x80] : '?';
        if (u < 0x80) {
            out.push_back(static_cast<uint8_t>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<uint8_t>(0xC0 | (u >> 6)));
            out.push_back(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<uint8_t>(0xE0 | (u >> 12)));
            out.push_back(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

// A registered format named as a MIME type of ours travels under that name.
bool ownFlavourName(UINT format, std::string* mime) {
    const auto& formats = store().formats;
    if (format < 0xC000 || format - 0xC000 >= formats.size()) return false;
    const std::string& name = formats[format - 0xC000];
    // The prefix is compared with case. A registered format without it yields no flavour and stays
    // inside the program.
    if (name.rfind("application/x-korbo-", 0) != 0) return false;
    *mime = name;
    return true;
}

} // namespace

BOOL OpenClipboard(HWND hwnd) {
    Store& s = store();
    // Opening does not nest: a second open fails even for the window that already has it.
    if (s.open || s.heldElsewhere) return FALSE;
    s.open = true;
    s.openBy = hwnd;
    s.changed = false;
    return TRUE;
}

BOOL CloseClipboard() {
    Store& s = store();
    if (!s.open) return FALSE;
    s.open = false;
    s.openBy = HWND{};
    // The clipboard already counts as closed here, so a publisher that asks sees no open window.
    if (s.changed && s.publish) s.publish(ClipboardDesktopFlavours());
    s.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    Store& s = store();
    if (!s.open) return FALSE;
    freeAll();
    s.owner = s.openBy;
    // Set even if nothing was held, so the close still tells the publisher, with an empty list.
    s.changed = true;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    if (!store().open || format == 0 || format == CF_BITMAP || !data) return HGLOBAL{};
    put(Entry{format, data, HBITMAP{}});
    return data;
}

HBITMAP SetClipboardData(UINT format, HBITMAP data) {
    if (!store().open || format != CF_BITMAP || !bitmapSurface(data)) return HBITMAP{};
    put(Entry{format, HGLOBAL{}, data});
    return data;
}

// Works without opening. For CF_BITMAP it gives 0 even when a bitmap is held; GetClipboardBitmap
// returns that one.
HGLOBAL GetClipboardData(UINT format) {
    const Entry* e = find(format);
    return e ? e->block : HGLOBAL{};
}

HBITMAP GetClipboardBitmap() {
    const Entry* e = find(CF_BITMAP);
    return e ? e->bitmap : HBITMAP{};
}

BOOL IsClipboardFormatAvailable(UINT format) { return find(format) ? TRUE : FALSE; }

int CountClipboardFormats() { return static_cast<int>(store().entries.size()); }

UINT EnumClipboardFormats(UINT format) {
    const auto& entries = store().entries;
    if (format == 0) return entries.empty() ? 0 : entries.front().format;
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i].format == format) return entries[i + 1].format;
    return 0;
}

HWND GetClipboardOwner() { return store().owner; }
HWND GetOpenClipboardWindow() { return store().open ? store().openBy : HWND{}; }

UINT RegisterClipboardFormat(const char* name) {
    if (!name || !*name) return 0;
    auto& formats = store().formats;
    for (size_t i = 0; i < formats.size(); ++i)
        if (lstrcmpi(formats[i].c_str(), name) == 0) return static_cast<UINT>(0xC000 + i);
    // Caps the ids at 0xC000 + 0x3FFE = 0xFFFE. Names registered earlier were already found above.
    if (formats.size() >= 0x3FFF) return 0;
    formats.emplace_back(name);
    return static_cast<UINT>(0xC000 + formats.size() - 1);
}

int GetClipboardFormatName(UINT format, char* buf, int size) {
    const auto& formats = store().formats;
    if (!buf || size <= 0) return 0;
    buf[0] = '\0';
    if (format < 0xC000 || format - 0xC000 >= formats.size()) return 0;
    const std::string& name = formats[format - 0xC000];
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, name.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

std::vector<uint8_t> MetafilePictToPlaceableWmf(const METAFILEPICT& pict) {
    std::vector<uint8_t> bits = MetaFileBytes(pict.hMF);
    int cx = 0, cy = 0;
    if (bits.empty() || !windowExtentOf(bits, &cx, &cy) || cx <= 0 || cy <= 0) return {};
    long inch = 0;
    // xExt counts 0.01 mm and an inch has 2540 of them, so a window 1440 units wide over 5080 (two
    // inches) gives 720 units per inch. The limit below is the 16 bits the placeable header has
    // for it.
    if (pict.xExt > 0) inch = std::lround(double(cx) * 2540.0 / double(pict.xExt));
    if (inch <= 0 || inch > 0xFFFF) return {};
    std::vector<uint8_t> out = WritePlaceableHeader(RECT{0, 0, cx, cy}, static_cast<int>(inch));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

std::string AnsiFromUtf8(const std::vector<uint8_t>& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t c = text[i];
        uint32_t u = 0;
        size_t len = 0;
        if (c < 0x80) {
            u = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            len = 4;
        }
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) {
            if ((text[i + k] & 0xC0) != 0x80) ok = false;
            u = (u << 6) | (text[i + k] & 0x3F);
        }
        if (!ok) {
            // Only one byte is skipped after an error, so decoding resumes at the next: E2 41
            // gives '?' and then 'A'.
            out.push_back('?');
            ++i;
            continue;
        }
        i += len;
        char ch = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) ch = static_cast<char>(u);
        // The index of the matching table slot gives the byte, so 0x20AC comes back as 0x80. The
        // 0x100 bound keeps a code point of 0 from matching the holes.
        for (int k = 0; k < 32 && u >= 0x100; ++k)
            if (k80[k] == u) ch = static_cast<char>(0x80 + k);
        if (u == 0) break;
        out.push_back(ch);
    }
    return out;
}

std::vector<ClipboardFlavour> ClipboardFlavoursOf(UINT format, HGLOBAL block, HBITMAP bitmap) {
    std::vector<ClipboardFlavour> out;
    if (format == CF_METAFILEPICT && block) {
        const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(block));
        if (!pict) return out;
        std::vector<uint8_t> wmf = MetafilePictToPlaceableWmf(*pict);
        GlobalUnlock(block);
        if (wmf.empty()) return out;
        out.push_back({"image/wmf", wmf});
        out.push_back({"image/x-wmf", std::move(wmf)});
    } else if (format == CF_BITMAP) {
        if (const Surface* image = bitmapSurface(bitmap); image && !image->empty())
            out.push_back({"image", {}, *image});
    } else if (format == CF_TEXT && block) {
        const auto* text = static_cast<const char*>(GlobalLock(block));
        if (!text) return out;
        // The block size bounds the search, so text without a terminator is taken up to the end of
        // the block.
        const size_t n = strnlen(text, GlobalSize(block));
        out.push_back({"text/plain", utf8From1252(text, n)});
        GlobalUnlock(block);
    } else if (std::string mime; block && ownFlavourName(format, &mime)) {
        const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
        if (!p) return out;
        out.push_back({mime, std::vector<uint8_t>(p, p + GlobalSize(block))});
        GlobalUnlock(block);
    }
    return out;
}

std::vector<ClipboardFlavour> ClipboardDesktopFlavours() {
    std::vector<ClipboardFlavour> out;
    for (const Entry& e : store().entries)
        for (ClipboardFlavour& f : ClipboardFlavoursOf(e.format, e.block, e.bitmap)) out.push_back(std::move(f));
    return out;
}

void SetClipboardPublisher(std::function<void(const std::vector<ClipboardFlavour>&)> publish) {
    store().publish = std::move(publish);
}

void ClipboardTakenByOtherProgram() {
    Store& s = store();
    // The content is not marked as changed, so this loss alone is not published back to the
    // desktop.
    freeAll();
    s.owner = HWND{};
}

void SetClipboardEmptyHook(std::function<void()> hook) { store().emptyHook = std::move(hook); }

void ClipboardHeldElsewhere(bool on) { store().heldElsewhere = on; }

// Goes through freeAll, so the empty hook still runs if handles are held. Nothing is published,
// and registered names stay until ResetClipboardFormats.
void ResetClipboard() {
    Store& s = store();
    freeAll();
    s.open = false;
    s.openBy = HWND{};
    s.owner = HWND{};
    s.changed = false;
    s.heldElsewhere = false;
}

// Numbering starts at 0xC000 again, so an id kept from before may then stand for another name.
void ResetClipboardFormats() { store().formats.clear(); }

int ClipboardHandleCount() { return static_cast<int>(store().entries.size()); }

Surface ClipboardBitmapPixels() {
    const Surface* image = bitmapSurface(GetClipboardBitmap());
    return image ? *image : Surface{};
}
