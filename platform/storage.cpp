/*
 * Provides a COM stream over a byte vector, and reads and writes the record that names a storage's
 * class, user type and clipboard format. The stream's Read and Write both ask allowed() how far a
 * set fault lets them go, then move the shared bytes and their own position. The record functions
 * work through IStorage and IStream alone: the writer builds the record in memory and stores it in
 * one call, and the reader loads it whole and walks it with a bounds-checked cursor. The writer
 * takes the class from the storage, so WriteClassStg has to be called first.
 */
#include "platform/storage.h"

#include "platform/com_object.h"

#include <algorithm>
#include <cstring>
#include <string>

// ---- the in-memory stream ----------------------------------------------------------------
MemoryStream* MemoryStream::Create(std::vector<BYTE> bytes) {
    auto* s = new MemoryStream(std::move(bytes));
    // Set nowhere else, so heap_ marks the streams that Release may delete and the destructor
    // takes off the live count. A stream declared as a variable also starts with one reference but
    // is left to its scope.
    s->heap_ = true;
    ComObjectMade();
    return s;
}

MemoryStream::~MemoryStream() {
    if (heap_) ComObjectGone();
}

HRESULT MemoryStream::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStream)) return E_NOINTERFACE;
    *ppv = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
}

ULONG MemoryStream::AddRef() { return ++refs_; }

ULONG MemoryStream::Release() {
    // A stream that is a variable outlives its last reference, so a further Release must not wrap
    // the count.
    if (refs_ == 0) return 0;
    const ULONG left = --refs_;
    if (left == 0 && heap_) delete this;
    return left;
}

// With the fault at byte 10 and the position at 6, a call for 8 bytes gets 4 and is marked as cut.
// At or past byte 10 it gets 0, and is cut only if it asked for something.
ULONG MemoryStream::allowed(ULONG cb, bool* cut) const {
    *cut = false;
    if (fault_ == StreamFault::None) return cb;
    if (pos_ >= faultAt_) {
        *cut = cb > 0;
        return 0;
    }
    const size_t room = faultAt_ - pos_;
    if (cb > room) {
        *cut = true;
        return static_cast<ULONG>(room);
    }
    return cb;
}

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    bool cut = false;
    ULONG n = allowed(cb, &cut);
    const std::vector<BYTE>& b = *bytes_;
    // Seek may leave the position beyond the end, where a plain subtraction would wrap to a huge
    // count.
    const size_t avail = pos_ < b.size() ? b.size() - pos_ : 0;
    n = static_cast<ULONG>(std::min<size_t>(n, avail));
    if (n) std::memcpy(pv, b.data() + pos_, n);
    pos_ += n;
    // Stored before the status is chosen, so a failing read still reports the bytes it delivered.
    // Reaching the end of the data is no failure: the count is just smaller.
    if (pcbRead) *pcbRead = n;
    return cut && fault_ == StreamFault::Error ? STG_E_READFAULT : S_OK;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    bool cut = false;
    const ULONG n = allowed(cb, &cut);
    if (n) {
        std::vector<BYTE>& b = *bytes_;
        // A gap left by seeking past the end is filled with zeros: 4 bytes with the position at 10
        // and 3 to write grow to 13, and bytes 4 to 9 are zero.
        if (b.size() < pos_ + n) b.resize(pos_ + n);
        std::memcpy(b.data() + pos_, pv, n);
        pos_ += n;
    }
    if (pcbWritten) *pcbWritten = n;
    return cut && fault_ == StreamFault::Error ? STG_E_WRITEFAULT : S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<int64_t>(pos_); break;
    case STREAM_SEEK_END: base = static_cast<int64_t>(bytes_->size()); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // The upper bound is tested by subtraction, as adding first could overflow. From base 5 a move
    // of -6 is refused and the position stays; a move past the end is allowed.
    if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move)) return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<size_t>(base + move);
    if (newPosition) *newPosition = pos_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER cb) {
    if (cb > 0x7FFFFFFF) return STG_E_MEDIUMFULL;
    // The position is not adjusted. After a cut below it, Read returns no bytes and Write fills
    // the gap with zeros.
    bytes_->resize(static_cast<size_t>(cb));
    return S_OK;
}

HRESULT MemoryStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) {
    if (pcbRead) *pcbRead = 0;
    if (pcbWritten) *pcbWritten = 0;
    if (!pstm) return STG_E_INVALIDPOINTER;
    const std::vector<BYTE>& b = *bytes_;
    const size_t avail = pos_ < b.size() ? b.size() - pos_ : 0;
    const ULONG n = static_cast<ULONG>(std::min<ULARGE_INTEGER>({cb, avail, 0x7FFFFFFF}));
    // A copy is handed to the target because the target may be a clone on the same vector, and its
    // Write could reallocate the bytes being read.
    const std::vector<BYTE> part(b.begin() + static_cast<std::ptrdiff_t>(pos_),
                                 b.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    ULONG put = 0;
    const HRESULT hr = n ? pstm->Write(part.data(), n, &put) : S_OK;
    if (pcbRead) *pcbRead = n;
    if (pcbWritten) *pcbWritten = put;
    return hr;
}

HRESULT MemoryStream::Stat(STATSTG* pstatstg, DWORD) {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    *pstatstg = STATSTG{};
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize = bytes_->size();
    return S_OK;
}

HRESULT MemoryStream::Clone(IStream** ppstm) {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    auto* c = Create();
    // Replaces the new stream's own empty vector, so writes and size changes through either stream
    // show in both. The position is separate from here on, and a set fault is not carried over.
    c->bytes_ = bytes_;
    c->pos_ = pos_;
    *ppstm = c;
    return S_OK;
}

// ---- class ids and user types of storages --------------------------------------------------
namespace {

constexpr const char* kCompObjName = "\001CompObj";
constexpr DWORD kCompObjStreamMode = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCompObjReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// The header's first twelve bytes: a version word pair and a reserved -1.
constexpr BYTE kCompObjHeader[12] = {0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
// A format given by number rather than by name.
constexpr uint32_t kFormatById = 0xFFFFFFFF;
// Accepted when reading, with a number after it as for kFormatById; the writer never produces it.
constexpr uint32_t kFormatByIdMac = 0xFFFFFFFE;
// The first registered format number: lower ones are standard.
constexpr UINT kFirstRegisteredFormat = 0xC000;
// The longest clipboard-format name a record keeps.
constexpr uint32_t kMaxFormatName = 256;

// Lowest byte first, whatever the host's order: 0xC001 becomes 01 C0 00 00.
void putLe32(std::vector<BYTE>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// The length counts the NUL: "Dog" is stored as 4 and four bytes. A null string is a length of 0
// alone, while an empty one is a length of 1 and its NUL.
void putString(std::vector<BYTE>& out, const char* s) {
    if (!s) {
        putLe32(out, 0);
        return;
    }
    const size_t n = std::strlen(s) + 1;
    putLe32(out, static_cast<uint32_t>(n));
    out.insert(out.end(), s, s + n);
}

// Reads bounded by the bytes there.
struct Reader {
    // Only a reference, so the vector must outlive the reader. `at` must never pass the end, or
    // the subtractions below would wrap.
    const std::vector<BYTE>& b;
    size_t at = 0;
    bool le32(uint32_t* v) {
        if (b.size() - at < 4) return false;
        *v = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
             static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
        at += 4;
        return true;
    }
    // A length-prefixed string with its NUL; the length is checked against what is left.
    bool string(std::string* s, uint32_t maxLen) {
        uint32_t n = 0;
        if (!le32(&n)) return false;
        if (n == 0) {
            s->clear();
            return true;
        }
        // Compared with what is left rather than by adding to `at`, so a huge length in a damaged
        // record cannot overflow.
        if (n > maxLen || n > b.size() - at) return false;
        s->assign(reinterpret_cast<const char*>(b.data() + at), n);
        at += n;
        // Cuts the text at its first NUL, which also drops the stored terminator.
        s->resize(std::strlen(s->c_str()));
        return true;
    }
};

HRESULT readWhole(IStream* s, std::vector<BYTE>* out) {
    STATSTG st;
    HRESULT hr = s->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    if (st.cbSize > 0x7FFFFFFF) return STG_E_READFAULT;
    out->resize(static_cast<size_t>(st.cbSize));
    ULONG got = 0;
    hr = out->empty() ? S_OK : s->Read(out->data(), static_cast<ULONG>(out->size()), &got);
    if (FAILED(hr)) return hr;
    // Fewer bytes than Stat promised is a failure, so callers never parse a record with a
    // zero-filled tail.
    return got == out->size() ? S_OK : STG_E_READFAULT;
}

} // namespace

HRESULT WriteClassStg(IStorage* pstg, REFCLSID clsid) {
    if (!pstg) return STG_E_INVALIDPOINTER;
    return pstg->SetClass(clsid);
}

HRESULT ReadClassStg(IStorage* pstg, CLSID* pclsid) {
    if (!pstg || !pclsid) return STG_E_INVALIDPOINTER;
    STATSTG st;
    // No name is asked for, so there is none to free afterwards.
    const HRESULT hr = pstg->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    *pclsid = st.clsid;
    return S_OK;
}

HRESULT WriteFmtUserTypeStg(IStorage* pstg, UINT cf, const char* lpszUserType) {
    if (!pstg) return STG_E_INVALIDPOINTER;
    CLSID clsid;
    HRESULT hr = ReadClassStg(pstg, &clsid);
    if (FAILED(hr)) return hr;
    // The order is header, class, user type, format and an empty program id. "Dog" with format 1
    // takes 12 + 16 + 8 + 8 + 4 = 48 bytes.
    std::vector<BYTE> rec(kCompObjHeader, kCompObjHeader + sizeof kCompObjHeader);
    BYTE id[16];
    GuidToBytes(clsid, id);
    rec.insert(rec.end(), id, id + 16);
    putString(rec, lpszUserType);
    if (cf == 0) {
        putLe32(rec, 0);
    } else if (cf >= kFirstRegisteredFormat) {
        // Numbers of registered formats differ between sessions, so the name is what gets stored.
        char name[kMaxFormatName] = {};
        if (!GetClipboardFormatName(cf, name, sizeof name)) return DV_E_FORMATETC;
        putString(rec, name);
    } else {
        putLe32(rec, kFormatById);
        putLe32(rec, cf);
    }
    putLe32(rec, 0); // no program id
    IStream* s = nullptr;
    // Opened only once the record is complete: an unknown format has returned by now and leaves an
    // earlier record as it was.
    if (FAILED(hr = pstg->CreateStream(kCompObjName, kCompObjStreamMode, 0, 0, &s))) return hr;
    ULONG done = 0;
    hr = s->Write(rec.data(), static_cast<ULONG>(rec.size()), &done);
    s->Release();
    if (FAILED(hr)) return hr;
    return done == rec.size() ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadFmtUserTypeStg(IStorage* pstg, UINT* pcf, char** lplpszUserType) {
    if (pcf) *pcf = 0;
    if (lplpszUserType) *lplpszUserType = nullptr;
    if (!pstg) return STG_E_INVALIDPOINTER;
    IStream* s = nullptr;
    HRESULT hr = pstg->OpenStream(kCompObjName, nullptr, kCompObjReadMode, 0, &s);
    if (FAILED(hr)) return hr;
    std::vector<BYTE> rec;
    hr = readWhole(s, &rec);
    s->Release();
    if (FAILED(hr)) return hr;
    Reader r{rec};
    // 28 is the 12 header bytes plus the 16 of the class id. Both are skipped without being
    // checked.
    if (rec.size() < 28) return STG_E_READFAULT;
    r.at = 28;
    std::string userType;
    if (!r.string(&userType, static_cast<uint32_t>(rec.size()))) return STG_E_READFAULT;
    uint32_t mark = 0;
    UINT cf = 0;
    if (!r.le32(&mark)) return STG_E_READFAULT;
    if (mark == kFormatById || mark == kFormatByIdMac) {
        uint32_t id = 0;
        if (!r.le32(&id)) return STG_E_READFAULT;
        cf = id;
    } else if (mark != 0) {
        // This word was not a marker but the length of a name, so the cursor steps back for
        // string() to read it again.
        r.at -= 4;
        std::string name;
        if (!r.string(&name, kMaxFormatName)) return STG_E_READFAULT;
        cf = name.empty() ? 0 : RegisterClipboardFormat(name.c_str());
    }
    // Allocated after all parsing, so a damaged record leaves nothing for the caller to free. A
    // record without a user type gives an allocated empty string, not null.
    if (lplpszUserType) {
        IMalloc* m = nullptr;
        if (CoGetMalloc(MEMCTX_TASK, &m) != S_OK) return E_OUTOFMEMORY;
        char* p = static_cast<char*>(m->Alloc(static_cast<ULONG>(userType.size() + 1)));
        m->Release();
        if (!p) return E_OUTOFMEMORY;
        std::memcpy(p, userType.c_str(), userType.size() + 1);
        *lplpszUserType = p;
    }
    if (pcf) *pcf = cf;
    return S_OK;
}
