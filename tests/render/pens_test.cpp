// Pens and brushes by kind and colour: widths on the screen and on printers, the
// printer's line weight, the current-date line, stock objects for Black and White, the
// one-entry caches and their reset across devices.
#include "core/palette.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_test.h"
#include "tests/render/render_kit.h"

namespace {

using renderkit::OutputTest;

// A palette colour that is neither White (0) nor Black (18), so a request for it needs a created
// pen or brush, not a stock one.
constexpr int kRed = 6;

// Fixture with a memory device context. The tests set the output kind, the resolution and the
// SCHED fields, call SelectChartPen or SelectChartBrush, and then read back what is selected in
// dc_. The caches live outside the fixture, so SetUp resets them and no test starts with another's
// pen.
class Pens : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        dc_ = CreateCompatibleDC(HDC{});
        ResetDrawingCaches();
    }
    void TearDown() override {
        // Stock objects go back in first, so that the cached pen and brush are no longer selected
        // when the context is deleted.
        SelectObject(dc_, GetStockObject(BLACK_PEN));
        SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        DeleteDC(dc_);
        dLogPixelsX = dLogPixelsY = 96;
        OutputTest::TearDown();
    }
    HPEN selectedPen() const { return FindDC(dc_)->pen; }
    HBRUSH selectedBrush() const { return FindDC(dc_)->brush; }
    LOGPEN penOf(HPEN p) const {
        LOGPEN lp;
        GetObject(HGDIOBJ(p), sizeof lp, &lp);
        return lp;
    }
    // The device as a kind of output at a resolution.
    void device(int16_t kind, double dpi) {
        nOutputKind = kind;
        dLogPixelsX = dLogPixelsY = dpi;
    }
    HDC dc_;
};

TEST_F(Pens, KindsColoursAndDevices) {
    // The fields from output to colour are the request and its surroundings; style, width and
    // stock are the expected result.
    struct Case {
        const char* what;
        int16_t output;
        double dpi;
        int frame, weight, kind, colour;
        UINT style;
        int width;
        bool stock;
    };
    // On the printer, kind 5 grows with thickness and resolution: thickness 2 gives 4 pixels at
    // 300 dpi and 8 at 600. Kind 4 is half of that, so thickness 3 gives 3. Thickness 0 still
    // gives a width of 1. The line weight turns Black into a created pen on the printer only; on
    // the screen it stays the stock pen.
    const Case cases[] = {
        {"kind out of range", OUT_SCREEN, 96, 1, 0, 9, kRed, PS_SOLID, 1, false},
        {"colour out of range", OUT_SCREEN, 96, 1, 0, 0, 25, PS_SOLID, 1, true},
        {"dotted", OUT_SCREEN, 96, 1, 0, 1, kRed, PS_DOT, 1, false},
        {"dashed", OUT_SCREEN, 96, 1, 0, 2, kRed, PS_DASH, 1, false},
        {"thick", OUT_PRINTER, 300, 1, 0, 3, kRed, PS_SOLID, 3, false},
        {"half frame, screen", OUT_SCREEN, 96, 1, 0, 4, kRed, PS_SOLID, 1, false},
        {"half frame, 300 dpi", OUT_PRINTER, 300, 3, 0, 4, kRed, PS_SOLID, 3, false},
        {"frame 2, 300 dpi", OUT_PRINTER, 300, 2, 0, 5, kRed, PS_SOLID, 4, false},
        {"frame 2, 600 dpi", OUT_PRINTER, 600, 2, 0, 5, kRed, PS_SOLID, 8, false},
        {"frame 0", OUT_SCREEN, 96, 0, 0, 5, kRed, PS_SOLID, 1, false},
        {"Black, thickest on the printer", OUT_PRINTER, 300, 1, 2, 0, 18, PS_SOLID, 3, false},
        {"Black, lighter on the printer", OUT_PRINTER, 300, 1, -1, 0, 18, PS_SOLID, 0, false},
        {"Black, thickest on the screen", OUT_SCREEN, 96, 1, 2, 0, 18, PS_SOLID, 1, true},
        {"White on the screen", OUT_SCREEN, 96, 1, 0, 0, 0, PS_SOLID, 1, true},
        {"Black, normal on a metafile", OUT_METAFILE, 300, 1, 0, 0, 18, PS_SOLID, 1, true},
    };
    for (const Case& c : cases) {
        // Neighbouring rows may ask for the same kind and colour, so the caches are emptied to
        // keep one row's pen from answering the next.
        ResetDrawingCaches();
        device(c.output, c.dpi);
        S().nFrameThickness = static_cast<int16_t>(c.frame);
        S().nLineWeight = static_cast<int16_t>(c.weight);
        SelectChartPen(dc_, c.kind, c.colour);
        HPEN p = selectedPen();
        LOGPEN lp = penOf(p);
        EXPECT_EQ(c.style, lp.lopnStyle) << c.what;
        EXPECT_EQ(c.width, lp.lopnWidth.x) << c.what;
        EXPECT_EQ(c.stock, FindGdiObject(HGDIOBJ(p))->stock) << c.what;
        // A stock result must be the very stock handle: White for colour 0, otherwise Black, which
        // also stands in for the out-of-range 25.
        if (c.stock) EXPECT_EQ(c.colour == 0 ? GetStockObject(WHITE_PEN) : GetStockObject(BLACK_PEN), HGDIOBJ(p)) << c.what;
        else EXPECT_EQ(PaletteRGB(c.colour == 25 ? 18 : c.colour), lp.lopnColor) << c.what;
    }
}

TEST_F(Pens, TheCurrentDateLine) {
    SCHED& s = S();
    s.nCurDateLineColor = kRed;
    s.nCurDateLineWidth = 2;
    s.nCurDateLineStyle = 7; // out of range: solid, and so kept
    // The scaling must be set up before the pen is requested, since the expected width below uses
    // dPixelsPerUnitX.
    SetupScreenScaling(1);
    SelectChartPen(dc_, 6, 0);
    LOGPEN lp = penOf(selectedPen());
    EXPECT_EQ(PS_SOLID, lp.lopnStyle);
    EXPECT_EQ(0, s.nCurDateLineStyle);
    // A width of 2 means 20 chart units, turned into pixels with the fraction dropped.
    EXPECT_EQ(static_cast<int>(2 * 10 * dPixelsPerUnitX), lp.lopnWidth.x);
    EXPECT_EQ(PaletteRGB(kRed), lp.lopnColor); // its own colour, not the one asked for
    s.nCurDateLineStyle = 2;
    s.nCurDateLineColor = 40; // out of range: Black
    // The style and colour of this pen come from SCHED and not from the call, so the cache is
    // emptied to have the pen made from the new fields.
    ResetDrawingCaches();
    SelectChartPen(dc_, 6, kRed);
    lp = penOf(selectedPen());
    EXPECT_EQ(PS_DASH, lp.lopnStyle);
    EXPECT_EQ(PaletteRGB(18), lp.lopnColor);
}

TEST_F(Pens, RepeatedRequestsReuseTheCachedObjects) {
    // Counting starts here, so the totals below cover this test's own requests.
    GdiResetCounters();
    SelectChartBrush(dc_, 6, kRed);
    HBRUSH first = selectedBrush();
    SelectChartBrush(dc_, 6, kRed);
    EXPECT_EQ(first, selectedBrush());
    EXPECT_EQ(1, GdiObjectCounters(GdiCount::Brush).created);
    SelectChartPen(dc_, 1, kRed);
    SelectChartPen(dc_, 1, kRed);
    EXPECT_EQ(1, GdiObjectCounters(GdiCount::Pen).created);
    // Another request replaces and deletes the cached object.
    SelectChartBrush(dc_, 0, kRed);
    EXPECT_EQ(1, GdiObjectCounters(GdiCount::Brush).deleted);
    EXPECT_FALSE(FindGdiObject(HGDIOBJ(first)));
    // The new brush has to be selected before the old one is deleted, or the old one would be
    // counted here.
    EXPECT_EQ(0, GdiObjectCounters(GdiCount::Brush).deletedWhileSelected);
}

TEST_F(Pens, BrushStylesAndStockBrushes) {
    SelectChartBrush(dc_, 11, kRed); // out of range: solid
    LOGBRUSH lb;
    GetObject(HGDIOBJ(selectedBrush()), sizeof lb, &lb);
    EXPECT_EQ(BS_SOLID, lb.lbStyle);
    EXPECT_EQ(PaletteRGB(kRed), lb.lbColor);
    SelectChartBrush(dc_, 3, 99); // colour out of range: Black, as a hatch
    GetObject(HGDIOBJ(selectedBrush()), sizeof lb, &lb);
    EXPECT_EQ(BS_HATCHED, lb.lbStyle);
    EXPECT_EQ(HS_BDIAGONAL, lb.lbHatch);
    EXPECT_EQ(PaletteRGB(18), lb.lbColor);
    // Black and White in these kinds come from stock, while Black as a hatch above had to be
    // created.
    SelectChartBrush(dc_, 8, 18);
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), HGDIOBJ(selectedBrush()));
    SelectChartBrush(dc_, 10, 0);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), HGDIOBJ(selectedBrush()));
    SelectChartBrush(dc_, 7, kRed); // the stock brushes are not deleted
    EXPECT_TRUE(FindGdiObject(GetStockObject(WHITE_BRUSH)));
}

TEST_F(Pens, AFailedCreationGivesTheStockBlackPenSilently) {
    // Makes just the next pen creation fail. The context then gets the stock Black pen although
    // red was asked for, so drawing can go on.
    GdiFailNext(GdiCount::Pen, 1);
    SelectChartPen(dc_, 3, kRed);
    EXPECT_EQ(GetStockObject(BLACK_PEN), HGDIOBJ(selectedPen()));
    GdiFailNext(GdiCount::Brush, 1);
    SelectChartBrush(dc_, 6, kRed);
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), HGDIOBJ(selectedBrush()));
}

TEST_F(Pens, ThePrinterGetsItsOwnPenAfterTheScreen) {
    S().nFrameThickness = 2;
    device(OUT_SCREEN, 96);
    // Thickness 2 gives 2 pixels here and 4 on the printer below, so a screen pen reused there
    // would show up as a wrong width.
    SelectChartPen(dc_, 5, kRed);
    EXPECT_EQ(2, penOf(selectedPen()).lopnWidth.x);
    // The same request on the printer, without a reset between: a new, wider pen.
    device(OUT_PRINTER, 300);
    SelectChartPen(dc_, 5, kRed);
    EXPECT_EQ(4, penOf(selectedPen()).lopnWidth.x);
    // And back on the screen after a set-up.
    device(OUT_SCREEN, 96);
    ResetDrawingCaches();
    SelectChartPen(dc_, 5, kRed);
    EXPECT_EQ(2, penOf(selectedPen()).lopnWidth.x);
}

TEST_F(Pens, BackgroundBrushAndDrawingRegions) {
    S().nBackColor = kRed;
    EXPECT_TRUE(CreateBackgroundBrush(Chart().window));
    LOGBRUSH lb;
    GetObject(HGDIOBJ(hbrEditBack), sizeof lb, &lb);
    EXPECT_EQ(PaletteRGB(kRed), lb.lbColor);
    // Out of range again, but the background falls back to White (0), where pens and brushes fall
    // back to Black (18).
    S().nBackColor = 44;
    CreateBackgroundBrush(Chart().window);
    GetObject(HGDIOBJ(hbrEditBack), sizeof lb, &lb);
    EXPECT_EQ(PaletteRGB(0), lb.lbColor);
    // Forgetting keeps the work regions alive; deleting deletes all three.
    HRGN a = CreateRectRgn(0, 0, 1, 1), b = CreateRectRgn(0, 0, 1, 1);
    hConnWorkRgn1 = a;
    hConnWorkRgn2 = b;
    hClipRegion = CreateRectRgn(0, 0, 1, 1);
    ForgetDrawingObjects();
    EXPECT_FALSE(hConnWorkRgn1 || hConnWorkRgn2 || hClipRegion);
    EXPECT_TRUE(FindGdiObject(HGDIOBJ(a)));
    // Forgetting cleared the globals, so the same regions are put back to give
    // DeleteDrawingObjects something to delete.
    hConnWorkRgn1 = a;
    hConnWorkRgn2 = b;
    DeleteDrawingObjects();
    EXPECT_FALSE(FindGdiObject(HGDIOBJ(a)));
    EXPECT_FALSE(FindGdiObject(HGDIOBJ(b)));
}

} // namespace
