// Title lines on the page, their direct redraw and click, and the title dialog.
#include "chartwin/chart_modes.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/sched_names.h"
#include "render/title_lines.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives the three titles one face and fixed sizes. Expected positions are then computed from text
// measured with the chart's own fonts, not written as pixel numbers, so they follow the font
// metrics of the machine.
class Titles : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        for (char* face : {S().szTitle1Font, S().szTitle2Font, S().szTitle3Font})
            std::strcpy(face, "Arial");
        S().aTitleLineSize = {24, 18, 14};
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        kit::PaintTest::TearDown();
    }
    // Paints twice and logs just the second pass, when the pane has already been painted with the
    // changed titles. The result holds the TextOut calls of that one pass.
    std::vector<GdiCall> paintTexts() {
        kit::PaintPane(pane);
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane);
        GdiLogAll(false);
        return GdiCallsNamed("TextOut");
    }
    // The result points into the caller's vector, so it is valid until that vector is assigned
    // again or destroyed. The text must match in full; null means that it was not drawn.
    const GdiCall* find(const std::vector<GdiCall>& calls, const char* text) {
        for (const GdiCall& c : calls)
            if (c.text == text) return &c;
        return nullptr;
    }
    // The screen height of a title's text.
    int heightOf(int kind, const char* text) {
        // The font is selected through the global hfontOut, which is then put into a pane DC for
        // measuring. The kind must match the title: 1 and 2 for the first two, 11 for the third.
        SelectChartFont(HDC{}, S().hwndChart, kind, 0, 0);
        HDC dc = GetDC(pane);
        SelectObject(dc, hfontOut);
        // GetTextExtent packs both sizes into one value, the height in the high word and the width
        // in the low word.
        const int h = HIWORD(GetTextExtent(dc, text, int(std::strlen(text))));
        ReleaseDC(pane, dc);
        return h;
    }
};

TEST_F(Titles, StackUpwardFromTheBaseOfTheTitleBlock) {
    SCHED& s = S();
    std::strcpy(s.szTitle3, "Third");
    std::vector<GdiCall> texts = paintTexts();
    const GdiCall* third = find(texts, "Third");
    ASSERT_TRUE(third);
    const int h3 = heightOf(11, "Third");
    // The lowest title sits its own height plus 20 chart units above the top of the heading.
    EXPECT_EQ(nHeadTopDevY(s) - h3 - LogicalToDeviceY(20), third->args[1]);

    std::strcpy(s.szTitle1, "First");
    texts = paintTexts();
    // Looked up again because the assignment to texts has invalidated the earlier pointer.
    third = find(texts, "Third");
    const GdiCall* first = find(texts, "First");
    ASSERT_TRUE(third && first);
    const int h1 = heightOf(1, "First");
    EXPECT_EQ(third->args[1] - h1, first->args[1]) << "title 1 directly above title 3";
    // The stored positions leave out the 20 units of the drawn text. Title 2 starts where title 3
    // ends, at base - h3, and being empty it passes the same position on to title 1.
    EXPECT_EQ(nHeadTopDevY(s) - h3, s.aTitleLineY[1]);
    EXPECT_EQ(s.aTitleLineY[1], s.aTitleLineY[0]) << "an empty title 2 takes no room";
}

TEST_F(Titles, AlignmentPlacesTheTitles) {
    SCHED& s = S();
    std::strcpy(s.szTitle2, "Centre me");
    struct Case {
        int align;
        // Alignments 0, 1 and 2 are left, centre and right; 3 hides the titles. The negative value
        // comes last so that the check after the loop can see what it was reset to.
        bool drawn;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-5, true}};
    for (const Case& c : cases) {
        s.nTitleAlign = int16_t(c.align);
        const std::vector<GdiCall> texts = paintTexts();
        const GdiCall* t = find(texts, "Centre me");
        ASSERT_EQ(c.drawn, t != nullptr) << c.align;
        // For the hidden case the assertion has already confirmed that nothing was drawn, and
        // there is no position to compare.
        if (!t) continue;
        const int left = LogicalToDeviceX(s.nLeftMargin);
        SelectChartFont(HDC{}, s.hwndChart, 2, 0, 0);
        HDC dc = GetDC(pane);
        SelectObject(dc, hfontOut);
        const int w = LOWORD(GetTextExtent(dc, "Centre me", 9));
        ReleaseDC(pane, dc);
        // The middle lies half the distance between the margins to the right of the left one; half
        // the text width is then taken off to get the starting x.
        const int middle = left + LogicalToDeviceX((s.nRightMargin - s.nLeftMargin) / 2);
        const int expected[3] = {left, middle - w / 2, LogicalToDeviceX(s.nRightMargin) - w};
        // -5 cannot index the array; it is expected at the left, like 0.
        EXPECT_EQ(expected[c.align == -5 ? 0 : c.align], t->args[0]) << c.align;
    }
    EXPECT_EQ(0, s.nTitleAlign) << "-5 became 0";
}

TEST_F(Titles, DirectRedrawHighlightedAndClicks) {
    SCHED& s = S();
    std::strcpy(s.szTitle1, "Head line");
    s.nTitleAlign = 0;
    // This paint fills in the title positions that the click is compared with. The log is cleared
    // afterwards, so the single TextOut expected below is the click's own direct redraw.
    kit::PaintPane(pane);
    GdiClearCallLog();
    GdiLogAll(true);
    TitleLine1Click(pane, WM_LBUTTONDOWN);
    GdiLogAll(false);
    EXPECT_EQ(SEL_TITLE1, s.nSelKind);
    const std::vector<GdiCall> texts = GdiCallsNamed("TextOut");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(RGB(255, 255, 255), texts[0].textColor);
    EXPECT_EQ(RGB(0, 0, 0), texts[0].bkColor);
    // The text is aligned by its bottom edge, so y is the title's base less 50 chart units and no
    // text height is subtracted.
    EXPECT_EQ(s.aTitleLineY[0] - LogicalToDeviceY(50), texts[0].args[1]);
    EXPECT_EQ(UINT(TA_BOTTOM | TA_LEFT), texts[0].textAlign);

    // The selection is cleared by hand, since the first click left title 1 selected and would hide
    // the result of the second.
    s.nSelKind = -1;
    TitleLine2Click(pane, WM_LBUTTONDOWN);
    EXPECT_EQ(-1, s.nSelKind) << "an empty title selects nothing";
}

TEST_F(Titles, DialogRadioButtonsActAtOnceAndCancelKeepsThem) {
    SCHED& s = S();
    s.nTitleAlign = 3;
    std::strcpy(s.szTitle1, "Old");
    // The script has to be queued before the double click that opens the dialog. Its steps look at
    // the chart while the dialog is still open, which shows that the radio button acts before any
    // OK.
    kit::ExpectDialog("TITLSCREEN",
                      kit::DialogScript()
                          .ExpectChecked(IDC_TITLELEFT, BST_CHECKED)
                          .ExpectText(IDC_TITLE1, "Old")
                          .Do([&](HWND) { EXPECT_EQ(0, s.nTitleAlign) << "3 became 0"; })
                          .Check(IDC_TITLERIGHT)
                          .Do([&](HWND) { EXPECT_EQ(2, s.nTitleAlign); })
                          .SetText(IDC_TITLE1, "Not stored")
                          .Cancel());
    TitleLine1Click(pane, WM_LBUTTONDBLCLK);
    // Cancel discards the typed text but not the alignment, because the radio button had already
    // stored it.
    EXPECT_EQ(2, s.nTitleAlign);
    EXPECT_STREQ("Old", s.szTitle1);
    EXPECT_EQ(-1, s.nSelKind);
}

TEST_F(Titles, DialogOkStoresAtMost99Characters) {
    SCHED& s = S();
    const std::string typed(120, 'x');
    kit::ExpectDialog("TITLSCREEN", kit::DialogScript()
                                        .Focus(IDC_TITLE2)
                                        .Type(typed)
                                        .SetText(IDC_TITLE3, "Third line")
                                        .Check(IDC_TITLECENTER)
                                        .Ok());
    // The counter is compared with its earlier value. One OK that changes two titles and the
    // alignment must invalidate the chart once.
    const int before = nChartInvalidations;
    s.bModified = 0;
    // Opened from title 3 while the script types into title 2: one dialog edits all three titles.
    TitleLine3Click(pane, WM_LBUTTONDBLCLK);
    // Of the 120 characters typed, the first 99 are kept.
    EXPECT_EQ(std::string(99, 'x'), s.szTitle2);
    EXPECT_STREQ("Third line", s.szTitle3);
    EXPECT_EQ(1, s.nTitleAlign);
    EXPECT_EQ(1, s.bModified);
    EXPECT_EQ(before + 1, nChartInvalidations);
}

TEST_F(Titles, StoredAlignmentOutOfRangeIsResetEvenOnCancel) {
    SCHED& s = S();
    // No radio button is touched here, so the 0 comes from opening the dialog alone, and Cancel
    // does not bring the 3 back.
    s.nTitleAlign = 3;
    kit::ExpectDialog("TITLSCREEN", kit::DialogScript().Cancel());
    TitleLine2Click(pane, WM_LBUTTONDBLCLK);
    EXPECT_EQ(0, s.nTitleAlign);
}

} // namespace
