/*
 * Checks memory blocks reached through handles: their contents across a resize, lock counts, freed
 * handles and failures produced on request. Each test runs in a fixture that compares the number
 * of live blocks before and after, so a leak fails the test even when its own checks pass. The
 * failure and move switches outlast a single call, so they have to be off again before the next
 * test.
 */
#include "platform/mem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct MemTest : ::testing::Test {
    // Taken when the fixture is constructed, before the test body allocates anything.
    int liveAtStart = MemLiveBlocks();
    void TearDown() override {
        MemFailNth(0);
        EXPECT_EQ(liveAtStart, MemLiveBlocks());
    }
};

} // namespace

TEST_F(MemTest, ZeroFilledAndGrowsZero) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_TRUE(h);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(0, p[i]);
    std::memset(p, 0xAB, 16);
    GlobalUnlock(h);
    // Bytes 8 to 15 held 0xAB before the shrink; they must come back as zero when the block grows
    // again.
    ASSERT_EQ(h, GlobalReAlloc(h, 8, GMEM_MOVEABLE));
    ASSERT_EQ(h, GlobalReAlloc(h, 4096, GMEM_MOVEABLE));
    EXPECT_EQ(4096u, GlobalSize(h));
    p = static_cast<unsigned char*>(GlobalLock(h));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(0xAB, p[i]);
    for (int i = 8; i < 4096; ++i) ASSERT_EQ(0, p[i]) << i; // shrunk-off and grown bytes
    GlobalUnlock(h);
    EXPECT_FALSE(GlobalFree(h));
}

TEST_F(MemTest, LockCountsAndFreedHandles) {
    HGLOBAL h = GlobalAlloc(GHND, 10);
    EXPECT_NE(nullptr, GlobalLock(h));
    EXPECT_NE(nullptr, GlobalLock(h));
    EXPECT_EQ(2u, GlobalLockCount(h));
    EXPECT_TRUE(GlobalUnlock(h));
    // The result tells whether the block is still locked: two locks give true, then false.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)); // not locked any more
    GlobalLock(h);
    EXPECT_FALSE(GlobalFree(h)); // frees whatever the lock count
    EXPECT_EQ(nullptr, GlobalLock(h));
    EXPECT_EQ(0u, GlobalSize(h));
    // Success returns null, failure the handle itself.
    EXPECT_EQ(h, GlobalFree(h));
    EXPECT_FALSE(GlobalReAlloc(h, 20, GMEM_MOVEABLE));
    HGLOBAL again = GlobalAlloc(GHND, 10);
    EXPECT_NE(h, again); // handles are never reused
    GlobalFree(again);
}

TEST_F(MemTest, FailTheThirdReallocationKeepsTheBlock) {
    HGLOBAL h = GlobalAlloc(GHND, 4);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    std::memcpy(p, "abc", 4);
    GlobalUnlock(h);
    // Counting starts here, so two calls succeed and the third fails.
    MemFailNth(3);
    EXPECT_TRUE(GlobalReAlloc(h, 8, GMEM_MOVEABLE));
    EXPECT_TRUE(GlobalReAlloc(h, 12, GMEM_MOVEABLE));
    EXPECT_FALSE(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE));
    EXPECT_EQ(12u, GlobalSize(h));
    EXPECT_STREQ("abc", static_cast<char*>(GlobalLock(h)));
    GlobalUnlock(h);
    EXPECT_TRUE(GlobalReAlloc(h, 16, GMEM_MOVEABLE)); // only the one failed
    GlobalFree(h);
}

TEST_F(MemTest, FailureCountsAllocationsToo) {
    MemFailNth(2);
    HGLOBAL a = GlobalAlloc(GHND, 1);
    EXPECT_TRUE(a);
    EXPECT_FALSE(GlobalAlloc(GHND, 1));
    HGLOBAL c = GlobalAlloc(GHND, 1);
    EXPECT_TRUE(c);
    GlobalFree(a);
    GlobalFree(c);
}

TEST_F(MemTest, MoveOnReallocGivesFreshStorage) {
    MemSetMoveOnRealloc(true);
    HGLOBAL h = GlobalAlloc(GHND, 64);
    void* before = GlobalLock(h);
    GlobalUnlock(h);
    ASSERT_TRUE(GlobalReAlloc(h, 65, GMEM_MOVEABLE));
    void* after = GlobalLock(h);
    GlobalUnlock(h);
    EXPECT_NE(before, after);
    MemSetMoveOnRealloc(false);
    GlobalFree(h);
}
