// The OLE server: the interface sub-objects of a chart object, which count themselves and
// pass QueryInterface, AddRef and Release on to their owner; the class factory; the frame's
// drop target; the server's object count; the chart's file moniker and running
// registration; and the two conventions of every OLE method (selecting its own chart,
// refreshing a chart after new content).
#pragma once

#include "platform/com.h"

#include <string>
#include <vector>

struct Figure;
struct SCHED;

// A sub-object of a chart object: its own count; identity and lifetime are the owner's.
template <typename Base> struct ImpISubObject : Base {
    ImpISubObject(Figure* owner, IUnknown* outer) : m_pFigure(owner), m_pUnkOuter(outer) {}
    ~ImpISubObject() override = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_pUnkOuter->QueryInterface(riid, ppv); }
    ULONG AddRef() override {
        ++m_cRef;
        return m_pUnkOuter->AddRef();
    }
    ULONG Release() override {
        --m_cRef;
        return m_pUnkOuter->Release();
    }
    Figure* m_pFigure;
    IUnknown* m_pUnkOuter;
    ULONG m_cRef = 0;
};

// The embedded chart in a storage: class, user type and format, and the chart file in
// the "CONTENTS" stream.
struct ImpIPersistStorage final : ImpISubObject<IPersistStorage> {
    using ImpISubObject::ImpISubObject;
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* pStg) override;
    HRESULT Load(IStorage* pStg) override;
    HRESULT Save(IStorage* pStgSave, BOOL fSameAsLoad) override;
    HRESULT SaveCompleted(IStorage* pStgNew) override;
    HRESULT HandsOffStorage() override;
};

// The linked chart in its own file.
struct ImpIPersistFile final : ImpISubObject<IPersistFile> {
    using ImpISubObject::ImpISubObject;
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(const char* pszFileName, DWORD dwMode) override;
    HRESULT Save(const char* pszFileName, BOOL fRemember) override;
    HRESULT SaveCompleted(const char* pszFileName) override;
    HRESULT GetCurFile(char** ppszFileName) override;
};

// The chart as data: the offered formats rendered, an embed source loaded, the data
// advise (ole/data_object.cpp).
struct ImpIDataObject final : ImpISubObject<IDataObject> {
    using ImpISubObject::ImpISubObject;
    HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    HRESULT QueryGetData(FORMATETC* pformatetc) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
    HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
    HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    HRESULT DUnadvise(DWORD dwConnection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) override;
};

// The OLE object: the client site and the monikers (ole/moniker.cpp), the other
// operations in ole/ole_object.cpp.
struct ImpIOleObject final : ImpISubObject<IOleObject> {
    using ImpISubObject::ImpISubObject;
    HRESULT SetClientSite(IOleClientSite* pClientSite) override;
    HRESULT GetClientSite(IOleClientSite** ppClientSite) override;
    HRESULT SetHostNames(const char* szContainerApp, const char* szContainerObj) override;
    HRESULT Close(DWORD dwSaveOption) override;
    HRESULT SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) override;
    HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    HRESULT InitFromData(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) override;
    HRESULT GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) override;
    HRESULT DoVerb(LONG iVerb, MSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                   const RECT* lprcPosRect) override;
    HRESULT EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override;
    HRESULT Update() override;
    HRESULT IsUpToDate() override;
    HRESULT GetUserClassID(CLSID* pClsid) override;
    HRESULT GetUserType(DWORD dwFormOfType, char** pszUserType) override;
    HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    HRESULT Unadvise(DWORD dwConnection) override;
    HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
    HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
    HRESULT SetColorScheme(LOGPALETTE* pLogpal) override;
};

// Makes the sub-objects; null when the allocation fails (also when a test made it fail).
ImpIPersistStorage* NewPersistStorage(Figure* owner);
ImpIDataObject* NewDataObject(Figure* owner);
ImpIOleObject* NewOleObject(Figure* owner);
ImpIPersistFile* NewPersistFile(Figure* owner);
// Tests: the Nth sub-object allocation from now fails (1 the next one); 0 none.
void FailSubObjectAllocation(int n);
// Counts one allocation request and tells whether it is to fail.
bool SubObjectAllocationFails();
// Tests: the Nth chart object from now cannot be made (CreateInstance's "no memory").
void FailFigureAllocation(int n);
// Counts one chart-object allocation; true when it is to fail.
bool FigureAllocationFails();

// The class factory of the chart class, one per run.
struct ImpIClassFactory final : IClassFactory {
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;
    ULONG m_cRef = 0;
};
// The frame's drop target: accepts only our own charts, held from DragEnter to
// DragLeave or Drop (ole/drop_target.cpp).
struct ImpIDropTarget final : IDropTarget {
    explicit ImpIDropTarget(HWND hwnd) : m_hwnd(hwnd) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;
    HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HWND m_hwnd;
    ULONG m_cRef = 0;
    IDataObject* m_pDragData = nullptr;
};
// Null when the allocation fails (tests: FailSubObjectAllocation counts these too).
ImpIClassFactory* NewClassFactory();
ImpIDropTarget* NewDropTarget(HWND hwnd);

// The final-release function of every chart object: one object fewer; when none is left,
// no lock is held, the user does not control the program and the server's frame exists,
// the frame is asked to close.
void DecrementObjectCount();

// Gives the current chart a file moniker for the path and registers it as running (no
// OLE: nothing); tells the container of the rename and keeps the display name.
void SetChartMoniker(const char* path);
// Gives up the current chart's registration and moniker; makes a file moniker for a
// non-null path.
void ReplaceFileMoniker(const char* path);

// Selects a chart object's chart for one OLE method and puts the caller's selection back
// on every path. chart() is null when the object's window is gone or its chart cannot be
// locked: the method then answers without touching a chart.
class ChartSelection {
  public:
    explicit ChartSelection(Figure* figure);
    ~ChartSelection();
    ChartSelection(const ChartSelection&) = delete;
    ChartSelection& operator=(const ChartSelection&) = delete;
    SCHED* chart() const { return chart_; }

  private:
    HWND savedWindow_;
    bool wasLocked_;
    SCHED* chart_ = nullptr;
};

// The four steps after new content was read into the current chart, or after it was
// written or rendered: the painters' recompute requests, the line count, the current
// page's line layout, the whole chart invalidated.
void RefreshChart();
