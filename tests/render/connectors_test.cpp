// The connector primitives: the 27 horizontal styles in chart and sample mode with their
// regions and the date-sensitive look, the wedge split, bracket ends, the task-link shapes,
// arrowheads and the point back along a line, read from the drawing layer's call log.
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/settings_v400.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/symbols.h"
#include "render/text_colours.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The primitives of the log in a compact form: "M x,y L x,y ..." for a path of MoveTo and
// LineTo, "R l,t,r,b" for rectangles, "P x,y x,y ..." for polygons.
std::vector<std::string> Primitives() {
    // Entries keep the order of the log, and calls other than the four kinds handled here are
    // dropped. Pens, brushes and modes are therefore invisible in the result and are checked on
    // the log itself.
    std::vector<std::string> out;
    for (const GdiCall& c : GdiCallLog()) {
        const auto& a = c.args;
        if (c.name == "MoveTo") {
            out.push_back("M" + std::to_string(a[0]) + "," + std::to_string(a[1]));
        } else if (c.name == "LineTo") {
            std::string step = " L" + std::to_string(a[0]) + "," + std::to_string(a[1]);
            // A LineTo extends the last entry only if that is a path begun by MoveTo. After a
            // rectangle or polygon it becomes an entry of its own, without the leading space.
            if (!out.empty() && out.back()[0] == 'M') out.back() += step;
            else out.push_back(step.substr(1));
        } else if (c.name == "Rectangle") {
            out.push_back("R" + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," +
                          std::to_string(a[2]) + "," + std::to_string(a[3]));
        } else if (c.name == "Polygon") {
            std::string p = "P";
            // Points come as x, y pairs; the bound skips an odd value left at the end.
            for (size_t k = 0; k + 1 < a.size(); k += 2)
                p += (k ? " " : "") + std::to_string(a[k]) + "," + std::to_string(a[k + 1]);
            out.push_back(p);
        }
    }
    return out;
}

using Prims = std::vector<std::string>;

// Gives each test a memory device context with its own call log and a chart whose settings the
// connector code reads. The drawing code also depends on globals such as nOutputKind, bSampleMode
// and nDeviceColors, so they are put to known values before each test.
class Connectors : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &*chart;
        dc = CreateCompatibleDC(HDC{});
        nOutputKind = OUT_SCREEN;
        bSampleMode = 0;
        bPlainDrawing = 0;
        dLogPixelsY = 96;
        nDeviceColors = 256;
        s->bConnectorsDateSensitive = 0;
        // lSplitX yields a reference into the chart. A split at 30000 lies far right of the
        // connectors, which end at x 250, so the date-sensitive look stays out until a test moves
        // it.
        lSplitX(*s) = 30000;
        hConnRegion = HRGN{};
        ClearMessageBoxLog();
        GdiClearCallLog();
        // Logging starts last, so the setup leaves nothing in the log.
        GdiLogDC(dc, true);
    }
    void TearDown() override {
        GdiLogDC(dc, false);
        GdiClearCallLog();
        // A test that stops at a failed assertion may leave its region behind; it is deleted here.
        if (hConnRegion) DeleteObject(hConnRegion);
        hConnRegion = HRGN{};
        // A pen or brush can't be deleted properly while it is selected into a device context. The
        // stock objects are selected first, then the context goes, and only then are the drawing
        // caches reset.
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        DeleteDC(dc);
        ResetDrawingCaches();
        bPlainDrawing = 0;
        bSampleMode = 0;
        dLogPixelsY = 96;
        nDeviceColors = 256;
    }
    // A chart-mode connector at y 100 with s 2 from 50 to 250.
    Prims Chart(int style, int endKind = 0, int region = 0, int fill = 3, int pattern = 0) {
        // The log is emptied first, so the result holds this one connector, and the caller can
        // still look up its pens and brushes in the log afterwards.
        GdiClearCallLog();
        DrawHorzConnector(style, dc, 1.0, 1.0, 50, 100, 250, 2.0, 0, region, endKind, fill, 0, pattern, 0, 18);
        return Primitives();
    }
    RECT Box(HRGN r) {
        RECT rc{};
        GetRgnBox(r, &rc);
        return rc;
    }
    kit::ScopedChart chart;
    SCHED* s = nullptr;
    HDC dc{};
};

TEST_F(Connectors, EveryStyleDrawsItsShapeOnTheBand) {
    const std::string top = "M50,80 L250,80";
    const std::string rails[2] = {"M50,114 L250,114", "M50,86 L250,86"};
    const std::string cross[2] = {"M50,80 L250,120", "M50,120 L250,80"};
    // With y 100 and s 2 the band runs from 80 to 120. The rails lie at 86 and 114 inside it,
    // while the brackets and the tall boxes reach out to 60 or 40 above and 140 or 160 below.
    struct Case {
        int style;
        Prims want;
    } cases[] = {
        {0, {top}},
        {26, {top}},
        {1, {"R50,80,250,120"}},
        {2, {"M50,80 L50,60 L250,60 L250,80"}},
        {3, {"M50,120 L50,140 L250,140 L250,120"}},
        {4, {"R50,90,250,110"}},
        {5, {"M50,80 L50,40 L250,40 L250,80"}},
        {20, {"M50,120 L50,160 L250,160 L250,120"}},
        {6, {"R50,96,250,107"}},
        {7, {"M50,100 L250,100"}},
        {8, {"M50,120 L250,120"}},
        {9, {"R50,100,250,120"}},
        {19, {"R50,80,250,100"}},
        {10, {"R50,110,250,120", "M50,100 L250,100"}},
        {11, {"R50,100,250,120", top}},
        {12, {"R50,96,250,107", rails[0], rails[1]}},
        {13, {"R50,96,250,107", rails[0], rails[1]}},
        {15, {"R50,96,250,107", rails[0], rails[1]}},
        {14, {rails[0], rails[1]}},
        {16, {cross[0], cross[1]}},
        {17, {cross[0], cross[1]}},
        {18, {"R50,120,250,140"}},
        {22, {"R50,60,250,140"}},
        {23, {"R50,120,250,160"}},
        {21, {"M50,99 L250,99", "M50,100 L250,100", "M50,101 L250,101"}},
        {24, {"P50,120 250,80 250,120 50,120"}},
        {25, {"P50,80 250,120 50,120 50,80"}},
        // Reduced styles: 100 more is the same style, and past 26 it is style 0.
        {101, {"R50,80,250,120"}},
        {127, {top}},
        {-1, {top}},
        {32767, {top}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, Chart(c.style)) << "style " << c.style;
}

TEST_F(Connectors, RailsAndCrossesTakeTheirOwnPens) {
    // Looks at the last line drawn, whose pen is recorded with the call in the log.
    auto lastPenStyle = [] { return GdiCallsNamed("LineTo").back().penInfo.lopnStyle; };
    struct Case {
        // Styles 12, 13 and 15 draw the same shapes, as do 16 and 17, so the pen is what tells
        // them apart.
        int style;
        UINT pen;
    } cases[] = {{12, PS_SOLID}, {13, PS_DASH}, {15, PS_DOT}, {16, PS_SOLID}, {17, PS_DOT}, {21, PS_DASH}};
    for (const Case& c : cases) {
        Chart(c.style);
        EXPECT_EQ(c.pen, lastPenStyle()) << "style " << c.style;
    }
    // Style 15 is dotted in samples too.
    GdiClearCallLog();
    DrawHorzConnector(15, dc, 2.0, 1.0, 20, 10, 100, 2.0, 1, 0, 0, 3, 0, 0, 0, 18);
    bool dotted = false;
    for (const GdiCall& c : GdiCallsNamed("LineTo")) dotted |= c.penInfo.lopnStyle == PS_DOT;
    EXPECT_TRUE(dotted);
}

TEST_F(Connectors, RegionModeBuildsTheAreaOrDrawsStylesWithout) {
    // Most of these areas are one unit taller than the drawn shape at top and bottom and one
    // narrower at each side: style 1 draws 50,80 to 250,120 and its area is 51,79 to 249,121.
    // Style 4 keeps its full width and style 6 gains two units in height at each edge. Style 14
    // draws two rails, but its area covers the whole band between and around them.
    struct Case {
        int style;
        RECT box;
    } regions[] = {
        {1, {51, 79, 249, 121}},  {4, {50, 89, 250, 111}},   {6, {51, 94, 249, 109}},
        {9, {51, 79, 249, 121}},  {19, {51, 79, 249, 121}},  {14, {51, 79, 249, 121}},
        {18, {51, 119, 249, 141}}, {22, {51, 59, 249, 141}}, {23, {51, 119, 249, 161}},
    };
    for (const Case& c : regions) {
        EXPECT_TRUE(Chart(c.style, 0, 1).empty()) << "style " << c.style;
        ASSERT_TRUE(hConnRegion) << "style " << c.style;
        const RECT r = Box(hConnRegion);
        EXPECT_EQ(c.box.left, r.left) << "style " << c.style;
        EXPECT_EQ(c.box.top, r.top) << "style " << c.style;
        EXPECT_EQ(c.box.right, r.right) << "style " << c.style;
        EXPECT_EQ(c.box.bottom, r.bottom) << "style " << c.style;
        // The region now belongs to the caller and is deleted here. Clearing the handle makes the
        // next round prove that a new region was built.
        DeleteObject(hConnRegion);
        hConnRegion = HRGN{};
    }
    // The wedge's region is its polygon.
    EXPECT_TRUE(Chart(24, 0, 1).empty());
    ASSERT_TRUE(hConnRegion);
    const RECT w = Box(hConnRegion);
    // The wedge narrows to a point at its left end, so the region's box may start a few pixels
    // right of 50 and a range is accepted there.
    EXPECT_TRUE(w.left >= 50 && w.left < 60 && w.top >= 80 && w.right == 250 && w.bottom == 120);
    DeleteObject(hConnRegion);
    hConnRegion = HRGN{};
    EXPECT_TRUE(MessageBoxLog().empty());
    // Styles without an area draw and leave the region as it was.
    HRGN kept = CreateRectRgn(0, 0, 1, 1);
    for (int style : {0, 2, 3, 5, 7, 8, 20, 21, 26}) {
        // A known handle is put in before each style, so an unchanged handle shows that the style
        // built no area.
        hConnRegion = kept;
        EXPECT_FALSE(Chart(style, 0, 1).empty()) << "style " << style;
        EXPECT_EQ(kept, hConnRegion);
    }
    EXPECT_TRUE(MessageBoxLog().empty());
    // With no region at all the error is reported.
    hConnRegion = HRGN{};
    // The expected box has to be announced before the call that raises it.
    kit::ExpectBox("Error #CO-01", "Program Error");
    Chart(0, 0, 1);
    ASSERT_EQ(1u, MessageBoxLog().size());
    EXPECT_EQ("Error #CO-01", MessageBoxLog()[0].text);
    // hConnRegion was cleared above, so this is the one place that deletes the marker region and
    // TearDown doesn't delete it again.
    DeleteObject(kept);
}

TEST_F(Connectors, BracketEndsDropTheirLegs) {
    // End kind 0 draws both legs, 1 only the left and 2 only the right one. Values outside these
    // draw no bracket at all.
    struct Case {
        int endKind;
        Prims want;
    } cases[] = {
        {0, {"M50,80 L50,60 L250,60 L250,80"}},
        {1, {"M50,80 L50,60 L250,60"}},
        {2, {"M50,60 L250,60 L250,80"}},
        {5, {}},
        {-1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, Chart(2, c.endKind)) << "end " << c.endKind;
    // A box has no legs, so style 1 is drawn in full even with an end kind that suppresses a
    // bracket.
    EXPECT_EQ(Prims{"R50,80,250,120"}, Chart(1, 5));
}

TEST_F(Connectors, SampleModeScalesAndAddsEndHandles) {
    bSampleMode = 1;
    GdiClearCallLog();
    DrawHorzConnector(1, dc, 2.0, 1.0, 20, 10, 100, 2.0, 1, 0, 0, 3, 0, 0, 0, 18);
    // The horizontal factor 2.0 turns x 20 and 100 into 40 and 200. The two handles are 20 wide
    // and centred on those ends, 30 to 50 and 190 to 210, and as tall as the band.
    EXPECT_EQ((Prims{"R40,10,200,70", "R30,10,50,70", "R190,10,210,70"}), Primitives());
    GdiClearCallLog();
    DrawHorzConnector(12, dc, 2.0, 1.0, 20, 10, 100, 2.0, 1, 0, 0, 3, 0, 0, 0, 18);
    EXPECT_EQ((Prims{"R40,30,200,50", "M40,14 L200,14", "M40,66 L200,66", "R30,10,50,70", "R190,10,210,70"}),
              Primitives());
    // Damaged scale factors draw without a fault.
    for (double f : {0.0, -1.0, 1e6}) DrawHorzConnector(24, dc, f, f, 20, 10, 100, f, 1, 0, 0, 3, 0, 0, 0, 18);
}

TEST_F(Connectors, ThickLineCountFollowsTheVerticalResolution) {
    struct Case {
        double dpi;
        // From 300 dpi up the counts equal dpi / 75 + 1, for example 600 / 75 + 1 = 9; at 96 dpi
        // there are 3 lines.
        size_t lines;
    } cases[] = {{96, 3}, {300, 5}, {600, 9}, {1200, 17}, {2400, 33}};
    for (const Case& c : cases) {
        dLogPixelsY = c.dpi;
        EXPECT_EQ(c.lines, Chart(21).size()) << c.dpi;
    }
    s->bConnectorsDateSensitive = 1;
    // A split at the connector's left end puts all of it in the date-sensitive look, where the
    // thick line shrinks to a single one.
    lSplitX(*s) = 50;
    EXPECT_EQ(Prims{"M50,100 L250,100"}, Chart(21));
}

TEST_F(Connectors, DateSensitiveLook) {
    s->bConnectorsDateSensitive = 1;
    s->nBackColor = 2;
    // The look applies when the split is at or left of the connector's start: 50 qualifies for a
    // connector starting at 50, and 51, tried further down, does not.
    lSplitX(*s) = 50;
    auto brushColour = [] { return GdiCallsNamed("Rectangle").back(); };
    // Style 1 fills solid in the chart background.
    Chart(1, 0, 0, 3, 2);
    LOGBRUSH lb{};
    GetObject(brushColour().brush, sizeof lb, &lb);
    EXPECT_EQ(UINT(BS_SOLID), lb.lbStyle);
    // The call asked for fill 3 and pattern 2; both give way to a solid brush in colour 2, the
    // background set above.
    EXPECT_EQ(PaletteColour(2), lb.lbColor);
    // Style 0 dotted in the pen colour.
    Chart(0);
    EXPECT_EQ(UINT(PS_DOT), GdiCallsNamed("LineTo").back().penInfo.lopnStyle);
    // Styles 14, 16, 17 and 26 are unchanged.
    for (int style : {14, 16, 26}) {
        Chart(style);
        EXPECT_EQ(UINT(PS_SOLID), GdiCallsNamed("LineTo").back().penInfo.lopnStyle) << style;
    }
    // Not before the split, not in samples.
    lSplitX(*s) = 51;
    Chart(0);
    EXPECT_EQ(UINT(PS_SOLID), GdiCallsNamed("LineTo").back().penInfo.lopnStyle);
    // Style 10 in the look is one rectangle and no line.
    lSplitX(*s) = 50;
    // Outside the look style 10 also draws a line at y 100.
    EXPECT_EQ(Prims{"R50,100,250,120"}, Chart(10));
    // A two-colour device without grey shades: the look fills White, a Red fill prints Black.
    nDeviceColors = 2;
    // The fixture doesn't reset bPrintGrey, so its value is kept here and put back at the end of
    // the test.
    const int16_t grey = bPrintGrey;
    bPrintGrey = 0;
    Chart(1);
    GetObject(brushColour().brush, sizeof lb, &lb);
    EXPECT_EQ(PaletteColour(nColorWhite), lb.lbColor);
    lSplitX(*s) = 30000;
    Chart(1, 0, 0, 3);
    GetObject(brushColour().brush, sizeof lb, &lb);
    EXPECT_EQ(PaletteColour(nColorBlack), lb.lbColor);
    bPrintGrey = grey;
}

TEST_F(Connectors, APlainStyleLeavesLaterConnectorsTheirLook) {
    s->bConnectorsDateSensitive = 1;
    s->nBackColor = 2;
    lSplitX(*s) = 50;
    LOGBRUSH lb{};
    // Adding 100 to the style asks for a plain drawing: the split at 50 would turn the fill into
    // the background colour 2, but 101 keeps its fill 3.
    Chart(101, 0, 0, 3);
    GetObject(GdiCallsNamed("Rectangle").back().brush, sizeof lb, &lb);
    EXPECT_EQ(PaletteColour(3), lb.lbColor);
    // The plain drawing lasts for the one call. If the flag stayed set, the style 1 connector that
    // follows would miss the date-sensitive look.
    EXPECT_EQ(0, bPlainDrawing);
    Chart(1, 0, 0, 3);
    GetObject(GdiCallsNamed("Rectangle").back().brush, sizeof lb, &lb);
    EXPECT_EQ(PaletteColour(2), lb.lbColor);
    // The legend's own setting stays.
    bPlainDrawing = 1;
    Chart(101);
    // The call puts back the value it found instead of clearing it, so a flag that was already 1
    // remains 1.
    EXPECT_EQ(1, bPlainDrawing);
}

TEST_F(Connectors, WedgesSplitAtTheDate) {
    s->bConnectorsDateSensitive = 1;
    // The slanted edge is cut at its height at the split. For style 24 it rises from 120 to 80
    // over 200 units, so at x 150 it is at 120 - 40 * 100 / 200 = 100, and at 51 at 119.8, drawn
    // as 120. Both parts share that edge point. A split exactly on either end leaves the wedge
    // whole.
    struct Case {
        int style;
        int split;
        Prims want;
    } cases[] = {
        {24, 150, {"P50,120 150,100 150,120 50,120", "P150,100 250,80 250,120 150,120 150,100"}},
        {24, 51, {"P50,120 51,120 51,120 50,120", "P51,120 250,80 250,120 51,120 51,120"}},
        {24, 50, {"P50,120 250,80 250,120 50,120"}},
        {24, 250, {"P50,120 250,80 250,120 50,120"}},
        {25, 150, {"P50,80 150,100 150,120 50,120 50,80", "P150,100 250,120 150,120 150,100"}},
    };
    for (const Case& c : cases) {
        lSplitX(*s) = c.split;
        EXPECT_EQ(c.want, Chart(c.style)) << c.style << " at " << c.split;
    }
    // Before the split in the fill, after it in the background.
    s->nBackColor = 2;
    lSplitX(*s) = 150;
    Chart(24, 0, 0, 3);
    LOGBRUSH a{};
    GetObject(GdiCallsNamed("Polygon").back().brush, sizeof a, &a);
    // The last polygon in the log is the part right of the split, which takes the background
    // colour 2.
    EXPECT_EQ(PaletteColour(2), a.lbColor);
    lSplitX(*s) = 250;
    Chart(24, 0, 0, 3);
    GetObject(GdiCallsNamed("Polygon").back().brush, sizeof a, &a);
    // With the split on the right end the whole wedge counts as before the date and keeps its fill
    // 3; on the left end, below, it takes the background instead.
    EXPECT_EQ(PaletteColour(3), a.lbColor);
    lSplitX(*s) = 50;
    Chart(24, 0, 0, 3);
    GetObject(GdiCallsNamed("Polygon").back().brush, sizeof a, &a);
    EXPECT_EQ(PaletteColour(2), a.lbColor);
}

TEST_F(Connectors, FilledStylesDrawOpaqueAndRestoreTheMode) {
    // A known mode is set first, so that a changed or unrestored mode can be told from the
    // starting one.
    SetBkMode(dc, TRANSPARENT);
    for (int out : {OUT_SCREEN, OUT_PRINTER}) {
        nOutputKind = int16_t(out);
        for (int style : {1, 19}) {
            Chart(style, 0, 0, 3, 2);
            // The log holds the mode in force at the moment of the call, while GetBkMode shows
            // what is left once the connector is finished.
            EXPECT_EQ(OPAQUE, GdiCallsNamed("Rectangle").back().bkMode) << style;
            EXPECT_EQ(TRANSPARENT, GetBkMode(dc)) << style;
        }
    }
    nOutputKind = OUT_METAFILE;
    Chart(1, 0, 0, 3, 2);
    // Into a metafile style 1 is drawn in the mode it finds, whereas style 19 switches to opaque
    // and the context stays opaque afterwards.
    EXPECT_EQ(TRANSPARENT, GdiCallsNamed("Rectangle").back().bkMode);
    Chart(19, 0, 0, 3, 2);
    EXPECT_EQ(OPAQUE, GdiCallsNamed("Rectangle").back().bkMode);
    EXPECT_EQ(OPAQUE, GetBkMode(dc));
    // TearDown doesn't reset the output kind, so the screen is set again here for tests outside
    // this fixture.
    nOutputKind = OUT_SCREEN;
}

TEST_F(Connectors, PointBackAlongLine) {
    // The point lies d units back from the second end towards the first. From 100,200 to 300,300
    // the direction is about 0.894, 0.447, so 10 units back gives 291.06, 295.53, cut to 291, 295.
    // A line without length returns its end point.
    struct Case {
        int x1, y1, x2, y2, d;
        POINT want;
    } cases[] = {
        {100, 200, 300, 300, 10, {291, 295}},
        // Angles go through pi as 3.14159, so a horizontal line lands a pixel high.
        {0, 100, 100, 100, 10, {90, 99}},
        {200, 100, 100, 100, 10, {110, 100}},
        {100, 0, 100, 100, 10, {100, 90}},
        {5, 5, 5, 5, 10, {5, 5}},
        {0, 100, 100, 100, 0, {99, 99}},
    };
    for (const Case& c : cases) {
        const POINT p = PointBackAlongLine(c.x1, c.y1, c.x2, c.y2, c.d);
        EXPECT_EQ(c.want.x, p.x) << c.x1 << "," << c.y1;
        EXPECT_EQ(c.want.y, p.y) << c.x1 << "," << c.y1;
    }
}

TEST_F(Connectors, ArrowHeadCorners) {
    bSampleMode = 1;
    struct Case {
        int fromX, fromY;
        std::string want;
    } cases[] = {
        {0, 100, "M90,102 L100,100 L90,97 L90,102"},
        {200, 100, "M109,97 L100,100 L109,102 L109,97"},
        {100, 0, "M97,90 L100,100 L102,90 L97,90"},
        {100, 200, "M102,109 L100,100 L97,109 L102,109"},
    };
    for (const Case& c : cases) {
        GdiClearCallLog();
        DrawArrowHead(dc, c.fromX, c.fromY, 100, 100, 10, 1);
        const Prims p = Primitives();
        ASSERT_EQ(2u, p.size());
        EXPECT_EQ(c.want, p[0]);
        // With the last argument 1 the outline is followed by a filled polygon; with 0, below, the
        // outline is drawn twice and no polygon follows.
        EXPECT_EQ('P', p[1][0]);
    }
    GdiClearCallLog();
    DrawArrowHead(dc, 0, 100, 100, 100, 10, 0);
    EXPECT_EQ((Prims{"M90,102 L100,100 L90,97 L90,102", "M90,102 L100,100 L90,97 L90,102"}), Primitives());
    GdiClearCallLog();
    // Start and tip coincide, so there is no direction to point in and nothing is drawn.
    DrawArrowHead(dc, 100, 100, 100, 100, 10, 1);
    EXPECT_TRUE(Primitives().empty());
}

} // namespace
