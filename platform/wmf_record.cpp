// Recording metafiles: a metafile DC turns each GDI call into a WMF record (coordinates
// as their low 16 bits, strings padded to an even length); an object gets a table slot
// (the lowest free one) when it is first selected and gives it back at DELETEOBJECT.
// Metafile handles hold the finished bytes.
#include "platform/fs.h"
#include "platform/gdi_internal.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "platform/wmf_internal.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

namespace {

// Every living recorder, so that a deleted GDI object can be reported to each one; the set is
// built on first use.
std::set<MetaRecorder*>& recorders() {
    static std::set<MetaRecorder*> r;
    return r;
}

// Negative values keep their two's complement: -5 becomes 0xFFFB, which a signed 16-bit reader
// takes as -5 again.
uint16_t w16(int v) { return static_cast<uint16_t>(v & 0xFFFF); }

// Red and green share the first word and blue has the second: 0x00332211 gives 0x2211, then
// 0x0033. The top byte of the COLORREF is dropped.
void putColor(std::vector<uint16_t>& p, COLORREF c) {
    p.push_back(static_cast<uint16_t>(c & 0xFFFF));
    p.push_back(static_cast<uint16_t>((c >> 16) & 0xFF));
}

// Packs bytes into words, low byte first; an odd count gets a zero high byte at the end. "ABC"
// becomes 0x4241, 0x0043.
void putBytes(std::vector<uint16_t>& p, const void* data, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; i += 2) {
        uint16_t lo = b[i], hi = i + 1 < n ? b[i + 1] : 0;
        p.push_back(static_cast<uint16_t>(lo | (hi << 8)));
    }
}

struct MetaFileData {
    std::vector<uint8_t> bytes;
};

// Ids come from a counter that only goes up, so the handle of a deleted metafile doesn't soon name
// a new one.
struct MetaTable {
    std::unordered_map<uint32_t, MetaFileData> files;
    uint32_t next = 0x100;
};

MetaTable& metas() {
    static MetaTable t;
    return t;
}

HMETAFILE addMeta(std::vector<uint8_t>&& bytes) {
    MetaTable& t = metas();
    uint32_t id = t.next++;
    t.files[id].bytes = std::move(bytes);
    return HMETAFILE(id);
}

// The header of a memory metafile's bytes is valid: type 1 or 2, 9 words, a version.
uint32_t get32(const uint8_t* d) {
    return static_cast<uint32_t>(d[0] | d[1] << 8) | static_cast<uint32_t>(d[2] | d[3] << 8) << 16;
}

// Tests only the three fixed fields. The length field is left to the caller, since SetMetaFileBits
// needs it to cut the block and GetMetaFile doesn't use it.
bool plausibleHeader(const uint8_t* d, size_t n) {
    if (n < 18) return false;
    uint16_t type = static_cast<uint16_t>(d[0] | d[1] << 8), hs = static_cast<uint16_t>(d[2] | d[3] << 8);
    uint16_t ver = static_cast<uint16_t>(d[4] | d[5] << 8);
    return (type == 1 || type == 2) && hs == 9 && (ver == 0x0300 || ver == 0x0100);
}

} // namespace

// A recorder is registered by its address for exactly as long as it lives, so MetaObjectDeleted
// never reaches one that is gone.
MetaRecorder::MetaRecorder() { recorders().insert(this); }
MetaRecorder::~MetaRecorder() { recorders().erase(this); }

// The size is in words and counts its own two words and the function word: one parameter gives 4,
// none gives 3. The largest size is kept for the header that finish writes.
void MetaRecorder::record(WORD func, const std::vector<uint16_t>& params) {
    uint32_t size = static_cast<uint32_t>(params.size()) + 3;
    words.push_back(static_cast<uint16_t>(size & 0xFFFF));
    words.push_back(static_cast<uint16_t>(size >> 16));
    words.push_back(func);
    words.insert(words.end(), params.begin(), params.end());
    maxRecord = std::max(maxRecord, size);
}

void MetaRecorder::saveDC() { record(wmf::kSaveDC, {}); }

void MetaRecorder::restoreDC(int n) { record(wmf::kRestoreDC, {w16(n)}); }

// The lowest free slot is taken because a player stores each created object in its own lowest free
// slot; any other choice would make later select and delete records name the wrong object. The
// returned slot still holds 0, so the caller must mark it before the next search.
size_t MetaRecorder::freeSlot() {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == 0) return i;
    slots.push_back(0);
    return slots.size() - 1;
}

// Writes the record that makes the object on playback. It carries no slot number: the slot follows
// from the order of create and delete records, so each caller takes freeSlot right after it.
void MetaRecorder::createRecord(const GdiObject& o) {
    std::vector<uint16_t> p;
    switch (o.kind) {
    case GdiObject::Kind::Pen:
        p.push_back(w16(o.hollow ? PS_NULL : o.style));
        p.push_back(w16(o.width));
        // The width is stored as a point, of which only x counts.
        p.push_back(0);
        putColor(p, o.color);
        record(wmf::kCreatePenIndirect, p);
        break;
    case GdiObject::Kind::Brush:
        // Hollow wins over a hatch, and a negative hatch means a solid brush.
        p.push_back(w16(static_cast<int>(o.hollow ? BS_NULL : o.hatch >= 0 ? BS_HATCHED : BS_SOLID)));
        putColor(p, o.color);
        p.push_back(w16(o.hatch >= 0 ? o.hatch : 0));
        record(wmf::kCreateBrushIndirect, p);
        break;
    case GdiObject::Kind::Font: {
        const LOGFONT& lf = o.lf;
        p.push_back(w16(lf.lfHeight));
        p.push_back(w16(lf.lfWidth));
        p.push_back(w16(lf.lfEscapement));
        p.push_back(w16(lf.lfOrientation));
        p.push_back(w16(lf.lfWeight));
        uint8_t bytes[8] = {lf.lfItalic,      lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                            lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
        putBytes(p, bytes, 8);
        // The face as the 16-bit records hold it: at most 31 characters and a zero.
        char face[32] = {};
        lstrcpyn(face, lf.lfFaceName, sizeof face);
        // The length counts the closing zero and is then made even: "System" gives 7, so 8 bytes
        // go out. The extra byte comes from the zeroed array, and since 32 is the largest length
        // the read stays inside it.
        size_t len = std::strlen(face) + 1;
        putBytes(p, face, len + (len & 1));
        record(wmf::kCreateFontIndirect, p);
        break;
    }
    case GdiObject::Kind::Bitmap:
    case GdiObject::Kind::Region: break;
    }
}

// The first use of an object writes its create record and binds a slot; later uses find the
// binding and write nothing. slotsUsed is the high-water mark of the table, not the number of
// objects made.
size_t MetaRecorder::slotFor(HGDIOBJ obj, const GdiObject& o) {
    auto it = slotOf.find(obj.id);
    if (it != slotOf.end()) return it->second;
    createRecord(o);
    size_t s = freeSlot();
    slots[s] = obj.id;
    slotOf[obj.id] = s;
    slotsUsed = std::max(slotsUsed, s + 1);
    return s;
}

// Bitmaps and regions are turned away here because createRecord writes nothing for them, and a
// slot without a create record would shift all later ones.
void MetaRecorder::select(HGDIOBJ obj, const GdiObject& o) {
    if (o.kind == GdiObject::Kind::Bitmap || o.kind == GdiObject::Kind::Region) return;
    size_t s = slotFor(obj, o);
    record(wmf::kSelectObject, {w16(static_cast<int>(s))});
}

void MetaRecorder::setColor(WORD func, COLORREF c) {
    std::vector<uint16_t> p;
    putColor(p, c);
    record(func, p);
}

void MetaRecorder::setWord(WORD func, int v) { record(func, {w16(v)}); }

// WMF records hold the arguments of a call in reverse, so y comes before x; rect, roundRect and
// patBlt follow the same order.
void MetaRecorder::setPoint(WORD func, int x, int y) { record(func, {w16(y), w16(x)}); }

// Unlike the other coordinates, the points stay in x, y order after their count, as in a POINT
// array.
void MetaRecorder::points(WORD func, const POINT* pts, int n) {
    std::vector<uint16_t> p;
    p.push_back(w16(n));
    for (int i = 0; i < n; ++i) {
        p.push_back(w16(pts[i].x));
        p.push_back(w16(pts[i].y));
    }
    record(func, p);
}

void MetaRecorder::rect(WORD func, const RECT& r) {
    record(func, {w16(r.bottom), w16(r.right), w16(r.top), w16(r.left)});
}

void MetaRecorder::roundRect(const RECT& r, int w, int h) {
    record(wmf::kRoundRect, {w16(h), w16(w), w16(r.bottom), w16(r.right), w16(r.top), w16(r.left)});
}

void MetaRecorder::patBlt(const RECT& r, DWORD rop) {
    record(wmf::kPatBlt, {static_cast<uint16_t>(rop & 0xFFFF), static_cast<uint16_t>(rop >> 16),
                          w16(r.bottom - r.top), w16(r.right - r.left), w16(r.top), w16(r.left)});
}

// The brush is either a real object or a system colour index plus one, so 6 stands for index 5.
// After the fill the DC's own brush, passed as back, is selected again so that later records draw
// with it.
void MetaRecorder::fillRect(const RECT& r, HBRUSH brush, HBRUSH back) {
    GdiObject* b = FindGdiObject(brush);
    GdiObject temp;
    bool sysColor = !b && brush.id >= 1 && brush.id <= static_cast<uint32_t>(COLOR_MAX) + 1;
    if (sysColor) {
        // A system colour has no object: a brush of its colour for this fill alone.
        temp.color = GetSysColor(static_cast<int>(brush.id) - 1);
        createRecord(temp);
        size_t s = freeSlot();
        // Any value but 0 marks the slot as taken. Selecting back below may create an object, and
        // freeSlot would otherwise give it this same slot.
        slots[s] = 0xFFFFFFFFu;
        slotsUsed = std::max(slotsUsed, s + 1);
        record(wmf::kSelectObject, {w16(static_cast<int>(s))});
        patBlt(r, PATCOPY);
        // The old brush goes back in before the delete record, so that the temporary one is no
        // longer selected when playback deletes it.
        if (GdiObject* o = FindGdiObject(back)) select(back, *o);
        record(wmf::kDeleteObject, {w16(static_cast<int>(s))});
        slots[s] = 0;
        return;
    }
    if (!b) return;
    select(brush, *b);
    patBlt(r, PATCOPY);
    if (GdiObject* o = FindGdiObject(back)) select(back, *o);
}

void MetaRecorder::setPixel(int x, int y, COLORREF c) {
    std::vector<uint16_t> p;
    putColor(p, c);
    p.push_back(w16(y));
    p.push_back(w16(x));
    record(wmf::kSetPixel, p);
}

void MetaRecorder::textOut(int x, int y, const char* s, int n) {
    std::vector<uint16_t> p;
    // A negative count becomes 0, and the upper limit keeps the count positive for readers that
    // take it as a signed word.
    n = std::clamp(n, 0, 0x7FFF);
    p.push_back(w16(n));
    putBytes(p, s, static_cast<size_t>(n));
    p.push_back(w16(y));
    p.push_back(w16(x));
    record(wmf::kTextOut, p);
}

void MetaRecorder::stretchDib(const RECT& dst, const RECT& src, const BITMAPINFO* info, const void* bits, UINT usage,
                              DWORD rop) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    DWORD imageBytes = DibImageBytes(h);
    // A biClrUsed of 0 means a full table, so 4 bits per pixel give 16 colours; above 8 bits no
    // table is written.
    size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) : 0;
    colours = std::min<size_t>(colours, 256);
    std::vector<uint16_t> p;
    p.push_back(static_cast<uint16_t>(rop & 0xFFFF));
    p.push_back(static_cast<uint16_t>(rop >> 16));
    p.push_back(w16(static_cast<int>(usage)));
    p.push_back(w16(src.bottom - src.top));
    p.push_back(w16(src.right - src.left));
    p.push_back(w16(src.top));
    p.push_back(w16(src.left));
    p.push_back(w16(dst.bottom - dst.top));
    p.push_back(w16(dst.right - dst.left));
    p.push_back(w16(dst.top));
    p.push_back(w16(dst.left));
    // The copied header is given the plain 40-byte size and the real table length, so that a
    // reader finds the colours right after it and the pixels right after them.
    BITMAPINFOHEADER hh = h;
    hh.biSize = 40;
    hh.biClrUsed = static_cast<DWORD>(colours);
    putBytes(p, &hh, sizeof hh);
    putBytes(p, info->bmiColors, colours * sizeof(RGBQUAD));
    putBytes(p, bits, imageBytes);
    record(wmf::kStretchDib, p);
}

// An object that was never selected here has no slot and leaves no record. Otherwise its slot is
// free at once, and the next new object may take it, as on playback.
void MetaRecorder::objectDeleted(HGDIOBJ obj) {
    auto it = slotOf.find(obj.id);
    if (it == slotOf.end()) return;
    size_t s = it->second;
    record(wmf::kDeleteObject, {w16(static_cast<int>(s))});
    slots[s] = 0;
    slotOf.erase(it);
}

// Appends the end record and puts the 18-byte header before the words. The end record must come
// first, since it counts in the total and in maxRecord; a recording with no calls gives 3 + 9 = 12
// words. A second call would add a second end record, so it is called once.
std::vector<uint8_t> MetaRecorder::finish() {
    record(wmf::kEof, {});
    std::vector<uint8_t> out;
    uint32_t total = static_cast<uint32_t>(words.size()) + 9;
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Type 1 in memory and on disk: metafiles on disk carry 1 too, and readers of .wmf
    // files expect it. The handle keeps knowing where its bytes went.
    put16(1);
    put16(9);
    put16(0x0300);
    put16(static_cast<uint16_t>(total & 0xFFFF));
    put16(static_cast<uint16_t>(total >> 16));
    put16(static_cast<uint16_t>(std::min<size_t>(slotsUsed, 0xFFFF)));
    put16(static_cast<uint16_t>(maxRecord & 0xFFFF));
    put16(static_cast<uint16_t>(maxRecord >> 16));
    put16(0);
    for (uint16_t v : words) put16(v);
    return out;
}

void MetaObjectDeleted(HGDIOBJ obj) {
    for (MetaRecorder* r : recorders()) r->objectDeleted(obj);
}

// ---- metafile DCs and handles -------------------------------------------------------------------

HDC CreateMetaFile(const char* path) {
    // The limit is tested before a DC exists, so a refusal leaves nothing to free.
    if (!GdiCreationAllowed(GdiCount::MetafileDC)) return HDC{};
    HDC h = NewDC(DcKind::Metafile);
    DcState* dc = FindDC(h);
    dc->caps.technology = DT_METAFILE;
    dc->meta = std::make_shared<MetaRecorder>();
    if (path) {
        dc->meta->disk = true;
        dc->meta->path = path;
    }
    return h;
}

HMETAFILE CloseMetaFile(HDC hdc) {
    DcState* dc = FindDC(hdc);
    if (!dc || !dc->meta) return HMETAFILE{};
    // This reference keeps the recorder alive past FreeDC, because its path is still needed for
    // writing the file.
    std::shared_ptr<MetaRecorder> rec = dc->meta;
    std::vector<uint8_t> bytes = rec->finish();
    FreeDC(hdc);
    if (rec->disk) {
        HFILE f = rec->path.empty() ? HFILE_ERROR : _lcreat(rec->path.c_str(), 0);
        if (f == HFILE_ERROR) return HMETAFILE{};
        UINT written = _lwrite(f, bytes.data(), static_cast<UINT>(bytes.size()));
        _lclose(f);
        if (written != bytes.size()) return HMETAFILE{};
    }
    // A disk metafile keeps its bytes in the table too, so its handle works like that of a memory
    // metafile.
    return addMeta(std::move(bytes));
}

BOOL DeleteMetaFile(HMETAFILE hmf) { return metas().files.erase(hmf.id) ? TRUE : FALSE; }

int LiveMetafileCount() { return static_cast<int>(metas().files.size()); }

std::vector<uint8_t> MetaFileBytes(HMETAFILE hmf) {
    auto it = metas().files.find(hmf.id);
    return it == metas().files.end() ? std::vector<uint8_t>{} : it->second.bytes;
}

HGLOBAL GetMetaFileBits(HMETAFILE hmf) {
    auto it = metas().files.find(hmf.id);
    if (it == metas().files.end()) return HGLOBAL{};
    const std::vector<uint8_t>& b = it->second.bytes;
    // A failed allocation leaves the metafile in the table and its handle valid; after a
    // successful one the handle is used up and the block belongs to the caller.
    HGLOBAL g = GlobalAlloc(GHND, static_cast<DWORD>(b.size()));
    if (!g) return HGLOBAL{};
    if (void* p = GlobalLock(g)) {
        std::memcpy(p, b.data(), b.size());
        GlobalUnlock(g);
    }
    metas().files.erase(it);
    return g;
}

HMETAFILE SetMetaFileBits(HGLOBAL bits) {
    DWORD n = GlobalSize(bits);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(bits));
    if (!p) return HMETAFILE{};
    // The metafile is as long as its header says (in words); a block may hold more.
    const size_t size = n >= 18 ? size_t{get32(p + 6)} * 2 : 0;
    if (!plausibleHeader(p, n) || size < 18 || size > n) {
        GlobalUnlock(bits);
        return HMETAFILE{};
    }
    std::vector<uint8_t> bytes(p, p + size);
    GlobalUnlock(bits);
    // The block is freed only on success, once its bytes are copied; after a failure it still
    // belongs to the caller.
    GlobalFree(bits);
    return addMeta(std::move(bytes));
}

HMETAFILE GetMetaFile(const char* path) {
    if (!path || !IsRegularFilePath(path)) return HMETAFILE{};
    HFILE f = _lopen(path, 0);
    if (f == HFILE_ERROR) return HMETAFILE{};
    std::vector<uint8_t> data;
    uint8_t buf[8192];
    for (;;) {
        UINT got = _lread(f, buf, sizeof buf);
        if (got == 0 || got == static_cast<UINT>(-1)) break;
        data.insert(data.end(), buf, buf + got);
        if (data.size() > (size_t{1} << 28)) break;
    }
    _lclose(f);
    size_t off = 0;
    PlaceableHeader ph;
    if (ReadPlaceableHeader(data.data(), data.size(), &ph)) off = 22;
    // The offset is 22 only if that many bytes were read, so the subtraction can't wrap.
    if (!plausibleHeader(data.data() + off, data.size() - off)) return HMETAFILE{};
    return addMeta(std::vector<uint8_t>(data.begin() + static_cast<long>(off), data.end()));
}

std::vector<uint8_t> WritePlaceableHeader(const RECT& box, int unitsPerInch) {
    uint16_t words[11] = {static_cast<uint16_t>(kPlaceableKey & 0xFFFF),
                          static_cast<uint16_t>(kPlaceableKey >> 16),
                          0,
                          w16(box.left),
                          w16(box.top),
                          w16(box.right),
                          w16(box.bottom),
                          w16(unitsPerInch),
                          0,
                          0,
                          0};
    uint16_t sum = 0;
    // The checksum is the XOR of the first ten words, and ReadPlaceableHeader repeats the same sum
    // to accept a header.
    for (int i = 0; i < 10; ++i) sum ^= words[i];
    words[10] = sum;
    std::vector<uint8_t> out;
    for (uint16_t v : words) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
}

// Works from single bytes, so the data needs no alignment. On failure out is untouched, and it may
// be null when only the test matters.
bool ReadPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* out) {
    if (!data || size < 22) return false;
    uint16_t w[11];
    for (int i = 0; i < 11; ++i) w[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if ((uint32_t{w[0]} | (uint32_t{w[1]} << 16)) != kPlaceableKey) return false;
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= w[i];
    if (sum != w[10]) return false;
    if (out) {
        // The cast brings back the sign of the box edges: 0xFFF6 is -10.
        out->left = static_cast<int16_t>(w[3]);
        out->top = static_cast<int16_t>(w[4]);
        out->right = static_cast<int16_t>(w[5]);
        out->bottom = static_cast<int16_t>(w[6]);
        out->inch = w[7];
        out->checksum = w[10];
    }
    return true;
}
