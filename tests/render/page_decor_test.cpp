// Background, frame, border, heading rule, page caption, as-of date and column headings.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/formatters.h"
#include "core/sched.h"
#include "files/settings_v400.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/page_decor.h"
#include "render/sched_names.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Paints charts to the pane, a test printer or a metafile and checks the parts around the task
// lines by pixel, by metafile record or by logged GDI call. Most tests change the chart's
// settings, paint through the logging helper and then look for a certain text or line end among
// the calls. Expected positions go through the same mapping as the drawing, so they must be worked
// out after the pass that sets its factors. The printer colours and the grey switch are set
// outside the chart, and the switch is put back after each test.
class Decor : public kit::PaintTest {
  protected:
    void SetUp() override { kit::PaintTest::SetUp(); }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        bPrintGrey = 0;
        kit::PaintTest::TearDown();
    }
    // Paints the pane once with logging on and returns the calls of one name. The whole log stays
    // in place until the next clear, so a test can query it again afterwards.
    std::vector<GdiCall> logged(const std::string& name, RECT* rc = nullptr) {
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane, rc);
        GdiLogAll(false);
        return GdiCallsNamed(name);
    }
    // Returns a pointer into the caller's vector, valid only while that vector lives, or null when
    // no call has exactly this text.
    const GdiCall* textCall(const std::vector<GdiCall>& calls, const std::string& text) {
        for (const GdiCall& c : calls)
            if (c.text == text) return &c;
        return nullptr;
    }
};

TEST_F(Decor, MonochromePrinterWithoutGreyLeavesThePageWhite) {
    SCHED& s = S();
    s.nBackColor = 6; // Red
    kit::UseTestPrinter(300, 2);
    Surface page = kit::PrintPage(s);
    ASSERT_FALSE(page.empty());
    // Worked out after the print pass, whose factors the mapping then holds. The same point serves
    // all three prints because the resolution stays at 300.
    const int insideX = LogicalToDeviceX(5000), insideY = LogicalToDeviceY(5000);
    EXPECT_EQ(Surface::kWhite, page.pixel(5, 5)) << "the page is not filled";
    EXPECT_EQ(Surface::kWhite, page.pixel(insideX, insideY)) << "the frame is printed white";

    // Grey brings back the fill of the frame only; the page outside it stays white on a two-colour
    // printer.
    bPrintGrey = 1;
    page = kit::PrintPage(s);
    EXPECT_EQ(Surface::kWhite, page.pixel(5, 5));
    EXPECT_EQ(kit::PalettePixel(6), page.pixel(insideX, insideY))
        << "shades of grey keep the frame's fill";

    kit::UseTestPrinter(300, 256);
    bPrintGrey = 0;
    page = kit::PrintPage(s);
    EXPECT_EQ(kit::PalettePixel(6), page.pixel(5, 5)) << "a colour printer fills the page";
}

TEST_F(Decor, MetafileHasABackgroundRectangleOnlyWhenNotWhite) {
    SCHED& s = S();
    // Exports the chart with the given background colour and counts the rectangle records that
    // cover the whole page.
    auto pageRects = [&](int colour) {
        s.nBackColor = int16_t(colour);
        const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/bg.wmf";
        const std::vector<uint8_t> b = kit::PaintMetafile(s, path);
        int count = 0;
        size_t at = 18;
        while (at + 6 <= b.size()) {
            const uint32_t size =
                b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
            const uint16_t fn = uint16_t(b[at + 4] | b[at + 5] << 8);
            // A size of 0 would never move the position on, so a size too small for a record's own
            // head ends the walk.
            if (size < 3) break;
            // The 14 bytes are the 6-byte head and four 16-bit parameters, which must all lie
            // inside the data.
            if (fn == 0x041B && at + 14 <= b.size()) {
                // Reads parameter k as a signed word. A rectangle record stores them backwards:
                // bottom, right, top, left. At 300 dpi the corner (10000, 10000) maps to 10000 x
                // 300 / 909 = 3300 across and 10000 x 300 / 1176 = 2551 down, both truncated.
                auto w = [&](size_t k) {
                    return int16_t(b[at + 6 + 2 * k] | b[at + 7 + 2 * k] << 8);
                };
                // The page rectangle: (0, 0) to the device point of (10000, 10000).
                if (w(0) == 2551 && w(1) == 3300 && w(2) == 0 && w(3) == 0) ++count;
            }
            at += size_t(size) * 2;
        }
        return count;
    };
    EXPECT_EQ(0, pageRects(0));
    EXPECT_EQ(1, pageRects(6));
}

TEST_F(Decor, RoundCornersBorderAndHeadingRule) {
    SCHED& s = S();
    s.bRoundCorners = 1;
    std::vector<GdiCall> round = logged("RoundRect");
    ASSERT_EQ(1u, round.size());
    // A tenth of the height from the heading's top to the bottom of the lines, mapped to pixels
    // and never below 5. The division comes before the mapping, and the other order could round
    // differently.
    const int corner =
        std::max<int>(5, LogicalToDeviceY(int16_t((s.nLinesBottom - s.nHeadTop) / 10)));
    EXPECT_EQ(corner, nFrameCorner(s));
    // Argument 4 follows the four edges of the rectangle and is the width of the corner ellipse.
    EXPECT_EQ(corner, round[0].args[4]);

    // Searches the log of the latest paint for lines that end exactly at this point, so it has to
    // follow a call of logged.
    auto linesTo = [&](int x, int y) {
        int n = 0;
        for (const GdiCall& c : GdiCallsNamed("LineTo"))
            if (c.args[0] == x && c.args[1] == y) ++n;
        return n;
    };
    s.bRoundCorners = 0;
    // The returned calls are not needed; the paint is run to refill the log that linesTo reads.
    logged("LineTo");
    EXPECT_EQ(1, linesTo(LogicalToDeviceX(9990), LogicalToDeviceY(10))) << "page border";
    EXPECT_EQ(1, linesTo(LogicalToDeviceX(s.nDateRight), LogicalToDeviceY(s.nLinesTop)))
        << "heading rule";
    s.bHideBorder = 1;
    // -1 switches the heading rule off, separately from the border flag above.
    nHeadRule(s) = -1;
    logged("LineTo");
    EXPECT_EQ(0, linesTo(LogicalToDeviceX(9990), LogicalToDeviceY(10)));
    EXPECT_EQ(0, linesTo(LogicalToDeviceX(s.nDateRight), LogicalToDeviceY(s.nLinesTop)));
}

TEST_F(Decor, PageCaptionCountsWholePages) {
    SCHED& s = S();
    s.bShowPageNumber = 1;
    std::strcpy(s.szPageWord, "Page");
    std::strcpy(s.szOfWord, "of");
    s.nLinesPerPage = 10;
    struct Case {
        int lastLine;
        const char* text;
    } cases[] = {{19, "Page 1 of 2"}, {20, "Page 1 of 3"}};
    for (const Case& c : cases) {
        s.nLastLine = int16_t(c.lastLine);
        kit::ChartBuilder().Lines(c.lastLine);
        const std::vector<GdiCall> texts = logged("TextOut");
        const GdiCall* call = textCall(texts, c.text);
        ASSERT_TRUE(call) << c.text;
        EXPECT_EQ(LogicalToDeviceX(s.nLeftMargin), call->args[0]);
    }
}

TEST_F(Decor, ColumnHeadingLinesByWidth) {
    SCHED& s = S();
    std::strcpy(s.aLeftCols[1].szColHead1, "First");
    std::strcpy(s.aLeftCols[1].szColHead2, "Second");
    // As the column narrows the second heading line goes first; at width 0 both are gone.
    struct Case {
        float width;
        bool first, second;
    } cases[] = {{0.5f, true, true}, {0.005f, true, false}, {0.0f, false, false}};
    for (const Case& c : cases) {
        s.fLeftColWidth[1] = c.width;
        const std::vector<GdiCall> texts = logged("TextOut");
        EXPECT_EQ(c.first, textCall(texts, "First") != nullptr) << c.width;
        EXPECT_EQ(c.second, textCall(texts, "Second") != nullptr) << c.width;
    }
}

TEST_F(Decor, HighlightedColumnHeadingIsWhiteOnBlack) {
    SCHED& s = S();
    std::strcpy(s.aLeftCols[0].szColHead1, "Task");
    kit::PaintPane(pane);
    // The full paint before this is only preparation. Clearing the log leaves just the heading's
    // redraw in it, which must be a single text.
    GdiClearCallLog();
    GdiLogAll(true);
    RedrawColumnHeading(pane, 1, 0, 0);
    GdiLogAll(false);
    const std::vector<GdiCall> texts = GdiCallsNamed("TextOut");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(RGB(255, 255, 255), texts[0].textColor);
    EXPECT_EQ(RGB(0, 0, 0), texts[0].bkColor);
    // The black background colour shows behind the letters only in opaque mode.
    EXPECT_EQ(OPAQUE, texts[0].bkMode);
}

TEST_F(Decor, AsOfDateRightAlignedAndRecordedForTheHitTest) {
    SCHED& s = S();
    s.bShowAsOfDate = 1;
    s.dtAsOf = DATEREC{-1, 0, 0, 0};
    // Fixes today's date, which is what gets printed when the month is -1.
    SetTestClock(LOCALDATE{2025, 3, 14, 10, 0, 0});
    s.nZoom = 200;
    s.nScrollX = 3;
    s.nScrollY = 2;
    const std::vector<GdiCall> texts = logged("TextOut");
    const GdiCall* call = textCall(texts, "3/14/2025");
    ASSERT_TRUE(call) << "today's date when the month is -1";
    // The expected position depends on the text's size, so the font is chosen again and the extent
    // measured with it.
    SelectChartFont(HDC{}, s.hwndChart, 9, 0, 0);
    HDC dc = GetDC(pane);
    SelectObject(dc, hfontOut);
    const DWORD e = GetTextExtent(dc, "3/14/2025", 9);
    ReleaseDC(pane, dc);
    const int right = LogicalToDeviceX(s.nRightMargin - 200);
    EXPECT_EQ(right - LOWORD(e), call->args[0]);
    // The text is drawn in chart pixels but recorded in window pixels, so the scroll offset comes
    // off. With steps of 8 and 15 pixels, scroll positions 3 and 2 take away 24 and 30.
    EXPECT_EQ(right - LOWORD(e) - s.nScrollX * nScrollStepX, nAsOfTextX(s));
    // Subtracting the text's height puts its bottom edge on the top of the heading.
    EXPECT_EQ(LogicalToDeviceY(s.nHeadTop) - HIWORD(e) - s.nScrollY * nScrollStepY, nAsOfTextY(s));
}

} // namespace
