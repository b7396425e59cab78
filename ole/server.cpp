/*
 * Makes the COM objects of the server and decides when the server may end. The factory creates a
 * chart object with its window and counts it in cObjects; each final release, failed creation or
 * released lock runs the test in DecrementObjectCount, which may ask the frame to close. OLE
 * methods work on one global current chart, so ChartSelection switches to the object's own chart
 * and back around a method. APPREC's destructor takes the registrations down before OLE itself.
 */
#include "ole/server.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "platform/mdi.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"
#include "shell/figure.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/startup.h"

#include <new>

namespace {
// Countdowns for forced failures; zero or less means that none is pending.
int failAt = 0;
int failFigureAt = 0;


// A creation that failed leaves the count as it was and still runs the shutdown test.
void balanceFailedCreation() {
    // Raising the count first makes the decrement neutral. With no objects it goes 0, 1, 0 and the
    // frame may be asked to close; with two it goes 2, 3, 2 and nothing happens.
    ++cObjects;
    DecrementObjectCount();
}
} // namespace

void FailSubObjectAllocation(int n) { failAt = n; }
void FailFigureAllocation(int n) { failFigureAt = n; }

bool FigureAllocationFails() {
    if (failFigureAt <= 0) return false;
    return --failFigureAt == 0;
}

bool SubObjectAllocationFails() {
    if (failAt <= 0) return false;
    // With failAt at 2 the first request lowers it to 1 and passes, the second reaches 0 and
    // fails, and later ones pass again because the countdown is spent.
    return --failAt == 0;
}

namespace {
template <typename T> T* newSub(Figure* owner) {
    if (SubObjectAllocationFails()) return nullptr;
    // The new part starts with a count of 0 and takes no reference on its owner; the owner also
    // serves as its outer IUnknown.
    return new (std::nothrow) T(owner, static_cast<IUnknown*>(owner));
}
} // namespace

ImpIPersistStorage* NewPersistStorage(Figure* owner) { return newSub<ImpIPersistStorage>(owner); }
ImpIDataObject* NewDataObject(Figure* owner) { return newSub<ImpIDataObject>(owner); }
ImpIOleObject* NewOleObject(Figure* owner) { return newSub<ImpIOleObject>(owner); }
ImpIPersistFile* NewPersistFile(Figure* owner) { return newSub<ImpIPersistFile>(owner); }

// ---- the class factory ------------------------------------------------------------------
HRESULT ImpIClassFactory::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG ImpIClassFactory::Release() {
    if (--m_cRef) return m_cRef;
    delete this;
    return 0;
}

HRESULT ImpIClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // An outer object is refused whatever interface it asks for.
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    Figure* figure = FigureAllocationFails() ? nullptr : new (std::nothrow) Figure(DecrementObjectCount);
    if (!figure) {
        balanceFailedCreation();
        return E_OUTOFMEMORY;
    }
    // Set only while the window is being made, and cleared before the result is tested, so a
    // failed creation does not leave it on.
    bCreatingEmbedded = 1;
    const BOOL made = figure->CreateChartWindow(TRUE);
    bCreatingEmbedded = 0;
    if (!made) {
        balanceFailedCreation();
        // The object never reached a window: it is freed here with its sub-objects.
        delete figure;
        return E_OUTOFMEMORY;
    }
    // The window's reference, counted once, as every chart window holds it.
    figure->AddRef();
    ++cObjects;
    // On success this adds the caller's reference to the window's, so the object stays alive while
    // either is held.
    const HRESULT hr = figure->QueryInterface(riid, ppvObject);
    if (FAILED(hr)) {
        // Nobody can reach a chart whose interface was refused: its window closes, and
        // the window's final release of the object runs the shutdown test.
        const HWND window = figure->GetChartWindow();
        // SendMessage returns after the close was handled, so the object may be gone by then;
        // figure is not used below this line.
        if (IsWindow(window)) SendMessage(window, WM_CLOSE, 0, 0);
        *ppvObject = nullptr;
        return hr;
    }
    return S_OK;
}

HRESULT ImpIClassFactory::LockServer(BOOL fLock) {
    if (fLock) {
        ++cLocks;
    } else {
        --cLocks;
        // The lock count must drop first, because the shutdown test reads it. The object count
        // ends unchanged: releasing the last lock with no objects left can close the server.
        balanceFailedCreation();
    }
    return S_OK;
}

// ---- the drop target ----------------------------------------------------------------------
HRESULT ImpIDropTarget::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *ppv = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}
ULONG ImpIDropTarget::Release() {
    if (--m_cRef) return m_cRef;
    // Data still held from an unfinished drag is given back before the target is deleted.
    if (m_pDragData) m_pDragData->Release();
    delete this;
    return 0;
}

ImpIClassFactory* NewClassFactory() {
    if (SubObjectAllocationFails()) return nullptr;
    return new (std::nothrow) ImpIClassFactory();
}
ImpIDropTarget* NewDropTarget(HWND hwnd) {
    if (SubObjectAllocationFails()) return nullptr;
    return new (std::nothrow) ImpIDropTarget(hwnd);
}

// ---- the object count ---------------------------------------------------------------------
void DecrementObjectCount() {
    --cObjects;
    // The close is posted, not sent, so the release that led here finishes before the frame
    // handles the message. A program under user control stays open even with no objects.
    if (cObjects == 0 && cLocks == 0 && hwndServerFrame && IsWindow(hwndServerFrame) && !bUserControl)
        PostMessage(hwndServerFrame, WM_CLOSE, 0, 0);
}

// ---- the two conventions ------------------------------------------------------------------
ChartSelection::ChartSelection(Figure* figure) : savedWindow_(hwndCurrentChart), wasLocked_(bChartLocked != 0) {
    // The caller's lock is dropped before the current window changes; wasLocked_ has already
    // recorded it. On an early return below, the chart stays unlocked until the destructor runs.
    if (bChartLocked) UnlockCurrentChart();
    const HWND window = figure ? figure->GetChartWindow() : HWND{};
    // A container may hold the object after its window closed: then there is no chart.
    if (!window || !IsWindow(window) || GetChartFigure(window) != figure) return;
    hwndCurrentChart = window;
    LockCurrentChart();
    if (bChartLocked && lpSched) chart_ = lpSched;
}

ChartSelection::~ChartSelection() {
    // The reverse order of the constructor: unlock this chart, restore the window, then lock again
    // only if the caller had a lock and its window still exists. Selections can therefore nest
    // like a stack.
    if (bChartLocked) UnlockCurrentChart();
    hwndCurrentChart = savedWindow_;
    if (wasLocked_ && savedWindow_ && IsWindow(savedWindow_)) LockCurrentChart();
}

void RefreshChart() {
    bRedoHeadings = 1;
    bRedoLineLayout = 1;
    bRedoGridLines = 1;
    LockChartBlocks();
    NormalizeLineCount(1);
    // Tested after the line count is normalized, because the page's first and last lines are read
    // through lpSched.
    if (bChartLocked && lpSched) LayoutTaskLines(lpSched->nPageFirstLine, lpSched->nPageLastLine);
    UnlockChartBlocks();
    InvalidateChart();
}

// ---- shutdown -----------------------------------------------------------------------------
APPREC::~APPREC() {
    if (bOleAvailable) {
        if (ImpIDropTarget* target = theProgram.lpFrameDropTarget) {
            // Drag and drop is revoked and the external lock removed while the target is still
            // referenced; the global is cleared before the last use of the pointer.
            RevokeDragDrop(m_hwndFrame);
            CoLockObjectExternal(target, FALSE, TRUE);
            theProgram.lpFrameDropTarget = nullptr;
            target->Release();
        }
        // The class object is revoked before the factory's reference is dropped, so COM no longer
        // hands it out. OleUninitialize comes last because the calls above need OLE running.
        if (m_dwRegisterClass) CoRevokeClassObject(m_dwRegisterClass);
        if (m_lpClassFactory) m_lpClassFactory->Release();
        if (m_bOleInitialized) OleUninitialize();
    }
}
