// The page layout without painting.
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/chart_geometry.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

namespace {

// Runs ComputeChartGeometry on the pane of kit::PaintTest and reads the outcome from the chart
// S(), since the layout writes its results into the SCHED fields. Each test sets its fields first,
// because one call both lays out the page and replaces unusable input such as a chart height of 0.
// The pane and the chart are set up and torn down by the base class.
class Geometry : public kit::PaintTest {
  protected:
    void SetUp() override { kit::PaintTest::SetUp(); }
    void TearDown() override { kit::PaintTest::TearDown(); }
};

TEST_F(Geometry, LaysOutThePageAndKeepsTheFrozenFlag) {
    SCHED& s = S();
    s.nHeadUnit[0] = 3;
    s.bFrozen = 1;
    EXPECT_TRUE(ComputeChartGeometry(pane));
    EXPECT_EQ(1, s.bFrozen);
    EXPECT_EQ(1817, s.nDateLeft) << "laid out as unfrozen";
    EXPECT_EQ(s.nDateLeft, s.nAreaOriginX);
    EXPECT_EQ(s.nLinesTop, s.nAreaOriginY);
    EXPECT_GT(s.nLinesTop, s.nHeadTop) << "the heading rows were laid out";
    EXPECT_EQ(909, s.lScaleDenX);
}

TEST_F(Geometry, LeavesNoDeviceContextOrObjectBehind) {
    ComputeChartGeometry(pane); // the cached fonts are made once
    // The live counts are taken after the warm-up call, so five more layouts must end on the same
    // numbers; an object lost per call would show as a difference of 5.
    const int dcs = GdiObjectCounters(GdiCount::DC).live;
    const int pens = GdiObjectCounters(GdiCount::Pen).live,
              brushes = GdiObjectCounters(GdiCount::Brush).live;
    const int fonts = GdiObjectCounters(GdiCount::Font).live,
              regions = GdiObjectCounters(GdiCount::Region).live;
    for (int i = 0; i < 5; ++i)
        ComputeChartGeometry(pane);
    EXPECT_EQ(dcs, GdiObjectCounters(GdiCount::DC).live);
    EXPECT_EQ(pens, GdiObjectCounters(GdiCount::Pen).live);
    EXPECT_EQ(brushes, GdiObjectCounters(GdiCount::Brush).live);
    EXPECT_EQ(fonts, GdiObjectCounters(GdiCount::Font).live);
    EXPECT_EQ(regions, GdiObjectCounters(GdiCount::Region).live);
}

TEST_F(Geometry, ChartHeightZeroIsLaidOutAsEightAndAHalfInches) {
    SCHED& s = S();
    s.dChartHeight = 0;
    EXPECT_TRUE(ComputeChartGeometry(pane));
    EXPECT_EQ(8.5, s.dChartHeight);
    EXPECT_EQ(9411, s.nLinesBottom);
}

} // namespace
