// The component object model of the platform layer: interface and class ids, the 16-bit
// OLE 2 status codes, every interface the program's server uses (operations in the
// standard order), the data records of data transfer and storage, and the library calls:
// start-up and shutdown, the class table, external locks, the two allocators, file
// monikers, bind contexts, the running-object table and the advise holders. Everything
// lives in this process; there is no marshalling and no other program to talk to.
#pragma once

#include "platform/clip.h" // the clipboard formats
#include "platform/base.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- ids ------------------------------------------------------------------------------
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
inline BOOL IsEqualIID(REFIID a, REFIID b) {
    return IsEqualGUID(a, b);
}
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) {
    return IsEqualGUID(a, b);
}
// The 16 bytes of an id as stored in files: Data1 to Data3 little-endian, then Data4.
void GuidToBytes(const GUID& g, BYTE out[16]);
GUID GuidFromBytes(const BYTE in[16]);

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IMalloc;
extern const IID IID_IStorage;
extern const IID IID_IStream;
extern const IID IID_IEnumSTATSTG;
extern const IID IID_IBindCtx;
extern const IID IID_IMoniker;
extern const IID IID_IRunningObjectTable;
extern const IID IID_IEnumUnknown;
extern const IID IID_IEnumMoniker;
extern const IID IID_IEnumFORMATETC;
extern const IID IID_IEnumOLEVERB;
extern const IID IID_IEnumSTATDATA;
extern const IID IID_IPersistStream;
extern const IID IID_IPersistStorage;
extern const IID IID_IPersistFile;
extern const IID IID_IPersist;
extern const IID IID_IDataObject;
extern const IID IID_IAdviseSink;
extern const IID IID_IDataAdviseHolder;
extern const IID IID_IOleAdviseHolder;
extern const IID IID_IOleObject;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleContainer;
extern const IID IID_IDropSource;
extern const IID IID_IDropTarget;
extern const IID IID_IExternalConnection;
extern const CLSID CLSID_FileMoniker;
// The class of the chart object: {6B2E51A4-93D0-4C7E-A15B-2F08C9E3D417}.
extern const CLSID CLSID_KorboChart;

// ---- status codes (the 16-bit OLE 2 values) --------------------------------------------
using HRESULT = int32_t;
using SCODE = int32_t;
using ULONG = uint32_t;
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
constexpr HRESULT Hr(uint32_t v) {
    return static_cast<HRESULT>(v);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = Hr(0x80000001u);
constexpr HRESULT E_OUTOFMEMORY = Hr(0x80000002u);
constexpr HRESULT E_INVALIDARG = Hr(0x80000003u);
constexpr HRESULT E_NOINTERFACE = Hr(0x80000004u);
constexpr HRESULT E_POINTER = Hr(0x80000005u);
constexpr HRESULT E_HANDLE = Hr(0x80000006u);
constexpr HRESULT E_ABORT = Hr(0x80000007u);
constexpr HRESULT E_FAIL = Hr(0x80000008u);
constexpr HRESULT E_ACCESSDENIED = Hr(0x80000009u);
constexpr HRESULT E_UNEXPECTED = Hr(0x8000FFFFu);

constexpr HRESULT CLASS_E_NOAGGREGATION = Hr(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = Hr(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = Hr(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = Hr(0x800401F0u);

constexpr HRESULT OLE_E_OLEVERB = Hr(0x80040000u);
constexpr HRESULT OLE_E_ADVF = Hr(0x80040001u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = Hr(0x80040003u);
constexpr HRESULT OLE_E_NOCONNECTION = Hr(0x80040004u);
constexpr HRESULT OLE_E_NOTRUNNING = Hr(0x80040005u);
constexpr HRESULT OLE_E_PROMPTSAVECANCELLED = Hr(0x8004000Cu);
constexpr HRESULT OLE_S_USEREG = Hr(0x00040000u);
constexpr HRESULT OLEOBJ_S_INVALIDVERB = Hr(0x00040180u);

constexpr HRESULT DV_E_FORMATETC = Hr(0x80040064u);
constexpr HRESULT DV_E_LINDEX = Hr(0x80040068u);
constexpr HRESULT DV_E_TYMED = Hr(0x80040069u);
constexpr HRESULT DV_E_DVASPECT = Hr(0x8004006Bu);
constexpr HRESULT DATA_E_FORMATETC = DV_E_FORMATETC;
constexpr HRESULT DATA_S_SAMEFORMATETC = Hr(0x00040130u);

constexpr HRESULT DRAGDROP_E_NOTREGISTERED = Hr(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = Hr(0x80040101u);
constexpr HRESULT DRAGDROP_S_DROP = Hr(0x00040100u);
constexpr HRESULT DRAGDROP_S_CANCEL = Hr(0x00040101u);
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = Hr(0x00040102u);

constexpr HRESULT MK_E_CONNECTMANUALLY = Hr(0x800401E0u);
constexpr HRESULT MK_E_UNAVAILABLE = Hr(0x800401E3u);
constexpr HRESULT MK_E_SYNTAX = Hr(0x800401E4u);
constexpr HRESULT MK_E_NOOBJECT = Hr(0x800401E5u);
constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = Hr(0x000401E7u);
constexpr HRESULT MK_E_NOTBINDABLE = Hr(0x800401E8u);

constexpr HRESULT STG_E_INVALIDFUNCTION = Hr(0x80030001u);
constexpr HRESULT STG_E_FILENOTFOUND = Hr(0x80030002u);
constexpr HRESULT STG_E_PATHNOTFOUND = Hr(0x80030003u);
constexpr HRESULT STG_E_TOOMANYOPENFILES = Hr(0x80030004u);
constexpr HRESULT STG_E_ACCESSDENIED = Hr(0x80030005u);
constexpr HRESULT STG_E_INVALIDHANDLE = Hr(0x80030006u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = Hr(0x80030008u);
constexpr HRESULT STG_E_INVALIDPOINTER = Hr(0x80030009u);
constexpr HRESULT STG_E_NOMOREFILES = Hr(0x80030012u);
constexpr HRESULT STG_E_SEEKERROR = Hr(0x80030019u);
constexpr HRESULT STG_E_WRITEFAULT = Hr(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = Hr(0x8003001Eu);
constexpr HRESULT STG_E_SHAREVIOLATION = Hr(0x80030020u);
constexpr HRESULT STG_E_LOCKVIOLATION = Hr(0x80030021u);
constexpr HRESULT STG_E_FILEALREADYEXISTS = Hr(0x80030050u);
constexpr HRESULT STG_E_INVALIDPARAMETER = Hr(0x80030057u);
constexpr HRESULT STG_E_MEDIUMFULL = Hr(0x80030070u);
constexpr HRESULT STG_E_INVALIDHEADER = Hr(0x800300FBu);
constexpr HRESULT STG_E_INVALIDNAME = Hr(0x800300FCu);
constexpr HRESULT STG_E_UNKNOWN = Hr(0x800300FDu);
constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = Hr(0x800300FEu);
constexpr HRESULT STG_E_INVALIDFLAG = Hr(0x800300FFu);
constexpr HRESULT STG_E_INUSE = Hr(0x80030100u);
constexpr HRESULT STG_E_REVERTED = Hr(0x80030102u);
constexpr HRESULT STG_E_CANTSAVE = Hr(0x80030103u);
constexpr HRESULT STG_E_DOCFILECORRUPT = Hr(0x80030109u);

// ---- records ----------------------------------------------------------------------------
using LARGE_INTEGER = int64_t;
using ULARGE_INTEGER = uint64_t;
struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};
struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};
struct POINTL {
    LONG x = 0;
    LONG y = 0;
};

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

struct IUnknown;
struct IStorage;
struct IStream;
// A data medium. The handles are kept side by side (not overlaid), so a medium is a plain
// value; `tymed` says which one is in use.
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal;
    IStream* pstm = nullptr;
    IStorage* pstg = nullptr;
    char* lpszFileName = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

constexpr DWORD STGTY_STORAGE = 1;
constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
// An element's description; `pwcsName` comes from the task allocator (null with
// STATFLAG_NONAME) and the caller frees it.
struct STATSTG {
    char* pwcsName = nullptr;
    DWORD type = 0;
    ULARGE_INTEGER cbSize = 0;
    FILETIME mtime, ctime, atime;
    DWORD grfMode = 0;
    DWORD grfLocksSupported = 0;
    CLSID clsid;
    DWORD grfStateBits = 0;
};

struct IAdviseSink;
struct STATDATA {
    FORMATETC formatetc;
    DWORD advf = 0;
    IAdviseSink* pAdvSink = nullptr;
    DWORD dwConnection = 0;
};

// ---- interfaces ---------------------------------------------------------------------------
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    virtual ~IUnknown() = default;
};

struct IMalloc : IUnknown {
    virtual void* Alloc(ULONG cb) = 0;
    virtual void* Realloc(void* pv, ULONG cb) = 0;
    virtual void Free(void* pv) = 0;
    virtual ULONG GetSize(void* pv) = 0;
    virtual int DidAlloc(void* pv) = 0;
    virtual void HeapMinimize() = 0;
};

// Enumerators share one shape.
template <typename T> struct IEnum : IUnknown {
    virtual HRESULT Next(ULONG celt, T* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnum<T>** ppenum) = 0;
};
struct IMoniker;
struct OLEVERB;
using IEnumSTATSTG = IEnum<STATSTG>;
using IEnumFORMATETC = IEnum<FORMATETC>;
using IEnumSTATDATA = IEnum<STATDATA>;
using IEnumMoniker = IEnum<IMoniker*>;
using IEnumUnknown = IEnum<IUnknown*>;
using IEnumOLEVERB = IEnum<OLEVERB>;

// Seek origins.
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

// A byte stream with a position. Read and Write move up to cb bytes at the position,
// advance it, report the count moved through the last argument (when given) and return a
// status. A read at the end moves fewer bytes and still succeeds.
struct IStream : IUnknown {
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER cb) = 0;
    virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                           ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    virtual HRESULT Clone(IStream** ppstm) = 0;
};

using SNB = char**;
struct IStorage : IUnknown {
    virtual HRESULT CreateStream(const char* name, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                 IStream** ppstm) = 0;
    virtual HRESULT OpenStream(const char* name, void* reserved1, DWORD grfMode, DWORD reserved2,
                               IStream** ppstm) = 0;
    virtual HRESULT CreateStorage(const char* name, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                  IStorage** ppstg) = 0;
    virtual HRESULT OpenStorage(const char* name, IStorage* pstgPriority, DWORD grfMode,
                                SNB snbExclude, DWORD reserved, IStorage** ppstg) = 0;
    virtual HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                           IStorage* pstgDest) = 0;
    virtual HRESULT MoveElementTo(const char* name, IStorage* pstgDest, const char* newName,
                                  DWORD grfFlags) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                 IEnumSTATSTG** ppenum) = 0;
    virtual HRESULT DestroyElement(const char* name) = 0;
    virtual HRESULT RenameElement(const char* oldName, const char* newName) = 0;
    virtual HRESULT SetElementTimes(const char* name, const FILETIME* pctime,
                                    const FILETIME* patime, const FILETIME* pmtime) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};
struct IPersistStream : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;
};
struct IPersistStorage : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* pStg) = 0;
    virtual HRESULT Load(IStorage* pStg) = 0;
    virtual HRESULT Save(IStorage* pStgSave, BOOL fSameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* pStgNew) = 0;
    virtual HRESULT HandsOffStorage() = 0;
};
struct IPersistFile : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(const char* pszFileName, DWORD dwMode) = 0;
    virtual HRESULT Save(const char* pszFileName, BOOL fRemember) = 0;
    virtual HRESULT SaveCompleted(const char* pszFileName) = 0;
    virtual HRESULT GetCurFile(char** ppszFileName) = 0;
};

struct IRunningObjectTable;
struct BIND_OPTS {
    DWORD cbStruct = sizeof(BIND_OPTS);
    DWORD grfFlags = 0;
    DWORD grfMode = 0;
    DWORD dwTickCountDeadline = 0;
};
struct IBindCtx : IUnknown {
    virtual HRESULT RegisterObjectBound(IUnknown* punk) = 0;
    virtual HRESULT RevokeObjectBound(IUnknown* punk) = 0;
    virtual HRESULT ReleaseBoundObjects() = 0;
    virtual HRESULT SetBindOptions(BIND_OPTS* pbindopts) = 0;
    virtual HRESULT GetBindOptions(BIND_OPTS* pbindopts) = 0;
    virtual HRESULT GetRunningObjectTable(IRunningObjectTable** pprot) = 0;
    virtual HRESULT RegisterObjectParam(const char* key, IUnknown* punk) = 0;
    virtual HRESULT GetObjectParam(const char* key, IUnknown** ppunk) = 0;
    virtual HRESULT EnumObjectParam(void** ppenum) = 0;
    virtual HRESULT RevokeObjectParam(const char* key) = 0;
};

struct IMoniker : IPersistStream {
    virtual HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid,
                                 void** ppvResult) = 0;
    virtual HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid,
                                  void** ppvObj) = 0;
    virtual HRESULT Reduce(IBindCtx* pbc, DWORD dwReduceHowFar, IMoniker** ppmkToLeft,
                           IMoniker** ppmkReduced) = 0;
    virtual HRESULT ComposeWith(IMoniker* pmkRight, BOOL fOnlyIfNotGeneric,
                                IMoniker** ppmkComposite) = 0;
    virtual HRESULT Enum(BOOL fForward, IEnumMoniker** ppenumMoniker) = 0;
    virtual HRESULT IsEqual(IMoniker* pmkOther) = 0;
    virtual HRESULT Hash(DWORD* pdwHash) = 0;
    virtual HRESULT IsRunning(IBindCtx* pbc, IMoniker* pmkToLeft, IMoniker* pmkNewlyRunning) = 0;
    virtual HRESULT GetTimeOfLastChange(IBindCtx* pbc, IMoniker* pmkToLeft,
                                        FILETIME* pFileTime) = 0;
    virtual HRESULT Inverse(IMoniker** ppmk) = 0;
    virtual HRESULT CommonPrefixWith(IMoniker* pmkOther, IMoniker** ppmkPrefix) = 0;
    virtual HRESULT RelativePathTo(IMoniker* pmkOther, IMoniker** ppmkRelPath) = 0;
    virtual HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, char** ppszDisplayName) = 0;
    virtual HRESULT ParseDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, const char* pszDisplayName,
                                     ULONG* pchEaten, IMoniker** ppmkOut) = 0;
    virtual HRESULT IsSystemMoniker(DWORD* pdwMksys) = 0;
};

struct IRunningObjectTable : IUnknown {
    virtual HRESULT Register(DWORD grfFlags, IUnknown* punkObject, IMoniker* pmkObjectName,
                             DWORD* pdwRegister) = 0;
    virtual HRESULT Revoke(DWORD dwRegister) = 0;
    virtual HRESULT IsRunning(IMoniker* pmkObjectName) = 0;
    virtual HRESULT GetObject(IMoniker* pmkObjectName, IUnknown** ppunkObject) = 0;
    virtual HRESULT NoteChangeTime(DWORD dwRegister, FILETIME* pfiletime) = 0;
    virtual HRESULT GetTimeOfLastChange(IMoniker* pmkObjectName, FILETIME* pfiletime) = 0;
    virtual HRESULT EnumRunning(IEnumMoniker** ppenumMoniker) = 0;
};

struct IAdviseSink : IUnknown {
    virtual void OnDataChange(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) = 0;
    virtual void OnViewChange(DWORD dwAspect, LONG lindex) = 0;
    virtual void OnRename(IMoniker* pmk) = 0;
    virtual void OnSave() = 0;
    virtual void OnClose() = 0;
};

struct IDataObject : IUnknown {
    virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
    virtual HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
    virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
    virtual HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                            DWORD* pdwConnection) = 0;
    virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
};

struct IOleAdviseHolder : IUnknown {
    virtual HRESULT Advise(IAdviseSink* pAdvise, DWORD* pdwConnection) = 0;
    virtual HRESULT Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
    virtual HRESULT SendOnRename(IMoniker* pmk) = 0;
    virtual HRESULT SendOnSave() = 0;
    virtual HRESULT SendOnClose() = 0;
};
constexpr DWORD ADVF_NODATA = 1;
constexpr DWORD ADVF_PRIMEFIRST = 2;
constexpr DWORD ADVF_ONLYONCE = 4;
constexpr DWORD ADVF_DATAONSTOP = 64;
struct IDataAdviseHolder : IUnknown {
    virtual HRESULT Advise(IDataObject* pDataObject, FORMATETC* pFetc, DWORD advf,
                           IAdviseSink* pAdvise, DWORD* pdwConnection) = 0;
    virtual HRESULT Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
    virtual HRESULT SendOnDataChange(IDataObject* pDataObject, DWORD dwReserved, DWORD advf) = 0;
};

struct IOleContainer;
constexpr DWORD OLEGETMONIKER_ONLYIFTHERE = 1;
constexpr DWORD OLEGETMONIKER_FORCEASSIGN = 2;
constexpr DWORD OLEWHICHMK_CONTAINER = 1;
constexpr DWORD OLEWHICHMK_OBJREL = 2;
constexpr DWORD OLEWHICHMK_OBJFULL = 3;
struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
    virtual HRESULT GetContainer(IOleContainer** ppContainer) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL fShow) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

struct MSG;
struct LOGPALETTE;
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;
struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IOleClientSite* pClientSite) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** ppClientSite) = 0;
    virtual HRESULT SetHostNames(const char* szContainerApp, const char* szContainerObj) = 0;
    virtual HRESULT Close(DWORD dwSaveOption) = 0;
    virtual HRESULT SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) = 0;
    virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
    virtual HRESULT InitFromData(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) = 0;
    virtual HRESULT GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) = 0;
    virtual HRESULT DoVerb(LONG iVerb, MSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex,
                           HWND hwndParent, const RECT* lprcPosRect) = 0;
    virtual HRESULT EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT IsUpToDate() = 0;
    virtual HRESULT GetUserClassID(CLSID* pClsid) = 0;
    virtual HRESULT GetUserType(DWORD dwFormOfType, char** pszUserType) = 0;
    virtual HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
    virtual HRESULT Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
    virtual HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) = 0;
    virtual HRESULT SetColorScheme(LOGPALETTE* pLogpal) = 0;
};

constexpr DWORD EXTCONN_STRONG = 1;
struct IExternalConnection : IUnknown {
    virtual DWORD AddConnection(DWORD extconn, DWORD reserved) = 0;
    virtual DWORD ReleaseConnection(DWORD extconn, DWORD reserved, BOOL fLastReleaseCloses) = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
struct IDropSource : IUnknown {
    virtual HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
    virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;
};
struct IDropTarget : IUnknown {
    virtual HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                              DWORD* pdwEffect) = 0;
    virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};

// ---- the library --------------------------------------------------------------------------
constexpr DWORD CLSCTX_INPROC_SERVER = 1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 4;
constexpr DWORD CLSCTX_ALL = 7;
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD MEMCTX_TASK = 1;
constexpr DWORD MEMCTX_SHARED = 2;

// Build 23.x.
DWORD OleBuildVersion();
// Nested: S_OK the first time, S_FALSE after. The last OleUninitialize gives up what the
// tables still hold (a fault in tests: see ComLayerFaults).
HRESULT OleInitialize(IMalloc* pMalloc);
void OleUninitialize();
// The class table: registration takes a reference; cookies from 1, never reused.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* pUnk, DWORD context, DWORD flags,
                              DWORD* lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** ppv);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* pUnkOuter, DWORD context, REFIID riid,
                         void** ppv);
// A lock holds a reference and a strong external connection.
HRESULT CoLockObjectExternal(IUnknown* pUnk, BOOL fLock, BOOL fLastUnlockReleases);
// Recorded only: with no proxies there is nothing to cut.
HRESULT CoDisconnectObject(IUnknown* pUnk, DWORD dwReserved);
// Drag-drop registration: recorded (the drag and drop bridge is built on top of it).
HRESULT RegisterDragDrop(HWND hwnd, IUnknown* pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);
// The task (1) and shared (2) allocators; each counts its blocks.
HRESULT CoGetMalloc(DWORD context, IMalloc** ppMalloc);

HRESULT CreateFileMoniker(const char* lpszPathName, IMoniker** ppmk);
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** ppbc);
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot);
HRESULT CreateOleAdviseHolder(IOleAdviseHolder** ppOAHolder);
HRESULT CreateDataAdviseHolder(IDataAdviseHolder** ppDAHolder);
// Frees a medium by its type, or releases its release object when it has one.
void ReleaseStgMedium(STGMEDIUM* pmedium);

HRESULT WriteClassStm(IStream* pStm, REFCLSID clsid);
HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid);
// An object's class id, then its own persistent form.
HRESULT OleSaveToStream(IPersistStream* pPStm, IStream* pStm);
// Reads a class id, makes the object (file monikers are built in; other classes through
// the class table) and loads it from the stream.
HRESULT OleLoadFromStream(IStream* pStm, REFIID iidInterface, void** ppvObj);


// ---- the OLE clipboard ------------------------------------------------------------------------
// Empties the clipboard (a held object is released), takes a reference on the object and
// renders every format it offers at once into the clipboard's store as the desktop's
// flavours; a format whose GetData fails is left out. Null releases a held object and
// empties the store while the content is ours.
HRESULT OleSetClipboard(IDataObject* pDataObj);
// S_OK while the object is the one held, else S_FALSE.
HRESULT OleIsCurrentClipboard(IDataObject* pDataObj);
// The held object with a reference while we own the clipboard, else a read-only object
// over the store's flavours (E_FAIL when the store is empty).
HRESULT OleGetClipboard(IDataObject** ppDataObj);
// The flavours stay on the clipboard; the object is released.
HRESULT OleFlushClipboard();

// ---- drag and drop --------------------------------------------------------------------------
constexpr DWORD MK_LBUTTON_KEY = 1;
constexpr DWORD MK_RBUTTON_KEY = 2;
constexpr DWORD MK_SHIFT_KEY = 4;
constexpr DWORD MK_CONTROL_KEY = 8;
// One step of a scripted drag: the pointer at a screen point with a key state, or the
// Escape key.
struct DragStep {
    POINT pt{0, 0};
    DWORD keyState = 0;
    bool escape = false;
};
// Runs the drag of a data object: each step asks the source whether to go on; the
// registered target of the deepest window under the point (searching up the parents) gets
// DragEnter, DragOver or DragLeave, then the source GiveFeedback; on a drop the target gets
// Drop (DRAGDROP_S_DROP with its effect, NONE without one), on a cancel DragLeave
// (DRAGDROP_S_CANCEL, NONE). Effects are masked by the allowed ones. Without a Qt host
// the steps come from SetDragScript; a script that ends early answers E_UNEXPECTED.
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect);
// The steps the next drags take, in order.
void SetDragScript(std::vector<DragStep> steps);
// A drag backend (the Qt host's); null removes it.
using DragRunner = HRESULT (*)(IDataObject*, IDropSource*, DWORD, DWORD*);
void SetDragRunner(DragRunner runner);
// The registered drop target of a window or its nearest parent that has one (no
// reference), null none.
IDropTarget* DropTargetAt(HWND hwnd);
// The data object of a drag this process runs now, null none.
IDataObject* CurrentDragData();

// ---- tests ----------------------------------------------------------------------------
// The library calls above are recorded by name ("OleInitialize", "CoRegisterClassObject",
// ...), with their handle, cookie or context argument when they have one.
struct ComCall {
    std::string name;
    uint64_t arg = 0;
};
const std::vector<ComCall>& ComCallLog();
// Makes the named call fail (E_FAIL; OleBuildVersion then reports major 22) until reset.
// "CoGetMalloc 2" fails only the shared allocator's request.
void ComFailCall(const std::string& name);
// The next k requests of a kind fail: allocations give null, the others E_OUTOFMEMORY
// (storages and streams STG_E_INSUFFICIENTMEMORY).
enum class ComFault { Allocator, Storage, Stream, Moniker, BindCtx, Holder, RunningTable };
void ComFailNext(ComFault kind, int k);
// Counts one request of a kind; true when it is to fail.
bool ComShouldFail(ComFault kind);
// Objects the layer made that are still alive (monikers, bind contexts, holders,
// enumerators, storages, streams).
int ComLiveObjects();
void ComObjectMade();
void ComObjectGone();
// Blocks still held from the task and the shared allocator.
int ComAllocatorBlocks(DWORD context);
// Misuse the layer saw: a double or foreign free, tables left full at the last
// OleUninitialize. Empty when all went well.
const std::vector<std::string>& ComLayerFaults();
void ComLayerFault(std::string what);
// Entries in the class table and the running-object table.
int ComClassTableSize();
int ComRunningTableSize();
// Forgets the log, the failures, the clipboard formats, the tables (without releasing
// what they hold), the counters and the faults.
void ResetComLibrary();
