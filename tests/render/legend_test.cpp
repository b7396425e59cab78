// The legend: rows and columns of entries, the pictures and texts of each, the direct
// redraw of a selected entry, removing an entry, "Legend Options", and hostile fields.
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/invalidate.h"
#include "render/legend.h"
#include "render/redo_flags.h"
#include "render/symbols.h"
#include "shell/program_state.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Each test fills the chart's legend fields, paints, and checks the GDI calls that were logged or
// the fields the code wrote back. Every test starts with an empty legend, so entry numbers count
// from 0 in the order of the AddLegendEntry calls.
class Legend : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        SCHED& s = S();
        s.dLegendHeight = 1.5;
        s.bLegendFrame = 1;
        s.nLegendCols = 4;
        // The index of the last entry, not a count: -1 is an empty legend, and three entries give
        // 2.
        s.nLegendLast = -1;
    }
    // The call log and nIntlMeasure outlive a test. OptionsDialog ends in metric, and without the
    // reset the next test would start that way.
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        nIntlMeasure = 0;
        kit::PaintTest::TearDown();
    }
    // Logging is on only during the paint and the log is cleared first, so the result holds this
    // one pass. It is a copy, which a later paint does not change.
    std::vector<GdiCall> paintLogged() {
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane);
        GdiLogAll(false);
        return GdiCallLog();
    }
    static std::vector<GdiCall> named(const std::vector<GdiCall>& calls, const std::string& name) {
        std::vector<GdiCall> out;
        for (const GdiCall& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    // Gives the first match, or null when the text was not drawn. The pointer leads into `calls`,
    // so the caller must keep that vector alive and unchanged while using it.
    static const GdiCall* text(const std::vector<GdiCall>& calls, const std::string& t) {
        for (const GdiCall& c : calls)
            if (c.name == "TextOut" && c.text == t) return &c;
        return nullptr;
    }
    // The shape calls inside the legend area.
    std::vector<std::vector<int>> shapes(const std::vector<GdiCall>& calls) {
        SCHED& s = S();
        std::vector<std::vector<int>> out;
        // The log holds device coordinates, so the logical legend top is converted before
        // comparing. The test is strict: a shape whose first point lies exactly on the top edge is
        // left out.
        const int top = LogicalToDeviceY(s.nLegendTop);
        for (const GdiCall& c : calls)
            if ((c.name == "Polygon" || c.name == "Ellipse" || c.name == "Rectangle") && c.device.size() >= 2 &&
                c.device[1] > top)
                out.push_back(c.device);
        return out;
    }
};

TEST_F(Legend, FifteenEntriesInRowsOfFour) {
    SCHED& s = S();
    for (int m = 0; m < 15; ++m) kit::AddLegendEntry(s, 0, -1, -1, ("e" + std::to_string(m)).c_str());
    // 15 entries in fours make rows of 4, 4, 4 and 3. A column count of 0 must give the same
    // layout as 4.
    for (int cols : {4, 0}) {
        s.nLegendCols = int16_t(cols);
        const std::vector<GdiCall> calls = paintLogged();
        // Keyed by the y of the text, so its size is the number of rows, and rbegin() is the row
        // with the largest y.
        std::map<int, int> perRow;
        for (int m = 0; m < 15; ++m) {
            const GdiCall* c = text(calls, "e" + std::to_string(m));
            ASSERT_NE(nullptr, c) << m;
            ++perRow[c->args[1]];
            // The paint stores each entry's position, and the redraw of a selected entry is
            // checked against the same fields.
            EXPECT_EQ(c->args[0], s.aLegendEntryX[size_t(m)]) << "recorded where drawn";
            EXPECT_EQ(c->args[1], s.aLegendEntryY[size_t(m)]);
        }
        ASSERT_EQ(4u, perRow.size()) << "columns " << cols;
        EXPECT_EQ(3, perRow.rbegin()->second) << "the last row holds 3";
        EXPECT_EQ(4, perRow.begin()->second);
    }
}

TEST_F(Legend, TooLowAHeightPaintsNothingAndAShallowLegendRunsOver) {
    SCHED& s = S();
    for (int m = 0; m < 15; ++m) kit::AddLegendEntry(s, 0, -1, -1, ("e" + std::to_string(m)).c_str());
    // 0.05 and 0.1 lie on either side of the least height that is painted. At 0.1 the second row
    // is drawn too, although the legend is lower than one row step.
    s.dLegendHeight = 0.05;
    std::vector<GdiCall> calls = paintLogged();
    EXPECT_EQ(nullptr, text(calls, "e0"));

    s.dLegendHeight = 0.1;
    calls = paintLogged();
    const GdiCall* a = text(calls, "e0");
    const GdiCall* b = text(calls, "e4");
    ASSERT_TRUE(a && b);
    // 1.5 times 14 is 21, and the tolerance of 1.5 admits whole steps of 20 to 22 pixels for
    // rounding.
    const int E = 14; // ScaleSymbolY(175) at 96 dpi
    EXPECT_NEAR(1.5 * E, b->args[1] - a->args[1], 1.5) << "rows 1.5 symbol heights apart";
}

TEST_F(Legend, ASecondSymbolAloneStandsWhereAFirstWould) {
    SCHED& s = S();
    kit::AddLegendEntry(s, 2, -1, -1, "first");
    const std::vector<std::vector<int>> first = shapes(paintLogged());
    ASSERT_FALSE(first.empty());
    // Emptying the legend makes the next entry take slot 0 again. With the same text and the same
    // pick, only the symbol's place in the entry differs between the two paints.
    s.nLegendLast = -1;
    kit::AddLegendEntry(s, -1, 2, -1, "first");
    EXPECT_EQ(first, shapes(paintLogged()));
    EXPECT_EQ(0, bPlainDrawing) << "cleared after the legend";

    s.nLegendLast = -1;
    // The first pick, 16, and the second, 99, both lie outside the palette, so neither may leave a
    // shape.
    kit::AddLegendEntry(s, 16, 99, -1, "picks out of range");
    s.aLegendSym[1][0] = 1;
    EXPECT_TRUE(shapes(paintLogged()).empty()) << "a pick outside its palette leaves its symbol out";
}

TEST_F(Legend, TwoTextLinesAndTokens) {
    SCHED& s = S();
    // Line numbers start at 0, so 39 means 40 lines. At 20 lines a page that is the 2 expected for
    // &maxpage.
    s.nLastLine = 39;
    kit::AddLegendEntry(s, 0, 1, 0, "upper", "lower &curpage of &maxpage");
    const std::vector<GdiCall> calls = paintLogged();
    const GdiCall* one = text(calls, "upper");
    const GdiCall* two = text(calls, "lower 1 of 2");
    ASSERT_TRUE(one && two);
    // The second line sits H + 1 below the first, and the pair is placed around the recorded y.
    // With H = 13 the first line is at y - 6 and the second at y + 8.
    const int H = two->args[1] - one->args[1] - 1;
    EXPECT_GT(H, 5);
    EXPECT_EQ(s.aLegendEntryY[0] - H / 2, one->args[1]);
}

TEST_F(Legend, SelectedTextIsRedrawnWhiteOnBlack) {
    SCHED& s = S();
    kit::AddLegendEntry(s, 0, -1, -1, "pick me");
    // A full paint has to come first, because it records the entry position at which the redraw is
    // expected.
    kit::PaintPane(pane);
    s.nSelLegend = 0;
    GdiClearCallLog();
    GdiLogAll(true);
    DrawLegendEntryText(pane, 1);
    GdiLogAll(false);
    const std::vector<GdiCall> calls = GdiCallsNamed("TextOut");
    // One call only: the entry has no second text, and the redraw must not repaint the rest of the
    // legend.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(RGB(255, 255, 255), calls[0].textColor);
    EXPECT_EQ(RGB(0, 0, 0), calls[0].bkColor);
    EXPECT_EQ(s.aLegendEntryX[0], calls[0].args[0]);
    EXPECT_EQ(s.aLegendEntryY[0], calls[0].args[1]);
}

TEST_F(Legend, DeletingTheFirstOfThree) {
    SCHED& s = S();
    kit::AddLegendEntry(s, 1, -1, -1, "zero");
    kit::AddLegendEntry(s, 2, 3, 4, "one", "one b");
    kit::AddLegendEntry(s, 5, -1, 6, "two");
    // Filled by hand to show that this array moves along with the texts and picks: 11 goes from
    // slot 1 to 0, and 12 from slot 2 to 1.
    s.aLegendSpare = {};
    s.aLegendSpare[1] = 11;
    s.aLegendSpare[2] = 12;
    s.nSelLegend = -1;
    DeleteLegendEntry();
    EXPECT_EQ(2, s.nLegendLast) << "a negative selection removes nothing";
    s.nSelLegend = 0;
    EXPECT_EQ(0, DeleteLegendEntry());
    EXPECT_EQ(1, s.nLegendLast);
    EXPECT_STREQ("one", s.aLegendText1[0]);
    EXPECT_STREQ("one b", s.aLegendText2[0]);
    EXPECT_EQ(2, s.aLegendPick[0][0]);
    EXPECT_EQ(3, s.aLegendPick[1][0]);
    EXPECT_EQ(4, s.aLegendPick[2][0]);
    EXPECT_EQ(11, s.aLegendSpare[0]);
    EXPECT_STREQ("two", s.aLegendText1[1]);
    EXPECT_EQ(12, s.aLegendSpare[1]);
    // The slot freed at the end is reset rather than left as a copy of "two". Its pick becomes 0,
    // not -1, while its old style becomes -1.
    EXPECT_STREQ("", s.aLegendText1[2]);
    EXPECT_EQ(0, s.aLegendPick[0][2]);
    EXPECT_EQ(0, s.aLegendSym[0][2]);
    EXPECT_EQ(-1, s.aLegendOldStyle[2]);
}

TEST_F(Legend, OptionsDialog) {
    SCHED& s = S();
    // Decides the upper limit in the cases below: a height of 99 comes back as 3.4, which is 0.4
    // of 8.5.
    s.dChartHeight = 8.5;
    // An empty or negative height becomes 0. Empty or 0 columns become 5, and more than 10 become
    // 10.
    struct Case {
        const char* height;
        const char* cols;
        double wantHeight;
        int wantCols;
    } cases[] = {{"1.5", "3", 1.5, 3},  {"", "", 0.0, 5},   {"99", "12", 3.4, 10},
                 {"-2", "0", 0.0, 5},   {"1", "123", 1.0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.height) + " / " + c.cols);
        kit::ExpectDialog("LEGOPTS", kit::DialogScript().SetText(IDC_LEGENDHEIGHT, c.height).SetText(IDC_LEGENDCOLS, c.cols).Ok());
        // Cleared before every run, so that a 1 afterwards was set by this command. The
        // invalidation counter only grows, so it is compared with its earlier value.
        bRelayoutLines = bGridStale = bHeadingsDirty = 0;
        s.bModified = 0;
        const int before = nChartInvalidations;
        LegendOptionsCommand(s.hwndChart);
        EXPECT_NEAR(c.wantHeight, s.dLegendHeight, 1e-9);
        EXPECT_EQ(c.wantCols, s.nLegendCols);
        EXPECT_EQ(1, s.bModified);
        EXPECT_EQ(1, bRelayoutLines);
        EXPECT_EQ(1, bGridStale);
        EXPECT_EQ(1, bHeadingsDirty);
        EXPECT_EQ(before + 1, nChartInvalidations);
    }

    s.dLegendHeight = 1.0;
    s.nLegendCols = 7;
    s.bLegendFrame = 0;
    // The lambda runs while the dialog is still open, so it sees that the click writes to the
    // chart directly. The height waits for OK, and Cancel therefore drops the "2".
    kit::ExpectDialog("LEGOPTS", kit::DialogScript()
                                     .ExpectText(IDC_LEGENDHEIGHT, "1.00")
                                     .ExpectText(IDC_LEGENDCOLS, "7")
                                     .ExpectChecked(IDC_LEGENDFRAME, BST_UNCHECKED)
                                     .Click(IDC_LEGENDFRAME)
                                     .Do([&](HWND) { EXPECT_EQ(1, s.bLegendFrame) << "at once"; })
                                     .SetText(IDC_LEGENDHEIGHT, "2")
                                     .Cancel());
    LegendOptionsCommand(s.hwndChart);
    EXPECT_EQ(1, s.bLegendFrame) << "Cancel keeps the check box";
    EXPECT_EQ(1.0, s.dLegendHeight);

    // The field shows centimetres while the chart keeps inches: 1.0 shows as 2.54, and 5.08 typed
    // in is stored as 2.0.
    nIntlMeasure = 1; // metric
    // A column count of 0 appears as an empty field, not as "0".
    s.nLegendCols = 0;
    kit::ExpectDialog("LEGOPTS", kit::DialogScript()
                                     .ExpectText(IDC_LEGENDHEIGHT, "2.54")
                                     .ExpectText(IDC_LEGENDCOLS, "")
                                     .SetText(IDC_LEGENDHEIGHT, "5.08")
                                     .Ok());
    LegendOptionsCommand(s.hwndChart);
    EXPECT_NEAR(2.0, s.dLegendHeight, 1e-9);
}

TEST_F(Legend, HostileFields) {
    SCHED& s = S();
    for (int m = 0; m < 15; ++m) {
        kit::AddLegendEntry(s, m, m + 1, m % 10, "t");
        // 50 bytes without a zero among them. The second text is all '&', the character that
        // starts a token.
        std::memset(s.aLegendText1[m], 'x', 50);
        std::memset(s.aLegendText2[m], '&', 50);
    }
    kit::UseTestPrinter(300);
    // 108 paints with no expectation inside: the test passes when none of them faults. With 15
    // slots, 14 is the highest real index, and 15 and 40 point past the end.
    for (int last : {-1, 14, 15, 40})
        for (int pick : {-1, 16, 99})
            for (int cols : {-1, 0, 11})
                for (double height : {-1.0, 0.05, 1e9}) {
                    s.nLegendLast = int16_t(last);
                    s.aLegendPick[0][3] = s.aLegendPick[1][4] = s.aLegendPick[2][5] = int16_t(pick);
                    s.nLegendCols = int16_t(cols);
                    s.dLegendHeight = height;
                    kit::PaintPane(pane);
                }
    s.nLegendLast = 40;
    s.dLegendHeight = 1.0;
    kit::PrintPage(s);
    s.nSelLegend = 30;
    DrawLegendEntryText(pane, 1);
    DeleteLegendEntry();
    // nLegendLast is still 40 from above. It must end at 13, one less than the last real slot,
    // rather than just below 40.
    s.nSelLegend = 14;
    DeleteLegendEntry();
    EXPECT_EQ(13, s.nLegendLast);
}

} // namespace
