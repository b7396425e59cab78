// Devices and mapping: the capabilities of each kind of DC, information contexts that
// measure but draw nothing, MM_ANISOTROPIC in 64 bits with rounding.
#include "tests/platform/gdi_kit.h"

using namespace gdikit;

namespace {

// Checks what device contexts report about themselves and how logical coordinates become device
// pixels. The capability tests open screen, memory, metafile and printer contexts and read their
// figures back; the mapping tests set window and viewport extents on a MemDC, then look at
// converted points or at the pixels drawn. The fixture's base resets the window layer and clears
// the test printers around each test, so a test that needs its own printer registers it before
// opening a context on it.
class GdiDevice : public GdiTest {};

TEST_F(GdiDevice, CapabilitiesOfEachKindOfDevice) {
    SetScreenSize(1600, 900);
    HDC screenIC = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(HDC{});
    HDC meta = CreateMetaFile(nullptr);
    HDC pdf = CreateDC("PDF", "PDF Printer", "FILE:", nullptr);
    TestPrinter plotter;
    plotter.device = "Plotter";
    plotter.driver = "PLOT";
    plotter.technology = DT_PLOTTER;
    plotter.numColors = 8;
    plotter.dpiX = plotter.dpiY = 1016;
    plotter.keepImages = false;
    RegisterTestPrinter(plotter);
    HDC plot = CreateIC("PLOT", "Plotter", "COM1:", nullptr);
    struct Case {
        const char* what;
        HDC dc;
        int dpi, horzRes, vertRes, colours, technology;
    };
    // Printer sizes in pixels are inches times resolution: 3300 / 300 is 11 and 2550 / 300 is 8.5,
    // while the plotter has 8636 / 1016 = 8.5 across and 11176 / 1016 = 11 down.
    const Case cases[] = {
        {"DISPLAY", screenIC, 96, 1600, 900, 256, DT_RASDISPLAY},
        {"memory", mem, 96, 1600, 900, 256, DT_RASDISPLAY},
        {"metafile", meta, 96, 1600, 900, 256, DT_METAFILE},
        {"PDF printer", pdf, 300, 3300, 2550, 256, DT_RASPRINTER},
        {"plotter", plot, 1016, 8636, 11176, 8, DT_PLOTTER},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.dc) << c.what;
        EXPECT_EQ(c.dpi, GetDeviceCaps(c.dc, LOGPIXELSX)) << c.what;
        EXPECT_EQ(c.dpi, GetDeviceCaps(c.dc, LOGPIXELSY)) << c.what;
        EXPECT_EQ(c.horzRes, GetDeviceCaps(c.dc, HORZRES)) << c.what;
        EXPECT_EQ(c.vertRes, GetDeviceCaps(c.dc, VERTRES)) << c.what;
        EXPECT_EQ(c.colours, GetDeviceCaps(c.dc, NUMCOLORS)) << c.what;
        EXPECT_EQ(c.technology, GetDeviceCaps(c.dc, TECHNOLOGY)) << c.what;
    }
    // Millimetres, rounded to the nearest one.
    EXPECT_EQ(279, GetDeviceCaps(pdf, HORZSIZE));
    // 8.5 inches are 215.9 mm, so cutting off the fraction would give 215.
    EXPECT_EQ(216, GetDeviceCaps(pdf, VERTSIZE));
    EXPECT_EQ(423, GetDeviceCaps(screenIC, HORZSIZE));
    DeleteDC(screenIC);
    DeleteDC(mem);
    // Closing a metafile DC ends the DC and yields a metafile handle, which needs its own delete.
    DeleteMetaFile(CloseMetaFile(meta));
    DeleteDC(pdf);
    DeleteDC(plot);
    SetScreenSize(1280, 1024);
}

TEST_F(GdiDevice, AnInformationContextMeasuresButDrawsNothing) {
    HDC ic = CreateIC("PDF", "PDF Printer", "FILE:", nullptr);
    ASSERT_TRUE(ic);
    HFONT f = MakeFont("Arial", -42);
    HFONT old = SelectObject(ic, f);
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(ic, &tm));
    // A negative height asks for the character height without internal leading; tmHeight includes
    // it, hence 47 for 42.
    EXPECT_EQ(47, tm.tmHeight);
    EXPECT_GT(LOWORD(GetTextExtent(ic, "Chart", 5)), 0);
    EXPECT_TRUE(Rectangle(ic, 0, 0, 100, 100));
    // Rectangle reports success above, yet there is no image to read a pixel from.
    EXPECT_EQ(CLR_INVALID, GetPixel(ic, 10, 10));
    SelectObject(ic, old);
    DeleteObject(f);
    EXPECT_TRUE(DeleteDC(ic));
    EXPECT_FALSE(CreateIC("NOSUCH", "No Such Printer", "LPT1:", nullptr));
}

TEST_F(GdiDevice, AnisotropicMappingIsComputedIn64BitsAndRounded) {
    MemDC dc(10, 10);
    // The mode changes before the extents are set, because MM_TEXT ignores new extents, as the end
    // of this test shows.
    EXPECT_EQ(MM_TEXT, SetMapMode(dc, MM_ANISOTROPIC));
    SetWindowOrg(dc, 0, 0);
    SetWindowExt(dc, 10000, 3);
    SetViewportExt(dc, 300000, 1);
    SetViewportOrg(dc, 5, 7);
    POINT pts[4] = {{10000, 1}, {-10000, 2}, {3, 3}, {0, -2}};
    ASSERT_TRUE(LPtoDP(dc, pts, 4));
    EXPECT_EQ(300005, pts[0].x); // 10000 x 300000 overflows 32 bits
    EXPECT_EQ(7, pts[0].y);      // 1/3 rounds down
    EXPECT_EQ(-299995, pts[1].x);
    EXPECT_EQ(8, pts[1].y); // 2/3 rounds up
    EXPECT_EQ(95, pts[2].x);
    EXPECT_EQ(6, pts[3].y); // -2/3 rounds to -1
    // The way back is (300005 - 5) x 10000 / 300000 = 10000 and (8 - 7) x 3 / 1 = 3. Logical y 2
    // also maps to 8, so rounding makes the trip one-way for such points.
    POINT back[1] = {{300005, 8}};
    ASSERT_TRUE(DPtoLP(dc, back, 1));
    EXPECT_EQ(10000, back[0].x);
    EXPECT_EQ(3, back[0].y);
    // Extents never become 0, and stay fixed in MM_TEXT.
    EXPECT_EQ(0u, SetWindowExt(dc, 0, 5));
    SetMapMode(dc, MM_TEXT);
    SetWindowExt(dc, 50, 50);
    EXPECT_EQ(MAKELONG(1, 1), GetWindowExt(dc));
    EXPECT_EQ(0, SetMapMode(dc, 3));
}

TEST_F(GdiDevice, ScaledDrawingMapsShapesAndPenWidths) {
    MemDC dc(100, 100);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1000, 1000);
    SetViewportExt(dc, 100, 100);
    // The scale is 100 / 1000, so this becomes 10 to 50 across and 10 to 30 down.
    RECT r{100, 100, 500, 300};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    RECT box = dc.inkBox();
    EXPECT_EQ(10, box.left);
    EXPECT_EQ(50, box.right);
    EXPECT_EQ(30, box.bottom);
    // A pen of 50 logical units is 5 pixels wide.
    MemDC line(100, 100);
    SetMapMode(line, MM_ANISOTROPIC);
    SetWindowExt(line, 1000, 1000);
    SetViewportExt(line, 100, 100);
    HPEN pen = CreatePen(PS_SOLID, 50, kBlack);
    HPEN old = SelectObject(line, pen);
    MoveTo(line, 200, 500);
    LineTo(line, 800, 500);
    RECT lb = line.inkBox();
    EXPECT_EQ(5, lb.bottom - lb.top);
    SelectObject(line, old);
    DeleteObject(pen);
}

} // namespace
