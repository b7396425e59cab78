// The OLE helper library: the six operations the server calls around storages, the
// running-object table, link sources and object descriptors. The byte layouts are ours.
#pragma once

#include "platform/com.h"
#include "platform/storage.h"

#include <string>

// An in-memory root storage opened with the mode (bMemory 1); null on failure. The disk
// form (0) is not offered and answers null.
IStorage* OleuiCreateTempStorage(BOOL bMemory, DWORD grfMode);
// Registers the object as running under the moniker; the cookie goes to *lpdwRegister.
HRESULT OleuiRegisterAsRunning(IUnknown* pUnk, IMoniker* pmk, DWORD* lpdwRegister);
// Revokes a non-zero registration and sets the cookie to 0.
void OleuiRevokeAsRunning(DWORD* lpdwRegister);
// A stream medium holding the moniker (OleSaveToStream) and then the class id, rewound
// to its start; no release object. S_OK, or the failing call's code.
HRESULT OleuiGetLinkSourceData(IMoniker* pmk, const CLSID* pclsid, const FORMATETC* pfmt,
                               STGMEDIUM* pmedium);

// The object descriptor block: its fixed part, then the ANSI strings with their NULs.
constexpr DWORD kDescriptorClassAt = 4;
constexpr DWORD kDescriptorAspectAt = 20;
constexpr DWORD kDescriptorSizeAt = 24;
constexpr DWORD kDescriptorPointAt = 32;
constexpr DWORD kDescriptorStatusAt = 40;
constexpr DWORD kDescriptorUserTypeAt = 44;
constexpr DWORD kDescriptorSourceAt = 48;
constexpr DWORD kDescriptorFixedSize = 52;
// A global block with the descriptor; null on failure.
HGLOBAL OleuiGetObjectDescriptorData(REFCLSID clsid, DWORD dwAspect, SIZEL sizel, POINTL pointl,
                                     DWORD dwStatus, const char* lpszFullUserType,
                                     const char* lpszSrcOfCopy);
// The descriptor a data object offers in format *pcf as a global block the caller frees,
// or null (the medium is then released).
HGLOBAL OleuiGetObjectDescriptorFromData(IDataObject* pDataObj, STGMEDIUM* pmedium,
                                         const UINT* pcf);

// A descriptor block read back, its strings checked to lie inside it.
struct ObjectDescriptorFields {
    CLSID clsid;
    DWORD dwAspect = 0;
    SIZEL sizel;
    POINTL pointl;
    DWORD dwStatus = 0;
    std::string fullUserType;
    std::string srcOfCopy;
};
// False for a block too small, a size that is not the block's, or a string offset or
// string outside it.
bool ReadObjectDescriptor(const BYTE* block, size_t size, ObjectDescriptorFields* out);
