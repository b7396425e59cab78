// Objects between page coordinates and coordinates relative to the date and line areas.
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "shell/object_coords.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with objects stored in page coordinates (bObjectsOnPage is 1) and an area
// origin of x 50, y 20. Going to area coordinates subtracts the origin, going back adds it, and
// the flag records which form the stored words are in.
class ObjectCoords : public kit::ChartTest {
  protected:
    void SetUp() override {
        kit::PreparePrinterAndFonts();
        kit::ChartTest::SetUp();
        SCHED& s = S();
        s.nAreaOriginX = 50;
        s.nAreaOriginY = 20;
        s.bObjectsOnPage = 1;
    }
    void TearDown() override {
        kit::ChartTest::TearDown();
        kit::ReleasePrinterBlocks();
    }
    DRAWOBJ& addCircle(int16_t top, int16_t left, int16_t right, int16_t bottom) {
        SCHED& s = S();
        // nCircleObjLast is the index of the last circle, not a count, so it is raised before the
        // block grows; the first circle added here is element 0.
        ++s.nCircleObjLast;
        EXPECT_TRUE(GrowCircleObjects());
        LockCircleObjects();
        DRAWOBJ& c = s.lpCircleObjs[s.nCircleObjLast];
        c = DRAWOBJ{};
        c.nDOPage() = 1;
        c[1] = top;
        c[2] = left;
        c[3] = right;
        c[4] = bottom;
        return c;
    }
    // The meaning of the four words depends on the kind: a circle holds top, left, right, bottom,
    // a line x, y, x, y.
    void expectWords(const DRAWOBJ& o, int a, int b, int c, int d) {
        EXPECT_EQ(a, o[1]);
        EXPECT_EQ(b, o[2]);
        EXPECT_EQ(c, o[3]);
        EXPECT_EQ(d, o[4]);
    }
};

TEST_F(ObjectCoords, CircleKeepsItsTopBeforeItsLeft) {
    addCircle(100, 200, 300, 400);
    ObjectsToAreaCoords();
    // Locked again before reading, so the test does not rely on a pointer taken before the
    // conversion.
    LockCircleObjects();
    // Words 1 and 4 lose the y origin (100 - 20, 400 - 20), words 2 and 3 the x origin (200 - 50,
    // 300 - 50).
    expectWords(S().lpCircleObjs[0], 80, 150, 250, 380);
    EXPECT_EQ(0, S().bObjectsOnPage);
    ObjectsToPageCoords();
    LockCircleObjects();
    expectWords(S().lpCircleObjs[0], 100, 200, 300, 400);
    EXPECT_EQ(1, S().bObjectsOnPage);
}

TEST_F(ObjectCoords, EachDirectionConvertsOnce) {
    SCHED& s = S();
    addCircle(100, 200, 300, 400);
    ObjectsToPageCoords(); // never frozen: nothing changes
    LockCircleObjects();
    expectWords(s.lpCircleObjs[0], 100, 200, 300, 400);
    ObjectsToAreaCoords();
    // The flag is already 0 here; a second subtraction would give a top of 60 and a left of 100.
    ObjectsToAreaCoords();
    LockCircleObjects();
    expectWords(s.lpCircleObjs[0], 80, 150, 250, 380);
}

TEST_F(ObjectCoords, EveryKindOfObjectMovesAndWordsWrap) {
    SCHED& s = S();
    s.nLineObjLast = 0;
    ASSERT_TRUE(GrowLineObjects());
    LockLineObjects();
    DRAWOBJ& line = s.lpLineObjs[0];
    line = DRAWOBJ{};
    line[1] = 32767;
    line[2] = -32768;
    line[3] = 10;
    line[4] = 10;
    s.nFreeTextLast = 0;
    ASSERT_TRUE(GrowFreeTexts());
    LockFreeTexts();
    s.lpFreeTexts[0].nFTLeft = 500;
    s.lpFreeTexts[0].nFTTop = 600;
    s.lpFreeTexts[0].nFTRight = 700;
    s.lpFreeTexts[0].nFTBottom = 800;
    s.nPictureLast = 0;
    ASSERT_TRUE(GrowPictures());
    LockPictures();
    s.lpPictures[0].nPicLeft = 1000;
    s.lpPictures[0].nPicTop = 2000;
    s.lpPictures[0].nPicRight = 3000;
    s.lpPictures[0].nPicBottom = 4000;

    // The values above are declared to be area coordinates by hand, so one call adds the origin to
    // them; with the flag at 1 it would change nothing.
    s.bObjectsOnPage = 0;
    s.nAreaOriginX = 1;
    s.nAreaOriginY = -1;
    ObjectsToPageCoords();
    LockLineObjects();
    LockFreeTexts();
    LockPictures();
    EXPECT_EQ(-32768, s.lpLineObjs[0][1]) << "32767 + 1 wraps";
    EXPECT_EQ(32767, s.lpLineObjs[0][2]) << "-32768 - 1 wraps";
    EXPECT_EQ(11, s.lpLineObjs[0][3]);
    EXPECT_EQ(9, s.lpLineObjs[0][4]);
    EXPECT_EQ(501, s.lpFreeTexts[0].nFTLeft);
    EXPECT_EQ(599, s.lpFreeTexts[0].nFTTop);
    EXPECT_EQ(701, s.lpFreeTexts[0].nFTRight);
    EXPECT_EQ(799, s.lpFreeTexts[0].nFTBottom);
    EXPECT_EQ(1001, s.lpPictures[0].nPicLeft);
    EXPECT_EQ(1999, s.lpPictures[0].nPicTop);
    EXPECT_EQ(3001, s.lpPictures[0].nPicRight);
    EXPECT_EQ(3999, s.lpPictures[0].nPicBottom);
}

TEST_F(ObjectCoords, AChartWithoutObjectsOnlyChangesTheFlag) {
    ObjectsToAreaCoords();
    EXPECT_EQ(0, S().bObjectsOnPage);
    ObjectsToPageCoords();
    EXPECT_EQ(1, S().bObjectsOnPage);
}

} // namespace
