// The Text menu's commands and the bar's style controls through the running program:
// (command, selection) → what changes, which redraw is asked for, and the bar's toggles.
#include "tests/shell/text_style_fixture.h"

#include "platform/controls.h"
#include "platform/dlg.h"
#include "render/font_lists.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/invalidate.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "shell/selected_style.h"
#include "shell/size_dialog.h"
#include "shell/text_style_commands.h"

#include <algorithm>

namespace {

using kit::TextStyleTest;

// The request counters of every invalidator, to see which ran.
struct Redraws {
    // The initialisers take the snapshot, so a Redraws has to be created right before the command
    // it watches. A further counter needs a member here and a note call in Since.
    int chart = nChartInvalidations, lineArea = nLineAreaInvalidations, linesLegend = nLinesAndLegendInvalidations,
        colHeads = nColumnHeadingInvalidations, legend = nLegendInvalidations, band = nLineBandInvalidations,
        bandPanes = nLineBandPanesInvalidations, bandChart = nLineBandChartInvalidations,
        title = nTitleBlockInvalidations, heads = nDateHeadingInvalidations;
    // The names of the invalidators that ran since.
    std::vector<std::string> Since() const {
        std::vector<std::string> ran;
        // Adds a name once, however often the counter rose. The names come in the order of the
        // calls below, not in the order the redraws were asked for, and expected lists must follow
        // it.
        const auto note = [&](int before, int now, const char* name) {
            if (now != before) ran.push_back(name);
        };
        note(chart, nChartInvalidations, "InvalidateChart");
        note(lineArea, nLineAreaInvalidations, "InvalidateLineArea");
        note(linesLegend, nLinesAndLegendInvalidations, "InvalidateLinesAndLegend");
        note(colHeads, nColumnHeadingInvalidations, "InvalidateColumnHeadings");
        note(legend, nLegendInvalidations, "InvalidateLegend");
        note(band, nLineBandInvalidations, "InvalidateLineBand");
        note(bandPanes, nLineBandPanesInvalidations, "InvalidateLineBandPanes");
        note(bandChart, nLineBandChartInvalidations, "InvalidateLineBandChart");
        note(title, nTitleBlockInvalidations, "InvalidateTitleBlock");
        note(heads, nDateHeadingInvalidations, "InvalidateDateHeadings");
        return ran;
    }
};
using Names = std::vector<std::string>;

class TextCommandsTest : public TextStyleTest {
protected:
    void SetUp() override {
        TextStyleTest::SetUp();
        // The selection is cleared after the lines exist, and the modified flag is set to 0 so
        // that a test can see a command set it.
        kit::ChartBuilder().Lines(9);
        SCHED& s = S();
        s.bModified = 0;
        s.nSelKind = -1;
        s.nSelLineLast = s.nSelSymLast = -1;
        s.Select_LineNo = -1;
        // The bar's boxes list the printer's faces and Arial's sizes.
        std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
        // The face has to be in place before the boxes are filled from it; PickFace and PickSize
        // fail on an entry that is not listed.
        std::strcpy(szCurStyleFace, "Arial");
        FillFontCombosFromCurrent();
    }
    TASKLINE& Line(int n) {
        LockChartBlocks();
        return S().lpTaskLines[n];
    }
    // Goes through the line's symbol map, so the map has to hold a valid number at this position.
    // A test that damages the map must restore it before calling this.
    SYM1& Sym(int line, int pos) {
        LockChartBlocks();
        return S().lpSym1[S().lpSymMap[line].aSymbolNo[size_t(pos)]];
    }
    // Writes the selection straight into the record. A single line is marked by Select_LineNo with
    // nSelLineLast at -1; several also use the index of the last list entry, so {1, 2, 3} gives 2.
    // The list must not be empty.
    void Lines(std::vector<int> lines) {
        SCHED& s = S();
        s.nSelKind = SEL_LINE;
        s.Select_LineNo = int16_t(lines.front());
        s.nSelLineLast = lines.size() > 1 ? int16_t(lines.size() - 1) : -1;
        for (size_t i = 0; i < lines.size(); ++i) s.aSelLines[i] = int16_t(lines[i]);
    }
    static HWND Box(int id) { return GetDlgItem(hwndButtonBar, id); }
    // CB_SETCURSEL does not notify the parent window, so picking an entry changes nothing by
    // itself; the test has to send the command afterwards. The search starts at the top and needs
    // the whole name to match.
    static void PickFace(const char* face) {
        const LRESULT at = SendMessage(Box(kFaceComboId), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(face));
        ASSERT_GE(at, 0) << face;
        SendMessage(Box(kFaceComboId), CB_SETCURSEL, WPARAM(at), 0);
    }
    static void PickSize(const char* size) {
        const LRESULT at = SendMessage(Box(kSizeComboId), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(size));
        ASSERT_GE(at, 0) << size << " in " << ::testing::PrintToString(kit::ListItems(Box(kSizeComboId)));
        SendMessage(Box(kSizeComboId), CB_SETCURSEL, WPARAM(at), 0);
    }
};

TEST_F(TextCommandsTest, BoldWithNothingSelectedOnlyMarksTheChart) {
    auto before = Copy();
    Redraws r;
    Command(CMD_BOLD);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(Names{}, r.Since());
    before->bModified = 1;
    // Takes over the two bar style fields as the command left them, whatever their values. With
    // the modified flag, these are the differences allowed before the record is compared byte for
    // byte.
    before->nStyleBold = S().nStyleBold;
    before->nStyleItalic = S().nStyleItalic;
    EXPECT_TRUE(Same(*before, S()));
}

TEST_F(TextCommandsTest, BoldOnLinesGivesThemTheFirstLinesStyleAndSize) {
    Line(1).nTextStyle = 0;
    Line(1).nTextSize = 14;
    Line(2).nTextStyle = 2;
    Line(2).nTextSize = 10;
    Line(3).nTextStyle = 3;
    Line(3).nTextSize = 20;
    Lines({1, 2, 3});
    Redraws r;
    Command(CMD_BOLD);
    for (int n : {1, 2, 3}) {
        EXPECT_EQ(1, Line(n).nTextStyle) << n;
        EXPECT_EQ(14, Line(n).nTextSize) << n;
    }
    EXPECT_EQ(Names{"InvalidateLineBandPanes"}, r.Since());
    // One line: its band.
    Lines({5});
    Redraws one;
    Command(CMD_BOLD);
    EXPECT_EQ(1, Line(5).nTextStyle);
    EXPECT_EQ(Names{"InvalidateLineBandPanes"}, one.Since());
    EXPECT_EQ(5, nLastBandLine);
    // Each line keeps its own underline, whatever the element styled before had.
    Line(7).nTextUnderline = 1;
    Line(8).nTextUnderline = 0;
    for (int n : {7, 8}) {
        CurStyleUnderline() = n == 7 ? 0 : 1;
        Lines({n});
        Command(CMD_BOLD);
        EXPECT_EQ(n == 7 ? 1 : 0, Line(n).nTextUnderline) << n;
    }
    // The alignment buttons set every cell of the line.
    Lines({5, 6});
    // The code for right is 2, and it must reach the cells on both sides of the line.
    Command(CMD_ALIGNRIGHT);
    for (int n : {5, 6}) {
        EXPECT_TRUE(std::all_of(Line(n).nLeftAlign.begin(), Line(n).nLeftAlign.end(), [](int16_t a) { return a == 2; }));
        EXPECT_TRUE(std::all_of(Line(n).nRightAlign.begin(), Line(n).nRightAlign.end(), [](int16_t a) { return a == 2; }));
    }
}

TEST_F(TextCommandsTest, TheFaceBoxSetsTheFaceOfTheSelectedKindOnly) {
    SCHED& s = S();
    SetFace(s.szLegendFont, "Arial");
    SetFace(s.szLineFont, "Arial");
    PickFace("Times New Roman");
    // With the legend selected, the chosen face goes to the legend's field while the lines' field,
    // set to another face than the chosen one, has to stay as it was.
    s.nSelKind = SEL_LEGEND;
    Redraws r;
    Command(CMD_FONTNAME);
    EXPECT_EQ("Times New Roman", Face(s.szLegendFont));
    EXPECT_EQ("Arial", Face(s.szLineFont));
    EXPECT_EQ(Names{"InvalidateLegend"}, r.Since());
    // With no item selected in the face box (a face the printer lacks), the line keeps its face.
    SetFace(s.szLineFont, "Helv");
    Lines({2});
    // Passing -1 clears the box's selection, so the command finds no face to apply.
    SendMessage(Box(kFaceComboId), CB_SETCURSEL, WPARAM(-1), 0);
    Command(CMD_FONTNAME);
    EXPECT_EQ("Helv", Face(s.szLineFont));
}

TEST_F(TextCommandsTest, AlignmentsOfTitlesHeadingsAndColumnHeadings) {
    SCHED& s = S();
    s.nSelKind = SEL_TITLE2;
    s.nTitleAlign = 0;
    Redraws r;
    // The titles share one alignment, so choosing it with the second title selected sets
    // nTitleAlign and redraws the whole chart. The command also drops the selection, which is why
    // each part of this test selects again.
    Command(CMD_ALIGNCENTER);
    EXPECT_EQ(1, s.nTitleAlign);
    EXPECT_EQ(-1, s.nSelKind);
    EXPECT_EQ(Names{"InvalidateChart"}, r.Since());

    s.nSelKind = SEL_HEADROW3;
    Redraws h;
    Command(CMD_ALIGNRIGHT);
    // The rows count from 0 in the array, so heading row 3 is element 2.
    EXPECT_EQ(2, s.aHeadAlign[2]);
    EXPECT_EQ(-1, s.nSelKind);
    EXPECT_EQ(Names{"InvalidateDateHeadings"}, h.Since());

    s.nSelKind = SEL_COLHEADING;
    // Side 1 and column 3 lead to aRightCols[3]. Its alignment starts at 2 so that the 0 for left
    // is a real change.
    nSelHeadSide = 1;
    nSelHeadColumn = 3;
    s.aRightCols[3].nColHeadAlign = 2;
    Redraws c;
    Command(CMD_ALIGNLEFT);
    EXPECT_EQ(0, s.aRightCols[3].nColHeadAlign);
    EXPECT_EQ(Names{"InvalidateColumnHeadings"}, c.Since());

    // Bold on a title line: the title block.
    s.nSelKind = SEL_TITLE1;
    Redraws t;
    // A style, unlike an alignment, belongs to one title line: the first title's is element 0, and
    // the title block alone is redrawn.
    Command(CMD_BOLD);
    EXPECT_EQ(Names{"InvalidateTitleBlock"}, t.Since());
    EXPECT_EQ(1, s.aTitleLineStyle.style(0));
}

TEST_F(TextCommandsTest, AWholeColumnRedrawsItsAreaAndTakesOnlyAlignments) {
    SCHED& s = S();
    for (UINT id : {CMD_BOLD, CMD_ALIGNRIGHT}) {
        s.nSelKind = SEL_COLUMN;
        s.nSelColSide = 0;
        s.nSelColIndex = 2;
        // Set back to 1 for each command, so that both start alike: bold has to leave it, and
        // right alignment has to turn it into 2.
        s.aLeftColCellAlign[2] = 1;
        s.nLinesTop = 2000;
        s.nLinesBottom = 8000;
        s.nColLeftX[2] = 1000;
        s.nColRightX[2] = 2000;
        // Emptied first, so that a rectangle with some width and height proves that this command
        // set it. Bold does so too, although it changes no alignment.
        rcTextStyleRedraw = RECT{};
        Command(id);
        EXPECT_EQ(id == CMD_BOLD ? 1 : 2, s.aLeftColCellAlign[2]) << id;
        EXPECT_EQ(-1, s.nSelKind) << id;
        EXPECT_LT(rcTextStyleRedraw.left, rcTextStyleRedraw.right) << id;
        EXPECT_LT(rcTextStyleRedraw.top, rcTextStyleRedraw.bottom) << id;
    }
}

TEST_F(TextCommandsTest, ItalicTwiceOnASymbolRestoresIt) {
    const int a = kit::ChartBuilder().Symbol(2);
    const int b = kit::ChartBuilder().Symbol(3);
    SCHED& s = S();
    Sym(2, a).nSymTextStyle = 1;
    // A paint drops the selection: it is made again before each command.
    const auto select = [&] {
        s.nSelKind = SEL_SYMBOL;
        s.Select_LineNo = 2;
        s.nSelSymbol = int16_t(a);
        s.nSelSymLast = -1;
    };
    select();
    // Covers both commands. The style goes from 1, bold, to 3, bold and italic, and back to 1.
    Redraws r;
    Command(CMD_ITALIC);
    EXPECT_EQ(3, Sym(2, a).nSymTextStyle);
    select();
    Command(CMD_ITALIC);
    EXPECT_EQ(1, Sym(2, a).nSymTextStyle);
    EXPECT_EQ(Names{"InvalidateLineBandPanes"}, r.Since());
    // Several symbols: the line area; a stale entry and a damaged map are skipped.
    select();
    s.nSelSymLast = 2;
    s.aSelSymLine = {};
    s.aSelSymLine[0] = 2;
    s.aSelSymIndex[0] = int16_t(a);
    s.aSelSymLine[1] = 3;
    s.aSelSymIndex[1] = 200;
    s.aSelSymLine[2] = 3;
    s.aSelSymIndex[2] = int16_t(b);
    LockChartBlocks();
    // Saved so that the map can be restored before Sym reads through it again.
    const int32_t keep = s.lpSymMap[3].aSymbolNo[size_t(b)];
    Redraws m;
    Command(CMD_ITALIC);
    EXPECT_EQ(Names{"InvalidateLineArea"}, m.Since());
    EXPECT_EQ(3, Sym(2, a).nSymTextStyle);
    EXPECT_EQ(3, Sym(3, b).nSymTextStyle);
    // The map now has no symbol number where the third entry points. The command has to pass over
    // it, and the style still being 3 afterwards shows that it did.
    s.lpSymMap[3].aSymbolNo[size_t(b)] = -1;
    s.nSelKind = SEL_SYMBOL;
    s.nSelSymLast = 2;
    Command(CMD_ITALIC);
    s.lpSymMap[3].aSymbolNo[size_t(b)] = keep;
    EXPECT_EQ(3, Sym(3, b).nSymTextStyle);
}

TEST_F(TextCommandsTest, TheSizeBoxRestylesAFreeTextAndRedrawsItsGrownArea) {
    // One text with three lines, the last index being 2. The longest line is the middle one, so
    // the width cannot be taken from the first or the last.
    FreeTexts(0);
    FREETEXTOBJ& t = Text(0);
    t.nFTLastTextLine = 2;
    t.aFTLineLen[0] = 10;
    t.aFTLineLen[1] = 25;
    t.aFTLineLen[2] = 7;
    SCHED& s = S();
    s.nSelKind = SEL_FREETEXT;
    nActiveFreeText = 0;
    s.nSelFreeText = 0;
    rcEditedFreeText = RECT{100, 200, 300, 230};
    PickFace("Arial");
    PickSize("20");
    Command(CMD_FONTSIZE);
    EXPECT_EQ(20, Text(0).nFTFontSize);
    EXPECT_EQ(-1, s.nSelFreeText);
    EXPECT_EQ(-1, s.nSelKind);
    // The extent of "Z" in the object's new font on the main pane.
    HDC dc = GetDC(s.hwndMainPane);
    // Measured after the command, so that the font already has the new size of 20. The old font
    // goes back into the device context before it is released.
    LockFreeTexts();
    const HFONT old = SelectChartFont(dc, hwndCurrentChart, FONT_FREETEXT, 0, 0);
    SIZE z;
    GetTextExtentPoint(dc, "Z", 1, &z);
    SelectObject(dc, old);
    ReleaseDC(s.hwndMainPane, dc);
    // The width allows three characters beyond the longest line. With a Z of 10 by 20, w is 280
    // and h is 60, both more than the old 200 by 30, so the area is 95, 195, 385, 265: the larger
    // extents plus a margin of 5 on each side.
    const int w = z.cx * (25 + 3), h = z.cy * 3;
    const RECT want{95, 195, 100 + std::max(200, w) + 5, 200 + std::max(30, h) + 5};
    EXPECT_EQ(want.left, rcTextStyleRedraw.left);
    EXPECT_EQ(want.top, rcTextStyleRedraw.top);
    EXPECT_EQ(want.right, rcTextStyleRedraw.right);
    EXPECT_EQ(want.bottom, rcTextStyleRedraw.bottom);
    // A damaged line count reads the forty line lengths only.
    Text(0).nFTLastTextLine = 60;
    // Every length is valid and only the count is wrong. The size box still shows 20, so the Z
    // measured above applies, and from a top of 0 the height has to stop at 40 lines plus the
    // margin of 5.
    Text(0).aFTLineLen.fill(1);
    s.nSelKind = SEL_FREETEXT;
    nActiveFreeText = 0;
    rcEditedFreeText = RECT{0, 0, 0, 0};
    Command(CMD_FONTSIZE);
    EXPECT_EQ(z.cy * 40 + 5, rcTextStyleRedraw.bottom);
}

TEST_F(TextCommandsTest, TheSizeBoxOnLinesAndWithoutAChart) {
    Lines({1});
    PickSize("24");
    Redraws r;
    Command(CMD_FONTSIZE);
    EXPECT_EQ(24, Line(1).nTextSize);
    EXPECT_EQ(Names{"InvalidateLineBandPanes"}, r.Since());
    Lines({1, 2});
    Line(2).nTextSize = 9;
    Redraws several;
    Command(CMD_FONTSIZE);
    EXPECT_EQ(24, Line(2).nTextSize);
    EXPECT_EQ(Names{"InvalidateLinesAndLegend"}, several.Since());
    // No chart: nothing.
    kit::AcceptAllBoxes(IDNO);
    Command(CMD_CLOSE);
    ASSERT_TRUE(Charts().empty());
    // The chart is gone, so from here the test reads the global counters alone and no longer the
    // chart record.
    Redraws none;
    for (UINT id : {CMD_FONTSIZE, CMD_BOLD, CMD_FONTNAME, CMD_TEXTSTYLEFONT, CMD_TEXTSTYLESIZE, CMD_DEFSTYLECHART,
                    CMD_FREETEXTOPTIONS})
        Command(id);
    EXPECT_EQ(Names{}, none.Since());
}

TEST_F(TextCommandsTest, TheBarTogglesFollowTheSelection) {
    SCHED& s = S();
    s.nSelKind = SEL_TITLE1;
    // Style 1 means bold without italic and alignment 1 means centred, so one style button and one
    // alignment button are down.
    s.aTitleLineStyle.style(0) = 1;
    s.nTitleAlign = 1;
    LoadSelectedStyle(chart);
    EXPECT_EQ(1, bBoldDown);
    EXPECT_EQ(0, bItalicDown);
    EXPECT_EQ(0, bLeftDown);
    EXPECT_EQ(1, bCenterDown);
    EXPECT_EQ(0, bRightDown);
    Lines({3});
    Line(3).nTextStyle = 3;
    // Left over as if from another element. A line has to leave all three alignment buttons up in
    // spite of it.
    nCurStyleAlign = 2;
    LoadSelectedStyle(chart);
    EXPECT_EQ(1, bBoldDown);
    EXPECT_EQ(1, bItalicDown);
    EXPECT_EQ(0, bLeftDown + bCenterDown + bRightDown);
}

TEST_F(TextCommandsTest, DefaultStylesRedrawWhatTheyChanged) {
    const int sym = kit::ChartBuilder().Symbol(4);
    SCHED& s = S();
    // The line and the symbol get a colour and sizes that differ from the chart's defaults. After
    // all the commands the sizes must be -1, no size of their own, and the line's colour must
    // equal the chart's.
    s.nLineTextColor = 7;
    s.nLineTextStyle = 0;
    Line(2).nTextColor = 3;
    Line(2).nTextSize = 30;
    Sym(4, sym).nSymTextSize = 30;
    const struct {
        UINT command;
        Names redraws;
    } cases[] = {
        {CMD_DEFSTYLECOLUMN, {"InvalidateLinesAndLegend"}},
        {CMD_DEFSTYLESYMTEXT, {"InvalidateLineArea"}},
        {CMD_DEFSTYLELEGEND, {"InvalidateLegend"}},
        {CMD_DEFSTYLESYMMARK, {"InvalidateChart"}},
        {CMD_DEFSTYLEFREETEXT, {}},
        {CMD_DEFSTYLECHART, {"InvalidateChart"}},
    };
    for (const auto& c : cases) {
        // Cleared for each command, so that every one has to set the flag itself, including the
        // one that asks for no redraw.
        s.bModified = 0;
        kit::ExpectDialog("FONTDLG", kit::DialogScript().SelectString(kFontFaceList, "Arial").Ok());
        Redraws r;
        Command(c.command);
        EXPECT_EQ(c.redraws, r.Since()) << c.command;
        EXPECT_EQ(1, s.bModified) << c.command;
    }
    EXPECT_EQ(-1, Line(2).nTextSize);
    EXPECT_EQ(s.nLineTextColor, Line(2).nTextColor);
    EXPECT_EQ(-1, Sym(4, sym).nSymTextSize);
    EXPECT_EQ("Arial", Face(s.szDefaultFont));
    // The free-form text options: the chart only when it has a free-form text.
    for (int texts : {-1, 0}) {
        // The first pass runs on a chart without free texts and expects no redraw; the second adds
        // one and expects the chart to be redrawn.
        if (texts == 0) FreeTexts(0);
        s.bModified = 0;
        kit::ExpectDialog("FREETEXT", kit::DialogScript().Ok());
        Redraws r;
        Command(CMD_FREETEXTOPTIONS);
        EXPECT_EQ(1, s.bModified);
        EXPECT_EQ(texts == 0 ? Names{"InvalidateChart"} : Names{}, r.Since());
    }
    // OK stores what the dialog shows: the text is centred and bordered from now on.
    nActiveFreeText = 0;
    // Alignment and border start at 0, so that the values after OK come from the dialog.
    Text(0).nFTAlign = 0;
    Text(0).bFTBorder = 0;
    kit::ExpectDialog("FREETEXT", kit::DialogScript().Click(503).Check(106).Ok());
    Command(CMD_FREETEXTOPTIONS);
    EXPECT_EQ(1, Text(0).nFTAlign);
    EXPECT_EQ(1, Text(0).bFTBorder);
    kit::ExpectDialog("FREETEXT", kit::DialogScript().Click(504).Cancel());
    // Cancel must leave the flag at 0 and the alignment at 1, unlike the size dialogs of the next
    // test, where the chart is marked even after Cancel.
    s.bModified = 0;
    Command(CMD_FREETEXTOPTIONS);
    EXPECT_EQ(0, s.bModified);
    EXPECT_EQ(1, Text(0).nFTAlign);
}

TEST_F(TextCommandsTest, TextStyleOpensTheSizeDialogsForLinesAndSymbols) {
    const int sym = kit::ChartBuilder().Symbol(4);
    SCHED& s = S();
    s.nSelKind = SEL_SYMBOL;
    s.Select_LineNo = 4;
    s.nSelSymbol = int16_t(sym);
    // The kind of selection decides which dialog opens: a symbol gets SIZESET2 and a line SIZESET.
    // The list index is still -1 from SetUp, so this is a single symbol.
    kit::ExpectDialog("SIZESET2", kit::DialogScript().Click(kSizeCancel));
    Command(CMD_TEXTSTYLE);
    EXPECT_EQ(1, s.bModified); // also after Cancel
    Lines({2});
    s.bModified = 0;
    kit::ExpectDialog("SIZESET", kit::DialogScript().Click(kSizeCancel));
    Command(CMD_TEXTSTYLE);
    EXPECT_EQ(1, s.bModified);
}

} // namespace
