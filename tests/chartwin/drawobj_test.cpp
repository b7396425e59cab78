// The words of a drawing object: a circle keeps its top before its left.
#include "chartwin/drawobj.h"

#include <gtest/gtest.h>

namespace {

// Values written through named accessors are compared as a whole record, by word index or through
// a second accessor, which pins the word layout that boxes, circles and lines share.
TEST(DrawObjTest, BoxWordsInOrder) {
    DRAWOBJ box{};
    box.nDOPage() = 2;
    box.nDOLeft(DRAWOBJ_BOX) = 100;
    box.nDOTop(DRAWOBJ_BOX) = 200;
    box.nDORight() = 300;
    box.nDOBottom() = 400;
    box.backColor() = 19;
    box.borderColor() = 18;
    box.borderPattern() = 3;
    const DRAWOBJ expected{{2, 100, 200, 300, 400, 19, 18, 3}};
    EXPECT_EQ(expected, box);
}

TEST(DrawObjTest, CircleKeepsTopBeforeLeft) {
    DRAWOBJ circle{};
    circle.nDOLeft(DRAWOBJ_CIRCLE) = 100;
    circle.nDOTop(DRAWOBJ_CIRCLE) = 200;
    // The kind argument picks the word: for a circle, top 200 lands in word 1 and left 100 in word
    // 2.
    EXPECT_EQ(200, circle[1]);
    EXPECT_EQ(100, circle[2]);
}

TEST(DrawObjTest, LineAttributesShareTheWords) {
    DRAWOBJ line{};
    line.lineColor() = 4;
    line.linePattern() = 2;
    line.lineEnds() = 6;
    EXPECT_EQ(4, line.nDOColor());
    EXPECT_EQ(2, line.nDOPattern());
    EXPECT_EQ(6, line.nDOEndsOrBorder());
}

} // namespace
