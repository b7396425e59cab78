// Structured storage: storages and streams held in memory as a tree, read whole from a
// compound file and written whole to one (libgsf does the file format); the class-id and
// user-type records of a storage; and an in-memory stream for tests that can be told to
// fail, or to move fewer bytes, from a given byte on.
#pragma once

#include "platform/com.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Access, sharing and creation bits of a storage or stream mode.
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_WRITE = 0x1;
constexpr DWORD STGM_READWRITE = 0x2;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x40;
constexpr DWORD STGM_SHARE_DENY_READ = 0x30;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x20;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x10;
constexpr DWORD STGM_DIRECT = 0x0;
constexpr DWORD STGM_TRANSACTED = 0x10000;
constexpr DWORD STGM_PRIORITY = 0x40000;
constexpr DWORD STGM_CREATE = 0x1000;
constexpr DWORD STGM_CONVERT = 0x20000;
constexpr DWORD STGM_FAILIFTHERE = 0x0;
constexpr DWORD STGM_DELETEONRELEASE = 0x4000000;
constexpr DWORD STGC_DEFAULT = 0;
constexpr DWORD STGMOVE_MOVE = 0;
constexpr DWORD STGMOVE_COPY = 1;

// The longest element name, in characters.
constexpr size_t kMaxElementName = 31;

// A new root storage: on the file a path names (DOS-style or native), or in memory when
// the path is null. Without STGM_CREATE an existing file is STG_E_FILEALREADYEXISTS.
HRESULT StgCreateDocfile(const char* path, DWORD grfMode, DWORD reserved, IStorage** ppstg);
// Opens the compound file a path names. A file that is not a compound file is
// STG_E_FILEALREADYEXISTS, a damaged one STG_E_DOCFILECORRUPT (the file is not changed).
HRESULT StgOpenStorage(const char* path, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                       IStorage** ppstg);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND.
HRESULT StgIsStorageFile(const char* path);
// A root storage in memory read from compound-file bytes (the data transfer's storages).
HRESULT StgOpenStorageOnBytes(const BYTE* data, size_t size, DWORD grfMode, IStorage** ppstg);
// The compound-file bytes of a storage of this layer (a root or an element).
HRESULT StgGetBytes(IStorage* pstg, std::vector<BYTE>* out);
// Tests: the next k compound-file writes to disk fail (the old file stays).
void StgFailFileWrites(int k);

HRESULT WriteClassStg(IStorage* pstg, REFCLSID clsid);
HRESULT ReadClassStg(IStorage* pstg, CLSID* pclsid);
// The "\001CompObj" stream: the storage's class, the user type and the clipboard format
// (a registered one by name, a standard one by number).
HRESULT WriteFmtUserTypeStg(IStorage* pstg, UINT cf, const char* lpszUserType);
// Reads it back; the user type comes from the task allocator (the caller frees it).
HRESULT ReadFmtUserTypeStg(IStorage* pstg, UINT* pcf, char** lplpszUserType);
// The name of a stream or storage element, checked as the storage checks it.
bool IsValidElementName(const char* name);

// How an in-memory stream misbehaves once its fault position is reached.
enum class StreamFault {
    None,  // no fault
    Error, // the call moves the bytes before the fault position, then returns a failure
    Short, // the call moves the bytes before the fault position and returns success
};

// A stream over a byte vector. Writing past the end extends it. With a fault set, no
// byte at or beyond the fault position is read or written. Clones share the bytes.
class MemoryStream final : public IStream {
  public:
    MemoryStream() : bytes_(std::make_shared<std::vector<BYTE>>()) {}
    explicit MemoryStream(std::vector<BYTE> bytes)
        : bytes_(std::make_shared<std::vector<BYTE>>(std::move(bytes))) {}
    ~MemoryStream() override;

    // Created with one reference, for code that releases it when done; counted among the
    // layer's live objects.
    static MemoryStream* Create(std::vector<BYTE> bytes = {});

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER cb) override;
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT Clone(IStream** ppstm) override;

    const std::vector<BYTE>& Bytes() const { return *bytes_; }
    void SetBytes(std::vector<BYTE> bytes) {
        *bytes_ = std::move(bytes);
        pos_ = 0;
    }
    size_t Position() const { return pos_; }
    void Rewind() { pos_ = 0; }
    // Reads and writes stop at byte `offset` of the stream in the way `fault` says.
    void SetFault(StreamFault fault, size_t offset) {
        fault_ = fault;
        faultAt_ = offset;
    }

  private:
    // The number of bytes from the position that a call of cb bytes may move, and
    // whether the fault cut it.
    ULONG allowed(ULONG cb, bool* cut) const;

    std::shared_ptr<std::vector<BYTE>> bytes_;
    size_t pos_ = 0;
    StreamFault fault_ = StreamFault::None;
    size_t faultAt_ = 0;
    ULONG refs_ = 1;
    bool heap_ = false;
};
