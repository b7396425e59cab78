/*
 * Checks how cell and symbol texts are stored, read, cut and removed. A text lives in a heap, and
 * its line or symbol record holds only an offset and a length. A new text that fits overwrites the
 * old bytes, while a longer one goes to the end of the heap and leaves the old bytes unused. Cell
 * texts have one heap per column and side, whereas symbol texts share a single one. The tests
 * therefore look at the record and the heap's fill level as well as at the text read back.
 */
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/invariants.h"
#include "tests/kit/snapshot.h"
#include "tests/kit/sweep.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextStore : kit::ChartTest {
    // Stores a text the way callers do: from a writable copy.
    int Set(int column, int line, std::string text, int side = 0) {
        return SetCellText(column, line, text.data(), side);
    }
    std::string Get(int column, int line, int side = 0) {
        // The marker shows up in the comparison if the call returns 1 without writing, which
        // matters most where an empty text is expected.
        char buffer[kCellTextBuffer] = "<untouched>";
        EXPECT_EQ(1, GetCellText(column, line, buffer, side));
        return buffer;
    }
    std::string GetSym(int32_t sym) {
        char buffer[kSymbolTextBuffer];
        EXPECT_EQ(1, GetSymbolText(sym, buffer));
        return buffer;
    }
    TASKLINE& Line(int n) { return S().lpTaskLines[n]; }
};

TEST(StripLineEnd, RemovesTrailingLineEndsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"x\r\n", "x"}, {"ab\n\r\n", "ab"}, {"a\rb\r", "a\rb"}, {"\r\n", "\r\n"}, {"\n", "\n"},
        {"\n\n\r", "\n\n\r"}, {"", ""}, {"x", "x"}, {"x\n", "x"}, {"no end", "no end"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        // Stripping moves the terminating zero and cannot change the size of the std::string, so
        // the result is compared through c_str(). Line ends inside a text stay, and a text of
        // nothing but line ends is left whole.
        StripLineEnd(text.data());
        EXPECT_STREQ(c.out, text.c_str()) << testing::PrintToString(std::string(c.in));
    }
}

TEST_F(TextStore, ShorterTextIsWrittenInPlaceLongerOneIsAppended) {
    ASSERT_EQ(1, Set(2, 3, "abc", 1));
    // The heaps of the right side follow the five of the left, so column 2 on the right is element
    // 7.
    const int e = 5 + 2;
    const int32_t off = Line(3).lRightTextOff[2];
    EXPECT_EQ(1, off); // byte 0 of a heap is never used
    EXPECT_EQ(3, S().ColumnTextLen[e]);

    ASSERT_EQ(1, Set(2, 3, "ab", 1));
    // "ab" fits in the three bytes of "abc", so the offset stays and the heap does not shrink.
    EXPECT_EQ(off, Line(3).lRightTextOff[2]);
    EXPECT_EQ(2, Line(3).nRightTextLen[2]);
    EXPECT_EQ(3, S().ColumnTextLen[e]);
    EXPECT_EQ("ab", Get(2, 3, 1));

    const int32_t before = S().ColumnTextLen[e];
    ASSERT_EQ(1, Set(2, 3, "abcd", 1));
    // Four characters no longer fit. The recorded length is now 2, and the text goes behind the
    // three used bytes, to offset 4, which brings the heap to 7.
    EXPECT_EQ(before + 1, Line(3).lRightTextOff[2]);
    EXPECT_EQ(4, Line(3).nRightTextLen[2]);
    EXPECT_EQ(before + 4, S().ColumnTextLen[e]);
    EXPECT_EQ("abcd", Get(2, 3, 1));
    kit::CheckChartInvariants();
}

TEST_F(TextStore, EmptyTextRemovesTheCellText) {
    ASSERT_EQ(1, Set(0, 4, "task"));
    const int32_t used = S().ColumnTextLen[0];
    ASSERT_TRUE(IsLineUsed(Line(4)));
    ASSERT_EQ(1, Set(0, 4, ""));
    EXPECT_EQ(-1, Line(4).lLeftTextOff[0]);
    EXPECT_EQ(0, Line(4).nLeftTextLen[0]);
    // Removal clears only the reference; the bytes of "task" stay counted in the heap.
    EXPECT_EQ(used, S().ColumnTextLen[0]);
    EXPECT_FALSE(IsLineUsed(Line(4)));
    EXPECT_EQ("", Get(0, 4));
}

TEST_F(TextStore, LongTextIsCutTo399Characters) {
    std::string text;
    for (int i = 0; i < 450; ++i) text += static_cast<char>('a' + i % 26);
    ASSERT_EQ(1, Set(4, 0, text));
    EXPECT_EQ(399, Line(0).nLeftTextLen[4]);
    EXPECT_EQ(text.substr(0, 399), Get(4, 0));
}

TEST_F(TextStore, LineEndsAreStrippedUnlessTheTextIsOnlyLineEnds) {
    struct Case {
        const char* in;
        const char* stored;
    } cases[] = {{"x\r\n", "x"}, {"\r\n", "\r\n"}, {"\n", "\n"}};
    int line = 0;
    for (const auto& c : cases) {
        std::string text = c.in;
        // Called directly and not through Set, whose private copy would hide the change made to
        // the caller's text.
        ASSERT_EQ(1, SetCellText(1, line, text.data(), 0));
        EXPECT_STREQ(c.stored, text.c_str()) << "the caller's text is stripped too";
        EXPECT_EQ(c.stored, Get(1, line));
        ++line;
    }
}

TEST_F(TextStore, ArgumentsOutOfRangeStoreNothingAndReturnZero) {
    const kit::Snapshot before = kit::CaptureChart();
    // The first line past the allocated ones. Columns run from 0 to 4, and a side must be 0 or 1
    // when storing.
    const int beyond = S().nLineCapacity + 1;
    EXPECT_EQ(0, Set(0, beyond, "x"));
    EXPECT_EQ(0, Set(0, -1, "x"));
    EXPECT_EQ(0, Set(5, 0, "x"));
    EXPECT_EQ(0, Set(-1, 0, "x"));
    EXPECT_EQ(0, Set(0, 0, "x", 2));
    EXPECT_EQ(0, Set(0, 0, "x", -1));
    EXPECT_SAME_CHART(before, kit::CaptureChart());

    char buffer[kCellTextBuffer] = "untouched";
    EXPECT_EQ(0, GetCellText(0, beyond, buffer, 0));
    EXPECT_EQ(0, GetCellText(0, 0, buffer, 2));
    EXPECT_EQ(0, GetCellText(5, 0, buffer, 0));
    EXPECT_STREQ("untouched", buffer);
    // A side below 0 reads the left cell.
    ASSERT_EQ(1, Set(3, 2, "left"));
    // Reading is more lenient than storing here: side -1 is refused by SetCellText above.
    EXPECT_EQ("left", Get(3, 2, -1));
}

TEST_F(TextStore, DamagedReferencesReadAsEmptyText) {
    ASSERT_EQ(1, Set(0, 1, "abc"));
    LockChartBlocks();
    // The heap holds three bytes, at offsets 1 to 3. Offset 1 with length 4 would end at byte 4,
    // one too far, and offset 0 names the byte that is never used.
    struct Case {
        int32_t off;
        int16_t len;
    } cases[] = {{0, 2}, {1, 4}, {-7, 3}, {2, -1}, {1, 0}, {1 << 30, 5}, {3, 400}};
    for (const auto& c : cases) {
        Line(1).lLeftTextOff[0] = c.off;
        Line(1).nLeftTextLen[0] = c.len;
        EXPECT_EQ("", Get(0, 1)) << c.off << " " << c.len;
    }
    // A damaged reference is never overwritten in place: the new text is appended.
    Line(1).lLeftTextOff[0] = 1 << 30;
    Line(1).nLeftTextLen[0] = 50;
    ASSERT_EQ(1, Set(0, 1, "new"));
    // The recorded length of 50 would have room for "new", but its offset lies outside the heap,
    // so the text goes right behind byte 3.
    EXPECT_EQ(4, Line(1).lLeftTextOff[0]);
    EXPECT_EQ("new", Get(0, 1));
    UnlockChartBlocks();
}

TEST_F(TextStore, SymbolTextsAreCutTo179AndKeepTheirLineEnds) {
    kit::ChartBuilder().Symbols(0, 3);
    const std::string t179(179, 'q');
    ASSERT_EQ(1, SetSymbolText(0, t179.c_str()));
    EXPECT_EQ(t179, GetSym(0));
    // The text has 180 characters; the last one, the only "s", must be gone.
    ASSERT_EQ(1, SetSymbolText(1, (std::string(179, 'r') + "s").c_str()));
    EXPECT_EQ(std::string(179, 'r'), GetSym(1));
    EXPECT_EQ(179, S().lpSym2[1].nSymTextLen);
    ASSERT_EQ(1, SetSymbolText(2, "end\r\n"));
    EXPECT_EQ("end\r\n", GetSym(2));

    // Shorter in place, longer appended, empty removed.
    const int32_t off = S().lpSym2[0].nSymTextOff;
    ASSERT_EQ(1, SetSymbolText(0, "short"));
    EXPECT_EQ(off, S().lpSym2[0].nSymTextOff);
    const int32_t last = S().nSymTextLast;
    ASSERT_EQ(1, SetSymbolText(2, "a longer text"));
    // The five bytes of "end\r\n" are too few for 13 characters. nSymTextLast is the index of the
    // last used byte, so the new text starts one after it.
    EXPECT_EQ(last + 1, S().lpSym2[2].nSymTextOff);
    ASSERT_EQ(1, SetSymbolText(1, ""));
    EXPECT_EQ(-1, S().lpSym2[1].nSymTextOff);
    EXPECT_EQ(0, S().lpSym2[1].nSymTextLen);
    EXPECT_EQ("", GetSym(1));

    // A number out of range reads symbol 0 and stores nothing.
    EXPECT_EQ("short", GetSym(3));
    EXPECT_EQ("short", GetSym(-1));
    EXPECT_EQ(0, SetSymbolText(3, "x"));
    EXPECT_EQ(0, SetSymbolText(-1, "x"));
    kit::CheckChartInvariants();
}

TEST_F(TextStore, SymbolTextHeapPasses32KBytes) {
    kit::ChartBuilder b;
    for (int i = 0; i < 200; ++i) b.Symbol(i / 100, {});
    for (int i = 0; i < 200; ++i) {
        std::string text(179, static_cast<char>('A' + i % 26));
        // The digit and the letter repeat with different periods, so texts less than 130 symbols
        // apart differ and a wrong offset is noticed.
        text[0] = static_cast<char>('0' + i % 10);
        ASSERT_EQ(1, SetSymbolText(i, text.c_str())) << i;
    }
    // The last byte is at 35799, beyond the 32767 a signed 16-bit offset can hold. The first
    // symbol text starts at byte 0, unlike cell texts.
    EXPECT_EQ(200 * 179 - 1, S().nSymTextLast);
    for (int i = 0; i < 200; ++i) {
        std::string want(179, static_cast<char>('A' + i % 26));
        want[0] = static_cast<char>('0' + i % 10);
        ASSERT_EQ(want, GetSym(i)) << i;
    }
    kit::CheckChartInvariants();
}

TEST_F(TextStore, FailedGrowthKeepsTheOldText) {
    kit::ChartBuilder().Symbols(2, 1);
    ASSERT_EQ(1, Set(1, 2, "old", 1));
    ASSERT_EQ(1, SetSymbolText(0, "old"));
    UnlockChartBlocks();
    const kit::Snapshot before = kit::CaptureChart();
    // The new text is longer than "old", so the heap must grow and the request fails.
    // FailureReached shows that the 0 came from there and not from a refused argument.
    kit::ArmFailure(1);
    EXPECT_EQ(0, Set(1, 2, "longer text", 1));
    EXPECT_TRUE(kit::FailureReached());
    kit::ArmFailure(1);
    EXPECT_EQ(0, SetSymbolText(0, "longer text"));
    EXPECT_TRUE(kit::FailureReached());
    kit::DisarmFailure();
    // Text operations leave the blocks locked, so they are unlocked again to take both snapshots
    // in the same state.
    UnlockChartBlocks();
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    EXPECT_EQ("old", Get(1, 2, 1));
    EXPECT_EQ("old", GetSym(0));
}

TEST_F(TextStore, TextOperationsLockTheBlocksAndMakeTheChartCurrent) {
    SCHED& s = S();
    UnlockChartBlocks();
    ASSERT_EQ(1, Set(0, 0, "x"));
    EXPECT_EQ(1, s.bBlocksLocked);
    UnlockChartBlocks();
    UnlockCurrentChart();
    char buffer[kCellTextBuffer];
    ASSERT_EQ(1, GetCellText(0, 0, buffer, 0));
    EXPECT_STREQ("x", buffer);
    EXPECT_EQ(1, bChartLocked);
    // Read through lpSched and not through s, which was obtained before the chart was unlocked and
    // may no longer point at the record.
    EXPECT_EQ(1, lpSched->bBlocksLocked);
    UnlockChartBlocks();
}

} // namespace
