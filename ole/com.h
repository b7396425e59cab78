// The component object model in its least form: interface ids, result codes, the
// IUnknown-style base with its three virtual operations, the data formats, the advise
// holders and client site that a chart object calls, and the OLE library calls of
// start-up and shutdown as recorded stand-ins that succeed unless a test makes one fail.
#pragma once

#include "platform/base.h"
#include "platform/clip.h" // the clipboard formats

#include <cstdint>
#include <string>
#include <vector>

// ---- ids and results ------------------------------------------------------------------
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
BOOL IsEqualGUID(const GUID& a, const GUID& b);

using HRESULT = int32_t;
using ULONG = uint32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80000008u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x80000002u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80000004u);
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IDataObject;
extern const IID IID_IOleObject;
extern const IID IID_IPersistStorage;
extern const IID IID_IPersistFile;
extern const IID IID_IExternalConnection;
extern const IID IID_IDropTarget;
// The class of the chart object: {6B2E51A4-93D0-4C7E-A15B-2F08C9E3D417}.
extern const CLSID CLSID_KorboChart;

// ---- the base interface ---------------------------------------------------------------
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual ~IUnknown() = default;
};

// ---- data formats -----------------------------------------------------------------------
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

struct DVTARGETDEVICE;
struct FORMATETC {
    UINT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = 0;
    LONG lindex = -1;
    DWORD tymed = 0;
};

// ---- what a chart object tells its containers ------------------------------------------
struct IMoniker : IUnknown {};
struct IDataObject : IUnknown {};
struct IOleAdviseHolder : IUnknown {
    virtual HRESULT SendOnRename(IMoniker* pmk) = 0;
    virtual HRESULT SendOnSave() = 0;
    virtual HRESULT SendOnClose() = 0;
};
struct IDataAdviseHolder : IUnknown {
    virtual HRESULT SendOnDataChange(IDataObject* pDataObject, DWORD dwReserved, DWORD advf) = 0;
};
struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL fShow) = 0;
};

// The task allocator of CoGetMalloc.
struct IMalloc : IUnknown {
    virtual void* Alloc(size_t cb) = 0;
    virtual void Free(void* pv) = 0;
};

// ---- the OLE library ----------------------------------------------------------------------
constexpr DWORD CLSCTX_INPROC_SERVER = 1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 4;
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD MEMCTX_TASK = 1;

// Build 23.x.
DWORD OleBuildVersion();
HRESULT OleInitialize(IMalloc* pMalloc);
void OleUninitialize();
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* pUnk, DWORD context, DWORD flags,
                              DWORD* lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);
HRESULT RegisterDragDrop(HWND hwnd, IUnknown* pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);
HRESULT CoLockObjectExternal(IUnknown* pUnk, BOOL fLock, BOOL fLastUnlockReleases);
HRESULT CoDisconnectObject(IUnknown* pUnk, DWORD dwReserved);
HRESULT CoGetMalloc(DWORD context, IMalloc** ppMalloc);
// The running-object revoke of the OLE support library.
HRESULT OleStdRevokeAsRunning(DWORD* lpdwRegister);

// ---- tests ----------------------------------------------------------------------------
// Every call above is recorded by name ("OleInitialize", "CoRegisterClassObject", ...),
// with its handle or cookie argument when it has one.
struct ComCall {
    std::string name;
    uint64_t arg = 0;
};
const std::vector<ComCall>& ComCallLog();
// Makes the named call fail (E_FAIL; OleBuildVersion then reports major 22) until reset.
void ComFailCall(const std::string& name);
// Forgets the log, the failures, the clipboard formats (the clipboard's own reset) and
// the cookies.
void ResetComLibrary();
