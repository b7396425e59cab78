// The snapshot: a copy of the current chart in a hidden, disabled chart window with a
// document object of its own, which is what the clipboard, a drag and a container get.
#include "ole/data_transfer.h"
#include "ole/server.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/oleui.h"
#include "platform/storage.h"
#include "platform/win.h"
#include "render/redo_flags.h"
#include "shell/figure.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD kTempStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;

// A creation that failed leaves the count as it was and still runs the shutdown test.
void balanceFailedCreation() {
    ++cObjects;
    DecrementObjectCount();
}

void makeCurrent(HWND window) {
    if (bChartLocked) UnlockCurrentChart();
    hwndCurrentChart = window;
    if (window && IsWindow(window)) LockCurrentChart();
}

// The snapshot's own copy of the display name, from the task allocator.
void* copyName(const void* name) {
    if (!name) return nullptr;
    IMalloc* task = nullptr;
    if (CoGetMalloc(MEMCTX_TASK, &task) != S_OK || !task) return nullptr;
    const size_t len = std::strlen(static_cast<const char*>(name)) + 1;
    void* copy = task->Alloc(static_cast<ULONG>(len));
    task->Release();
    if (copy) std::memcpy(copy, name, len);
    return copy;
}

// The copied chart into a temporary storage as an embedded chart; null when it failed.
IStorage* copyOfChart(HWND copied) {
    Figure* source = GetChartFigure(copied);
    if (!source || !source->m_pPersistStorage) return nullptr;
    IStorage* stg = OleuiCreateTempStorage(TRUE, kTempStorageMode);
    if (!stg) return nullptr;
    const HRESULT hr = source->m_pPersistStorage->Save(stg, FALSE);
    bRedoLineLayout = 1;
    if (hr != S_OK) {
        stg->Release();
        return nullptr;
    }
    return stg;
}

} // namespace

IDataObject* CreateChartSnapshot() {
    if (!bChartLocked || !lpSched) return nullptr;
    // 1. The copy-source record, the page, the copied window.
    SCHED& copied = *lpSched;
    std::memcpy(szCopySourcePath, copied.szFileName, sizeof szCopySourcePath);
    szCopySourcePath[sizeof szCopySourcePath - 1] = '\0';
    pmkCopySource = copied.m_pMoniker;
    lpszCopySourceName = copied.m_pMonikerDisplayName;
    const int16_t page = copied.nCurPage;
    const HWND copiedWindow = hwndCurrentChart;
    UnlockCurrentChart();

    // 2-4. The document object and its hidden window.
    bInvisibleInstance = 1;
    Figure* figure = FigureAllocationFails() ? nullptr : new (std::nothrow) Figure(DecrementObjectCount);
    if (!figure || !figure->CreateChartWindow(FALSE)) {
        bInvisibleInstance = 0;
        balanceFailedCreation();
        // An object that never reached a window is freed here with its sub-objects.
        delete figure;
        pmkCopySource = nullptr;
        lpszCopySourceName = nullptr;
        makeCurrent(copiedWindow);
        return nullptr;
    }

    // 5. The caller's reference; the window closes at the last release.
    figure->AddRef();
    figure->SetCloseOnRelease(TRUE);
    ++cObjects;
    // Only remembered: the references belong to whoever holds the snapshot.
    lpSnapshotFigure = figure;

    // 6. The copy source into the snapshot's chart: its own moniker reference and its own
    // copy of the name, given up as any chart gives them up.
    hwndCurrentChart = figure->GetChartWindow();
    if (!bChartLocked) LockCurrentChart();
    if (bChartLocked && lpSched) {
        SCHED& snap = *lpSched;
        if (pmkCopySource) static_cast<IMoniker*>(pmkCopySource)->AddRef();
        snap.m_pMoniker = pmkCopySource;
        snap.m_pMonikerDisplayName = copyName(lpszCopySourceName);
        std::memcpy(snap.szFileName, szCopySourcePath, sizeof snap.szFileName);
        snap.nCurPage = page;
    }
    bInvisibleInstance = 0;
    pmkCopySource = nullptr;
    lpszCopySourceName = nullptr;
    makeCurrent(copiedWindow);

    // 7-8. The copy, read by the snapshot from the storage, which it releases.
    if (IStorage* stg = copyOfChart(copiedWindow)) {
        FORMATETC f;
        f.cfFormat = cfEmbedSource;
        f.ptd = nullptr;
        f.dwAspect = DVASPECT_CONTENT;
        f.lindex = -1;
        f.tymed = TYMED_ISTORAGE;
        STGMEDIUM medium;
        medium.tymed = TYMED_ISTORAGE;
        medium.pstg = stg;
        medium.pUnkForRelease = nullptr;
        figure->m_pDataObject->SetData(&f, &medium, TRUE);
    }

    // 9. The copied chart current and focused again.
    makeCurrent(copiedWindow);
    if (copiedWindow && IsWindow(copiedWindow)) SetFocus(copiedWindow);
    return figure->m_pDataObject;
}
