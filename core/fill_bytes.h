// The program's bounded byte fill, used to clear text buffers and records before use.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

// Sets the first `count` bytes of `buf` to the low byte of `value`. Nothing happens
// unless 1 <= count <= 500; a count larger than the buffer fills the buffer only.
void FillBytes(std::span<std::byte> buf, int value, int count);

// The same for a block of `size` bytes at `buf` (a locked memory block, for example).
void FillBytes(void* buf, std::size_t size, int value, int count);

// The same for an object or array: FillBytes(szText, 0, 200).
template <typename T>
    requires(!std::is_pointer_v<T> && std::is_trivially_copyable_v<T>)
void FillBytes(T& object, int value, int count) {
    FillBytes(std::as_writable_bytes(std::span<T, 1>(&object, 1)), value, count);
}
