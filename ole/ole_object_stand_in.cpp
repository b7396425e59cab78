// The OLE object's operations that data transfer builds: until then each answers
// E_NOTIMPL, and Close counts its calls so that the external connection's closing can be
// seen.
#include "ole/server.h"

namespace {
// Counts Close calls since the last reset. These two values belong to the whole program, not to
// one object, so closings of different charts add up here.
int closeCalls = 0;
DWORD lastCloseOption = 0;
} // namespace

// Read this together with OleObjectLastCloseOption: an option of 0 may mean no call yet or a Close
// called with 0, and the count tells the two apart.
int OleObjectCloseCalls() {
    return closeCalls;
}
DWORD OleObjectLastCloseOption() {
    return lastCloseOption;
}
void ResetOleObjectCloseCalls() {
    closeCalls = 0;
    lastCloseOption = 0;
}

HRESULT ImpIOleObject::SetHostNames(const char*, const char*) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::Close(DWORD dwSaveOption) {
    // The call is recorded before the refusal, so it counts although the caller gets E_NOTIMPL.
    // Two closings with options 0 and 1 leave a count of 2 and a last option of 1.
    ++closeCalls;
    lastCloseOption = dwSaveOption;
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::InitFromData(IDataObject*, BOOL, DWORD) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::GetClipboardData(DWORD, IDataObject** ppDataObject) {
    // COM callers expect an out pointer to be null after a failure, so it is cleared before the
    // refusal; a null ppDataObject is tolerated.
    if (ppDataObject) *ppDataObject = nullptr;
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::DoVerb(LONG, MSG*, IOleClientSite*, LONG, HWND, const RECT*) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) {
    if (ppEnumOleVerb) *ppEnumOleVerb = nullptr;
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::Update() {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::IsUpToDate() {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::GetUserClassID(CLSID*) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::GetUserType(DWORD, char**) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::SetExtent(DWORD, SIZEL*) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::GetExtent(DWORD, SIZEL*) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::Advise(IAdviseSink*, DWORD* pdwConnection) {
    // Zero is the value COM uses for no advise connection, so the caller keeps no number that it
    // might later pass to Unadvise.
    if (pdwConnection) *pdwConnection = 0;
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::Unadvise(DWORD) {
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
    if (ppenumAdvise) *ppenumAdvise = nullptr;
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::GetMiscStatus(DWORD, DWORD* pdwStatus) {
    if (pdwStatus) *pdwStatus = 0;
    return E_NOTIMPL;
}
HRESULT ImpIOleObject::SetColorScheme(LOGPALETTE*) {
    return E_NOTIMPL;
}
