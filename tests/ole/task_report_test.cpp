// The plain-text task report: the title block, the heading row of the visible columns in
// page order, a row per line up to the last used one, and the failures.
#include "ole/task_report.h"

#include "core/chart_blocks.h"
#include "core/sched.h"
#include "platform/mem.h"
#include "shell/intl.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/shell/box_spec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives the tests a chart with known dates, no titles, two visible columns and a fresh report
// block. The renderer and AppendReportText leave their result in the globals lpReportText,
// cbReportText and cbReportAlloc, so the tests read it from there.
class TaskReport : public kit::ChartTest {
  protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        // Order 0 with a slash writes month/day/year, as in 3/1/1996; order 2 in a later test puts
        // the year first.
        nIntlDate = 0;
        lstrcpyn(szIntlDateSep, "/", 2);
        SCHED& s = S();
        s.dtStart = DATEREC{3, 1, 1996, 1};
        s.dtEnd = DATEREC{12, 31, 1996, 0};
        s.szTitle1[0] = s.szTitle2[0] = s.szTitle3[0] = '\0';
        s.fLeftColWidth.fill(0.0f);
        s.fRightColWidth.fill(0.0f);
        // Visible: left 1 ("Task" / "Name") and left 0 ("Owner" / ""), in that order.
        s.fLeftColWidth[1] = 1.0f;
        s.fLeftColWidth[0] = 0.5f;
        // A width above zero is not enough to be visible: 0.01 stays out of the report, while the
        // 0.02 given to a right column in a later test is listed.
        s.fLeftColWidth[2] = 0.01f;
        lstrcpyn(s.aLeftCols[1].szColHead1, "Task", 60);
        lstrcpyn(s.aLeftCols[1].szColHead2, "Name", 60);
        lstrcpyn(s.aLeftCols[0].szColHead1, "Owner", 60);
        s.aLeftCols[0].szColHead2[0] = '\0';
        ASSERT_TRUE(AllocReportBlock());
    }
    void TearDown() override {
        FreeReportBlock();
        kit::ChartTest::TearDown();
    }
    // Takes the length from cbReportText, not from a terminator, and answers an empty string when
    // there is no buffer.
    std::string Text() const { return lpReportText ? std::string(lpReportText, cbReportText) : std::string(); }
    static kit::SymbolSpec On(int month, int day, int year) {
        kit::SymbolSpec s;
        s.month = month, s.day = day, s.year = year;
        return s;
    }
};

const std::string kNoTitles = "Korbo Task Report \r\n\r\n \r\nProject Start Date: 3/1/1996 \r\n"
                              "Project End Date: 12/31/1996 \r\n\r\n";

TEST_F(TaskReport, TitlesHeadingRowAndOneRowPerLineUpToTheLastUsed) {
    SCHED& s = S();
    lstrcpyn(s.szTitle1, "Move", 100);
    lstrcpyn(s.szTitle3, "Phase 1", 100);
    kit::ChartBuilder b;
    b.Lines(9).Cell(0, 0, 1, "Pack").Cell(0, 0, 0, "Ann").Cell(2, 0, 1, "Pack\r\nShip");
    b.Symbol(0, On(3, 4, 1996));
    b.Symbol(0, On(3, 8, 1996));
    b.Symbol(3, On(4, 1, 1996));
    b.Cell(3, 0, 2, "hidden column");
    EXPECT_TRUE(RenderTaskReportText());
    // The empty second title leaves no gap, and the third is indented under the first. The CR and
    // the LF inside a cell each become a blank, so the row stays on one line.
    EXPECT_EQ("Korbo Task Report \r\n\r\nProject Title: Move \r\n               Phase 1 \r\n \r\n"
              "Project Start Date: 3/1/1996 \r\nProject End Date: 12/31/1996 \r\n\r\n"
              "Task No.\tTask Name\tOwner \r\n"
              "1\tPack\tAnn\t3/4/1996\t3/8/1996\r\n"
              "2\t\t\r\n"
              "3\tPack  Ship\t\r\n"
              "4\t\t\t4/1/1996\r\n",
              Text());
    // The buffer is four bytes larger than the text, and a terminator follows the text directly.
    EXPECT_EQ(cbReportText + 4, cbReportAlloc);
    EXPECT_EQ('\0', lpReportText[cbReportText]);
}

TEST_F(TaskReport, ColumnsInPageOrderAndTheDateOrder) {
    SCHED& s = S();
    s.fRightColWidth[0] = 0.02f;
    lstrcpyn(s.aRightCols[0].szColHead1, "R", 60);
    lstrcpyn(s.aRightCols[0].szColHead2, "0", 60);
    // Left columns are listed from the highest index down, then the right ones: left 4, 1, 0, then
    // right 0.
    s.fLeftColWidth[4] = 2.0f;
    lstrcpyn(s.aLeftCols[4].szColHead1, "L4", 60);
    s.aLeftCols[4].szColHead2[0] = '\0';
    nIntlDate = 2;
    lstrcpyn(szIntlDateSep, ".", 2);
    kit::ChartBuilder().Lines(3).Cell(0, 1, 0, "right").Cell(0, 0, 4, "far left");
    EXPECT_TRUE(RenderTaskReportText());
    const std::string t = Text();
    EXPECT_NE(std::string::npos, t.find("Project Start Date: 1996.3.1 \r\n")) << t;
    EXPECT_NE(std::string::npos, t.find("Task No.\tL4 \tTask Name\tOwner \tR 0\r\n1\tfar left\t\t\tright\r\n")) << t;
}

TEST_F(TaskReport, OnlyLineZeroUsedListsOneRowAndNoUsedLineAnswersFalse) {
    kit::ChartBuilder().Lines(13);
    EXPECT_FALSE(RenderTaskReportText());
    EXPECT_EQ(kNoTitles, Text()) << "the title block stays";

    // A new block is needed because the render above left its title text in the old one.
    FreeReportBlock();
    ASSERT_TRUE(AllocReportBlock());
    kit::ChartBuilder().Cell(0, 0, 0, "only");
    EXPECT_TRUE(RenderTaskReportText());
    EXPECT_EQ(kNoTitles + "Task No.\tTask Name\tOwner \r\n1\t\tonly\r\n", Text());
}

TEST_F(TaskReport, NoMemoryForTheBuffersAndPiecesThatCannotBeAppended) {
    kit::ChartBuilder().Lines(3).Cell(0, 0, 0, "x");
    MemFailNth(1);
    kit::ExpectBox(kit::Box().text("Not enough memory available").owner(S().hwndChart));
    EXPECT_FALSE(RenderTaskReportText());
    EXPECT_EQ("", Text());

    // An empty piece is refused as well, so FALSE does not always mean that memory ran out.
    EXPECT_FALSE(AppendReportText(""));
    EXPECT_TRUE(AppendReportText("ab"));
    MemFailNth(1);
    EXPECT_FALSE(AppendReportText("cd"));
    MemFailNth(0);
    EXPECT_TRUE(AppendReportText("ef"));
    // The failed append of "cd" left the earlier text intact and did not stop later appends; 4
    // bytes of text and 4 spare make 8.
    EXPECT_EQ("abef", Text());
    EXPECT_EQ(8, cbReportAlloc);
}

} // namespace
