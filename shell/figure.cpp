/*
 * Ties a chart window to one reference-counted COM object and governs how the two part.
 * CreateChartWindow builds the sub-objects first, then the MDI window, and stores the object's
 * pointer in that window, where GetChartFigure finds it again. References taken through the
 * external-connection sub-object also count on the owner; when the owner's count reaches zero,
 * Release cuts the link to the window before deleting the object. NotifyContainer passes chart
 * events to the client site or advise holder, if one is present.
 */
#include "shell/figure.h"

#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "platform/mdi.h"
#include "platform/win.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"

#include <new>

namespace {
int liveFigures = 0;
// The one slot used to store, read and clear the object pointer; all three must agree on it.
constexpr int kFigureLong = 4;
} // namespace

int LiveFigureCount() { return liveFigures; }

Figure* GetChartFigure(HWND hwndChart) {
    // A handle whose window is already destroyed gives null, so callers need not check the window
    // first.
    if (!hwndChart || !IsWindow(hwndChart)) return nullptr;
    return reinterpret_cast<Figure*>(GetWindowLongPtr(hwndChart, kFigureLong));
}

// ---- the external connection -----------------------------------------------------------
HRESULT ImpIExternalConnection::QueryInterface(REFIID riid, void** ppv) {
    return m_pFigure->QueryInterface(riid, ppv);
}
// The sub-object's own count is only a tally: it never frees anything here. The owner's count
// decides the lifetime of both.
ULONG ImpIExternalConnection::AddRef() {
    ++m_cRef;
    return m_pFigure->AddRef();
}
ULONG ImpIExternalConnection::Release() {
    --m_cRef;
    return m_pFigure->Release();
}
DWORD ImpIExternalConnection::AddConnection(DWORD extconn, DWORD) {
    if (extconn & EXTCONN_STRONG) return ++m_cStrong;
    return 0;
}
// With two strong connections, the first release returns 1 and closes nothing; the second returns
// 0 and closes the object if the flag is set. The zero check keeps an unmatched release from
// wrapping the unsigned count.
DWORD ImpIExternalConnection::ReleaseConnection(DWORD extconn, DWORD, BOOL fLastReleaseCloses) {
    if (!(extconn & EXTCONN_STRONG) || !m_cStrong) return 0;
    const ULONG left = --m_cStrong;
    if (left == 0 && fLastReleaseCloses && m_pFigure->m_pOleObject) m_pFigure->m_pOleObject->Close(OLECLOSE_SAVEIFDIRTY);
    return left;
}

// ---- the chart object -------------------------------------------------------------------
Figure::Figure(DestroyedFn fnDestroyed) : m_lpfnDestroyed(fnDestroyed) { ++liveFigures; }

// Each member is cleared before its Release, so a call back into this object during that Release
// finds null instead of a pointer being given up. Sub-objects that were never created are null,
// which delete accepts.
Figure::~Figure() {
    // What the object holds of its containers goes with it.
    if (IOleClientSite* site = m_pClientSite) {
        m_pClientSite = nullptr;
        site->Release();
    }
    if (IOleAdviseHolder* holder = m_pOleAdviseHolder) {
        m_pOleAdviseHolder = nullptr;
        holder->Release();
    }
    if (IDataAdviseHolder* holder = m_pDataAdviseHolder) {
        m_pDataAdviseHolder = nullptr;
        holder->Release();
    }
    delete m_pPersistFile;
    delete m_pDataObject;
    delete m_pOleObject;
    delete m_pPersistStorage;
    delete m_pExternalConnection;
    --liveFigures;
}

HRESULT Figure::QueryInterface(REFIID riid, void** ppv) {
    *ppv = nullptr;
    IUnknown* found = nullptr;
    void* as = nullptr;
    // Two pointers are kept: the typed one is what the caller receives, the other is the one whose
    // AddRef is called, so a sub-object can keep its own tally.
    auto offer = [&](IUnknown* unk, void* typed) {
        found = unk;
        as = typed;
    };
    if (IsEqualGUID(riid, IID_IUnknown)) offer(this, static_cast<IUnknown*>(this));
    if (IsEqualGUID(riid, IID_IDataObject) && m_pDataObject)
        offer(m_pDataObject, static_cast<IDataObject*>(m_pDataObject));
    if (IsEqualGUID(riid, IID_IOleObject) && m_pOleObject) offer(m_pOleObject, static_cast<IOleObject*>(m_pOleObject));
    if (IsEqualGUID(riid, IID_IPersistStorage) && m_pPersistStorage)
        offer(m_pPersistStorage, static_cast<IPersistStorage*>(m_pPersistStorage));
    if (IsEqualGUID(riid, IID_IPersistFile) && m_pPersistFile)
        offer(m_pPersistFile, static_cast<IPersistFile*>(m_pPersistFile));
    if (IsEqualGUID(riid, IID_IExternalConnection) && m_pExternalConnection)
        offer(m_pExternalConnection, static_cast<IExternalConnection*>(m_pExternalConnection));
    if (!found) return E_NOINTERFACE;
    *ppv = as;
    found->AddRef();
    return S_OK;
}

ULONG Figure::AddRef() { return ++m_cRef; }

// The object may be gone when this returns 0, so callers must not touch it afterwards.
ULONG Figure::Release() {
    if (--m_cRef) return m_cRef;
    if (m_hwndChart && IsWindow(m_hwndChart)) {
        // The window no longer holds the object: its closing must not reach it again.
        if (GetChartFigure(m_hwndChart) == this) SetWindowLongPtr(m_hwndChart, kFigureLong, 0);
        // Posted, not sent: the window handles the close later, when the object no longer exists.
        // That is why its slot is cleared first.
        if (m_bCloseOnRelease) PostMessage(m_hwndChart, WM_CLOSE, 0, 0);
    }
    if (m_bSnapshot) lpSnapshotFigure = nullptr;
    // Runs before the delete, so LiveFigureCount still includes this object during the callback.
    if (m_lpfnDestroyed) m_lpfnDestroyed();
    delete this;
    return 0;
}

// On FALSE the sub-objects made so far stay in their members and are deleted with the object;
// nothing is undone here.
BOOL Figure::CreateChartWindow(BOOL bActivate) {
    if (!(m_pPersistStorage = NewPersistStorage(this))) return FALSE;
    if (!(m_pDataObject = NewDataObject(this))) return FALSE;
    if (!(m_pOleObject = NewOleObject(this))) return FALSE;
    if (!(m_pPersistFile = NewPersistFile(this))) return FALSE;
    if (SubObjectAllocationFails()) return FALSE;
    if (!(m_pExternalConnection = new (std::nothrow) ImpIExternalConnection(this))) return FALSE;

    MDICREATESTRUCT mcs;
    mcs.szClass = "KorboMain";
    mcs.szTitle = "Chart Window";
    mcs.hOwner = hInstance;
    mcs.style = IsIconic(hwndFrame) ? 0 : WS_MAXIMIZE;
    mcs.lParam = 0;
    // An invisible instance holds back the MDI client's drawing while the window is made. Both the
    // failure path and the normal end must turn it on again, or the client would stay unpainted.
    if (bInvisibleInstance) {
        m_bSnapshot = 1;
        SendMessage(hwndMDIClient, WM_SETREDRAW, FALSE, 0);
    }
    const LRESULT made = SendMessage(hwndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    m_hwndChart = HWND{static_cast<uint32_t>(made)};
    if (!m_hwndChart || !IsWindow(m_hwndChart)) {
        m_hwndChart = HWND{};
        if (bInvisibleInstance) SendMessage(hwndMDIClient, WM_SETREDRAW, TRUE, 0);
        ShowMessageById(hwndFrame, 118, 0);
        return FALSE;
    }
    SetWindowLongPtr(m_hwndChart, kFigureLong, reinterpret_cast<LONG_PTR>(this));
    if (!bInvisibleInstance) {
        if (bActivate) SendMessage(hwndMDIClient, WM_MDIACTIVATE, m_hwndChart.id, 0);
        // Under a minimized frame the window was created without WS_MAXIMIZE, so it is maximized
        // here instead.
        if (IsIconic(hwndFrame)) ShowWindow(m_hwndChart, SW_SHOWMAXIMIZED);
        return TRUE;
    }
    ShowWindow(m_hwndChart, SW_SHOWMINNOACTIVE);
    ShowWindow(m_hwndChart, SW_HIDE);
    EnableWindow(m_hwndChart, FALSE);
    SendMessage(hwndMDIClient, WM_SETREDRAW, TRUE, 0);
    return TRUE;
}

// Without a receiver the result is mostly twice the kind, such as 8 for kind 4; kinds 0 and 3 give
// 0. These are not negative, so SUCCEEDED accepts them and a caller must compare values to notice
// that nobody was told.
HRESULT Figure::NotifyContainer(int kind) {
    switch (kind) {
    case 0:
        return m_pOleAdviseHolder ? m_pOleAdviseHolder->SendOnSave() : 0;
    case 1:
        return m_pOleAdviseHolder ? m_pOleAdviseHolder->SendOnClose() : 2;
    case 2:
        LockCurrentChart();
        if (!m_pOleAdviseHolder || !bChartLocked || !lpSched) return 4;
        return m_pOleAdviseHolder->SendOnRename(static_cast<IMoniker*>(lpSched->m_pMoniker));
    case 3:
        return m_pClientSite ? m_pClientSite->SaveObject() : 0;
    case 4:
        return m_pDataAdviseHolder ? m_pDataAdviseHolder->SendOnDataChange(m_pDataObject, 0, 0) : 8;
    case 5:
        return m_pClientSite ? m_pClientSite->OnShowWindow(TRUE) : 10;
    case 6:
        return m_pClientSite ? m_pClientSite->OnShowWindow(FALSE) : 12;
    case 7:
        return m_pClientSite ? m_pClientSite->ShowObject() : 14;
    default:
        return kind;
    }
}
