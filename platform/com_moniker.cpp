// File monikers, bind contexts and the running-object table of this process.
#include "platform/com.h"
#include "platform/com_object.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The published file moniker's persistent form around the path.
constexpr uint16_t kEndServer = 0xFFFF;
// Load refuses a form whose version differs from this value, so changing it would make paths saved
// earlier unreadable.
constexpr uint16_t kVersionNumber = 0xDEAD;
// Save writes this many zero bytes and Load reads them without looking at their values. GetSizeMax
// counts them too.
constexpr size_t kReservedBytes = 20;
// The longest ANSI path the form carries, with its NUL.
constexpr uint32_t kMaxAnsiLength = 32767;
constexpr DWORD MKSYS_FILEMONIKER = 2;

// A stream may report success yet deliver fewer bytes than asked. That short read becomes
// STG_E_READFAULT here, so callers need to test only the result and not a count.
HRESULT readAll(IStream* s, void* p, ULONG n) {
    ULONG done = 0;
    const HRESULT hr = s->Read(p, n, &done);
    if (FAILED(hr)) return hr;
    return done == n ? S_OK : STG_E_READFAULT;
}
// The writing twin of readAll: a short write that the stream calls a success comes back as
// STG_E_MEDIUMFULL.
HRESULT writeAll(IStream* s, const void* p, ULONG n) {
    ULONG done = 0;
    const HRESULT hr = s->Write(p, n, &done);
    if (FAILED(hr)) return hr;
    return done == n ? S_OK : STG_E_MEDIUMFULL;
}
// Puts the lowest byte first by shifting, whatever the byte order of the machine: the 16-bit
// 0xDEAD goes out as AD, DE.
template <typename T> HRESULT writeLe(IStream* s, T v) {
    BYTE b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = static_cast<BYTE>(static_cast<uint64_t>(v) >> (8 * i));
    return writeAll(s, b, sizeof b);
}
// Undoes writeLe: AD, DE gives 0xAD | 0xDE << 8 = 0xDEAD. *v is written only after all bytes have
// arrived, so a failed read leaves the caller's value as it was.
template <typename T> HRESULT readLe(IStream* s, T* v) {
    BYTE b[sizeof(T)];
    const HRESULT hr = readAll(s, b, sizeof b);
    if (FAILED(hr)) return hr;
    uint64_t x = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        x |= static_cast<uint64_t>(b[i]) << (8 * i);
    *v = static_cast<T>(x);
    return S_OK;
}

// A moniker is its path and nothing else. Only Load changes the path after construction, and the
// running table compares monikers through IsEqual, so two separate objects with the same path find
// the same registration.
class FileMoniker final : public LayerObject<IMoniker> {
  public:
    explicit FileMoniker(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        // One pointer can answer all three ids because IMoniker derives from IPersistStream, and
        // that from IPersist.
        return answer(riid, ppv, {&IID_IMoniker, &IID_IPersistStream, &IID_IPersist});
    }
    HRESULT GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = CLSID_FileMoniker;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL) override;
    // The exact size of what Save writes, term by term in the same order, so the two must change
    // together. A 5-character path gives 2 + 4 + 5 + 1 + 2 + 2 + 20 + 4 = 40 bytes.
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override {
        if (!pcbSize) return E_POINTER;
        *pcbSize = 2 + 4 + path_.size() + 1 + 2 + 2 + kReservedBytes + 4;
        return S_OK;
    }
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppvResult) override;
    // This and the other unsupported methods with an out pointer clear it before answering
    // E_NOTIMPL, so a caller that releases whatever it got back finds null and not an old value.
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppvObj) override {
        if (ppvObj) *ppvObj = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** ppmkReduced) override {
        if (ppmkReduced) *ppmkReduced = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ComposeWith(IMoniker*, BOOL, IMoniker** ppmkComposite) override {
        if (ppmkComposite) *ppmkComposite = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Enum(BOOL, IEnumMoniker** ppenum) override {
        if (ppenum) *ppenum = nullptr;
        return E_NOTIMPL;
    }
    // The cast gives null for a null pointer or another class of moniker, and both count as not
    // equal. Paths are compared byte by byte, so a difference in case or separators makes two
    // monikers different.
    HRESULT IsEqual(IMoniker* pmkOther) override {
        auto* other = dynamic_cast<FileMoniker*>(pmkOther);
        return other && other->path_ == path_ ? S_OK : S_FALSE;
    }
    // Equal paths give equal hashes, as IsEqual needs. The sum wraps at the width of DWORD; "ab"
    // gives 97 * 31 + 98 = 3105. Reading the bytes as unsigned char keeps those above 127
    // positive.
    HRESULT Hash(DWORD* pdwHash) override {
        if (!pdwHash) return E_POINTER;
        DWORD h = 0;
        for (unsigned char c : path_)
            h = h * 31 + c;
        *pdwHash = h;
        return S_OK;
    }
    HRESULT IsRunning(IBindCtx*, IMoniker*, IMoniker*) override;
    HRESULT GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
    HRESULT Inverse(IMoniker** ppmk) override {
        if (ppmk) *ppmk = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CommonPrefixWith(IMoniker*, IMoniker** ppmkPrefix) override {
        if (ppmkPrefix) *ppmkPrefix = nullptr;
        return E_NOTIMPL;
    }
    HRESULT RelativePathTo(IMoniker*, IMoniker** ppmkRelPath) override {
        if (ppmkRelPath) *ppmkRelPath = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, char** ppszDisplayName) override;
    HRESULT ParseDisplayName(IBindCtx*, IMoniker*, const char*, ULONG* pchEaten,
                             IMoniker** ppmkOut) override {
        if (pchEaten) *pchEaten = 0;
        if (ppmkOut) *ppmkOut = nullptr;
        return E_NOTIMPL;
    }
    HRESULT IsSystemMoniker(DWORD* pdwMksys) override {
        if (!pdwMksys) return E_POINTER;
        *pdwMksys = MKSYS_FILEMONIKER;
        return S_OK;
    }

  private:
    std::string path_;
};

// The length, which counts the NUL, is checked before the first write, so a path that is too long
// leaves the stream untouched. The longest accepted path has 32766 characters. A write that fails
// later leaves a partial form behind.
HRESULT FileMoniker::Save(IStream* pStm, BOOL) {
    if (!pStm) return E_POINTER;
    const uint32_t ansiLength = static_cast<uint32_t>(path_.size() + 1);
    if (ansiLength > kMaxAnsiLength) return STG_E_INVALIDPARAMETER;
    HRESULT hr;
    if (FAILED(hr = writeLe<uint16_t>(pStm, 0))) return hr; // cAnti
    if (FAILED(hr = writeLe<uint32_t>(pStm, ansiLength))) return hr;
    if (FAILED(hr = writeAll(pStm, path_.c_str(), ansiLength))) return hr;
    if (FAILED(hr = writeLe<uint16_t>(pStm, kEndServer))) return hr;
    if (FAILED(hr = writeLe<uint16_t>(pStm, kVersionNumber))) return hr;
    const BYTE zeros[kReservedBytes] = {};
    if (FAILED(hr = writeAll(pStm, zeros, kReservedBytes))) return hr;
    return writeLe<uint32_t>(pStm, 0); // cbUnicodePathSize: no Unicode path follows
}

// Reads the fields in the order Save writes them. The path is built in a local and moved into
// path_ only at the end, so a failed load keeps the old path, though the stream position has moved
// by then.
HRESULT FileMoniker::Load(IStream* pStm) {
    if (!pStm) return E_POINTER;
    uint16_t cAnti = 0, endServer = 0, version = 0;
    uint32_t ansiLength = 0, unicodeSize = 0;
    HRESULT hr;
    if (FAILED(hr = readLe(pStm, &cAnti))) return hr;
    if (FAILED(hr = readLe(pStm, &ansiLength))) return hr;
    // The length is checked before anything is allocated for it.
    if (cAnti != 0 || ansiLength == 0 || ansiLength > kMaxAnsiLength) return STG_E_READFAULT;
    std::string path(ansiLength, '\0');
    if (FAILED(hr = readAll(pStm, path.data(), ansiLength))) return hr;
    // The stored length includes the NUL, so the last byte has to be one. The resize then cuts at
    // the first NUL: the five bytes 'a', 'b', 0, 'x', 0 give "ab".
    if (path.back() != '\0') return STG_E_READFAULT;
    path.resize(std::strlen(path.c_str()));
    if (FAILED(hr = readLe(pStm, &endServer))) return hr;
    if (FAILED(hr = readLe(pStm, &version))) return hr;
    if (endServer != kEndServer || version != kVersionNumber) return STG_E_READFAULT;
    BYTE reserved[kReservedBytes];
    if (FAILED(hr = readAll(pStm, reserved, kReservedBytes))) return hr;
    if (FAILED(hr = readLe(pStm, &unicodeSize))) return hr;
    // A Unicode form of the path is passed over; it must lie inside the stream.
    if (unicodeSize) {
        ULARGE_INTEGER here = 0, end = 0;
        // The second seek moves the position to the end, which is why the skip below goes to an
        // absolute position counted from here.
        if (FAILED(pStm->Seek(0, STREAM_SEEK_CUR, &here)) ||
            FAILED(pStm->Seek(0, STREAM_SEEK_END, &end)))
            return STG_E_READFAULT;
        // The values are unsigned, so end < here must be tested first or the subtraction would
        // wrap to a huge number. With here 40, end 50 and a size of 12, the 10 bytes left are too
        // few and the load fails.
        if (end < here || end - here < unicodeSize) return STG_E_READFAULT;
        if (FAILED(pStm->Seek(static_cast<LARGE_INTEGER>(here + unicodeSize), STREAM_SEEK_SET,
                              nullptr)))
            return STG_E_READFAULT;
    }
    path_ = std::move(path);
    return S_OK;
}

// The name is a copy from the task allocator, which the caller frees through that same allocator.
// The allocator's own reference is dropped before the block is tested, so neither way out leaks
// it.
HRESULT FileMoniker::GetDisplayName(IBindCtx*, IMoniker*, char** ppszDisplayName) {
    if (!ppszDisplayName) return E_POINTER;
    *ppszDisplayName = nullptr;
    IMalloc* m = nullptr;
    if (CoGetMalloc(MEMCTX_TASK, &m) != S_OK) return E_OUTOFMEMORY;
    char* block = static_cast<char*>(m->Alloc(static_cast<ULONG>(path_.size() + 1)));
    m->Release();
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, path_.c_str(), path_.size() + 1);
    *ppszDisplayName = block;
    return S_OK;
}

// ---- the running-object table --------------------------------------------------------------
struct RunningEntry {
    // Identifies one registration. Revoke and NoteChangeTime search by it, while the lookups by
    // moniker ignore it.
    DWORD cookie;
    // The table holds one reference on the object and one on the moniker for as long as the entry
    // exists; Revoke gives both back.
    IUnknown* object;
    IMoniker* moniker;
    FILETIME changed;
};

// Entries stay in the order of registration and lookups scan from the front, so when several match
// a moniker the oldest one answers.
class RunningTable final : public IRunningObjectTable {
  public:
    // Hands out the pointer without AddRef, since this object keeps no count and outlives its
    // callers' references.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IRunningObjectTable))
            return E_NOINTERFACE;
        *ppv = static_cast<IRunningObjectTable*>(this);
        return S_OK;
    }
    // One table per process, alive for the whole run.
    ULONG AddRef() override { return 2; }
    // A fixed non-zero answer: releasing the table does not destroy it, however many times it is
    // called.
    ULONG Release() override { return 1; }

    // A second registration of an equal moniker is kept as well, with its own cookie and a success
    // code that says so. Registering one path twice on a new table gives cookie 1 with S_OK, then
    // cookie 2 with MK_S_MONIKERALREADYREGISTERED; GetObject returns the first object until cookie
    // 1 is revoked.
    HRESULT Register(DWORD, IUnknown* punkObject, IMoniker* pmk, DWORD* pdwRegister) override {
        if (pdwRegister) *pdwRegister = 0;
        if (!punkObject || !pmk || !pdwRegister) return E_INVALIDARG;
        if (ComShouldFail(ComFault::RunningTable)) return E_OUTOFMEMORY;
        // Looked up before the push, or the new entry would match itself.
        const bool already = find(pmk) != entries_.end();
        punkObject->AddRef();
        pmk->AddRef();
        entries_.push_back({nextCookie_, punkObject, pmk, {}});
        *pdwRegister = nextCookie_++;
        return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }
    HRESULT Revoke(DWORD dwRegister) override {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const RunningEntry& e) { return e.cookie == dwRegister; });
        if (it == entries_.end()) return E_INVALIDARG;
        // A copy, because the erase invalidates the iterator while both pointers are still needed
        // for the releases.
        const RunningEntry e = *it;
        entries_.erase(it);
        // Released after the entry is gone: the object's final release may come back here.
        e.moniker->Release();
        e.object->Release();
        return S_OK;
    }
    HRESULT IsRunning(IMoniker* pmk) override {
        return pmk && find(pmk) != entries_.end() ? S_OK : S_FALSE;
    }
    // The caller receives a reference of its own and must release it; the table's reference stays
    // with the entry.
    HRESULT GetObject(IMoniker* pmk, IUnknown** ppunk) override {
        if (!ppunk) return E_POINTER;
        *ppunk = nullptr;
        auto it = pmk ? find(pmk) : entries_.end();
        if (it == entries_.end()) return MK_E_UNAVAILABLE;
        *ppunk = it->object;
        it->object->AddRef();
        return S_OK;
    }
    HRESULT NoteChangeTime(DWORD dwRegister, FILETIME* pfiletime) override {
        if (!pfiletime) return E_INVALIDARG;
        for (RunningEntry& e : entries_)
            if (e.cookie == dwRegister) {
                e.changed = *pfiletime;
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT GetTimeOfLastChange(IMoniker* pmk, FILETIME* pfiletime) override {
        if (!pfiletime) return E_INVALIDARG;
        auto it = pmk ? find(pmk) : entries_.end();
        if (it == entries_.end()) return MK_E_UNAVAILABLE;
        *pfiletime = it->changed;
        return S_OK;
    }
    HRESULT EnumRunning(IEnumMoniker** ppenum) override {
        if (ppenum) *ppenum = nullptr;
        return E_NOTIMPL;
    }

    int Size() const { return static_cast<int>(entries_.size()); }
    // Takes the front entry afresh each time round, because a release inside Revoke may itself
    // revoke other entries and would invalidate a running iterator.
    void ReleaseAll(bool asFault) {
        if (entries_.empty()) return;
        if (asFault) ComLayerFault("running-object table not empty at the last OleUninitialize");
        while (!entries_.empty())
            Revoke(entries_.front().cookie);
    }
    // Drops the entries without releasing anything, so the references they held stay counted on
    // the objects and monikers. Cookies carry on from where they were.
    void Forget() { entries_.clear(); }

  private:
    std::vector<RunningEntry>::iterator find(IMoniker* pmk) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const RunningEntry& e) { return e.moniker->IsEqual(pmk) == S_OK; });
    }
    std::vector<RunningEntry> entries_;
    // Starts at 1 so that 0, which Register stores when it fails, is not the first cookie.
    DWORD nextCookie_ = 1;
};

RunningTable runningTable;

// Binds only to an object already registered as running; it does not open the file. The lookup's
// reference is released whether or not QueryInterface succeeds, so on success the caller holds
// just the one QueryInterface added.
HRESULT FileMoniker::BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppvResult) {
    if (!ppvResult) return E_POINTER;
    *ppvResult = nullptr;
    IUnknown* object = nullptr;
    if (runningTable.GetObject(this, &object) != S_OK) return MK_E_UNAVAILABLE;
    const HRESULT hr = object->QueryInterface(riid, ppvResult);
    object->Release();
    return hr;
}

HRESULT FileMoniker::IsRunning(IBindCtx*, IMoniker*, IMoniker*) {
    return runningTable.IsRunning(this);
}

// ---- bind contexts ---------------------------------------------------------------------------
class BindCtx final : public LayerObject<IBindCtx> {
  public:
    ~BindCtx() override { ReleaseBoundObjects(); }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return answer(riid, ppv, {&IID_IBindCtx});
    }
    // Takes a reference for each call. The same object registered twice is held twice and needs
    // two revokes, or one ReleaseBoundObjects.
    HRESULT RegisterObjectBound(IUnknown* punk) override {
        if (!punk) return E_INVALIDARG;
        punk->AddRef();
        bound_.push_back(punk);
        return S_OK;
    }
    HRESULT RevokeObjectBound(IUnknown* punk) override {
        auto it = std::find(bound_.begin(), bound_.end(), punk);
        if (it == bound_.end()) return MK_E_NOTBINDABLE;
        bound_.erase(it);
        punk->Release();
        return S_OK;
    }
    // The list is emptied before the first release, so an object that calls back into this context
    // while going away finds no stale pointers.
    HRESULT ReleaseBoundObjects() override {
        std::vector<IUnknown*> bound;
        bound.swap(bound_);
        for (IUnknown* p : bound)
            p->Release();
        return S_OK;
    }
    HRESULT SetBindOptions(BIND_OPTS* p) override {
        if (!p) return E_INVALIDARG;
        opts_ = *p;
        return S_OK;
    }
    HRESULT GetBindOptions(BIND_OPTS* p) override {
        if (!p) return E_INVALIDARG;
        *p = opts_;
        return S_OK;
    }
    HRESULT GetRunningObjectTable(IRunningObjectTable** pprot) override {
        // The leading :: is needed: without it the name would mean this method and not the
        // function of the same name.
        return ::GetRunningObjectTable(0, pprot);
    }
    HRESULT RegisterObjectParam(const char*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetObjectParam(const char*, IUnknown** ppunk) override {
        if (ppunk) *ppunk = nullptr;
        return E_NOTIMPL;
    }
    HRESULT EnumObjectParam(void** ppenum) override {
        if (ppenum) *ppenum = nullptr;
        return E_NOTIMPL;
    }
    HRESULT RevokeObjectParam(const char*) override { return E_NOTIMPL; }

  private:
    std::vector<IUnknown*> bound_;
    BIND_OPTS opts_;
};

} // namespace

// The path is empty until Load fills it. The caller owns the one reference a new object starts
// with.
IPersistStream* NewFileMonikerForLoad() {
    if (ComShouldFail(ComFault::Moniker)) return nullptr;
    return new FileMoniker(std::string());
}

// The out pointer is cleared first, so every failure below leaves it null. The length limit is the
// one Save applies, so a moniker made here is not refused later for its length.
HRESULT CreateFileMoniker(const char* lpszPathName, IMoniker** ppmk) {
    if (ppmk) *ppmk = nullptr;
    if (!ComRecordCall("CreateFileMoniker", 0)) return E_FAIL;
    if (!ppmk) return E_INVALIDARG;
    if (!lpszPathName || !*lpszPathName) return MK_E_SYNTAX;
    if (std::strlen(lpszPathName) + 1 > kMaxAnsiLength) return MK_E_SYNTAX;
    if (ComShouldFail(ComFault::Moniker)) return E_OUTOFMEMORY;
    *ppmk = new FileMoniker(lpszPathName);
    return S_OK;
}

HRESULT CreateBindCtx(DWORD, IBindCtx** ppbc) {
    if (ppbc) *ppbc = nullptr;
    if (!ComRecordCall("CreateBindCtx", 0)) return E_FAIL;
    if (!ppbc) return E_INVALIDARG;
    if (ComShouldFail(ComFault::BindCtx)) return E_OUTOFMEMORY;
    *ppbc = new BindCtx();
    return S_OK;
}

// No AddRef is needed on the shared table; a caller may still pair this with Release, which
// changes nothing.
HRESULT GetRunningObjectTable(DWORD, IRunningObjectTable** pprot) {
    if (!pprot) return E_INVALIDARG;
    *pprot = &runningTable;
    return S_OK;
}

int ComRunningTableSize() {
    return runningTable.Size();
}
void ReleaseRunningTable(bool asFault) {
    runningTable.ReleaseAll(asFault);
}
void ForgetRunningTable() {
    runningTable.Forget();
}
