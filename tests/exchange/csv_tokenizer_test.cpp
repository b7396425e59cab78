// The field tokenizer of the importers, on lines of the tests' own making.
#include "exchange/csv_tokenizer.h"

#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The successive text fields of a line (cbMax 399) until the tokenizer answers 0.
std::vector<std::string> textFields(const std::string& line, char sep = ',', int cbMax = 399) {
    std::string buffer = line;
    CsvCursor c;
    BeginCsvLine(buffer.c_str(), c);
    c.cSep = sep;
    std::vector<std::string> out;
    std::string field(static_cast<size_t>(cbMax) + 1, 'x');
    for (int guard = 0; guard < 100 && GetCsvTextField(buffer.c_str(), field.data(), cbMax, c); ++guard)
        out.emplace_back(field.c_str());
    return out;
}

std::vector<int32_t> intFields(const std::string& line, int count) {
    CsvCursor c;
    BeginCsvLine(line.c_str(), c);
    std::vector<int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(GetCsvIntField(line.c_str(), c));
    return out;
}

using Fields = std::vector<std::string>;

TEST(CsvTokenizer, TextFieldsFollowTheFieldRules) {
    struct Case {
        std::string line;
        char sep;
        Fields fields;
    };
    const Case cases[] = {
        {"a,,b", ',', {"a", "", "b"}},
        {"      x", ',', {" x"}}, // five blanks are skipped, the sixth starts the field
        {"\"a;b\";c", ';', {"a;b", "c"}},
        {"a,b;c", ';', {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", ',', {"say ", "", "x"}}, // a doubled quote is no escape
        {"\"open", ',', {"open"}},
        // A field after the last separator is present and empty; only one after the
        // line's end is missing.
        {"A,,B,,C,", ',', {"A", "", "B", "", "C", ""}},
        {"A,,B,,C", ',', {"A", "", "B", "", "C"}},
        {"", ',', {""}},
        {",,,", ',', {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.fields, textFields(c.line, c.sep));
    }
}

TEST(CsvTokenizer, AFieldLongerThanItsBufferEndsTheLine) {
    const std::string longField(450, 'q');
    const Fields got = textFields("a," + longField + ",b");
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("a", got[0]);
    EXPECT_EQ(std::string(399, 'q'), got[1]);
    // Exactly the buffer's size is a field of normal length.
    EXPECT_EQ((Fields{std::string(399, 'r'), "b"}), textFields(std::string(399, 'r') + ",b"));
}

TEST(CsvTokenizer, IntFieldsAndTheirSpecialResults) {
    EXPECT_EQ((std::vector<int32_t>{12, -5, 0, 0}), intFields("12,-5,x7,", 4));
    // A number of ten digits gives 1 and the cursor moves past it as past any field.
    EXPECT_EQ((std::vector<int32_t>{1, 5}), intFields("1234567890,5", 2));
    EXPECT_EQ((std::vector<int32_t>{1, 7}), intFields(std::string(40, '9') + ",7", 2));
    EXPECT_EQ((std::vector<int32_t>{123456789, 2}), intFields("123456789,2", 2));
    EXPECT_EQ((std::vector<int32_t>{1}), intFields("", 1));
    EXPECT_EQ((std::vector<int32_t>{3, 4, 0}), intFields("\"3\",4", 3));
}

TEST(CsvTokenizer, DateFieldsMovePastAFieldTooLongForThem) {
    const std::string line = "1/5/2024 moved after the design review,1/19/2024";
    CsvCursor c;
    BeginCsvLine(line.c_str(), c);
    char out[30];
    GetCsvDateField(line.c_str(), out, 29, c);
    EXPECT_EQ(std::string(line, 0, 29), out);
    GetCsvDateField(line.c_str(), out, 29, c);
    EXPECT_STREQ("1/19/2024", out);
    GetCsvDateField(line.c_str(), out, 29, c);
    EXPECT_STREQ("", out);
    EXPECT_GT(c.nCursor, c.nLineLen);
}

TEST(CsvTokenizer, StripQuotesKeepsNinetyNineCharactersWithoutQuotes) {
    char out[100];
    StripQuotes("\"Project \"Alpha\"\"", out);
    EXPECT_STREQ("Project Alpha", out);
    StripQuotes(std::string(150, 'z').c_str(), out);
    EXPECT_EQ(std::string(99, 'z'), out);
}

TEST(CsvTokenizer, TheSeparatorIsTheListSeparatorsFirstCharacter) {
    const std::string before = szListSep;
    lstrcpyn(szListSep, ";", 2);
    EXPECT_EQ(';', ImportListSeparator());
    szListSep[0] = '\0';
    EXPECT_EQ(',', ImportListSeparator());
    lstrcpyn(szListSep, before.c_str(), 2);
}

} // namespace
