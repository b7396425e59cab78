// Drag and drop of charts: the drag's source, and the frame's target, which accepts only
// our own charts and opens a dropped one as a new chart window.
#include "ole/data_transfer.h"
#include "ole/server.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/printer_setup.h"
#include "platform/mem.h"
#include "platform/oleui.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"
#include "shell/figure.h"

#include <new>

namespace {

constexpr DWORD MK_LBUTTON_STATE = 1;

FORMATETC formatOf(UINT cf, DWORD tymed) {
    FORMATETC f;
    f.cfFormat = cf;
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = tymed;
    return f;
}

void balanceFailedCreation() {
    ++cObjects;
    DecrementObjectCount();
}

// The class id of a descriptor block: false for a block too small to hold the fixed
// header, or whose size field is below it or beyond the block.
bool descriptorClass(HGLOBAL block, CLSID* out) {
    const DWORD size = GlobalSize(block);
    const auto* p = static_cast<const BYTE*>(GlobalLock(block));
    if (!p) return false;
    bool ok = false;
    if (size >= kDescriptorAspectAt) {
        const uint32_t cb = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        if (cb >= kDescriptorAspectAt && cb <= size) {
            *out = GuidFromBytes(p + kDescriptorClassAt);
            ok = true;
        }
    }
    GlobalUnlock(block);
    return ok;
}

} // namespace

// ---- the drop source ------------------------------------------------------------------------
HRESULT ImpIDropSource::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDropSource)) return E_NOINTERFACE;
    *ppv = static_cast<IDropSource*>(this);
    AddRef();
    return S_OK;
}

ULONG ImpIDropSource::Release() {
    const ULONG left = m_cRef ? --m_cRef : 0;
    if (left == 0) delete this;
    return left;
}

HRESULT ImpIDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
    if (fEscapePressed) return DRAGDROP_S_CANCEL;
    if (grfKeyState & MK_LBUTTON_STATE) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT ImpIDropSource::GiveFeedback(DWORD) {
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

ImpIDropSource* NewDropSource() {
    return bFailDropSource ? nullptr : new (std::nothrow) ImpIDropSource();
}

// ---- what a dragged data object holds -------------------------------------------------------
BOOL IsOwnChartData(IDataObject* pDataObject) {
    if (!pDataObject) return FALSE;
    FORMATETC descriptor = formatOf(cfObjectDescriptor, TYMED_HGLOBAL);
    if (pDataObject->QueryGetData(&descriptor) != S_OK) return FALSE;
    STGMEDIUM medium;
    const HGLOBAL block = OleuiGetObjectDescriptorFromData(pDataObject, &medium, &cfObjectDescriptor);
    if (!block) return FALSE;
    CLSID clsid;
    BOOL ours = FALSE;
    if (descriptorClass(block, &clsid) && IsEqualGUID(clsid, CLSID_KorboChart)) {
        FORMATETC embed = formatOf(cfEmbedSource, TYMED_ISTORAGE);
        ours = pDataObject->QueryGetData(&embed) == S_OK ? TRUE : FALSE;
    }
    GlobalFree(block);
    return ours;
}

BOOL OpenDroppedChart(IDataObject* pDataObject) {
    if (!pDataObject) return FALSE;
    FORMATETC embed = formatOf(cfEmbedSource, TYMED_ISTORAGE);
    STGMEDIUM medium;
    if (pDataObject->GetData(&embed, &medium) != S_OK) return FALSE;
    if (medium.tymed != TYMED_ISTORAGE || !medium.pstg) {
        ReleaseStgMedium(&medium);
        return FALSE;
    }
    const HWND previous = hwndCurrentChart;
    const bool wasLocked = bChartLocked != 0;
    if (bChartLocked) UnlockCurrentChart();
    Figure* figure = FigureAllocationFails() ? nullptr : new (std::nothrow) Figure(DecrementObjectCount);
    if (!figure || !figure->CreateChartWindow(TRUE)) {
        balanceFailedCreation();
        // Never reached a window: freed here with its sub-objects.
        delete figure;
        ReleaseStgMedium(&medium);
        hwndCurrentChart = previous;
        if (wasLocked && previous && IsWindow(previous)) LockCurrentChart();
        return FALSE;
    }
    // The window's reference.
    figure->AddRef();
    ++cObjects;
    figure->m_pDataObject->SetData(&embed, &medium, FALSE);
    ReleaseStgMedium(&medium);

    if (bChartLocked) UnlockCurrentChart();
    hwndCurrentChart = figure->GetChartWindow();
    LockCurrentChart();
    if (bChartLocked && lpSched) {
        // The dropped chart takes its orientation as a chart opened from a file does.
        if (hPrinterDevMode) {
            GlobalFree(hPrinterDevMode);
            hPrinterDevMode = HGLOBAL{};
        }
        ApplyChartOrientation();
        LockCurrentChart();
    }
    if (bChartLocked && lpSched) {
        bRedoHeadings = bRedoLineLayout = bRedoGridLines = 1;
        LockChartBlocks();
        NormalizeLineCount(1);
        LayoutTaskLines(lpSched->nPageFirstLine, lpSched->nPageLastLine);
        UnlockChartBlocks();
        InvalidateChart();
        UnlockCurrentChart();
    }
    hwndCurrentChart = previous;
    if (wasLocked && previous && IsWindow(previous)) LockCurrentChart();
    return TRUE;
}

// ---- the drop target ------------------------------------------------------------------------
HRESULT ImpIDropTarget::DragEnter(IDataObject* pDataObj, DWORD, POINTL, DWORD* pdwEffect) {
    if (m_pDragData) {
        m_pDragData->Release();
        m_pDragData = nullptr;
    }
    if (pdwEffect) *pdwEffect = DROPEFFECT_NONE;
    if (IsOwnChartData(pDataObj)) {
        if (pdwEffect) *pdwEffect = DROPEFFECT_COPY;
        m_pDragData = pDataObj;
        m_pDragData->AddRef();
    }
    return S_OK;
}

HRESULT ImpIDropTarget::DragOver(DWORD, POINTL, DWORD* pdwEffect) {
    if (pdwEffect) *pdwEffect = m_pDragData ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT ImpIDropTarget::DragLeave() {
    if (m_pDragData) {
        m_pDragData->Release();
        m_pDragData = nullptr;
    }
    return S_OK;
}

HRESULT ImpIDropTarget::Drop(IDataObject* pDataObj, DWORD, POINTL, DWORD* pdwEffect) {
    if (pdwEffect) *pdwEffect = DROPEFFECT_NONE;
    if (!m_pDragData) return E_FAIL;
    m_pDragData->Release();
    m_pDragData = nullptr;
    if (!OpenDroppedChart(pDataObj)) return E_FAIL;
    if (pdwEffect) *pdwEffect = DROPEFFECT_COPY;
    return S_OK;
}
