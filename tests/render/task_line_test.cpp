// One task line: where its symbols lie by date, time and working window, their size, date
// labels and texts, and the cell texts of its columns on the screen, the printer and the
// metafile outputs.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/text_store.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "render/sched_names.h"
#include "render/symbol_labels.h"
#include "render/task_line.h"
#include "render/text_colours.h"
#include "shell/intl.h"
#include "shell/program_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws symbols, task lines and whole charts into real device contexts, then checks the GDI calls
// recorded in a shared log. SymbolPlacement calls the symbol painter directly with globals it sets
// by hand, while CellTexts goes mostly through complete pane, printer and metafile paints; two
// plain tests check the functions that build date labels and split texts. A test changes the
// chart, locks the blocks, draws, and only then reads the log, because the next draw clears it.
// Output kind, output DC and date settings are program-wide, so what a test changes there must be
// put back.
constexpr int kRed = 6, kBlue = 3, kBlack = 18;

// Palette entry 0: a Red square with its labels hidden unless a test shows them.
void plainEntry(SCHED& s) {
    // Shape 5 comes out as a GDI Rectangle, and drawnX and the "nothing drawn" checks look for
    // that call. Another shape here would make them miss the symbol.
    s.aPaletteSym.shape()[0] = 5;
    s.aPaletteSym.fillColor()[0] = kRed;
    s.aPaletteSym.outlineColor()[0] = kBlack;
    s.aPaletteSym.fillPattern()[0] = 0;
    s.aPaletteSym.marking()[0] = 0;
    s.aPaletteSym.aMarkLetters[0] = ' ';
    s.aPaletteSymPlace.aShapeDateVPlace()[0] = 3;
    s.aPaletteSymPlace.aShapeDateHPlace()[0] = 1;
    s.aPaletteSymPlace.aShapeTextVPlace()[0] = 3;
    s.aPaletteSymPlace.aShapeTextHPlace()[0] = 1;
    s.aPaletteSymPlace.aShapeLinePattern()[0] = 0;
    s.dSymbolSize = 1.0;
    // The window 0:00 to 24:00 covers the whole day, so a time of day maps straight to its
    // fraction of 24 hours: noon lies half a day's width into the day.
    s.nWorkStartHour = s.nWorkStartMinute = s.nWorkEndMinute = 0;
    s.nWorkEndHour = 24;
    s.bMinutes = 0;
}

// Symbols drawn one at a time with chart units as device units.
class SymbolPlacement : public kit::PaintTest {
  protected:
    // No chart paint surrounds these draws, so the output DC, the output kind and the date area
    // are set here by hand. The printer kind is the default; a test that needs the screen's
    // visibility check switches it itself.
    void SetUp() override {
        kit::PaintTest::SetUp();
        kit::AcceptAllBoxes();
        SCHED& s = S();
        plainEntry(s);
        // The date area is 9545 - 1817 = 7728 units wide for 365 days, about 21.17 units a day.
        // The expected x values in the tests follow from these three settings.
        s.nDateLeft = 1817;
        s.nDateRight = 9545;
        s.lSpanDays = 365;
        // With both denominators 0 the painter's coordinates reach GDI unscaled, which lets the
        // tests compare logged arguments with plain chart numbers such as y = 3000.
        s.lScaleDenX = s.lScaleDenY = 0;
        lSplitX(s) = 100000;
        dc = GetDC(pane);
        hdcOut = dc;
        nOutputKind = OUT_PRINTER;
        ResetDrawingCaches();
        // The blocks must be locked before lpTaskLines is used on the next line.
        LockChartBlocks();
        s.lpTaskLines[0].nLineY = s.lpTaskLines[0].nLineY2 = 3000;
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        // Stock objects go back into the DC before the caches are reset and the DC is released, so
        // no pen, brush or font from the drawing is still selected. GDI does not delete an object
        // that is selected into a DC.
        SelectObject(dc, HGDIOBJ(GetStockObject(BLACK_PEN)));
        SelectObject(dc, HGDIOBJ(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, HGDIOBJ(GetStockObject(SYSTEM_FONT)));
        ResetDrawingCaches();
        ReleaseDC(pane, dc);
        hdcOut = HDC{};
        nOutputKind = OUT_SCREEN;
        // The date order and separator are program-wide, so they return to month/day/year with a
        // slash for the tests that follow.
        nIntlDate = 0;
        std::strcpy(szIntlDateSep, "/");
        ClearMessageBoxLog();
        kit::PaintTest::TearDown();
    }
    int add(kit::SymbolSpec spec) {
        if (spec.month < 0) {
            spec.month = 1;
            spec.day = 1;
            spec.year = 1991;
        }
        const int pos = kit::ChartBuilder().Symbol(0, spec);
        LockChartBlocks();
        return pos;
    }
    SYM1& sym1(int pos) { return S().lpSym1[S().lpSymMap[0].aSymbolNo[size_t(pos)]]; }
    SYM2& sym2(int pos) { return S().lpSym2[S().lpSymMap[0].aSymbolNo[size_t(pos)]]; }
    // Clears the log first and records only this DC, so the log holds just this draw. The helpers
    // texts and GdiCallsNamed read that same log and therefore describe the latest drawSymbol
    // call.
    std::vector<GdiCall> drawSymbol(int pos, int mode = 0) {
        GdiClearCallLog();
        GdiLogDC(dc, true);
        DrawSymbolWithLabels(0, pos, mode);
        GdiLogDC(dc, false);
        return GdiCallLog();
    }
    // The x of the square drawn, or -1.
    int drawnX(int pos) {
        // Rectangle logs left, top, right, bottom, so the mean of arguments 0 and 2 is the centre
        // of the square, whatever its size.
        drawSymbol(pos);
        const auto r = GdiCallsNamed("Rectangle");
        return r.empty() ? -1 : (r[0].args[0] + r[0].args[2]) / 2;
    }
    std::vector<GdiCall> texts() { return GdiCallsNamed("TextOut"); }
    // Measures with the font now selected in the DC, so it is called after a draw, when the symbol
    // font is in place.
    int textHeight() { return HIWORD(GetTextExtent(dc, "AAAA", 4)); }
    HDC dc;
};

TEST_F(SymbolPlacement, PositionsByDayHourAndWorkingWindow) {
    // x is 1817 plus the elapsed days times 7728 / 365, cut to an integer. Day 3 at noon is 2.5
    // days: 1817 + 52.9 gives 1869. In an 8 to 17 window those nine hours fill the day's width, so
    // 8:00 falls on 1817 and 17:00 on 1838; both ends are inside, a minute beyond either is not
    // drawn. A window whose end is not after its start, 17-8 or 8-8, counts as the full day.
    struct Case {
        const char* name;
        int dayNo, hour, minute, startH, endH;
        int x; // -1: not drawn
    } cases[] = {
        {"day 3 at noon", 3, 12, 0, 0, 24, 1869},
        {"day 3 at midnight", 3, 0, 0, 0, 24, 1859},
        {"day 3 at 18:00", 3, 18, 0, 0, 24, 1875},
        {"8:00 in 8-17", 1, 8, 0, 8, 17, 1817},
        {"17:00 in 8-17", 1, 17, 0, 8, 17, 1838},
        {"7:59 in 8-17", 1, 7, 59, 8, 17, -1},
        {"17:01 in 8-17", 1, 17, 1, 8, 17, -1},
        {"noon in 17-8", 3, 12, 0, 17, 8, 1869},
        {"midnight in 17-8", 3, 0, 0, 17, 8, 1859},
        {"midnight in 8-8", 3, 0, 0, 8, 8, 1859},
        {"day 0 counts as 1", 0, 12, 0, 0, 24, 1827},
        {"after the span", 366, 12, 0, 0, 24, -1},
        {"negative day", -2, 12, 0, 0, 24, -1},
    };
    SCHED& s = S();
    for (const Case& c : cases) {
        s.nWorkStartHour = int16_t(c.startH);
        s.nWorkEndHour = int16_t(c.endH);
        const int pos = add({.dayNo = c.dayNo, .hour = c.hour, .minute = c.minute});
        // The day number is written straight into the record, so the painter meets the case's own
        // value, including 0, -2 and 366.
        sym1(pos).lSymDayNo = c.dayNo;
        EXPECT_EQ(c.x, drawnX(pos)) << c.name;
    }
    // A date before the chart's start draws nothing.
    s.nWorkStartHour = 0;
    s.nWorkEndHour = 24;
    // The day number 3 would lie inside the span; it is the date, one day before the chart's
    // start, that keeps this symbol from being drawn.
    const int early = add({.dayNo = 3, .month = 12, .day = 31, .year = 1990});
    EXPECT_EQ(-1, drawnX(early));
    EXPECT_EQ(1, IsBeforeChartStart(DATEREC{12, 31, 1990, 0}));
    EXPECT_EQ(0, IsBeforeChartStart(DATEREC{1, 1, 1991, 0}));
    // Day 0 of the start month sorts before day 1, so a date with no day set counts as before the
    // start.
    EXPECT_EQ(1, IsBeforeChartStart(DATEREC{1, 0, 1991, 0}));
    // A span of 0 divides by 1 and reports nothing; a line offset of 9999 days stays.
    s.lSpanDays = 0;
    const int first = add({.dayNo = 0});
    sym1(first).lSymDayNo = 0;
    // With the divisor 1 a single day takes the full 7728 units, so noon lands at 1817 + 3864 =
    // 5681.
    EXPECT_EQ(1817 + 7728 / 2, drawnX(first));
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(SymbolPlacement, SizeFactorOfTheSymbolOrTheChart) {
    SCHED& s = S();
    s.dSymbolSize = 1.0;
    const int pos = add({.dayNo = 3});
    // The scale is ten times the size with the fraction cut off: 1.25 gives 12 and 0.75 gives 7. A
    // symbol's own size counts from 0.1 to 5.0, both included; outside that range, as with 0.05,
    // 6.0, 0 or -1, the result is 10, matching the chart's size of 1.0.
    struct Case {
        float own;
        int scale;
    } cases[] = {{0.05f, 10}, {6.0f, 10}, {0.1f, 1}, {5.0f, 50}, {1.25f, 12},
                 {0.75f, 7},  {0.0f, 10}, {-1.0f, 10}};
    for (const Case& c : cases) {
        sym2(pos).fSymSize = c.own;
        drawSymbol(pos);
        EXPECT_EQ(c.scale, s.nSymbolScale) << c.own;
    }
    // A NaN size on the symbol is unusable, so the chart's own size comes into play with values
    // that do not fit an integer or make no sense as a size. Nothing is compared here; the draw
    // only has to get through.
    for (double chart : {std::nan(""), 1e9, -1.0, 0.0}) {
        s.dSymbolSize = chart;
        sym2(pos).fSymSize = std::numeric_limits<float>::quiet_NaN();
        drawSymbol(pos); // no undefined conversion under UBSan
    }
}

TEST(SymbolDateLabels, EveryFormatAndDateOrder) {
    kit::PreparePrinterAndFonts();
    // Held by pointer so that the chart can be destroyed before the printer blocks are released at
    // the end of the test.
    auto chart = std::make_unique<kit::ScopedChart>();
    SCHED& s = **chart;
    s.dtStart = DATEREC{3, 1, 2003, 0};
    s.nWorkStartHour = s.nWorkStartMinute = s.nWorkEndMinute = 0;
    s.nWorkEndHour = 24;
    std::strcpy(szTimeSep, ":");
    // All cases label March 5, 2003, 14:05, day 5 of a chart starting March 1. Format 6 counts
    // minutes since the start: 4 * 1440 + 14 * 60 + 5 = 6605. Format 7 shows the same count
    // divided by 100, 66.05. Formats outside -4 to 7 give an empty text.
    struct Case {
        int format;
        const char* order0;
        const char* order1; // nullptr: as order 0
        const char* order2;
    } cases[] = {
        {-4, "2:05", nullptr, nullptr}, {-3, "5", nullptr, nullptr},
        {-2, "14:05", nullptr, nullptr}, {-1, "14", nullptr, nullptr},
        {0, "5", nullptr, nullptr},      {1, "3/5", "5.3", "3/5"},
        {2, "3/5/03", "5.3.03", "03/3/5"}, {3, "3/03", "3.03", "03/3"},
        {4, "3", nullptr, nullptr},      {5, "5", nullptr, nullptr},
        {6, "6605", nullptr, nullptr},   {7, "66.05", nullptr, nullptr},
        {8, "", nullptr, nullptr},       {-5, "", nullptr, nullptr},
    };
    // Indexed by date order: 0 is month first, 1 day first, 2 year first. Only order 1 uses a dot,
    // which shows that the separator comes from the setting and not from the format.
    const char* seps[] = {"/", ".", "/"};
    for (const Case& c : cases)
        for (int order = 0; order < 3; ++order) {
            nIntlDate = int16_t(order);
            std::strcpy(szIntlDateSep, seps[order]);
            const char* want = order == 1 && c.order1 ? c.order1 : order == 2 && c.order2 ? c.order2 : c.order0;
            EXPECT_EQ(want, SymbolDateLabel(c.format, 3, 5, 2003, 14, 5, 5)) << c.format << " order " << order;
        }
    nIntlDate = 0;
    std::strcpy(szIntlDateSep, "/");
    // Format -4 is a twelve-hour clock without a morning or afternoon mark: 0:30 reads 12:30 and
    // 13:05 reads 1:05.
    EXPECT_EQ("12:30", SymbolDateLabel(-4, 3, 1, 2003, 0, 30, 1));
    EXPECT_EQ("1:05", SymbolDateLabel(-4, 3, 1, 2003, 13, 5, 1));
    EXPECT_EQ("0.05", SymbolDateLabel(7, 3, 1, 2003, 0, 5, 1));
    // 20:34 on day 1 is 20 * 60 + 34 = 1234 minutes, hence 12.34; it is not a count of hours.
    EXPECT_EQ("12.34", SymbolDateLabel(7, 3, 1, 2003, 20, 34, 1));
    // Minutes from the start of the working window.
    s.nWorkStartHour = 8;
    s.nWorkEndHour = 17;
    // A day is now only 9 * 60 = 540 minutes long, and 8:05 is 5 minutes into day 2, so the count
    // is 545.
    EXPECT_EQ("545", SymbolDateLabel(6, 3, 2, 2003, 8, 5, 2));
    chart.reset();
    kit::ReleasePrinterBlocks();
}

// A line ends at a newline or after 62 characters. A newline right after a full line ends that
// line and adds no empty one, so 62 characters, a newline and "next" give two lines. Of 200
// characters the first 183 survive as 62 + 62 + 59, and a fourth line is dropped. A carriage
// return stays in its line.
TEST(SymbolTexts, SplitIntoThreeLines) {
    struct Case {
        std::string text;
        std::string l1, l2, l3;
    } cases[] = {
        {"one\ntwo\nthree\nfour", "one", "two", "three"},
        {"only", "only", "", ""},
        {std::string(70, 'a'), std::string(62, 'a'), std::string(8, 'a'), ""},
        {std::string(200, 'b'), std::string(62, 'b'), std::string(62, 'b'), std::string(59, 'b')},
        {"a\r\nb", "a\r", "b", ""},
        {"\n\nthird", "", "", "third"},
        {std::string(62, 'c') + "\nnext", std::string(62, 'c'), "next", ""},
    };
    for (const Case& c : cases) {
        const SymbolTextLines l = SplitSymbolText(c.text);
        EXPECT_EQ(c.l1, l.line[0]) << c.text;
        EXPECT_EQ(c.l2, l.line[1]) << c.text;
        EXPECT_EQ(c.l3, l.line[2]) << c.text;
    }
    EXPECT_EQ(0, IsNonBlankText("   "));
    // An empty text and a run of 61 blanks both count as non-blank, so this function cannot serve
    // as a test for emptiness.
    EXPECT_EQ(1, IsNonBlankText(""));
    EXPECT_EQ(1, IsNonBlankText(std::string(61, ' ').c_str()));
    EXPECT_EQ(1, IsNonBlankText(" x "));
}

TEST_F(SymbolPlacement, TextAndLabelPlacement) {
    SCHED& s = S();
    const int pos = add({.dayNo = 3, .text = "First\nSecond\nThird"});
    const int x = 1869, y = 3000;
    // The tops of n = 1, 2, 3 lines above, over and below the symbol.
    struct Case {
        const char* text;
        int place;
        std::vector<int> tops; // in units of h, from the base of the placement
    } cases[] = {
        {"One", 0, {-1}},          {"One\nTwo", 0, {-2, -1}},     {"A\nB\nC", 0, {-3, -2, -1}},
        {"One", 2, {0}},           {"One\nTwo", 2, {0, 1}},       {"A\nB\nC", 2, {0, 1, 2}},
        {"One\nTwo", 1, {-1, 0}},  {"A\nB\nC", 1, {-1, 0, 1}},
    };
    // Above, the block ends at y - 120 and grows upwards; below, it starts at y + 120 and grows
    // downwards. In the middle, two lines meet at y, while of three lines the second has its top
    // at y.
    for (const Case& c : cases) {
        SetSymbolText(s.lpSymMap[0].aSymbolNo[size_t(pos)], c.text);
        LockChartBlocks();
        sym1(pos).nTextVPlace = int16_t(c.place);
        drawSymbol(pos);
        const int h = textHeight();
        const auto t = texts();
        ASSERT_EQ(c.tops.size(), t.size()) << c.text << " " << c.place;
        const int base = c.place == 0 ? y - 120 : c.place == 2 ? y + 120 : y;
        for (size_t k = 0; k < t.size(); ++k) EXPECT_EQ(base + c.tops[k] * h, t[k].args[1]) << c.text;
    }
    SetSymbolText(s.lpSymMap[0].aSymbolNo[size_t(pos)], "One");
    LockChartBlocks();
    sym1(pos).nTextVPlace = 1;
    drawSymbol(pos);
    ASSERT_EQ(1u, texts().size());
    // One line in the middle is raised by half its height, which the table above cannot express
    // because it counts in whole line heights.
    EXPECT_EQ(y - textHeight() / 2, texts()[0].args[1]);

    // A blank second line is not drawn; the third keeps its place.
    SetSymbolText(s.lpSymMap[0].aSymbolNo[size_t(pos)], "Top\n   \nBottom");
    LockChartBlocks();
    sym1(pos).nTextVPlace = 2;
    drawSymbol(pos);
    ASSERT_EQ(2u, texts().size());
    EXPECT_EQ(y + 120 + 2 * textHeight(), texts()[1].args[1]);

    // Distances to the right of the symbol by the label spacing.
    sym1(pos).nTextHPlace = 2;
    // The spacing code picks a fixed distance, in steps of 35 from 30 to 135. The codes are not in
    // order of size: 3 is the closest, then 2, 1 and 4. Code 0 has no distance of its own and gets
    // the 100 of code 1.
    for (auto [spacing, dist] : {std::pair{3, 30}, {2, 65}, {1, 100}, {4, 135}, {0, 100}}) {
        s.nLabelSpacing = int16_t(spacing);
        drawSymbol(pos);
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(x + dist, texts()[0].args[0]) << spacing;
    }
    // Left of it the widest line ends there; unknown placements are centred.
    s.nLabelSpacing = 1;
    sym1(pos).nTextHPlace = 0;
    drawSymbol(pos);
    // The first text drawn is "Top", yet its x depends on the width of "Bottom": the lines share
    // one left edge, placed by the widest of them.
    const int w = LOWORD(GetTextExtent(dc, "Bottom", 6));
    EXPECT_EQ(x - 100 - w, texts()[0].args[0]);
    sym1(pos).nTextHPlace = 7;
    drawSymbol(pos);
    EXPECT_EQ(x - w / 2, texts()[0].args[0]);

    // 11: opaque in the middle; 13: hidden.
    sym1(pos).nTextVPlace = 11;
    drawSymbol(pos);
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(OPAQUE, texts()[0].bkMode);
    sym1(pos).nTextVPlace = 13;
    drawSymbol(pos);
    EXPECT_TRUE(texts().empty());

    // The date label below, right of the symbol.
    sym1(pos).nDateVPlace = 2;
    // The label spacing is still 1 from above, so the date label stands 100 to the right, at the
    // same distance as the text did.
    sym1(pos).nDateHPlace = 2;
    s.nSymDateFormat = 5;
    drawSymbol(pos);
    ASSERT_EQ(1u, texts().size());
    EXPECT_EQ("3", texts()[0].text);
    EXPECT_EQ(x + 100, texts()[0].args[0]);
    EXPECT_EQ(y + 120, texts()[0].args[1]);
}

TEST_F(SymbolPlacement, HighlightModesDrawNoShape) {
    SCHED& s = S();
    s.aSymFontColor[0] = int16_t(kBlue);
    const int pos = add({.dayNo = 3, .text = "Text"});
    sym1(pos).nTextVPlace = 2;
    sym1(pos).nDateVPlace = 0;
    // On the screen the painter checks the symbol's stored x against the visible date area, so it
    // is set to the place where day 3 at noon is drawn.
    sym2(pos).nSymX2 = 1869;
    nOutputKind = OUT_SCREEN;
    s.lScaleDenX = s.lScaleDenY = 0;
    // Mode 1 draws the labels white on black; mode 2 draws them opaque in their own font colour.
    // Both leave the shape alone. Mode 0 is the normal draw, with the shape and transparent
    // labels.
    const auto highlighted = drawSymbol(pos, 1);
    EXPECT_TRUE(GdiCallsNamed("Rectangle").empty());
    ASSERT_EQ(2u, texts().size());
    for (const GdiCall& t : texts()) {
        EXPECT_EQ(RGB(255, 255, 255), t.textColor);
        EXPECT_EQ(RGB(0, 0, 0), t.bkColor);
        EXPECT_EQ(OPAQUE, t.bkMode);
    }
    drawSymbol(pos, 2);
    EXPECT_TRUE(GdiCallsNamed("Rectangle").empty());
    ASSERT_EQ(2u, texts().size());
    for (const GdiCall& t : texts()) {
        EXPECT_EQ(PaletteColour(kBlue), t.textColor);
        EXPECT_EQ(OPAQUE, t.bkMode);
    }
    drawSymbol(pos, 0);
    EXPECT_EQ(1u, GdiCallsNamed("Rectangle").size());
    EXPECT_EQ(TRANSPARENT, texts()[0].bkMode);
    // Off the visible date area on the screen: nothing.
    sym2(pos).nSymX2 = 9600;
    drawSymbol(pos, 0);
    EXPECT_TRUE(GdiCallLog().empty() || GdiCallsNamed("Rectangle").empty());
}

TEST_F(SymbolPlacement, UncheckedIndexesDrawNothing) {
    SCHED& s = S();
    const int pos = add({.dayNo = 3});
    const int32_t n = s.lpSymMap[0].aSymbolNo[size_t(pos)];
    // Record numbers below zero, just past the last record and far past it must be rejected before
    // the record is read. The real number is kept in n and put back afterwards.
    for (int32_t bad : {-5, s.nLastSymbol + 1, 40000}) {
        s.lpSymMap[0].aSymbolNo[size_t(pos)] = bad;
        EXPECT_TRUE(drawSymbol(pos).empty() || GdiCallsNamed("Rectangle").empty()) << bad;
    }
    s.lpSymMap[0].aSymbolNo[size_t(pos)] = n;
    // These loops compare nothing: bad line and slot numbers have to be turned away without a
    // crash. 128 is the first slot number too high for a line.
    for (int line : {-1, 8000, 30000}) {
        GdiClearCallLog();
        DrawSymbolWithLabels(line, 0, 0);
    }
    for (int slot : {-1, 128, 999}) {
        GdiClearCallLog();
        DrawSymbolWithLabels(0, slot, 0);
    }
    // Here the line itself claims too many symbols, so DrawTaskLine has to limit its own walk over
    // the slots.
    for (int16_t last : {int16_t(128), int16_t(999)}) {
        s.lpTaskLines[0].nLastSym = last;
        bLogPainterCalls = true;
        DrawTaskLine(pane, 1, 0);
        bLogPainterCalls = false;
    }
    s.lpTaskLines[0].nLastSym = int16_t(pos);
    // A palette entry out of range falls back to entry 0, the square from plainEntry, so the
    // symbol still appears at its usual x.
    for (int16_t entry : {int16_t(-1), int16_t(16), int16_t(32767)}) {
        sym1(pos).nSymShape = entry;
        EXPECT_EQ(1869, drawnX(pos)) << "entry " << entry << " uses entry 0";
    }
    // Everything up to here must stay silent; bad indexes are skipped without a message box.
    EXPECT_TRUE(MessageBoxLog().empty());
    // Blocks not locked: message 21.
    s.bBlocksLocked = 0;
    DrawSymbolWithLabels(0, pos, 0);
    ASSERT_EQ(1u, MessageBoxLog().size());
    EXPECT_NE(std::string::npos, MessageBoxLog()[0].text.find("Program Error 03"));
    LockChartBlocks();
}

// Cell texts painted on the screen of the plain chart.
class CellTexts : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        kit::AcceptAllBoxes();
        plainEntry(S());
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        bLogPainterCalls = false;
        aPainterCalls.clear();
        kit::PaintTest::TearDown();
    }
    // Asks for a new line layout before painting, so changed widths, lines per page or texts take
    // effect. All DCs are logged because the paint gets its own. Cell texts go out through
    // TabbedTextOut and symbol labels through TextOut, so the result holds no labels.
    std::vector<GdiCall> paint() {
        bRelayoutLines = 1;
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane);
        GdiLogAll(false);
        return GdiCallsNamed("TabbedTextOut");
    }
    // Compares the whole text, so a line that was wrapped, cut or still carries its line break
    // does not match.
    static std::vector<GdiCall> withText(const std::vector<GdiCall>& calls, const std::string& t) {
        std::vector<GdiCall> out;
        for (const GdiCall& c : calls)
            if (c.text == t) out.push_back(c);
        return out;
    }
};

TEST_F(CellTexts, WrappedCentredAlignedAndColoured) {
    SCHED& s = S();
    // The smallest visible column is just over 0.02 inch: 0.02 itself hides the text and 0.021
    // shows it.
    s.fLeftColWidth = {1.0f, 0.02f, 0.021f, 0, 0};
    s.nChartTextColor = int16_t(kBlue);
    kit::ChartBuilder()
        .Cell(0, 0, 1, "Narrow")
        .Cell(0, 0, 2, "Shown")
        .Cell(1, 0, 0, "Alpha\r\n")
        .Cell(2, 0, 0, "Right");
    LockChartBlocks();
    s.lpTaskLines[2].nLeftAlign[0] = 2;
    s.lpTaskLines[1].nTextColor = 0;
    const auto calls = paint();
    EXPECT_TRUE(withText(calls, "Narrow").empty()) << "a column 0.02 inch wide";
    EXPECT_EQ(1u, withText(calls, "Shown").size()) << "a column 0.021 inch wide";
    // The cell holds "Alpha" with a carriage return and newline; finding the bare word shows that
    // the trailing break is not drawn.
    const auto alpha = withText(calls, "Alpha");
    ASSERT_EQ(1u, alpha.size());
    EXPECT_EQ(PaletteColour(kBlue), alpha[0].textColor) << "colour 0 draws in the chart text colour";
    const auto right = withText(calls, "Right");
    ASSERT_EQ(1u, right.size());
    HDC dc = GetDC(pane);
    // The width has to be measured in the font the cell was painted with, otherwise the right edge
    // computed below would not match.
    SelectChartFont(dc, s.hwndChart, 3, 2, 0);
    const int w = LOWORD(GetTabbedTextExtent(dc, "Right", 5, 0, nullptr));
    ReleaseDC(pane, dc);
    ResetDrawingCaches();
    // A right-aligned text ends 50 chart units inside the column's right edge, so its x plus its
    // width must give that point.
    EXPECT_EQ(LogicalToDeviceX(s.nColRightX[0]) - LogicalToDeviceX(50), right[0].args[0] + w);
}

TEST_F(CellTexts, ThreeLinesInALineOfTwoShowTheFirstTwoCentred) {
    SCHED& s = S();
    // Fewer lines per page make each task line taller. At 11 there is room for two text lines, at
    // 60 for one, and at 3 for several.
    s.nLinesPerPage = 11;
    kit::ChartBuilder().Cell(0, 0, 0, "L1\nL2\nL3");
    auto calls = paint();
    LockChartBlocks();
    const auto l1 = withText(calls, "L1"), l2 = withText(calls, "L2");
    ASSERT_EQ(1u, l1.size());
    ASSERT_EQ(1u, l2.size());
    EXPECT_TRUE(withText(calls, "L3").empty());
    const int step = l2[0].args[1] - l1[0].args[1];
    EXPECT_GT(step, 5);
    // Two lines centred on the task line meet at its y, so the first starts one step above it.
    EXPECT_EQ(LogicalToDeviceY(s.lpTaskLines[0].nLineY) - step, l1[0].args[1]) << "centred on the line";
    // With room for one line only the first shows.
    s.nLinesPerPage = 60;
    calls = paint();
    EXPECT_EQ(1u, withText(calls, "L1").size());
    EXPECT_TRUE(withText(calls, "L2").empty());
    // A long text wraps to its column, every line within the span.
    s.nLinesPerPage = 3;
    kit::ChartBuilder().Cell(0, 0, 0, "alpha beta gamma delta epsilon zeta");
    calls = paint();
    LockChartBlocks();
    std::vector<int> ys;
    for (const GdiCall& c : calls)
        if (c.text.find_first_of("abgdez") == 0 && c.args[1] > 0) {
            ys.push_back(c.args[1]);
            EXPECT_GE(c.args[0], LogicalToDeviceX(s.nColLeftX[0]) + LogicalToDeviceX(50)) << c.text;
        }
    std::sort(ys.begin(), ys.end());
    // Pieces drawn at the same height count once, so two entries left here mean two separate text
    // lines.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    EXPECT_GE(ys.size(), 2u) << "the text wraps";
}

TEST_F(CellTexts, SplitPositionPassOneAndFrozenLeftPane) {
    SCHED& s = S();
    s.dtAsOf = DATEREC{1, 10, 1991, 0};
    s.bAsOfSet = 1;
    kit::ChartBuilder().Cell(0, 0, 0, "Left").Symbol(0, {.dayNo = 3});
    LockChartBlocks();
    s.lpTaskLines[0].nDateOffsetDir = 1;
    s.lpTaskLines[0].nDateOffsetDays = 5;
    bLogPainterCalls = true;
    aPainterCalls.clear();
    paint();
    bool seen = false;
    for (const PainterCall& c : aPainterCalls)
        if (c.name == "DrawLineConnectors" && c.args[1] == 0) {
            EXPECT_EQ(225, c.args[3]);
            seen = true;
        }
    // Without this flag the test would pass even if no connector call had been logged for this
    // line.
    EXPECT_TRUE(seen);
    // The left pane of a frozen chart: texts, no pass-1 drawing.
    HWND left = kit::CreateMainPane(s, 300, 300);
    // The chart needs two different windows here, so the main pane is set back to the fixture's
    // before the new one becomes the left pane.
    s.hwndMainPane = pane;
    s.bFrozen = 1;
    s.hwndLeftPane = left;
    hwndDrawPane = left;
    nOutputKind = OUT_SCREEN;
    hdcOut = GetDC(left);
    aPainterCalls.clear();
    GdiClearCallLog();
    GdiLogAll(true);
    // The second argument is the pass and the third the line. Both passes are run on the left
    // pane, and the symbol on day 3 would show up as a Rectangle if pass 1 drew there.
    DrawTaskLine(left, 0, 0);
    DrawTaskLine(left, 1, 0);
    GdiLogAll(false);
    EXPECT_EQ(1u, withText(GdiCallsNamed("TabbedTextOut"), "Left").size());
    EXPECT_TRUE(GdiCallsNamed("Rectangle").empty());
    for (const PainterCall& c : aPainterCalls) EXPECT_NE("DrawLineConnectors", c.name);
    ReleaseDC(left, hdcOut);
    hdcOut = HDC{};
    ResetDrawingCaches();
    s.bFrozen = 0;
    // The chart lets go of the left pane before the window is destroyed, so it never holds a dead
    // handle.
    s.hwndLeftPane = HWND{};
    DestroyWindow(left);
}

TEST_F(CellTexts, TwoColourPrinterDrawsTextBlack) {
    SCHED& s = S();
    kit::UseTestPrinter(300, 2);
    // A blue chart text colour is set so that black on the page can only come from the rule for
    // printers with two colours.
    s.nChartTextColor = int16_t(kBlue);
    kit::ChartBuilder().Cell(0, 0, 0, "Mono");
    GdiClearCallLog();
    GdiLogAll(true);
    kit::PrintPage(s);
    GdiLogAll(false);
    const auto mono = withText(GdiCallsNamed("TabbedTextOut"), "Mono");
    ASSERT_EQ(1u, mono.size());
    EXPECT_EQ(RGB(0, 0, 0), mono[0].textColor);
}

TEST_F(CellTexts, MetafileSpansAndAnOpenEditorSurvives) {
    SCHED& s = S();
    kit::ChartBuilder().Cell(0, 0, 0, "Meta").Cell(1, 0, 0, "Second");
    // The sandbox variable must be set in the environment, since a null result from getenv cannot
    // be turned into a string.
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/cells.wmf";
    // Paints the chart to the file and returns the x of the first logged call with this text.
    // -99999 stands for not found and is no x the layout would produce.
    auto metaX = [&](const char* text) {
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintMetafile(s, path);
        GdiLogAll(false);
        for (const GdiCall& c : GdiCallLog())
            if (c.text == text) return c.args[0];
        return -99999;
    };
    const int wide = metaX("Meta");
    LockChartBlocks();
    EXPECT_EQ(LogicalToDeviceX(s.nColLeftX[0]) + LogicalToDeviceX(50), wide) << "11-inch chart";
    s.dChartWidth = 4.5;
    bRelayoutLines = 1;
    const int narrow = metaX("Meta");
    LockChartBlocks();
    // On the narrow chart the text starts right at the column's left edge; on the 11-inch chart it
    // is set in by 50 units.
    EXPECT_EQ(LogicalToDeviceX(s.nColLeftX[0]), narrow) << "4.5-inch chart";
    s.dChartWidth = 11;
    bRelayoutLines = 1;

    // A focused multi-line EDIT holding typed text as the cell editor.
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 120, 40, pane,
                             HMENU(77), HINSTANCE{}, nullptr);
    s.hwndCellEdit = edit;
    SetFocus(edit);
    kit::TypeText("typed words");
    RECT before{};
    GetWindowRect(edit, &before);
    // Painting to the clipboard metafile must leave an open editor as it is. The window count also
    // catches an editor that was replaced or a helper window left behind.
    const int windows = LiveWindowCount();
    nOutputKind = OUT_CLIPMETA;
    PaintChart(s.hwndChart);
    nOutputKind = OUT_SCREEN;
    // The paint leaves its metafile in this global, so the test deletes it and clears the handle.
    if (hMetafileClip) DeleteMetaFile(hMetafileClip);
    hMetafileClip = HMETAFILE{};
    ASSERT_TRUE(IsWindow(edit));
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ("typed words", text);
    EXPECT_EQ(windows, LiveWindowCount());
    EXPECT_EQ(edit, GetFocus());
    RECT after{};
    GetWindowRect(edit, &after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.right, after.right);
    s.hwndCellEdit = HWND{};
    DestroyWindow(edit);
}

} // namespace
