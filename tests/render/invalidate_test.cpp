// Invalidation of chart areas: the rectangles of the line bands and ranges, the panes each
// operation touches, its flag effects, and repaints of the invalidated areas that leave
// exactly the pixels of a full repaint.
#include "chartwin/chart_modes.h"
#include "chartwin/invert_column_body.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/invalidate.h"
#include "shell/program_state.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/task_line_chart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Tests read what an invalidator did in two places: the window's update area, through pending, and
// the globals rcInvalid, nRedrawFirstLine and nRedrawLastLine.
class Invalidation : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        S().nLastLine = 39;
        kit::PaintPane(pane);
    }
    void TearDown() override {
        for (HWND w : extra) DestroyWindow(w);
        S().bFrozen = 0;
        // These are globals that outlive the fixture, so they are reset for the tests that follow.
        bKeepSelection = 0;
        nSelHeadSide = nSelHeadColumn = -1;
        kit::PaintTest::TearDown();
    }
    // The area of the pane waiting to be painted (empty when none); the pane validated.
    RECT pending(HWND w) {
        RECT r{};
        GetUpdateRect(w, &r, FALSE);
        ValidateRect(w, nullptr);
        return r;
    }
    // Goes through pending, so this question validates the pane as well and can be asked once per
    // invalidation.
    bool nothingPending(HWND w) {
        const RECT r = pending(w);
        return IsRectEmpty(&r) != 0;
    }
    void validateAll() {
        // Handles are null until freeze has run and must be skipped, since Windows takes a null
        // window here to mean all windows.
        for (HWND w : {pane, head, corner, left})
            if (w) ValidateRect(w, nullptr);
    }
    void freeze() {
        SCHED& s = S();
        // Each new window is also listed in extra, from which TearDown destroys it; the chart just
        // borrows the handles.
        auto make = [&] {
            HWND w = CreateWindow("KorboTestPane", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND{}, HMENU{},
                                  HINSTANCE{}, nullptr);
            extra.push_back(w);
            return w;
        };
        head = s.hwndHeadPane = make();
        corner = s.hwndCornerPane = make();
        left = s.hwndLeftPane = make();
        s.bFrozen = 1;
    }
    // Pages count from 1. The paint lays the chart out for the new page size, and the validation
    // lets the test start with nothing pending.
    void page(int linesPerPage, int curPage) {
        SCHED& s = S();
        s.nLinesPerPage = int16_t(linesPerPage);
        s.nCurPage = int16_t(curPage);
        kit::PaintPane(pane);
        validateAll();
    }
    HWND head{}, corner{}, left{};
    std::vector<HWND> extra;
};

TEST_F(Invalidation, LineBandsOfASmallAndALargePage) {
    SCHED& s = S();
    page(10, 1);
    // Converted to device units first and divided afterwards. The other order could round
    // differently and miss the exact comparisons below.
    const int h = LogicalToDeviceY(s.nLinesBottom - s.nLinesTop) / 10;
    s.Select_LineNo = 0;
    InvalidateLineBand();
    // Called for its side effect: the pane is clean before the next band, while rcInvalid keeps
    // the rectangle.
    pending(pane);
    RECT r = rcInvalid;
    EXPECT_EQ(LogicalToDeviceX(s.nLeftMargin - 100), r.left);
    EXPECT_EQ(LogicalToDeviceX(s.nRightMargin), r.right);
    EXPECT_EQ(LogicalToDeviceY(s.nLinesTop) - h, r.top);
    EXPECT_EQ(r.top + 2 * h, r.bottom);
    EXPECT_EQ(0, nRedrawFirstLine);
    EXPECT_EQ(2, nRedrawLastLine);

    s.Select_LineNo = 9;
    InvalidateLineBand();
    pending(pane);
    r = rcInvalid;
    EXPECT_EQ(LogicalToDeviceY(s.lpTaskLines[9].nLineY) - h, r.top);
    // On the last line of the page the band runs down to a fixed logical 9980, and the redraw
    // range goes three lines back, from 6 to 9.
    EXPECT_EQ(LogicalToDeviceY(9980), r.bottom);
    EXPECT_EQ(6, nRedrawFirstLine);
    EXPECT_EQ(9, nRedrawLastLine);

    s.Select_LineNo = 5;
    InvalidateLineBand();
    pending(pane);
    r = rcInvalid;
    // In the middle of a 10-line page the band is two lines high, and the redraw range is 5 - 2 =
    // 3 to 5 + 1 = 6.
    EXPECT_EQ(2 * h, r.bottom - r.top);
    EXPECT_EQ(3, nRedrawFirstLine);
    EXPECT_EQ(6, nRedrawLastLine);

    page(20, 1);
    const int h20 = LogicalToDeviceY(s.nLinesBottom - s.nLinesTop) / 20;
    s.Select_LineNo = 10;
    InvalidateLineBand();
    pending(pane);
    r = rcInvalid;
    // With 20 lines to a page the band doubles to four line heights, and the range widens to 10 -
    // 3 = 7 and 10 + 2 = 12.
    EXPECT_EQ(4 * h20, r.bottom - r.top);
    EXPECT_EQ(7, nRedrawFirstLine);
    EXPECT_EQ(12, nRedrawLastLine);

    InvalidateLineRange(3, 5);
    pending(pane);
    r = rcInvalid;
    // A range is widened by three lines on both sides: 3 to 5 becomes 0 to 8.
    EXPECT_EQ(0, nRedrawFirstLine);
    EXPECT_EQ(8, nRedrawLastLine);
    EXPECT_EQ(LogicalToDeviceX(s.nDateLeft - 100), r.left);
    EXPECT_EQ(LogicalToDeviceX(s.nRightMargin + 500), r.right);
    // Back to -1, the value for no limited range, so that later paints don't inherit this one.
    nRedrawFirstLine = nRedrawLastLine = -1;
}

TEST_F(Invalidation, NoPageOrNoLineAndStaleSelections) {
    SCHED& s = S();
    page(10, 1);
    // Set directly and without a paint, so that nothing can correct the page number before the
    // calls.
    s.nCurPage = 0;
    s.Select_LineNo = 0;
    InvalidateLineBand();
    InvalidateLineRange(0, 3);
    EXPECT_TRUE(nothingPending(pane)) << "a page before the first has no lines";
    s.nCurPage = 1;
    // One number before the first line, the first one past the last, and one far outside.
    for (int line : {-1, 40, 9999}) {
        // Cleared for each line number, so the check at the end of the loop shows that the call
        // left the range alone.
        nRedrawFirstLine = nRedrawLastLine = -1;
        s.Select_LineNo = int16_t(line);
        InvalidateLineBand();
        const RECT r = pending(pane);
        EXPECT_EQ(LogicalToDeviceY(s.nLinesTop), r.top) << line << ": the task-line area instead";
        EXPECT_EQ(LogicalToDeviceY(s.nLinesBottom), r.bottom);
        EXPECT_EQ(-1, nRedrawFirstLine);
    }
}

TEST_F(Invalidation, FrozenPanesAndTheFlags) {
    SCHED& s = S();
    s.Select_LineNo = 2;
    freeze();
    // Newly created windows start with areas to paint, which would spoil the check that follows.
    validateAll();
    InvalidateColumnBlock(1);
    // In the frozen view this block isn't part of the main pane, which therefore must stay
    // untouched.
    EXPECT_TRUE(nothingPending(pane));
    s.bRelayout = 0;
    const int before = nChartInvalidations;
    InvalidateChart();
    EXPECT_EQ(before + 1, nChartInvalidations);
    for (HWND w : {pane, head, corner, left}) EXPECT_FALSE(nothingPending(w));
    EXPECT_EQ(1, s.bRelayout);

    // Side 0 belongs to the corner pane and side 1 to the heading pane; the main pane takes no
    // part in either case.
    nSelHeadSide = 0;
    nSelHeadColumn = 1;
    InvalidateColumnHeadings();
    EXPECT_FALSE(nothingPending(corner));
    EXPECT_TRUE(nothingPending(head));
    EXPECT_TRUE(nothingPending(pane));
    // The three checks above have validated their panes, so what is found next comes from this
    // second call.
    nSelHeadSide = 1;
    InvalidateColumnHeadings();
    EXPECT_FALSE(nothingPending(head));
    EXPECT_TRUE(nothingPending(corner));

    s.bFrozen = 0;
    s.nSelKind = SEL_COLUMN;
    s.nSelColSide = 1;
    s.nSelColIndex = 2;
    s.nSelSymLast = 3;
    // The list gathers calls over time and must be empty for the count of one to mean this
    // invalidation.
    aInvertColumnCalls.clear();
    bKeepSelection = 1;
    InvalidateChart();
    ASSERT_EQ(1u, aInvertColumnCalls.size());
    EXPECT_EQ(pane, aInvertColumnCalls[0].pane);
    EXPECT_EQ(1, aInvertColumnCalls[0].side);
    EXPECT_EQ(2, aInvertColumnCalls[0].column);
    // The column selection is inverted back and dropped even with bKeepSelection set; the flag
    // protects the symbol selection alone.
    EXPECT_EQ(-1, s.nSelColSide);
    EXPECT_EQ(3, s.nSelSymLast) << "kept with bKeepSelection";
    // With the flag off, the same call also drops the symbol selection and ends cell editing and
    // drag feedback.
    bKeepSelection = 0;
    s.bCellEdit = 1;
    bDragFeedback = 1;
    InvalidateChart();
    EXPECT_EQ(-1, s.nSelSymLast);
    EXPECT_EQ(0, s.bCellEdit);
    EXPECT_EQ(0, bDragFeedback);
    s.nSelKind = -1;

    validateAll();
    // The flag serves one call: the first InvalidateTitleBlock limits itself to the title area and
    // clears it, so the second one takes the whole pane.
    bTitleRectOnly = 1;
    InvalidateTitleBlock();
    const RECT r = pending(pane);
    EXPECT_EQ(LogicalToDeviceY(0), r.top);
    EXPECT_EQ(LogicalToDeviceY(s.nHeadTop), r.bottom);
    EXPECT_EQ(LogicalToDeviceX(s.nLeftMargin), r.left);
    EXPECT_EQ(0, bTitleRectOnly);
    InvalidateTitleBlock();
    RECT client;
    GetClientRect(pane, &client);
    const RECT whole = pending(pane);
    EXPECT_TRUE(EqualRect(&client, &whole)) << "the whole pane without the flag";
}

// After each change its invalidator's repaint leaves the pixels a full repaint gives.
class PartialRepaint : public kit::PaintTest {
  protected:
    // Puts something visible into the legend, the free text, the title and a column heading, so
    // that a missed area shows up as stale pixels.
    void SetUp() override {
        kit::PaintTest::SetUp();
        SCHED& s = S();
        kit::AddTaskLineContent(s);
        s.dLegendHeight = 1.0;
        s.bLegendFrame = 1;
        kit::AddLegendEntry(s, 0, 1, 0, "legend text");
        kit::AddFreeText(s, {"free text"}, 6000, 6000, 7000, 6500);
        std::strcpy(s.szTitle1, "Title");
        std::strcpy(s.aLeftCols[0].szColHead1, "Task");
        kit::PaintPane(pane);
    }
    void TearDown() override {
        // The column heading case leaves this selection set, and the globals would carry it into
        // other tests.
        nSelHeadSide = nSelHeadColumn = -1;
        kit::PaintTest::TearDown();
    }
    std::vector<uint32_t> pixels() {
        // The pixels are copied because the surface is live and the next paint draws over it.
        const Surface& img = *GetWindowSurface(pane);
        return std::vector<uint32_t>(img.data(), img.data() + size_t(img.width()) * size_t(img.height()));
    }
    int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        // Stops at the shorter of the two; both come from the same pane, so their sizes agree.
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }
};

TEST_F(PartialRepaint, EachInvalidatorLeavesTheFullRepaintsPixels) {
    SCHED& s = S();
    struct Case {
        const char* name;
        // Changes stay in the chart for the cases after them. Where a change is empty, the case
        // checks that repainting the area alone disturbs nothing.
        std::function<void()> change;
        std::function<void()> invalidate;
    } cases[] = {
        {"line band", [&] { s.Select_LineNo = 1; kit::ChartBuilder().Cell(1, 0, 0, "Changed"); },
         [] { InvalidateLineBand(); }},
        {"line band panes", [&] { s.Select_LineNo = 0; kit::ChartBuilder().Cell(0, 0, 0, "Again"); },
         [] { InvalidateLineBandPanes(); }},
        {"line band chart", [&] { s.Select_LineNo = 2; }, [] { InvalidateLineBandChart(); }},
        {"column heading", [&] { nSelHeadSide = 0; nSelHeadColumn = 0; std::strcpy(s.aLeftCols[0].szColHead1, "Job"); },
         [] { InvalidateColumnHeadings(); }},
        {"left column block", [&] { kit::ChartBuilder().Cell(2, 0, 1, "X9"); }, [] { InvalidateColumnBlock(0); }},
        {"line area panes", [] {}, [] { InvalidateLineAreaPanes(); }},
        {"line range", [] {}, [] { InvalidateLineRange(0, 2); }},
        {"legend", [&] { std::strcpy(s.aLegendText1[0], "changed legend"); }, [] { InvalidateLegend(); }},
        {"lines and legend", [&] { std::strcpy(s.aLegendText1[0], "again"); }, [] { InvalidateLinesAndLegend(); }},
        {"title", [&] { std::strcpy(s.szTitle1, "New title"); bTitleRectOnly = 1; }, [] { InvalidateTitleBlock(); }},
        {"line area", [] {}, [] { InvalidateLineArea(); }},
        {"left columns", [] {}, [] { InvalidateLeftColumns(); }},
        {"date headings", [] {}, [] { InvalidateDateHeadings(); }},
        {"chart", [&] { s.nBackColor = 3; }, [] { InvalidateChart(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A full paint first, so that the case's own change is the one thing not yet on the
        // screen.
        kit::PaintPane(pane);
        c.change();
        c.invalidate();
        // Paints at once, and just the invalidated area. If the column heading case missed its
        // cell, "Task" would still stand here while the full paint below shows "Job".
        UpdateWindow(pane);
        const std::vector<uint32_t> partial = pixels();
        kit::PaintPane(pane);
        EXPECT_EQ(0, differing(partial, pixels()));
    }
}

} // namespace
