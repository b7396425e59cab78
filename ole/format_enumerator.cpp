// The enumerator over a data object's offered formats: its own copy of the entries, and
// a reference on the chart object that keeps it alive while the enumerator lives.
#include "ole/data_transfer.h"

#include <algorithm>
#include <new>

namespace {
int failEnumAt = 0;
bool enumeratorFails() {
    if (failEnumAt <= 0) return false;
    return --failEnumAt == 0;
}
} // namespace

void FailEnumeratorAllocation(int n) { failEnumAt = n; }

ImpIEnumFORMATETC* NewFormatEnumerator(IUnknown* owner, const FORMATETC* formats, ULONG count) {
    if (enumeratorFails()) return nullptr;
    auto* e = new (std::nothrow) ImpIEnumFORMATETC();
    if (!e) return nullptr;
    if (count) {
        e->m_lpFormats = new (std::nothrow) FORMATETC[count];
        if (!e->m_lpFormats) {
            delete e;
            return nullptr;
        }
        std::copy(formats, formats + count, e->m_lpFormats);
    }
    e->m_cFormats = count;
    e->m_pUnkRef = owner;
    return e;
}

ImpIEnumFORMATETC::~ImpIEnumFORMATETC() { delete[] m_lpFormats; }

HRESULT ImpIEnumFORMATETC::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumFORMATETC)) return E_NOINTERFACE;
    *ppv = static_cast<IEnumFORMATETC*>(this);
    AddRef();
    return S_OK;
}

ULONG ImpIEnumFORMATETC::AddRef() {
    ++m_cRef;
    if (m_pUnkRef) m_pUnkRef->AddRef();
    return m_cRef;
}

ULONG ImpIEnumFORMATETC::Release() {
    const ULONG left = --m_cRef;
    // The owner may go with this release: nothing of it is touched after.
    IUnknown* owner = m_pUnkRef;
    if (left == 0) delete this;
    if (owner) owner->Release();
    return left;
}

HRESULT ImpIEnumFORMATETC::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) {
    if (!m_lpFormats) return S_FALSE;
    if (pceltFetched) *pceltFetched = 0;
    if (!rgelt || m_iCur >= m_cFormats) return S_FALSE;
    ULONG copied = 0;
    while (m_iCur < m_cFormats && copied < celt) rgelt[copied++] = m_lpFormats[m_iCur++];
    if (pceltFetched) *pceltFetched = copied;
    return copied == celt ? S_OK : S_FALSE;
}

HRESULT ImpIEnumFORMATETC::Skip(ULONG celt) {
    if (!m_lpFormats || static_cast<uint64_t>(m_iCur) + celt > m_cFormats) return S_FALSE;
    m_iCur += celt;
    return S_OK;
}

HRESULT ImpIEnumFORMATETC::Reset() {
    m_iCur = 0;
    return S_OK;
}

HRESULT ImpIEnumFORMATETC::Clone(IEnumFORMATETC** ppenum) {
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    ImpIEnumFORMATETC* e = NewFormatEnumerator(m_pUnkRef, m_lpFormats, m_cFormats);
    if (!e) return E_OUTOFMEMORY;
    e->m_iCur = m_iCur;
    e->AddRef();
    *ppenum = e;
    return S_OK;
}
