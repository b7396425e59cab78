/*
 * Fills bytes within fixed bounds; the pointer form only rejects null and hands a span to the
 * other.
 */
#include "core/fill_bytes.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMaxFill = 500;
}

void FillBytes(std::span<std::byte> buf, int value, int count) {
    if (count < 1 || count > kMaxFill) return;
    const std::size_t n = std::min(buf.size(), static_cast<std::size_t>(count));
    // An empty span may carry a null pointer, which memset must not receive.
    if (n) std::memset(buf.data(), static_cast<unsigned char>(value & 0xFF), n);
}

void FillBytes(void* buf, std::size_t size, int value, int count) {
    if (!buf) return;
    FillBytes(std::span<std::byte>(static_cast<std::byte*>(buf), size), value, count);
}
