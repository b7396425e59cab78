#include "ole/data_transfer_stand_in.h"

HRESULT ImpIDropSource::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_FAIL;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDropSource)) return E_NOINTERFACE;
    *ppv = static_cast<IDropSource*>(this);
    AddRef();
    return S_OK;
}

ULONG ImpIDropSource::Release() {
    const ULONG left = refs_ ? --refs_ : 0;
    if (left == 0) delete this;
    return left;
}

ImpIDropSource* NewDropSource() { return bFailDropSource ? nullptr : new ImpIDropSource(); }

IDataObject* CreateChartSnapshot() {
    ++nSnapshotCalls;
    if (lpSnapshotAnswer) lpSnapshotAnswer->AddRef();
    return lpSnapshotAnswer;
}

std::vector<IDataObject*>& OleClipboardCalls() {
    static std::vector<IDataObject*> calls;
    return calls;
}

HRESULT OleSetClipboard(IDataObject* pDataObject) {
    OleClipboardCalls().push_back(pDataObject);
    return S_OK;
}

std::vector<DragLoopCall>& DragLoopCalls() {
    static std::vector<DragLoopCall> calls;
    return calls;
}

HRESULT DoDragDrop(IDataObject* pDataObject, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect) {
    DragLoopCalls().push_back({pDataObject, pDropSource, dwOKEffects});
    if (pdwEffect) *pdwEffect = DROPEFFECT_COPY;
    return DRAGDROP_S_DROP;
}
