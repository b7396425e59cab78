// Regions and clipping: rectangles, ellipses, polygons, their combinations and
// complexities, empty regions that are still regions, and clipping in device
// coordinates whatever the mapping.
#include "tests/platform/gdi_kit.h"

using namespace gdikit;

namespace {

// Builds regions, combines them and uses them as clips or as shapes to fill, then checks them by
// point tests, bounding boxes, complexity codes and counted pixels. The first tests need no DC, as
// a region is a set of points on its own. The later ones select regions into a MemDC, where the
// clip is taken in device coordinates while drawing calls still go through the mapping. A region
// handle stays with the test that created it, even after being selected as a clip.
class GdiRegion : public GdiTest {};

TEST_F(GdiRegion, PointsInsideRegionsOfEveryKind) {
    HRGN rect = CreateRectRgn(10, 10, 20, 20);
    HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
    POINT diamond[4] = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    HRGN poly = CreatePolygonRgn(diamond, 4, ALTERNATE);
    // A five-pointed star drawn in one stroke: its centre is outside by ALTERNATE and
    // inside by WINDING.
    POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    // The outline runs twice around the centre. ALTERNATE counts crossings, and an even number
    // means outside; WINDING takes any turn count other than zero as inside. The tips are circled
    // once and so belong to the star by both rules.
    HRGN starAlt = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN starWind = CreatePolygonRgn(star, 5, WINDING);
    // CombineRgn writes into an existing region, so this one is only a placeholder whose first
    // shape is replaced.
    HRGN diff = CreateRectRgn(0, 0, 1, 1);
    HRGN big = CreateRectRgn(0, 0, 30, 30);
    EXPECT_EQ(COMPLEXREGION, CombineRgn(diff, big, rect, RGN_DIFF));
    struct Case {
        const char* what;
        HRGN rgn;
        POINT pt;
        bool inside;
    };
    const Case cases[] = {
        {"rect top-left", rect, {10, 10}, true},
        {"rect last pixel", rect, {19, 19}, true},
        {"rect right edge", rect, {20, 15}, false},
        {"rect bottom edge", rect, {15, 20}, false},
        {"ellipse centre", ellipse, {10, 5}, true},
        {"ellipse end of its long axis", ellipse, {0, 5}, true},
        {"ellipse corner of its box", ellipse, {0, 0}, false},
        {"ellipse past its box", ellipse, {20, 5}, false},
        {"diamond centre", poly, {10, 10}, true},
        {"diamond corner of its box", poly, {1, 1}, false},
        {"star point", starAlt, {50, 10}, true},
        {"star centre, alternate", starAlt, {50, 50}, false},
        {"star centre, winding", starWind, {50, 50}, true},
        {"difference outside the hole", diff, {5, 5}, true},
        {"difference in the hole", diff, {15, 15}, false},
        {"difference past the whole", diff, {30, 5}, false},
    };
    // PtInRegion answers a BOOL, so it is compared with FALSE to get a true bool to set against
    // the expected one.
    for (const Case& c : cases) EXPECT_EQ(c.inside, PtInRegion(c.rgn, c.pt.x, c.pt.y) != FALSE) << c.what;
    for (HRGN r : {rect, ellipse, poly, starAlt, starWind, diff, big}) EXPECT_TRUE(DeleteObject(r));
}

TEST_F(GdiRegion, CombinationsAnswerTheirComplexity) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 0, 15, 10), far = CreateRectRgn(50, 50, 60, 60);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    // The two squares share x 5 to 10. AND gives that strip, OR a single rectangle from 0 to 15,
    // and XOR two separate pieces, 0 to 5 and 10 to 15, hence the complex answer.
    EXPECT_EQ(SIMPLEREGION, CombineRgn(out, a, b, RGN_AND));
    EXPECT_EQ(SIMPLEREGION, GetRgnBox(out, &box));
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(10, box.right);
    EXPECT_EQ(SIMPLEREGION, CombineRgn(out, a, b, RGN_OR));
    EXPECT_EQ(COMPLEXREGION, CombineRgn(out, a, b, RGN_XOR));
    EXPECT_FALSE(PtInRegion(out, 7, 5));
    EXPECT_TRUE(PtInRegion(out, 12, 5));
    EXPECT_EQ(NULLREGION, CombineRgn(out, a, far, RGN_AND));
    EXPECT_EQ(COMPLEXREGION, CombineRgn(out, a, far, RGN_OR));
    // RGN_COPY uses the first source only, so a null second one is fine; RGN_AND needs both and
    // answers ERROR.
    EXPECT_EQ(SIMPLEREGION, CombineRgn(out, a, HRGN{}, RGN_COPY));
    EXPECT_EQ(ERROR, CombineRgn(out, a, HRGN{}, RGN_AND));
    EXPECT_EQ(ERROR, CombineRgn(out, a, b, 99));
    // The destination may be a source.
    EXPECT_EQ(SIMPLEREGION, CombineRgn(a, a, b, RGN_DIFF));
    EXPECT_EQ(SIMPLEREGION, GetRgnBox(a, &box));
    EXPECT_EQ(5, box.right);
    // After the difference, the region spans x 0 to 5; moved by 100 it spans 100 to 105 and holds
    // (102, 2).
    EXPECT_EQ(SIMPLEREGION, OffsetRgn(a, 100, 0));
    EXPECT_TRUE(PtInRegion(a, 102, 2));
    for (HRGN r : {a, b, far, out}) DeleteObject(r);
}

TEST_F(GdiRegion, AnEmptyRegionIsARegion) {
    POINT line[2] = {{0, 0}, {10, 10}};
    POINT flat[3] = {{0, 5}, {5, 5}, {10, 5}};
    for (HRGN r : {CreateRectRgn(5, 5, 5, 10), CreateEllipticRgn(0, 0, 0, 0), CreatePolygonRgn(line, 2, ALTERNATE),
                   CreatePolygonRgn(flat, 3, WINDING), CreatePolygonRgn(line, 0, ALTERNATE)}) {
        ASSERT_TRUE(r);
        // The box starts with ones, so the zero checked below must have been written by GetRgnBox.
        RECT box{1, 1, 1, 1};
        EXPECT_EQ(NULLREGION, GetRgnBox(r, &box));
        EXPECT_EQ(0, box.right);
        // Clipping to an empty region draws nothing, which no clip at all would not.
        MemDC dc(10, 10);
        EXPECT_EQ(NULLREGION, SelectClipRgn(dc, r));
        RECT all{0, 0, 10, 10};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(0, dc.ink());
        // A null handle removes the clip, unlike an empty region, so the same fill now reaches all
        // 100 pixels.
        EXPECT_EQ(SIMPLEREGION, SelectClipRgn(dc, HRGN{}));
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(100, dc.ink());
        EXPECT_TRUE(DeleteObject(r));
    }
}

TEST_F(GdiRegion, ClipRegionsAreInDeviceCoordinatesWhateverTheWindowOrigin) {
    MemDC dc(200, 100);
    SetWindowOrg(dc, 100, 50);
    HRGN clip = CreateRectRgn(10, 10, 30, 30);
    EXPECT_EQ(SIMPLEREGION, SelectClipRgn(dc, clip));
    DeleteObject(clip); // the DC keeps a copy
    // With the window origin at (100, 50) this logical rectangle covers the whole 200 x 100 image,
    // so only the clip limits the fill to 20 x 20 = 400 pixels.
    RECT all{100, 50, 300, 150};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &all, red);
    EXPECT_EQ(400, dc.count(kRed));
    EXPECT_EQ(kRed, dc.at(10, 10));
    EXPECT_EQ(kRed, GetPixel(dc, 110, 60)); // logical (110, 60) is device (10, 10)
    RECT box;
    // The clip box comes back in logical coordinates: device (10, 10) plus the origin gives (110,
    // 60).
    GetClipBox(dc, &box);
    EXPECT_EQ(110, box.left);
    EXPECT_EQ(60, box.top);
    // IntersectClipRect narrows it in logical coordinates.
    EXPECT_EQ(SIMPLEREGION, IntersectClipRect(dc, 100, 50, 120, 70));
    // In device terms the new rectangle is 0 to 20 both ways, and its overlap with the clip of 10
    // to 30 is 10 x 10. This large fill therefore blackens 100 pixels and leaves 300 red.
    RECT wipe{0, 0, 400, 400};
    FillRect(dc, &wipe, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(100, dc.count(kBlack));
    EXPECT_EQ(300, dc.count(kRed));
    DeleteObject(red);
}

TEST_F(GdiRegion, FillingAndInvertingARegion) {
    MemDC dc(20, 20);
    HRGN r = CreateEllipticRgn(0, 0, 20, 20);
    HBRUSH blue = CreateSolidBrush(kBlue);
    EXPECT_TRUE(FillRgn(dc, r, blue));
    int inside = dc.count(kBlue);
    // A circle 20 pixels across has an area of about 314; the limits leave room for the way its
    // edge is rounded.
    EXPECT_GT(inside, 280);
    EXPECT_LT(inside, 330);
    EXPECT_EQ(kWhite, dc.at(0, 0));
    EXPECT_TRUE(InvertRgn(dc, r));
    // Blue inverted is yellow. The equal count shows that InvertRgn reached the same pixels as
    // FillRgn.
    EXPECT_EQ(inside, dc.count(RGB(255, 255, 0)));
    DeleteObject(r);
    DeleteObject(blue);
}

} // namespace
