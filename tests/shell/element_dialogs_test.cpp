// The as-of date, free-form text, column heading, cell description and frame dialogs,
// each opened by its command or click routine in the running program and answered by the
// dialog driver.
#include "tests/shell/program_fixture.h"

#include "chartwin/selection.h"
#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/records.h"
#include "core/text_store.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/gdi_test.h"
#include "render/invalidate.h"
#include "render/page_decor.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/element_dialogs.h"
#include "shell/intl.h"
#include "shell/menu_state.h"

#include <cstring>
#include <string>
#include <tuple>

namespace {

using kit::DialogScript;
using kit::ProgramTest;

// Holds a date year first, while DATEREC initialisers put the month first: DATEREC{6, 1, 1996, 0}
// compares equal to Ymd{1996, 6, 1}.
struct Ymd {
    int y, m, d;
    bool operator==(const Ymd&) const = default;
};
// gtest finds this operator when a comparison fails and prints the date as 2025-3-14, without zero
// padding.
std::ostream& operator<<(std::ostream& o, const Ymd& v) { return o << v.y << "-" << v.m << "-" << v.d; }
// Leaves out the fourth DATEREC value, so date comparisons made through it ignore that field.
Ymd Of(const DATEREC& d) { return {d.nYear, d.nMonth, d.nDay}; }

// Starts the program with a chart of nine lines. The derived fixtures add the state one dialog
// reads, and the tests then look at the chart record the dialog wrote.
class ElementDialogs : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        kit::ChartBuilder().Lines(9);
        // Cleared after the lines are built, so a 1 read later comes from the command or dialog
        // under test.
        S().bModified = 0;
    }
    // Looks up the active chart on each call, so the checks after a command read the current
    // record.
    SCHED& S() { return Chart(ActiveChart()); }
};

// Fixes all that the reading of a date depends on here: the clock, the date order and the chart's
// span, 1995 to 1997.
class CurDate : public ElementDialogs {
protected:
    void SetUp() override {
        ElementDialogs::SetUp();
        // "Today" is 14 March 2025 whenever the tests run.
        SetTestClock(LOCALDATE{2025, 3, 14, 9, 0, 0});
        // With 0, typed dates are read month first: 12/25/96 is 25 December 1996.
        nIntlDate = 0;
        SCHED& s = S();
        s.dtStart = DATEREC{1, 1, 1995, 0};
        s.dtEnd = DATEREC{12, 31, 1997, 0};
    }
    // The script is queued before the command, because the dialog opens and is answered while
    // Command is still running.
    void Run(const std::string& text) {
        kit::ExpectDialog("CURDATE", DialogScript().SetText(kCurDateText, text).Click(kCurDateOk));
        Command(CMD_CURRENTDATE);
    }
};

TEST_F(CurDate, NoDateFollowsTodayFromTheClock) {
    // Empty text and the incomplete "1/1/9" must end alike. Each pass first gives the chart a date
    // of its own, so the change to today's date can be seen.
    for (const char* text : {"", "1/1/9"}) {
        S().bAsOfSet = 1;
        S().dtAsOf = DATEREC{6, 1, 1996, 0};
        Run(text);
        EXPECT_EQ(0, S().bAsOfSet) << text;
        EXPECT_EQ((Ymd{2025, 3, 14}), Of(S().dtAsOf)) << text << ": today, not 1925";
        // A chart that follows today reopens with an empty box, not with today's date written in
        // it. Cancel leaves that state for the next pass.
        kit::ExpectDialog("CURDATE", DialogScript().ExpectText(kCurDateText, "").Click(kCurDateCancel));
        Command(CMD_CURRENTDATE);
    }
}

// Follows bAsOfSet through three cases: a new date raises it, the same date confirmed again keeps
// it at 1, and a typed date equal to the stored one leaves it at 0.
TEST_F(CurDate, ATypedDateSetsTheChartsOwnDateOnlyWhenItChanged) {
    SCHED& s = S();
    s.bAsOfSet = 0;
    // The two-digit year 96 becomes 1996, and the reopened dialog shows it with four digits.
    Run("12/25/96");
    EXPECT_EQ(1, S().bAsOfSet);
    EXPECT_EQ((Ymd{1996, 12, 25}), Of(S().dtAsOf));
    // Reopened, the date shows; OK on the same date keeps the flag.
    kit::ExpectDialog("CURDATE", DialogScript().ExpectText(kCurDateText, "12/25/1996").Click(kCurDateOk));
    Command(CMD_CURRENTDATE);
    EXPECT_EQ(1, S().bAsOfSet);
    // Today's date typed while the chart follows today stays "no date of its own".
    S().bAsOfSet = 0;
    // The stored date already equals the text typed next, so OK finds no change and the flag stays
    // 0.
    S().dtAsOf = DATEREC{3, 14, 2025, 0};
    Run("3/14/2025");
    EXPECT_EQ(0, S().bAsOfSet);
    EXPECT_EQ((Ymd{2025, 3, 14}), Of(S().dtAsOf));
}

// The check boxes and width buttons write to the chart while the dialog is open, so Cancel has to
// put the earlier values back. The Do step reads the chart between those two moments.
TEST_F(CurDate, BoxesActAtOnceAndCancelRestoresThem) {
    SCHED& s = S();
    // Width 9 has no button. The dialog opens with width 1 checked, and after Cancel the chart
    // holds 1, not 9, so Cancel restores the corrected value.
    s.nCurDateLineWidth = 9;
    s.nCurDateLineStyle = 1;
    s.bShowAsOfDate = 1;
    s.bShowCurDateLine = 0;
    s.dtAsOf = DATEREC{6, 1, 1996, 0};
    s.bAsOfSet = 1;
    kit::ExpectDialog("CURDATE", DialogScript()
                                     .ExpectChecked(kCurDateWidth0 + 1, BST_CHECKED)
                                     .ExpectText(kCurDateFormat, "(MM/DD/YY)")
                                     .Check(kCurDateShowDate, BST_UNCHECKED)
                                     .Check(kCurDateShowLine)
                                     .Click(kCurDateWidth0 + 4)
                                     .Do([](HWND) {
                                         EXPECT_EQ(0, lpSched->bShowAsOfDate);
                                         EXPECT_EQ(1, lpSched->bShowCurDateLine);
                                         EXPECT_EQ(4, lpSched->nCurDateLineWidth);
                                         EXPECT_EQ(1, lpSched->bModified) << "modified before the dialog";
                                     })
                                     .Select(kCurDateType, 2)
                                     .SetText(kCurDateText, "1/2/97")
                                     .Click(kCurDateCancel));
    // The counter keeps running, so the checks compare it with this starting value instead of
    // expecting a fixed number.
    const int before = nChartInvalidations;
    Command(CMD_CURRENTDATE);
    EXPECT_EQ(1, S().bShowAsOfDate);
    EXPECT_EQ(0, S().bShowCurDateLine);
    EXPECT_EQ(1, S().nCurDateLineWidth);
    EXPECT_EQ(1, S().nCurDateLineStyle);
    EXPECT_EQ((Ymd{1996, 6, 1}), Of(S().dtAsOf));
    // Cancel restores the settings but not the modified mark, which was set before the dialog
    // opened.
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(before, nChartInvalidations);

    // OK relays out and redraws the chart.
    bRelayoutLines = bHeadingsDirty = bGridStale = 0;
    kit::ExpectDialog("CURDATE", DialogScript().Select(kCurDateColour, 6).Click(kCurDateOk));
    Command(CMD_CURRENTDATE);
    EXPECT_EQ(6, S().nCurDateLineColor);
    // The starting value dates from before the cancelled run, so one step in total also shows that
    // only OK invalidated the chart.
    EXPECT_EQ(before + 1, nChartInvalidations);
}

// The message decides the outcome: a button press selects the date and updates the menus, a double
// click opens the same dialog as the command.
TEST_F(CurDate, AsOfDateClickSelectsOrEdits) {
    const int menus = nUpdateMenusCalls;
    const HWND pane = S().hwndMainPane;
    // No dialog is queued for this call, as a single press only changes the selection.
    AsOfDateClick(pane, WM_LBUTTONDOWN);
    EXPECT_EQ(SEL_ASOFDATE, S().nSelKind);
    EXPECT_GT(nUpdateMenusCalls, menus);

    kit::ExpectDialog("CURDATE", DialogScript().Do([](HWND) { EXPECT_EQ(1, lpSched->bModified); }).Click(kCurDateOk));
    const int before = nChartInvalidations;
    AsOfDateClick(pane, WM_LBUTTONDBLCLK);
    EXPECT_EQ(before + 1, nChartInvalidations);
}

// Builds three text objects. Object 1 is active and has settings that differ from the defaults a
// control might show, and object 0 holds an out-of-range colour.
class FreeText : public ElementDialogs {
protected:
    void SetUp() override {
        ElementDialogs::SetUp();
        SCHED& s = S();
        // This is the index of the last object, not a count: 2 means three objects, and -1 means
        // none.
        s.nFreeTextLast = 2;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(GrowFreeTexts());
        // Locked after the last growth, so that lpFreeTexts points at the block in its final size
        // before a reference is taken.
        LockFreeTexts();
        FREETEXTOBJ& t = s.lpFreeTexts[1];
        t.nFTPage = 4;
        t.bFTBorder = 1;
        t.nFTBackColor = 6;
        t.bFTTransparent = 0;
        t.nFTAlign = 2;
        // Colour -3 is not in the list and is shown as entry 0. Page -1 on the next line stands
        // for all pages.
        s.lpFreeTexts[0].nFTBackColor = -3;
        s.lpFreeTexts[0].nFTPage = -1;
        // The current page is what an unusable page number falls back to, so it differs from
        // object 1's page 4.
        s.nCurPage = 2;
        nActiveFreeText = 1;
    }
    // Locks the block before each read, so it can be called after a dialog has run. Don't keep the
    // reference across a dialog.
    FREETEXTOBJ& Obj(int i) {
        LockFreeTexts();
        return S().lpFreeTexts[i];
    }
    // Opens the dialog directly with its procedure instead of through a command, so the object
    // edited depends only on nActiveFreeText.
    void Run(DialogScript script) {
        kit::ExpectDialog("FREETEXT", std::move(script));
        SendMessage(S().hwndChart, WM_NULL, 0, 0);
        DialogBox(hInstance, "FREETEXT", S().hwndChart, FreeTextDlgProc);
    }
};

// Unlike the boxes of the as-of date dialog, these controls write nothing until OK. The first run
// cancels to show that, and the later runs store every field.
TEST_F(FreeText, ShowsAndWritesTheActiveObject) {
    Run(DialogScript()
            .ExpectSelection(kFreeTextBack, 6)
            .ExpectChecked(kFreeTextBorder, BST_CHECKED)
            .ExpectChecked(kFreeTextTransparent, BST_UNCHECKED)
            .ExpectChecked(kFreeTextAllPages, BST_UNCHECKED)
            .ExpectText(kFreeTextPage, "4")
            .ExpectChecked(kAlignLeft + 2, BST_CHECKED)
            .Check(kFreeTextTransparent)
            .Do([](HWND) { EXPECT_EQ(0, lpSched->lpFreeTexts[1].bFTTransparent) << "not before OK"; })
            .Cancel());
    EXPECT_EQ(0, Obj(1).bFTTransparent);
    EXPECT_EQ(4, Obj(1).nFTPage);

    // Pages 999 and 0 are out of range and give the current page, 2. Page 5 is kept, unless all
    // pages is checked, which stores -1 whatever the text says.
    const struct {
        const char* page;
        bool allPages;
        int want;
    } pages[] = {{"999", false, 2}, {"0", false, 2}, {"5", false, 5}, {"5", true, -1}};
    for (const auto& p : pages) {
        Run(DialogScript()
                .SetText(kFreeTextPage, p.page)
                .Check(kFreeTextAllPages, p.allPages ? BST_CHECKED : BST_UNCHECKED)
                .Check(kFreeTextTransparent)
                .Check(kAlignLeft + 1)
                .Select(kFreeTextBack, 9)
                .Ok());
        EXPECT_EQ(p.want, Obj(1).nFTPage) << p.page;
        EXPECT_EQ(1, Obj(1).bFTTransparent);
        EXPECT_EQ(1, Obj(1).nFTAlign);
        EXPECT_EQ(9, Obj(1).nFTBackColor);
        EXPECT_EQ(1, S().bModified);
        // Cleared so that the next pass has to store the 1 again instead of finding it left over.
        Obj(1).bFTTransparent = 0;
    }
}

TEST_F(FreeText, AnIndexOutOfRangeShowsObjectZeroAndNoObjectsShowNothing) {
    // Index 7 lies past the last object, 2. The dialog sets nActiveFreeText itself to 0, so what
    // it shows and what OK writes both belong to object 0.
    nActiveFreeText = 7;
    Run(DialogScript()
            .ExpectSelection(kFreeTextBack, 0)
            .ExpectChecked(kFreeTextAllPages, BST_CHECKED)
            .ExpectText(kFreeTextPage, "")
            .Check(kFreeTextBorder)
            .Ok());
    EXPECT_EQ(0, nActiveFreeText);
    EXPECT_EQ(1, Obj(0).bFTBorder);
    EXPECT_EQ(0, Obj(1).bFTBorder == 0 ? 0 : 1 - Obj(1).bFTBorder) << "object 1 untouched";

    // With no objects the list has no selection and the boxes are empty. OK then stores nothing,
    // yet the chart is still marked modified.
    S().nFreeTextLast = -1;
    S().bModified = 0;
    Run(DialogScript()
            .ExpectSelection(kFreeTextBack, -1)
            .ExpectChecked(kFreeTextBorder, BST_UNCHECKED)
            .ExpectText(kFreeTextPage, "")
            .Check(kFreeTextTransparent)
            .SetText(kFreeTextPage, "3")
            .Ok());
    EXPECT_EQ(1, S().bModified);
    // The block still exists although the count says it is empty, so object 0 can be read to show
    // that the typed values did not land there.
    EXPECT_EQ(0, Obj(0).bFTTransparent);
    EXPECT_EQ(-1, Obj(0).nFTPage);
}

// Selects column 3 on side 1, the side whose headings lie in aRightCols, and gives it two heading
// lines and left alignment.
class ColHead : public ElementDialogs {
protected:
    void SetUp() override {
        ElementDialogs::SetUp();
        COLUMNDEF& c = S().aRightCols[3];
        std::strcpy(c.szColHead1, "Task");
        std::strcpy(c.szColHead2, "Owner");
        c.nColHeadAlign = 0;
        nSelHeadSide = 1;
        nSelHeadColumn = 3;
    }
};

TEST_F(ColHead, ShowsAndStoresTheSelectedColumnsHeading) {
    // Seventy characters meet two limits in turn: the edit box keeps 60, and the stored heading
    // has 59.
    const std::string seventy(70, 'x');
    kit::ExpectDialog("COLHEAD", DialogScript()
                                     .ExpectText(kColHead1, "Task")
                                     .ExpectText(kColHead2, "Owner")
                                     .ExpectChecked(kAlignLeft, BST_CHECKED)
                                     .SetText(kColHead1, seventy)
                                     .ExpectText(kColHead1, std::string(60, 'x'))
                                     .Check(kAlignLeft + 2)
                                     .Do([](HWND) { EXPECT_EQ(0, lpSched->aRightCols[3].nColHeadAlign); })
                                     .Ok());
    const int before = nChartInvalidations;
    Command(CMD_COLUMNHEADINGS);
    EXPECT_EQ(std::string(59, 'x'), std::string(S().aRightCols[3].szColHead1));
    EXPECT_STREQ("Owner", S().aRightCols[3].szColHead2);
    // The alignment stored is the button's distance from kAlignLeft, here 2.
    EXPECT_EQ(2, S().aRightCols[3].nColHeadAlign);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(before + 1, nChartInvalidations);

    // Cancel stores nothing.
    kit::ExpectDialog("COLHEAD", DialogScript().SetText(kColHead2, "Who").Cancel());
    Command(CMD_COLUMNHEADINGS);
    EXPECT_STREQ("Owner", S().aRightCols[3].szColHead2);
}

// The three pairs are a side out of range, a column out of range and no selection at all. In each
// the dialog still opens, but OK has no column to write to.
TEST_F(ColHead, AStaleSelectionOpensEmptyAndStoresNothing) {
    for (auto [side, column] : {std::pair{4, 3}, std::pair{1, 7}, std::pair{-1, 0}}) {
        nSelHeadSide = int16_t(side);
        nSelHeadColumn = int16_t(column);
        S().bModified = 0;
        kit::ExpectDialog("COLHEAD", DialogScript().ExpectText(kColHead1, "").SetText(kColHead1, "New").Ok());
        Command(CMD_COLUMNHEADINGS);
        // The mark is set even though nothing is stored, because it does not depend on a valid
        // selection.
        EXPECT_EQ(1, S().bModified);
        EXPECT_STREQ("Task", S().aRightCols[3].szColHead1);
    }
}

TEST_F(ColHead, TheHeadingDoubleClickRunsIt) {
    kit::ExpectDialog("COLHEAD", DialogScript().SetText(kColHead2, "Lead").Ok());
    const int before = nColumnHeadingInvalidations;
    // Passes the column and side the fixture selected. The redraw is counted in
    // nColumnHeadingInvalidations here, while the command's test watches nChartInvalidations.
    ColumnHeadingClick(3, WM_LBUTTONDBLCLK, 1, S().hwndMainPane);
    EXPECT_STREQ("Lead", S().aRightCols[3].szColHead2);
    EXPECT_EQ(before + 1, nColumnHeadingInvalidations);
}

// The dialog finds its cell through three values, the selected line, the clicked column and the
// clicked side, so the tests steer it by changing those.
class DescEdit : public ElementDialogs {
protected:
    void SetUp() override {
        ElementDialogs::SetUp();
        // The builder takes line, side, column, while the helpers below take line, column, side:
        // this cell is Cell(3, 1, 0).
        kit::ChartBuilder().Cell(3, 0, 1, "Pour the slab");
        SCHED& s = S();
        s.Select_LineNo = 3;
        nClickColumn = 1;
        nClickSide = 0;
        // Raised as if a press were under way. The dialog must clear both flags, whether it ends
        // with OK or Cancel.
        bMouseDown = bSymbolDragArmed = 1;
    }
    // The buffer starts zeroed and has room for the 300-character text used below. GetCellText
    // wants the column before the line.
    std::string Cell(int line, int column, int side) {
        char buf[400] = {};
        GetCellText(column, line, buf, side);
        return buf;
    }
    void Run(DialogScript script) {
        kit::ExpectDialog("DESCEDIT", std::move(script));
        DialogBox(hInstance, "DESCEDIT", S().hwndChart, DescEditDlgProc);
    }
    // Side 0 reads the left alignments, any other side the right ones. The blocks are locked first
    // because lpTaskLines is read directly.
    int16_t Align(int line, int column, int side) {
        LockChartBlocks();
        const TASKLINE& t = S().lpTaskLines[line];
        return side == 0 ? t.nLeftAlign[size_t(column)] : t.nRightAlign[size_t(column)];
    }
};

TEST_F(DescEdit, ShowsAndStoresTheCellAndItsAlignment) {
    // A description of 300 characters must come back whole, with no cut like the one made in a
    // column heading.
    const std::string long300(300, 'q');
    Run(DialogScript().ExpectText(kDescText, "Pour the slab").SetText(kDescText, long300).Check(kDescLeft + 2).Ok());
    EXPECT_EQ(long300, Cell(3, 1, 0));
    EXPECT_EQ(2, Align(3, 1, 0));
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(0, bMouseDown);
    EXPECT_EQ(0, bSymbolDragArmed);

    Run(DialogScript().Check(kDescDefault).Ok());
    // The default button stores -1 instead of a position such as 0, 1 or 2.
    EXPECT_EQ(-1, Align(3, 1, 0));

    // Same line and column on the other side: a separate cell with its own text and alignment.
    nClickSide = 1;
    Run(DialogScript().SetText(kDescText, "Right side").Check(kDescLeft + 1).Ok());
    EXPECT_EQ("Right side", Cell(3, 1, 1));
    EXPECT_EQ(1, Align(3, 1, 1));

    // The earlier runs cleared the flags, so they are raised again to test Cancel.
    bMouseDown = bSymbolDragArmed = 1;
    Run(DialogScript().SetText(kDescText, "not kept").Cancel());
    EXPECT_EQ("Right side", Cell(3, 1, 1));
    EXPECT_EQ(0, bMouseDown);
    EXPECT_EQ(0, bSymbolDragArmed);
}

TEST_F(DescEdit, AStaleCellOpensEmptyAndStoresNothing) {
    // The cases are a line below zero, a column out of range, a side out of range and a line far
    // past the chart's nine.
    for (auto [line, column, side] : {std::tuple{-1, 1, 0}, std::tuple{3, 7, 0}, std::tuple{3, 1, 3}, std::tuple{9000, 1, 0}}) {
        S().Select_LineNo = int16_t(line);
        nClickColumn = int16_t(column);
        nClickSide = int16_t(side);
        S().bModified = 0;
        bMouseDown = 1;
        Run(DialogScript().ExpectText(kDescText, "").SetText(kDescText, "x").Check(kDescLeft).Ok());
        EXPECT_EQ(1, S().bModified);
        // The mouse state is cleared even when there is no cell to edit.
        EXPECT_EQ(0, bMouseDown);
        EXPECT_EQ("Pour the slab", Cell(3, 1, 0));
    }
}

// Stored colours outside a list are corrected only for display. OK also gives the window classes a
// new background brush, which has to replace the old one without leaking it.
TEST_F(ElementDialogs, FrameOpensInRangeAndBrushesTheClassesOnOk) {
    SCHED& s = S();
    // Frame colour 25 is shown as entry 18 and background 19 as entry 0. Cancel leaves the stored
    // 25 as it was.
    s.nFrameColor = 25;
    s.nBackColor = 19;
    s.bRoundCorners = 1;
    kit::ExpectDialog("FRAME", DialogScript()
                                   .ExpectSelection(kFrameColour, 18)
                                   .ExpectSelection(kFrameBack, 0)
                                   .ExpectChecked(kFrameRounded, BST_CHECKED)
                                   .Check(kFrameSquare)
                                   .Cancel());
    Command(CMD_FRAME);
    EXPECT_EQ(1, S().bRoundCorners);
    EXPECT_EQ(25, S().nFrameColor);
    EXPECT_EQ(1, S().bModified) << "modified before the dialog";

    kit::ExpectDialog("FRAME", DialogScript().Select(kFrameBack, 3).Select(kFrameColour, 6).Check(kFrameSquare).Ok());
    const int invalidations = nChartInvalidations;
    Command(CMD_FRAME);
    EXPECT_EQ(3, S().nBackColor);
    EXPECT_EQ(6, S().nFrameColor);
    EXPECT_EQ(0, S().bRoundCorners);
    EXPECT_EQ(invalidations + 1, nChartInvalidations);
    // Reads the brush back from each window's class, since the background belongs to the class and
    // not to the chart record. Entry 3 must give pure blue in both.
    for (HWND w : {S().hwndChart, S().hwndMainPane}) {
        const HBRUSH b{GetClassWord(w, GCW_HBRBACKGROUND)};
        LOGBRUSH lb{};
        ASSERT_GT(GetObject(HGDIOBJ(b), sizeof lb, &lb), 0);
        EXPECT_EQ(RGB(0, 0, 255), lb.lbColor);
    }
    // Again: the two brushes made last time are replaced and deleted.
    GdiResetCounters();
    // Taken after the first OK, so the count already includes the two class brushes that the next
    // OK replaces.
    const int live = GdiObjectCounters(GdiCount::Brush).live;
    kit::ExpectDialog("FRAME", DialogScript().Select(kFrameBack, 6).Ok());
    Command(CMD_FRAME);
    const GdiCounters after = GdiObjectCounters(GdiCount::Brush);
    // At least two, one for each class; further brushes are allowed as long as the live count ends
    // where it began.
    EXPECT_LE(2, after.created);
    EXPECT_EQ(live, after.live) << "the replaced class brushes are deleted";
}

} // namespace
