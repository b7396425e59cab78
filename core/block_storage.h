// Allocation of the chart's growable blocks through the platform's memory blocks. A
// block of records is described by its nominal size in bytes; underneath it holds
// floor(nominal bytes / nominal record size) records of the record's real size. Byte
// heaps are blocks of exactly their nominal size (record type char, nominal size 1).
#pragma once

#include "core/record_sizes.h"
#include "platform/mem.h"

namespace blocks {

template <typename T> DWORD StorageBytes(int32_t bytes, int32_t nominal) {
    return static_cast<DWORD>(RecordsIn(bytes, nominal)) * static_cast<DWORD>(sizeof(T));
}

// A new zero-filled block for `bytes` nominal bytes, or 0.
template <typename T> HGLOBAL Alloc(int32_t bytes, int32_t nominal) {
    return GlobalAlloc(GHND, StorageBytes<T>(bytes, nominal));
}

// Re-allocates the block to `bytes` nominal bytes; on success stores the handle and the
// size and returns true. On failure the block, its size field and its bytes are as they
// were. A missing block is allocated only when `allocMissing` is set.
template <typename T>
bool Resize(HGLOBAL& h, int32_t& sizeField, int32_t bytes, int32_t nominal,
            bool allocMissing = false) {
    if (bytes < 0) return false;
    HGLOBAL r = h ? GlobalReAlloc(h, StorageBytes<T>(bytes, nominal), GHND)
                  : (allocMissing ? Alloc<T>(bytes, nominal) : HGLOBAL());
    if (!r) return false;
    h = r;
    sizeField = bytes;
    return true;
}

// Frees a block whatever its lock count and clears its handle and pointer.
template <typename P> void Free(HGLOBAL& h, P*& p) {
    if (h) GlobalFree(h);
    h = nullptr;
    p = nullptr;
}

} // namespace blocks
