// The toolbox as a user works with it: a palette entry picked and used for a new symbol,
// the entry restyled in its options dialog, the symbol's text typed in its dialog, the
// toolbox customised; all of it read back from the saved chart and its printed page.
#include "tests/kit/chart_harness.h"

#include "core/chart_blocks.h"
#include "core/palette.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "platform/surface.h"
#include "tests/kit/ui_driver.h"

namespace {

class ToolboxEndToEnd : public kit::ChartHarness {
protected:
    // Pixels near the palette colour (printing may blend edges).
    static int pixelsOf(const Surface& img, int colour) {
        const uint32_t want = PixelFromColor(PaletteRGB(colour));
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift : {0, 8, 16}) {
                const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (d > 40 || d < -40) return false;
            }
            return true;
        };
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += near(img.pixel(x, y), want);
        return n;
    }
};

TEST_F(ToolboxEndToEnd, APickedEntryItsOptionsAndTheSymbolsTextAreSavedAndPrinted) {
    Open([](SCHED& s) { s.bHourly = 0; });
    // The select tool: a press on symbol entry 6, then an add drag on line 3.
    click(ptSymEntry(6), 0, toolbox());
    ASSERT_EQ(6, S().nCurSymShape);
    press(ptOnLine(3, xOfDate(2, 1, 1991)));
    dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 9);
    release();
    {
        SCHED& s = S();
        LockChartBlocks();
        ASSERT_EQ(0, s.lpTaskLines[3].nLastSym);
        EXPECT_EQ(6, s.lpSym1[SymbolAt(s, 3, 0)].nSymShape);
    }
    const int fill = S().aPaletteSym.fillColor()[6] == 3 ? 4 : 3;
    const Surface before = printPage(1);

    // Entry 6's options: entry 5's filled shape (6 is a cross, which has no fill) and a new
    // fill colour.
    const int shape = S().aPaletteSym.shape()[5];
    kit::ExpectDialog("SymSel", kit::DialogScript().Select(1000, shape).Select(1005, fill).Ok());
    dblclick(ptSymEntry(6), 0, toolbox());
    EXPECT_EQ(fill, S().aPaletteSym.fillColor()[6]);

    // The symbol's text, by a double-click on it.
    kit::ExpectDialog("SYMTEXT", kit::DialogScript().SetText(1500, "a").SetText(1501, "").SetText(1502, "c").Ok());
    dblclick(ptSymbol(3, 0));

    // The toolbox customised by a double-click on its caption.
    kit::ExpectDialog("CUSTBOX", kit::DialogScript().Select(504, 1).Select(505, 2).Select(506, 0).Check(507).Ok());
    dblclick(ptCaption(), 0, toolbox());

    SCHED& t = saveAndReopen();
    LockChartBlocks();
    const int32_t sym = SymbolAt(t, 3, 0);
    ASSERT_GE(sym, 0);
    EXPECT_EQ(6, t.lpSym1[sym].nSymShape);
    char text[180] = {};
    GetSymbolText(sym, text);
    EXPECT_STREQ("a\nc", text);
    EXPECT_EQ(fill, t.aPaletteSym.fillColor()[6]);
    EXPECT_EQ(shape, t.aPaletteSym.shape()[6]);
    EXPECT_EQ(2, t.nToolboxSymRows);
    EXPECT_EQ(3, t.nToolboxConnRows);
    EXPECT_EQ(0, t.nToolboxVConnRows);
    EXPECT_EQ(1, t.bToolboxExtra);

    // The printed symbol is filled in the entry's new colour.
    const Surface after = printPage(1);
    ASSERT_FALSE(after.empty());
    EXPECT_GT(pixelsOf(after, fill), pixelsOf(before, fill) + 20);
}

} // namespace
