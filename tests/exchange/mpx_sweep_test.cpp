// Damaged and hostile MPX files through the import route: every prefix and seeded
// mutations of an exchange file and of a comma file, then the hostile shapes an MPX file
// can take (record numbers moved, definitions repeated, odd field numbers and dates,
// delimiters that are no delimiters, long fields and wide definitions) and hostile
// preference values. Each case runs the sweep's checks (no crash, within the watchdog,
// boxes 45 and 101 only, the invariants, bImporting and the list separator as before).
#include "exchange/import_pipeline.h"
#include "platform/profile.h"
#include "shell/intl.h"
#include "tests/kit/reader_sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hostile cases below find their spot by exact pieces of this text, such as "70;Fence" or "Tue
// 21/10/14". A record changed here must be changed in those patterns too, or the case runs on the
// unaltered file.
const std::string kExchange = "MPX;Exchange;4.0;ANSI\r\n10;$;1;2;.;,\r\n12;1;1;480;/;:;;;9\r\n"
                              "30;Site works;;;Standard;Fri 17/10/14;Mon 03/11/14;0\r\n"
                              "61;1;90;3;50;51;70\r\n70;Fence;1;1;Fri 17/10/14;Tue 21/10/14;\r\n"
                              "70;\"Gate; double\";2;2;Wed 22/10/14;NA;\"1FS+1d\"\r\n";
// Quoted fields, blanks before the line ends and a definition that starts with field 90. SetUp
// selects day-first dates, so in 1/13/2025 the 13 stands in the month's place.
const std::string kComma = "MPX,\"Korbo\",\"4.0\"   \r\n30,\"Site works\",,,,1/6/2025,,0   \r\n"
                           "61,90,1,2,81,68,91,40,71   \r\n70,1,\"Fence\",W1,no,1/6/2025,Must Start On,5d,\"2SS+5\"\r\n"
                           "70,2,\"Gate\",,yes,1/13/2025,Must Start On,1d,\r\n";

kit::SweepOptions options(const char* label) { return kit::ImportSweepOptions(label, IMP_PROJECTMPX); }

// Changes the first match only, and returns the text as it was when `from` does not occur.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t i = s.find(from);
    if (i != std::string::npos) s.replace(i, from.size(), to);
    return s;
}

class MpxSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini");
        // Sixteen different date fields, 50 to 65. The definition in kExchange names two of them,
        // 50 and 51; the one in kComma names none.
        WritePrivateProfileString("MPX Preferences", "MPX Import Date Types", "50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65",
                                  "Korbo.Ini");
        nIntlDate = 1;
    }
    void TearDown() override {
        WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini");
        // The date order is a global that outlives the fixture, so it goes back to month-first for
        // the tests that follow.
        nIntlDate = 0;
    }
};

TEST_F(MpxSweep, Prefixes) {
    EXPECT_GT(kit::SweepPrefixes(kExchange, options("mpx-exchange")), 0);
    EXPECT_GT(kit::SweepPrefixes(kComma, options("mpx-comma")), 0);
}

TEST_F(MpxSweep, Mutations) {
    EXPECT_GT(kit::SweepMutations(kExchange, options("mpx-exchange")), 0);
    EXPECT_GT(kit::SweepMutations(kComma, options("mpx-comma")), 0);
}

TEST_F(MpxSweep, HostileShapes) {
    const auto o = options("mpx-hostile");
    // Three ways to overfill the definitions. def50 puts 50 x 3 = 150 field numbers in one line,
    // `repeated` reaches 50 x 6 = 300 through many short lines whose numbers are appended, and
    // `wide` puts 1000 in a single line of about 3000 characters.
    std::string def50 = "61";
    for (int i = 0; i < 50; ++i) def50 += ";1;50;51";
    std::string repeated;
    for (int i = 0; i < 50; ++i) repeated += "61;1;90;3;50;51;70\r\n";
    std::string wide = "61";
    for (int i = 0; i < 1000; ++i) wide += i % 2 ? ";51" : ";50";
    // Each row is a case name and the whole file for it. The NUL row gives its length, 4, because
    // a string built from the bare literal would end before the NUL.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"record-30", replaced(kExchange, "70;Fence", "30;Fence")},
        {"record-61", replaced(kExchange, "70;Fence", "61;Fence")},
        {"record-70", replaced(kExchange, "61;1;90", "70;1;90")},
        {"header-70", replaced(kExchange, "10;$", "70;$")},
        {"repeated-61", replaced(kExchange, "61;1;90;3;50;51;70\r\n", repeated)},
        {"def-50-times", replaced(kExchange, "61;1;90;3;50;51;70", def50)},
        {"field-999", replaced(kExchange, "61;1;90", "61;999;90")},
        {"field-minus-5", replaced(kExchange, "61;1;90", "61;-5;90")},
        {"field-0", replaced(kExchange, "61;1;90", "61;0;;90")},
        {"date-fri", replaced(kExchange, "Fri 17/10/14;Tue", "Fri;Tue")},
        {"date-na", replaced(kExchange, "Tue 21/10/14", "na")},
        {"date-99", replaced(kExchange, "Tue 21/10/14", "99/99/99")},
        {"date-40-digits", replaced(kExchange, "Tue 21/10/14", std::string(40, '9'))},
        {"level-40-digits", replaced(kExchange, "Fence;1;1", "Fence;1;" + std::string(40, '9'))},
        {"level-negative", replaced(kExchange, "Fence;1;1", "Fence;1;-32769")},
        {"delimiter-quote", replaced(kExchange, "MPX;", "MPX\"")},
        {"delimiter-letter", replaced(kExchange, "MPX;", "MPXq")},
        {"delimiter-nul", replaced(kExchange, "MPX;", std::string("MPX\0", 4))},
        {"wide-61", replaced(kExchange, "61;1;90;3;50;51;70", wide)},
    };
    // The sizes step across 400 and 900 characters. A line holds at most 900, so from 899 on the
    // field no longer fits into its line together with the rest of the record.
    for (size_t n : {398u, 399u, 400u, 401u, 899u, 900u, 10000u}) {
        cases.push_back({"name-" + std::to_string(n), replaced(kExchange, "Fence", std::string(n, 'n'))});
        cases.push_back({"date-" + std::to_string(n), replaced(kExchange, "Tue 21/10/14", std::string(n, '1'))});
        // The long run consists of the file's own delimiter inside quotes: read as quoted text it
        // is one field, read without regard to the quotes it is n empty ones.
        cases.push_back({"quoted-" + std::to_string(n),
                         replaced(kExchange, "\"Gate; double\"", "\"" + std::string(n, ';') + "\"")});
    }
    // The first case that returns false ends the test, so the shapes after it are not run.
    for (const auto& [name, bytes] : cases)
        if (!kit::CheckReaderCase(bytes, o, name, true)) return;
}

TEST_F(MpxSweep, HostilePreferences) {
    const auto o = options("mpx-prefs");
    std::string forty;
    // Runs from -50 to 223 in steps of 7: eight negative numbers first, the last of them -1, then
    // 6, 13 and so on. Forty are also more than the sixteen date entries.
    for (int i = 0; i < 40; ++i) forty += std::to_string(i * 7 - 50) + " ";
    const std::vector<std::pair<const char*, std::string>> values = {
        {"MPX Import Types", forty},
        {"MPX Import Types", "-1 -90 -2 x y z"},
        {"MPX Import Types", "3 3 3 3 3 3 3 3 3 3"},
        {"MPX Import Date Types", forty},
        {"MPX Import Date Types", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
        {"MPX Import Date Types", "999999999999 -99999999999 50 51"},
        {"MPX Import Indent", "maybe"},
    };
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        WritePrivateProfileString("MPX Preferences", key, value.c_str(), "Korbo.Ini");
        // Leaving early skips the delete below, which does no harm because TearDown clears the
        // whole section.
        if (!kit::CheckReaderCase(kExchange, o, key, false)) return;
        if (!kit::CheckReaderCase(kComma, o, key, false)) return;
        // A null value deletes the key, so no value reaches the next row. For the date types this
        // also removes the list from SetUp, and the Indent row at the end runs without it.
        WritePrivateProfileString("MPX Preferences", key, nullptr, "Korbo.Ini");
    }
}

} // namespace
