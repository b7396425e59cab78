// The program-wide font face lists and size tables: growth, locks and freeing.
#include "core/font_tables.h"
#include "platform/mem.h"

#include <gtest/gtest.h>

namespace {

// Brackets each test with a count of live memory blocks, so a table that is grown but not freed
// fails the test that left it.
class FontTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        liveBefore_ = MemLiveBlocks();
        moveBefore_ = MemMoveOnRealloc();
        // Growing a block then moves it, so code that keeps using a pointer from before the growth
        // is caught.
        MemSetMoveOnRealloc(true);
        lFontLastSize = -1;
    }
    void TearDown() override {
        // The tables must be freed before the blocks are counted. Some tests have freed them
        // already, so the free routines must also accept empty tables.
        FreeFontFaceLists();
        FreeFontSizeTables();
        // Turns off a failure that was requested but not used up, which would otherwise hit the
        // next test.
        MemFailNth(0);
        MemSetMoveOnRealloc(moveBefore_);
        EXPECT_EQ(liveBefore_, MemLiveBlocks());
    }

  private:
    int liveBefore_ = 0;
    bool moveBefore_ = false;
};

TEST_F(FontTablesTest, FaceListsGrowByOneEntry) {
    ASSERT_TRUE(GrowScreenFontList());
    // An entry is 153 bytes, so the second growth gives 306. The recorded size must match the
    // block's real size, and the printer list keeps its own count.
    EXPECT_EQ(153, dwBytesScreenFontFaces);
    EXPECT_EQ(sizeof(FONTFACEENTRY), GlobalSize(hScreenFontFaces));
    ASSERT_TRUE(GrowScreenFontList());
    EXPECT_EQ(306, dwBytesScreenFontFaces);
    EXPECT_EQ(2 * sizeof(FONTFACEENTRY), GlobalSize(hScreenFontFaces));
    EXPECT_EQ(0, dwBytesPrinterFontFaces);
    ASSERT_TRUE(GrowPrinterFontList());
    EXPECT_EQ(153, dwBytesPrinterFontFaces);
}

TEST_F(FontTablesTest, LockedFaceListsStayUsableAcrossGrowth) {
    ASSERT_TRUE(GrowScreenFontList());
    ASSERT_TRUE(GrowPrinterFontList());
    LockFontFaceLists();
    LockFontFaceLists();
    // Locking twice still gives one lock: the calls do not nest, and a single unlock is enough to
    // release both lists.
    EXPECT_EQ(1u, GlobalLockCount(hScreenFontFaces));
    for (int n = 1; n < 5; ++n) {
        ASSERT_TRUE(GrowScreenFontList());
        // Growth has to renew the global pointer, since the block may have moved; a local copy
        // taken before the loop would be stale.
        lpScreenFontFaces[n].lFirstSize = n; // the new entry, through the current pointer
    }
    EXPECT_EQ(1, bFontFacesLocked);
    EXPECT_EQ(4, lpScreenFontFaces[4].lFirstSize);
    UnlockFontFaceLists();
    EXPECT_EQ(0, bFontFacesLocked);
    EXPECT_EQ(0u, GlobalLockCount(hScreenFontFaces));
    EXPECT_EQ(0u, GlobalLockCount(hPrinterFontFaces));
}

TEST_F(FontTablesTest, SizeTablesGrowToTheCurrentEntry) {
    lFontLastSize = -1;
    ASSERT_TRUE(GrowScreenFontSizes());
    EXPECT_EQ(8, dwBytesScreenFontSizes) << "one entry more while the index is -1";
    ASSERT_TRUE(GrowScreenFontSizes());
    EXPECT_EQ(16, dwBytesScreenFontSizes);

    // The index counts from 0, so 23 needs 24 entries of 8 bytes, 192 in all. The table goes there
    // from 16 bytes in one call.
    lFontLastSize = 23;
    LockFontSizeTables();
    ASSERT_TRUE(GrowScreenFontSizes());
    EXPECT_EQ(192, dwBytesScreenFontSizes);
    EXPECT_EQ(24 * sizeof(FONTSIZEENTRY), GlobalSize(hScreenFontSizes));
    EXPECT_EQ(0, bFontSizesLocked) << "a growth unlocks both size tables";

    LockFontSizeTables();
    ASSERT_TRUE(GrowScreenFontSizes()) << "already large enough";
    EXPECT_EQ(192, dwBytesScreenFontSizes);
    EXPECT_EQ(1, bFontSizesLocked) << "nothing is done when the table is large enough";
    UnlockFontSizeTables();

    ASSERT_TRUE(GrowPrinterFontSizes());
    EXPECT_EQ(192, dwBytesPrinterFontSizes);
}

TEST_F(FontTablesTest, FailedGrowthKeepsTheTable) {
    ASSERT_TRUE(GrowScreenFontList());
    LockFontFaceLists();
    lpScreenFontFaces[0].szFace[0] = 'A';
    // Makes the next allocation fail. The old block, its recorded size and the locked pointer must
    // all stay usable.
    MemFailNth(1);
    EXPECT_FALSE(GrowScreenFontList());
    EXPECT_EQ(153, dwBytesScreenFontFaces);
    EXPECT_EQ('A', lpScreenFontFaces[0].szFace[0]);
    UnlockFontFaceLists();

    lFontLastSize = 9;
    ASSERT_TRUE(GrowPrinterFontSizes());
    lFontLastSize = 19;
    MemFailNth(1);
    EXPECT_FALSE(GrowPrinterFontSizes());
    // Still the 10 entries for index 9; the failed call needed 20 entries, or 160 bytes.
    EXPECT_EQ(80, dwBytesPrinterFontSizes);
    EXPECT_EQ(10 * sizeof(FONTSIZEENTRY), GlobalSize(hPrinterFontSizes));
}

TEST_F(FontTablesTest, FreeingClearsBothTablesOfTheKind) {
    ASSERT_TRUE(GrowScreenFontList());
    ASSERT_TRUE(GrowPrinterFontList());
    // The lists are freed while locked, so the flag and the pointers have to be cleared along with
    // the handles.
    LockFontFaceLists();
    FreeFontFaceLists();
    EXPECT_FALSE(hScreenFontFaces);
    EXPECT_FALSE(hPrinterFontFaces);
    EXPECT_EQ(0, dwBytesScreenFontFaces);
    EXPECT_EQ(0, bFontFacesLocked);
    EXPECT_EQ(nullptr, lpPrinterFontFaces);

    lFontLastSize = 4;
    ASSERT_TRUE(GrowScreenFontSizes());
    FreeFontSizeTables();
    EXPECT_FALSE(hScreenFontSizes);
    EXPECT_EQ(0, dwBytesScreenFontSizes);
}

} // namespace
