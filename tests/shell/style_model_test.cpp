// The style model: each text element and default style loaded into the transfer fields
// (with the bar's toggles) and stored back, the rest of the chart record untouched; the
// chart default with and without "Reset Size"; the palette index of a colour.
#include "tests/shell/text_style_fixture.h"

#include "core/palette.h"
#include "shell/selected_style.h"

#include <functional>

namespace {

using kit::TextStyleTest;

// Where one group's members live; null where it has none.
struct Members {
    // All of these point straight into the chart record or a free-form text object. The test can
    // therefore set up and check a group through them without knowing which group it is.
    char* face = nullptr;
    int16_t* size = nullptr;
    int16_t* style = nullptr;
    int16_t* underline = nullptr;
    int16_t* colour = nullptr;
    int16_t* align = nullptr;
    int16_t* bold = nullptr;   // free-form texts keep bold and italic apart
    int16_t* italic = nullptr;
};

// One text element or default style of the table. The flags mark where a group departs from the
// common behaviour.
struct Row {
    const char* what;
    // Changes the global selection as a side effect, so it must run before the style is loaded or
    // stored.
    std::function<Members(TextStyleTest&, SCHED&)> select; // selects it, gives its members
    bool alignToggle = false;                               // the alignment button follows
    // False for column headings: loading leaves the transfer colour as it was, although storing
    // still writes it.
    bool colourLoaded = true;
};

// The three title lines have their own size, style and colour but share one alignment,
// s.nTitleAlign.
Members title(SCHED& s, int line, char* face) {
    return {face, &s.aTitleLineSize[size_t(line)], &s.aTitleLineStyle.style(line), &s.aTitleLineStyle.underline(line),
            &s.aTitleLineColor[size_t(line)], &s.nTitleAlign};
}
// Each heading row has an alignment of its own, unlike the title lines.
Members head(SCHED& s, int level) {
    const auto k = size_t(level);
    return {s.aHeadFont[k], &s.aHeadFontSize[k], &s.aHeadFontStyle[k], &s.aHeadFontAttr[k], &s.aHeadFontColor[k],
            &s.aHeadAlign[k]};
}
// Also switches the model to default mode and picks the kind, so the caller has to switch the mode
// off again. No alignment is given, so that pointer stays null and the test skips its checks.
Members defaults(SCHED& s, int kind) {
    bDefaultStyleMode = 1;
    s.nDefaultStyleKind = int16_t(kind);
    switch (kind) {
    case DEFSTYLE_COLUMNTEXT:
        return {s.szLineFont, &s.nLineTextSize, &s.nLineTextStyle, &s.nLineTextUnderline, &s.nLineTextColor};
    case DEFSTYLE_LEGEND:
        return {s.szLegendFont, &s.nLegendFontSize, &s.nLegendFontStyle, &s.nLegendFontAttr, &s.nLegendFontColor};
    case DEFSTYLE_SYMBOLTEXT:
        return {s.szSymFont, &s.aSymFontSize[0], &s.aSymFontStyle[0], &s.aSymFontAttr[0], &s.aSymFontColor[0]};
    case DEFSTYLE_SYMBOLMARK:
        return {s.szSymFont3, &s.aSymFontSize[2], &s.aSymFontStyle[2], &s.aSymFontAttr[2], &s.aSymFontColor[2]};
    // The free-form text default ends up here and uses the chart's general default font.
    default:
        return {s.szDefaultFont, &s.nDefaultFontSize, &s.nDefaultFontStyle, &s.nDefaultFontAttr, &s.nDefaultTextColor};
    }
}

const Row kRows[] = {
    {"title line 1", [](TextStyleTest& t, SCHED& s) { t.Select(SEL_TITLE1); return title(s, 0, s.szTitle1Font); }, true},
    {"title line 2", [](TextStyleTest& t, SCHED& s) { t.Select(SEL_TITLE2); return title(s, 1, s.szTitle2Font); }, true},
    {"title line 3", [](TextStyleTest& t, SCHED& s) { t.Select(SEL_TITLE3); return title(s, 2, s.szTitle3Font); }, true},
    {"heading row 1", [](TextStyleTest& t, SCHED& s) { t.Select(SEL_HEADROW1); return head(s, 0); }, true},
    {"bottom row 2", [](TextStyleTest& t, SCHED& s) { t.Select(SEL_BOTTOMROW2); return head(s, 1); }, true},
    {"heading row 3", [](TextStyleTest& t, SCHED& s) { t.Select(SEL_HEADROW3); return head(s, 2); }, true},
    {"heading row 4", [](TextStyleTest& t, SCHED& s) { t.Select(SEL_HEADROW4); return head(s, 3); }, true},
    {"page number",
     [](TextStyleTest& t, SCHED& s) {
         t.Select(SEL_PAGENUMBER);
         return Members{s.szPageFont, &s.nPageFontSize, &s.nPageFontStyle, &s.nPageFontAttr, &s.nPageFontColor};
     }},
    {"as-of date",
     [](TextStyleTest& t, SCHED& s) {
         t.Select(SEL_ASOFDATE);
         return Members{s.szAsOfFont, &s.nAsOfFontSize, &s.nAsOfFontStyle, &s.nAsOfFontAttr, &s.nAsOfFontColor};
     }},
    {"legend",
     [](TextStyleTest& t, SCHED& s) {
         t.Select(SEL_LEGEND);
         return Members{s.szLegendFont, &s.nLegendFontSize, &s.nLegendFontStyle, &s.nLegendFontAttr,
                        &s.nLegendFontColor};
     }},
    {"column heading (right 3)",
     [](TextStyleTest& t, SCHED& s) {
         t.Select(SEL_COLHEADING);
         nSelHeadSide = 1;
         nSelHeadColumn = 3;
         COLUMNDEF& c = s.aRightCols[3];
         return Members{c.szColFont, &c.nColFontSize, &c.nColFontStyle, &c.nColFontAttr, &c.nColColor,
                        &c.nColHeadAlign};
     },
     true, false},
    {"free-form text 1",
     [](TextStyleTest& t, SCHED&) {
         // The argument is the last index, so 2 makes objects 0 to 2. The test uses the middle
         // one, which would show a write to the wrong neighbour's index as a missing change.
         t.FreeTexts(2);
         t.Select(SEL_FREETEXT);
         nActiveFreeText = 1;
         FREETEXTOBJ& f = t.Text(1);
         // The style pointer is null because bold and italic are separate members here, filled in
         // below.
         Members m{f.szFTFont, &f.nFTFontSize, nullptr, &f.bFTUnderline, &f.nFTTextColor, &f.nFTAlign};
         m.bold = &f.bFTBold;
         m.italic = &f.bFTItalic;
         return m;
     },
     true},
    {"column text default", [](TextStyleTest&, SCHED& s) { return defaults(s, DEFSTYLE_COLUMNTEXT); }},
    {"legend default", [](TextStyleTest&, SCHED& s) { return defaults(s, DEFSTYLE_LEGEND); }},
    {"symbol text default", [](TextStyleTest&, SCHED& s) { return defaults(s, DEFSTYLE_SYMBOLTEXT); }},
    {"symbol mark default", [](TextStyleTest&, SCHED& s) { return defaults(s, DEFSTYLE_SYMBOLMARK); }},
    {"free-form text default", [](TextStyleTest&, SCHED& s) { return defaults(s, DEFSTYLE_FREETEXT); }},
};

// Each row goes through the same cycle: put known values into the group, load them, check the
// transfer fields, then store other values and compare the whole record with a copy that got the
// same changes by hand.
TEST_F(TextStyleTest, EachGroupLoadsIntoTheTransferFieldsAndStoresBackAlone) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // A default-style row turns this on, and the next row needs it off before it makes its
        // selection.
        bDefaultStyleMode = 0;
        SCHED& s = S();
        Members m = row.select(*this, s);
        SetFace(m.face, "Courier New");
        *m.size = 11;
        // The style is a sum of bits, 1 for bold and 2 for italic, so 3 sets both. The transfer
        // fields keep the same values, which is why italic is expected as 2 and not 1.
        if (m.style) *m.style = 3;
        if (m.bold) *m.bold = *m.italic = 1;
        *m.underline = 1;
        *m.colour = 6;
        if (m.align) *m.align = 2;
        // No group stores 99, so finding it after the load means that the colour was not loaded.
        nCurStyleColor = 99;
        nCurStyleAlign = 0;
        LoadSelectedStyle(chart);
        EXPECT_EQ("Courier New", std::string(szCurStyleFace));
        EXPECT_EQ(11, CurStyleSize());
        EXPECT_EQ(1, CurStyleBold());
        EXPECT_EQ(2, CurStyleItalic());
        EXPECT_EQ(1, CurStyleUnderline());
        EXPECT_EQ(row.colourLoaded ? 6 : 99, nCurStyleColor);
        const bool modeDefault = bDefaultStyleMode != 0;
        // The bar's buttons show the selected text, not a default being edited, so in default mode
        // they stay up.
        EXPECT_EQ(modeDefault ? 0 : 1, bBoldDown);
        EXPECT_EQ(modeDefault ? 0 : 1, bItalicDown);
        if (m.align) EXPECT_EQ(2, nCurStyleAlign);
        // Only some groups drive the alignment buttons. The stored value 2 presses the right one,
        // and the other two have to stay up.
        EXPECT_EQ(row.alignToggle ? 1 : 0, bRightDown);
        EXPECT_EQ(0, bLeftDown + bCenterDown);

        // Every value differs from those set above, so a member that is not stored shows up at
        // once.
        Transfer("Times New Roman", 20, 0, 2, 0, 9);
        nCurStyleAlign = 0;
        // The copy is taken after the setup and before the store, so the two records can differ
        // only by what the store writes.
        auto expected = Copy();
        SCHED& e = *expected;
        // The same members of the copy, at the same offsets.
        const auto at = [&](auto* p) {
            // Takes a member's distance from the start of the live record and applies it to the
            // copy. This works only for pointers into the record, so free-form texts take the
            // other branch.
            return reinterpret_cast<decltype(p)>(reinterpret_cast<char*>(&e) +
                                                 (reinterpret_cast<char*>(p) - reinterpret_cast<char*>(&s)));
        };
        // Free-form texts live in a block of their own. The address of the size member tells
        // whether the group lies inside the record.
        const bool inRecord = reinterpret_cast<char*>(m.size) >= reinterpret_cast<char*>(&s) &&
                              reinterpret_cast<char*>(m.size) < reinterpret_cast<char*>(&s) + sizeof(SCHED);
        FREETEXTOBJ before{};
        if (!inRecord) before = Text(1);
        StoreSelectedStyle(chart);
        EXPECT_EQ("Times New Roman", Face(m.face));
        EXPECT_EQ(20, *m.size);
        if (m.style) EXPECT_EQ(2, *m.style);
        if (m.bold) {
            EXPECT_EQ(0, *m.bold);
            // The flag may hold any non-zero value: storing a selected text writes the transfer
            // value 2, as the full comparison below expects.
            EXPECT_NE(0, *m.italic);
        }
        EXPECT_EQ(0, *m.underline);
        EXPECT_EQ(9, *m.colour);
        // The transfer alignment is 0 here. Groups in the record keep their 2, since storing a
        // style does not touch their alignment.
        if (m.align && !inRecord) EXPECT_EQ(0, *m.align); // free-form texts store alignment
        else if (m.align) EXPECT_EQ(2, *m.align);
        if (inRecord) {
            SetFace(at(m.face), "Times New Roman");
            *at(m.size) = 20;
            if (m.style) *at(m.style) = 2;
            *at(m.underline) = 0;
            *at(m.colour) = 9;
            EXPECT_TRUE(Same(e, s)) << "only the group changed";
        } else {
            // Starts from the object as it was before the store, so the comparison also catches
            // changes to members that are not part of the style.
            FREETEXTOBJ want = before;
            SetFace(want.szFTFont, "Times New Roman");
            want.nFTFontSize = 20;
            want.bFTBold = 0;
            want.bFTItalic = 2;
            want.bFTUnderline = 0;
            want.nFTTextColor = 9;
            want.nFTAlign = 0;
            EXPECT_EQ(0, std::memcmp(&want, &Text(1), sizeof want));
            EXPECT_TRUE(Same(e, s)) << "the record is untouched";
        }
        bDefaultStyleMode = 0;
    }
}

// These selections have no style the model may write. Each case loads first and then tries to
// store quite different values, which must leave the record as it was.
TEST_F(TextStyleTest, LinesSymbolsColumnsAndStaleSelectionsLoadTheirOwnAndStoreNothing) {
    kit::ChartBuilder().Lines(5);
    const int pos = kit::ChartBuilder().Symbol(2);
    SCHED& s = S();
    SetFace(s.szLineFont, "Courier New");
    SetFace(s.szSymFont, "Arial");
    s.nLineTextSize = 16;
    s.aSymFontSize[0] = 13;
    LockChartBlocks();
    s.lpTaskLines[1].nTextStyle = 1;
    s.lpTaskLines[1].nTextSize = 2; // below 3: the default size
    // The symbol's own style and size are set, while its face comes from the chart's symbol font.
    // Its size of 9 is valid and wins over the chart's 13.
    SYM1& sym = s.lpSym1[s.lpSymMap[2].aSymbolNo[size_t(pos)]];
    sym.nSymTextStyle = 2;
    sym.nSymTextSize = 9;
    const struct {
        const char* what;
        int kind, line, symbol;
        std::string face;
        int size, bold, italic;
    } cases[] = {
        {"task line", SEL_LINE, 1, -1, "Courier New", 16, 1, 0},
        {"symbol", SEL_SYMBOL, 2, pos, "Arial", 9, 0, 2},
        {"stale line", SEL_LINE, 9000, -1, "", 77, 0, 0},
        {"stale symbol position", SEL_SYMBOL, 2, 100, "", 77, 0, 0},
    };
    for (const auto& c : cases) {
        s.nSelKind = int16_t(c.kind);
        s.Select_LineNo = int16_t(c.line);
        s.nSelSymbol = int16_t(c.symbol);
        CurStyleSize() = 77;
        LoadSelectedStyle(chart);
        EXPECT_EQ(c.face, std::string(szCurStyleFace)) << c.what;
        EXPECT_EQ(c.size, CurStyleSize()) << c.what;
        EXPECT_EQ(c.bold, CurStyleBold()) << c.what;
        EXPECT_EQ(c.italic, CurStyleItalic()) << c.what;
        // Lines and symbols take no style from the model.
        Transfer("Times New Roman", 20, 1, 2, 1, 9);
        auto before = Copy();
        StoreSelectedStyle(chart);
        EXPECT_TRUE(Same(*before, s)) << c.what;
    }
    // A column: only the cell alignment.
    s.nSelKind = SEL_COLUMN;
    s.nSelColSide = 0;
    s.nSelColIndex = 2;
    s.aLeftColCellAlign[2] = 1;
    // Fills the transfer fields first, so the empty face after the load shows that the old one was
    // cleared.
    Transfer("X", 5, 0, 0, 0, 3);
    LoadSelectedStyle(chart);
    EXPECT_EQ(1, nCurStyleAlign);
    EXPECT_EQ(1, bCenterDown);
    EXPECT_EQ("", std::string(szCurStyleFace));
    // A free-form text that is not there, a heading of a side that is not there, and a
    // default kind outside the six: nothing loaded or stored.
    FreeTexts(2);
    // The objects are numbered 0 to 2, so 3 is the first index past the end; -1 and 40 lie well
    // outside on either side.
    for (int n : {-1, 3, 40}) {
        s.nSelKind = SEL_FREETEXT;
        nActiveFreeText = int16_t(n);
        LoadSelectedStyle(chart);
        EXPECT_EQ("", std::string(szCurStyleFace)) << n;
        Transfer("Times New Roman", 20, 1, 2, 1, 9);
        auto before = Copy();
        StoreSelectedStyle(chart);
        EXPECT_TRUE(Same(*before, s)) << n;
    }
    s.nSelKind = SEL_COLHEADING;
    // Neither the side nor the column may be used as an index here. The store has to check both
    // before it reaches for a column record.
    nSelHeadSide = 4;
    nSelHeadColumn = 9;
    Transfer("Times New Roman", 20, 1, 2, 1, 9);
    auto before = Copy();
    StoreSelectedStyle(chart);
    EXPECT_TRUE(Same(*before, s));
    bDefaultStyleMode = 1;
    // Default kinds have the same guard as selections: a number outside the known ones clears the
    // face on loading and writes nothing on storing.
    s.nDefaultStyleKind = 7;
    LoadSelectedStyle(chart);
    EXPECT_EQ("", std::string(szCurStyleFace));
    Transfer("Times New Roman", 20, 1, 2, 1, 9);
    before = Copy();
    StoreSelectedStyle(chart);
    EXPECT_TRUE(Same(*before, s));
    bDefaultStyleMode = 0;
}

// Colour 0 is white. For the legend and the symbol marks a store of white is ignored and the old 6
// stays, while column and symbol texts take it like any other colour.
TEST_F(TextStyleTest, WhiteKeepsTheLegendAndMarkColoursButNotTheColumnTextColour) {
    SCHED& s = S();
    bDefaultStyleMode = 1;
    const struct {
        int kind;
        int16_t* colour;
        int expected;
    } cases[] = {
        {DEFSTYLE_LEGEND, &s.nLegendFontColor, 6},
        {DEFSTYLE_SYMBOLMARK, &s.aSymFontColor[2], 6},
        {DEFSTYLE_COLUMNTEXT, &s.nLineTextColor, 0},
        {DEFSTYLE_SYMBOLTEXT, &s.aSymFontColor[0], 0},
    };
    // The colour is set anew for each kind, because an earlier store may have changed it.
    for (const auto& c : cases) {
        *c.colour = 6;
        s.nDefaultStyleKind = int16_t(c.kind);
        Transfer("Arial", 12, 0, 0, 0, 0);
        StoreSelectedStyle(chart);
        EXPECT_EQ(c.expected, *c.colour) << c.kind;
    }
    // An empty face stores nothing.
    s.nDefaultStyleKind = DEFSTYLE_COLUMNTEXT;
    // The face acts as a guard for the whole store. Without one, the new size, styles and colour
    // are dropped as well.
    Transfer("", 30, 1, 2, 1, 4);
    auto before = Copy();
    StoreSelectedStyle(chart);
    EXPECT_TRUE(Same(*before, s));
    bDefaultStyleMode = 0;
}

// Storing this default does not only change the chart's default font: objects already on the chart
// take over the new style too, here all of 0 to 2.
TEST_F(TextStyleTest, TheFreeTextDefaultGoesIntoEveryObject) {
    FreeTexts(2);
    SCHED& s = S();
    bDefaultStyleMode = 1;
    s.nDefaultStyleKind = DEFSTYLE_FREETEXT;
    Transfer("Times New Roman", 22, 1, 2, 1, 5);
    StoreSelectedStyle(chart);
    for (int k = 0; k <= 2; ++k) {
        const FREETEXTOBJ& t = Text(k);
        EXPECT_EQ("Times New Roman", Face(t.szFTFont)) << k;
        EXPECT_EQ(1, t.bFTBold) << k;
        // The transfer value for italic is 2, but this path stores a plain 1. Storing a single
        // selected text keeps the 2.
        EXPECT_EQ(1, t.bFTItalic) << k;
        EXPECT_EQ(1, t.bFTUnderline) << k;
        EXPECT_EQ(5, t.nFTTextColor) << k;
        EXPECT_EQ(22, t.nFTFontSize) << k;
    }
    // In the chart record the two flags are added up again, 1 for bold and 2 for italic.
    EXPECT_EQ(3, s.nDefaultFontStyle);
    bDefaultStyleMode = 0;
}

// Every face and size the chart default reaches.
struct ChartFaces {
    // Pointers into the record passed in, so they are valid only as long as that record stays in
    // place.
    std::vector<char*> faces;
    std::vector<int16_t*> sizes; // that take nTitleFontSize with "Reset Size"
};
ChartFaces chartFaces(SCHED& s) {
    ChartFaces f;
    f.faces = {s.szTitleFont, s.szChartFont, s.szTitle1Font, s.szTitle2Font, s.szTitle3Font, s.szLineFont,
               s.szPageFont, s.szAsOfFont, s.szSymFont, s.szSymFont2, s.szSymFont3, s.szLegendFont, s.szDefaultFont};
    // The loops take references on purpose. A copy of the row or column would leave the list
    // pointing at memory that is gone after the loop step.
    for (auto& h : s.aHeadFont) f.faces.push_back(h);
    for (COLUMNDEF& c : s.aLeftCols) f.faces.push_back(c.szColFont);
    for (COLUMNDEF& c : s.aRightCols) f.faces.push_back(c.szColFont);
    // The heading rows, the title font and the chart font have sizes as well. They are left out
    // here, and the test sets and checks them one by one.
    f.sizes = {&s.aTitleLineSize[0], &s.aTitleLineSize[1], &s.aTitleLineSize[2], &s.nLineTextSize,
               &s.nPageFontSize,     &s.nAsOfFontSize,     &s.aSymFontSize[0],  &s.aSymFontSize[1],
               &s.aSymFontSize[2],   &s.nLegendFontSize,   &s.nDefaultFontSize};
    for (COLUMNDEF& c : s.aLeftCols) f.sizes.push_back(&c.nColFontSize);
    for (COLUMNDEF& c : s.aRightCols) f.sizes.push_back(&c.nColFontSize);
    return f;
}

TEST_F(TextStyleTest, TheChartDefaultChangesEveryFaceAndWithResetSizeEverySize) {
    // The first round changes faces only, the second also the sizes. Everything is put back to
    // Arial and 9 at the start of each round, so the second cannot pass on what the first left
    // behind.
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "Reset Size" : "faces only");
        FreeTexts(1);
        SCHED& s = S();
        ChartFaces f = chartFaces(s);
        for (char* face : f.faces) SetFace(face, "Arial");
        for (int16_t* size : f.sizes) *size = 9;
        for (int16_t& h : s.aHeadFontSize) h = 9;
        s.nTitleFontSize = s.nChartFontSize = 9;
        s.aLegendOldStyle.fill(0);
        bDefaultStyleMode = 1;
        bReplaceDefaultSize = reset ? 1 : 0;
        s.nDefaultStyleKind = DEFSTYLE_CHART;
        Transfer("Times New Roman", 20, 1, 0, 1, 4);
        StoreSelectedStyle(chart);
        for (char* face : f.faces) EXPECT_EQ("Times New Roman", Face(face));
        // Without the option every size must still be the 9 set above; with it, each becomes the
        // 20 from the transfer fields.
        const int want = reset ? 20 : 9;
        for (int16_t* size : f.sizes) EXPECT_EQ(want, *size);
        for (int16_t h : s.aHeadFontSize) EXPECT_EQ(want, h);
        EXPECT_EQ(want, s.nTitleFontSize);
        EXPECT_EQ(want, s.nChartFontSize);
        for (int k = 0; k <= 1; ++k) {
            EXPECT_EQ("Times New Roman", Face(Text(k).szFTFont));
            // The test does not set the size of the texts itself. They start with 12 and keep it
            // unless sizes are reset.
            EXPECT_EQ(reset ? 20 : 12, Text(k).nFTFontSize);
        }
        EXPECT_EQ(4, s.nChartTextColor);
        // Bold alone was passed, so the style is 1. The title's general style follows the chart
        // default, while the legend's style checked below does not.
        EXPECT_EQ(1, s.nTitleFontStyle);
        EXPECT_EQ(1, s.nTitleFontAttr);
        // Other groups keep their colours and styles.
        EXPECT_EQ(0, s.nLegendFontStyle);
        bDefaultStyleMode = 0;
        bReplaceDefaultSize = 0;
    }
}

TEST(StyleColours, ThePaletteIndexOfExactComponents) {
    // The lookup goes through the current palette, so the test loads the default one and does not
    // depend on what ran before.
    SetDefaultPalette();
    const struct {
        int r, g, b, index;
    } cases[] = {
        {255, 255, 128, 15}, {0, 255, 128, 16}, {128, 255, 255, 17},
        {255, 255, 255, 0},  {128, 0, 0, 14},   {1, 2, 3, 18},
    };
    // Only an exact match of all three components counts. The colour 1,2,3 is close to black, yet
    // it must give 18 and not the index of its nearest neighbour.
    for (const auto& c : cases) EXPECT_EQ(c.index, ColourIndexFromRgb(c.r, c.g, c.b)) << c.r << "," << c.g << "," << c.b;
}

} // namespace
