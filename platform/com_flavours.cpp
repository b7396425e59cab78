// A read-only data object over the desktop's flavours: another process's bytes, read with
// every length and offset checked.
#include "platform/clip_flavours.h"
#include "platform/com_flavours.h"

#include "platform/com_object.h"
#include "platform/mem.h"
#include "platform/storage.h"
#include "platform/wmf.h"

#include <cstring>
#include <new>

namespace {

// Turns a list of MIME-typed byte blocks into a data object that hands them out as OLE formats.
// The constructor keeps the flavours found in kMappings and ties each to a clipboard format and a
// single medium type. Requests then pass through offered, which checks aspect, format and medium
// before GetData or GetDataHere builds a result from the stored bytes. EnumFormatEtc lists the
// same entries through a separate enumerator with its own copy of the list.
struct Mapping {
    const char* mime;
    const char* format; // null: a standard format
    UINT standard;
    DWORD tymed;
};
// The flavours mapped back; "image/wmf" is written only, never read.
constexpr Mapping kMappings[] = {
    {"application/x-korbo-embed-source", "Embed Source", 0, TYMED_ISTORAGE},
    {"application/x-korbo-object-descriptor", "Object Descriptor", 0, TYMED_HGLOBAL},
    {"application/x-korbo-link-source-descriptor", "Link Source Descriptor", 0, TYMED_HGLOBAL},
    {"application/x-korbo-link-source", "Link Source", 0, TYMED_ISTREAM},
    {"application/x-korbo-metafile-picture", nullptr, CF_METAFILEPICT, TYMED_MFPICT},
    {"text/plain", nullptr, CF_TEXT, TYMED_HGLOBAL},
};
// Three 32-bit values of 4 bytes each: mapping mode, x extent and y extent.
constexpr size_t kPictureHeader = 12;

UINT formatOf(const Mapping& m) {
    return m.format ? RegisterClipboardFormat(m.format) : m.standard;
}

uint32_t get32(const uint8_t* p) {
    // Each byte is widened before shifting, so a top byte of 0x80 or more doesn't shift into the
    // sign of an int. The bytes 78 56 34 12 give 0x12345678.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

HGLOBAL blockOf(const void* bytes, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(n ? n : 1));
    if (!h) return h;
    if (void* p = GlobalLock(h)) {
        if (n) std::memcpy(p, bytes, n);
        GlobalUnlock(h);
    }
    return h;
}

// A metafile picture from our flavour: mapping mode, the two extents, then the metafile.
HGLOBAL pictureOf(const std::vector<uint8_t>& bytes) {
    // A block of exactly 12 bytes is refused as well, since it has a header but no metafile; this
    // also keeps the subtraction below above zero.
    if (bytes.size() <= kPictureHeader) return HGLOBAL{};
    HGLOBAL bits = blockOf(bytes.data() + kPictureHeader, bytes.size() - kPictureHeader);
    if (!bits) return HGLOBAL{};
    const HMETAFILE mf = SetMetaFileBits(bits);
    if (!mf) {
        // The block is freed here only because SetMetaFileBits failed; on success it belongs to
        // the metafile, and later failures delete mf instead.
        GlobalFree(bits);
        return HGLOBAL{};
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* pict = h ? static_cast<METAFILEPICT*>(GlobalLock(h)) : nullptr;
    if (!pict) {
        if (h) GlobalFree(h);
        DeleteMetaFile(mf);
        return HGLOBAL{};
    }
    // The cast back to signed matters because extents can be negative: FF FF FF FF reads as -1.
    pict->mm = static_cast<int32_t>(get32(bytes.data()));
    pict->xExt = static_cast<int32_t>(get32(bytes.data() + 4));
    pict->yExt = static_cast<int32_t>(get32(bytes.data() + 8));
    pict->hMF = mf;
    GlobalUnlock(h);
    return h;
}

class FlavourData final : public LayerObject<IDataObject> {
  public:
    explicit FlavourData(std::vector<ClipboardFlavour> flavours) {
        // Flavours with no mapping are dropped, and if two lead to the same format the first one
        // wins. Entries keep the order of the incoming list, and their pointers into kMappings
        // stay valid because that table is static.
        for (ClipboardFlavour& f : flavours)
            for (const Mapping& m : kMappings)
                if (f.mime == m.mime && !find(formatOf(m))) entries_.push_back({&m, formatOf(m), std::move(f.bytes)});
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return answer(riid, ppv, {&IID_IDataObject}); }

    HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (!f || !m) return E_INVALIDARG;
        *m = STGMEDIUM{};
        const Entry* e = offered(f);
        if (!e) return DV_E_FORMATETC;
        switch (e->map->tymed) {
        case TYMED_ISTORAGE: {
            IStorage* stg = nullptr;
            const HRESULT hr = StgOpenStorageOnBytes(e->bytes.data(), e->bytes.size(),
                                                     STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &stg);
            // A success code other than S_OK, or a missing storage, is turned into a failure so
            // that the caller doesn't take an empty medium for a result.
            if (hr != S_OK || !stg) return FAILED(hr) ? hr : STG_E_INVALIDHEADER;
            m->tymed = TYMED_ISTORAGE;
            m->pstg = stg;
            return S_OK;
        }
        case TYMED_ISTREAM:
            m->tymed = TYMED_ISTREAM;
            // A new stream is made for each request, so readers don't share a position.
            m->pstm = MemoryStream::Create(e->bytes);
            return S_OK;
        case TYMED_MFPICT:
            // Bytes that don't form a picture are reported as an unavailable format, and tymed is
            // set only once there is a handle to go with it.
            m->hGlobal = pictureOf(e->bytes);
            if (!m->hGlobal) return DV_E_FORMATETC;
            m->tymed = TYMED_MFPICT;
            return S_OK;
        default: {
            if (e->format == CF_TEXT) {
                const std::string text = AnsiFromUtf8(e->bytes);
                // The extra byte carries the terminating zero that CF_TEXT needs: "abc" makes a
                // block of 4 bytes.
                m->hGlobal = blockOf(text.c_str(), text.size() + 1);
            } else {
                m->hGlobal = blockOf(e->bytes.data(), e->bytes.size());
            }
            if (!m->hGlobal) return E_OUTOFMEMORY;
            m->tymed = TYMED_HGLOBAL;
            return S_OK;
        }
        }
    }
    HRESULT GetDataHere(FORMATETC* f, STGMEDIUM* m) override {
        if (!f || !m) return E_INVALIDARG;
        const Entry* e = offered(f);
        // Only storages can be written into a place the caller supplies; the other media have to
        // go through GetData.
        if (!e || e->map->tymed != TYMED_ISTORAGE || !m->pstg) return DV_E_FORMATETC;
        IStorage* from = nullptr;
        HRESULT hr = StgOpenStorageOnBytes(e->bytes.data(), e->bytes.size(), STGM_READ | STGM_SHARE_EXCLUSIVE, &from);
        if (hr != S_OK || !from) return FAILED(hr) ? hr : STG_E_INVALIDHEADER;
        hr = from->CopyTo(0, nullptr, nullptr, m->pstg);
        // Released whether or not the copy worked; the destination storage remains the caller's.
        from->Release();
        return hr;
    }
    HRESULT QueryGetData(FORMATETC* f) override { return offered(f) ? S_OK : S_FALSE; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return DATA_S_SAMEFORMATETC; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override;
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    struct Entry {
        const Mapping* map;
        UINT format;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> entries_;

  private:
    const Entry* find(UINT format) const {
        for (const Entry& e : entries_)
            if (e.format == format) return &e;
        return nullptr;
    }
    const Entry* offered(const FORMATETC* f) const {
        if (!f || !(f->dwAspect & DVASPECT_CONTENT)) return nullptr;
        const Entry* e = find(f->cfFormat);
        // The request's tymed is a set of acceptable media, so one shared bit is enough: asking
        // for HGLOBAL or ISTREAM (1 | 4 = 5) matches an entry offering ISTREAM (4).
        return e && (f->tymed & e->map->tymed) ? e : nullptr;
    }
};

class FlavourFormats final : public LayerObject<IEnumFORMATETC> {
  public:
    explicit FlavourFormats(std::vector<FORMATETC> items) : items_(std::move(items)) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return answer(riid, ppv, {&IID_IEnumFORMATETC}); }
    HRESULT Next(ULONG n, FORMATETC* out, ULONG* got) override {
        if (got) *got = 0;
        if (!out) return S_FALSE;
        ULONG k = 0;
        while (k < n && at_ < items_.size()) out[k++] = items_[at_++];
        if (got) *got = k;
        // S_OK means the full number was delivered. With three items, asking for two gives S_OK
        // and 2, and asking for two again gives S_FALSE and 1, so callers must look at got for the
        // last part.
        return k == n ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG n) override {
        // A skip past the end moves nothing: at position 1 of 3, Skip(2) reaches the end, while
        // Skip(3) gives S_FALSE and stays at 1.
        if (at_ + n > items_.size()) return S_FALSE;
        at_ += n;
        return S_OK;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        auto* c = new (std::nothrow) FlavourFormats(items_);
        if (!c) return E_OUTOFMEMORY;
        // The clone continues from the current position and moves independently afterwards.
        c->at_ = at_;
        *out = c;
        return S_OK;
    }

  private:
    std::vector<FORMATETC> items_;
    size_t at_ = 0;
};

// Defined down here because it needs the full FlavourFormats class. The direction is ignored, and
// the list is a snapshot of format descriptions without the bytes.
HRESULT FlavourData::EnumFormatEtc(DWORD, IEnumFORMATETC** out) {
    if (!out) return E_INVALIDARG;
    std::vector<FORMATETC> items;
    for (const Entry& e : entries_) {
        FORMATETC f;
        f.cfFormat = e.format;
        f.dwAspect = DVASPECT_CONTENT;
        f.lindex = -1;
        f.tymed = e.map->tymed;
        items.push_back(f);
    }
    *out = new (std::nothrow) FlavourFormats(std::move(items));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

IDataObject* NewFlavourDataObject(std::vector<ClipboardFlavour> flavours) {
    // Gives null when memory for the object itself runs out, which OleGetClipboard reports as
    // E_OUTOFMEMORY.
    return new (std::nothrow) FlavourData(std::move(flavours));
}
