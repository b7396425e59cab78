// The chart's document object: one per chart window. It owns the interface sub-objects
// through which containers see the chart, holds the advise holders and the client site
// they hand it, creates the chart's MDI window, and its count decides when it is freed.
#pragma once

#include "ole/server.h"
#include "platform/com.h"

struct Figure;

// The external-connection sub-object: counts strong connections; QueryInterface, AddRef
// and Release go to the owner.
// The last strong connection going with the last-release-closes flag closes the object
// (its IOleObject::Close with OLECLOSE_SAVEIFDIRTY).
struct ImpIExternalConnection final : IExternalConnection {
    explicit ImpIExternalConnection(Figure* owner) : m_pFigure(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    DWORD AddConnection(DWORD extconn, DWORD reserved) override;
    DWORD ReleaseConnection(DWORD extconn, DWORD reserved, BOOL fLastReleaseCloses) override;
    Figure* m_pFigure;
    int16_t m_cRef = 0;
    ULONG m_cStrong = 0;
};

struct Figure final : IUnknown {
    using DestroyedFn = void (*)();
    explicit Figure(DestroyedFn fnDestroyed);
    ~Figure() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    BOOL CreateChartWindow(BOOL bActivate);
    HWND GetChartWindow() const { return m_hwndChart; }
    void SetCloseOnRelease(BOOL flag) { m_bCloseOnRelease = static_cast<int16_t>(flag ? 1 : 0); }
    BOOL GetCloseOnRelease() const { return m_bCloseOnRelease; }
    HRESULT NotifyContainer(int kind);

    ULONG m_cRef = 0;
    DestroyedFn m_lpfnDestroyed;
    ImpIPersistStorage* m_pPersistStorage = nullptr;
    ImpIPersistFile* m_pPersistFile = nullptr;
    ImpIExternalConnection* m_pExternalConnection = nullptr;
    IDataAdviseHolder* m_pDataAdviseHolder = nullptr;
    IOleAdviseHolder* m_pOleAdviseHolder = nullptr;
    IOleClientSite* m_pClientSite = nullptr;
    HWND m_hwndChart;
    int16_t m_bCloseOnRelease = 0;
    ImpIOleObject* m_pOleObject = nullptr;
    ImpIDataObject* m_pDataObject = nullptr;
    int16_t m_bSnapshot = 0;
};

// The chart object kept in a chart window's long 4, null when none.
Figure* GetChartFigure(HWND hwndChart);
// How many chart objects are alive (tests).
int LiveFigureCount();
