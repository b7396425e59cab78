// Task links of a line: connectors to targets on the page and beyond it, stubs of links
// from other pages, and the index of cross-page links against the plain scan.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/pens.h"
#include "render/task_links.h"
#include "render/text_colours.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace {

// A stub with the style and colour of the pen it was drawn with.
struct Stub {
    // The pair of GDI calls behind a stub shares one x. fromY is the top or bottom of the
    // task-line area, toY is the line of the target symbol.
    int x, fromY, toY;
    UINT penStyle = 0;
    COLORREF penColour = 0;
    // Memberwise equality lets EXPECT_EQ compare whole vectors, so the order of drawing is checked
    // along with the values.
    bool operator==(const Stub&) const = default;
};
// Values copied from the arguments of one logged DrawVertConnector call: both end points, then the
// pen kind, colour and shape that the link's style picked from the palette.
struct Connector {
    int x1, y1, x2, y2, penKind, colour, shape;
    bool operator==(const Connector&) const = default;
};

// The outputs of one round: a memory DC as the printer's page.
class LinkOutput {
  public:
    // The constructor changes globals that the painter reads, and the destructor puts them back.
    // Declare an object after the chart it draws, so that it is destroyed first and the link index
    // is dropped while that chart still exists.
    LinkOutput() {
        dc_ = CreateCompatibleDC(HDC{});
        hdcOut = dc_;
        nOutputKind = OUT_PRINTER;
        bLogPainterCalls = true;
    }
    ~LinkOutput() {
        bLogPainterCalls = false;
        aPainterCalls.clear();
        GdiLogAll(false);
        GdiClearCallLog();
        DropLinkIndex();
        nOutputKind = OUT_SCREEN;
        // A stock pen replaces whatever pen the drawing left selected. GDI does not allow a pen to
        // be deleted while a DC holds it, so this precedes the deletion of the DC and the reset of
        // the caches.
        SelectObject(dc_, HGDIOBJ(GetStockObject(BLACK_PEN)));
        DeleteDC(dc_);
        hdcOut = HDC{};
        ResetDrawingCaches();
    }

  private:
    HDC dc_;
};

void LayOut(int lines, int perPage, int page) {
    SCHED& s = *lpSched;
    s.lScaleDenX = s.lScaleDenY = 0; // chart units are device units
    s.nLinesPerPage = int16_t(perPage);
    s.nCurPage = int16_t(page);
    s.nPageFirstLine = int16_t((page - 1) * perPage);
    s.nPageLastLine = int16_t(std::min(lines - 1, page * perPage - 1));
    // Line positions have the form 100 i + 50, so none equals 20 or 9000. Stubs() relies on this
    // to tell a stub's start from a connector's start at a symbol.
    s.nLinesTop = 20;
    s.nLinesBottom = 9000;
    s.nDateLeft = 1000;
    s.nDateRight = 9000;
    s.lSpanDays = 100;
    // A link's style, 0 to 3, indexes all three arrays. Style 2 gives pattern 2, colour 3 and
    // shape 2, which the tests expect literally.
    s.aPaletteVConn.linePattern() = {0, 1, 2, 3};
    s.aPaletteVConn.color() = {18, 6, 3, 13};
    s.aPaletteVConn.shape() = {0, 1, 2, 3};
    LockChartBlocks();
    for (int i = 0; i < lines && i < TaskLineRecords(); ++i) {
        s.lpTaskLines[i].nLineY = s.lpTaskLines[i].nLineY2 = int16_t(100 * i + 50);
        const int last = LastSymbolPosition(s.lpTaskLines[i]);
        for (int p = 0; p <= last; ++p) {
            // A damaged map entry may point past the last symbol, as the index test arranges.
            // Without the range check the next line would write outside the symbols.
            const int32_t n = s.lpSymMap[i].aSymbolNo[p];
            if (n >= 0 && n <= s.nLastSymbol) s.lpSym2[n].nSymX = int16_t(1000 + 10 * p);
        }
    }
}
// Both logs are emptied first and stay filled afterwards, because Stubs() and Connectors() read
// them once drawing is over. GDI logging is on just for the drawing itself.
void DrawPage() {
    SCHED& s = *lpSched;
    aPainterCalls.clear();
    GdiClearCallLog();
    GdiLogAll(true);
    LockChartBlocks();
    for (int line = std::max<int>(s.nPageFirstLine, 0);
         line <= std::min<int>(s.nPageLastLine, s.nLastLine); ++line)
        DrawLineLinks(line);
    GdiLogAll(false);
    // Dropped after each page so that the next call cannot draw from an index made before links or
    // symbols changed.
    DropLinkIndex();
}
// The stubs among the drawn lines: vertical, from the top or the bottom of the task-line
// area (the links' own connectors start at their source symbols).
std::vector<Stub> Stubs() {
    std::vector<Stub> out;
    const std::vector<GdiCall>& log = GdiCallLog();
    const int top = LogicalToDeviceY(lpSched->nLinesTop), bottom = LogicalToDeviceY(lpSched->nLinesBottom);
    // Writing the bound as i + 1 < size also covers an empty log, where size - 1 would wrap
    // around. The pen is taken from the LineTo call, the one that strokes the line.
    for (size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].name == "MoveTo" && log[i + 1].name == "LineTo" &&
            log[i].args[0] == log[i + 1].args[0] && (log[i].args[1] == top || log[i].args[1] == bottom))
            out.push_back({log[i].args[0], log[i].args[1], log[i + 1].args[1],
                           log[i + 1].penInfo.lopnStyle, log[i + 1].penInfo.lopnColor});
    return out;
}
// Calls keep their logged order. Arguments 6 and 7 of the connector call are left out, so a
// difference in them goes unnoticed here.
std::vector<Connector> Connectors() {
    std::vector<Connector> out;
    for (const PainterCall& c : aPainterCalls)
        if (c.name == "DrawVertConnector")
            out.push_back(
                {c.args[2], c.args[3], c.args[4], c.args[5], c.args[8], c.args[9], c.args[10]});
    return out;
}

// A chart laid out by hand in device units (identity mapping): line i at y 100 i + 50,
// the symbol at position p of any line at x 1000 + 10 p.
class TaskLinks : public kit::ChartTest {
  protected:
    // The printer blocks are prepared before the base fixture makes the chart, and TearDown
    // releases them after the chart is gone. The printer output kind lets links draw without a
    // choice of pane; the pane test switches to the screen itself.
    void SetUp() override {
        kit::PreparePrinterAndFonts();
        kit::ChartTest::SetUp();
        dc = CreateCompatibleDC(HDC{});
        hdcOut = dc;
        nOutputKind = OUT_PRINTER;
        bLogPainterCalls = true;
    }
    void TearDown() override {
        bLogPainterCalls = false;
        aPainterCalls.clear();
        GdiLogAll(false);
        GdiClearCallLog();
        DropLinkIndex();
        nOutputKind = OUT_SCREEN;
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        DeleteDC(dc);
        hdcOut = HDC{};
        ResetDrawingCaches();
        kit::ChartTest::TearDown();
        kit::ReleasePrinterBlocks();
    }
    // These wrappers forward to the free functions, which the index test shares without using this
    // fixture.
    void layOut(int lines, int perPage, int page) { LayOut(lines, perPage, page); }
    void drawPage() { DrawPage(); }
    std::vector<Stub> stubs() { return Stubs(); }
    std::vector<Connector> connectors() { return Connectors(); }
    HDC dc;
};

TEST_F(TaskLinks, LinkAcrossPagesIsAConnectorDownAndAStubFromTheTop) {
    kit::ChartBuilder b;
    b.Lines(149);
    const int from = b.Symbol(10, {.dayNo = 5});
    const int to = b.Symbol(120, {.dayNo = 40, .hour = 12});
    b.Link(10, from, 120, to, 2);
    layOut(150, 50, 1);
    drawPage();
    // Day 40 at noon is 39.5 days into a span of 100, so 0.395 of the 8000 units between the date
    // margins: 1000 + 3160 = 4160.
    const int dateX = 1000 + 8000 * 395 / 1000; // day 40 - 0.5 of 100
    EXPECT_EQ(dateX, SymbolDateX(120, to));
    EXPECT_EQ((std::vector<Connector>{{1000, 1050, dateX, 9000, 2, 3, 2}}), connectors());
    EXPECT_TRUE(stubs().empty());

    layOut(150, 50, 3);
    drawPage();
    EXPECT_TRUE(connectors().empty());
    EXPECT_EQ((std::vector<Stub>{{1000, 20, 12050, UINT(PS_DASH), PaletteColour(3)}}), stubs())
        << "drawn with the link's vertical palette entry";
}

TEST_F(TaskLinks, NothingInPanesOtherThanTheMainPane) {
    kit::ChartBuilder b;
    b.Lines(9);
    b.Link(1, b.Symbol(1), 2, b.Symbol(2));
    layOut(10, 50, 1);
    nOutputKind = OUT_SCREEN;
    S().hwndMainPane = Chart().window;
    // Neither a null pane nor the frame is the main pane, so both must leave the page without
    // connectors.
    for (HWND other : {HWND{}, Chart().frame}) {
        hwndDrawPane = other;
        drawPage();
        EXPECT_TRUE(connectors().empty());
    }
    // The same link does draw in the main pane, which shows that the empty results above come from
    // the pane and not from a missing link.
    hwndDrawPane = Chart().window;
    drawPage();
    EXPECT_EQ(1u, connectors().size());
}

// The pen styles of the vertical connector palette's line patterns 0..3.
const UINT kPenStyles[4] = {PS_SOLID, PS_DOT, PS_DASH, PS_SOLID};

// The plain scan, for every line of the page: incoming stubs by a walk over the whole
// chart, then the outgoing links, with the checks of damaged values.
void referenceScan(SCHED& s, std::vector<Stub>& stubsOut, std::vector<Connector>& connOut) {
    // A line outside the records yields -1, so the loops that run up to this position do nothing
    // for it.
    auto lastPos = [&](int line) {
        return line >= 0 && line < TaskLineRecords() ? LastSymbolPosition(s.lpTaskLines[line]) : -1;
    };
    // Turns a damaged symbol number into -1, which the callers skip before they index the symbol
    // arrays.
    auto number = [&](int line, int p) {
        const int32_t n = s.lpSymMap[line].aSymbolNo[p];
        return n >= 0 && n <= s.nLastSymbol ? n : -1;
    };
    // The five links are split over two records. Their order, 1 to 5, decides the order of the
    // results and must match the order in which the painter draws.
    auto linksOf = [&](int32_t n) {
        const SYM2& a = s.lpSym2[n];
        const SYM3& b = s.lpSym3[n];
        return std::vector<std::tuple<int, int, int>>{{a.nLink1Line, a.nLink1Sym, a.nLink1Style},
                                                      {a.nLink2Line, a.nLink2Sym, a.nLink2Style},
                                                      {b.nLink3Line, b.nLink3Sym, b.nLink3Style},
                                                      {b.nLink4Line, b.nLink4Sym, b.nLink4Style},
                                                      {b.nLink5Line, b.nLink5Sym, b.nLink5Style}};
    };
    const int per = s.nLinesPerPage;
    // Rounds up to whole pages: 10 lines at 4 per page give 13 / 4 = 3.
    const int pages = std::max(1, (s.nLastLine + 1 + per - 1) / per);
    for (int line = s.nPageFirstLine; line <= std::min<int>(s.nPageLastLine, s.nLastLine); ++line) {
        const int last = lastPos(line);
        for (int i = 0; i <= last; ++i) {
            const int32_t n = number(line, i);
            if (n < 0) continue;
            // Not const: a missing x of -1 may be replaced below by a target's x, and the new
            // value then holds for the later links of this symbol. Stubs are collected before that
            // and use the stored x.
            int x = s.lpSym2[n].nSymX;
            const int y = s.lpTaskLines[line].nLineY2;
            if (s.nPageFirstLine >= 0 && pages > 1)
                for (int j = 0; j <= s.nLastLine; ++j)
                    for (int p = 0; p <= lastPos(j); ++p) {
                        const int32_t m = number(j, p);
                        if (m < 0) continue;
                        for (auto [tl, tp, st] : linksOf(m))
                            if (tl == line && tp == i && j / per != line / per && st >= 0 &&
                                st <= 3)
                                stubsOut.push_back({x, j < line ? s.nLinesTop : s.nLinesBottom, y,
                                                    kPenStyles[s.aPaletteVConn.linePattern()[st]],
                                                    PaletteColour(s.aPaletteVConn.color()[st])});
                    }
            for (auto [m, e, st] : linksOf(n)) {
                // A link within one line draws no connector. The remaining tests reject a target
                // line before it is used as an index, as the next two checks do for its position,
                // symbol and style.
                if (m == line || m > s.nLineCapacity || m > s.nLastLine || m < 0) continue;
                if (e < 0 || e > lastPos(m)) continue;
                const int32_t t = number(m, e);
                if (t < 0 || st < 0 || st > 3) continue;
                int tx, ty;
                // A target off the page takes its x from its date and its y from the edge it lies
                // beyond. A target on the page uses the x and y laid out for it.
                if (m > s.nPageLastLine) {
                    tx = SymbolDateX(m, e);
                    ty = s.nLinesBottom;
                } else if (m < s.nPageFirstLine) {
                    tx = SymbolDateX(m, e);
                    ty = s.nLinesTop;
                } else {
                    tx = s.lpSym2[t].nSymX;
                    ty = s.lpTaskLines[m].nLineY2;
                }
                // Whichever end lacks an x borrows the other's, giving a vertical line. If both
                // are -1, both stay so.
                if (x == -1) x = tx;
                if (tx == -1) tx = x;
                connOut.push_back({x, y, tx, ty, s.aPaletteVConn.linePattern()[st],
                                   s.aPaletteVConn.color()[st], s.aPaletteVConn.shape()[st]});
            }
        }
    }
}

TEST(TaskLinkIndex, DrawsWhatThePlainScanDraws) {
    // The fixed seed makes a failure repeatable, and the messages name the round and page to look
    // at.
    std::mt19937 rng(1414);
    kit::PreparePrinterAndFonts();
    size_t stubsSeen = 0;
    for (int round = 0; round < 24; ++round) {
        kit::ScopedChart chart;
        LinkOutput output;
        SCHED& s = *chart;
        const int lines = 4 + int(rng() % 30);
        const int per = 2 + int(rng() % 6);
        kit::ChartBuilder b;
        // The argument is one less than the number of lines, matching the last index of the loop
        // below.
        b.Lines(lines - 1);
        for (int i = 0; i < lines; ++i)
            for (int k = int(rng() % 4); k > 0; --k)
                b.Symbol(i, {.dayNo = 1 + int(rng() % 90)});
        for (int k = 0; k < lines * 2; ++k) {
            const int line = int(rng() % lines), target = int(rng() % lines);
            LockChartBlocks();
            const int have = LastSymbolPosition(s.lpTaskLines[line]);
            if (have < 0) continue;
            // The target position is picked from 0 to 3 whatever the target line holds, so the
            // call also receives positions without a symbol.
            AddTaskLink(line, int(rng() % (have + 1)), target, int(rng() % 4), int(rng() % 4));
        }
        // Damaged values the index and the scan must both skip.
        LockChartBlocks();
        if (s.nLastSymbol >= 3) {
            s.lpSym2[0].nLink2Line = int16_t(lines + 5);
            s.lpSym2[1].nLink1Style = 7;
            s.lpSym3[2].nLink5Line = 1;
            s.lpSym3[2].nLink5Sym = 200;
            s.lpSymMap[lines - 1].aSymbolNo[0] = s.nLastSymbol + 3;
        }
        // Every third round also claims an impossible last position on the middle line, which both
        // sides must read through LastSymbolPosition instead of the raw field.
        if (round % 3 == 0) s.lpTaskLines[lines / 2].nLastSym = 999;
        for (int page = 1; page <= (lines + per - 1) / per; ++page) {
            LayOut(lines, per, page);
            DrawPage();
            std::vector<Stub> wantStubs;
            std::vector<Connector> wantConn;
            LockChartBlocks();
            // The reference runs on the same layout that was just drawn, so a difference comes
            // from the drawing and not from the positions.
            referenceScan(s, wantStubs, wantConn);
            EXPECT_EQ(wantStubs, Stubs()) << "round " << round << " page " << page;
            stubsSeen += wantStubs.size();
            EXPECT_EQ(wantConn, Connectors()) << "round " << round << " page " << page;
        }
    }
    // Two empty lists would compare equal too; this total proves that the comparison had stubs to
    // compare.
    EXPECT_GT(stubsSeen, 20u) << "the rounds draw stubs of links from other pages";
    kit::ReleasePrinterBlocks();
}

} // namespace
