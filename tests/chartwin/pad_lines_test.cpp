// Padding the task lines to the end of a page.
#include "chartwin/pad_lines.h"

#include "core/chart_blocks.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

namespace {

class PadLines : public kit::ChartTest {
protected:
    void SetUp() override {
        // The printer's blocks, made for the chart when an earlier painting test chose a
        // printer, are not the chart's.
        kit::ReleasePrinterBlocks();
        kit::ChartTest::SetUp();
    }
    void TearDown() override {
        kit::ReleasePrinterBlocks();
        kit::ChartTest::TearDown();
    }
};

TEST_F(PadLines, AddsLinesToTheEndOfThePageOrAWholePage) {
    const struct {
        int16_t perPage, lastLine;
        int expectedLast;
    } cases[] = {
        {20, 24, 39},  // 25 lines: fifteen more end the second page
        {20, 19, 39},  // a full page: a whole page more
        {7, 10, 13},
        {0, 10, 13},   // no page size: seven lines a page
        {-3, 3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.perPage << " a page, last line " << c.lastLine);
        SCHED& s = S();
        s.nLinesPerPage = c.perPage;
        ASSERT_TRUE(SetTaskLineCapacity(c.lastLine));
        s.nLinesPerPage = c.perPage;
        ASSERT_EQ(c.lastLine, s.nLineCapacity);
        s.nLastLine = c.lastLine;
        EXPECT_EQ(c.expectedLast, PadLinesToPage());
        EXPECT_EQ(c.expectedLast, S().nLastLine);
        EXPECT_EQ(c.expectedLast, S().nLineCapacity);
        EXPECT_EQ(0, S().bBlocksLocked) << "unlocked as it began";
    }
}

TEST_F(PadLines, ResetsTheLinesBeyondTheLastLineAndKeepsTheLock) {
    SCHED& s = S();
    s.nLinesPerPage = 10;
    kit::ChartBuilder().Lines(12).Cell(11, 0, 0, "stale").Cell(3, 0, 0, "kept");
    S().nLastLine = 9;  // lines 10..12 lie beyond the last line
    LockChartBlocks();
    const int last = PadLinesToPage();
    // Counted from the last line, added to the storage: ten more after line 12.
    EXPECT_EQ(22, last);
    EXPECT_EQ(1, S().bBlocksLocked) << "locked as it began";
    EXPECT_TRUE(IsLineUsed(S().lpTaskLines[3]));
    for (int n = 10; n <= last; ++n) EXPECT_FALSE(IsLineUsed(S().lpTaskLines[n])) << n;
    UnlockChartBlocks();
}

TEST_F(PadLines, StopsGrowingAtTheLineLimit) {
    SCHED& s = S();
    s.nLinesPerPage = 45;
    ASSERT_TRUE(SetTaskLineCapacity(7990));
    S().nLastLine = 7990;
    EXPECT_EQ(7999, PadLinesToPage());
    EXPECT_EQ(7999, S().nLineCapacity);
}

} // namespace
