/*
 * Provides the COM library calls inside the process: counted allocators, a class table, external
 * locks, drop targets, storage media and objects in streams. Entry points such as CoGetClassObject
 * first go through record, which logs the call and lets a test make it fail. The tables hold
 * references on their objects; a revoke, an unlock or the last OleUninitialize gives them back.
 * CoCreateInstance reaches an object through CoGetClassObject and a factory that must have been
 * registered before. The state is global and has no lock, so calls must not overlap on several
 * threads.
 */
#include "platform/com.h"

#include "platform/com_object.h"
#include "platform/mem.h"
#include "platform/win.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

BOOL IsEqualGUID(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// Data1 to Data3 go out lowest byte first and Data4 as it stands, whatever the host's byte order:
// a Data1 of 0x6B2E51A4 becomes A4 51 2E 6B. GuidFromBytes must stay the exact reverse, or class
// ids read from a stream no longer match.
void GuidToBytes(const GUID& g, BYTE out[16]) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(g.Data1 >> (8 * i));
    out[4] = static_cast<BYTE>(g.Data2);
    out[5] = static_cast<BYTE>(g.Data2 >> 8);
    out[6] = static_cast<BYTE>(g.Data3);
    out[7] = static_cast<BYTE>(g.Data3 >> 8);
    std::memcpy(out + 8, g.Data4, 8);
}

GUID GuidFromBytes(const BYTE in[16]) {
    GUID g;
    // The casts come before the shifts, because a top byte of 0x80 or more shifted by 24 as a
    // signed int would not fit.
    g.Data1 = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
              static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
    g.Data2 = static_cast<uint16_t>(in[4] | in[5] << 8);
    g.Data3 = static_cast<uint16_t>(in[6] | in[7] << 8);
    std::memcpy(g.Data4, in + 8, 8);
    return g;
}

// The published interface ids share their last eight bytes.
#define KORBO_STD_IID(name, n)                                                                     \
    const IID name {                                                                               \
        n, 0, 0, {                                                                                 \
            0xC0, 0, 0, 0, 0, 0, 0, 0x46                                                           \
        }                                                                                          \
    }
KORBO_STD_IID(IID_IUnknown, 0x00000000);
KORBO_STD_IID(IID_IClassFactory, 0x00000001);
KORBO_STD_IID(IID_IMalloc, 0x00000002);
KORBO_STD_IID(IID_IStorage, 0x0000000B);
KORBO_STD_IID(IID_IStream, 0x0000000C);
KORBO_STD_IID(IID_IEnumSTATSTG, 0x0000000D);
KORBO_STD_IID(IID_IBindCtx, 0x0000000E);
KORBO_STD_IID(IID_IMoniker, 0x0000000F);
KORBO_STD_IID(IID_IRunningObjectTable, 0x00000010);
KORBO_STD_IID(IID_IExternalConnection, 0x00000019);
KORBO_STD_IID(IID_IEnumUnknown, 0x00000100);
KORBO_STD_IID(IID_IEnumMoniker, 0x00000102);
KORBO_STD_IID(IID_IEnumFORMATETC, 0x00000103);
KORBO_STD_IID(IID_IEnumOLEVERB, 0x00000104);
KORBO_STD_IID(IID_IEnumSTATDATA, 0x00000105);
KORBO_STD_IID(IID_IPersistStream, 0x00000109);
KORBO_STD_IID(IID_IPersistStorage, 0x0000010A);
KORBO_STD_IID(IID_IPersistFile, 0x0000010B);
KORBO_STD_IID(IID_IPersist, 0x0000010C);
KORBO_STD_IID(IID_IDataObject, 0x0000010E);
KORBO_STD_IID(IID_IAdviseSink, 0x0000010F);
KORBO_STD_IID(IID_IDataAdviseHolder, 0x00000110);
KORBO_STD_IID(IID_IOleAdviseHolder, 0x00000111);
KORBO_STD_IID(IID_IOleObject, 0x00000112);
KORBO_STD_IID(IID_IOleClientSite, 0x00000118);
KORBO_STD_IID(IID_IOleContainer, 0x0000011B);
KORBO_STD_IID(IID_IDropSource, 0x00000121);
KORBO_STD_IID(IID_IDropTarget, 0x00000122);
KORBO_STD_IID(CLSID_FileMoniker, 0x00000303);
#undef KORBO_STD_IID
const CLSID CLSID_KorboChart{
    0x6B2E51A4, 0x93D0, 0x4C7E, {0xA1, 0x5B, 0x2F, 0x08, 0xC9, 0xE3, 0xD4, 0x17}};

// ---- the test seam ------------------------------------------------------------------------
namespace {

std::vector<ComCall> callLog;
std::set<std::string> failing;
std::map<ComFault, int> failNext;
std::vector<std::string> faults;
int liveObjects = 0;

// Logs before it decides, so calls made to fail appear in the log too. A name in failing fails on
// each call until ResetComLibrary clears the set.
bool record(const char* name, uint64_t arg = 0) {
    callLog.push_back({name, arg});
    return failing.count(name) == 0;
}

} // namespace

bool ComRecordCall(const char* name, uint64_t arg) {
    return record(name, arg);
}
const std::vector<ComCall>& ComCallLog() {
    return callLog;
}
void ComFailCall(const std::string& name) {
    failing.insert(name);
}
// The next k requests of this kind fail and later ones succeed again. A new number replaces what
// was left of the old one; 0 or less turns it off.
void ComFailNext(ComFault kind, int k) {
    failNext[kind] = k;
}
bool ComShouldFail(ComFault kind) {
    auto it = failNext.find(kind);
    if (it == failNext.end() || it->second <= 0) return false;
    --it->second;
    return true;
}
int ComLiveObjects() {
    return liveObjects;
}
void ComObjectMade() {
    ++liveObjects;
}
void ComObjectGone() {
    --liveObjects;
}
const std::vector<std::string>& ComLayerFaults() {
    return faults;
}
void ComLayerFault(std::string what) {
    faults.push_back(std::move(what));
}

// ---- the allocators -------------------------------------------------------------------------
namespace {

// Counts its blocks; a block it did not give, or gave and took back, is misuse.
class CountingMalloc final : public IMalloc {
  public:
    explicit CountingMalloc(const char* name) : name_(name) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IMalloc)) return E_NOINTERFACE;
        *ppv = static_cast<IMalloc*>(this);
        return S_OK;
    }
    // A process-wide object: its count is only kept, it decides nothing.
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return refs_ ? --refs_ : 0; }
    void* Alloc(ULONG cb) override {
        if (ComShouldFail(ComFault::Allocator)) return nullptr;
        // A request for 0 bytes still gets a block of its own, recorded with size 0, so null
        // always means failure.
        void* p = std::malloc(cb ? cb : 1);
        if (p) blocks_[p] = cb;
        return p;
    }
    // Null acts as Alloc and size 0 as Free. An unknown pointer is reported and left alone, since
    // passing it to the C heap would be undefined.
    void* Realloc(void* pv, ULONG cb) override {
        if (!pv) return Alloc(cb);
        auto it = blocks_.find(pv);
        if (it == blocks_.end()) {
            ComLayerFault(std::string(name_) + " allocator: realloc of a block it does not hold");
            return nullptr;
        }
        if (cb == 0) {
            Free(pv);
            return nullptr;
        }
        if (ComShouldFail(ComFault::Allocator)) return nullptr;
        void* p = std::realloc(pv, cb);
        // The old block is still valid and still recorded here, so the caller keeps it.
        if (!p) return nullptr;
        // The block may have moved, so its record goes from the old address to the new one.
        blocks_.erase(it);
        blocks_[p] = cb;
        return p;
    }
    void Free(void* pv) override {
        if (!pv) return;
        auto it = blocks_.find(pv);
        if (it == blocks_.end()) {
            ComLayerFault(std::string(name_) + " allocator: free of a block it does not hold");
            return;
        }
        blocks_.erase(it);
        std::free(pv);
    }
    ULONG GetSize(void* pv) override {
        auto it = blocks_.find(pv);
        // All ones for a pointer not held here, because 0 is the size of a real empty block.
        return it == blocks_.end() ? static_cast<ULONG>(-1) : static_cast<ULONG>(it->second);
    }
    int DidAlloc(void* pv) override { return blocks_.count(pv) ? 1 : 0; }
    void HeapMinimize() override {}

    int Blocks() const { return static_cast<int>(blocks_.size()); }
    // Gives back what is still allocated without reporting it. Pointers kept by callers are dead
    // afterwards, but the allocator can be used again.
    void FreeAll() {
        for (auto& [p, n] : blocks_)
            std::free(p);
        blocks_.clear();
        refs_ = 0;
    }

  private:
    const char* name_;
    std::unordered_map<void*, size_t> blocks_;
    ULONG refs_ = 0;
};

CountingMalloc taskMalloc("task");
CountingMalloc sharedMalloc("shared");

} // namespace

HRESULT CoGetMalloc(DWORD context, IMalloc** ppMalloc) {
    if (ppMalloc) *ppMalloc = nullptr;
    // Logged before the argument check, so a call with a null pointer is counted too.
    const bool ok = record("CoGetMalloc", context);
    if (!ppMalloc) return E_INVALIDARG;
    // A test can fail a single context by adding its number to the name, as in "CoGetMalloc 1";
    // the bare name fails them all.
    if (!ok || failing.count("CoGetMalloc " + std::to_string(context))) return E_FAIL;
    CountingMalloc* m = context == MEMCTX_TASK     ? &taskMalloc
                        : context == MEMCTX_SHARED ? &sharedMalloc
                                                   : nullptr;
    if (!m) return E_INVALIDARG;
    m->AddRef();
    *ppMalloc = m;
    return S_OK;
}

int ComAllocatorBlocks(DWORD context) {
    return context == MEMCTX_TASK     ? taskMalloc.Blocks()
           : context == MEMCTX_SHARED ? sharedMalloc.Blocks()
                                      : 0;
}

// ---- the class table and external locks ------------------------------------------------------
namespace {

struct ClassEntry {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
};
std::vector<ClassEntry> classTable;
DWORD nextClassCookie = 1;
// Lock counts by the pointer as passed. Two interfaces of one object can have different addresses,
// so an unlock must use the same pointer as its lock.
std::map<IUnknown*, int> externalLocks;
int oleInitCount = 0;

// Hands the strong connection to an object that counts them.
void tellConnection(IUnknown* pUnk, bool add, BOOL fLastUnlockReleases) {
    IExternalConnection* conn = nullptr;
    if (pUnk->QueryInterface(IID_IExternalConnection, reinterpret_cast<void**>(&conn)) != S_OK ||
        !conn)
        return;
    if (add)
        conn->AddConnection(EXTCONN_STRONG, 0);
    else
        conn->ReleaseConnection(EXTCONN_STRONG, 0, fLastUnlockReleases);
    conn->Release();
}

} // namespace

DWORD OleBuildVersion() {
    const bool ok = record("OleBuildVersion");
    // The version sits in the high word. A forced failure shows as the lower number 22, not as an
    // error code.
    return MAKELONG(0, ok ? 23 : 22);
}

HRESULT OleInitialize(IMalloc*) {
    if (!record("OleInitialize")) return E_FAIL;
    // The first call gives S_OK and nested ones S_FALSE, which is a success code as well. Each of
    // them needs its own OleUninitialize.
    return oleInitCount++ == 0 ? S_OK : S_FALSE;
}

namespace {
// The registered drop targets, each holding a reference.
std::map<uint32_t, IDropTarget*>& dropTargets() {
    static std::map<uint32_t, IDropTarget*> table;
    return table;
}
} // namespace

void OleUninitialize() {
    record("OleUninitialize");
    // Goes on only when this call balances the first OleInitialize. A surplus call does nothing
    // but appear in the log.
    if (oleInitCount == 0 || --oleInitCount > 0) return;
    // What is still held at the end is given back, and in tests it is a fault.
    if (!classTable.empty()) ComLayerFault("class table not empty at the last OleUninitialize");
    std::vector<ClassEntry> classes;
    // This table and the two below are swapped into locals before anything is released, because
    // Release can run code that registers or revokes and would change the container under the
    // loop.
    classes.swap(classTable);
    for (ClassEntry& e : classes)
        e.object->Release();
    // The clipboard gives up a held object.
    OleSetClipboard(nullptr);
    if (!dropTargets().empty()) ComLayerFault("drop targets registered at the last OleUninitialize");
    {
        std::map<uint32_t, IDropTarget*> targets;
        targets.swap(dropTargets());
        for (auto& [id, target] : targets) target->Release();
    }
    if (!externalLocks.empty()) ComLayerFault("external locks held at the last OleUninitialize");
    std::map<IUnknown*, int> locks;
    locks.swap(externalLocks);
    // CoLockObjectExternal took one reference per lock, so an object locked three times is
    // released three times.
    for (auto& [obj, n] : locks)
        for (int i = 0; i < n; ++i)
            obj->Release();
    ReleaseRunningTable(true);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* pUnk, DWORD, DWORD, DWORD* lpdwRegister) {
    if (lpdwRegister) *lpdwRegister = 0;
    if (!record("CoRegisterClassObject", reinterpret_cast<uintptr_t>(pUnk))) return E_FAIL;
    if (!pUnk || !lpdwRegister) return E_INVALIDARG;
    // The table's own reference, held until the revoke or the last OleUninitialize. Cookies start
    // at 1, so the 0 stored by a failed call is not the first cookie.
    pUnk->AddRef();
    classTable.push_back({nextClassCookie, clsid, pUnk});
    *lpdwRegister = nextClassCookie++;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    if (!record("CoRevokeClassObject", dwRegister)) return E_FAIL;
    auto it = std::find_if(classTable.begin(), classTable.end(),
                           [&](const ClassEntry& e) { return e.cookie == dwRegister; });
    if (it == classTable.end()) return E_INVALIDARG;
    IUnknown* object = it->object;
    // The entry goes before the Release, which may destroy the object and run code that comes back
    // to this table.
    classTable.erase(it);
    object->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** ppv) {
    if (ppv) *ppv = nullptr;
    if (!record("CoGetClassObject", context)) return E_FAIL;
    if (!ppv) return E_INVALIDARG;
    // Entries are tried in order of registration, so of two with the same class id the first
    // answers until it is revoked. The context is only logged and selects nothing.
    for (const ClassEntry& e : classTable)
        if (IsEqualCLSID(e.clsid, clsid)) return e.object->QueryInterface(riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* pUnkOuter, DWORD context, REFIID riid,
                         void** ppv) {
    if (ppv) *ppv = nullptr;
    if (!record("CoCreateInstance", context)) return E_FAIL;
    if (!ppv) return E_INVALIDARG;
    IClassFactory* factory = nullptr;
    // This inner call is logged as well, so one creation leaves two log entries, and making either
    // name fail stops it.
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (hr != S_OK) return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    factory->Release();
    return hr;
}

// Each lock adds one reference and one to the count, and each unlock takes both back. Unlocking a
// pointer that has no lock gives E_UNEXPECTED and leaves the object alone.
HRESULT CoLockObjectExternal(IUnknown* pUnk, BOOL fLock, BOOL fLastUnlockReleases) {
    if (!record("CoLockObjectExternal", static_cast<uint64_t>(fLock))) return E_FAIL;
    if (!pUnk) return E_INVALIDARG;
    if (fLock) {
        pUnk->AddRef();
        ++externalLocks[pUnk];
        tellConnection(pUnk, true, FALSE);
        return S_OK;
    }
    auto it = externalLocks.find(pUnk);
    if (it == externalLocks.end()) return E_UNEXPECTED;
    if (--it->second == 0) externalLocks.erase(it);
    // The object stays alive through the reference the lock held until the end.
    tellConnection(pUnk, false, fLastUnlockReleases);
    pUnk->Release();
    return S_OK;
}

HRESULT CoDisconnectObject(IUnknown* pUnk, DWORD) {
    return record("CoDisconnectObject", reinterpret_cast<uintptr_t>(pUnk)) ? S_OK : E_FAIL;
}
HRESULT RegisterDragDrop(HWND hwnd, IUnknown* pDropTarget) {
    if (!record("RegisterDragDrop", hwnd.id)) return E_FAIL;
    if (!hwnd || !pDropTarget) return E_INVALIDARG;
    if (dropTargets().count(hwnd.id)) return DRAGDROP_E_ALREADYREGISTERED;
    void* target = nullptr;
    // QueryInterface already adds the reference that the table keeps until RevokeDragDrop, so
    // there is no AddRef here.
    if (pDropTarget->QueryInterface(IID_IDropTarget, &target) != S_OK || !target) return E_NOINTERFACE;
    dropTargets()[hwnd.id] = static_cast<IDropTarget*>(target);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    if (!record("RevokeDragDrop", hwnd.id)) return E_FAIL;
    auto it = dropTargets().find(hwnd.id);
    if (it == dropTargets().end()) return DRAGDROP_E_NOTREGISTERED;
    IDropTarget* target = it->second;
    dropTargets().erase(it);
    target->Release();
    return S_OK;
}

// Climbs from the window through its parents and takes the nearest registered target, so a child
// without one falls back to its parent. The result is borrowed: a caller that keeps it must add
// its own reference.
IDropTarget* DropTargetAt(HWND hwnd) {
    for (HWND h = hwnd; h; h = GetParent(h)) {
        auto it = dropTargets().find(h.id);
        if (it != dropTargets().end()) return it->second;
    }
    return nullptr;
}

int ComClassTableSize() {
    return static_cast<int>(classTable.size());
}

// ---- media and class ids in streams ---------------------------------------------------------
void ReleaseStgMedium(STGMEDIUM* pmedium) {
    if (!pmedium) return;
    IUnknown* owner = pmedium->pUnkForRelease;
    // With an owner set, only the owner is released and it answers for the content; freeing the
    // handle here too could free it twice.
    if (owner) {
        owner->Release();
    } else {
        switch (pmedium->tymed) {
        case TYMED_HGLOBAL:
        case TYMED_MFPICT:
            if (pmedium->hGlobal) GlobalFree(pmedium->hGlobal);
            break;
        case TYMED_ISTREAM:
            if (pmedium->pstm) pmedium->pstm->Release();
            break;
        case TYMED_ISTORAGE:
            if (pmedium->pstg) pmedium->pstg->Release();
            break;
        case TYMED_FILE:
            if (pmedium->lpszFileName) {
                IMalloc* m = nullptr;
                // The name must come from the task allocator, whose Free reports a pointer it did
                // not give.
                if (CoGetMalloc(MEMCTX_TASK, &m) == S_OK) {
                    m->Free(pmedium->lpszFileName);
                    m->Release();
                }
            }
            break;
        default:
            break;
        }
    }
    *pmedium = STGMEDIUM{};
}

HRESULT WriteClassStm(IStream* pStm, REFCLSID clsid) {
    if (!pStm) return E_INVALIDARG;
    BYTE b[16];
    GuidToBytes(clsid, b);
    ULONG done = 0;
    const HRESULT hr = pStm->Write(b, 16, &done);
    if (FAILED(hr)) return hr;
    // A stream can report success after a short write, so the count is checked as well.
    // ReadClassStm does the same.
    return done == 16 ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid) {
    if (!pStm || !pclsid) return E_INVALIDARG;
    BYTE b[16];
    ULONG done = 0;
    const HRESULT hr = pStm->Read(b, 16, &done);
    if (FAILED(hr)) return hr;
    if (done != 16) return STG_E_READFAULT;
    *pclsid = GuidFromBytes(b);
    return S_OK;
}

// Puts the 16 bytes of the class id ahead of the object's data, the order in which
// OleLoadFromStream reads them. A null object is stored as a default class id alone. After an
// error, what was already written stays in the stream.
HRESULT OleSaveToStream(IPersistStream* pPStm, IStream* pStm) {
    if (!pStm) return E_INVALIDARG;
    if (!pPStm) return WriteClassStm(pStm, CLSID{});
    CLSID clsid;
    HRESULT hr = pPStm->GetClassID(&clsid);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = WriteClassStm(pStm, clsid))) return hr;
    return pPStm->Save(pStm, TRUE);
}

HRESULT OleLoadFromStream(IStream* pStm, REFIID iidInterface, void** ppvObj) {
    if (ppvObj) *ppvObj = nullptr;
    if (!pStm || !ppvObj) return E_INVALIDARG;
    CLSID clsid;
    HRESULT hr = ReadClassStm(pStm, &clsid);
    if (FAILED(hr)) return hr;
    IPersistStream* object = nullptr;
    // File monikers are made directly and need no entry in the class table; other classes need a
    // registered factory.
    if (IsEqualCLSID(clsid, CLSID_FileMoniker)) {
        if (!(object = NewFileMonikerForLoad())) return E_OUTOFMEMORY;
    } else {
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IPersistStream,
                              reinterpret_cast<void**>(&object));
        if (FAILED(hr)) return hr;
    }
    hr = object->Load(pStm);
    // On success the caller holds the reference added here. The one used for loading is dropped
    // below in either case, which ends an object that failed to load unless something else holds
    // it.
    if (SUCCEEDED(hr)) hr = object->QueryInterface(iidInterface, ppvObj);
    object->Release();
    return hr;
}

// Returns the library to its starting state. Unlike OleUninitialize it clears the tables without
// calling Release on their objects and reports no faults. nextClassCookie runs on, so a cookie
// from before does not match a class registered afterwards.
void ResetComLibrary() {
    callLog.clear();
    failing.clear();
    failNext.clear();
    faults.clear();
    ResetClipboardFormats();
    classTable.clear();
    externalLocks.clear();
    dropTargets().clear();
    ForgetOleClipboard();
    oleInitCount = 0;
    ForgetRunningTable();
    taskMalloc.FreeAll();
    sharedMalloc.FreeAll();
    liveObjects = 0;
}
