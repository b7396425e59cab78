// Chart fonts: faces and sizes looked up in the device's font lists, the fallbacks, the
// zoom and the print scale, the measuring font, the cache and its rules, the style of
// each text kind with the overrides of lines and symbols, and the style resets.
#include "core/chart_blocks.h"
#include "core/font_tables.h"
#include "exchange/print_setup.h"
#include "files/settings_v400.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_test.h"
#include "render/font_lists.h"
#include "render/fonts.h"
#include "render/style_transfer.h"
#include "tests/kit/builder.h"
#include "tests/render/render_kit.h"

#include <cstring>

namespace {

using renderkit::OutputTest;

// Drives SelectChartFont through the same globals a paint uses: a test sets the output kind, zoom,
// print scale and the chart's style fields, selects, then reads back the LOGFONT of hfontOut
// (drawing) or hfontMeasure (measuring). Faces and sizes come from the lists built in SetUp, so
// these must exist before the first selection. Because selected fonts are cached, tests call
// ResetDrawingCaches between cases that have to be looked up afresh. Expected heights are points *
// dpi / 72, rounded, at 96 dpi on the screen and 300 on the printer.
class ChartFonts : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        for (int16_t kind : {OUT_SCREEN, OUT_PRINTER}) {
            nOutputKind = kind;
            // Both devices need their lists even for screen tests, since the measuring font takes
            // a printer size. A failed build ends SetUp here and the test body is skipped, but
            // TearDown still runs.
            ASSERT_TRUE(BuildFontLists());
        }
        nOutputKind = OUT_SCREEN;
        SetupScreenScaling(1);
        bScreenHelv = 0;
        bPaintStarted = bLineFontMark = 0;
        fPrintScaleX = 1.0f;
        ResetDrawingCaches();
    }
    void TearDown() override {
        // Fonts made during the test go first, while the lists and the base fixture's drawing
        // state still exist.
        ResetDrawingCaches();
        fPrintScaleX = 1.0f;
        FreeFontFaceLists();
        FreeFontSizeTables();
        // The indices name the last face, so 0 would still mean one face; -1 marks the freed lists
        // as empty.
        nScreenLastFace = nPrinterLastFace = -1;
        OutputTest::TearDown();
    }
    // A negative lfHeight is a character height without internal leading, hence the minus signs in
    // the expected values.
    static LOGFONT logOf(HFONT f) {
        LOGFONT lf;
        GetObject(HGDIOBJ(f), sizeof lf, &lf);
        return lf;
    }
    static void face(char* field, const char* name) {
        // Clearing the whole field leaves no tail of a longer earlier name, and copying at most 59
        // characters keeps the last byte zero. The field must hold at least 60 bytes.
        std::memset(field, 0, 60);
        std::strncpy(field, name, 59);
    }
    // The legend's style, and the fonts made for it.
    void legend(const char* faceName, int size, int style = 0, int underline = 0) {
        face(S().szLegendFont, faceName);
        S().nLegendFontSize = static_cast<int16_t>(size);
        S().nLegendFontStyle = static_cast<int16_t>(style);
        S().nLegendFontAttr = static_cast<int16_t>(underline);
        // The legend belongs to no line or symbol, so both indices are -1. The results are left in
        // hfontOut and hfontMeasure.
        SelectChartFont(hdcOut, Chart().window, FONT_LEGEND, -1, -1);
    }
};

TEST_F(ChartFonts, SizesOnTheScreenAndOnThePrinter) {
    struct Case {
        const char* what;
        int16_t output;
        int16_t zoom;
        int size;
        float printScale;
        LONG height;
        const char* face;
    };
    // Zoom scales the rounded pixel height: 10 points are 13 pixels, so 200 % gives 26 and 50 %
    // gives 6. The printer has no 13-point entry and moves up to 24 points, 24 * 300 / 72 = 100.
    // The print scale halves 42 to 21.
    const Case cases[] = {
        {"10 points at 100 %", OUT_SCREEN, 100, 10, 1, -13, "Arial"},
        {"10 points at 200 %", OUT_SCREEN, 200, 10, 1, -26, "Arial"},
        {"10 points at 50 %", OUT_SCREEN, 50, 10, 1, -6, "Arial"},
        {"13 points on the screen", OUT_SCREEN, 100, 13, 1, -17, "Arial"},
        {"13 points on the printer: 24", OUT_PRINTER, 100, 13, 1, -100, "Arial"},
        {"10 points on the printer", OUT_PRINTER, 100, 10, 1, -42, "Arial"},
        {"half the print scale", OUT_PRINTER, 100, 10, 0.5f, -21, "Arial"},
        {"72 points", OUT_SCREEN, 100, 72, 1, -96, "Arial"},
    };
    for (const Case& c : cases) {
        ResetDrawingCaches();
        // Output kind, zoom and scale have to be in place before legend(), which selects the font
        // at once.
        nOutputKind = c.output;
        S().nZoom = c.zoom;
        fPrintScaleX = c.printScale;
        legend("Arial", c.size);
        LOGFONT lf = logOf(hfontOut);
        EXPECT_EQ(c.height, lf.lfHeight) << c.what;
        EXPECT_STREQ(c.face, lf.lfFaceName) << c.what;
    }
    nOutputKind = OUT_SCREEN;
}

TEST_F(ChartFonts, ALargeStyleIsMeasuredWithA14PointPrinterFont) {
    legend("Arial", 72);
    EXPECT_EQ(-96, logOf(hfontOut).lfHeight);
    // At 72 points the printer font would be 300 high; the measuring font stays at 14 points, 14 *
    // 300 / 72 = 58. The 10-point style below is measured at its own size, 42.
    EXPECT_EQ(-58, logOf(hfontMeasure).lfHeight); // 14 points at 300 dpi
    ResetDrawingCaches();
    legend("Arial", 10);
    EXPECT_EQ(-42, logOf(hfontMeasure).lfHeight);
}

TEST_F(ChartFonts, FacesTheDeviceLacksFallBack) {
    struct Case {
        const char* what;
        int16_t output;
        bool helv;
        const char* face;
        const char* drawn;
    };
    // bScreenHelv matters on the screen alone: with it set, the printer still falls back to Arial.
    // The lower-case "helvetica" finds the printer's "Helvetica", so case is ignored in the
    // lookup.
    const Case cases[] = {
        {"screen, Helv wanted", OUT_SCREEN, true, "Helvetica Narrow", "Helv"},
        {"screen, Swiss", OUT_SCREEN, true, "Swiss 721", "Helv"},
        {"screen, Helv not wanted", OUT_SCREEN, false, "Helvetica Narrow", "Arial"},
        {"printer", OUT_PRINTER, true, "Helvetica Narrow", "Arial"},
        {"printer's own face", OUT_PRINTER, false, "helvetica", "Helvetica"},
        {"screen, unknown", OUT_SCREEN, false, "No Such Face", "Arial"},
    };
    for (const Case& c : cases) {
        ResetDrawingCaches();
        nOutputKind = c.output;
        bScreenHelv = c.helv ? 1 : 0;
        legend(c.face, 10);
        EXPECT_STREQ(c.drawn, logOf(hfontOut).lfFaceName) << c.what;
    }
    // The chart's own face comes before "Arial" once the size had to change.
    ResetDrawingCaches();
    nOutputKind = OUT_SCREEN;
    bScreenHelv = 0;
    // Courier New is in the screen's list, yet an unknown face at 10 points, a size Arial offers,
    // still ends on Arial.
    face(S().szChartFont, "Courier New");
    legend("No Such Face", 10);
    EXPECT_STREQ("Arial", logOf(hfontOut).lfFaceName);
    nOutputKind = OUT_SCREEN;
}

TEST_F(ChartFonts, StyleUnderlineAndTheRequestFields) {
    // Style 3 combines bold and italic.
    legend("Times New Roman", 12, 3, 1);
    LOGFONT lf = logOf(hfontOut);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(1, lf.lfUnderline);
    // Selecting a font also records its face and style as the current style, which the button
    // bar's boxes are filled from.
    EXPECT_STREQ("Times New Roman", szCurStyleFace);
    EXPECT_EQ(1, CurStyleBold());
    EXPECT_EQ(1, CurStyleItalic());
    // An underline out of range is none; a size below 3 becomes 8.
    ResetDrawingCaches();
    legend("Arial", 2, 0, 5);
    EXPECT_EQ(0, logOf(hfontOut).lfUnderline);
    EXPECT_EQ(-11, logOf(hfontOut).lfHeight); // 8 points
    // The current size is the substituted 8, not the 2 that was asked for.
    EXPECT_EQ(8, CurFontSize());
}

TEST_F(ChartFonts, TheCacheAndThePaintMark) {
    GdiResetCounters();
    face(S().szLineFont, "Arial");
    S().nLineTextSize = 10;
    SelectChartFont(hdcOut, Chart().window, FONT_CELL, -1, -1);
    // Later checks count from here. Each miss adds two fonts, one for drawing and one for
    // measuring.
    int made = GdiObjectCounters(GdiCount::Font).created;
    HFONT first = hfontOut;
    SelectChartFont(hdcOut, Chart().window, FONT_CELL, -1, -1);
    EXPECT_EQ(made, GdiObjectCounters(GdiCount::Font).created);
    EXPECT_EQ(first, hfontOut);
    // Selecting for a task line leaves this mark, which the next step needs together with
    // bPaintStarted to force new fonts.
    EXPECT_EQ(1, bLineFontMark);
    // A new paint with the task-line mark left: the same request makes new fonts.
    bPaintStarted = 1;
    SelectChartFont(hdcOut, Chart().window, FONT_CELL, -1, -1);
    EXPECT_EQ(made + 2, GdiObjectCounters(GdiCount::Font).created);
    // The selection consumes the flag, so only the first request of a paint is forced past the
    // cache.
    EXPECT_EQ(0, bPaintStarted);
    // Another zoom misses the cache; another device too.
    S().nZoom = 200;
    SelectChartFont(hdcOut, Chart().window, FONT_CELL, -1, -1);
    EXPECT_EQ(made + 4, GdiObjectCounters(GdiCount::Font).created);
    nOutputKind = OUT_PRINTER;
    SelectChartFont(HDC{}, Chart().window, FONT_CELL, -1, -1);
    // The zoom is still 200 here, but the height is the plain 10 points at 300 dpi: zoom does not
    // apply to the printer.
    EXPECT_EQ(-42, logOf(hfontOut).lfHeight); // the printer's size, not the screen's
    nOutputKind = OUT_SCREEN;
    // GDI does not delete a font that is selected into a device context, so a replaced font has to
    // be selected out first.
    EXPECT_EQ(0, GdiObjectCounters(GdiCount::Font).deletedWhileSelected);
}

TEST_F(ChartFonts, LinesAndSymbolsOverrideTheChartStyle) {
    kit::ChartBuilder().Lines(3).Symbols(1, 2);
    SCHED& s = S();
    face(s.szLineFont, "Arial");
    s.nLineTextSize = 10;
    s.nLineTextStyle = 0;
    s.nLineTextUnderline = 0;
    face(s.szSymFont, "Arial");
    s.aSymFontSize[0] = 10;
    s.aSymFontStyle[0] = 0;
    s.aSymFontAttr[0] = 0;
    LockChartBlocks();
    s.lpTaskLines[2].nTextSize = 20;
    s.lpTaskLines[2].nTextStyle = -1; // a negative style keeps the chart's
    s.lpTaskLines[2].nTextUnderline = 1;
    // A symbol's style is reached in two steps: line and slot give a symbol number, and that
    // number indexes lpSym1.
    int32_t sym = s.lpSymMap[1].aSymbolNo[1];
    // A negative size keeps the chart's 10 points, so this symbol differs from the chart's style
    // by its underline alone.
    s.lpSym1[sym].nSymTextSize = -1;
    s.lpSym1[sym].nSymTextStyle = 0;
    s.lpSym1[sym].nSymTextUnderline = 1;
    UnlockChartBlocks();
    struct Case {
        const char* what;
        int kind, i, j;
        LONG height;
        BYTE underline;
    };
    // The line's own 20 points give 20 * 96 / 72 = 27 pixels. Positions that lead to no line or
    // symbol get the chart's style, which shows as 13 pixels without underline.
    const Case cases[] = {
        {"line with its own size", FONT_CELL, 2, -1, -27, 1},
        {"line with the chart's style", FONT_CELL, 0, -1, -13, 0},
        {"line past the chart", FONT_CELL, 9999, -1, -13, 0},
        {"symbol with its own underline", FONT_SYMTEXT, 1, 1, -13, 1},
        {"symbol slot past 127", FONT_SYMTEXT, 1, 200, -13, 0},
        {"symbol line past the chart", FONT_SYMTEXT, 5000, 0, -13, 0},
        {"empty symbol slot", FONT_SYMTEXT, 1, 60, -13, 0},
    };
    for (const Case& c : cases) {
        ResetDrawingCaches();
        SelectChartFont(hdcOut, Chart().window, c.kind, c.i, c.j);
        LOGFONT lf = logOf(hfontOut);
        EXPECT_EQ(c.height, lf.lfHeight) << c.what;
        EXPECT_EQ(c.underline, lf.lfUnderline) << c.what;
    }
    // A symbol number past the last symbol takes the chart's style.
    LockChartBlocks();
    s.lpSymMap[1].aSymbolNo[1] = s.nLastSymbol + 50;
    UnlockChartBlocks();
    ResetDrawingCaches();
    SelectChartFont(hdcOut, Chart().window, FONT_SYMTEXT, 1, 1);
    // The height would be 13 either way, so only the missing underline proves that the chart's
    // style was taken.
    EXPECT_EQ(0, logOf(hfontOut).lfUnderline);
}

TEST_F(ChartFonts, KindsTakeTheirOwnStyles) {
    SCHED& s = S();
    face(s.szDefaultFont, "Courier New");
    s.nDefaultFontSize = 14;
    s.nDefaultFontStyle = 2;
    s.nDefaultFontAttr = 0;
    face(s.aHeadFont[2], "Times New Roman");
    s.aHeadFontSize[2] = 18;
    face(s.aRightCols[3].szColFont, "Arial");
    s.aRightCols[3].nColFontSize = 9;
    // Left columns 0 and 3 share 11 points (15 pixels), against 9 points (12 pixels) in right
    // column 3. A bad side or column that falls back to the left side therefore shows as 15.
    for (int col : {0, 3}) {
        face(s.aLeftCols[static_cast<size_t>(col)].szColFont, "Arial");
        s.aLeftCols[static_cast<size_t>(col)].nColFontSize = 11;
    }
    struct Case {
        const char* what;
        int kind, i, j;
        const char* face;
        LONG height;
    };
    const Case cases[] = {
        {"free text -1: the default text style", FONT_FREETEXT, -1, -1, "Courier New", -19},
        {"heading level 2", FONT_HEAD2, 0, 0, "Times New Roman", -24},
        {"right column 3", FONT_COLHEAD, 1, 3, "Arial", -12},
        {"column side out of range", FONT_COLHEAD, 7, 3, "Arial", -15},
        {"column out of range", FONT_COLHEAD, 0, 9, "Arial", -15},
    };
    for (const Case& c : cases) {
        ResetDrawingCaches();
        SelectChartFont(hdcOut, Chart().window, c.kind, c.i, c.j);
        LOGFONT lf = logOf(hfontOut);
        EXPECT_STREQ(c.face, lf.lfFaceName) << c.what;
        EXPECT_EQ(c.height, lf.lfHeight) << c.what;
    }
}

TEST_F(ChartFonts, WhenNoFontCanBeMadeTheSystemFontStandsIn) {
    // The count is high enough to fail the fallback attempts as well as the first request; the 0
    // below ends the failures before other tests run.
    GdiFailNext(GdiCount::Font, 1000);
    legend("Arial", 10);
    EXPECT_EQ(HGDIOBJ(GetStockObject(SYSTEM_FONT)), HGDIOBJ(hfontOut));
    EXPECT_EQ(HGDIOBJ(GetStockObject(SYSTEM_FONT)), HGDIOBJ(hfontMeasure));
    GdiFailNext(GdiCount::Font, 0);
}

TEST_F(ChartFonts, StyleResetsOfLinesAndSymbols) {
    kit::ChartBuilder().Lines(2).Symbols(0, 3).Symbols(2, 1);
    SCHED& s = S();
    s.nLineTextStyle = 1;
    s.nLineTextColor = 5;
    s.aSymFontStyle[0] = 2;
    s.aSymFontAttr[0] = 1;
    LockChartBlocks();
    for (int i = 0; i <= 2; ++i) s.lpTaskLines[i].nTextSize = 30;
    for (int32_t n = 0; n <= s.nLastSymbol; ++n) s.lpSym1[n].nSymTextSize = 40;
    // A damaged last position on line 1, and a negative number on line 0 after slot 1.
    s.lpTaskLines[1].nLastSym = 999;
    // The number is kept before its slot is overwritten, as the map is the way to find this
    // symbol's entry again.
    int32_t third = s.lpSymMap[0].aSymbolNo[2];
    s.lpSymMap[0].aSymbolNo[2] = -1;
    UnlockChartBlocks();
    ResetLineTextStyles();
    ResetSymbolTextStyles();
    // The resets lock the blocks themselves and must leave them unlocked, so the pointers are used
    // again only after a new lock.
    EXPECT_EQ(0, s.bBlocksLocked);
    LockChartBlocks();
    for (int i = 0; i <= 2; ++i) {
        // Size returns to -1, meaning "use the chart's", while style and colour receive the
        // chart's values as they are now.
        EXPECT_EQ(-1, s.lpTaskLines[i].nTextSize);
        EXPECT_EQ(1, s.lpTaskLines[i].nTextStyle);
        EXPECT_EQ(5, s.lpTaskLines[i].nTextColor);
    }
    EXPECT_EQ(-1, s.lpSym1[s.lpSymMap[0].aSymbolNo[0]].nSymTextSize);
    EXPECT_EQ(2, s.lpSym1[s.lpSymMap[0].aSymbolNo[1]].nSymTextStyle);
    EXPECT_EQ(40, s.lpSym1[third].nSymTextSize);                        // after the negative number
    EXPECT_EQ(40, s.lpSym1[s.lpSymMap[2].aSymbolNo[0]].nSymTextSize);   // the reset stopped there
    s.lpTaskLines[1].nLastSym = -1;
    UnlockChartBlocks();
}

} // namespace
