// Streams: the byte-stream interface of an embedded chart's storage (IStream), and an
// in-memory stream for tests that can be told to fail, or to move fewer bytes, from a
// given byte on. The compound-file streams are built on the same interface.
#pragma once

#include "platform/base.h"

#include <cstddef>
#include <utility>
#include <vector>

// Status codes: negative values are failures.
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

using ULONG = uint32_t;

// Seek origins.
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

// A sequential byte stream with a position. Read and Write move up to cb bytes at the
// position, advance it, report the count moved through the last argument (when given)
// and return a status. A read at the end moves fewer bytes and still succeeds.
struct IStream {
    virtual ULONG AddRef() = 0;
    // Drops one reference; the stream deletes itself when the last one goes.
    virtual ULONG Release() = 0;
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    // Moves the position; the new position goes to *newPosition when given.
    virtual HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) = 0;

  protected:
    virtual ~IStream() = default;
};

// How an in-memory stream misbehaves once its fault position is reached.
enum class StreamFault {
    None,  // no fault
    Error, // the call moves the bytes before the fault position, then returns a failure
    Short, // the call moves the bytes before the fault position and returns success
};

// A stream over a byte vector. Writing past the end extends it. With a fault set, no
// byte at or beyond the fault position is read or written.
class MemoryStream final : public IStream {
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

    // Created with one reference, for code that releases it when done.
    static MemoryStream* Create(std::vector<BYTE> bytes = {});

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) override;

    const std::vector<BYTE>& Bytes() const { return bytes_; }
    void SetBytes(std::vector<BYTE> bytes) {
        bytes_ = std::move(bytes);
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

    std::vector<BYTE> bytes_;
    size_t pos_ = 0;
    StreamFault fault_ = StreamFault::None;
    size_t faultAt_ = 0;
    ULONG refs_ = 1;
    bool heap_ = false;
};
