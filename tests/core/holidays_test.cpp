/*
 * Writes small holiday files under drive C, has ReadHolidayFile load them into lpHolidays, and
 * compares the stored dates with expected lists. nLastHoliday is the index of the last entry, so
 * -1 stands for an empty list and holidayList copies entries 0 up to it. Most tests run on the
 * fixture, which allocates the tables beforehand and clears the ini section. The allocation test
 * does without it, because it counts memory blocks from a state with no tables and frees them
 * itself.
 */
#include "core/holidays.h"

#include "tests/core/holiday_fixture.h"
#include "tests/kit/boxes.h"

#include <sys/stat.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using holiday_test::DriveC;
using holiday_test::HolidayTablesTest;
using holiday_test::kIni;
using holiday_test::kSection;
using holiday_test::WriteDriveC;

using Holiday = std::tuple<int, int, int>; // year, month, day

std::vector<Holiday> holidayList() {
    std::vector<Holiday> out;
    for (int i = 0; i <= nLastHoliday; ++i)
        out.emplace_back(lpHolidays[i].nHolYear, lpHolidays[i].nHolMonth, lpHolidays[i].nHolDay);
    return out;
}

// Months cycle through 1 to 12 and days through 1 to 28, so each line is a real date. Line i = 299
// gives 299 % 12 + 1 = 12 and 299 % 28 + 1 = 20, hence 12/20/1996.
std::string dateLines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(i % 12 + 1) + "/" + std::to_string(i % 28 + 1) + "/1996\n";
    return s;
}

struct HolidayCase {
    const char* name;
    std::string bytes;
    // Goes into nIntlDate: 0 reads month/day/year, 1 day/month/year, 2 year/month/day.
    int dateOrder;
    std::vector<Holiday> holidays;
};

TEST_F(HolidayTablesTest, HolidayFileContents) {
    // The long line has 8 + 992 = 1000 characters. 65537 is 65536 + 1, so a value cut to 16 bits
    // would pass for day 1; the empty list shows that it is rejected instead.
    const std::vector<HolidayCase> cases = {
        {"empty file", "", 0, {}},
        {"an empty line ends the list", "12/25/1996\n\n1/1/1997\n", 0, {{1996, 12, 25}}},
        {"a two-digit year stays as written", "7/4/96\r\n", 0, {{96, 7, 4}}},
        {"day/month/year, any non-digit separates", "25.12.1996\n", 1, {{1996, 12, 25}}},
        {"year/month/day", "1996-12-25\n1997/1/1", 2, {{1996, 12, 25}, {1997, 1, 1}}},
        {"the tail of a long line ends the list",
         "1/2/1996" + std::string(992, 'x') + "\n3/4/1996\n", 0, {{1996, 1, 2}}},
        {"a number past 32767 is no date", "1/65537/19\n", 0, {}},
        {"text is no date", "New Year\n1/1/1997\n", 0, {}},
        {"duplicates and impossible dates are kept unchecked", "2/30/1996\n2/30/1996\n13/45/1\n", 0,
         {{1996, 2, 30}, {1996, 2, 30}, {1, 13, 45}}},
    };
    for (const HolidayCase& c : cases) {
        nIntlDate = static_cast<int16_t>(c.dateOrder);
        HolidayFile(c.bytes);
        ReadHolidayFile();
        EXPECT_EQ(c.holidays, holidayList()) << c.name;
        EXPECT_EQ(static_cast<int>(c.holidays.size()) - 1, nLastHoliday) << c.name;
    }
}

TEST_F(HolidayTablesTest, AtMost300Holidays) {
    // One line more than the table holds, so the last one must be dropped.
    HolidayFile(dateLines(301));
    ReadHolidayFile();
    EXPECT_EQ(299, nLastHoliday);
    EXPECT_EQ(Holiday(1996, 12, 20), holidayList()[299]); // the 300th line
}

TEST_F(HolidayTablesTest, MissingFileOrNoRegularFileLeavesTheListEmpty) {
    // A read first fills the list, so that each case shows the list emptied.
    auto fillThenRead = [&](const char* keyValue) {
        HolidayFile("1/1/1997\n");
        ReadHolidayFile();
        ASSERT_EQ(0, nLastHoliday);
        // Replaces the path HolidayFile has just set. holidays.txt still exists, so an empty list
        // can only come from the new key value.
        WritePrivateProfileString(kSection, "holidays", keyValue, kIni);
        ReadHolidayFile();
        EXPECT_EQ(-1, nLastHoliday) << keyValue;
    };
    fillThenRead("c:\\no such file.txt");
    fillThenRead("");
    std::filesystem::create_directories(DriveC() / "a folder");
    fillThenRead("c:\\a folder");
    // A FIFO with no writer would block an ordinary open.
    const std::string fifo = (DriveC() / "holiday.fifo").string();
    // mkfifo fails on an existing name, so the FIFO is removed afterwards to let the test run
    // again.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    fillThenRead("c:\\holiday.fifo");
    std::filesystem::remove(fifo);
}

TEST_F(HolidayTablesTest, HolidayPathFromTheIniFile) {
    // Without the key the default "c:\korbo31" is read, and names are matched without
    // regard to case.
    WriteDriveC("KORBO31", "3/17/1997\n");
    ReadHolidayFile();
    EXPECT_EQ(std::vector<Holiday>({{1997, 3, 17}}), holidayList());
    std::filesystem::remove(DriveC() / "KORBO31");

    // The key is read anew at every read, and only its first 235 characters are used.
    const std::string name235 = std::string(235 - 3, 'h'); // "c:\" + 232 characters
    WriteDriveC(name235, "5/1/1997\n");
    // The key holds 240 characters; cut to 235 it loses "-tail" and names the file just written.
    WritePrivateProfileString(kSection, "holidays", ("c:\\" + name235 + "-tail").c_str(), kIni);
    ReadHolidayFile();
    EXPECT_EQ(std::vector<Holiday>({{1997, 5, 1}}), holidayList());
}

TEST_F(HolidayTablesTest, EachReadReplacesTheList) {
    HolidayFile("1/1/1997\n2/2/1997\n3/3/1997\n");
    ReadHolidayFile();
    ASSERT_EQ(2, nLastHoliday);
    HolidayFile("4/4/1998\n");
    ReadHolidayFile();
    EXPECT_EQ(std::vector<Holiday>({{1998, 4, 4}}), holidayList());
}

TEST(HolidayTables, AllocationAndItsFailure) {
    const int before = MemLiveBlocks();
    // Either block failing leaves nothing allocated.
    for (int n : {1, 2}) {
        // With n = 2 the first block is already allocated when the second fails, so it has to be
        // released again.
        MemFailNth(n);
        EXPECT_FALSE(AllocHolidayTables()) << "failure " << n;
        MemFailNth(0);
        EXPECT_EQ(before, MemLiveBlocks());
        EXPECT_EQ(nullptr, lpHolidays);
        EXPECT_EQ(nullptr, lpMonthDivs);
    }
    ASSERT_TRUE(AllocHolidayTables());
    EXPECT_EQ(before + 2, MemLiveBlocks());
    EXPECT_EQ(-1, nLastHoliday);
    EXPECT_EQ(-1, nLastMonthDiv);
    EXPECT_EQ(300u * 6, GlobalSize(hHolidays));
    EXPECT_EQ(300u * 10, GlobalSize(hMonthDivs));
    for (int i = 0; i < kMaxHolidays; ++i) EXPECT_EQ(0, lpHolidays[i].nHolYear + lpHolidays[i].nHolMonth + lpHolidays[i].nHolDay);
    EXPECT_TRUE(AllocHolidayTables()); // a second call keeps the tables
    EXPECT_EQ(before + 2, MemLiveBlocks());
    FreeHolidayTables();
    EXPECT_EQ(before, MemLiveBlocks());

    // Without the tables the readers leave everything empty.
    ReadHolidayFile();
    // Both readers have to cope with null table pointers here.
    ReadMonthDivisions();
    EXPECT_EQ(-1, nLastHoliday);
    EXPECT_EQ(-1, nLastMonthDiv);
    EXPECT_EQ(nullptr, FindMonthDivision(1996, 1));
}

} // namespace
