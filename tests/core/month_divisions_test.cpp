#include "core/holidays.h"

#include "tests/core/holiday_fixture.h"
#include "tests/kit/boxes.h"

#include <array>
#include <string>
#include <vector>

namespace {

using holiday_test::HolidayTablesTest;
using holiday_test::kIni;
using holiday_test::kSection;
using holiday_test::WriteDriveC;

// year, month, start year, start month, start day
using Division = std::array<int, 5>;

std::vector<Division> divisions() {
    std::vector<Division> out;
    for (int i = 0; i <= nLastMonthDiv; ++i) {
        const MONTHDIV& d = lpMonthDivs[i];
        out.push_back({d.nDivYear, d.nDivMonth, d.nDivStartYear, d.nDivStartMonth, d.nDivStartDay});
    }
    return out;
}

void expectReadError(HWND frame, const std::string& text) {
    kit::ExpectedBox box;
    box.text = text;
    box.caption = "Korbo: Error Reading File";
    box.icon = 0;
    box.owner = frame;
    kit::ExpectBox(box);
}

struct DivisionCase {
    const char* name;
    std::string bytes;
    std::vector<Division> entries;
};

TEST_F(HolidayTablesTest, MonthDivisionLines) {
    const std::vector<DivisionCase> cases = {
        {"slashes and a blank", "1/1996 12/31/1995\n", {{1996, 1, 1995, 12, 31}}},
        {"commas", "1,1996,12,31,1995\r\n", {{1996, 1, 1995, 12, 31}}},
        {"blanks", "1 1996 12 31 1995", {{1996, 1, 1995, 12, 31}}},
        {"runs of separators", "  1 //1996,, 12 /31/ 1995  \n", {{1996, 1, 1995, 12, 31}}},
        {"a missing field reads 0", "1/1996 12/31\n", {{1996, 1, 0, 12, 31}}},
        {"an empty line gives zeros and reading goes on", "1/1996 12/31/1995\n\n2/1996 1/28/1996\n",
         {{1996, 1, 1995, 12, 31}, {0, 0, 0, 0, 0}, {1996, 2, 1996, 1, 28}}},
        {"fields after the fifth are ignored", "1/1996 12/31/1995 extra text\n", {{1996, 1, 1995, 12, 31}}},
        {"leading tabs, signs, trailing text", "\t3/+996 -2/3x/1995\n", {{996, 3, 1995, -2, 3}}},
    };
    for (const DivisionCase& c : cases) {
        MonthDivFile(c.bytes);
        ReadMonthDivisions();
        EXPECT_EQ(c.entries, divisions()) << c.name;
    }
}

TEST_F(HolidayTablesTest, TooLongFieldEmptiesTheTable) {
    MonthDivFile("1/1996 12/31/1995\n2/1996 1/28/1996\n3/1996 2/25/1996\n123 1996 12 31 1995\n");
    expectReadError(frame, "Error in MONTHDIV.TXT file: line 4, field 1: 123");
    ReadMonthDivisions();
    EXPECT_EQ(-1, nLastMonthDiv);
    EXPECT_EQ(nullptr, FindMonthDivision(1996, 1));
}

TEST_F(HolidayTablesTest, TooLongFieldMessages) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::string field500(500, '7');
    const std::vector<Case> cases = {
        // The token is quoted with its first 40 characters.
        {field500 + "/1996 12/31/1995\n", "Error in MONTHDIV.TXT file: line 1, field 1: " + field500.substr(0, 40)},
        // A tab is not a separator: it joins year and start month into one field.
        {"1/1996\t12/31/1995\n", "Error in MONTHDIV.TXT file: line 1, field 2: 1996\t12"},
        {"1/1996 12/31/19955\n", "Error in MONTHDIV.TXT file: line 1, field 5: 19955"},
        // A line of 900 characters and more is read as the reader returns it: the rest
        // comes as the next line.
        {"1/1996 12/31/1995" + std::string(883, ' ') + "12345\n",
         "Error in MONTHDIV.TXT file: line 2, field 1: 12345"},
    };
    for (const Case& c : cases) {
        MonthDivFile(c.bytes);
        expectReadError(frame, c.message);
        ReadMonthDivisions();
        EXPECT_EQ(-1, nLastMonthDiv);
    }
}

TEST_F(HolidayTablesTest, FirstEntryForAMonthWins) {
    MonthDivFile("12/1995 11/26/1995\n1/1996 12/31/1995\n1/1996 1/7/1996\n");
    ReadMonthDivisions();
    ASSERT_EQ(2, nLastMonthDiv);
    const MONTHDIV* d = FindMonthDivision(1996, 1);
    ASSERT_EQ(&lpMonthDivs[1], d);
    EXPECT_EQ(12, d->nDivStartMonth);
    EXPECT_EQ(31, d->nDivStartDay);
    EXPECT_EQ(1995, d->nDivStartYear);
    EXPECT_EQ(&lpMonthDivs[0], FindMonthDivision(1995, 12));
    EXPECT_EQ(nullptr, FindMonthDivision(1996, 2));
}

TEST_F(HolidayTablesTest, AtMost300MonthDivisions) {
    std::string bytes;
    for (int i = 0; i < 301; ++i) bytes += std::to_string(i % 12 + 1) + "/" + std::to_string(1990 + i / 12) + " 1/1/1990\n";
    MonthDivFile(bytes);
    ReadMonthDivisions();
    EXPECT_EQ(299, nLastMonthDiv);
}

TEST_F(HolidayTablesTest, HelpFolderSetting) {
    // With no `help` key the folder is the start-up default, which names the help file:
    // "monthdiv.txt" is not found behind it, even with a file of that name beside it.
    WriteDriveC("korbo/system/korbov3.hlp", "help file");
    WriteDriveC("korbo/system/monthdiv.txt", "1/1996 12/31/1995\n");
    ReadHelpPathSetting();
    EXPECT_STREQ("c:\\korbo\\system\\korbov3.hlp", szHelpPath);
    ReadMonthDivisions();
    EXPECT_EQ(-1, nLastMonthDiv);

    // A folder named by the key, its file matched without regard to case.
    WriteDriveC("KorboHelp/Help2/MONTHDIV.TXT", "2/1997 2/2/1997\n");
    WritePrivateProfileString(kSection, "help", "c:\\korbohelp\\help2", kIni);
    ReadHelpPathSetting();
    EXPECT_STREQ("c:\\korbohelp\\help2", szHelpPath);
    ReadMonthDivisions();
    EXPECT_EQ(std::vector<Division>({{1997, 2, 1997, 2, 2}}), divisions());

    // At most 235 characters of the key are kept.
    WritePrivateProfileString(kSection, "help", std::string(300, 'p').c_str(), kIni);
    ReadHelpPathSetting();
    EXPECT_EQ(235u, std::strlen(szHelpPath));
}

TEST_F(HolidayTablesTest, MissingMonthDivisionFileIsNotReported) {
    std::strcpy(szHelpPath, "c:\\no such folder");
    ReadMonthDivisions();
    EXPECT_EQ(-1, nLastMonthDiv);
}

} // namespace
