/*
 * Tests the small text formatters and the byte filler. The formatters leave their result in the
 * shared szTextBuf, so it must be read before the next call; FormatDate also takes its input from
 * globals, namely the date, the order and the separator. FillBytes works on the caller's buffer,
 * and its tests watch the bytes beyond the filled part.
 */
#include "core/formatters.h"

#include "core/dates.h"
#include "core/fill_bytes.h"
#include "platform/msgbox.h"
#include "shell/intl.h"
#include "tests/kit/boxes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>

// Orders other than 0, 1 and 2 fall back to month first, and an empty separator simply joins the
// numbers: 3, 4 and 1995 give "341995".
TEST(FormatDate, WritesTheUsersOrderAndSeparator) {
    struct Case {
        int order;
        const char* sep;
        const char* expected;
    } cases[] = {
        {0, "/", "3/4/1995"}, {1, "/", "4/3/1995"}, {2, "/", "1995/3/4"},
        {5, "/", "3/4/1995"}, {-1, "/", "3/4/1995"}, {1, ".", "4.3.1995"},
        {0, "", "341995"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.order);
        nIntlDate = int16_t(k.order);
        std::strcpy(szIntlDateSep, k.sep);
        std::memset(szTextBuf, 'x', sizeof szTextBuf);
        dtShared = DATEREC{3, 4, 1995, 0};
        EXPECT_EQ(0, FormatDate());
        EXPECT_STREQ(k.expected, szTextBuf);
    }
    // The parts are not checked as a date; out-of-range and negative numbers are written as they
    // stand.
    dtShared = DATEREC{-12, 0, -32768, 0};
    nIntlDate = 0;
    std::strcpy(szIntlDateSep, "/");
    FormatDate();
    EXPECT_STREQ("-12/0/-32768", szTextBuf);
    EXPECT_TRUE(MessageBoxLog().empty());
}

// The value is rounded before the zero is dropped, so 0.999 gives "1.00", while -0.5 keeps its
// sign and gives "-.50".
TEST(FormatReal2, TwoDecimalsWithoutALeadingZero) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0.5, ".50"}, {0.05, ".05"}, {0.0, ".00"}, {0.999, "1.00"}, {0.994, ".99"},
        {11.0, "11.00"}, {1234.5, "1234.50"}, {8.5, "8.50"}, {1e100, ""}, {2e77, ""},
        {-0.5, "-.50"}, {-11.0, "-11.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        char buffer[30];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(0, FormatReal2(k.value, buffer));
        EXPECT_STREQ(k.expected, szTextBuf);
        // The text goes to szTextBuf only; the caller's buffer just has its first 20 bytes
        // cleared.
        for (int i = 0; i < 20; ++i) EXPECT_EQ('\0', buffer[i]);
        EXPECT_EQ('x', buffer[20]);
    }
    // 77 digits before the point are 79 digits in all, and still written.
    FormatReal2(2e76, {});
    // 77 digits, the point and two decimals make 80 characters. 2e77 would need 81 and gives an
    // empty text above.
    EXPECT_EQ(80u, std::strlen(szTextBuf));
    // Not a number, and a buffer shorter than 20 bytes.
    char small[4] = {'a', 'b', 'c', 'd'};
    FormatReal2(std::numeric_limits<double>::infinity(), small);
    EXPECT_STREQ("", szTextBuf);
    EXPECT_EQ(0, std::memcmp(small, "\0\0\0\0", 4));
    FormatReal2(std::numeric_limits<double>::quiet_NaN(), {});
    EXPECT_STREQ("", szTextBuf);
}

TEST(FormatInteger, WritesTheDecimalText) {
    for (int v : {0, 7, -1, 32767, -32768}) {
        FormatInteger(int16_t(v));
        EXPECT_EQ(std::to_string(v), szTextBuf);
    }
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST(FillBytes, FillsOnlyCountsFrom1To500) {
    struct Case {
        int count;
        int filled;
    } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {500, 500}, {501, 0}, {70000, 0}};
    // A count over 500 is refused, not cut down: 501 leaves the buffer untouched.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        std::array<unsigned char, 600> buf;
        buf.fill(7);
        FillBytes(buf, 0x1FF, k.count); // the low byte of the value
        for (int i = 0; i < 600; ++i) ASSERT_EQ(i < k.filled ? 0xFF : 7, buf[size_t(i)]) << i;
    }
    // Never past the end of the buffer.
    char small[10];
    std::memset(small, 'a', sizeof small);
    struct {
        char text[8];
        char guard[2];
    } record;
    std::memset(&record, 'g', sizeof record);
    // The size comes from the array, so a permitted count of 200 stops after 8 bytes and the guard
    // keeps its 'g'.
    FillBytes(record.text, 0, 200);
    EXPECT_EQ(0, std::memcmp(record.text, "\0\0\0\0\0\0\0\0", 8));
    EXPECT_EQ('g', record.guard[0]);
    // The size passed is 8 although the array has 10 bytes, and it is the passed size that limits
    // the fill.
    FillBytes(small, sizeof small - 2, 'z', 400);
    EXPECT_EQ('z', small[7]);
    EXPECT_EQ('a', small[8]);
    FillBytes(nullptr, 10, 0, 10); // nothing to fill
}
