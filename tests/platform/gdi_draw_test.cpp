// Drawing on images: GDI's pixel rules for rectangles, ellipses, fills and lines, styled
// and wide pens, hatch brushes, the background mode, raster operations, block transfers,
// DIBs, degenerate input, SaveDC/RestoreDC, window DCs and object lifetimes.
#include "platform/gdi_dc.h"
#include "tests/platform/gdi_kit.h"

#include <cstring>

using namespace gdikit;

namespace {

// Draws on small white bitmaps and checks the result by reading pixels, counting colours or taking
// the box of everything that is not white. Most tests follow one path: create an object, select it
// into a DC, draw, put the old object back, then delete. That order matters, because DeleteObject
// refuses an object that is still selected. Later tests turn to the bookkeeping around drawing:
// saved states, live object counts, injected creation failures and the call log, whose state the
// fixture resets between tests.
class GdiDraw : public GdiTest {};

HBRUSH Select(HDC dc, HBRUSH b) { return SelectObject(dc, b); }

TEST_F(GdiDraw, ShapesLeaveOutTheirRightAndBottomEdges) {
    struct Case {
        const char* what;
        void (*draw)(HDC);
        RECT box;
    };
    // The boxes are half-open, like RECT: a line from x 2 to 12 ends with pixel 11 and so has
    // right edge 12. Drawn backwards from 12 to 2, it keeps its start pixel 12 and drops pixel 2,
    // which gives 3 to 13.
    const Case cases[] = {
        {"Rectangle", [](HDC dc) { Rectangle(dc, 10, 10, 20, 20); }, {10, 10, 20, 20}},
        {"Rectangle given backwards", [](HDC dc) { Rectangle(dc, 20, 20, 10, 10); }, {10, 10, 20, 20}},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 10, 10, 20, 20); }, {10, 10, 20, 20}},
        {"RoundRect", [](HDC dc) { RoundRect(dc, 10, 10, 30, 20, 6, 6); }, {10, 10, 30, 20}},
        {"FillRect",
         [](HDC dc) {
             RECT r{10, 10, 20, 20};
             FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
         },
         {10, 10, 20, 20}},
        {"LineTo across", [](HDC dc) { MoveTo(dc, 2, 5), LineTo(dc, 12, 5); }, {2, 5, 12, 6}},
        {"LineTo down", [](HDC dc) { MoveTo(dc, 3, 1), LineTo(dc, 3, 9); }, {3, 1, 4, 9}},
        {"LineTo diagonal", [](HDC dc) { MoveTo(dc, 0, 0), LineTo(dc, 5, 5); }, {0, 0, 5, 5}},
        {"LineTo backwards", [](HDC dc) { MoveTo(dc, 12, 5), LineTo(dc, 2, 5); }, {3, 5, 13, 6}},
    };
    for (const Case& c : cases) {
        // A new bitmap for each case keeps one shape's pixels out of the next one's box.
        MemDC dc(40, 30);
        HBRUSH red = CreateSolidBrush(kRed);
        HBRUSH old = Select(dc, red);
        c.draw(dc);
        RECT got = dc.inkBox();
        EXPECT_EQ(c.box.left, got.left) << c.what;
        EXPECT_EQ(c.box.top, got.top) << c.what;
        EXPECT_EQ(c.box.right, got.right) << c.what;
        EXPECT_EQ(c.box.bottom, got.bottom) << c.what;
        Select(dc, old);
        DeleteObject(red);
    }
}

TEST_F(GdiDraw, RectangleHasAOnePixelFrameAndTheBrushInside) {
    MemDC dc(30, 30);
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH old = Select(dc, red);
    Rectangle(dc, 10, 10, 20, 20);
    for (POINT p : {POINT{10, 10}, POINT{19, 10}, POINT{10, 19}, POINT{19, 19}, POINT{15, 10}, POINT{10, 15}})
        EXPECT_EQ(kBlack, dc.at(p.x, p.y)) << p.x << "," << p.y;
    // The shape covers 10 x 10 = 100 pixels; the one-pixel frame leaves 8 x 8 = 64 for the brush
    // and takes the other 36.
    EXPECT_EQ(64, dc.count(kRed));
    EXPECT_EQ(36, dc.count(kBlack));
    Select(dc, old);
    DeleteObject(red);
}

TEST_F(GdiDraw, LineToLeavesOutItsLastPixelAndMovesTheCurrentPosition) {
    MemDC dc(20, 10);
    MoveTo(dc, 2, 5);
    LineTo(dc, 12, 5);
    EXPECT_EQ(10, dc.count(kBlack));
    EXPECT_EQ(kWhite, dc.at(12, 5));
    EXPECT_EQ(MAKELONG(12, 5), GetCurrentPosition(dc));
    // A closed polyline draws each corner once.
    MemDC loop(20, 20);
    // The last point repeats the first. Each side is 8 pixels long without its end point, which
    // the next side draws as its start, so four sides make 32. A corner left out or a side drawn
    // too long would change the count.
    POINT p[5] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}, {2, 2}};
    Polyline(loop, p, 5);
    EXPECT_EQ(32, loop.count(kBlack));
}

TEST_F(GdiDraw, OpaqueModeFillsPenGapsAndTransparentModeLeavesThem) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        for (int style : {PS_DOT, PS_DASH}) {
            MemDC dc(60, 10);
            HPEN pen = CreatePen(style, 1, kBlack);
            HPEN old = SelectObject(dc, pen);
            SetBkColor(dc, kGreen);
            SetBkMode(dc, mode);
            MoveTo(dc, 0, 5);
            LineTo(dc, 60, 5);
            RECT row{0, 5, 60, 6};
            // Only the line's own row is counted. The line runs from x 0 to 60 without its last
            // point, so it spans all 60 pixels, and the colours must add up to 60. Green can come
            // only from the background colour, white only from the untouched bitmap.
            int black = dc.count(kBlack, row), green = dc.count(kGreen, row), white = dc.count(kWhite, row);
            EXPECT_GT(black, 0);
            if (mode == OPAQUE) {
                EXPECT_EQ(60, black + green) << style;
                EXPECT_GT(green, 0);
            } else {
                EXPECT_EQ(0, green);
                EXPECT_EQ(60, black + white);
                EXPECT_GT(white, 0);
            }
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
}

// The dash style holds for thin pens only; at width 3 the line must have no gaps. The pen is
// centred on y 20 and so covers rows 19 to 21. Rows 18 and 22 and the columns past both ends are
// not checked.
TEST_F(GdiDraw, WidePensAreSolidWhateverTheirStyle) {
    MemDC dc(100, 40);
    HPEN pen = CreatePen(PS_DASH, 3, kBlue);
    HPEN old = SelectObject(dc, pen);
    MoveTo(dc, 10, 20);
    LineTo(dc, 90, 20);
    for (int y = 19; y <= 21; ++y)
        for (int x = 10; x < 90; ++x) ASSERT_EQ(kBlue, dc.at(x, y)) << x << "," << y;
    EXPECT_EQ(0, dc.count(kBlue, RECT{0, 0, 100, 18}));
    EXPECT_EQ(0, dc.count(kBlue, RECT{0, 23, 100, 40}));
    SelectObject(dc, old);
    DeleteObject(pen);
}

TEST_F(GdiDraw, HatchBrushesFillGapsOnlyInOpaqueMode) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        MemDC dc(32, 32);
        HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
        SetBkColor(dc, kGreen);
        SetBkMode(dc, mode);
        RECT r{0, 0, 32, 32};
        FillRect(dc, &r, hatch);
        int red = dc.count(kRed), green = dc.count(kGreen), white = dc.count(kWhite);
        // The gaps take the background colour in opaque mode and keep the white bitmap in
        // transparent mode, so lines and gaps together fill the image either way.
        EXPECT_EQ(32 * 32, red + (mode == OPAQUE ? green : white));
        // An 8-pixel cross pattern: 15 of 64 pixels are lines.
        EXPECT_EQ(16 * 15, red);
        DeleteObject(hatch);
    }
}

// NOT and XOR each undo themselves when applied a second time. Shapes may overlap within a pass,
// since a pixel touched n times in one pass is touched 2n times in total. This works only if both
// passes hit exactly the same pixels with the same colours.
TEST_F(GdiDraw, InvertingTwiceRestoresTheImageExactly) {
    for (int rop : {R2_NOT, R2_XORPEN}) {
        MemDC dc(80, 60);
        HBRUSH a = CreateSolidBrush(RGB(10, 200, 30)), b = CreateHatchBrush(HS_DIAGCROSS, RGB(90, 10, 250));
        RECT r1{0, 0, 40, 60}, r2{30, 10, 80, 50};
        FillRect(dc, &r1, a);
        FillRect(dc, &r2, b);
        // The snapshot holds a solid fill, a hatch and bare white, so the restoring is tested over
        // several colours and not just on a plain ground.
        std::vector<COLORREF> before = dc.pixels();
        SetROP2(dc, rop);
        HPEN wide = CreatePen(PS_SOLID, 4, RGB(200, 100, 0));
        HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 50, 100));
        HBRUSH fill = CreateSolidBrush(RGB(1, 2, 3));
        for (int pass = 0; pass < 2; ++pass) {
            HPEN oldPen = SelectObject(dc, dotted);
            HBRUSH oldBrush = Select(dc, fill);
            Rectangle(dc, 5, 5, 50, 40);
            // MoveTo fixes the start of the line in each pass; without it the second pass would
            // begin where the first one's LineTo ended and would not cancel it.
            MoveTo(dc, 0, 0);
            LineTo(dc, 79, 59);
            SelectObject(dc, wide);
            Ellipse(dc, 20, 10, 70, 55);
            POINT tri[3] = {{10, 50}, {60, 5}, {75, 58}};
            Polygon(dc, tri, 3);
            RECT inv{12, 12, 33, 44};
            // InvertRect inverts by itself, whatever the raster operation, and cancels over the
            // two passes in the same way.
            InvertRect(dc, &inv);
            SelectObject(dc, oldPen);
            Select(dc, oldBrush);
        }
        EXPECT_EQ(before, dc.pixels()) << "rop " << rop;
        DeleteObject(wide);
        DeleteObject(dotted);
        DeleteObject(fill);
        DeleteObject(a);
        DeleteObject(b);
    }
}

TEST_F(GdiDraw, BlockTransfersCopyXorAndInvert) {
    MemDC src(10, 10), dst(20, 20);
    RECT r{0, 0, 5, 5};
    FillRect(src, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // The source has a 5 x 5 black corner, so 25 black pixels land at (10, 10) to (14, 14) and the
    // rest of the block stays white.
    BitBlt(dst, 10, 10, 10, 10, src, 0, 0, SRCCOPY);
    EXPECT_EQ(25, dst.count(kBlack));
    EXPECT_EQ(kBlack, dst.at(10, 10));
    EXPECT_EQ(kWhite, dst.at(15, 15));
    // XOR with the same source twice gives back the first copy.
    BitBlt(dst, 10, 10, 10, 10, src, 0, 0, SRCINVERT);
    EXPECT_EQ(100, dst.count(kBlack));
    BitBlt(dst, 10, 10, 10, 10, src, 0, 0, SRCINVERT);
    EXPECT_EQ(25, dst.count(kBlack));
    // A third XOR turns the block all black again; the white fill after it clears the image for
    // the next steps.
    BitBlt(dst, 10, 10, 10, 10, src, 0, 0, SRCINVERT);
    RECT whole{0, 0, 20, 20};
    FillRect(dst, &whole, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // DSTINVERT reads no source, so a null source DC is allowed. The 4 x 4 white pixels turn
    // black, and the PatBlt below turns them back.
    BitBlt(dst, 0, 0, 4, 4, HDC{}, 0, 0, DSTINVERT);
    EXPECT_EQ(16, dst.count(kBlack));
    PatBlt(dst, 0, 0, 4, 4, DSTINVERT);
    EXPECT_EQ(0, dst.ink());
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH old = Select(dst, red);
    PatBlt(dst, 2, 2, 3, 3, PATCOPY);
    EXPECT_EQ(9, dst.count(kRed));
    Select(dst, old);
    DeleteObject(red);
    // A copy within one image reads what was there before.
    MemDC one(10, 1);
    SetPixel(one, 0, 0, kRed);
    // Source pixels 0 to 8 overlap target pixels 1 to 9. Copying from left to right straight out
    // of the changing image would smear the red along the row, and pixel 2 would no longer be
    // white.
    BitBlt(one, 1, 0, 9, 1, one, 0, 0, SRCCOPY);
    EXPECT_EQ(kRed, one.at(1, 0));
    EXPECT_EQ(kWhite, one.at(2, 0));
}

TEST_F(GdiDraw, StretchDIBitsDrawsABottomUpBitmapScaled) {
    // 2 x 2, 24 bits: bottom row red, blue; top row green, black.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD none;
    } info{};
    info.h.biWidth = 2;
    // A positive height means that the first row in memory is the bottom one.
    info.h.biHeight = 2;
    info.h.biBitCount = 24;
    // DIB rows are padded to a multiple of 4 bytes: two pixels take 6 bytes and fill 8, so two
    // rows make 16.
    uint8_t bits[16] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0};
    MemDC dc(8, 8);
    // The answer is the number of source rows, 2, and not the 4 rows drawn. Each source pixel
    // becomes a 2 x 2 block, so (4, 4) lies just outside the picture.
    EXPECT_EQ(2, StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(kGreen, dc.at(0, 0));
    EXPECT_EQ(kBlack, dc.at(3, 1));
    EXPECT_EQ(kRed, dc.at(1, 3));
    EXPECT_EQ(kBlue, dc.at(2, 2));
    EXPECT_EQ(kWhite, dc.at(4, 4));
    // 7 is not a valid bit depth for a DIB, so the call must answer 0.
    info.h.biBitCount = 7;
    EXPECT_EQ(0, StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY));
}

TEST_F(GdiDraw, DegenerateInputDrawsNothing) {
    MemDC dc(20, 20);
    POINT pts[2] = {{1, 1}, {10, 10}};
    EXPECT_FALSE(Polygon(dc, pts, 0));
    EXPECT_FALSE(Polygon(dc, pts, 1));
    EXPECT_FALSE(Polyline(dc, pts, 1));
    EXPECT_FALSE(Polygon(dc, nullptr, 3));
    // FillRect does not swap reversed corners, unlike Rectangle in the shape test above, so the
    // second rectangle counts as empty too.
    RECT empty{5, 5, 5, 10}, negative{10, 10, 5, 5};
    FillRect(dc, &empty, HBRUSH(GetStockObject(BLACK_BRUSH)));
    FillRect(dc, &negative, HBRUSH(GetStockObject(BLACK_BRUSH)));
    Ellipse(dc, 3, 3, 3, 15);
    Rectangle(dc, 3, 3, 15, 3);
    EXPECT_EQ(0, dc.ink());
    // Coordinates far outside the image cost only their visible part.
    MoveTo(dc, -2000000000, 10);
    LineTo(dc, 2000000000, 10);
    EXPECT_EQ(20, dc.count(kBlack));
}

TEST_F(GdiDraw, SaveAndRestoreBringBackObjectsModesAndMapping) {
    MemDC dc(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    int depth = SaveDC(dc);
    EXPECT_EQ(1, depth);
    HPEN old = SelectObject(dc, pen);
    SetROP2(dc, R2_NOT);
    SetWindowOrg(dc, 5, 5);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(2, SaveDC(dc));
    // A positive number names a saved level. Going back to level 1 also drops level 2 above it, so
    // the stack is empty and the relative RestoreDC(dc, -1) below has nothing left to restore.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(R2_COPYPEN, GetROP2(dc));
    EXPECT_EQ(OPAQUE, GetBkMode(dc));
    EXPECT_EQ(0u, GetWindowOrg(dc));
    EXPECT_FALSE(RestoreDC(dc, -1));
    // SelectObject returns what was selected until now. Getting the old pen back shows that
    // RestoreDC had already replaced the red one, which is why the red one can then be deleted.
    EXPECT_EQ(old, SelectObject(dc, old));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(GdiDraw, DeletingObjectsFollowsGdiRules) {
    GdiResetCounters();
    GdiCounters before = GdiObjectCounters(GdiCount::Pen);
    // Deleting a stock object reports success but leaves the object in place.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_TRUE(FindGdiObject(GetStockObject(BLACK_PEN)));
    MemDC dc(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HPEN old = SelectObject(dc, pen);
    // A selected pen is refused, counted and kept. Once it is deselected the first delete frees
    // it, and a second delete of the same handle fails.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(1, GdiObjectCounters(GdiCount::Pen).deletedWhileSelected);
    EXPECT_TRUE(FindGdiObject(pen));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(before.live, GdiObjectCounters(GdiCount::Pen).live);
    // A DC that goes takes its selections with it.
    HBRUSH b = CreateSolidBrush(kRed);
    HDC other = CreateCompatibleDC(HDC{});
    // The old brush is not kept here on purpose: deleting the DC has to end the selection by
    // itself.
    SelectObject(other, b);
    EXPECT_FALSE(DeleteObject(b));
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(b));
}

TEST_F(GdiDraw, ReleasingAWindowDcLetsItsObjectsGo) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GdiDrawWindow";
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindow("GdiDrawWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(w);
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(kRed);
    // The brush stays selected until ReleaseDC, which must drop the selection for the delete after
    // it to work.
    SelectObject(dc, red);
    Rectangle(dc, 0, 0, 10, 10);
    EXPECT_FALSE(DeleteObject(red));
    ReleaseDC(w, dc);
    EXPECT_TRUE(DeleteObject(red));
    const Surface* s = GetWindowSurface(w);
    ASSERT_TRUE(s);
    // The drawing belongs to the window's surface and outlives the DC. The surface stores its own
    // pixel format, so the colours are converted before comparing.
    EXPECT_EQ(PixelFromColor(kRed), s->pixel(5, 5));
    EXPECT_EQ(PixelFromColor(kBlack), s->pixel(0, 0));
    DestroyWindow(w);
}

TEST_F(GdiDraw, IdenticalPassesDoNotGrowTheObjectTables) {
    MemDC dc(50, 50);
    auto pass = [&] {
        HPEN pen = CreatePen(PS_DOT, 1, kBlue);
        HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, kRed);
        HFONT font = MakeFont("Arial", -13);
        HRGN rgn = CreateEllipticRgn(0, 0, 40, 40);
        HPEN p0 = SelectObject(dc, pen);
        HBRUSH b0 = Select(dc, brush);
        HFONT f0 = SelectObject(dc, font);
        SelectClipRgn(dc, rgn);
        Ellipse(dc, 2, 2, 45, 45);
        TextOut(dc, 3, 3, "Pass", 4);
        // A null region takes the clip off again, so the DC ends the pass as it began.
        SelectClipRgn(dc, HRGN{});
        SelectObject(dc, p0);
        Select(dc, b0);
        SelectObject(dc, f0);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
        DeleteObject(rgn);
    };
    // One pass runs before the counts are taken, so that anything created just once is already in
    // them. After that, a single object left behind per pass would show as a growth of 100.
    pass();
    int live[4] = {GdiObjectCounters(GdiCount::Pen).live, GdiObjectCounters(GdiCount::Brush).live,
                   GdiObjectCounters(GdiCount::Font).live, GdiObjectCounters(GdiCount::Region).live};
    for (int i = 0; i < 100; ++i) pass();
    EXPECT_EQ(live[0], GdiObjectCounters(GdiCount::Pen).live);
    EXPECT_EQ(live[1], GdiObjectCounters(GdiCount::Brush).live);
    EXPECT_EQ(live[2], GdiObjectCounters(GdiCount::Font).live);
    EXPECT_EQ(live[3], GdiObjectCounters(GdiCount::Region).live);
    EXPECT_EQ(0, GdiObjectCounters(GdiCount::Pen).deletedWhileSelected);
}

TEST_F(GdiDraw, InjectedFailuresHitTheNextCreationsOfOneKind) {
    // The number says how many creations of that kind will fail: two pens do, and the third one
    // below succeeds.
    GdiFailNext(GdiCount::Pen, 2);
    EXPECT_FALSE(CreatePen(PS_SOLID, 1, 0));
    EXPECT_FALSE(CreatePen(PS_SOLID, 1, 0));
    HBRUSH b = CreateSolidBrush(0);
    EXPECT_TRUE(b);
    HPEN p = CreatePen(PS_SOLID, 1, 0);
    EXPECT_TRUE(p);
    GdiFailNext(GdiCount::Font, 1);
    EXPECT_FALSE(MakeFont("Arial", 10));
    GdiFailNext(GdiCount::Region, 1);
    EXPECT_FALSE(CreateRectRgn(0, 0, 1, 1));
    GdiFailNext(GdiCount::DC, 1);
    EXPECT_FALSE(CreateCompatibleDC(HDC{}));
    // A metafile DC is counted as a kind of its own, apart from the ordinary DC above.
    GdiFailNext(GdiCount::MetafileDC, 1);
    EXPECT_FALSE(CreateMetaFile(nullptr));
    DeleteObject(b);
    DeleteObject(p);
}

TEST_F(GdiDraw, TheCallLogKeepsArgumentsDevicePointsAndState) {
    MemDC dc(40, 40);
    // Logging is switched on for this DC before any drawing, and the fixture has emptied the log,
    // so exactly one LineTo is expected.
    GdiLogDC(dc, true);
    SetWindowOrg(dc, 10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HPEN old = SelectObject(dc, pen);
    SetROP2(dc, R2_NOT);
    MoveTo(dc, 10, 10);
    LineTo(dc, 30, 20);
    std::vector<GdiCall> lines = GdiCallsNamed("LineTo");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(dc.dc(), lines[0].hdc);
    EXPECT_EQ((std::vector<int>{30, 20}), lines[0].args);
    // The arguments stay logical, while the device list holds both ends of the line. With the
    // window origin at (10, 10), the start (10, 10) becomes (0, 0) and the end (30, 20) becomes
    // (20, 10).
    EXPECT_EQ((std::vector<int>{0, 0, 20, 10}), lines[0].device);
    EXPECT_EQ(pen, lines[0].pen);
    EXPECT_EQ(R2_NOT, lines[0].rop2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace
