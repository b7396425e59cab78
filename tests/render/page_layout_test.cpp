// The page layout against hand computation, on the screen and on the printer.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PlainLayout : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        first = kit::ChartBuilder().Symbol(0, {.month = 1, .day = 1, .year = 1991});
        late = kit::ChartBuilder().Symbol(1, {.month = 1, .day = 5, .year = 1992});
        early = kit::ChartBuilder().Symbol(2, {.month = 12, .day = 1, .year = 1990});
    }
    void TearDown() override { kit::PaintTest::TearDown(); }
    // Two lookups: the line's map entry gives a symbol number, and that number indexes lpSym2.
    // LockChartBlocks runs first because both block pointers are read out of s afterwards.
    int symX(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym2[s.lpSymMap[line].aSymbolNo[pos]].nSymX;
    }
    int lineY(int line) {
        LockChartBlocks();
        return S().lpTaskLines[line].nLineY;
    }
    void expectPlainValues() {
        SCHED& s = S();
        EXPECT_EQ(454, s.nLeftMargin);
        // Columns 2 to 4 have no width, so both their edges fall on the left margin at 454.
        // Columns run from right to left: column 1 fills 454 to 908 and column 0 fills 908 to
        // 1817, where the dates begin.
        for (int i = 2; i <= 4; ++i) {
            EXPECT_EQ(454, s.nColLeftX[i]) << i;
            EXPECT_EQ(454, s.nColRightX[i]) << i;
        }
        EXPECT_EQ(454, s.nColLeftX[1]);
        EXPECT_EQ(908, s.nColRightX[1]);
        EXPECT_EQ(908, s.nColLeftX[0]);
        EXPECT_EQ(1817, s.nColRightX[0]);
        EXPECT_EQ(1817, s.nDateLeft);
        EXPECT_EQ(9545, s.nRightMargin);
        EXPECT_EQ(9545, s.nDateRight);
        EXPECT_EQ(9411, s.nLinesBottom);
        EXPECT_EQ(9511, s.nLegendTop);
        EXPECT_EQ(588, s.nHeadTop);
        EXPECT_EQ(588, s.nLinesTop);
        // The height between nLinesTop and nLinesBottom is shared by 20 lines: (9411 - 588) / 20 =
        // 441.15.
        EXPECT_DOUBLE_EQ(441.15, s.dLineSpacing);
        // A line's Y is the middle of its row with the fraction dropped: 588 + 0.5 * 441.15 =
        // 808.575 gives 808, and 588 + 19.5 * 441.15 = 9190.4 gives 9190.
        EXPECT_EQ(808, lineY(0));
        EXPECT_EQ(1249, lineY(1));
        EXPECT_EQ(9190, lineY(19));
        // The January 1991 symbol lies 10 units inside the date area, while the later and the
        // earlier one sit exactly on its right and left edges.
        EXPECT_EQ(1827, symX(0, first));
        EXPECT_EQ(9545, symX(1, late));
        EXPECT_EQ(1817, symX(2, early));
    }
    int first = -1, late = -1, early = -1;
};

TEST_F(PlainLayout, ScreenAtFullSizeMatchesHandComputation) {
    bRelayoutLines = 1;
    ASSERT_EQ(1, kit::PaintPane(pane));
    hwndDrawPane = pane;
    LayoutTaskLines(0, 20);
    expectPlainValues();
    EXPECT_EQ(808, lineY(20)) << "the next page's lines share the positions";
    EXPECT_EQ(192, LogicalToDeviceX(symX(0, first)));
    EXPECT_EQ(65, LogicalToDeviceY(lineY(0)));
}

TEST_F(PlainLayout, PrinterPassGivesTheSameChartUnits) {
    kit::PrintPage(S());
    expectPlainValues();
    EXPECT_EQ(808, lineY(20));
}

} // namespace

namespace {

// The plain chart with heading level 0 (monthly, Arial 14 points).
class HeadedLayout : public PlainLayout {
  protected:
    void SetUp() override {
        PlainLayout::SetUp();
        SCHED& s = S();
        s.nHeadUnit[0] = 3;
        std::strcpy(s.aHeadFont[0], "Arial");
        s.aHeadFontSize[0] = 14;
        s.aHeadFontStyle[0] = 0;
    }
    // The heading row takes 969 - 588 = 381 units off the lines. The spacing becomes (9411 - 969)
    // / 20 = 422.1 and the first line lies at 969 + 211.05, cut to 1180.
    void expectHeadedValues(const char* where) {
        SCHED& s = S();
        EXPECT_EQ(969, s.aHeadLevelBottom[0]) << where;
        EXPECT_EQ(969, s.nLinesTop) << where;
        EXPECT_NEAR(422.1, s.dLineSpacing, 1e-9) << where;
        EXPECT_EQ(1180, lineY(0)) << where;
    }
    void paintScreen(int zoom, int width, int height) {
        SCHED& s = S();
        s.nZoom = int16_t(zoom);
        MoveWindow(pane, 0, 0, width, height, TRUE);
        // Set before the paint so that the lines are laid out anew for this zoom and window size,
        // not kept from the pass before.
        bRelayoutLines = 1;
        ASSERT_EQ(1, kit::PaintPane(pane));
    }
};

TEST_F(HeadedLayout, MeasuringContextPinsTheRowHeight) {
    // The font is requested with a null device context and measured through hdcMeasure, so the
    // height depends on neither the window nor the printer.
    SelectChartFont(HDC{}, S().hwndChart, 6, 0, 0);
    EXPECT_EQ(65, MeasureFontHeight(hdcMeasure, hfontMeasure));
}

TEST_F(HeadedLayout, RowsAndLinesAreTheSameOnEveryDevice) {
    paintScreen(100, 1056, 816);
    expectHeadedValues("100 %");
    paintScreen(200, 1056, 816);
    expectHeadedValues("200 %");
    paintScreen(0, 800, 620);
    expectHeadedValues("fit in 800 x 620");
    kit::PrintPage(S());
    expectHeadedValues("printer");
}

TEST_F(PlainLayout, TitleBlockHeightOnPaperAndOnTheScreen) {
    SCHED& s = S();
    std::strcpy(s.szTitle1, "Project plan");
    std::strcpy(s.szTitle1Font, "Arial");
    s.aTitleLineSize[0] = 24;
    s.bShowPageNumber = 1;
    std::strcpy(s.szPageFont, "Arial");
    s.nPageFontSize = 12;
    SelectChartFont(HDC{}, s.hwndChart, 1, 0, 0);
    EXPECT_EQ(112, MeasureFontHeight(hdcMeasure, hfontMeasure));
    SelectChartFont(HDC{}, s.hwndChart, 8, 0, 0);
    EXPECT_EQ(56, MeasureFontHeight(hdcMeasure, hfontMeasure));
    kit::PrintPage(s);
    // Each pass overwrites nHeadTop, so it is read straight after its own pass. Unlike the heading
    // rows, the title block differs by device: 1205 units on paper, 1207 on the screen.
    EXPECT_EQ(1205, s.nHeadTop);
    ASSERT_EQ(1, kit::PaintPane(pane));
    EXPECT_EQ(1207, s.nHeadTop);
}

TEST_F(PlainLayout, TopMarginBeatsTheEmptyTitleBlock) {
    SCHED& s = S();
    s.fMarginTop = 0.1f;
    ASSERT_EQ(1, kit::PaintPane(pane));
    // Without the margin this chart has its head at 588, so the margin decides even where it gives
    // the smaller value.
    EXPECT_EQ(500, s.nHeadTop);
}

// Which region each update rectangle falls in, read at the line-grid painter (which
// every pass calls) from the painter's region word.
TEST_F(HeadedLayout, UpdateRectanglesFallInTheirRegions) {
    paintScreen(100, 1056, 816);
    SCHED& s = S();
    EXPECT_EQ(48, LogicalToDeviceY(s.nHeadTop));
    EXPECT_EQ(79, LogicalToDeviceY(s.nLinesTop));
    EXPECT_EQ(768, LogicalToDeviceY(s.nLinesBottom));
    // Rectangles are in pixels, against the edges 48, 79 and 768 checked above. Rows 0 to 60 end
    // above the lines and give 2, rows 50 to 300 start below the head's top and reach into the
    // lines and give 4, and rows 60 to 800 also cross the bottom edge and give 0.
    struct Case {
        RECT rc;
        int region;
    } cases[] = {
        {{0, 0, 1056, 816}, 0}, {{0, 0, 200, 60}, 2},    {{0, 50, 200, 300}, 4},
        {{0, 40, 200, 800}, 0}, {{0, 100, 200, 300}, 1}, {{0, 770, 200, 800}, 3},
        {{0, 60, 200, 800}, 0},
    };
    int seen = -1;
    fnPainterCallHook = [&](const PainterCall& c) {
        if (c.name == "DrawTaskLineGrid") seen = nPaintRegion;
    };
    for (const Case& c : cases) {
        // Back to -1 for each case, so a pass that never reaches the grid painter fails instead of
        // repeating the last region.
        seen = -1;
        kit::PaintPane(pane, &c.rc);
        EXPECT_EQ(c.region, seen) << c.rc.left << "," << c.rc.top << "," << c.rc.right << ","
                                  << c.rc.bottom;
    }
    // The hook holds a reference to the local variable seen, so it must go before the test
    // returns.
    fnPainterCallHook = nullptr;
}

} // namespace
