// The chart's file moniker, its display name and its running registration; the client
// site and the moniker operations of the OLE object.
#include "ole/server.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/oleui.h"
#include "platform/win.h"
#include "shell/figure.h"
#include "shell/program_state.h"

namespace {

IMoniker* monikerOf(const SCHED& s) {
    return static_cast<IMoniker*>(s.m_pMoniker);
}

void revoke(SCHED& s) {
    if (!s.m_dwRegROT) return;
    DWORD reg = static_cast<DWORD>(s.m_dwRegROT);
    OleuiRevokeAsRunning(&reg);
    s.m_dwRegROT = 0;
}

void registerAs(SCHED& s, Figure* figure, IMoniker* pmk) {
    DWORD reg = 0;
    OleuiRegisterAsRunning(static_cast<IUnknown*>(figure), pmk, &reg);
    s.m_dwRegROT = static_cast<int32_t>(reg);
}

} // namespace

void ReplaceFileMoniker(const char* path) {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    revoke(s);
    if (s.m_pMoniker) {
        monikerOf(s)->Release();
        s.m_pMoniker = nullptr;
    }
    if (path) {
        IMoniker* pmk = nullptr;
        if (CreateFileMoniker(path, &pmk) == S_OK && pmk) s.m_pMoniker = pmk;
    }
}

void SetChartMoniker(const char* path) {
    if (!bOleAvailable) return;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    ReplaceFileMoniker(path);
    SCHED& s = *lpSched;
    Figure* figure = GetChartFigure(s.hwndChart);
    if (!path || !s.m_pMoniker || !figure) return;
    registerAs(s, figure, monikerOf(s));
    figure->NotifyContainer(2);
    // The container's notice may have reached other charts: this one is current again.
    LockCurrentChart();
    if (!bChartLocked || lpSched != &s) return;
    if (s.m_pMonikerDisplayName) {
        IMalloc* m = nullptr;
        if (CoGetMalloc(MEMCTX_TASK, &m) == S_OK && m) {
            m->Free(s.m_pMonikerDisplayName);
            m->Release();
        }
        s.m_pMonikerDisplayName = nullptr;
    }
    IBindCtx* pbc = nullptr;
    if (CreateBindCtx(0, &pbc) == S_OK && pbc) {
        char* name = nullptr;
        if (monikerOf(s)->GetDisplayName(pbc, nullptr, &name) == S_OK)
            s.m_pMonikerDisplayName = name;
        pbc->Release();
    }
}

// ---- the OLE object's site and monikers -------------------------------------------------
HRESULT ImpIOleObject::SetClientSite(IOleClientSite* pClientSite) {
    IOleClientSite* old = m_pFigure->m_pClientSite;
    m_pFigure->m_pClientSite = pClientSite;
    if (pClientSite) pClientSite->AddRef();
    if (old) old->Release();
    return S_OK;
}

HRESULT ImpIOleObject::GetClientSite(IOleClientSite** ppClientSite) {
    if (!ppClientSite) return E_POINTER;
    *ppClientSite = m_pFigure->m_pClientSite;
    if (*ppClientSite) (*ppClientSite)->AddRef();
    return S_OK;
}

HRESULT ImpIOleObject::SetMoniker(DWORD, IMoniker*) {
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return E_FAIL;
    revoke(*s);
    IOleClientSite* site = m_pFigure->m_pClientSite;
    if (!site) return E_FAIL;
    IMoniker* pmk = nullptr;
    const HRESULT hr = site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &pmk);
    if (SUCCEEDED(hr) && pmk) {
        registerAs(*s, m_pFigure, pmk);
        pmk->Release();
    }
    return hr;
}

HRESULT ImpIOleObject::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    if (!ppmk) return E_POINTER;
    *ppmk = nullptr;
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return E_FAIL;
    if (IMoniker* own = monikerOf(*s)) {
        own->AddRef();
        *ppmk = own;
        return S_OK;
    }
    IOleClientSite* site = m_pFigure->m_pClientSite;
    if (!site) return E_FAIL;
    const HRESULT hr = site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, ppmk);
    if (FAILED(hr) && *ppmk) *ppmk = nullptr;
    return hr;
}
