// The page painter's road: the chart it prepares, the steps it takes by output kind and
// update region, and what it writes back into the chart.
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "shell/file_state.h"
#include "shell/object_coords.h"
#include "shell/shell_enums.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the page painter through kit::PaintPane, kit::PrintPage and kit::PaintMetafile and checks
// what it leaves in the SCHED fields. Which steps ran is read from two global logs: aPainterCalls,
// filled while bLogPainterCalls is set, and the drawing layer's log, filled after GdiLogAll(true).
// Both have to be on before the paint under test and cleared between paints that are compared. The
// first two tests prepare the printer and build their charts themselves; the Painter tests take
// pane and S() from kit::PaintTest.
TEST(WeekendStart, MovesToTheMondayAcrossMonthsAndYears) {
    kit::PreparePrinterAndFonts();
    auto chart = std::make_unique<kit::ScopedChart>();
    SCHED& s = **chart;
    struct Case {
        DATEREC start, expected;
        int16_t saturdays;
    } cases[] = {
        {{1, 4, 1992, 0}, {1, 6, 1992, 0}, 0},   {{1, 5, 1992, 0}, {1, 6, 1992, 0}, 0},
        {{5, 31, 1997, 0}, {6, 2, 1997, 0}, 0},  {{6, 30, 1996, 0}, {7, 1, 1996, 0}, 0},
        {{12, 31, 1994, 0}, {1, 2, 1995, 0}, 0}, {{1, 4, 1992, 0}, {1, 4, 1992, 0}, 1},
        {{1, 6, 1992, 0}, {1, 6, 1992, 0}, 0},
    };
    // January 4, 1992 is a Saturday and moves two days to the 6th, the 5th is a Sunday and moves
    // one. The other dates cross a month end (5/31/1997 to 6/2) or a year end (12/31/1994 to
    // 1/2/1995). With working Saturdays the 4th stays, and a Monday stays as it is.
    for (const Case& c : cases) {
        s.dtStart = c.start;
        s.bWorkSaturdays = c.saturdays;
        s.bWorkSundays = 0;
        ShiftWeekendStartDate();
        EXPECT_EQ(c.expected.nMonth, s.dtStart.nMonth) << c.start.nMonth << "/" << c.start.nDay;
        EXPECT_EQ(c.expected.nDay, s.dtStart.nDay) << c.start.nMonth << "/" << c.start.nDay;
        EXPECT_EQ(c.expected.nYear, s.dtStart.nYear) << c.start.nMonth << "/" << c.start.nDay;
    }
    // The chart is held by pointer so that it can be destroyed before the printer blocks are
    // released; a plain local would outlive that call.
    chart.reset();
    kit::ReleasePrinterBlocks();
}

// A chart file may hold a chart height of 0: the chart is painted 8.5 inches high on the
// screen, and printed and exported, without a box.
TEST(ChartFile, HeightZeroIsPaintedAsEightAndAHalfInches) {
    kit::PreparePrinterAndFonts();
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/height0.kq4";
    {
        // The source chart lives in its own block and is gone before the second chart exists, so
        // the values checked later come from the file.
        kit::ScopedChart source;
        kit::SetUpPlainChart(*source);
        // Set after SetUpPlainChart, so that the setup can't overwrite the 0.
        source->dChartHeight = 0;
        HFILE h = _lcreat(path.c_str(), 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(0, WriteChartV400(h));
        _lclose(h);
    }
    auto chart = std::make_unique<kit::ScopedChart>();
    SCHED& s = chart->MakeCurrent();
    // LoadFileIntoChart is given no path as an argument. The file name in the chart, the open mode
    // and the switch for asking a name are all set before the call.
    lstrcpyn(s.szFileName, path.c_str(), sizeof s.szFileName);
    nOpenMode = OPEN_CHART;
    bAskFileName = 0;
    OFSTRUCT of;
    char name[256] = {};
    ASSERT_TRUE(LoadFileIntoChart(chart->window, &of, name));
    EXPECT_EQ(0.0, s.dChartHeight) << "the file holds the height 0";
    HWND pane = kit::CreateMainPane(s, 1056, 816);
    // Emptied here so that the check for no boxes covers the paint, the print and the export but
    // not the load.
    ClearMessageBoxLog();
    EXPECT_EQ(1, kit::PaintPane(pane));
    // The screen paint writes 8.5 back into the chart, so the print and the export below start
    // from 8.5 and no longer from 0.
    EXPECT_EQ(8.5, s.dChartHeight);
    EXPECT_EQ(9411, s.nLinesBottom);
    EXPECT_FALSE(kit::PrintPage(s).empty());
    EXPECT_FALSE(
        kit::PaintMetafile(s, std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/h0.wmf").empty());
    EXPECT_TRUE(MessageBoxLog().empty());
    // The loaded chart can still hold its file open. The handle is closed and set to 0 before the
    // window and then the chart are destroyed.
    if (s.hChartFile > 0) _lclose(s.hChartFile);
    s.hChartFile = 0;
    DestroyWindow(pane);
    chart.reset();
    kit::ReleasePrinterBlocks();
}

class Painter : public kit::PaintTest {
  protected:
    void SetUp() override { kit::PaintTest::SetUp(); }
    // The logs and the hook are globals that outlive the fixture. They are reset here, before the
    // base class tears down the pane, so that neither the teardown nor a later test is logged or
    // hooked.
    void TearDown() override {
        bLogPainterCalls = false;
        aPainterCalls.clear();
        fnPainterCallHook = nullptr;
        GdiLogAll(false);
        GdiClearCallLog();
        kit::PaintTest::TearDown();
    }
    // The lines passed to the task-line painter in pass 0.
    std::vector<int> linesDrawn() {
        std::vector<int> lines;
        for (const PainterCall& c : aPainterCalls)
            if (c.name == "DrawTaskLine" && c.args[0] == 0) lines.push_back(c.args[1]);
        return lines;
    }
    std::vector<std::string> textsDrawn() {
        std::vector<std::string> texts;
        for (const GdiCall& c : GdiCallsNamed("TextOut"))
            texts.push_back(c.text);
        return texts;
    }
    // Matches a whole TextOut string, not a part of one, and finds nothing unless GdiLogAll(true)
    // was called before the paint.
    bool drew(const std::string& text) {
        const std::vector<std::string> t = textsDrawn();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    bool called(const std::string& name) {
        const std::vector<std::string> n = PainterCallNames();
        return std::find(n.begin(), n.end(), name) != n.end();
    }
};

TEST_F(Painter, EndBeforeStartGivesATwoDaySpan) {
    S().dtEnd = DATEREC{6, 1, 1990, 0};
    kit::PaintPane(pane);
    EXPECT_EQ(2, S().lSpanDays);
}

TEST_F(Painter, PagePastTheEndShowsTheFirstLinesAndTheCaptionLowersIt) {
    SCHED& s = S();
    kit::ChartBuilder().Lines(49);
    s.nCurPage = 9;
    bLogPainterCalls = true;
    kit::PaintPane(pane);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(expected, linesDrawn());
    EXPECT_EQ(9, s.nCurPage);

    s.bShowPageNumber = 1;
    std::strcpy(s.szPageWord, "Page");
    std::strcpy(s.szOfWord, "of");
    GdiLogAll(true);
    kit::PaintPane(pane);
    EXPECT_TRUE(drew("Page 3 of 3"));
    // With the caption on, the same paint lowers nCurPage from 9 to 3, the last page, and the
    // caption prints that number.
    EXPECT_EQ(3, s.nCurPage);
}

TEST_F(Painter, PaperLargerThanTheChartBecomesTheChartSize) {
    SCHED& s = S();
    s.dPaperWidth = 12;
    s.dPaperHeight = 0.5;
    kit::PaintPane(pane);
    // The width 12 comes back as 11 and the height 0.5 as 8.5, while the width 9 set next lies
    // within the chart and is kept.
    EXPECT_EQ(11.0, s.dPaperWidth);
    EXPECT_EQ(8.5, s.dPaperHeight);
    s.dPaperWidth = 9;
    kit::PaintPane(pane);
    EXPECT_EQ(9.0, s.dPaperWidth);
}

TEST_F(Painter, ChartHeightZeroIsPaintedAsEightAndAHalfInches) {
    SCHED& s = S();
    s.dChartHeight = 0;
    s.dChartWidth = -1;
    kit::PaintPane(pane);
    EXPECT_EQ(8.5, s.dChartHeight);
    EXPECT_EQ(11.0, s.dChartWidth);
    EXPECT_EQ(9411, s.nLinesBottom);
}

TEST_F(Painter, FrozenChartPrintsAsTheUnfrozenChart) {
    SCHED& s = S();
    // nLineObjLast is the index of the last object, so 0 stands for one object. The list is grown
    // for it and then locked before lpLineObjs is used.
    s.nLineObjLast = 0;
    GrowLineObjects();
    LockLineObjects();
    DRAWOBJ& line = s.lpLineObjs[0];
    line = DRAWOBJ{};
    line.nDOPage() = 1;
    line[1] = 3000;
    line[2] = 3000;
    line[3] = 5000;
    line[4] = 4000;
    line.lineColor() = 18;
    UnlockLineObjects();

    bLogPainterCalls = true;
    kit::PrintPage(s);
    const std::vector<std::string> unfrozen = PainterCallNames();
    aPainterCalls.clear();

    // The area origin has to be set before ObjectsToAreaCoords, which subtracts it from the
    // object's page coordinates. Only then is the chart marked frozen, so that flag and
    // coordinates agree.
    s.nAreaOriginX = s.nDateLeft;
    s.nAreaOriginY = s.nLinesTop;
    ObjectsToAreaCoords();
    s.bFrozen = 1;
    kit::PrintPage(s);
    // Compares the names and the order of the painter's steps, not their arguments.
    EXPECT_EQ(unfrozen, PainterCallNames());
    EXPECT_EQ(1, s.bFrozen);
    EXPECT_EQ(0, s.bObjectsOnPage);
    LockLineObjects();
    // After the print the object is still relative to the area origin, so a frozen chart can be
    // printed again without its objects drifting.
    EXPECT_EQ(3000 - s.nAreaOriginX, s.lpLineObjs[0][1]);
    EXPECT_EQ(3000 - s.nAreaOriginY, s.lpLineObjs[0][2]);
    UnlockLineObjects();
    s.bFrozen = 0;
}

TEST_F(Painter, MetafileStartsWithItsMapping) {
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/chart.wmf";
    const std::vector<uint8_t> bytes = kit::PaintMetafile(S(), path);
    ASSERT_GT(bytes.size(), 18u + 16u);
    // Reads a little-endian 16-bit word. A metafile record starts with a 4-byte size, followed by
    // the 2-byte function number and the parameters, hence the offsets 4, 6 and 8 within a record.
    auto word = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    // After the 18-byte header: SETMAPMODE(MM_ANISOTROPIC), then SETWINDOWEXT(y, x).
    EXPECT_EQ(0x0103, word(18 + 4));
    EXPECT_EQ(8, word(18 + 6));
    EXPECT_EQ(0x020C, word(18 + 8 + 4));
    EXPECT_EQ(2550, word(18 + 8 + 6));
    EXPECT_EQ(3300, word(18 + 8 + 8));
}

TEST_F(Painter, RegionsChooseWhatIsRedrawn) {
    SCHED& s = S();
    s.nHeadUnit[0] = 3;
    std::strcpy(s.szTitle1, "Plan title");
    std::strcpy(s.aLeftCols[0].szColHead1, "Task");
    s.dLegendHeight = 0.5;
    // The first paint lays out the page and the second runs with that layout in place. The logs go
    // on only afterwards, so they hold the partial paints alone.
    kit::PaintPane(pane);
    kit::PaintPane(pane);
    bLogPainterCalls = true;
    GdiLogAll(true);

    const RECT inside{0, 200, 200, 300}; // region 1
    kit::PaintPane(pane, &inside);
    EXPECT_FALSE(called("DrawMonthlyHeading"));
    EXPECT_FALSE(called("DrawLegend"));
    EXPECT_FALSE(drew("Task"));
    EXPECT_TRUE(called("DrawTaskLine"));

    aPainterCalls.clear();
    GdiClearCallLog();
    const RECT above{0, 0, 200, 30}; // region 2
    kit::PaintPane(pane, &above);
    EXPECT_TRUE(called("DrawMonthlyHeading"));
    EXPECT_TRUE(drew("Plan title"));
    EXPECT_TRUE(drew("Task"));
    EXPECT_FALSE(called("DrawTaskLine"));
    EXPECT_FALSE(called("DrawLegend"));
}

// A chart's very first paint has no earlier layout: the heading band is still drawn.
TEST_F(Painter, FirstPaintOfANewChartDrawsItsHeadings) {
    SCHED& s = S();
    s.nHeadUnit[0] = 3;
    // Zero top and bottom stand for a chart that has not been laid out yet, although the fixture's
    // chart may have been.
    s.nLinesTop = 0;
    s.nLinesBottom = 0;
    bLogPainterCalls = true;
    kit::PaintPane(pane);
    EXPECT_TRUE(called("DrawMonthlyHeading"));
}

// A paint request that comes while a pass runs (a box's message loop would dispatch
// it) does not enter PaintChart; the pane is painted once the pass has ended.
TEST_F(Painter, PaintDuringAPassWaitsForItsEnd) {
    bool nested = false;
    int passesInside = -1;
    // The hook runs in the middle of the outer pass, at its DrawLegend step. The nested flag lets
    // it ask for a paint just once, even if the legend is drawn again.
    fnPainterCallHook = [&](const PainterCall& c) {
        if (c.name != "DrawLegend" || nested) return;
        nested = true;
        const RECT rc{0, 0, 50, 50};
        passesInside = kit::PaintPane(pane, &rc);
    };
    // A legend height above 0 is needed for DrawLegend to be called; without it the hook would
    // never act.
    S().dLegendHeight = 0.5;
    const int before = kit::nPanePaints;
    kit::PaintPane(pane);
    EXPECT_TRUE(nested);
    EXPECT_EQ(0, passesInside);
    EXPECT_EQ(before + 1, kit::nPanePaints);
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(pane, &pending, FALSE)) << "the pane is invalid again after the pass";
    // The hook refers to this test's locals, so it must not outlive them. UpdateWindow then
    // delivers the waiting paint at once, which is the second one counted.
    fnPainterCallHook = nullptr;
    UpdateWindow(pane);
    EXPECT_EQ(before + 2, kit::nPanePaints);
}

TEST_F(Painter, AsOfPositionAndZeroSpan) {
    SCHED& s = S();
    s.dtAsOf = DATEREC{1, 2, 1991, 0};
    kit::PaintPane(pane);
    // January 2 lies two days into a span of 365, so the mark stands 2/365 of the date area's
    // width from its left edge. lCurDateX holds device units, so the logical x is converted before
    // comparing.
    const int x = s.nDateLeft + 2 * (s.nDateRight - s.nDateLeft) / 365;
    EXPECT_EQ(LogicalToDeviceX(x), s.lCurDateX);
    // A date before the chart's start is held at the left edge of the date area.
    s.dtAsOf = DATEREC{12, 1, 1990, 0};
    kit::PaintPane(pane);
    EXPECT_EQ(LogicalToDeviceX(s.nDateLeft), s.lCurDateX);
}

} // namespace
