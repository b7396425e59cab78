// Moveable global memory blocks, reached through handles and locked for use.
#pragma once

#include "platform/base.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Allocates a block of the given size (0 is allowed). Returns 0 on failure.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Changes a block's size. Grown bytes read zero. Returns the same handle on success and
// 0 on failure; a failed re-allocation leaves the block, its size and its bytes valid.
// The block's address may change: pointers taken before the call are stale after it.
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
// Locks a block and returns its address, or nullptr for a freed or unknown handle.
void* GlobalLock(HGLOBAL h);
// Drops one lock; returns TRUE while the block is still locked.
BOOL GlobalUnlock(HGLOBAL h);
// The size last asked for, or 0 for an unknown handle.
DWORD GlobalSize(HGLOBAL h);
// Frees a block whatever its lock count. Returns 0 on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL h);
// The lock count of a block (0 for unknown handles).
UINT GlobalLockCount(HGLOBAL h);

// Tests.
// Makes the Nth allocation or re-allocation from now fail (1 = the next one); 0 clears.
void MemFailNth(int n);
// The same for the Nth GlobalLock from now, which then returns null.
void MemFailNthLock(int n);
// How many allocations and re-allocations have been asked for since the counter was reset.
int MemRequestCount();
void MemResetRequestCount();
// The number of blocks currently allocated.
int MemLiveBlocks();
// When on, every successful re-allocation moves the block to fresh storage and frees the
// old, so a pointer kept across a growth is a use-after-free that the sanitizer reports.
void MemSetMoveOnRealloc(bool on);
bool MemMoveOnRealloc();
