#include "ole/server.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"
#include "shell/figure.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/startup.h"

#include <new>

namespace {
int failAt = 0;
} // namespace

void FailSubObjectAllocation(int n) { failAt = n; }

bool SubObjectAllocationFails() {
    if (failAt <= 0) return false;
    return --failAt == 0;
}

namespace {
template <typename T> T* newSub(Figure* owner) {
    if (SubObjectAllocationFails()) return nullptr;
    return new (std::nothrow) T(owner, static_cast<IUnknown*>(owner));
}
} // namespace

ImpIPersistStorage* NewPersistStorage(Figure* owner) { return newSub<ImpIPersistStorage>(owner); }
ImpIDataObject* NewDataObject(Figure* owner) { return newSub<ImpIDataObject>(owner); }
ImpIOleObject* NewOleObject(Figure* owner) { return newSub<ImpIOleObject>(owner); }
ImpIPersistFile* NewPersistFile(Figure* owner) { return newSub<ImpIPersistFile>(owner); }

HRESULT ImpIClassFactory::QueryInterface(REFIID riid, void** ppv) {
    *ppv = nullptr;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
        *ppv = this;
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
HRESULT ImpIDropTarget::QueryInterface(REFIID riid, void** ppv) {
    *ppv = nullptr;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDropTarget)) {
        *ppv = this;
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}
ULONG ImpIDropTarget::Release() {
    if (--m_cRef) return m_cRef;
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

void DecrementObjectCount() {
    --cObjects;
    if (cObjects == 0 && cLocks == 0 && !bUserControl && hwndFrame && IsWindow(hwndFrame))
        PostMessage(hwndFrame, WM_CLOSE, 0, 0);
}

std::vector<std::string>& ChartMonikerRequests() {
    static std::vector<std::string> requests;
    return requests;
}

void SetChartMoniker() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    ChartMonikerRequests().emplace_back(lpSched->szFileName);
}

APPREC::~APPREC() {
    if (bOleAvailable) {
        if (ImpIDropTarget* target = theProgram.lpFrameDropTarget) {
            RevokeDragDrop(m_hwndFrame);
            CoLockObjectExternal(target, FALSE, TRUE);
            theProgram.lpFrameDropTarget = nullptr;
            target->Release();
        }
        if (m_dwRegisterClass) CoRevokeClassObject(m_dwRegisterClass);
        if (m_lpClassFactory) m_lpClassFactory->Release();
        if (m_bOleInitialized) OleUninitialize();
    }
}
