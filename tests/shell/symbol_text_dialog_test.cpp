// SYMTEXT through "Symbol Text..." (277): one symbol's text, date and time, size and
// placements, checked whole before anything is stored; several symbols' placements.
#include "tests/kit/chart_harness.h"

#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/ui_driver.h"

#include <algorithm>
#include <string>

namespace {

// Control ids of the dialog, handed to the script steps. The placement buttons and the reset box
// have no names here and appear in the scripts as plain numbers.
constexpr int kLine1 = 1500, kLine2 = 1501, kLine3 = 1502, kDate = 1600, kHour = 1601, kMinute = 511;
constexpr int kWeekday = 501, kPreset = 502, kCustom = 503, kChartSize = 510, kFromStart = 514;

// Fixture that reaches a symbol by line and position. Positions follow the dates within a line, so
// a test that may reorder a line keeps the symbol number from SymbolAt to follow one symbol.
class SymbolTextDialog : public kit::ChartHarness {
protected:
    // Line 3: Tuesday 5, Monday 11 and Friday 15 February 1991; line 6: 21 January.
    void OpenSymbols(const std::function<void(SCHED&)>& edit = {}) {
        Open([edit](SCHED& s) {
            kit::ChartBuilder b;
            for (int d : {5, 11, 15}) b.Symbol(3, Dated(2, d, 1991));
            b.Symbol(6, Dated(1, 21, 1991));
            if (edit) edit(s);
        });
    }
    // Locks the blocks before following the block pointer and maps line and position to a symbol
    // number on each call, so the result is whichever symbol stands there now.
    SYM1& sym1(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym1[SymbolAt(s, line, pos)];
    }
    SYM2& sym2(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        return s.lpSym2[SymbolAt(s, line, pos)];
    }
    std::string text(int line, int pos) {
        // Holds 179 characters and the closing zero, the longest text these tests store.
        char buf[180] = {};
        LockChartBlocks();
        GetSymbolText(SymbolAt(S(), line, pos), buf);
        return buf;
    }
    // Selects the symbol (alone) and runs the dialog with the script.
    void select(int line, int pos) {
        click(ptSymbol(line, pos));
        if (S().Select_LineNo < 0) click(ptSymbol(line, pos)); // a click on the selected one ends it
        ASSERT_EQ(line, S().Select_LineNo);
        ASSERT_EQ(pos, S().nSelSymbol);
    }
    // Selection and dialog in one go. Tests that compare the record before and after call select
    // and open themselves, to take their snapshot between the two.
    void run(int line, int pos, kit::DialogScript script) {
        select(line, pos);
        open(std::move(script));
    }
    void open(kit::DialogScript script) {
        // The script is queued before the command is sent: SendMessage returns only once the
        // command has been handled, so the dialog has run and closed by then and the caller can
        // check the record at once.
        kit::ExpectDialog("SYMTEXT", std::move(script));
        SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLTEXT, 0);
    }
    // What differs from `before`, leaving out the modified flag the command sets first.
    std::vector<std::string> changedSince(const State& before) {
        // An empty result means that the refused or cancelled dialog stored nothing in the
        // captured state.
        std::vector<std::string> d = diff(before, capture());
        d.erase(std::remove(d.begin(), d.end(), "bModified"), d.end());
        return d;
    }
    // Builds a script step that sends the dialog a scroll message. The code is captured by value
    // because the step runs later, while the dialog is up.
    static kit::DialogScript::Step spin(UINT code) {
        return [code](HWND dlg) { SendMessage(dlg, WM_VSCROLL, code, 0); };
    }
};

TEST_F(SymbolTextDialog, EmptyLinesCollapseWhenTheLinesAreJoined) {
    OpenSymbols();
    struct Case {
        const char *l1, *l2, *l3, *stored;
    };
    // The cases share one symbol, so each must also replace the text left by the one before. The
    // full three-line text comes last because the reopening after the loop reads it back.
    const Case cases[] = {
        {"a", "", "c", "a\nc"},
        {"", "b", "", "b"},
        {"", "", "c", "c"},
        {"", "", "", ""},
        {"a", "b", "c", "a\nb\nc"},
    };
    for (const Case& c : cases) {
        run(3, 1, kit::DialogScript().SetText(kLine1, c.l1).SetText(kLine2, c.l2).SetText(kLine3, c.l3).Ok());
        EXPECT_EQ(c.stored, text(3, 1)) << c.l1 << "|" << c.l2 << "|" << c.l3;
    }
    // Reopened, the stored lines come back one to a field.
    run(3, 1, kit::DialogScript().ExpectText(kLine1, "a").ExpectText(kLine2, "b").ExpectText(kLine3, "c").Cancel());
}

TEST_F(SymbolTextDialog, TheThirdLineTakesWhatStillFitsSoNothingTypedIsCut) {
    OpenSymbols();
    // The text has room for 179 characters. Two lines of 60 and two line breaks take 122, which
    // leaves 57, so three of the sixty c's find no place.
    const std::string a(60, 'a'), b(60, 'b'), c(60, 'c');
    run(3, 1,
        kit::DialogScript()
            .SetText(kLine1, a + "x") // the first two lines keep 60
            .SetText(kLine2, b)
            .Focus(kLine3)
            .Type(c)
            .ExpectText(kLine1, a)
            .ExpectText(kLine3, std::string(57, 'c'))
            .Ok());
    const std::string stored = text(3, 1);
    EXPECT_EQ(179u, stored.size());
    EXPECT_EQ(a + "\n" + b + "\n" + std::string(57, 'c'), stored);
}

TEST_F(SymbolTextDialog, TwoDigitYearsAreReadInTheirCenturyForTheWeekdayAndTheStoredDate) {
    OpenSymbols();
    struct Case {
        const char* typed;
        const char* weekday;
        int year; // stored on OK
    };
    // The weekday tells the centuries apart: 4 March is a Saturday in 2045 but a Sunday in 1945,
    // and a Sunday in 1951 but a Saturday in 2051. The cases leave open where between 45 and 51
    // the century changes.
    const Case cases[] = {
        {"3/4/45", "Saturday", 2045},
        {"3/4/51", "Sunday", 1951},
        {"3/4/1991", "Monday", 1991},
    };
    for (const Case& c : cases) {
        run(6, 0, kit::DialogScript().SetText(kDate, c.typed).ExpectText(kWeekday, c.weekday).Ok());
        EXPECT_EQ(c.year, sym1(6, 0).nSymYear) << c.typed;
        EXPECT_EQ(3, sym1(6, 0).nSymMonth);
        EXPECT_EQ(4, sym1(6, 0).nSymDay);
    }
    // Not three numbers: no weekday.
    run(6, 0, kit::DialogScript().SetText(kDate, "3/4").ExpectText(kWeekday, "").Cancel());
}

TEST_F(SymbolTextDialog, AnInvalidDateStoresNothing) {
    OpenSymbols();
    select(3, 1);
    // Taken after the selection, so that the clicks do not count as changes.
    const State before = capture();
    kit::ExpectBox("Invalid Date", "Message From Korbo");
    // The text and the placement are acceptable by themselves and would show up if fields were
    // stored one by one. After the refusal the dialog is still open, which is why the script ends
    // with Cancel.
    open(kit::DialogScript().SetText(kLine1, "new text").SetText(kDate, "2/30/1991").Click(1518).Ok().Cancel());
    EXPECT_EQ(std::vector<std::string>{}, changedSince(before));
    EXPECT_EQ("", text(3, 1));
}

TEST_F(SymbolTextDialog, TheHourAndMinuteAreCheckedBeforeAnythingIsStored) {
    OpenSymbols([](SCHED& s) {
        s.bHourly = 1;
        s.bMinutes = 1;
    });
    // 24 is an hour of the day.
    run(3, 1, kit::DialogScript().SetText(kHour, "24").SetText(kMinute, "30").Ok());
    EXPECT_EQ(24, sym1(3, 1).nSymHour);

    // The number of the symbol at position 1. Had the 20th been stored, the 15th would have moved
    // up to this position and the number found here afterwards would differ.
    const int32_t moved = SymbolAt(S(), 3, 1);
    select(3, 1);
    const State before = capture();
    // Two separate OKs raise these boxes, in this order: the first has hour 25, the second a
    // corrected hour of 10 but minute 75. Cancel then closes the dialog without a valid OK in
    // between.
    kit::ExpectBox("Invalid Symbol Hour, Use 0 to 24.  Value entered: 25", "Message from Korbo");
    kit::ExpectBox("Invalid Symbol Minute, Use 0 to 59.  Value entered: 75", "Message from Korbo");
    open(kit::DialogScript()
            .SetText(kLine1, "late")
            .SetText(kDate, "2/20/1991") // would move it behind the 15th
            .Click(1518)
            .SetText(kHour, "25")
            .Ok()
            .SetText(kHour, "10")
            .SetText(kMinute, "75")
            .Ok()
            .Cancel());
    EXPECT_EQ(std::vector<std::string>{}, changedSince(before)) << "text, date, placements and order unchanged";
    EXPECT_EQ(moved, SymbolAt(S(), 3, 1));
    EXPECT_EQ(11, sym1(3, 1).nSymDay);
}

TEST_F(SymbolTextDialog, WithoutHourlyDetailTheTimeFieldsAreOff) {
    OpenSymbols([](SCHED& s) {
        s.bHourly = 1;
        s.bMinutes = 1;
        s.nSymDateFormat = 6;
        s.nWorkStartHour = 8;
        s.nWorkStartMinute = 0;
        kit::ChartBuilder().Symbol(9, Dated(1, 1, 1991)); // the start date, day 1
    });
    // Day 1 at 12:00, the working day starting at 8:00: 240 minutes from the start.
    run(9, 0, kit::DialogScript().ExpectVisible(kFromStart, true).ExpectText(kFromStart, "240").Cancel());
    // The same symbol is reopened with one setting changed at a time. Format 2 hides the minutes
    // from the start while the hour can still be edited.
    S().nSymDateFormat = 2;
    run(9, 0, kit::DialogScript().ExpectVisible(kFromStart, false).ExpectEnabled(kHour, true).Cancel());
    // Format 2 is still set, so the field for the minutes from the start is hidden anyway; new
    // here are the two disabled time fields, the minute among them although bMinutes is still 1.
    S().bHourly = 0;
    run(9, 0,
        kit::DialogScript()
            .ExpectEnabled(kHour, false)
            .ExpectEnabled(kMinute, false)
            .ExpectVisible(kFromStart, false)
            .Cancel());
}

TEST_F(SymbolTextDialog, TheSizeShowsAsPresetCustomOrChartDefault) {
    OpenSymbols();
    struct Case {
        float stored;
        int preset;         // selection of 502
        const char* custom; // text of 503
        UINT chartSize;     // 510
    };
    // Entry 0 of the list means no preset. 1.25 is entry 4; 1.3 is not in the list and appears as
    // a custom value with two decimals; 0 stands for the chart's size.
    const Case cases[] = {
        {1.25f, 4, "", BST_UNCHECKED},
        {1.3f, 0, "1.30", BST_UNCHECKED},
        {0.0f, 0, "", BST_CHECKED},
        {7.0f, 0, "", BST_CHECKED}, // outside 0.1..5.0: the chart's size
    };
    for (const Case& c : cases) {
        // Written straight into the record, because OK in the dialog refuses a size such as 7.0.
        // Cancel leaves the value alone.
        sym2(3, 1).fSymSize = c.stored;
        run(3, 1,
            kit::DialogScript()
                .ExpectSelection(kPreset, c.preset)
                .ExpectText(kCustom, c.custom)
                .ExpectChecked(kChartSize, c.chartSize)
                .Cancel());
    }
}

// The list, the custom value and the chart-size box exclude one another, and the last one used
// decides what OK stores. The spin part starts from the 0 stored by the last case: an empty value
// steps to 0.10, while 4.95 would reach 5.05 and stops at 5.00.
TEST_F(SymbolTextDialog, SizeControlsWorkTogetherAndTheChosenOneIsStored) {
    OpenSymbols();
    struct Case {
        kit::DialogScript script;
        float stored;
    };
    Case cases[] = {
        {kit::DialogScript().Select(kPreset, 6).ExpectChecked(kChartSize, BST_UNCHECKED), 1.75f},
        {kit::DialogScript().SetText(kCustom, "3.3").ExpectSelection(kPreset, 0), 3.3f},
        // A preset clears the custom value; typing one sets the list back to "none".
        {kit::DialogScript().SetText(kCustom, "3.3").Select(kPreset, 1).ExpectText(kCustom, ""), 0.5f},
        {kit::DialogScript().Select(kPreset, 2).Check(kChartSize).ExpectSelection(kPreset, 0), 0.0f},
    };
    // Not const, because the script is moved out of the case. Setting the size to 0 first lets
    // each case begin with the chart's size checked.
    for (Case& c : cases) {
        sym2(3, 1).fSymSize = 0.0f;
        run(3, 1, std::move(c.script).Ok());
        EXPECT_FLOAT_EQ(c.stored, sym2(3, 1).fSymSize);
    }
    // The spin steps the custom value by a tenth within 0.1..5.0.
    run(3, 1,
        kit::DialogScript()
            .Do(spin(SB_LINEUP))
            .ExpectText(kCustom, "0.10")
            .SetText(kCustom, "4.95")
            .Do(spin(SB_LINEUP))
            .ExpectText(kCustom, "5.00")
            .Do(spin(SB_LINEUP))
            .ExpectText(kCustom, "5.00")
            .ExpectChecked(kChartSize, BST_UNCHECKED)
            .Cancel());
}

TEST_F(SymbolTextDialog, ARefusedSizeStoresNothingAndTheDependantsMoveOnce) {
    OpenSymbols([](SCHED& s) { s.bDependencyMode = 1; });
    // The dependant is followed by its number, while the edited symbol can be found by position:
    // the 14th still comes before the dependant, so it stays at 1.
    const int32_t later = SymbolAt(S(), 3, 2); // the 15th depends on the 11th
    const int32_t day = sym1(3, 2).lSymDayNo;
    int32_t dayWhileRefused = 0;
    kit::ExpectBox("Size greater than 5.0 not allowed", "Korbo");
    run(3, 1,
        kit::DialogScript()
            .SetText(kDate, "2/14/1991") // three work days later
            .Check(kChartSize, BST_UNCHECKED)
            .SetText(kCustom, "7.0")
            .Ok()
            .Do([&](HWND) {
                // Reads the record between the refused OK and the accepted one, with the dialog
                // still open. The value is taken out here and compared once the dialog has closed.
                LockChartBlocks();
                dayWhileRefused = S().lpSym1[later].lSymDayNo;
            })
            .SetText(kCustom, "2.0")
            .Ok());
    EXPECT_EQ(day, dayWhileRefused) << "nothing moved while the size was refused";
    EXPECT_EQ(14, sym1(3, 1).nSymDay);
    // Had the refused OK moved the dependant as well, it would stand at day + 6.
    EXPECT_EQ(day + 3, S().lpSym1[later].lSymDayNo) << "moved once by three work days";
    EXPECT_FLOAT_EQ(2.0f, sym2(3, 1).fSymSize);
}

TEST_F(SymbolTextDialog, PlacementsShowTheEffectiveOnesAndResetTakesTheEntrysDefaults) {
    OpenSymbols([](SCHED& s) {
        // The palette entry that supplies the defaults of these symbols. A placement of -1 in a
        // symbol refers to it, so the dialog has to show 2 and 0 from here, not the -1.
        s.aPaletteSymPlace.aShapeTextVPlace()[0] = 2;
        s.aPaletteSymPlace.aShapeDateHPlace()[0] = 0;
    });
    SYM1& a = sym1(3, 1);
    a.nTextVPlace = -1; // the entry's: below
    a.nDateHPlace = -1; // the entry's: left
    a.nTextHPlace = 2;
    a.nDateVPlace = 0;
    run(3, 1,
        kit::DialogScript()
            .ExpectChecked(1517, BST_CHECKED)
            .ExpectChecked(1619, BST_CHECKED)
            .ExpectChecked(1521, BST_CHECKED)
            .ExpectChecked(1615, BST_CHECKED)
            .Click(1515)  // text above
            .Click(1620)  // date centred
            .Ok());
    // The two clicked placements are stored as values of their own in place of -1, and the text's
    // horizontal one keeps its 2.
    EXPECT_EQ(0, sym1(3, 1).nTextVPlace);
    EXPECT_EQ(1, sym1(3, 1).nDateHPlace);
    EXPECT_EQ(2, sym1(3, 1).nTextHPlace);

    // Hides the text and then checks the reset box. The reset wins and writes the entry's values
    // into the symbol, for example 2 for the text's vertical place, rather than going back to -1.
    run(3, 1, kit::DialogScript().Click(1518).Check(201).Ok());
    const PALETTESYMPLACE& p = S().aPaletteSymPlace;
    EXPECT_EQ(p.aShapeTextVPlace()[0], sym1(3, 1).nTextVPlace) << "reset overrides the choice";
    EXPECT_EQ(p.aShapeTextHPlace()[0], sym1(3, 1).nTextHPlace);
    EXPECT_EQ(p.aShapeDateVPlace()[0], sym1(3, 1).nDateVPlace);
    EXPECT_EQ(p.aShapeDateHPlace()[0], sym1(3, 1).nDateHPlace);
}

TEST_F(SymbolTextDialog, ASymbolWithoutADateIsReportedAndItsDateLeftEmpty) {
    OpenSymbols();
    select(3, 1);
    // Cleared only after the selection, which has to click the symbol at its dated place.
    sym1(3, 1).nSymMonth = 0;
    kit::ExpectBox("Problem Processing Symbol", "Message from Korbo");
    open(kit::DialogScript().ExpectText(kDate, "").ExpectText(kHour, "").ExpectText(kWeekday, "").Cancel());
}

TEST_F(SymbolTextDialog, WithSeveralSymbolsListedOkSetsThePlacementsOfAll) {
    // Gives the entry a date placement, so that the unchecked date buttons in the script show that
    // no symbol's placement was loaded.
    OpenSymbols([](SCHED& s) { s.aPaletteSymPlace.aShapeDateVPlace()[0] = 2; });
    click(ptSymbol(3, 0));
    click(ptSymbol(3, 2), MK_SHIFT);
    click(ptSymbol(6, 0), MK_SHIFT);
    ASSERT_EQ(2, S().nSelSymLast);
    sym1(3, 0).nTextVPlace = 1;
    // A copy, not a reference, so that it keeps the values from before the command.
    const SYM1 untouched = sym1(3, 1);
    kit::ExpectDialog("SYMTEXT", kit::DialogScript()
                                     .ExpectText(kLine1, "") // the symbols are not read
                                     .ExpectChecked(1616, BST_UNCHECKED)
                                     .ExpectChecked(1617, BST_UNCHECKED)
                                     .Click(1518)  // text hidden
                                     .Click(1521)  // text right
                                     .Click(1615)  // date above
                                     .Click(1619)  // date left
                                     .Ok());
    SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLTEXT, 0);
    for (auto [line, pos] : {std::pair{3, 0}, std::pair{3, 2}, std::pair{6, 0}}) {
        const SYM1& a = sym1(line, pos);
        EXPECT_EQ(3, a.nTextVPlace) << line << "," << pos;
        EXPECT_EQ(2, a.nTextHPlace);
        EXPECT_EQ(0, a.nDateVPlace);
        EXPECT_EQ(0, a.nDateHPlace);
    }
    EXPECT_EQ(untouched.nTextVPlace, sym1(3, 1).nTextVPlace) << "a symbol not listed keeps its own";
    // OK also ends the selection: the list, the single symbol, the line and the kind all go back
    // to -1.
    EXPECT_EQ(-1, S().nSelSymLast);
    EXPECT_EQ(-1, S().nSelSymbol);
    EXPECT_EQ(-1, S().Select_LineNo);
    EXPECT_EQ(-1, S().nSelKind);
}

} // namespace
