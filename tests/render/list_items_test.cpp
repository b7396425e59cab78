// Colour and line list items and aligned text output.
#include "core/palette.h"
#include "platform/controls.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/gdi_test.h"
#include "render/list_items.h"
#include "render/pens.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An item drawn on a memory bitmap that starts grey.
class ListItems : public kit::ChartTest {
  protected:
    void SetUp() override {
        // Comes before the base set-up, and TearDown releases the printer blocks after the base
        // tear-down, so the two nest.
        kit::PreparePrinterAndFonts();
        kit::ChartTest::SetUp();
        dc = CreateCompatibleDC(HDC{});
        bitmap = CreateCompatibleBitmap(dc, 120, 30);
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, 120, 30};
        // Grey marks untouched pixels: the items under test draw in white, black or red, so a
        // pixel still at 128 was not painted.
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(dc, &all, grey);
        DeleteObject(grey);
        ResetDrawingCaches();
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        // The item's pen and brush leave the DC first, then the bitmap, since a bitmap cannot be
        // deleted while it is selected.
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ResetDrawingCaches();
        kit::ChartTest::TearDown();
        kit::ReleasePrinterBlocks();
    }
    // The control number picks the kind of item: 104 is a colour, 105 a thickness, 107 a line
    // pattern. Colour items carry their index in data, the other two in id.
    DRAWITEMSTRUCT item(UINT control, UINT id, LONG_PTR data = 0, UINT state = 0) {
        DRAWITEMSTRUCT d;
        d.CtlID = control;
        d.itemID = id;
        d.itemData = data;
        d.itemState = state;
        d.hDC = dc;
        d.rcItem = {0, 0, 120, 30};
        return d;
    }
    HDC dc;
    HBITMAP bitmap;
    HBITMAP old;
};

// Both sides of the range fall back to the same name, unlike the swatch below, which turns white
// for an index out of range.
TEST(ColourNames, OutOfRangeIsBlack) {
    SetDefaultPalette();
    EXPECT_STREQ("Black", GetColourName(-1));
    EXPECT_STREQ("Black", GetColourName(19));
    EXPECT_STREQ("White", GetColourName(0));
    EXPECT_STREQ("Lt. Blue", GetColourName(17));
}

TEST_F(ListItems, ColourItemOutOfRangeShowsAWhiteSwatch) {
    DRAWITEMSTRUCT d = item(104, 0, 25);
    DrawAttributeListItem(HWND{}, &d, -4);
    // The swatch of the grown rectangle (4..116 x 4..26) is its left quarter, 3 in.
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 10, 15));
    d = item(104, 0, 6);
    DrawAttributeListItem(HWND{}, &d, -4);
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 10, 15));
    // The grown rectangle is 112 wide, so its left quarter runs from x = 4 to 32, and 3 pixels in
    // from its edges the swatch covers about 7..29 x 7..23. (10, 15) is inside it, (10, 5) is not.
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 10, 5)) << "above the swatch";
}

TEST_F(ListItems, SelectedItemIsClearedWhiteInsideTheGrownRectangle) {
    DRAWITEMSTRUCT d = item(105, 0, 0, ODS_SELECTED);
    DrawAttributeListItem(HWND{}, &d, -4);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 5, 5));
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 2, 2)) << "outside the grown rectangle";
    d = item(105, 0, 0, 0);
    const RECT all{0, 0, 120, 30};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    // The selected item left white at (5, 5), so the ground must be grey again before the
    // unselected item can show that it clears nothing.
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    DrawAttributeListItem(HWND{}, &d, -4);
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 5, 5))
        << "an unselected item is drawn over the list's own";
}

TEST_F(ListItems, ThicknessItemIsALineOfItsWidth) {
    GdiLogAll(true);
    // Index 2 gives a line three pixels thick, centred on y = 15, half of the height of 30. It
    // runs from x = 6 to 114, 2 pixels inside the grown rectangle on both sides.
    DRAWITEMSTRUCT d = item(105, 2);
    DrawAttributeListItem(HWND{}, &d, -4);
    const std::vector<GdiCall> moves = GdiCallsNamed("MoveTo"), lines = GdiCallsNamed("LineTo");
    ASSERT_EQ(1u, moves.size());
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(6, moves[0].args[0]);
    EXPECT_EQ(15, moves[0].args[1]);
    EXPECT_EQ(114, lines[0].args[0]);
    for (int y : {14, 15, 16})
        EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 50, y)) << y;
    for (int y : {12, 18})
        EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 50, y)) << y;
    EXPECT_EQ(0, GdiObjectCounters(GdiCount::Pen).deletedWhileSelected)
        << "the pen is deselected first";
}

TEST_F(ListItems, PatternItemDottedOnATransparentBackground) {
    GdiLogAll(true);
    DRAWITEMSTRUCT d = item(107, 1);
    DrawAttributeListItem(HWND{}, &d, -4);
    const std::vector<GdiCall> lines = GdiCallsNamed("LineTo");
    ASSERT_EQ(1u, lines.size());
    // With a transparent background the gaps between the dots keep what the list has already
    // drawn.
    EXPECT_EQ(TRANSPARENT, lines[0].bkMode);
    LOGPEN lp;
    // Reads the style back through the logged handle, which works only while that pen still exists
    // after the item is drawn.
    ASSERT_GT(GetObject(HGDIOBJ(lines[0].pen), sizeof lp, &lp), 0);
    EXPECT_EQ(UINT(PS_DOT), lp.lopnStyle);
}

TEST_F(ListItems, AlignedTextAtAPointAndInASpan) {
    GdiLogAll(true);
    // Packed like a GetTextExtent result: width 40 in the low word, height 12 in the high word.
    const DWORD extent = MAKELONG(40, 12);
    EXPECT_EQ(1, DrawTextAligned(dc, "abc", 60, 5, extent, 3));
    EXPECT_TRUE(GdiCallsNamed("TextOut").empty()) << "alignment 3 draws nothing";
    DrawTextAligned(dc, "abc", 60, 5, extent, 1);
    DrawTextAligned(dc, "abc", 60, 5, extent, 2);
    DrawTextInSpan(dc, "abc", 10, 5, 30, 0, extent, 1);
    DrawTextInSpan(dc, "abc", 10, 5, 30, 0, extent, 2);
    const std::vector<GdiCall> t = GdiCallsNamed("TextOut");
    ASSERT_EQ(4u, t.size());
    // Alignment 1 centres on the point, 60 - 40 / 2 = 40; alignment 2 ends the text there, 60 - 40
    // = 20.
    EXPECT_EQ(40, t[0].args[0]);
    EXPECT_EQ(20, t[1].args[0]);
    EXPECT_EQ(0, t[2].args[0]) << "a centred text wider than its span starts left of xLeft";
    // The span runs from 10 to 30. Right-aligned text starts at 30 - 40 = -10, and the centred one
    // above at 20 - 20 = 0; neither is clamped to the span.
    EXPECT_EQ(-10, t[3].args[0]);
    // A null DC returns 0, while the unknown alignment 3 above returned 1 although it drew
    // nothing.
    EXPECT_EQ(0, DrawTextAligned(HDC{}, "abc", 0, 0, extent, 0));
}

} // namespace
