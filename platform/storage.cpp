#include "platform/storage.h"

#include <algorithm>
#include <cstring>

MemoryStream* MemoryStream::Create(std::vector<BYTE> bytes) {
    auto* s = new MemoryStream(std::move(bytes));
    s->heap_ = true;
    return s;
}

ULONG MemoryStream::AddRef() { return ++refs_; }

ULONG MemoryStream::Release() {
    if (refs_ == 0) return 0;
    const ULONG left = --refs_;
    if (left == 0 && heap_) delete this;
    return left;
}

ULONG MemoryStream::allowed(ULONG cb, bool* cut) const {
    *cut = false;
    if (fault_ == StreamFault::None) return cb;
    if (pos_ >= faultAt_) {
        *cut = cb > 0;
        return 0;
    }
    const size_t room = faultAt_ - pos_;
    if (cb > room) {
        *cut = true;
        return static_cast<ULONG>(room);
    }
    return cb;
}

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    bool cut = false;
    ULONG n = allowed(cb, &cut);
    const size_t avail = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
    n = static_cast<ULONG>(std::min<size_t>(n, avail));
    if (n) std::memcpy(pv, bytes_.data() + pos_, n);
    pos_ += n;
    if (pcbRead) *pcbRead = n;
    return cut && fault_ == StreamFault::Error ? STG_E_READFAULT : S_OK;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    bool cut = false;
    const ULONG n = allowed(cb, &cut);
    if (n) {
        if (bytes_.size() < pos_ + n) bytes_.resize(pos_ + n);
        std::memcpy(bytes_.data() + pos_, pv, n);
        pos_ += n;
    }
    if (pcbWritten) *pcbWritten = n;
    return cut && fault_ == StreamFault::Error ? STG_E_WRITEFAULT : S_OK;
}

HRESULT MemoryStream::Seek(int64_t move, DWORD origin, uint64_t* newPosition) {
    int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<int64_t>(pos_); break;
    case STREAM_SEEK_END: base = static_cast<int64_t>(bytes_.size()); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move))
        return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<size_t>(base + move);
    if (newPosition) *newPosition = pos_;
    return S_OK;
}
