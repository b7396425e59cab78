// The OLE object's operations besides its site and monikers: the container's names, the
// close with its question, the verbs, the user types, the size, the status and the
// advise sinks.
#include "ole/data_transfer.h"
#include "ole/server.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "files/file_commands.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "render/chart_units.h"
#include "shell/figure.h"
#include "shell/frame_state.h"

#include <cstring>

namespace {

constexpr size_t kNameField = 40;
constexpr size_t kNameKept = 38;
constexpr DWORD kStatusBits = 0x220;
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_OPEN = -1;
constexpr LONG OLEIVERB_SHOW = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr DWORD USERCLASSTYPE_FULL = 1;
constexpr DWORD USERCLASSTYPE_SHORT = 2;
constexpr DWORD USERCLASSTYPE_APPNAME = 3;

void setName(char (&field)[kNameField], const char* given, const char* fallback) {
    std::memset(field, 0, sizeof field);
    std::strcpy(field, fallback);
    if (given && *given) {
        std::memset(field, 0, sizeof field);
        std::strncpy(field, given, kNameKept);
    }
}

} // namespace

HRESULT ImpIOleObject::SetHostNames(const char* szContainerApp, const char* szContainerObj) {
    const HWND window = m_pFigure->GetChartWindow();
    if (!window || !IsWindow(window)) return S_OK;
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return S_OK;
    setName(s->szContainerName, szContainerApp, "Container");
    setName(s->szObjectName, szContainerObj, "Object");
    SetChartWindowTitle(s->hwndChart);
    return S_OK;
}

HRESULT ImpIOleObject::Close(DWORD dwSaveOption) {
    // The object counts as modified whatever bModified says.
    bool save = dwSaveOption == OLECLOSE_SAVEIFDIRTY;
    if (dwSaveOption == OLECLOSE_PROMPTSAVE) {
        const int answer = MessageBox(m_pFigure->GetChartWindow(), "Schedule has been modified.  Update now?",
                                      "Korbo", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return OLE_E_PROMPTSAVECANCELLED;
        save = answer == IDYES;
    }
    if (save) {
        m_pFigure->NotifyContainer(3);
        m_pFigure->NotifyContainer(0);
    }
    const HWND window = m_pFigure->GetChartWindow();
    if (window && IsWindow(window)) PostMessage(window, WM_CLOSE, 0, 0);
    return S_OK;
}

HRESULT ImpIOleObject::InitFromData(IDataObject*, BOOL, DWORD) {
    return E_NOTIMPL;
}

HRESULT ImpIOleObject::GetClipboardData(DWORD, IDataObject** ppDataObject) {
    if (!ppDataObject) return E_POINTER;
    *ppDataObject = nullptr;
    IDataObject* data = nullptr;
    {
        ChartSelection selection(m_pFigure);
        if (selection.chart()) data = CreateChartSnapshot();
    }
    if (!data) return E_FAIL;
    *ppDataObject = data;
    return S_OK;
}

HRESULT ImpIOleObject::DoVerb(LONG iVerb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) {
    if (iVerb == OLEIVERB_HIDE) {
        ShowWindow(hwndFrame, SW_HIDE);
        m_pFigure->NotifyContainer(6);
        return S_OK;
    }
    ShowWindow(hwndFrame, SW_SHOWNORMAL);
    SetFocus(hwndFrame);
    SetActiveWindow(hwndFrame);
    SetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    m_pFigure->NotifyContainer(7);
    m_pFigure->NotifyContainer(5);
    const bool known = iVerb == OLEIVERB_SHOW || iVerb == OLEIVERB_OPEN || iVerb == OLEIVERB_PRIMARY || iVerb == 1;
    return known ? S_OK : OLEOBJ_S_INVALIDVERB;
}

HRESULT ImpIOleObject::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) {
    if (ppEnumOleVerb) *ppEnumOleVerb = nullptr;
    return OLE_S_USEREG;
}

HRESULT ImpIOleObject::Update() {
    return S_OK;
}

HRESULT ImpIOleObject::IsUpToDate() {
    return S_FALSE;
}

HRESULT ImpIOleObject::GetUserClassID(CLSID* pClsid) {
    if (!pClsid) return E_POINTER;
    *pClsid = CLSID_KorboChart;
    return S_OK;
}

HRESULT ImpIOleObject::GetUserType(DWORD dwFormOfType, char** pszUserType) {
    const char* text = nullptr;
    if (dwFormOfType == USERCLASSTYPE_FULL || dwFormOfType == USERCLASSTYPE_APPNAME) text = "Korbo Schedule";
    if (dwFormOfType == USERCLASSTYPE_SHORT) text = "Schedule";
    if (!text || !pszUserType) return OLE_S_USEREG;
    *pszUserType = nullptr;
    IMalloc* shared = nullptr;
    if (CoGetMalloc(MEMCTX_SHARED, &shared) != S_OK || !shared) return OLE_S_USEREG;
    const size_t len = std::strlen(text) + 1;
    char* block = static_cast<char*>(shared->Alloc(static_cast<ULONG>(len)));
    shared->Release();
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, text, len);
    *pszUserType = block;
    return S_OK;
}

HRESULT ImpIOleObject::SetExtent(DWORD, SIZEL*) {
    return E_NOTIMPL;
}

HRESULT ImpIOleObject::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (!(dwDrawAspect & DVASPECT_CONTENT) || !psizel) return E_FAIL;
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return E_FAIL;
    psizel->cx = TruncToLong(s->dChartWidth * 2540);
    psizel->cy = TruncToLong(s->dChartHeight * 2540);
    return S_OK;
}

HRESULT ImpIOleObject::Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) {
    if (!m_pFigure->m_pOleAdviseHolder) {
        const HRESULT hr = CreateOleAdviseHolder(&m_pFigure->m_pOleAdviseHolder);
        if (hr != S_OK || !m_pFigure->m_pOleAdviseHolder) {
            m_pFigure->m_pOleAdviseHolder = nullptr;
            return FAILED(hr) ? hr : E_OUTOFMEMORY;
        }
    }
    return m_pFigure->m_pOleAdviseHolder->Advise(pAdvSink, pdwConnection);
}

HRESULT ImpIOleObject::Unadvise(DWORD dwConnection) {
    if (!m_pFigure->m_pOleAdviseHolder) return E_FAIL;
    return m_pFigure->m_pOleAdviseHolder->Unadvise(dwConnection);
}

HRESULT ImpIOleObject::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
    if (!m_pFigure->m_pOleAdviseHolder) {
        if (ppenumAdvise) *ppenumAdvise = nullptr;
        return E_FAIL;
    }
    return m_pFigure->m_pOleAdviseHolder->EnumAdvise(ppenumAdvise);
}

HRESULT ImpIOleObject::GetMiscStatus(DWORD, DWORD* pdwStatus) {
    if (pdwStatus) *pdwStatus = kStatusBits;
    return S_OK;
}

HRESULT ImpIOleObject::SetColorScheme(LOGPALETTE*) {
    return E_NOTIMPL;
}
