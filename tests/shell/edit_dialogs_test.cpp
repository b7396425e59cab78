// The date shift, the line date offset, going to a page and the picture options, each
// opened by its command in the running program and answered by the dialog driver.
#include "tests/shell/program_fixture.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "core/dates.h"
#include "render/invalidate.h"
#include "shell/main_menu.h"
#include "shell/status_notice.h"
#include "core/chart_blocks.h"
#include "core/date_shift.h"
#include "core/records.h"
#include "platform/controls.h"
#include "platform/profile.h"
#include "platform/dlg.h"
#include "shell/commands.h"
#include "core/text_store.h"
#include "shell/edit_dialogs.h"
#include "shell/status_bar.h"
#include "tests/kit/builder.h"

#include <string>

namespace {

using kit::ProgramTest;

// Holds a date with the year first for easy reading, while DATEREC has the month first; Dates()
// and Of() convert between the two. The stream operator makes a failed comparison print as
// 1997-1-6.
struct Ymd {
    int y, m, d;
    bool operator==(const Ymd&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Ymd& v) { return o << v.y << "-" << v.m << "-" << v.d; }

// Drives the dialogs through their commands over a chart set up by Dates() and Put(), and reads
// symbol dates back with DateOf(). Expected dialogs and message boxes are queued before the
// command, because the dialog has already been answered and closed when Command() returns.
class EditDialogsTest : public ProgramTest {
protected:
    SCHED& S() { return Chart(ActiveChart()); }
    // A chart of `lines` lines on 1997 dates, starting `start` and ending `end`.
    void Dates(Ymd start, Ymd end, int lines = 9) {
        SCHED& s = S();
        kit::ChartBuilder().Lines(lines);
        s.dtStart = DATEREC{int16_t(start.m), int16_t(start.d), int16_t(start.y), 1};
        s.dtEnd = DATEREC{int16_t(end.m), int16_t(end.d), int16_t(end.y), 0};
        s.bWorkSaturdays = s.bWorkSundays = 0;  // five-day weeks
        bCalendarDirty = 1;
    }
    // A symbol on a date; its position.
    int Put(int line, Ymd on) {
        kit::SymbolSpec spec;
        spec.month = on.m;
        spec.day = on.d;
        spec.year = on.y;
        return kit::ChartBuilder().Symbol(line, spec);
    }
    // Finds the symbol in two steps: the line's map gives the symbol number at the position, and
    // that number indexes the symbol records. The blocks are locked before either pointer is used.
    Ymd DateOf(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        const SYM1& r = s.lpSym1[s.lpSymMap[line].aSymbolNo[pos]];
        return {r.nSymYear, r.nSymMonth, r.nSymDay};
    }
    static Ymd Of(const DATEREC& d) { return {d.nYear, d.nMonth, d.nDay}; }
    // Sets the direction each time, because the dialog opens with the one last used and a shift
    // would otherwise inherit it.
    void Shift(const std::string& days, bool backward) {
        kit::ExpectDialog("SHIFT", kit::DialogScript()
                                       .Check(backward ? kShiftBackward : kShiftForward)
                                       .SetText(kShiftDays, days)
                                       .Ok());
        Command(CMD_SHIFTDATES);
    }
};

TEST_F(EditDialogsTest, ShiftMovesSymbolsByWorkDaysAndWidensTheChart) {
    ASSERT_TRUE(Start());
    // Weekends are skipped. January 6, 1997 is a Monday, so 5 work days lead to Monday the 13th.
    // Three days back from the 6th are the 3rd, 2nd and 1st, before that chart's start, which
    // moves to January 1. From Thursday the 30th, 5 days end on February 6, and the chart's end
    // moves to February 28. An empty number shifts by 0.
    const struct {
        const char* what;
        Ymd start, end, symbol;
        std::string days;
        bool backward;
        Ymd moved, newStart, newEnd;
    } cases[] = {
        {"5 forward", {1997, 1, 1}, {1997, 12, 31}, {1997, 1, 6}, "5", false, {1997, 1, 13}, {1997, 1, 1}, {1997, 12, 31}},
        {"-10 forward", {1997, 1, 1}, {1997, 12, 31}, {1997, 1, 20}, "-10", false, {1997, 1, 6}, {1997, 1, 1}, {1997, 12, 31}},
        {"3 backward", {1997, 1, 6}, {1997, 12, 31}, {1997, 1, 6}, "3", true, {1997, 1, 1}, {1997, 1, 1}, {1997, 12, 31}},
        {"past the end", {1997, 1, 1}, {1997, 1, 31}, {1997, 1, 30}, "5", false, {1997, 2, 6}, {1997, 1, 1}, {1997, 2, 28}},
        {"empty", {1997, 1, 1}, {1997, 12, 31}, {1997, 1, 6}, "", false, {1997, 1, 6}, {1997, 1, 1}, {1997, 12, 31}},
    };
    for (const auto& c : cases) {
        Dates(c.start, c.end);
        const int pos = Put(2, c.symbol);
        ASSERT_GE(pos, 0) << c.what;
        S().nSelLineLast = -1;
        S().nSelKind = SEL_LINE;
        Shift(c.days, c.backward);
        EXPECT_EQ(c.moved, DateOf(2, pos)) << c.what;
        EXPECT_EQ(c.newStart, Of(S().dtStart)) << c.what;
        EXPECT_EQ(c.newEnd, Of(S().dtEnd)) << c.what;
        EXPECT_EQ(-1, S().nSelKind) << c.what;
        EXPECT_EQ(1, S().bModified) << c.what;
        // Each case gets a fresh start, so that the symbols and widened dates of one do not reach
        // the next.
        Restart();
        ASSERT_TRUE(Start());
    }
}

TEST_F(EditDialogsTest, ShiftRefusesAYearAndMovesOnlyTheSelectedLines) {
    ASSERT_TRUE(Start());
    Dates({1997, 1, 1}, {1997, 12, 31});
    const int a = Put(1, {1997, 1, 6});
    const int b = Put(3, {1997, 1, 6});
    // Over a year: message 89 owned by the chart, the dialog stays for another number.
    kit::ExpectBox(kit::Box().text("Max of 365 days for each shift").owner(ActiveChart()));
    // One script covers both tries: 366 is refused, the field keeps its text, and the second OK
    // sends 5.
    kit::ExpectDialog("SHIFT", kit::DialogScript()
                                   .Check(kShiftForward)
                                   .SetText(kShiftDays, "366")
                                   .Ok()
                                   .ExpectText(kShiftDays, "366")
                                   .SetText(kShiftDays, "5")
                                   .Ok());
    SCHED& s = S();
    s.aSelLines[0] = 3;
    s.aSelLines[1] = 9000;  // stale entries name no line
    s.aSelLines[2] = -7;
    s.nSelLineLast = 2;
    Command(CMD_SHIFTDATES);
    EXPECT_EQ((Ymd{1997, 1, 6}), DateOf(1, a));
    EXPECT_EQ((Ymd{1997, 1, 13}), DateOf(3, b));

    // The direction is remembered for the next opening.
    kit::ExpectDialog("SHIFT", kit::DialogScript().Check(kShiftBackward).Cancel());
    Command(CMD_SHIFTDATES);
    kit::ExpectDialog("SHIFT", kit::DialogScript().ExpectChecked(kShiftBackward, BST_CHECKED).Cancel());
    Command(CMD_SHIFTDATES);
}

TEST_F(EditDialogsTest, ShiftSkipsDamagedLinesAndSymbolNumbers) {
    ASSERT_TRUE(Start());
    Dates({1997, 1, 1}, {1997, 12, 31});
    const int a = Put(1, {1997, 1, 6});
    Put(2, {1997, 1, 6});
    SCHED& s = S();
    LockChartBlocks();
    s.lpTaskLines[2].nLastSym = 999;  // a line being deleted
    // Plants a symbol number 50 past the last one behind the good symbol. The count on the next
    // line is raised so that the shift reaches the bad entry; the good symbol must still move.
    s.lpSymMap[1].aSymbolNo[a + 1] = s.nLastSymbol + 50;
    s.lpTaskLines[1].nLastSym = static_cast<int16_t>(a + 1);
    s.nSelLineLast = 60;  // past the list
    for (auto& e : s.aSelLines) e = -7;
    s.aSelLines[49] = 1;
    Shift("5", false);
    EXPECT_EQ((Ymd{1997, 1, 13}), DateOf(1, a));
    // Both counts go back to what the lines really hold, so that nothing after the test walks the
    // damaged ones.
    S().lpTaskLines[1].nLastSym = static_cast<int16_t>(a);
    S().lpTaskLines[2].nLastSym = 0;
}

TEST_F(EditDialogsTest, OffsetSetsTheSelectedLinesMark) {
    ASSERT_TRUE(Start());
    kit::ChartBuilder().Lines(9);
    // An empty number sets direction -1 with 0 days. The typed text is cut to three digits, so
    // "12345" gives 123. Cancel keeps the old 5 days, but the line ends with direction 0 where it
    // had 1: the click on kOffsetBehind outlives Cancel.
    const struct {
        const char* what;
        std::string typed;
        bool cancel;
        int clickDir;  // 0 none
        int16_t dir, days;
    } cases[] = {
        {"empty", "", false, 0, -1, 0},
        {"cut to three", "12345", false, kOffsetAhead, 1, 123},
        {"behind, cancelled", "77", true, kOffsetBehind, 0, 5},
    };
    for (const auto& c : cases) {
        SCHED& s = S();
        LockChartBlocks();
        s.lpTaskLines[4].nDateOffsetDir = 1;
        s.lpTaskLines[4].nDateOffsetDays = 5;
        s.Select_LineNo = 4;
        s.nSelKind = SEL_LINE;
        s.bModified = 0;
        kit::DialogScript script;
        script.ExpectText(kShiftDays, "5").ExpectChecked(kOffsetAhead, BST_CHECKED);
        if (c.clickDir) script.Click(c.clickDir);
        script.SetText(kShiftDays, c.typed);
        kit::ExpectDialog("OFFSET", c.cancel ? script.Cancel() : script.Ok());
        Command(CMD_DATEOFFSET);
        LockChartBlocks();
        EXPECT_EQ(c.dir, S().lpTaskLines[4].nDateOffsetDir) << c.what;
        EXPECT_EQ(c.days, S().lpTaskLines[4].nDateOffsetDays) << c.what;
        EXPECT_EQ(1, S().bModified) << c.what << ": Cancel ends with 1 too";
        EXPECT_EQ(-1, S().Select_LineNo) << c.what;
    }
}

TEST_F(EditDialogsTest, OffsetWithoutASelectedLineWritesNoLine) {
    ASSERT_TRUE(Start());
    kit::ChartBuilder().Lines(9);
    SCHED& s = S();
    LockChartBlocks();
    // Every line gets a direction other than the one clicked below, so a stray write to any of
    // them would show.
    for (int i = 0; i <= s.nLastLine; ++i) s.lpTaskLines[i].nDateOffsetDir = -1;
    s.Select_LineNo = -1;
    kit::ExpectDialog("OFFSET", kit::DialogScript().Click(kOffsetAhead).SetText(kShiftDays, "12").Ok());
    Command(CMD_DATEOFFSET);
    LockChartBlocks();
    for (int i = 0; i <= S().nLastLine; ++i) {
        EXPECT_EQ(-1, S().lpTaskLines[i].nDateOffsetDir) << i;
        EXPECT_EQ(0, S().lpTaskLines[i].nDateOffsetDays) << i;
    }
    EXPECT_EQ(1, S().bModified);
}

TEST_F(EditDialogsTest, GoToPageAcceptsOnlyAPageOfTheChart) {
    ASSERT_TRUE(Start());
    kit::ChartBuilder().Lines(44);
    // At 20 lines a page, 44 lines fill three pages (20 + 20 + 4), so 3 is accepted while 0 and 4
    // are refused. With the setting at 0 a page limit is still found, and it is 7.
    const struct {
        int16_t perPage;
        std::vector<std::string> refused;
        std::string accepted;
        int16_t page;
    } cases[] = {{20, {"0", "4"}, "3", 3}, {0, {"8"}, "7", 7}};
    for (const auto& c : cases) {
        S().nLinesPerPage = c.perPage;
        S().nCurPage = 1;
        kit::DialogScript script;
        // Each refused number needs its own box and its own OK. The dialog stays open in between,
        // so all the tries go into one script.
        for (const std::string& t : c.refused) {
            kit::ExpectBox(kit::Box().text("Page numbering problem"));
            script.SetText(kGoToPageNumber, t).Ok();
        }
        script.SetText(kGoToPageNumber, c.accepted).Ok();
        kit::ExpectDialog("GOTOPAGE", script);
        nStatusMode = 455;
        Command(CMD_GOTOPAGE);
        EXPECT_EQ(c.page, S().nCurPage) << c.perPage;
        EXPECT_EQ(kStatusPageDisplay, nStatusMode);
    }
    S().nLinesPerPage = 20;
    const struct {
        bool cancel;
        bool redrawn;
    } ends[] = {{false, false}, {true, true}};
    for (const auto& e : ends) {
        const int before = nChartInvalidations;
        kit::ExpectDialog("GOTOPAGE", e.cancel ? kit::DialogScript().Cancel() : kit::DialogScript().Ok());
        Command(CMD_GOTOPAGE);
        EXPECT_EQ(e.redrawn, nChartInvalidations > before) << "an empty OK ends with 0, Cancel with 1";
    }
}

TEST_F(EditDialogsTest, PictureOptionsLoadAndWriteTheSelectedPicturesFlags) {
    ASSERT_TRUE(Start());
    SCHED& s = S();
    if (s.nPictureLast < 0) {
        // One picture record is enough; the block holds room for it.
        s.nPictureLast = 0;
    }
    // lpPictures is used only between LockPictures and UnlockPictures, and the command runs
    // outside that pair.
    LockPictures();
    ASSERT_NE(nullptr, S().lpPictures);
    S().lpPictures[0].bPicBackground = 1;
    S().lpPictures[0].bPicAllPages = 0;
    UnlockPictures();
    nSelPicture = 0;
    kit::ExpectDialog("GRAPHOPTS", kit::DialogScript()
                                       .ExpectChecked(kPictureBackground, BST_CHECKED)
                                       .ExpectChecked(kPictureAllPages, BST_UNCHECKED)
                                       .Check(kPictureAllPages)
                                       .Ok());
    Command(CMD_GRAPHICSOPTIONS);
    LockPictures();
    EXPECT_EQ(1, S().lpPictures[0].bPicAllPages);
    EXPECT_EQ(1, S().lpPictures[0].bPicBackground);
    UnlockPictures();

    // No picture selected: the flags last shown, and OK changes no picture.
    nSelPicture = -1;
    kit::ExpectDialog("GRAPHOPTS", kit::DialogScript()
                                       .ExpectChecked(kPictureBackground, BST_CHECKED)
                                       .ExpectChecked(kPictureAllPages, BST_CHECKED)
                                       .Check(kPictureBackground, BST_UNCHECKED)
                                       .Ok());
    Command(CMD_GRAPHICSOPTIONS);
    LockPictures();
    EXPECT_EQ(1, S().lpPictures[0].bPicBackground);
    UnlockPictures();
    // The record was made up for this test, so the chart goes back to having no picture.
    S().nPictureLast = -1;
}

TEST_F(EditDialogsTest, DependencyModeAndTheCalculatedDateToggleWithTheirChecks) {
    ASSERT_TRUE(Start());
    // The starting state is not assumed, only saved. Two toggles must come back to it, and the
    // chart still counts as modified although the value is the same again.
    const int16_t dependency = S().bDependencyMode;
    S().bModified = 0;
    Command(CMD_DEPENDENCYMODE);
    EXPECT_NE(dependency, S().bDependencyMode);
    EXPECT_EQ(S().bDependencyMode != 0, kit::FindMenuItem(hMainMenu, CMD_DEPENDENCYMODE).checked);
    Command(CMD_DEPENDENCYMODE);
    EXPECT_EQ(dependency, S().bDependencyMode);
    EXPECT_EQ(1, S().bModified);

    // Showing the calculated date is a global switch and not a field of the chart, so toggling it
    // leaves bModified at 0.
    S().bModified = 0;
    const int16_t calc = bShowCalcDate;
    Command(CMD_SHOWCALCDATE);
    EXPECT_NE(calc, bShowCalcDate);
    EXPECT_TRUE(kit::FindMenuItem(hMainMenu, CMD_SHOWCALCDATE).checked);
    EXPECT_EQ(0, S().bModified);
}

} // namespace

namespace {

// Every dialog of this file and the preferences, opened by its command over a damaged
// chart and answered with hostile text, OK then Cancel: no crash, no read past an array.
TEST_F(EditDialogsTest, TheDialogsSurviveHostileChartsAndTyping) {
    // Written before the start, so that a 300-character value and control bytes are already in the
    // profile while the program comes up.
    WritePrivateProfileString("Korbo 4.0", "charts", std::string(300, 'c').c_str(), "Korbo.Ini");
    WritePrivateProfileString("Korbo 4.0", "holidays", "\x01\x7f\xfe\xff", "Korbo.Ini");
    ASSERT_TRUE(Start());
    Dates({1997, 1, 1}, {1997, 12, 31}, 20);
    Put(1, {1997, 2, 30});
    Put(2, {9999, 12, 31});
    const struct {
        const char* what;
        void (*damage)(SCHED&);
    } states[] = {
        {"no lines a page", [](SCHED& s) { s.nLinesPerPage = 0; }},
        {"negative lines a page", [](SCHED& s) { s.nLinesPerPage = -3; }},
        {"page 999", [](SCHED& s) { s.nCurPage = 999; }},
        {"page 0", [](SCHED& s) { s.nCurPage = 0; }},
        {"selection past its list", [](SCHED& s) {
             s.nSelLineLast = 60;
             for (auto& e : s.aSelLines) e = 9000;
             for (auto& e : s.aSelSymLine) e = -7;
         }},
        {"stray selected line", [](SCHED& s) { s.Select_LineNo = 9000; }},
        {"picture 5 of none", [](SCHED& s) {
             s.nPictureLast = -1;
             nSelPicture = 5;
         }},
    };
    // Far more digits than a number needs, one below the 16-bit minimum of -32768, above the
    // 16-bit maximum of 32767, an exponent, and nothing at all.
    const std::string typed[] = {std::string(10000, '7'), "-32769", "99999", "1e308", ""};
    const struct {
        UINT command;
        const char* dialog;
        // A field of 0 means that nothing is typed into that dialog.
        int field;
    } dialogs[] = {{CMD_SHIFTDATES, "SHIFT", kShiftDays},
                   {CMD_DATEOFFSET, "OFFSET", kShiftDays},
                   {CMD_GOTOPAGE, "GOTOPAGE", kGoToPageNumber},
                   {CMD_GRAPHICSOPTIONS, "GRAPHOPTS", 0},
                   {CMD_PREFERENCES, "PREFS", 421}};
    kit::AcceptAllBoxes();
    for (const auto& st : states) {
        for (const auto& d : dialogs) {
            for (const std::string& t : typed) {
                // The damage is done again in each round, because a command can undo part of it,
                // as the shift does when it clears the selection. Seven states, five dialogs and
                // five texts make 175 rounds, and each opens its dialog twice.
                st.damage(S());
                kit::DialogScript script;
                if (d.field) script.SetText(d.field, t);
                // A refused number keeps the dialog open: Cancel ends it then.
                script.Do([](HWND dlg) {
                    SendMessage(dlg, WM_COMMAND, IDOK, 0);
                    // The window may already be gone after OK, so IsWindow comes first. A dialog
                    // that has ended but still has its window must not get a second answer.
                    if (IsWindow(dlg) && !IsDialogEnded(dlg)) SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
                });
                kit::ExpectDialog(d.dialog, script);
                Command(d.command);
                kit::ExpectDialog(d.dialog, kit::DialogScript().Cancel());
                Command(d.command);
                SCHED& s = S();
                EXPECT_GE(s.nLastLine, 0) << st.what << " " << d.dialog;
                EXPECT_LE(s.nLastLine, s.nLineCapacity) << st.what << " " << d.dialog;
            }
        }
        SCHED& s = S();
        // Puts usable values back, so that the damage of one state does not pile up on the next.
        s.nLinesPerPage = 20;
        s.nCurPage = 1;
        s.nSelLineLast = -1;
        s.Select_LineNo = -1;
        nSelPicture = -1;
    }
}

} // namespace

namespace {

TEST_F(EditDialogsTest, PasteLineArmsBelowTheLineLimitAndRefusesAtIt) {
    ASSERT_TRUE(Start());
    // nLastLine is an index, so 7999 already means 8000 lines and the paste is refused, while 7998
    // leaves room for one more. With nothing to paste, the command neither arms nor shows a box.
    const struct {
        int16_t lastLine;
        int16_t hasLines;
        bool armed, refused;
    } cases[] = {{7998, 1, true, false}, {7999, 1, false, true}, {5, 0, false, false}};
    for (const auto& c : cases) {
        SCHED& s = S();
        const int16_t keep = s.nLastLine;
        s.nLastLine = c.lastLine;  // the count alone: Paste Line only reads it
        s.bModified = 0;
        bPasteArmed = 0;
        bPasteHasLines = c.hasLines;
        if (c.refused)
            kit::ExpectBox(kit::Box().text("Maximum # of lines is 8000").icon(MB_ICONSTOP).owner(hwndFrame));
        // Sent without running the loop: no paint sees the count before it is put back.
        SendMessage(hwndFrame, WM_COMMAND, CMD_PASTELINE, 0);
        S().nLastLine = keep;
        Pump();
        EXPECT_EQ(c.armed ? 1 : 0, bPasteArmed) << c.lastLine;
        // The chart counts as modified in all three cases, the refusal included.
        EXPECT_EQ(1, S().bModified) << c.lastLine;
    }
    bPasteHasLines = 0;
    bPasteArmed = 0;
}

TEST_F(EditDialogsTest, InsertLineGoesBeforeTheSelectedLineOrInsertsAColumn) {
    ASSERT_TRUE(Start());
    kit::ChartBuilder().Lines(19).Cell(3, 0, 0, "third");
    SCHED& s = S();
    s.nLinesPerPage = 20;
    s.nSelKind = SEL_LINE;
    s.Select_LineNo = 3;
    s.aSelLines[0] = 3;
    s.nSelLineLast = 0;
    Command(CMD_INSERTLINE);
    char text[400] = {};
    ASSERT_EQ(1, GetCellText(0, 4, text, 0));
    EXPECT_STREQ("third", text) << "the selected line moved down one";
    EXPECT_GE(S().nLastLine, 19);

    // The selected column 2 is 0.8 wide, so the new one gets 0.4 and goes in at index 3; the 0.6
    // moves to index 4, over the 0.0 there. The floats can be compared exactly because halving one
    // loses no digits.
    S().fRightColWidth = {1.0f, 1.0f, 0.8f, 0.6f, 0.0f};
    S().nSelKind = SEL_COLUMN;
    S().nSelColSide = 1;
    S().nSelColIndex = 2;
    Command(CMD_INSERTLINE);
    // A column of half the selected one's width stands just outside it.
    EXPECT_EQ((std::array<float, 5>{1.0f, 1.0f, 0.8f, 0.4f, 0.6f}), S().fRightColWidth);
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ(-1, S().nSelColSide);
}

} // namespace
