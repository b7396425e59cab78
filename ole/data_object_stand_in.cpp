// The data object's operations, which data transfer builds: until then each answers
// E_NOTIMPL and gives nothing.
#include "ole/server.h"

HRESULT ImpIDataObject::GetData(FORMATETC*, STGMEDIUM*) {
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::QueryGetData(FORMATETC*) {
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) {
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** ppenumFormatEtc) {
    if (ppenumFormatEtc) *ppenumFormatEtc = nullptr;
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD* pdwConnection) {
    if (pdwConnection) *pdwConnection = 0;
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::DUnadvise(DWORD) {
    return E_NOTIMPL;
}
HRESULT ImpIDataObject::EnumDAdvise(IEnumSTATDATA** ppenumAdvise) {
    if (ppenumAdvise) *ppenumAdvise = nullptr;
    return E_NOTIMPL;
}
