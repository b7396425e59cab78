/*
 * Wraps storage and running-table calls and packs link sources and object descriptors for data
 * transfer. A descriptor is one flat block: fixed fields at set offsets, then the strings, which
 * the fields locate by offset from the block's start. The writer and ReadObjectDescriptor share
 * those offsets and the byte order of put32 and get32, so a layout change must be made on both
 * sides. A running object's cookie comes from registration and must be kept for the revoke.
 */
#include "platform/oleui.h"

#include "platform/mem.h"

#include <cstring>

IStorage* OleuiCreateTempStorage(BOOL bMemory, DWORD grfMode) {
    if (!bMemory) return nullptr;
    IStorage* stg = nullptr;
    if (StgCreateDocfile(nullptr, grfMode, 0, &stg) != S_OK) return nullptr;
    return stg;
}

// The cookie is zeroed first, so after an early failure it holds the value that
// OleuiRevokeAsRunning takes as nothing to revoke.
HRESULT OleuiRegisterAsRunning(IUnknown* pUnk, IMoniker* pmk, DWORD* lpdwRegister) {
    if (!lpdwRegister) return E_INVALIDARG;
    *lpdwRegister = 0;
    IRunningObjectTable* rot = nullptr;
    HRESULT hr = GetRunningObjectTable(0, &rot);
    if (FAILED(hr)) return hr;
    hr = rot->Register(0, pUnk, pmk, lpdwRegister);
    rot->Release();
    return hr;
}

// The cookie is cleared even when the table cannot be had, so a second call does nothing.
void OleuiRevokeAsRunning(DWORD* lpdwRegister) {
    if (!lpdwRegister || !*lpdwRegister) return;
    IRunningObjectTable* rot = nullptr;
    if (GetRunningObjectTable(0, &rot) == S_OK) {
        rot->Revoke(*lpdwRegister);
        rot->Release();
    }
    *lpdwRegister = 0;
}

// The requested format is ignored, and *pmedium is not touched unless every step succeeds.
HRESULT OleuiGetLinkSourceData(IMoniker* pmk, const CLSID* pclsid, const FORMATETC*,
                               STGMEDIUM* pmedium) {
    if (!pmk || !pclsid || !pmedium) return E_INVALIDARG;
    MemoryStream* stream = MemoryStream::Create();
    HRESULT hr = OleSaveToStream(pmk, stream);
    if (SUCCEEDED(hr)) hr = WriteClassStm(stream, *pclsid);
    // Rewound because the writes leave the position at the end, where a reader would find nothing.
    if (SUCCEEDED(hr)) hr = stream->Seek(0, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        stream->Release();
        return hr;
    }
    *pmedium = STGMEDIUM{};
    pmedium->tymed = TYMED_ISTREAM;
    // The stream's reference passes to the medium, so the receiver frees it with ReleaseStgMedium.
    pmedium->pstm = stream;
    return S_OK;
}

namespace {

// Low byte first whatever the machine's order: 0x01020304 is stored as 04 03 02 01. Writing bytes
// also needs no alignment.
void put32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}
uint32_t get32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
// The string that starts at an offset, ending at its NUL inside the block.
bool stringAt(const BYTE* block, size_t size, uint32_t at, std::string* out) {
    // Offset 0 means the string was not given and reads as empty.
    if (at == 0) {
        out->clear();
        return true;
    }
    // An offset into the fixed part is refused, as it would read fields as text.
    if (at < kDescriptorFixedSize || at >= size) return false;
    const void* nul = std::memchr(block + at, 0, size - at);
    if (!nul) return false;
    out->assign(reinterpret_cast<const char*>(block + at),
                static_cast<const BYTE*>(nul) - (block + at));
    return true;
}

} // namespace

HGLOBAL OleuiGetObjectDescriptorData(REFCLSID clsid, DWORD dwAspect, SIZEL sizel, POINTL pointl,
                                     DWORD dwStatus, const char* lpszFullUserType,
                                     const char* lpszSrcOfCopy) {
    // Lengths include the NUL. With "Doc" and "A" the total is 52 + 4 + 2 = 58, and the strings
    // start at 52 and 56. A null string takes no room, and its offset stays 0 from the zeroed
    // allocation.
    const size_t userLen = lpszFullUserType ? std::strlen(lpszFullUserType) + 1 : 0;
    const size_t srcLen = lpszSrcOfCopy ? std::strlen(lpszSrcOfCopy) + 1 : 0;
    const size_t total = kDescriptorFixedSize + userLen + srcLen;
    // Checked before the size is narrowed to a DWORD.
    if (total > 0xFFFFFF) return HGLOBAL{};
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(total));
    if (!h) return HGLOBAL{};
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return HGLOBAL{};
    }
    put32(p, static_cast<uint32_t>(total));
    GuidToBytes(clsid, p + kDescriptorClassAt);
    put32(p + kDescriptorAspectAt, dwAspect);
    put32(p + kDescriptorSizeAt, static_cast<uint32_t>(sizel.cx));
    put32(p + kDescriptorSizeAt + 4, static_cast<uint32_t>(sizel.cy));
    put32(p + kDescriptorPointAt, static_cast<uint32_t>(pointl.x));
    put32(p + kDescriptorPointAt + 4, static_cast<uint32_t>(pointl.y));
    put32(p + kDescriptorStatusAt, dwStatus);
    size_t at = kDescriptorFixedSize;
    if (userLen) {
        put32(p + kDescriptorUserTypeAt, static_cast<uint32_t>(at));
        std::memcpy(p + at, lpszFullUserType, userLen);
        at += userLen;
    }
    if (srcLen) {
        put32(p + kDescriptorSourceAt, static_cast<uint32_t>(at));
        std::memcpy(p + at, lpszSrcOfCopy, srcLen);
    }
    GlobalUnlock(h);
    return h;
}

HGLOBAL OleuiGetObjectDescriptorFromData(IDataObject* pDataObj, STGMEDIUM* pmedium,
                                         const UINT* pcf) {
    if (!pDataObj || !pmedium || !pcf) return HGLOBAL{};
    FORMATETC fmt;
    fmt.cfFormat = *pcf;
    fmt.ptd = nullptr;
    fmt.dwAspect = DVASPECT_CONTENT;
    fmt.lindex = -1;
    fmt.tymed = TYMED_HGLOBAL;
    *pmedium = STGMEDIUM{};
    const HRESULT hr = pDataObj->GetData(&fmt, pmedium);
    if (hr == S_OK && pmedium->tymed == TYMED_HGLOBAL && pmedium->hGlobal) {
        // The block now belongs to the caller; the medium is left empty.
        const HGLOBAL h = pmedium->hGlobal;
        // With a release object set, the block is not the caller's to free, so its bytes are
        // copied before ReleaseStgMedium gives it up.
        if (pmedium->pUnkForRelease) {
            // The giver keeps its block: the caller gets a copy of its own.
            const DWORD n = GlobalSize(h);
            HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n);
            void* from = GlobalLock(h);
            void* to = copy ? GlobalLock(copy) : nullptr;
            if (from && to) std::memcpy(to, from, n);
            if (from) GlobalUnlock(h);
            if (to) GlobalUnlock(copy);
            ReleaseStgMedium(pmedium);
            // Tested after the release, so the medium is given back on failure too.
            if (!from || !to) {
                if (copy) GlobalFree(copy);
                return HGLOBAL{};
            }
            return copy;
        }
        *pmedium = STGMEDIUM{};
        return h;
    }
    // A successful call may still have delivered another kind of medium, which has to be released;
    // a failed one left nothing to release.
    if (SUCCEEDED(hr)) ReleaseStgMedium(pmedium);
    *pmedium = STGMEDIUM{};
    return HGLOBAL{};
}

bool ReadObjectDescriptor(const BYTE* block, size_t size, ObjectDescriptorFields* out) {
    if (!block || !out || size < kDescriptorFixedSize) return false;
    const uint32_t cb = get32(block);
    // The block may be larger than the descriptor, as global allocations can be rounded up: a
    // stated size of 58 in a block of 64 passes.
    if (cb < kDescriptorFixedSize || cb > size) return false;
    ObjectDescriptorFields f;
    f.clsid = GuidFromBytes(block + kDescriptorClassAt);
    f.dwAspect = get32(block + kDescriptorAspectAt);
    f.sizel.cx = static_cast<LONG>(get32(block + kDescriptorSizeAt));
    f.sizel.cy = static_cast<LONG>(get32(block + kDescriptorSizeAt + 4));
    f.pointl.x = static_cast<LONG>(get32(block + kDescriptorPointAt));
    f.pointl.y = static_cast<LONG>(get32(block + kDescriptorPointAt + 4));
    f.dwStatus = get32(block + kDescriptorStatusAt);
    // Bounded by the stated size, not the block's, so a string cannot run into the spare bytes.
    // Fields gather in a local, and *out changes only on success.
    if (!stringAt(block, cb, get32(block + kDescriptorUserTypeAt), &f.fullUserType)) return false;
    if (!stringAt(block, cb, get32(block + kDescriptorSourceAt), &f.srcOfCopy)) return false;
    *out = std::move(f);
    return true;
}
