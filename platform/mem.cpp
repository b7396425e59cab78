#include "platform/mem.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Block {
    bool live = false;
    unsigned char* data = nullptr;
    size_t reserve = 0; // bytes allocated underneath
    DWORD size = 0;     // bytes asked for
    UINT locks = 0;
};

struct MemState {
    // Indexed by handle: handles are handed out in order and never reused.
    std::vector<Block> blocks = std::vector<Block>(1);
    int live = 0;
    int failAt = 0; // requests left until the failing one; 0 = none
    int lockFailAt = 0; // locks left until the failing one; 0 = none
    int requests = 0;
    bool moveOnRealloc = false;
};

// The table lives as long as the process, as global memory does: a block still held at
// exit (the kept printer's device mode, a chart a benchmark keeps) is given back with the
// process, not reported as lost because the table went first.
MemState& state() {
    static MemState& s = *new MemState;
    return s;
}

// Counts one allocation request and says whether the injected failure hits it.
bool requestFails() {
    MemState& s = state();
    ++s.requests;
    if (s.failAt > 0 && --s.failAt == 0) return true;
    return false;
}

// Never hand out zero bytes underneath, so a block always has an address.
unsigned char* rawAlloc(size_t n) {
    return static_cast<unsigned char*>(std::calloc(n ? n : 1, 1));
}

Block* find(HGLOBAL h) {
    auto& blocks = state().blocks;
    if (h.id == 0 || h.id >= blocks.size() || !blocks[h.id].live) return nullptr;
    return &blocks[h.id];
}

} // namespace

HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
    if (requestFails()) return nullptr;
    unsigned char* p = rawAlloc(bytes);
    if (!p) return nullptr;
    MemState& s = state();
    uint32_t id = static_cast<uint32_t>(s.blocks.size());
    s.blocks.push_back(Block{true, p, bytes ? bytes : 1, bytes, 0});
    ++s.live;
    return HGLOBAL(id);
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT) {
    Block* b = find(h);
    if (!b) return nullptr;
    if (requestFails()) return nullptr;
    MemState& s = state();
    if (bytes <= b->size) {
        // Shrinking: the bytes past the new end read zero if the block grows again.
        std::memset(b->data + bytes, 0, b->size - bytes);
        b->size = bytes;
        return h;
    }
    if (s.moveOnRealloc || bytes > b->reserve) {
        // Grow the reserve geometrically so that growing one record at a time stays linear.
        size_t want = bytes;
        if (!s.moveOnRealloc) {
            size_t doubled = b->reserve * 2;
            if (doubled > want) want = doubled;
        }
        unsigned char* p = rawAlloc(want);
        if (!p) return nullptr;
        std::memcpy(p, b->data, b->size);
        std::free(b->data);
        b->data = p;
        b->reserve = want;
    }
    // Bytes between the old and new size are zero: fresh storage is zero-filled, and
    // shrinking cleared what it cut off.
    b->size = bytes;
    return h;
}

void* GlobalLock(HGLOBAL h) {
    Block* b = find(h);
    if (!b) return nullptr;
    if (state().lockFailAt > 0 && --state().lockFailAt == 0) return nullptr;
    ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL h) {
    Block* b = find(h);
    if (!b || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks != 0;
}

DWORD GlobalSize(HGLOBAL h) {
    Block* b = find(h);
    return b ? b->size : 0;
}

UINT GlobalLockCount(HGLOBAL h) {
    Block* b = find(h);
    return b ? b->locks : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    Block* b = find(h);
    if (!b) return h;
    std::free(b->data);
    *b = Block{};
    --state().live;
    return nullptr;
}

void MemFailNth(int n) { state().failAt = n > 0 ? n : 0; }
void MemFailNthLock(int n) { state().lockFailAt = n > 0 ? n : 0; }
int MemRequestCount() { return state().requests; }
void MemResetRequestCount() { state().requests = 0; }
int MemLiveBlocks() { return state().live; }
void MemSetMoveOnRealloc(bool on) { state().moveOnRealloc = on; }
bool MemMoveOnRealloc() { return state().moveOnRealloc; }
