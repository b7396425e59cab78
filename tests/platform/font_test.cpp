// Fonts and text: the catalogue's faces and their files, metrics at screen and printer
// resolutions, cell and character heights, enumeration, text placement by alignment,
// the opaque cell, extents, tabs and DrawText.
#include "platform/font_catalogue.h"
#include "platform/gdi_backend.h"
#include "tests/platform/gdi_kit.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace gdikit;

namespace {

class Fonts : public GdiTest {};

TEST_F(Fonts, EveryCatalogueFaceResolvesToItsOwnFamily) {
    for (const CatalogueFiles& files : CatalogueFontFiles()) {
        // The family found must be the face's own, and the sum of ascent and descent shows that
        // its metrics were really read.
        FaceDesign d = Graphics().faceDesign(files.family);
        EXPECT_TRUE(d.found) << files.family << " resolved to \"" << d.resolvedFamily << "\"; its font file is "
                             << files.files[0];
        EXPECT_GT(d.winAscent + d.winDescent, 0) << files.family;
    }
    // The check in the other direction: a face offered on the screen or the printer has to name a
    // family that is in the list of font files, so a face added without its file fails here.
    for (bool screen : {true, false})
        for (const CatalogueFace* f : CatalogueFaces(screen)) {
            bool known = false;
            for (const CatalogueFiles& files : CatalogueFontFiles()) known = known || files.family == f->family;
            EXPECT_TRUE(known) << f->name;
        }
}

TEST_F(Fonts, MetricsOfArialAtScreenAndPrinterResolution) {
    struct Case {
        const char* what;
        HDC dc;
        int em, height, ascent, descent, external, average;
    };
    HDC screen = CreateCompatibleDC(HDC{});
    // An information context is enough for measuring; no document is started.
    HDC printer = CreateIC("PDF", "PDF Printer", "FILE:", nullptr);
    const Case cases[] = {
        {"96 dpi", screen, 13, 15, 12, 3, 0, 8},
        {"300 dpi", printer, 42, 47, 38, 9, 1, 25},
    };
    for (const Case& c : cases) {
        // 10 points at the device's resolution.
        int em = static_cast<int>(10 * GetDeviceCaps(c.dc, LOGPIXELSY) / 72.0 + 0.5);
        // 10 points are 13.33 pixels at 96 dpi and 41.67 at 300, which round to 13 and 42.
        EXPECT_EQ(c.em, em) << c.what;
        HFONT f = MakeFont("Arial", -em);
        HFONT old = SelectObject(c.dc, f);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
        EXPECT_EQ(c.height, tm.tmHeight) << c.what;
        EXPECT_EQ(c.ascent, tm.tmAscent) << c.what;
        EXPECT_EQ(c.descent, tm.tmDescent) << c.what;
        EXPECT_EQ(c.external, tm.tmExternalLeading) << c.what;
        EXPECT_EQ(c.average, tm.tmAveCharWidth) << c.what;
        // Internal leading is the part of the cell beyond the em: 15 - 13 = 2 on the screen and 47
        // - 42 = 5 on the printer.
        EXPECT_EQ(c.height - c.em, tm.tmInternalLeading) << c.what;
        EXPECT_EQ(static_cast<DWORD>(c.height), HIWORD(GetTextExtent(c.dc, "x", 1))) << c.what;
        // The font must be out of the DC before it is deleted.
        SelectObject(c.dc, old);
        DeleteObject(f);
    }
    DeleteDC(screen);
    DeleteDC(printer);
}

TEST_F(Fonts, HeightsCellCharacterDefaultAndWidth) {
    MemDC dc(10, 10);
    TEXTMETRIC tm;
    // Takes over the font it is given: it is measured, deselected and deleted here. The metrics
    // are returned by value, so a result stays good when the next call overwrites tm.
    auto metrics = [&](HFONT f) {
        HFONT old = SelectObject(dc, f);
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        DeleteObject(f);
        return tm;
    };
    // A positive height is the cell.
    int cell = metrics(MakeFont("Arial", 15)).tmHeight;
    EXPECT_LE(std::abs(cell - 15), 1);
    // 0 is 12 points: 16 pixels of em at 96 dpi.
    TEXTMETRIC def = metrics(MakeFont("Arial", 0));
    // Cell height less internal leading gives back the em, 12 * 96 / 72 = 16.
    EXPECT_EQ(16, def.tmHeight - def.tmInternalLeading);
    // A width stretches the face to that average width.
    TEXTMETRIC wide = metrics(MakeFont("Arial", -13, FW_NORMAL, false, false, 16));
    EXPECT_LE(std::abs(wide.tmAveCharWidth - 16), 1);
    TEXTMETRIC bold = metrics(MakeFont("Times New Roman", -20, FW_BOLD, true));
    EXPECT_EQ(FW_BOLD, bold.tmWeight);
    EXPECT_EQ(1, bold.tmItalic);
    // The stock system font is the catalogue's "System", 10-point bold.
    SelectObject(dc, HFONT(GetStockObject(SYSTEM_FONT)));
    GetTextMetrics(dc, &tm);
    char face[LF_FACESIZE];
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ("System", face);
    // 10 points at 96 dpi, rounded down from 13.33.
    EXPECT_EQ(13, tm.tmHeight - tm.tmInternalLeading);
    EXPECT_EQ(FW_BOLD, tm.tmWeight);
    // A face name without its terminator makes no font.
    LOGFONT lf;
    // Fills the array to its last byte, so there is no terminator to stop a reader; the call has
    // to refuse the name instead of reading on.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), 'A');
    EXPECT_FALSE(CreateFontIndirect(&lf));
}

TEST_F(Fonts, EnumerationListsTheCatalogueInOrder) {
    struct Seen {
        std::vector<std::string> faces;
        std::vector<int> types;
        std::vector<LONG> heights;
    };
    // Captures nothing, so that it converts to a plain function pointer; the lists to fill arrive
    // through the LPARAM. Returning 1 keeps the enumeration going.
    auto proc = [](const LOGFONT* lf, const TEXTMETRIC* tm, int type, LPARAM p) -> int {
        auto* s = reinterpret_cast<Seen*>(p);
        s->faces.push_back(lf->lfFaceName);
        s->types.push_back(type);
        // Stores the em and not the cell, so that the heights can be compared with point sizes.
        s->heights.push_back(tm->tmHeight - tm->tmInternalLeading);
        EXPECT_NE(0, lf->lfHeight);
        return 1;
    };
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    Seen s;
    // Without a face name each face is reported once. The result is the callback's last answer,
    // here 1.
    EXPECT_EQ(1, EnumFonts(screen, nullptr, proc, reinterpret_cast<LPARAM>(&s)));
    EXPECT_EQ((std::vector<std::string>{"Arial", "Courier New", "Times New Roman", "Helv", "MS Sans Serif", "Tms Rmn",
                                        "Courier", "System", "Roman", "Modern"}),
              s.faces);
    // 4 is TRUETYPE_FONTTYPE and 1 is RASTER_FONTTYPE; the two stroke faces have neither flag.
    EXPECT_EQ((std::vector<int>{4, 4, 4, 1, 1, 1, 1, 1, 0, 0}), s.types);
    EXPECT_EQ(16, s.heights[0]); // 12 points at 96 dpi
    Seen helv;
    // With a name, the callback runs once for each size of that face, and the name is matched
    // without regard to case. Of the heights, 13 is 10 points at 96 dpi and 24 is 18 points.
    EnumFonts(screen, "helv", proc, reinterpret_cast<LPARAM>(&helv));
    EXPECT_EQ((std::vector<LONG>{10, 11, 13, 16, 19, 24, 32}), helv.heights);
    HDC printer = CreateIC("PDF", "PDF Printer", "FILE:", nullptr);
    Seen p;
    EnumFonts(printer, nullptr, proc, reinterpret_cast<LPARAM>(&p));
    EXPECT_EQ((std::vector<std::string>{"Arial", "Courier New", "Times New Roman", "Helvetica", "Roman", "Modern"}),
              p.faces);
    // The printer leaves out the raster faces of the screen and has Helvetica as a font of its
    // own, type 2, DEVICE_FONTTYPE.
    EXPECT_EQ((std::vector<int>{4, 4, 4, 2, 0, 0}), p.types);
    EXPECT_EQ(50, p.heights[0]); // 12 points at 300 dpi
    // A callback answering 0 stops it.
    int calls = 0;
    // The callback answers 1 on its first call, since 1 < 2, and 0 on its second. That 0 ends the
    // listing and becomes the result.
    EXPECT_EQ(0, EnumFonts(
                     screen, nullptr,
                     [](const LOGFONT*, const TEXTMETRIC*, int, LPARAM c) -> int { return ++*reinterpret_cast<int*>(c) < 2; },
                     reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(2, calls);
    Seen none;
    // An unknown face never reaches the callback and the result is still 1, so 1 does not mean
    // that something was found.
    EXPECT_EQ(1, EnumFonts(screen, "No Such Face", proc, reinterpret_cast<LPARAM>(&none)));
    EXPECT_TRUE(none.faces.empty());
    DeleteDC(screen);
    DeleteDC(printer);
}

TEST_F(Fonts, TextIsPlacedByItsAlignment) {
    HFONT f = MakeFont("Arial", -20);
    struct Case {
        UINT align;
        int inkTop, inkBottom; // relative to y: where ink may be
    };
    TEXTMETRIC tm;
    {
        // A DC just for measuring, given its old font back at once so that the same font can go
        // into the DCs below.
        MemDC probe(10, 10);
        HFONT old = SelectObject(probe, f);
        GetTextMetrics(probe, &tm);
        SelectObject(probe, old);
    }
    // The alignment decides which line of the cell lies on y: its top, its baseline or its bottom.
    // The ranges follow from the metrics, so they hold for whatever cell height the font gets.
    const Case cases[] = {
        {TA_TOP, 0, tm.tmHeight},
        {TA_BASELINE, -tm.tmAscent, tm.tmDescent},
        {TA_BOTTOM, -tm.tmHeight, 0},
    };
    for (const Case& c : cases) {
        // A new bitmap for each case, or inkBox would also take in the text drawn before.
        MemDC dc(200, 100);
        HFONT old = SelectObject(dc, f);
        SetTextAlign(dc, c.align);
        SetBkMode(dc, TRANSPARENT);
        // Capitals and descenders together reach towards both ends of the cell, so a wrong
        // reference line shows up at the top or at the bottom.
        TextOut(dc, 50, 50, "Hgjy", 4);
        RECT box = dc.inkBox();
        EXPECT_GE(box.top, 50 + c.inkTop) << c.align;
        EXPECT_LE(box.bottom, 50 + c.inkBottom) << c.align;
        // One pixel of slack, as a glyph may reach slightly left of its origin.
        EXPECT_GE(box.left, 49);
        SelectObject(dc, old);
    }
    // Centred and right-aligned text end around x.
    DWORD ext;
    {
        MemDC dc(200, 40);
        HFONT old = SelectObject(dc, f);
        ext = GetTextExtent(dc, "Hgjy", 4);
        SetTextAlign(dc, TA_RIGHT);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 150, 5, "Hgjy", 4);
        // With TA_RIGHT the text ends at x = 150 and starts one extent to the left of it; both
        // edges have a pixel of slack.
        EXPECT_LE(dc.inkBox().right, 151);
        EXPECT_GE(dc.inkBox().left, 150 - LOWORD(ext) - 1);
        SelectObject(dc, old);
    }
    DeleteObject(f);
}

TEST_F(Fonts, OpaqueTextFillsItsCellWithTheBackground) {
    MemDC dc(100, 40);
    HFONT f = MakeFont("Arial", -13);
    HFONT old = SelectObject(dc, f);
    SetBkColor(dc, kGreen);
    TextOut(dc, 10, 10, "Ab", 2);
    DWORD ext = GetTextExtent(dc, "Ab", 2);
    RECT cell{10, 10, 10 + LOWORD(ext), 10 + HIWORD(ext)};
    int area = (cell.right - cell.left) * (cell.bottom - cell.top);
    // Each pixel of the cell must be pure background or pure text colour, so a gap in the fill or
    // a blended edge would make the sum too small.
    EXPECT_EQ(area, dc.count(kGreen, cell) + dc.count(kBlack, cell));
    EXPECT_GT(dc.count(kBlack, cell), 10);
    // Counted over the whole bitmap, the ink is no more than the cell, so nothing was painted
    // outside it.
    EXPECT_EQ(area, dc.ink());
    SetBkMode(dc, TRANSPARENT);
    MemDC clear(100, 40);
    SelectObject(clear, f);
    SetBkMode(clear, TRANSPARENT);
    TextOut(clear, 10, 10, "Ab", 2);
    EXPECT_EQ(0, clear.count(kGreen));
    // The font is selected into two DCs and has to leave both before it is deleted.
    SelectObject(clear, old);
    SelectObject(dc, old);
    DeleteObject(f);
}

TEST_F(Fonts, ExtentsAddUpAndTabsExpand) {
    MemDC dc(10, 10);
    // A fixed-pitch face, so that widths can be checked by multiplying.
    HFONT f = MakeFont("Courier New", -20);
    SelectObject(dc, f);
    int one = LOWORD(GetTextExtent(dc, "M", 1));
    EXPECT_GT(one, 0);
    // Exact, so rounding must not build up from one character to the next.
    EXPECT_EQ(5 * one, LOWORD(GetTextExtent(dc, "MMMMM", 5)));
    // The count decides, not the terminator: with 0 the M is not measured.
    EXPECT_EQ(0, LOWORD(GetTextExtent(dc, "M", 0)));
    int stops[1] = {100};
    // The stop is measured from the start of the text. The first M ends before 100, the tab moves
    // on to 100, and the second M adds its own width.
    EXPECT_EQ(100 + one, LOWORD(GetTabbedTextExtent(dc, "M\tM", 3, 1, stops)));
    SIZE sz;
    EXPECT_TRUE(GetTextExtentPoint(dc, "MM", 2, &sz));
    EXPECT_EQ(2 * one, sz.cx);
    // Puts a stock font in place of f, which frees f to be deleted; stock objects are not deleted.
    SelectObject(dc, HFONT(GetStockObject(SYSTEM_FONT)));
    DeleteObject(f);
}

TEST_F(Fonts, DrawTextBreaksAlignsAndMeasures) {
    MemDC dc(300, 200);
    HFONT f = MakeFont("Arial", -13);
    HFONT old = SelectObject(dc, f);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The rectangle is two pixels wider than two words, so a third does not fit and six words make
    // three lines.
    int word = LOWORD(GetTextExtent(dc, "word word", 9));
    RECT r{0, 0, word + 2, 100};
    // Word breaks: three lines of two words.
    EXPECT_EQ(3 * tm.tmHeight, DrawText(dc, "word word word word word word", -1, &r, DT_WORDBREAK | DT_CALCRECT));
    // DT_CALCRECT draws nothing and writes the measured size back into the rectangle, which is why
    // each call below has a rectangle of its own.
    EXPECT_EQ(3 * tm.tmHeight, r.bottom);
    EXPECT_LE(r.right, word + 2);
    // Line ends and the single-line flag.
    RECT lines{0, 0, 300, 100};
    EXPECT_EQ(2 * tm.tmHeight, DrawText(dc, "one\r\ntwo", -1, &lines, DT_CALCRECT));
    RECT single{0, 0, 300, 100};
    // With DT_SINGLELINE the line end no longer starts a new line, so the height is that of one.
    EXPECT_EQ(tm.tmHeight, DrawText(dc, "one\r\ntwo", -1, &single, DT_CALCRECT | DT_SINGLELINE));
    // A prefix is taken out unless DT_NOPREFIX.
    RECT a{0, 0, 300, 100}, b{0, 0, 300, 100};
    DrawText(dc, "&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawText(dc, "&File", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The rectangle starts at 0, so its right edge is the text's width. The first is as wide as
    // "File" alone, the second includes the ampersand.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "File", 4)), a.right);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "&File", 5)), b.right);
    // Centred, vertically centred, clipped to the rectangle.
    SetBkMode(dc, TRANSPARENT);
    RECT box{100, 50, 200, 100};
    DrawText(dc, "Mid", 3, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT ink = dc.inkBox();
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 200);
    // The box runs from 100 to 200, so its middle is 150. Two pixels are allowed because the ink
    // need not sit evenly within the extent.
    int mid = (ink.left + ink.right) / 2;
    EXPECT_LE(std::abs(mid - 150), 2);
    // The cell's top is half the spare height below the box's top: with a cell of 15 that is 50 +
    // 35 / 2 = 67 in whole pixels. Ink may start lower but not higher.
    EXPECT_GE(ink.top, 50 + (50 - tm.tmHeight) / 2);
    // Far too narrow for the text, and without DT_NOCLIP the drawing has to stop at its edges. The
    // area checked next begins at y 140, clear of the centred text above.
    RECT tiny{0, 150, 10, 160};
    DrawText(dc, "Clipped text", -1, &tiny, DT_SINGLELINE);
    EXPECT_EQ(0, dc.ink(RECT{10, 140, 300, 200}));
    SelectObject(dc, old);
    DeleteObject(f);
}

// A metafile DC records calls and has no device to measure on, so the metrics fail and the extent
// is 0, even with a font selected.
TEST_F(Fonts, MetafileDcsMeasureNothing) {
    HDC meta = CreateMetaFile(nullptr);
    HFONT f = MakeFont("Arial", -13);
    SelectObject(meta, f);
    TEXTMETRIC tm;
    EXPECT_FALSE(GetTextMetrics(meta, &tm));
    EXPECT_EQ(0u, GetTextExtent(meta, "Ab", 2));
    SelectObject(meta, HFONT(GetStockObject(SYSTEM_FONT)));
    // Closing ends the DC and hands over the metafile, which must then be deleted separately.
    DeleteMetaFile(CloseMetaFile(meta));
    DeleteObject(f);
}

} // namespace

// The one line-breaking function, with a measure of 10 pixels a character.
TEST(WrapText, BreaksAtHardBreaksBlanksAndLongWords) {
    // At 75, "abc def " is kept whole although it measures 80: the blank at the end may hang over,
    // as "abc def" is only 70. A word too long is cut, at 45 into pieces of four. At 3 not even
    // one character fits, yet each line takes one, or the breaking would never end. CR LF counts
    // as one break, and a break at the end of the text leaves an empty last line.
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc def ghi", 75, {"abc def ", "ghi"}},
        {"abc def ghi", 110, {"abc def ghi"}},
        {"abcdefghij", 45, {"abcd", "efgh", "ij"}},
        {"ab\r\ncd", 100, {"ab", "cd"}},
        {"ab\ncd\rde", 100, {"ab", "cd", "de"}},
        {"ab\r\n", 100, {"ab", ""}},
        {"", 100, {""}},
        {"ab   cd", 30, {"ab   ", "cd"}},
        {"ab\t\tcd", 30, {"ab\t\t", "cd"}},
        {"x", 3, {"x"}},
        {"xy", 3, {"x", "y"}},
        {"\r\n\r\n", 100, {"", "", ""}},
        {"ab cd\n\nef", 30, {"ab ", "cd", "", "ef"}},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        int calls = 0;
        const auto lines = WrapText(text, c.width, [&](const char* p, int k) {
            ++calls;
            // The measure never sees a break nor a character outside the text.
            EXPECT_GE(p, text.data());
            // The measure gets pointers into the caller's own text, not into a copy, so the range
            // can be checked against both ends.
            EXPECT_LE(p + k, text.data() + text.size());
            for (int i = 0; i < k; ++i) EXPECT_TRUE(p[i] != '\r' && p[i] != '\n');
            return 10 * k;
        });
        std::vector<std::string> got;
        // Offset and length leave out the line break but keep trailing blanks, so the pieces
        // joined give the text without its breaks.
        for (const WrapLine& l : lines) got.push_back(text.substr(size_t(l.offset), size_t(l.length)));
        EXPECT_EQ(c.lines, got) << '"' << c.text << "\" at " << c.width;
    }
}
