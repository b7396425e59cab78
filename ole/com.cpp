/*
 * Answers the OLE library calls without a real library behind them. Nearly every call goes through
 * record, which notes it in a shared log and tells whether a test has asked for that name to fail;
 * the call then turns this into its result code. The log, the set of failing names and the cookie
 * counter are plain globals without locking, so tests that share them should reset between runs.
 */
#include "ole/com.h"

#include <cstring>
#include <new>
#include <set>

BOOL IsEqualGUID(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// The standard interface ids share their last eight bytes.
#define KORBO_STD_IID(name, n) \
    const IID name{n, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}
KORBO_STD_IID(IID_IUnknown, 0x00000000);
KORBO_STD_IID(IID_IClassFactory, 0x00000001);
KORBO_STD_IID(IID_IDataObject, 0x0000010E);
KORBO_STD_IID(IID_IOleObject, 0x00000112);
KORBO_STD_IID(IID_IPersistStorage, 0x0000010A);
KORBO_STD_IID(IID_IPersistFile, 0x0000010B);
KORBO_STD_IID(IID_IExternalConnection, 0x00000019);
KORBO_STD_IID(IID_IDropTarget, 0x00000122);
#undef KORBO_STD_IID
const CLSID CLSID_KorboChart{0x6B2E51A4, 0x93D0, 0x4C7E, {0xA1, 0x5B, 0x2F, 0x08, 0xC9, 0xE3, 0xD4, 0x17}};

namespace {

std::vector<ComCall> callLog;
std::set<std::string> failing;
DWORD nextCookie = 1;

// The call is logged before the failure check, so a call made to fail still shows up in the log.
bool record(const char* name, uint64_t arg = 0) {
    callLog.push_back({name, arg});
    return failing.count(name) == 0;
}

// The task allocator: plain heap memory.
struct TaskMalloc final : IMalloc {
    HRESULT QueryInterface(REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed because the one allocator is a static object: Release must not delete
    // it, and CoGetMalloc can hand out its address again and again.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // The nothrow form reports exhausted memory as null instead of throwing through a COM
    // interface.
    void* Alloc(size_t cb) override { return ::operator new(cb, std::nothrow); }
    void Free(void* pv) override { ::operator delete(pv); }
};
TaskMalloc taskMalloc;

} // namespace

DWORD OleBuildVersion() {
    const bool ok = record("OleBuildVersion");
    // The major number sits in the high word, so the normal result is 0x00170000 and the failing
    // one 0x00160000.
    return MAKELONG(0, ok ? 23 : 22);
}

HRESULT OleInitialize(IMalloc*) { return record("OleInitialize") ? S_OK : E_FAIL; }
void OleUninitialize() { record("OleUninitialize"); }

HRESULT CoRegisterClassObject(REFCLSID, IUnknown* pUnk, DWORD, DWORD, DWORD* lpdwRegister) {
    // record stands first so that a null object is logged as well before it is refused; the cookie
    // is then set to 0, a value a fresh registration does not start from.
    if (!record("CoRegisterClassObject", reinterpret_cast<uintptr_t>(pUnk)) || !pUnk) {
        if (lpdwRegister) *lpdwRegister = 0;
        return E_FAIL;
    }
    if (lpdwRegister) *lpdwRegister = nextCookie++;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    return record("CoRevokeClassObject", dwRegister) ? S_OK : E_FAIL;
}
HRESULT RegisterDragDrop(HWND hwnd, IUnknown*) {
    return record("RegisterDragDrop", hwnd.id) ? S_OK : E_FAIL;
}
HRESULT RevokeDragDrop(HWND hwnd) { return record("RevokeDragDrop", hwnd.id) ? S_OK : E_FAIL; }
HRESULT CoLockObjectExternal(IUnknown*, BOOL fLock, BOOL) {
    return record("CoLockObjectExternal", static_cast<uint64_t>(fLock)) ? S_OK : E_FAIL;
}
HRESULT CoDisconnectObject(IUnknown* pUnk, DWORD) {
    return record("CoDisconnectObject", reinterpret_cast<uintptr_t>(pUnk)) ? S_OK : E_FAIL;
}
HRESULT CoGetMalloc(DWORD, IMalloc** ppMalloc) {
    if (!record("CoGetMalloc")) {
        if (ppMalloc) *ppMalloc = nullptr;
        return E_FAIL;
    }
    if (ppMalloc) *ppMalloc = &taskMalloc;
    return S_OK;
}
HRESULT OleStdRevokeAsRunning(DWORD* lpdwRegister) {
    // The cookie is logged before it is cleared. The outcome of record is ignored, so this call
    // succeeds even when named as failing.
    record("OleStdRevokeAsRunning", lpdwRegister ? *lpdwRegister : 0);
    if (lpdwRegister) *lpdwRegister = 0;
    return S_OK;
}

const std::vector<ComCall>& ComCallLog() { return callLog; }
void ComFailCall(const std::string& name) { failing.insert(name); }
void ResetComLibrary() {
    callLog.clear();
    failing.clear();
    ResetClipboardFormats();
}
