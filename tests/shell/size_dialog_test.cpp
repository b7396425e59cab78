// The individual text size dialogs of selected task lines (SIZESET) and symbols
// (SIZESET2): what they show, what OK writes into every target, and the bar's style
// buttons on the same targets.
#include "tests/shell/text_style_fixture.h"

#include "core/font_tables.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "render/font_lists.h"
#include "shell/commands.h"
#include "shell/size_dialog.h"

namespace {

using kit::TextStyleTest;

class SizeDialogTest : public TextStyleTest {
protected:
    // These chart-wide column text values, 18 points, style 1 and underlined, are what a reset or
    // a line without a size of its own falls back to. The base SetUp has to run first, as it
    // prepares the chart.
    void SetUp() override {
        TextStyleTest::SetUp();
        kit::ChartBuilder().Lines(9);
        SCHED& s = S();
        SetFace(s.szLineFont, "Arial");
        s.nLineTextSize = 18;
        s.nLineTextStyle = 1;
        s.nLineTextUnderline = 1;
    }
    // Locks the blocks on each call before following the pointer, so the tests ask for the line
    // again each time instead of keeping the reference.
    TASKLINE& Line(int n) {
        LockChartBlocks();
        return S().lpTaskLines[n];
    }
    // Goes through two tables: the line's map gives a symbol number for the position, and that
    // number indexes the symbols. The map entry must be valid, since -1 would reach before the
    // first symbol.
    SYM1& Sym(int line, int pos) {
        LockChartBlocks();
        return S().lpSym1[S().lpSymMap[line].aSymbolNo[size_t(pos)]];
    }
    // The selection stores its last index and not a count: {1, 2} gives 1, while a single line
    // gives -1 and is named by Select_LineNo. The list must not be empty, because front() is read.
    void Lines(std::vector<int> lines) {
        SCHED& s = S();
        s.nSelKind = SEL_LINE;
        s.Select_LineNo = int16_t(lines.front());
        s.nSelLineLast = lines.size() > 1 ? int16_t(lines.size() - 1) : -1;
        for (size_t i = 0; i < lines.size(); ++i) s.aSelLines[i] = int16_t(lines[i]);
    }
    // The script is queued first, since the command opens the dialog and comes back only when the
    // script has closed it.
    void Run(const char* name, kit::DialogScript script) {
        kit::ExpectDialog(name, std::move(script));
        Command(CMD_TEXTSTYLE);
    }
};

TEST_F(SizeDialogTest, BoldAndItalicGiveTheStyleValueOfEveryLine) {
    // Bold adds 1 and italic adds 2, so both give 3. Neither gives -1 and not 0.
    const struct {
        UINT bold, italic;
        int style;
    } cases[] = {
        {BST_UNCHECKED, BST_UNCHECKED, -1},
        {BST_CHECKED, BST_CHECKED, 3},
        {BST_UNCHECKED, BST_CHECKED, 2},
        {BST_CHECKED, BST_UNCHECKED, 1},
    };
    for (const auto& c : cases) {
        Line(1).nTextStyle = 3;
        Line(2).nTextStyle = 0;
        Lines({1, 2});
        Run("SIZESET", kit::DialogScript()
                           .ExpectChecked(kSizeBold, BST_CHECKED)
                           .ExpectChecked(kSizeItalic, BST_CHECKED)
                           .Check(kSizeBold, c.bold)
                           .Check(kSizeItalic, c.italic)
                           .Click(kSizeOk));
        EXPECT_EQ(c.style, Line(1).nTextStyle) << c.style;
        EXPECT_EQ(c.style, Line(2).nTextStyle) << c.style;
        EXPECT_EQ(1, S().bModified);
    }
}

TEST_F(SizeDialogTest, ColoursAreWrittenOnlyWhenTheListSpoke) {
    // Giving the list the focus already counts as using it: the 6 it shows goes to both lines
    // though nothing was picked. Left alone, the lines keep their own 6 and 9.
    const struct {
        const char* what;
        std::function<void(kit::DialogScript&)> act;
        int first, second;
    } cases[] = {
        {"untouched", [](kit::DialogScript&) {}, 6, 9},
        {"colour 3 picked", [](kit::DialogScript& d) { d.Select(kSizeColourList, 3); }, 3, 3},
        {"focus only", [](kit::DialogScript& d) { d.Focus(kSizeColourList); }, 6, 6},
    };
    for (const auto& c : cases) {
        Line(1).nTextColor = 6;
        Line(2).nTextColor = 9;
        Lines({1, 2});
        kit::DialogScript script;
        script.ExpectSelection(kSizeColourList, 6);
        c.act(script);
        script.Click(kSizeOk);
        Run("SIZESET", script);
        EXPECT_EQ(c.first, Line(1).nTextColor) << c.what;
        EXPECT_EQ(c.second, Line(2).nTextColor) << c.what;
    }
}

TEST_F(SizeDialogTest, ResetToDefaultGivesTheColumnTextDefaults) {
    // A reset always restores size, style and underline, but touches the colour only if the list
    // was used.
    for (bool colourUsed : {false, true}) {
        Line(3).nTextStyle = 2;
        Line(3).nTextSize = 30;
        Line(3).nTextUnderline = 0;
        Line(3).nTextColor = 5;
        Lines({3});
        kit::DialogScript script;
        script.Check(kSizeReset);
        if (colourUsed) script.Select(kSizeColourList, 2);
        script.Click(kSizeOk);
        Run("SIZESET", script);
        EXPECT_EQ(18, Line(3).nTextSize);
        EXPECT_EQ(1, Line(3).nTextStyle);
        EXPECT_EQ(1, Line(3).nTextUnderline);
        // With the list used, the reset wins over the picked colour 2 and stores -1. Without it
        // the line keeps its 5.
        EXPECT_EQ(colourUsed ? -1 : 5, Line(3).nTextColor);
        // The reset flag is global and must be cleared by OK, or the next dialog would start with
        // it on.
        EXPECT_EQ(0, bResetToDefault);
    }
}

TEST_F(SizeDialogTest, TheSizeListOfTheFaceAndItsSelection) {
    SCHED& s = S();
    // A face the printer lacks lists Arial's sizes; a size of 0 opens on the default size.
    SetFace(s.szLineFont, "Helv");
    Line(4).nTextSize = 0;
    Lines({4});
    std::vector<std::string> sizes;
    // The current size follows the list while the dialog is still open: entry 12 is 18 points and
    // entry 0 is 3. Entry 13, picked last, is the 20 points that OK stores.
    Run("SIZESET", kit::DialogScript()
                       .ExpectText(kSizeFaceLabel, "Arial")
                       .Do([&](HWND dlg) { sizes = kit::ListItems(GetDlgItem(dlg, kSizeList)); })
                       .ExpectSelection(kSizeList, 12) // 18 points
                       .Do([&](HWND) { EXPECT_EQ(18, CurStyleSize()); })
                       .Select(kSizeList, 0)
                       .Do([&](HWND) { EXPECT_EQ(3, CurStyleSize()); })
                       .Select(kSizeList, 13)
                       .Click(kSizeOk));
    EXPECT_EQ(24u, sizes.size());
    EXPECT_EQ("3", sizes.front());
    EXPECT_EQ(20, Line(4).nTextSize);
    // A size the face does not list selects the first.
    s.nLineTextSize = 13;
    SetFace(s.szLineFont, "Arial");
    // Back to 0, so that the dialog takes the default size again, which is now the unlisted 13.
    // Cancel must then leave the 0 as it is.
    Line(4).nTextSize = 0;
    Lines({4});
    Run("SIZESET", kit::DialogScript().ExpectSelection(kSizeList, 0).Click(kSizeCancel));
    EXPECT_EQ(0, Line(4).nTextSize);
}

TEST_F(SizeDialogTest, SymbolsTakeTheirStyleAndStaleTargetsAreSkipped) {
    const int a = kit::ChartBuilder().Symbol(2);
    const int b = kit::ChartBuilder().Symbol(3);
    SCHED& s = S();
    SetFace(s.szSymFont, "Arial");
    Sym(2, a).nSymTextSize = 12;
    const auto select = [&] {
        s.nSelKind = SEL_SYMBOL;
        s.Select_LineNo = 2;
        s.nSelSymbol = int16_t(a);
        s.nSelSymLast = 2;
        s.aSelSymLine[0] = 2;
        s.aSelSymIndex[0] = int16_t(a);
        s.aSelSymLine[1] = 3;
        s.aSelSymIndex[1] = 200;
        s.aSelSymLine[2] = 3;
        s.aSelSymIndex[2] = int16_t(b);
    };
    select();
    Run("SIZESET2", kit::DialogScript()
                        .ExpectVisible(kSizeColourList, false)
                        .Check(kSizeBold)
                        .Check(kSizeUnderline)
                        .Select(kSizeList, 11) // 16 points
                        .Click(kSizeOk));
    for (const SYM1* y : {&Sym(2, a), &Sym(3, b)}) {
        EXPECT_EQ(1, y->nSymTextStyle);
        EXPECT_EQ(1, y->nSymTextUnderline);
        EXPECT_EQ(16, y->nSymTextSize);
    }
    EXPECT_EQ(0, bColourChosen);
    // A damaged map entry is skipped; Reset gives the symbol-text defaults.
    LockChartBlocks();
    // Kept so that the map can be repaired before the checks, because Sym() follows this very
    // entry.
    const int32_t keep = s.lpSymMap[3].aSymbolNo[size_t(b)];
    s.lpSymMap[3].aSymbolNo[size_t(b)] = -1;
    s.aSymFontSize[0] = 9;
    s.aSymFontStyle[0] = 2;
    s.aSymFontAttr[0] = 0;
    // Sets the selection up again in full, so the second run does not depend on what the first
    // left in it.
    select();
    Run("SIZESET2", kit::DialogScript().Check(kSizeReset).Click(kSizeOk));
    s.lpSymMap[3].aSymbolNo[size_t(b)] = keep;
    EXPECT_EQ(9, Sym(2, a).nSymTextSize);
    EXPECT_EQ(2, Sym(2, a).nSymTextStyle);
    // Still the 16 points of the first run, so the reset did not reach the symbol behind the
    // damaged entry.
    EXPECT_EQ(16, Sym(3, b).nSymTextSize);
}

TEST_F(SizeDialogTest, TheBarStyleOnLinesAndTheLegend) {
    SCHED& s = S();
    Lines({1, 2});
    for (UINT id : {CMD_ALIGNLEFT, CMD_ALIGNCENTER, CMD_ALIGNRIGHT}) {
        // These functions return references to the bar's current style. It is set anew for each
        // button, so no round starts from the result of the one before.
        CurStyleBold() = 1;
        CurStyleItalic() = 0;
        CurStyleSize() = 15;
        CurStyleUnderline() = 0;
        LockChartBlocks();
        ApplyBarStyle(id);
        for (int n : {1, 2})
            for (size_t k = 0; k < 5; ++k) {
                // The stored alignment is the command's distance from CMD_ALIGNLEFT, so left is 0.
                // All five entries on both sides of each selected line take it.
                EXPECT_EQ(int(id - CMD_ALIGNLEFT), Line(n).nLeftAlign[k]);
                EXPECT_EQ(int(id - CMD_ALIGNLEFT), Line(n).nRightAlign[k]);
            }
    }
    s.nSelKind = SEL_LEGEND;
    // Bold is still 1 from the loop above, so with italic at 2 the legend's style becomes 1 + 2 =
    // 3.
    CurStyleItalic() = 2;
    auto before = Copy();
    ApplyBarStyle(CMD_ITALIC);
    // The expected change is made in the copy taken beforehand, and then the whole charts are
    // compared. Any other field that the command touched would fail the test.
    before->nLegendFontStyle = 3;
    EXPECT_TRUE(Same(*before, s));
}

} // namespace
