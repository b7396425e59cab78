// Symbols drawn through the one entry: the built-in shapes' geometry and colours from
// the call log and pixels, their regions, the colour decisions, the markings and mark
// letters, and custom outlines read from files in the symbols folder.
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "platform/gdi_test.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "render/symbol_outline.h"
#include "render/symbol_shapes.h"
#include "render/symbols.h"
#include "render/text_colours.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// These are palette indexes, not RGB values; PaletteColour turns them into the colours that pixels
// and pens are compared with.
constexpr int kRed = 6, kBlue = 3, kYellow = 4, kGreen = 13, kWhite = 0, kBlack = 18;

// The defaults for draw(). Fill and outline differ, so a pixel tells which of them painted it, and
// a blank letter with marking 0 draws no mark.
struct Style {
    int fill = kRed, outline = kBlue, pattern = 0, marking = 0, markColor = kBlack;
    char letter = ' ';
    int letterPos = 1, linePattern = 0, dateState = 0;
};

// Symbols drawn straight onto the painted pane's DC, the chart's scales kept from a paint.
class Symbols : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        // The paint has to come first, because LogicalToDeviceX and LogicalToDeviceY below work
        // with the scales it leaves behind.
        kit::PaintPane(pane);
        kit::AcceptAllBoxes();
        dc = GetDC(pane);
        hdcOut = dc;
        nOutputKind = OUT_SCREEN;
        ResetDrawingCaches();
        S().nSymbolScale = 10;
        S().bSymbolsDateSensitive = 0;
        S().nBackColor = 0;
        bPrintGrey = 0;
        // cx and cy are the logical position handed to the drawing code; X and Y are the same
        // point in device units, used for pixels and expected coordinates. A test that changes one
        // pair must change the other.
        X = LogicalToDeviceX(cx);
        Y = LogicalToDeviceY(cy);
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        // Pens, brushes and fonts made by the drawing code are swapped for stock objects before
        // the caches are reset, since GDI keeps an object alive while a DC has it selected.
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, HGDIOBJ(GetStockObject(SYSTEM_FONT)));
        ResetDrawingCaches();
        ReleaseDC(pane, dc);
        hdcOut = HDC{};
        nOutputKind = OUT_SCREEN;
        bSampleMode = 0;
        bPlainDrawing = 0;
        bPrintGrey = 0;
        nDeviceColors = 256;
        nRegionSlot = -1;
        // Region tests leave their last regions in these slots, so they are deleted here and the
        // handles cleared for the next test.
        for (HRGN& r : ahSymbolRegion) {
            if (r) DeleteObject(r);
            r = HRGN{};
        }
        ClearMessageBoxLog();
        kit::PaintTest::TearDown();
    }
    // A green field under the symbol, so that White and the hollow colour show.
    void clearField() {
        // The field covers 200 pixels to each side of the centre, so it also wipes out what the
        // previous draw() left there.
        HBRUSH b = CreateSolidBrush(PaletteColour(kGreen));
        RECT r{X - 200, Y - 200, X + 200, Y + 200};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // Draws a shape and returns its calls.
    std::vector<GdiCall> draw(int shape, Style st = Style{}, int region = 0) {
        // The field is painted before logging starts, so its FillRect is not among the calls
        // returned.
        clearField();
        GdiClearCallLog();
        GdiLogDC(dc, true);
        DrawSymbol(shape, dc, cx, cy, region, st.dateState, st.fill, st.marking, st.outline,
                   st.letterPos, st.markColor, st.pattern, st.letter, st.linePattern);
        GdiLogDC(dc, false);
        return GdiCallLog();
    }
    // Takes symbol units from the centre and converts them with SymbolOffsetX and SymbolOffsetY,
    // so the same probe point works at different symbol scales.
    COLORREF at(int dx, int dy) {
        return GetPixel(dc, X + SymbolOffsetX(dx), Y + SymbolOffsetY(dy));
    }
    // Keeps the calls that put figures or text on the page, in their order, and drops the rest,
    // such as the selection of pens. A mark letter counts as a primitive through TextOut.
    static std::vector<GdiCall> primitives(const std::vector<GdiCall>& calls) {
        std::vector<GdiCall> out;
        for (const GdiCall& c : calls)
            if (c.name == "Polygon" || c.name == "Polyline" || c.name == "Rectangle" ||
                c.name == "Ellipse" || c.name == "LineTo" || c.name == "MoveTo" || c.name == "TextOut")
                out.push_back(c);
        return out;
    }
    // Joins names and device coordinates into one string, for example "Rectangle 184 57 200 73;".
    // Two shapes compare equal when they draw the same figures at the same places; pens and
    // colours are not compared.
    static std::string describe(const std::vector<GdiCall>& calls) {
        std::string t;
        for (const GdiCall& c : primitives(calls)) {
            t += c.name;
            for (int v : c.device) t += " " + std::to_string(v);
            t += ";";
        }
        return t;
    }
    HDC dc;
    int cx = 5000, cy = 5000;
    int X = 0, Y = 0;
};

TEST_F(Symbols, RedSquareOnLineZeroOfThePlainChart) {
    SCHED& s = S();
    s.aPaletteSym.shape()[0] = 5;
    s.aPaletteSym.fillColor()[0] = kRed;
    s.aPaletteSym.outlineColor()[0] = kBlack;
    s.aPaletteSym.fillPattern()[0] = 0;
    s.aPaletteSym.marking()[0] = 0;
    s.aPaletteSym.aMarkLetters[0] = ' ';
    s.aPaletteSymPlace.aShapeDateVPlace()[0] = 3;
    s.aPaletteSymPlace.aShapeTextVPlace()[0] = 3;
    s.aPaletteSymPlace.aShapeLinePattern()[0] = 0;
    s.dSymbolSize = 1.0;
    kit::ChartBuilder().Symbol(0, {.dayNo = 1, .hour = 12, .month = 1, .day = 1, .year = 1991});
    // The pane is painted as a whole here, so the fixture's DC is given back first and fetched
    // again at the end, where TearDown expects one.
    ReleaseDC(pane, dc);
    // The symbol was added after the fixture's paint, so its line has to be laid out again to give
    // it a position.
    bRelayoutLines = 1;
    GdiClearCallLog();
    GdiLogAll(true);
    kit::PaintPane(pane);
    GdiLogAll(false);
    // Looks for one exact rectangle among all those logged, since a whole paint may draw others
    // too.
    auto has = [](const std::vector<int>& want) {
        for (const GdiCall& c : GdiCallsNamed("Rectangle"))
            if (c.args == want) return true;
        return false;
    };
    // A square 16 pixels wide and high around the pixel 192, 65 that is probed below.
    EXPECT_TRUE(has({184, 57, 200, 73}));
    const Surface* p = GetWindowSurface(pane);
    ASSERT_TRUE(p);
    EXPECT_EQ(kit::PalettePixel(kRed), p->pixel(192, 65));
    EXPECT_EQ(kit::PalettePixel(kBlack), p->pixel(184, 57));
    // GDI's Rectangle leaves out its right and bottom edges, so the last outline pixel is 199, 72
    // and the pixel at 200, 73 must be untouched.
    EXPECT_EQ(kit::PalettePixel(kBlack), p->pixel(199, 72));
    EXPECT_NE(kit::PalettePixel(kBlack), p->pixel(200, 73));
    EXPECT_NE(kit::PalettePixel(kRed), p->pixel(200, 73));

    // Cleared so that the rectangle from the screen cannot satisfy the check for the printed page.
    GdiClearCallLog();
    GdiLogAll(true);
    const Surface paper = kit::PrintPage(s);
    GdiLogAll(false);
    // 50 units at 300 dpi are a sixth of an inch, the same size as 16 pixels at 96 dpi.
    EXPECT_TRUE(has({577, 181, 627, 231})) << "the 300-dpi printer page";
    dc = GetDC(pane);
}

// Per shape: where an interior point lies and what colour it shows ('F' the fill, 'H' the
// hollow colour, 'O' the outline colour, '-' untouched), and the extremes of its figure.
struct ShapeFact {
    int shape;
    // The probe point, in symbol units from the centre; it lies off the centre where the middle of
    // the figure would not show the colour in question.
    int px, py;
    char colour;
    int left, top, right, bottom; // symbol units; all 0: no primitive
};
// The extremes are those of the drawing calls, not of the visible pixels. Shapes 35 and 36 lie
// wholly on one side of the centre, and 37 and 38 are probed on opposite sides because each fills
// only one of its halves.
const ShapeFact kShapeFacts[] = {
    {0, 0, -50, 'F', -100, -100, 100, 100},   {1, 0, 50, 'F', -100, -100, 100, 100},
    {2, 0, 0, 'F', -100, -100, 100, 100},     {3, 0, 0, 'F', -100, -100, 100, 100},
    {4, 0, 0, 'F', -95, -100, 95, 80},        {5, 0, 0, 'F', -100, -100, 100, 100},
    {6, 50, 50, 'O', -100, -100, 100, 100},   {7, 50, 50, 'F', -100, -100, 100, 100},
    {8, 0, 0, 'F', -100, -100, 100, 100},     {9, 20, 20, 'F', -90, -60, 95, 90},
    {10, 0, 0, 'F', -100, -60, 100, 60},      {11, 0, 50, 'F', -80, -100, 80, 100},
    {12, 0, -50, 'F', -80, -100, 80, 100},    {13, 0, 0, 'F', -100, -60, 100, 60},
    {14, 0, 0, 'F', -100, -40, 100, 40},      {15, 50, 0, 'H', -100, -100, 100, 100},
    {16, 0, 0, 'F', -20, -100, 20, 100},      {17, 0, 0, 'F', -20, -50, 20, 50},
    {18, 0, 0, 'H', -70, -70, 70, 70},        {19, 0, 0, 'H', -100, -100, 100, 100},
    {20, 30, 30, 'F', -100, -100, 100, 100},  {21, -70, 0, 'F', -100, -70, 100, 70},
    {22, 50, 0, 'O', -100, -100, 100, 100},   {23, 50, 0, 'F', -100, -100, 100, 100},
    {24, -50, 50, 'H', -100, -100, 100, 100}, {25, 0, 50, 'O', 0, -100, 0, 100},
    {26, 0, 20, 'O', 0, -40, 0, 40},          {27, 0, 0, '-', 0, 0, 0, 0},
    {28, 0, 0, 'F', -100, -100, 100, 100},    {29, 0, 0, 'F', -100, -100, 100, 100},
    {30, 0, 0, 'F', -100, -100, 100, 100},    {31, 0, 0, 'F', -60, -100, 60, 100},
    {32, 0, 0, '-', 0, 0, 0, 0},              {33, 0, 0, 'F', -80, -100, 80, 100},
    {34, 0, 0, 'F', -100, -80, 100, 80},      {35, 30, 50, 'F', 0, -100, 100, 100},
    {36, -30, 50, 'F', -100, -100, 0, 100},   {37, -30, 50, 'F', -100, -100, 100, 100},
    {38, 30, 50, 'F', -100, -100, 100, 100},
};

TEST_F(Symbols, EveryBuiltInShapeShowsItsColoursWithinItsExtremes) {
    S().nSymbolScale = 40; // +-100 units are 32 pixels
    // With grey printing on, hollow parts take nBackColor instead of White. Yellow is then
    // distinct from the fill, the outline and the green field.
    bPrintGrey = 1;
    S().nBackColor = kYellow; // the hollow colour
    for (const ShapeFact& f : kShapeFacts) {
        const auto calls = draw(f.shape);
        const COLORREF want = f.colour == 'F'   ? PaletteColour(kRed)
                              : f.colour == 'H' ? PaletteColour(kYellow)
                              : f.colour == 'O' ? PaletteColour(kBlue)
                                                : PaletteColour(kGreen);
        EXPECT_EQ(want, at(f.px, f.py)) << "shape " << f.shape;
        const auto prims = primitives(calls);
        // The top has to be tested too: shapes 25 and 26 are upright lines with left and right
        // both 0, yet they do draw.
        if (f.left == 0 && f.right == 0 && f.top == 0) {
            EXPECT_TRUE(prims.empty()) << "shape " << f.shape;
            continue;
        }
        int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
        for (const GdiCall& c : prims)
            for (size_t i = 0; i + 1 < c.device.size(); i += 2) {
                l = std::min(l, c.device[i]);
                r = std::max(r, c.device[i]);
                t = std::min(t, c.device[i + 1]);
                b = std::max(b, c.device[i + 1]);
            }
        // The coordinates come from the calls, so right and bottom match exactly even where GDI
        // does not paint the last pixel.
        EXPECT_EQ(X + SymbolOffsetX(f.left), l) << "shape " << f.shape;
        EXPECT_EQ(X + SymbolOffsetX(f.right), r) << "shape " << f.shape;
        EXPECT_EQ(Y + SymbolOffsetY(f.top), t) << "shape " << f.shape;
        EXPECT_EQ(Y + SymbolOffsetY(f.bottom), b) << "shape " << f.shape;
    }
    // The second triangle of 37 and 38 stays hollow.
    draw(37);
    EXPECT_EQ(PaletteColour(kYellow), at(30, 50));
    draw(38);
    EXPECT_EQ(PaletteColour(kYellow), at(-30, 50));
}

TEST_F(Symbols, SharedDrawersPensAndSolidFills) {
    S().nSymbolScale = 40;
    EXPECT_EQ(describe(draw(2)), describe(draw(28)));
    EXPECT_EQ(describe(draw(29)), describe(draw(30)));
    // Numbers 41 to 59 are sampled at both ends and in the middle and draw the figure of shape 0;
    // their neighbours 40 and 60 are in the next list and draw nothing.
    for (int shape : {41, 50, 59}) EXPECT_EQ(describe(draw(0)), describe(draw(shape))) << shape;
    for (int shape : {27, 32, 39, 40, 60, 61, 98, -1, 32767})
        EXPECT_TRUE(primitives(draw(shape)).empty()) << shape;
    // Lines of 7 and 23 in a thick pen of the fill colour; 6 and 22 thin in the outline's.
    for (int shape : {6, 7, 22, 23}) {
        draw(shape);
        const auto drawn = GdiCallsNamed("LineTo");
        ASSERT_FALSE(drawn.empty()) << shape;
        const bool thick = shape == 7 || shape == 23;
        // Only the first line's pen is checked: 3 wide in the fill colour for 7 and 23, 1 wide in
        // the outline colour for 6 and 22.
        EXPECT_EQ(PaletteColour(thick ? kRed : kBlue), drawn.front().penInfo.lopnColor) << shape;
        EXPECT_EQ(thick ? 3 : 1, drawn.front().penInfo.lopnWidth.x) << shape;
    }
    // 23 leaves the thin outline pen selected.
    draw(23);
    LOGPEN pen{};
    // SelectObject returns the pen it replaces, which shows what the drawer left selected.
    GetObject(HGDIOBJ(SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)))), sizeof pen, &pen);
    EXPECT_EQ(PaletteColour(kBlue), pen.lopnColor);
    EXPECT_EQ(1, pen.lopnWidth.x);
    // 16, 17, 35 and 36 fill solid whatever the pattern; 5 takes the hatch.
    Style hatched;
    hatched.pattern = 3;
    for (int shape : {16, 17, 35, 36}) {
        draw(shape, hatched);
        // Shapes 35 and 36 have their edge at the centre line, so the probed column moves 10 units
        // into the filled side.
        const int dx = shape == 35 ? 10 : shape == 36 ? -10 : 0;
        // Ten pixels in a column are more than the 8-pixel repeat of a GDI hatch, so a diagonal
        // hatch would show up as a pixel of another colour.
        for (int dy = 3; dy <= 12; ++dy)
            EXPECT_EQ(PaletteColour(kRed), GetPixel(dc, X + SymbolOffsetX(dx), Y + dy)) << shape << " " << dy;
    }
    draw(5, hatched);
    const auto rects = GdiCallsNamed("Rectangle");
    ASSERT_FALSE(rects.empty());
    LOGBRUSH lb{};
    GetObject(HGDIOBJ(rects.back().brush), sizeof lb, &lb);
    EXPECT_EQ(BS_HATCHED, lb.lbStyle);
    // Pattern 3 arrives as hatch 2, which GDI calls HS_FDIAGONAL.
    EXPECT_EQ(2, lb.lbHatch);
    EXPECT_EQ(PaletteColour(kRed), lb.lbColor);
}

TEST_F(Symbols, RegionsOfTheShapes) {
    // In region mode a symbol's region goes into ahSymbolRegion at this index instead of the
    // figure being drawn.
    nRegionSlot = 0;
    // Frees the previous region and clears the slot first, so a drawer that builds nothing returns
    // null and not an old handle. The returned region still belongs to the slot; the caller must
    // not delete it, and the next call ends its life.
    auto region = [&](int shape) {
        if (ahSymbolRegion[0]) DeleteObject(ahSymbolRegion[0]);
        ahSymbolRegion[0] = HRGN{};
        draw(shape, Style{}, 1);
        return ahSymbolRegion[0];
    };
    auto box = [&](int shape) {
        RECT r{};
        HRGN h = region(shape);
        if (h) GetRgnBox(h, &r);
        return r;
    };
    const RECT bar = box(16);
    const RECT shortBar = box(17);
    EXPECT_EQ(bar.top, shortBar.top);
    EXPECT_EQ(bar.bottom, shortBar.bottom);
    // The figure of 17 reaches only 50 units up and down, but its region is as high as that of 16,
    // 100 units each way.
    EXPECT_EQ(Y - ScaleSymbolY(100), shortBar.top);
    HRGN circle = CreateEllipticRgn(X - ScaleSymbolX(100), Y - ScaleSymbolY(100), X + ScaleSymbolX(100),
                                    Y + ScaleSymbolY(100));
    // The figures of these shapes are narrower or flatter than 100 units in one direction, yet the
    // region is the full circle of radius 100.
    for (int shape : {31, 33, 34}) EXPECT_TRUE(EqualRgn(circle, region(shape))) << shape;
    DeleteObject(circle);
    ClearMessageBoxLog();
    for (int shape : {27, 32}) {
        HRGN h = region(shape);
        ASSERT_TRUE(h) << shape;
        // Filled with ones, so that the box is not all zero merely because it started that way.
        RECT r{1, 1, 1, 1};
        EXPECT_EQ(NULLREGION, GetRgnBox(h, &r)) << shape;
    }
    EXPECT_TRUE(MessageBoxLog().empty()) << "an empty region is no error";
    // Shape 60 draws no figure but still has a region, 100 units wide and 200 high. Shape 99 gets
    // the same box, whatever its outline file holds.
    const RECT tall = box(60);
    auto corners = [](const RECT& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
    EXPECT_EQ((std::vector<int>{X - ScaleSymbolX(50), Y - ScaleSymbolY(100), X + ScaleSymbolX(50),
                                Y + ScaleSymbolY(100)}),
              corners(tall));
    EXPECT_EQ(corners(tall), corners(box(99)));
    // The mark letter is never drawn in region mode; markings are.
    Style marked;
    marked.letter = 'A';
    marked.marking = 1;
    // The square itself yields only a region, so no Rectangle appears, while marking 1 still draws
    // its line.
    const auto calls = draw(5, marked, 1);
    EXPECT_TRUE(GdiCallsNamed("TextOut").empty());
    EXPECT_FALSE(GdiCallsNamed("LineTo").empty());
    EXPECT_TRUE(GdiCallsNamed("Rectangle").empty());
    // A slot other than 0 or 1: message 17, nothing built.
    ClearMessageBoxLog();
    DeleteObject(ahSymbolRegion[0]);
    ahSymbolRegion[0] = HRGN{};
    nRegionSlot = 2;
    EXPECT_TRUE(primitives(draw(5, Style{}, 1)).empty());
    ASSERT_EQ(1u, MessageBoxLog().size());
    EXPECT_NE(std::string::npos, MessageBoxLog()[0].text.find("Program Error 01"));
    EXPECT_FALSE(ahSymbolRegion[0] || ahSymbolRegion[1]);
    // A region the system refuses: SH-02 from the drawer and from the mark.
    nRegionSlot = 1;
    ClearMessageBoxLog();
    // Both the shape and its marking ask for a region, so one draw reports the error twice.
    GdiFailNext(GdiCount::Region, 1);
    draw(4, marked, 1);
    GdiFailNext(GdiCount::Region, 0);
    ASSERT_EQ(2u, MessageBoxLog().size());
    EXPECT_EQ("Error #SH-02", MessageBoxLog()[0].text);
    EXPECT_EQ("Error #SH-02", MessageBoxLog()[1].text);
}

TEST_F(Symbols, FillColourDecisions) {
    SCHED& s = S();
    // Each row draws a square in red and gives the colour expected at its centre. Date state 1
    // hollows the fill only if the option is on and plain drawing is off; the hollow colour is
    // White, or nBackColor with grey on. Pattern 7 also hollows the fill, except in a sample.
    struct Case {
        const char* name;
        int dateState, sensitive, plain, grey, back, pattern, sample;
        int want;
    } cases[] = {
        {"date sensitive", 1, 1, 0, 0, 0, 0, 0, kWhite},
        {"date sensitive, grey on", 1, 1, 0, 1, kYellow, 0, 0, kYellow},
        {"plain drawing", 1, 1, 1, 0, 0, 0, 0, kRed},
        {"before the current date", 0, 1, 0, 0, 0, 0, 0, kRed},
        {"option off", 1, 0, 0, 0, 0, 0, 0, kRed},
        {"pattern 7", 0, 0, 0, 0, 0, 7, 0, kWhite},
        {"pattern 7 in a sample", 0, 0, 0, 0, 0, 7, 1, kRed},
    };
    for (const Case& c : cases) {
        s.bSymbolsDateSensitive = int16_t(c.sensitive);
        bPlainDrawing = int16_t(c.plain);
        bPrintGrey = int16_t(c.grey);
        s.nBackColor = int16_t(c.back);
        bSampleMode = int16_t(c.sample);
        // Samples are placed directly in device units, so both pairs get the same 300. This row is
        // the last, so no later row needs the old position.
        if (c.sample) {
            X = cx = 300;
            Y = cy = 300;
        }
        Style st;
        st.dateState = c.dateState;
        st.pattern = c.pattern;
        st.outline = kBlack;
        draw(5, st);
        EXPECT_EQ(PaletteColour(c.want), at(0, 0)) << c.name;
    }
    // A two-colour printer without the grey option prints Black on Black; White stays.
    bSampleMode = 0;
    bPlainDrawing = 0;
    bPrintGrey = 0;
    s.bSymbolsDateSensitive = 0;
    // The assignment inside the call puts cx back to its chart value and derives X from it,
    // undoing the sample position.
    X = LogicalToDeviceX(cx = 5000);
    Y = LogicalToDeviceY(cy = 5000);
    nOutputKind = OUT_PRINTER;
    nDeviceColors = 2;
    Style mono;
    mono.fill = kYellow;
    mono.outline = kRed;
    draw(5, mono);
    auto rect = GdiCallsNamed("Rectangle");
    ASSERT_FALSE(rect.empty());
    // Outline and fill were asked for in red and yellow; on a device with two colours both come
    // out black.
    EXPECT_EQ(PaletteColour(kBlack), rect.back().penInfo.lopnColor);
    EXPECT_EQ(PaletteColour(kBlack), at(0, 0));
    mono.fill = kWhite;
    draw(5, mono);
    EXPECT_EQ(PaletteColour(kWhite), at(0, 0));
}

TEST_F(Symbols, MarkingsAndMarkLetters) {
    Style circled;
    circled.marking = 2;
    auto prims = primitives(draw(5, circled));
    ASSERT_GE(prims.size(), 2u);
    EXPECT_EQ("Ellipse", prims[0].name) << "marking 2 comes before the shape";
    // The circle's radius is 150 units, so it reaches beyond the square drawn over it, whose half
    // width is 100.
    EXPECT_EQ(X - ScaleSymbolX(150), prims[0].device[0]);
    EXPECT_EQ("Rectangle", prims[1].name);

    Style lettered;
    lettered.letter = 'K';
    for (int pos : {0, 1, 2}) {
        lettered.letterPos = pos;
        draw(5, lettered);
        const auto texts = GdiCallsNamed("TextOut");
        ASSERT_EQ(1u, texts.size()) << pos;
        EXPECT_EQ("K", texts[0].text);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        const int h = tm.tmHeight;
        // This pins the 9 pixels used in the next line. At scale 40, 100 units are 32 pixels, so
        // at the fixture's scale 10, 120 units are 9.6, cut to 9.
        EXPECT_EQ(9, ScaleSymbolY(120));
        // Position 0 puts the top of the letter 9 pixels above the centre, 1 centres its height,
        // and 2 puts its bottom 9 pixels below the centre.
        const int want = pos == 0 ? Y - 9 : pos == 1 ? Y - h / 2 : Y + 9 - h;
        EXPECT_EQ(want, texts[0].args[1]) << pos;
        EXPECT_TRUE(GdiCallsNamed("LineTo").empty()) << "a letter with marking 0 is drawn alone";
    }
    const auto none = primitives(draw(5));
    ASSERT_EQ(1u, none.size()) << "no mark for a blank and marking 0";
    // Samples place the letter by the font's height alone.
    bSampleMode = 1;
    X = cx = 300;
    Y = cy = 300;
    for (int pos : {0, 1, 2}) {
        lettered.letterPos = pos;
        draw(5, lettered);
        const auto texts = GdiCallsNamed("TextOut");
        ASSERT_EQ(1u, texts.size());
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        const int h = tm.tmHeight;
        // The letter is centred and then moved by an eighth of its height. With a height of 16 its
        // top lies at Y - 10, Y - 8 or Y - 6.
        const int want = pos == 0 ? Y - h / 8 - h / 2 : pos == 1 ? Y - h / 2 : Y + h / 8 - h / 2;
        EXPECT_EQ(want, texts[0].args[1]) << pos;
    }
    // Each marking figure over the shape, in its pen.
    bSampleMode = 0;
    X = LogicalToDeviceX(cx = 5000);
    Y = LogicalToDeviceY(cy = 5000);
    // Expected MoveTo and LineTo counts and pen width for each marking. The square is a Rectangle
    // call and adds no lines of its own. Marking 2 is missing because it is an ellipse, checked
    // above; 9 and -1 draw no mark.
    struct Mark {
        int kind, moves, lines, width;
    } marks[] = {{1, 1, 1, 1}, {3, 1, 4, 1}, {4, 1, 3, 1}, {5, 1, 1, 3},
                 {6, 1, 1, 3}, {7, 2, 2, 3}, {8, 1, 3, 1}, {9, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Mark& m : marks) {
        Style st;
        st.marking = m.kind;
        st.markColor = kGreen;
        draw(5, st);
        EXPECT_EQ(size_t(m.moves), GdiCallsNamed("MoveTo").size()) << m.kind;
        const auto lines = GdiCallsNamed("LineTo");
        // An assertion and not an expectation, so a wrong number of lines ends the test before
        // their pens are read.
        ASSERT_EQ(size_t(m.lines), lines.size()) << m.kind;
        if (!lines.empty()) {
            EXPECT_EQ(PaletteColour(kGreen), lines[0].penInfo.lopnColor) << m.kind;
            EXPECT_EQ(m.width, lines[0].penInfo.lopnWidth.x) << m.kind;
        }
    }
}

// Outline files in the symbols folder, named in Korbo.Ini as a DOS path.
class Outlines : public Symbols {
  protected:
    void SetUp() override {
        Symbols::SetUp();
        // The environment variable names the directory that stands for drive C, so this is the
        // same folder as the DOS path in the profile. It must be set, since a path cannot be built
        // from a null pointer.
        folder = std::filesystem::path(std::getenv("KORBO_DRIVE_C")) / "Outline Symbols";
        std::filesystem::create_directories(folder);
        WritePrivateProfileString("Korbo 4.0", "symbols", "c:\\Outline Symbols", "Korbo.Ini");
    }
    void TearDown() override {
        // A null value removes the key, so later tests do not look for outlines in this folder.
        WritePrivateProfileString("Korbo 4.0", "symbols", nullptr, "Korbo.Ini");
        Symbols::TearDown();
    }
    // Writes the numbers as fields of fixed width with nothing between them: first the point
    // count, then x and y for each point. The field is appended by its length, so it needs no
    // terminating zero.
    void write(const std::string& name, const std::vector<int>& fields) {
        std::string t;
        for (int v : fields) {
            char f[kIntFieldWidth];
            FormatIntField(int16_t(v), f);
            t.append(f, kIntFieldWidth);
        }
        writeBytes(name, t);
    }
    void writeBytes(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is read.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::vector<GdiCall> drawFile(const std::string& name, int fill = kRed) {
        // Shape 99 takes its outline from the file named in this global, so the name has to be in
        // place before draw().
        std::snprintf(szCustomSymbolName, sizeof szCustomSymbolName, "%s", name.c_str());
        Style st;
        st.fill = fill;
        return primitives(draw(99, st));
    }
    std::filesystem::path folder;
};

TEST_F(Outlines, PointsBecomeFiguresAroundTheCentre) {
    write("COUNT0.SYM", {0});
    write("COUNT1.SYM", {1, 1, 1});
    EXPECT_TRUE(drawFile("COUNT0.SYM").empty());
    EXPECT_TRUE(drawFile("COUNT1.SYM").empty());

    // Outline points lie on a grid from 1 to 41 with the centre at 21. One step is 5 symbol units,
    // so 1 and 41 become -100 and +100.
    write("SQUARE.SYM", {4, 1, 1, 41, 1, 41, 41, 1, 41});
    auto p = drawFile("SQUARE.SYM");
    ASSERT_EQ(1u, p.size());
    EXPECT_EQ("Polygon", p[0].name);
    const int sx = ScaleSymbolX(100), sy = ScaleSymbolY(100);
    EXPECT_EQ((std::vector<int>{X - sx, Y - sy, X + sx, Y - sy, X + sx, Y + sy, X - sx, Y + sy}), p[0].device);
    EXPECT_EQ(PaletteColour(kRed), at(0, 0));

    // A negative pair starts a new figure, so six points give a polygon of four points and a
    // second one of two.
    write("TWO.SYM", {6, 1, 1, 41, 1, 41, 41, 1, 41, -11, -11, 31, 31});
    p = drawFile("TWO.SYM");
    ASSERT_EQ(2u, p.size());
    EXPECT_EQ(8u, p[0].device.size());
    ASSERT_EQ(4u, p[1].device.size());
    // -11 is read as 11, ten steps left of the centre, which is 50 units.
    EXPECT_EQ(X - ScaleSymbolX(50), p[1].device[0]) << "the fifth point at |x|, |y|";
    EXPECT_EQ(Y - ScaleSymbolY(50), p[1].device[1]);

    // A count of 250 reads 200 points; exactly 200 draws all of them.
    std::vector<int> many = {250};
    // The values stay between 1 and 41. None is negative, so all points belong to one figure and
    // the limit on points is tested alone.
    for (int i = 0; i < 250; ++i) {
        many.push_back(1 + i % 41);
        many.push_back(1 + (i * 7) % 41);
    }
    write("MANY.SYM", many);
    p = drawFile("MANY.SYM");
    ASSERT_EQ(1u, p.size());
    // 200 points with two coordinates each.
    EXPECT_EQ(400u, p[0].device.size());
    // 401 fields are the count and 200 full pairs, exactly at the limit.
    many.resize(401);
    many[0] = 200;
    write("FULL.SYM", many);
    p = drawFile("FULL.SYM");
    ASSERT_EQ(1u, p.size());
    EXPECT_EQ(400u, p[0].device.size());

    // A file shorter than its count: each missing pair starts a figure of its own at (1, 1),
    // a single point that draws no polygon.
    write("SHORT.SYM", {5, 1, 1, 41, 1, 41, 41});
    p = drawFile("SHORT.SYM");
    ASSERT_EQ(1u, p.size());
    // Only the three points that are in the file form a polygon; the two missing ones add nothing
    // to it.
    EXPECT_EQ(6u, p[0].device.size());

    // 16 start markers give 15 figures.
    std::vector<int> markers = {34, 1, 1, 41, 41};
    for (int k = 0; k < 16; ++k) {
        markers.push_back(-(1 + k));
        markers.push_back(-1);
        markers.push_back(41);
        markers.push_back(1 + k);
    }
    write("MARKERS.SYM", markers);
    EXPECT_EQ(15u, drawFile("MARKERS.SYM").size());

    // Grid 21 lies one device unit right of and below the centre on a page, at it in samples.
    write("CENTRE.SYM", {2, 21, 21, 21, 21});
    p = drawFile("CENTRE.SYM");
    ASSERT_EQ(1u, p.size());
    EXPECT_EQ(X + 1, p[0].device[0]);
    EXPECT_EQ(Y + 1, p[0].device[1]);
    bSampleMode = 1;
    X = cx = 300;
    Y = cy = 300;
    p = drawFile("CENTRE.SYM");
    ASSERT_EQ(1u, p.size());
    EXPECT_EQ(300, p[0].device[0]);
}

TEST_F(Outlines, NamedOutlinesAndFilesThatAreNotThere) {
    write("SQUARE.SYM", {4, 1, 1, 41, 1, 41, 41, 1, 41});
    // Draws through the entry that takes the file name as an argument and not from
    // szCustomSymbolName. Marking 2 and the letter x are asked for each time.
    auto named = [&](const char* name, int pattern) {
        clearField();
        GdiClearCallLog();
        GdiLogDC(dc, true);
        DrawNamedCustomSymbol(0, dc, cx, cy, 0, 0, kRed, 2, kBlue, 0, kBlack, pattern, 'x', name, 0);
        GdiLogDC(dc, false);
        return primitives(GdiCallLog());
    };
    auto p = named("SQUARE.SYM", 0);
    // Circle, filled polygon and outline. TextOut would count as a primitive, so three also means
    // that the letter is not drawn.
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ("Ellipse", p[0].name);
    // DrawSymbol uses radius 150 for the same marking.
    EXPECT_EQ(X - ScaleSymbolX(140), p[0].device[0]) << "radius 140";
    EXPECT_EQ("Polygon", p[1].name);
    EXPECT_EQ("Polyline", p[2].name);
    EXPECT_EQ(PaletteColour(kRed), at(0, 0));
    bSampleMode = 1;
    X = cx = 300;
    Y = cy = 300;
    named("SQUARE.SYM", 7);
    // Here pattern 7 stays White in a sample, while DrawSymbol keeps the fill colour in that case.
    EXPECT_EQ(PaletteColour(kWhite), at(0, 0)) << "pattern 7 in a sample";
    bSampleMode = 0;
    X = LogicalToDeviceX(cx = 5000);
    Y = LogicalToDeviceY(cy = 5000);

    // Missing, empty, a folder, a FIFO: nothing drawn, no box.
    writeBytes("EMPTY.SYM", "");
    std::filesystem::create_directories(folder / "DIR.SYM");
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that does not
    // look at the file type first would hang this test.
    const std::string fifo = (folder / "FIFO.SYM").string();
    ::mkfifo(fifo.c_str(), 0600);
    ClearMessageBoxLog();
    for (const char* name : {"NONE.SYM", "EMPTY.SYM", "DIR.SYM", "FIFO.SYM", ""}) {
        EXPECT_TRUE(drawFile(name).empty()) << name;
        EXPECT_EQ(1u, named(name, 0).size()) << name << ": the circle of marking 2 only";
    }
    EXPECT_TRUE(MessageBoxLog().empty());

    // No work memory: message 120 and nothing drawn.
    for (int n : {1, 2, 3}) {
        ClearMessageBoxLog();
        MemFailNth(n);
        EXPECT_TRUE(drawFile("SQUARE.SYM").empty()) << n;
        MemFailNth(0);
        ASSERT_EQ(1u, MessageBoxLog().size()) << n;
        EXPECT_NE(std::string::npos, MessageBoxLog()[0].text.find("custom symbol"));
    }
}

// Every prefix and seeded byte mutations of small outline files, on the screen, the
// printer and a metafile: no crash, overrun or hang, at most 200 points and 15 figures.
TEST_F(Outlines, DamagedFilesDrawWithoutHarm) {
    auto fields = [](const std::vector<int>& v) {
        std::string t;
        for (int x : v) {
            char f[kIntFieldWidth];
            FormatIntField(int16_t(x), f);
            t.append(f, kIntFieldWidth);
        }
        return t;
    };
    // The count says 20 but only 16 pairs follow, each with a negative x, so markers and missing
    // points are met in one file.
    std::vector<int> markers = {20};
    for (int k = 0; k < 16; ++k) {
        markers.push_back(-(k + 2));
        markers.push_back(k + 1);
    }
    // A count above the limit with only 40 numbers, that is 20 pairs, behind it.
    std::vector<int> big = {250};
    for (int i = 0; i < 40; ++i) big.push_back(i);
    const std::string files[] = {fields({4, 1, 1, 41, 1, 41, 41, 1, 41}),
                                 fields({6, 1, 1, 41, 1, 41, 41, -5, 5, 9, 9, 30, 1}),
                                 fields(markers), fields(big)};
    std::vector<std::string> inputs;
    for (const std::string& f : files) {
        // Takes prefixes of 0, 3, 6 and so on bytes, starting with the empty file.
        for (size_t n = 0; n <= f.size(); n += 3) inputs.push_back(f.substr(0, n));
        // The seed is the file's length, so each run creates the same inputs and the index printed
        // by a failure leads back to its bytes.
        std::mt19937 rng(unsigned(f.size()));
        for (int k = 0; k < 50; ++k) {
            std::string m = f;
            const int changes = 1 + int(rng() % 4);
            // Replaces one to four bytes with arbitrary values; the same byte may be hit twice.
            for (int c = 0; c < changes; ++c) m[rng() % m.size()] = char(rng() % 256);
            inputs.push_back(m);
        }
    }
    ClearMessageBoxLog();
    const int kinds[] = {OUT_SCREEN, OUT_PRINTER, OUT_METAFILE};
    for (size_t i = 0; i < inputs.size(); ++i) {
        writeBytes("FUZZ.SYM", inputs[i]);
        // The output kind changes with the input number, so each input is drawn on one kind only,
        // by both drawing entries.
        nOutputKind = int16_t(kinds[i % 3]);
        const auto p = drawFile("FUZZ.SYM");
        EXPECT_LE(p.size(), size_t(kMaxOutlineFigures)) << i;
        // Points are summed over all figures of the file, because the limit is for the outline as
        // a whole.
        size_t points = 0;
        for (const GdiCall& c : p) points += c.device.size() / 2;
        EXPECT_LE(points, size_t(kMaxOutlinePoints)) << i;
        GdiClearCallLog();
        GdiLogDC(dc, true);
        // No marking and a blank letter, so the polygons counted below come from the file alone.
        DrawNamedCustomSymbol(0, dc, cx, cy, 0, 0, kRed, 0, kBlue, 0, kBlack, 0, ' ', "FUZZ.SYM", 0);
        GdiLogDC(dc, false);
        EXPECT_LE(GdiCallsNamed("Polygon").size(), size_t(kMaxOutlineFigures)) << i;
    }
    nOutputKind = OUT_SCREEN;
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST(OutlineReader, CountsInAndOutOfRange) {
    // The sandbox variable must be set, as a string cannot be built from a null pointer.
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/reader.sym";
    // A negative count becomes 0 and a count of 201 becomes 200, both flagged as out of range,
    // while 200 itself is accepted. Pairs are counted only when both numbers are there: 201 with
    // two numbers gives one pair, and 2 with the lone 7 gives none.
    struct Case {
        std::vector<int> fields;
        int count, pairs;
        bool outOfRange;
    } cases[] = {
        {{3, 1, 2, 3, 4, 5, 6}, 3, 3, false},
        {{-4, 1, 2}, 0, 0, true},
        {{201, 1, 2}, 200, 1, true},
        {{2, 7}, 2, 0, false},
        {{200}, 200, 0, false},
    };
    for (const Case& c : cases) {
        {
            std::string t;
            for (int v : c.fields) {
                char f[kIntFieldWidth];
                FormatIntField(int16_t(v), f);
                t.append(f, kIntFieldWidth);
            }
            std::ofstream(path, std::ios::binary) << t;
        }
        const HFILE h = _lopen(path.c_str(), OF_READ);
        ASSERT_NE(HFILE_ERROR, h);
        const SymbolOutline o = ReadSymbolOutline(h);
        _lclose(h);
        EXPECT_EQ(c.count, o.count) << c.fields[0];
        EXPECT_EQ(c.pairs, o.pairsRead) << c.fields[0];
        EXPECT_EQ(c.outOfRange, o.countOutOfRange) << c.fields[0];
        // The half pair is not counted as read, but its x is still stored.
        if (c.fields[0] == 2) {
            EXPECT_EQ(7, o.points[0].x);
            EXPECT_EQ(-1, o.points[0].y) << "a field that cannot be read is -1";
        }
    }
}

} // namespace
