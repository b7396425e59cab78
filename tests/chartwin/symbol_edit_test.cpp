// Adding, deleting and undoing symbols: the add's own date arithmetic, the renumbering of
// a deletion, the one-pass Delete against one deletion at a time, and the undo's mends.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "chartwin/selection.h"
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "shell/commands.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"

#include <cstring>
#include <random>

namespace {

// The inputs are an offset o, a span in days, a width w and the minutes m of a working day, and
// the branches depend on v = o x span. Hours are v x 24 / w, and minutes v x m / w, all in integer
// division, until v reaches the two limits named in the rows.
TEST(AddSymbolOffset, TheAddKeepsItsOwnArithmetic) {
    // w = 7728, a working day of 8:00 to 17:00 (m = 540).
    const struct {
        // The pairs 3561/3562 and 4544/4545 straddle a limit. 365 x 3561 = 1,299,765, so minutes
        // are 1,299,765 x 540 / 7728 = 90822. One more unit gives v = 1,300,130, where the
        // division comes first: 168 whole days x 540 = 90720, fewer minutes than before. Past the
        // second limit 83,000,790 / 7728 = 10740, and 10740 x 24 + 12 = 257772 hours.
        int32_t span, o, hours, minutes;
    } rows[] = {
        {365, 0, 0, 0},
        {365, 50, 56, 1275},
        {365, 3561, 4036, 90822},      // v below 1,300,000: the fine minute rule
        {365, 3562, 4037, 90720},      // from 1,300,000 on: the coarse one
        {18262, 4544, 257709, 5797980},
        {18262, 4545, 257772, 5799600}, // v from 83,000,000 on: (v / w) x 24 + 12
    };
    for (const auto& r : rows) {
        const AddOffset got = AddSymbolOffset(r.o, r.span, 7728, 540);
        EXPECT_EQ(r.hours, got.hours) << r.span << " " << r.o;
        EXPECT_EQ(r.minutes, got.minutes) << r.span << " " << r.o;
    }
    EXPECT_EQ(AddSymbolOffset(10, 365, 1, 540).hours, AddSymbolOffset(10, 365, 0, 540).hours) << "w 0 counts as 1";
    // Products past 32 bits wrap as the original's did, without undefined behaviour.
    (void)AddSymbolOffset(0x7FFF, 0x7FFFFFFF, 1, 1440);
}

// A chart with the symbols of one line at days 1..n, for the model tests.
class SymbolEdit : public kit::ChartTest {
protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        S().nLinesPerPage = 20;
        S().nCurPage = 1;
        kit::ChartBuilder().Lines(19);
    }
    // Turns a line and a position on it into the symbol's number, the index into lpSym1 and
    // lpSym2. Positions shift when a symbol is deleted, so a number is looked up again after each
    // change.
    int32_t symAt(int line, int pos) {
        LockChartBlocks();
        return SymbolAt(S(), line, pos);
    }
    // The block pointer may be read before symAt takes its lock, so the blocks must already be
    // locked when this is called.
    SYM2& sym2(int line, int pos) { return S().lpSym2[symAt(line, pos)]; }
    // This is the last position, not a count: five symbols give 4.
    int lastSym(int line) {
        LockChartBlocks();
        return S().lpTaskLines[line].nLastSym;
    }
    // Writes the selection straight into the chart without checking it, so tests can list
    // positions in disorder or ones that do not exist. nSelSymLast is the index of the last entry,
    // hence size - 1.
    void list(std::vector<std::pair<int, int>> entries) {
        SCHED& s = S();
        s.nSelSymLast = static_cast<int16_t>(entries.size() - 1);
        for (size_t i = 0; i < entries.size(); ++i) {
            s.aSelSymLine[i] = static_cast<int16_t>(entries[i].first);
            s.aSelSymIndex[i] = static_cast<int16_t>(entries[i].second);
        }
        s.nSelKind = SEL_SYMBOL;
    }
};

// Position 2 of five is deleted, so 3 and 4 move down to 2 and 3. The connectors and links are
// laid so that one of each points past the gap and must be lowered, while the other points at the
// deleted symbol and must be cut.
TEST_F(SymbolEdit, DeletingRenumbersConnectorsAndLinks) {
    kit::ChartBuilder b;
    b.Symbols(3, 5).Connector(3, 0, 3, 4).Connector(3, 1, 2, 5);
    b.Symbol(7, {1});
    b.Symbol(7, {2});
    b.Link(7, 0, 3, 4, 2).Link(7, 1, 3, 2, 3);
    // The number is taken while position 2 still names this symbol; its text, size and own link
    // are set so the undo has something to bring back.
    const int32_t deleted = symAt(3, 2);
    SetSymbolText(deleted, "gone");
    S().lpSym2[deleted].fSymSize = 2.5f;
    b.Link(3, 2, 9, 0, 1);
    LockChartBlocks();
    DeleteSymbol(3, 2);
    EXPECT_EQ(3, lastSym(3));
    EXPECT_EQ(2, sym2(3, 0).nNextSym) << "0 -> 3 now reaches 2";
    EXPECT_EQ(-1, sym2(3, 1).nNextSym) << "1 -> 2 is removed";
    // A removed connector loses its style along with its target, whereas a cut link below keeps
    // its style.
    EXPECT_EQ(-1, sym2(3, 1).nNextStyle);
    EXPECT_EQ(3, sym2(7, 0).nLink1Sym) << "the link to 4 names 3";
    EXPECT_EQ(2, sym2(7, 0).nLink1Style);
    EXPECT_EQ(-1, sym2(7, 1).nLink1Line);
    EXPECT_EQ(-1, sym2(7, 1).nLink1Sym);
    EXPECT_EQ(3, sym2(7, 1).nLink1Style) << "styles are kept";
    EXPECT_EQ(UNDO_SYMBOLDELETE, S().nUndoKind);
    // Undo: back at its date position with its text, size, entry and own link.
    const int32_t before = S().nLastSymbol;
    UndoSymbolDelete();
    EXPECT_EQ(before + 1, S().nLastSymbol) << "a new number";
    EXPECT_EQ(4, lastSym(3));
    LockChartBlocks();
    const int32_t back = symAt(3, 2);
    // The symbol of day 3 returns between days 2 and 4, which is position 2 again, and the line's
    // last position grows back from 3 to 4.
    EXPECT_EQ(3, S().lpSym1[back].lSymDayNo);
    EXPECT_FLOAT_EQ(2.5f, S().lpSym2[back].fSymSize);
    EXPECT_EQ(9, S().lpSym2[back].nLink1Line);
    EXPECT_EQ(-1, sym2(7, 1).nLink1Line) << "the link cut by the delete stays cut";
    EXPECT_EQ(-1, S().nUndoKind);
    EXPECT_EQ(1, S().bModified);
}

// Positions 1, 2, 3, 5 and 6 of 0 to 7 are listed out of order. What remains is 0, 4 and 7, the
// symbols of days 1, 5 and 8. If an entry were applied after the positions had shifted, a
// different set of days would be left.
TEST_F(SymbolEdit, DeleteRemovesEveryListedSymbolAndUndoesTheLowest) {
    kit::ChartBuilder().Symbols(3, 8);
    list({{3, 5}, {3, 1}, {3, 6}, {3, 2}, {3, 3}});
    LockChartBlocks();
    DeleteSelectedSymbols();
    EXPECT_EQ(2, lastSym(3));
    LockChartBlocks();
    EXPECT_EQ(1, S().lpSym1[symAt(3, 0)].lSymDayNo);
    EXPECT_EQ(5, S().lpSym1[symAt(3, 1)].lSymDayNo);
    EXPECT_EQ(8, S().lpSym1[symAt(3, 2)].lSymDayNo);
    UndoSymbolDelete();
    EXPECT_EQ(3, lastSym(3));
    LockChartBlocks();
    EXPECT_EQ(2, S().lpSym1[symAt(3, 1)].lSymDayNo) << "only the lowest deleted comes back";
}

// Positions 0 to 34 go and 35 to 39 stay, so the last position is 4 and the first symbol left is
// that of day 36.
TEST_F(SymbolEdit, ThirtyFiveListedSymbolsOfOneLineAllGo) {
    kit::ChartBuilder().Symbols(3, 40);
    std::vector<std::pair<int, int>> entries;
    for (int p = 0; p < 35; ++p) entries.push_back({3, p});
    list(entries);
    LockChartBlocks();
    DeleteSelectedSymbols();
    EXPECT_EQ(4, lastSym(3));
    LockChartBlocks();
    EXPECT_EQ(36, S().lpSym1[symAt(3, 0)].lSymDayNo);
}

TEST_F(SymbolEdit, SymbolsListedOnAnotherPageStay) {
    kit::ChartBuilder().Lines(39).Symbols(25, 3);
    list({{25, 0}, {25, 1}});
    LockChartBlocks();
    DeleteSelectedSymbols();
    EXPECT_EQ(2, lastSym(25));
    EXPECT_EQ(-1, S().nUndoKind);
}

// A refused undo must change nothing, so the whole chart is compared before and after, and the
// undo kind must survive for another try.
TEST_F(SymbolEdit, UndoIntoAFullLineShowsMessage18AndKeepsTheUndo) {
    kit::ChartBuilder().Symbols(3, 3);
    LockChartBlocks();
    DeleteSymbol(3, 1);
    // The deletion left two symbols; 126 more make 128, the most a line holds, with last position
    // 127.
    kit::ChartBuilder().Symbols(3, 126);
    ASSERT_EQ(127, lastSym(3));
    const kit::Snapshot before = kit::CaptureChart();
    kit::ExpectMessage(18, kit::Icon::Stop, S().hwndChart);
    UndoSymbolDelete();
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    EXPECT_EQ(UNDO_SYMBOLDELETE, S().nUndoKind) << "the undo is still offered";
}

TEST_F(SymbolEdit, UndoForALineThatIsGoneIsDropped) {
    kit::ChartBuilder().Symbols(15, 3);
    LockChartBlocks();
    DeleteSymbol(15, 1);
    S().nLastLine = 9;
    const kit::Snapshot before = kit::CaptureChart();
    UndoSymbolDelete();
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    EXPECT_EQ(-1, S().nUndoKind);
    S().nLastLine = 19;
}

TEST_F(SymbolEdit, BadReferencesAreSkippedNotFollowed) {
    kit::ChartBuilder().Symbols(3, 4);
    LockChartBlocks();
    S().lpTaskLines[4].nLastSym = 999;
    S().lpTaskLines[5].nLastSym = -5;
    S().lpSymMap[3].aSymbolNo[3] = 123456; // a number past nLastSymbol
    sym2(3, 0).nLink1Line = 9000;
    sym2(3, 0).nLink1Sym = -3;
    sym2(3, 1).nNextSym = 200;
    list({{3, 200}, {-4, 1}, {9000, 0}, {3, 1}, {4, 0}, {5, 0}});
    DeleteSelectedSymbols();
    EXPECT_EQ(2, lastSym(3));
    // These calls carry no expectation of their own; with a count of 999, a position past the end
    // or a line past the end, they have to return without following the index.
    DeleteSymbol(4, 0);
    DeleteSymbol(3, 127);
    DeleteSymbol(9000, 0);
    UndoSymbolDelete();
}

TEST_F(SymbolEdit, DamagedGeometryIsHarmless) {
    kit::ChartBuilder().Symbols(3, 4);
    SCHED& s = S();
    for (int32_t span : {0, 0x7FFFFFFF})
        for (int32_t o : {0, 1, 5000, 0x7FFF}) (void)AddSymbolOffset(o, span, 0, 1440);
    // Equal edges make the date area zero wide, and the span is the largest 32-bit value. The add
    // must still report success with 1.
    s.nDateRight = s.nDateLeft;
    s.lSpanDays = 0x7FFFFFFF;
    s.Select_LineNo = 3;
    bConnectNextSymbol = 0;
    ASSERT_TRUE(GrowSymbols());
    LockChartBlocks();
    EXPECT_EQ(1, AddSymbolAtMouse());
    s.nLinesPerPage = 0;
    list({{3, 0}});
    DeleteSelectedSymbols();
    s.nLinesPerPage = 20;
    s.nCurPage = 99; // a page past the end
    DeleteSelectedSymbols();
    // Four symbols and the added one give last position 4, so neither the page of no lines nor
    // page 99 let a deletion through.
    EXPECT_EQ(4, lastSym(3));
}

// The Delete command's one pass equals the one-at-a-time deletion on random charts.
TEST_F(SymbolEdit, OnePassEqualsOneAtATime) {
    std::mt19937 rng(30);
    for (int round = 0; round < 25; ++round) {
        kit::ScopedChart a, b;
        std::vector<std::pair<int, int>> entries;
        for (kit::ScopedChart* c : {&a, &b}) {
            SCHED& s = c->MakeCurrent();
            // Both charts draw from a generator seeded with the round number, so they are built
            // alike. The number and order of draws must therefore stay the same for a and b until
            // the chart is complete.
            std::mt19937 r(static_cast<unsigned>(round));
            s.nLinesPerPage = 10;
            s.nCurPage = 1;
            kit::ChartBuilder builder;
            builder.Lines(14);
            for (int line = 0; line <= 14; ++line) {
                const int n = static_cast<int>(r() % 8);
                for (int i = 0; i < n; ++i) builder.Symbol(line, {static_cast<int32_t>(i + 1)});
            }
            for (int k = 0; k < 30; ++k) {
                const int line = static_cast<int>(r() % 15), target = static_cast<int>(r() % 15);
                LockChartBlocks();
                const int n = LastSymbolPosition(s.lpTaskLines[line]), m = LastSymbolPosition(s.lpTaskLines[target]);
                // A line without symbols offers no position to draw, and % (n + 1) would divide by
                // zero for n = -1.
                if (n < 0 || m < 0) continue;
                const int pos = static_cast<int>(r() % (n + 1)), tp = static_cast<int>(r() % (m + 1));
                if (r() % 2) builder.Link(line, pos, target, tp, static_cast<int>(r() % 4));
                else if (pos < n) builder.Connector(line, pos, pos + 1 + static_cast<int>(r() % (n - pos)), 1);
            }
            // The deletion list is drawn once, from a, after its chart is finished, so these extra
            // draws can't make b differ. Lines run to 11 while the page ends at 9, which mixes in
            // entries the command must ignore; repeated entries can occur too.
            if (c == &a) {
                entries.clear();
                LockChartBlocks();
                for (int k = 0; k < 12; ++k) {
                    const int line = static_cast<int>(r() % 12);
                    const int n = LastSymbolPosition(s.lpTaskLines[line]);
                    if (n >= 0) entries.push_back({line, static_cast<int>(r() % (n + 1))});
                }
            }
        }
        if (entries.empty()) continue;
        // a: the command's one pass.
        SCHED& sa = a.MakeCurrent();
        sa.nSelSymLast = static_cast<int16_t>(entries.size() - 1);
        for (size_t i = 0; i < entries.size(); ++i) {
            sa.aSelSymLine[i] = static_cast<int16_t>(entries[i].first);
            sa.aSelSymIndex[i] = static_cast<int16_t>(entries[i].second);
        }
        LockChartBlocks();
        DeleteSelectedSymbols();
        const kit::Snapshot onePass = kit::CaptureChart();
        const SymbolUndo undoA = ReadSymbolUndo(sa);
        // b: each listed position of each page line, highest first, one at a time.
        SCHED& sb = b.MakeCurrent();
        LockChartBlocks();
        for (int line = 0; line <= 9; ++line) {
            std::vector<int> ps;
            for (const auto& [l, p] : entries)
                if (l == line) ps.push_back(p);
            std::sort(ps.begin(), ps.end());
            // Deleting a listed position twice would take the symbol that moved into its place.
            // Entries 5, 3, 5 become 3, 5 and are deleted as 5, then 3, so the lower position is
            // still valid when its turn comes.
            ps.erase(std::unique(ps.begin(), ps.end()), ps.end());
            for (auto it = ps.rbegin(); it != ps.rend(); ++it) DeleteSymbol(line, *it);
        }
        const kit::Snapshot oneByOne = kit::CaptureChart();
        const SymbolUndo undoB = ReadSymbolUndo(sb);
        EXPECT_SAME_CHART(oneByOne, onePass) << "round " << round;
        // The last single deletion is the lowest listed position of the last affected line, and
        // the one pass must leave the same undo record, byte for byte.
        EXPECT_EQ(0, std::memcmp(&undoA, &undoB, sizeof undoA)) << "round " << round;
        EXPECT_EQ(sb.nUndoKind, sa.nUndoKind);
    }
}

// Through the program: the Delete and Undo commands and the 128-symbol limit of the add.
class SymbolCommands : public kit::ChartHarness {};

TEST_F(SymbolCommands, DeleteAndUndoThroughTheCommands) {
    // The symbols fall on February 3, 6, 9, 12 and 15, so positions 1 and 3 are the 6th and the
    // 12th.
    Open([](SCHED&) {
        kit::ChartBuilder b;
        for (int d = 1; d <= 5; ++d) b.Symbol(3, Dated(2, d * 3, 1991));
    });
    const auto before = capture();
    // Shift adds to the selection, so two presses leave two entries, with last index 1.
    for (int p : {1, 3}) press(ptSymbol(3, p), MK_SHIFT);
    ASSERT_EQ(1, S().nSelSymLast);
    Command(CMD_DELETE);
    auto state = capture();
    EXPECT_EQ(-1, S().nSelKind);
    EXPECT_EQ("", state["selected symbols"]);
    SCHED& s = S();
    LockChartBlocks();
    EXPECT_EQ(2, s.lpTaskLines[3].nLastSym);
    Command(CMD_UNDO);
    SCHED& t = S();
    LockChartBlocks();
    EXPECT_EQ(3, t.lpTaskLines[3].nLastSym) << "the lower one is back";
    // Undo restores the lower of the two deleted positions, recognised by its day, the 6th.
    EXPECT_EQ(6, t.lpSym1[SymbolAt(t, 3, 1)].nSymDay);
    (void)before;
}

TEST_F(SymbolCommands, TheAddFillsALineTo128AndTheNextShowsMessage18) {
    Open([](SCHED&) {
        kit::ChartBuilder b;
        // Symbols may share a date; 127 of them leave exactly one free position on the line.
        for (int i = 0; i < 127; ++i) b.Symbol(3, Dated(12, 1, 1991));
    });
    const int x = xOfDate(3, 15, 1991);
    auto add = [&] {
        press(ptOnLine(3, xOfDate(2, 1, 1991)));
        dragTo(ptOnLine(3, x), 9);
        release();
    };
    add();
    SCHED& s = S();
    LockChartBlocks();
    EXPECT_EQ(127, s.lpTaskLines[3].nLastSym);
    // Read after the successful add, so the difference below belongs to the refused one alone.
    const int32_t numbers = s.nLastSymbol;
    kit::ExpectMessage(18, kit::Icon::Stop, S().hwndChart);
    add();
    SCHED& t = S();
    LockChartBlocks();
    EXPECT_EQ(127, t.lpTaskLines[3].nLastSym);
    EXPECT_EQ(numbers + 1, t.nLastSymbol) << "a refused add still takes a number";
}

} // namespace
