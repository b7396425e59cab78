/*
 * Pins down the Windows-like basics that the rest of the program builds on: typed handles,
 * half-open rectangles, ANSI string calls and a clock that tests can set. The tests are
 * independent, but the clock is shared state, so the test that sets it also clears it.
 */
#include "platform/base.h"

#include <gtest/gtest.h>

TEST(Handles, AreDistinctTypesAndZeroIsNone) {
    static_assert(!std::is_convertible_v<HWND, HGLOBAL>);
    // A plain integer must not turn into a handle by itself; HWND w(5) below has to be explicit.
    static_assert(!std::is_convertible_v<uint32_t, HWND>);
    HWND none = 0;
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    HWND w(5);
    EXPECT_TRUE(static_cast<bool>(w));
    EXPECT_NE(w, none);
}

TEST(Rects, PtInRectLeavesOutRightAndBottom) {
    RECT r{10, 20, 30, 40};
    struct Case {
        POINT pt;
        BOOL inside;
    } cases[] = {{{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 25}, FALSE}, {{15, 40}, FALSE},
                 {{9, 25}, FALSE}, {{15, 19}, FALSE}};
    for (auto& c : cases) EXPECT_EQ(c.inside, PtInRect(&r, c.pt)) << c.pt.x << "," << c.pt.y;
    // A negative amount shrinks: left 10-2=8 and right 30+2=32, but top 20+3=23 and bottom
    // 40-3=37.
    InflateRect(&r, 2, -3);
    EXPECT_EQ(8, r.left);
    EXPECT_EQ(23, r.top);
    EXPECT_EQ(32, r.right);
    EXPECT_EQ(37, r.bottom);
}

TEST(Strings, LstrcmpiFoldsAnsiLetters) {
    EXPECT_EQ(0, lstrcmpi("KV400", "kv400"));
    EXPECT_EQ(0, lstrcmpi("\xC4pfel", "\xE4PFEL")); // A and a with diaeresis
    // These two codes differ by 0x20 just as the letter pairs do, so folding the whole range by
    // that offset would wrongly make them equal.
    EXPECT_NE(0, lstrcmpi("\xD7", "\xF7"));          // multiplication and division signs
    EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
    EXPECT_GT(lstrcmpi("abcd", "ABC"), 0);
    EXPECT_EQ(0, lstrcmpi(nullptr, ""));
    char buf[4];
    lstrcpyn(buf, "abcdef", sizeof buf);
    EXPECT_STREQ("abc", buf);
}

// The minus sign counts towards a zero-padded width: -5 under %03d gives -05, not -005.
TEST(Strings, WsprintfSubset) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {wsprintfString("%d|%i|%u", -12, 7, 40000u), "-12|7|40000"},
        {wsprintfString("%s-%c", "Error #GR", '3'), "Error #GR-3"},
        {wsprintfString("%x %04x %X", 255u, 10u, 0xABCu), "ff 000a ABC"},
        {wsprintfString("%ld %lu", -70000L, 4000000000UL), "-70000 4000000000"},
        {wsprintfString("%5d|%-4d|%03d", 42, 7, -5), "   42|7   |-05"},
        {wsprintfString("100%%"), "100%"},
        {wsprintfString("Schedule%d", 3), "Schedule3"},
    };
    for (auto& c : cases) EXPECT_EQ(c.want, c.got);
    char buf[64];
    EXPECT_EQ(9, wsprintf(buf, "%s%d", "File", 12345));
    EXPECT_STREQ("File12345", buf);
}

TEST(Clock, TestsSetTodayAndTicks) {
    SetTestClock(LOCALDATE{1997, 3, 14, 9, 30, 0});
    SetTestTickCount(1234);
    LOCALDATE d = GetLocalDate();
    EXPECT_EQ(1997, d.year);
    EXPECT_EQ(3, d.month);
    EXPECT_EQ(14, d.day);
    EXPECT_EQ(1234u, GetTickCount());
    ClearTestClock();
    // The real date varies, so only a lower bound for the year can be checked.
    EXPECT_GE(GetLocalDate().year, 2024);
}
