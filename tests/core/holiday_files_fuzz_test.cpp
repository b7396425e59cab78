// Damaged holiday and month-division files: prefixes, byte mutations, a very long line
// and very many lines. Nothing may crash, hang or read past a buffer; the tables hold at
// most 300 entries and the only box is the month-division read error.
#include "core/holidays.h"

#include "platform/msgbox.h"
#include "tests/core/holiday_fixture.h"
#include "tests/kit/boxes.h"

#include <random>
#include <string>

namespace {

using holiday_test::HolidayTablesTest;

// Mixes both line endings, an empty line, two-digit years and a leap day, so cuts and mutations
// start from varied input.
const std::string kHolidayFixture =
    "1/1/1996\r\n7/4/96\n12/25/1996\r\n2/29/1996\n11/28/1996\n1/1/1997\n5/26/97\r\n";
// Separators vary between slash, comma, space and tab; one line lacks the last year and another
// has extra text after the date.
const std::string kMonthDivFixture =
    "1/1996 12/31/1995\n2,1996,1,28,1996\r\n3 1996 2 25 1996\n\n4/1996 3/31/1996\n"
    "5/1996\t4/28/1996\n6/1996 5/26\n12/1996 11/24/1996 extra\n";

class DamagedFilesTest : public HolidayTablesTest {
  protected:
    // Reads both files from the same bytes and checks what the readers left.
    void ReadBoth(const std::string& bytes, const std::string& what) {
        // Boxes are answered automatically so that a read error cannot stall the run, and the log
        // is cleared so that the count below belongs to this input alone.
        kit::AcceptAllBoxes();
        ClearMessageBoxLog();
        HolidayFile(bytes);
        MonthDivFile(bytes);
        ReadHolidayFile();
        ReadMonthDivisions();
        // -1 means an empty table. A failed ASSERT leaves only this helper, so the calling loop
        // goes on with its next input.
        ASSERT_GE(nLastHoliday, -1) << what;
        ASSERT_LE(nLastHoliday, kMaxHolidays - 1) << what;
        ASSERT_GE(nLastMonthDiv, -1) << what;
        ASSERT_LE(nLastMonthDiv, kMaxMonthDivs - 1) << what;
        const auto& log = MessageBoxLog();
        ASSERT_LE(log.size(), 1u) << what;
        if (log.empty()) return;
        const MessageBoxRecord& box = log.front();
        EXPECT_EQ("Korbo: Error Reading File", box.caption) << what;
        EXPECT_EQ(frame.id, box.owner.id) << what;
        const std::string prefix = "Error in MONTHDIV.TXT file: line ";
        ASSERT_EQ(prefix, box.text.substr(0, prefix.size())) << what;
        // The message continues with the line number, a colon and a space, then the quoted text.
        // Two characters are skipped, and at most 40 may follow however long the damaged line was.
        const size_t colon = box.text.find(": ", prefix.size());
        ASSERT_NE(std::string::npos, colon) << what;
        EXPECT_LE(box.text.size() - colon - 2, 40u) << what;
        // An error discards the divisions read before it, so no partly read table remains.
        EXPECT_EQ(-1, nLastMonthDiv) << what;
    }
};

TEST_F(DamagedFilesTest, EveryPrefix) {
    for (const std::string* fixture : {&kHolidayFixture, &kMonthDivFixture})
        for (size_t n = 0; n <= fixture->size(); ++n)
            ReadBoth(fixture->substr(0, n), "prefix of " + std::to_string(n));
}

TEST_F(DamagedFilesTest, SeededByteMutations) {
    const char alphabet[] = {'\0', '\r', '\n', '0', '1', '5', '9', '/', ',', '-', ' ', '\t', 'x'};
    // The fixed seed makes each run produce the same inputs, so the round number in a message is
    // enough to find a failing one again.
    std::mt19937 rng(1112);
    for (int round = 0; round < 600; ++round) {
        std::string bytes = round % 2 ? kHolidayFixture : kMonthDivFixture;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length, which lets an insertion append at the end;
            // replacing and erasing check for it and do nothing there.
            const size_t at = rng() % (bytes.size() + 1);
            // One byte in four can be any value; the rest come from characters that matter to the
            // parsers.
            const char c = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % sizeof alphabet];
            switch (rng() % 3) {
            case 0: if (at < bytes.size()) bytes[at] = c; break;
            case 1: bytes.insert(at, 1, c); break;
            default: if (at < bytes.size()) bytes.erase(at, 1); break;
            }
        }
        ReadBoth(bytes, "round " + std::to_string(round));
    }
}

TEST_F(DamagedFilesTest, OneVeryLongLine) {
    for (char fill : {'x', '7', '/', ' ', '\r', '\0'}) {
        ReadBoth(std::string(100000, fill), std::string("fill ") + fill);
        // Here the long run follows a valid date, and a normal line comes after it.
        ReadBoth("1/1/1996" + std::string(100000, fill) + "\n1/1/1996\n", std::string("after a date, fill ") + fill);
    }
}

TEST_F(DamagedFilesTest, TenThousandLines) {
    std::string dates, divisions;
    for (int i = 0; i < 10000; ++i) {
        dates += "1/1/1996\n";
        divisions += "1 1996 12 31 1995\n";
    }
    ReadBoth(dates, "10,000 dates");
    // 299 is the last index of a full table of 300. Equal lines are not merged, and the surplus is
    // dropped without an error.
    EXPECT_EQ(299, nLastHoliday);
    ReadBoth(divisions, "10,000 divisions");
    EXPECT_EQ(299, nLastMonthDiv);
}

} // namespace
