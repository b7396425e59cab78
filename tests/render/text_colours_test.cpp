// Text colours of the text drawers and the lines a screen update touches.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "render/chart_painter.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/text_colours.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

namespace {

// Starts each test with a colour raster display, background 15 and chart text 3, so that a
// fallback to the chart's text colour is recognisable as palette entry 3.
class TextColours : public kit::ChartTest {
  protected:
    void SetUp() override {
        kit::PreparePrinterAndFonts();
        kit::ChartTest::SetUp();
        dc = CreateCompatibleDC(HDC{});
        nDeviceColors = 256;
        nDeviceTechnology = DT_RASDISPLAY;
        S().nBackColor = 15;
        S().nChartTextColor = 3;
    }
    void TearDown() override {
        DeleteDC(dc);
        // A test may leave a monochrome plotter behind in these globals, so they are reset for the
        // tests that follow.
        nDeviceColors = 256;
        nDeviceTechnology = DT_RASDISPLAY;
        kit::ChartTest::TearDown();
        kit::ReleasePrinterBlocks();
    }
    HDC dc;
};

TEST_F(TextColours, TransparentTakesOneToEighteen) {
    struct Case {
        // A request outside 1 to 18 shows the chart's text colour: 0, 19 and -1 all become 3,
        // while 18 is still accepted.
        int asked, shown;
    } cases[] = {{6, 6}, {0, 3}, {19, 3}, {-1, 3}, {18, 18}};
    for (const Case& c : cases) {
        SetTextColourTransparent(dc, c.asked);
        EXPECT_EQ(PaletteColour(c.shown), GetTextColor(dc)) << c.asked;
        EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
        EXPECT_EQ(PaletteColour(15), GetBkColor(dc));
    }
    S().nChartTextColor = 0;
    SetTextColourTransparent(dc, 0);
    EXPECT_EQ(PaletteColour(18), GetTextColor(dc)) << "white chart text falls back to black";
    // On a plotter the background is plain white even though the chart asks for 15. With two
    // device colours the text becomes black as well, although 6 is a valid request.
    nDeviceTechnology = DT_PLOTTER;
    SetTextColourTransparent(dc, 6);
    EXPECT_EQ(RGB(255, 255, 255), GetBkColor(dc));
    nDeviceColors = 2;
    SetTextColourTransparent(dc, 6);
    EXPECT_EQ(PaletteColour(18), GetTextColor(dc)) << "monochrome";
}

TEST_F(TextColours, OpaqueAllowsWhite) {
    SetTextColourOpaque(dc, 0);
    EXPECT_EQ(PaletteColour(0), GetTextColor(dc));
    EXPECT_EQ(OPAQUE, GetBkMode(dc));
    EXPECT_EQ(PaletteColour(15), GetBkColor(dc));
    // Zero is honoured here, unlike in the transparent variant, but 44 is out of range and falls
    // back to the chart's 3.
    SetTextColourOpaque(dc, 44);
    EXPECT_EQ(PaletteColour(3), GetTextColor(dc));
}

// Lines 0..19 at y 100 i + 50 with a spacing of 100 (identity mapping, no scroll).
TEST_F(TextColours, VisibleLinesOfAnUpdate) {
    SCHED& s = S();
    kit::ChartBuilder().Lines(19);
    LockChartBlocks();
    s.lScaleDenX = s.lScaleDenY = 0;
    s.nScrollY = 0;
    s.nPageFirstLine = 0;
    s.nPageLastLine = 19;
    s.dLineSpacing = 100;
    for (int i = 0; i < 20; ++i)
        s.lpTaskLines[i].nLineY = int16_t(100 * i + 50);
    rcUpdate = RECT{0, 520, 100, 760};
    EXPECT_EQ(3, FirstVisibleLine())
        << "line 4 is the first whose bottom passes the top; one more before it";
    EXPECT_EQ(8, LastVisibleLine());
    // The pending range 1 to 12 encloses the 3 to 8 found from the rectangle and is returned
    // instead. Asking for both ends uses it up, leaving -1 in each.
    nRedrawFirstLine = 1;
    nRedrawLastLine = 12;
    EXPECT_EQ(1, FirstVisibleLine());
    EXPECT_EQ(12, LastVisibleLine());
    EXPECT_EQ(-1, nRedrawFirstLine);
    EXPECT_EQ(-1, nRedrawLastLine);
    // The lines end near 2050, so this rectangle meets none of them.
    rcUpdate = RECT{0, 5000, 100, 6000};
    EXPECT_EQ(-1, FirstVisibleLine());
    nRedrawFirstLine = 7;
    EXPECT_EQ(7, FirstVisibleLine()) << "the pending range when nothing is found";
}

} // namespace
