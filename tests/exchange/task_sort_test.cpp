// Sorting the task lines: the keys, stable orders in both directions against a plain
// exchange sort, the links after the move, the progress reports, the dialogs and the
// failures that leave the chart as it was.
#include "exchange/task_sort.h"

#include "core/task_lines.h"
#include "platform/mem.h"
#include "tests/exchange/import_kit.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/ui_driver.h"
#include "tests/shell/box_spec.h"

#include <cfloat>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The keys decide the order, so they are tested without a chart: each kind of text is turned into
// something comparable, then the comparison itself is checked.
TEST(SortKeys, NumbersCurrencyOutlinesAndComparison) {
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"  12.5xyz", 12.5}, {"-3", -3}, {"+4e2", 400}, {"abc", 0}, {"nan", 0}, {"inf", 0},
                   {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX}, {"1e-999", 0}, {".5", 0.5}, {"", 0}};
    // The number at the start counts and the rest is ignored. Text without a number, including the
    // words nan and inf, gives 0, and values too large for a double are held at plus or minus
    // DBL_MAX, so each key can be compared with any other.
    for (const auto& n : numbers) EXPECT_EQ(n.value, SortNumberKey(n.text)) << n.text;

    const struct {
        const char* text;
        const char* kept;
        int negative;
    } money[] = {{"($1,234.50)", "1234.50", 1}, {"-5", "5", 1}, {"$7", "7", 0}, {"(3", "3", 0}, {"", "", 0}};
    for (const auto& m : money) {
        char buffer[64];
        std::strcpy(buffer, m.text);
        // The buffer is rewritten in place, with the sign returned separately. Brackets mean
        // negative only as a pair: "(3" loses its bracket but stays positive.
        EXPECT_EQ(m.negative, NormalizeCurrencyKey(buffer)) << m.text;
        EXPECT_STREQ(m.kept, buffer) << m.text;
    }

    char key[kSortWbsKey + 1];
    NormalizeWbsKey("1.2.10", key);
    // Each part becomes five digits and the rest is filled with zeros: 1.2.10 gives 00001, 00002
    // and 00010, then 35 zeros, 50 characters in all.
    EXPECT_EQ("000010000200010" + std::string(35, '0'), std::string(key));
    char a[kSortWbsKey + 1], b[kSortWbsKey + 1];
    NormalizeWbsKey("1.9", a);
    NormalizeWbsKey("1.10", b);
    // 00009 comes before 00010, whereas the plain texts would put 1.10 before 1.9.
    EXPECT_LT(CompareSortKeys(a, b, kSortWbsKey), 0);
    NormalizeWbsKey("1.2", a);
    NormalizeWbsKey("1.2.0", b);
    EXPECT_EQ(0, CompareSortKeys(a, b, kSortWbsKey)) << "1.2 and 1.2.0 are equal";

    EXPECT_EQ(0, CompareSortKeys("Design", "dESIGN", kSortTextKey));
    EXPECT_LT(CompareSortKeys("ab", "abc", kSortTextKey), 0) << "the shorter first";
    // As an unsigned byte, 0xE9 is 233 and follows 'z' at 122; as a signed one it would be
    // negative and come first.
    EXPECT_GT(CompareSortKeys("\xe9", "z", kSortTextKey), 0) << "bytes unsigned";
    // The texts differ only in their 31st character, which lies past the compared length, so they
    // count as equal.
    EXPECT_EQ(0, CompareSortKeys((std::string(30, 'a') + "x").c_str(), (std::string(30, 'a') + "y").c_str(),
                                 kSortTextKey));
}

class TaskSort : public importkit::ImportTest {
  protected:
    void SetUp() override {
        importkit::ImportTest::SetUp();
        // Number and currency keys are read with this separator, so it is fixed for texts such as
        // 1,234.50. The length 2 includes the terminator.
        lstrcpyn(szDecimalSep, ".", 2);
    }
    // Lines 0..n-1 with the texts in left column 0, each with one symbol on day i + 1.
    void Texts(const std::vector<std::string>& texts) {
        kit::ChartBuilder b;
        // Lines takes the highest line index, not a count, hence the - 1.
        b.Lines(static_cast<int>(texts.size()) - 1);
        for (size_t i = 0; i < texts.size(); ++i) {
            b.Cell(static_cast<int>(i), 0, 0, texts[i]);
            kit::SymbolSpec s;
            s.month = 1, s.day = static_cast<int>(i) + 1, s.year = 2024;
            b.Symbol(static_cast<int>(i), s);
            // The symbol's text names the line it was created on, so a test can see after a sort
            // where the symbols of each line went.
            b.SymbolText(static_cast<int>(i), 0, "line " + std::to_string(i));
        }
    }
    std::vector<std::string> Column(int lines) {
        std::vector<std::string> out;
        for (int i = 0; i < lines; ++i) out.push_back(Cell(i, 0, 0));
        return out;
    }
    std::vector<std::string> SymbolTexts(int lines) {
        std::vector<std::string> out;
        // A line without symbols has no symbol 0 to read and gives an empty text.
        for (int i = 0; i < lines; ++i) out.push_back(LastSym(i) >= 0 ? SymAt(i, 0).text : "");
        return out;
    }
};

// The plain exchange sort the order must equal: N passes, neighbours exchanged when out
// of order, equal keys never.
std::vector<std::string> ExchangeSorted(std::vector<std::string> v, bool ascending) {
    const size_t n = v.size();
    // After pass p the last p entries are in place, so each pass can stop one pair earlier than
    // the one before.
    for (size_t p = 1; p <= n; ++p)
        for (size_t i = 0; i + p < n; ++i) {
            const int c = CompareSortKeys(v[i].c_str(), v[i + 1].c_str(), kSortTextKey);
            // Only a strict difference exchanges neighbours, in both directions. That makes the
            // sort stable: a descending order is not an ascending one reversed, since equal keys
            // keep their old order in both.
            if (ascending ? c > 0 : c < 0) std::swap(v[i], v[i + 1]);
        }
    return v;
}

TEST_F(TaskSort, TextSortsAreStableInBothDirectionsAndTheLinesMoveWhole) {
    std::mt19937 rng(36);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> texts;
        const char* words[] = {"b", "B", "a", "c", "", "A"};
        // The words differ partly only in case, which the comparison ignores, so there are at most
        // 8 distinct keys for 13 lines and each round has equal ones.
        for (int i = 0; i < 13; ++i) texts.push_back(std::string(words[rng() % 6]) + (rng() % 2 ? "" : "x"));
        // Tag each text with its line in a second column so equal keys are told apart.
        Texts(texts);
        for (size_t i = 0; i < texts.size(); ++i) kit::ChartBuilder().Cell(static_cast<int>(i), 1, 0, std::to_string(i));
        const bool ascending = round % 2 == 0;
        // Reports left from the round before would otherwise be compared too.
        importkit::Reports().clear();
        // The flags after the direction choose the kind of key: number, outline number, text and,
        // together with number, currency.
        EXPECT_EQ(0, SortTasksByColumn(HWND{}, 0, 0, ascending, FALSE, FALSE, TRUE, FALSE));
        // The expected order: the keys, each with its old line, through the exchange sort.
        std::vector<std::string> keys;
        for (size_t i = 0; i < texts.size(); ++i) keys.push_back(texts[i]);
        std::vector<size_t> index(texts.size());
        // Old line numbers are sorted in place of the texts, so index[k] tells which line must end
        // up at k, even among equal keys.
        for (size_t i = 0; i < index.size(); ++i) index[i] = i;
        for (size_t p = 1; p <= index.size(); ++p)
            for (size_t i = 0; i + p < index.size(); ++i) {
                const int c = CompareSortKeys(keys[index[i]].c_str(), keys[index[i + 1]].c_str(), kSortTextKey);
                if (ascending ? c > 0 : c < 0) std::swap(index[i], index[i + 1]);
            }
        // The sorted cell, the tag in the other column and the symbol are checked separately, to
        // show that the whole line moved and not just the sorted text.
        for (size_t k = 0; k < index.size(); ++k) {
            EXPECT_EQ(texts[index[k]], Cell(static_cast<int>(k), 0, 0)) << k;
            EXPECT_EQ(std::to_string(index[k]), Cell(static_cast<int>(k), 1, 0)) << k;
            EXPECT_EQ("line " + std::to_string(index[k]), SymAt(static_cast<int>(k), 0).text) << k;
        }
        EXPECT_EQ(ExchangeSorted(keys, ascending), Column(static_cast<int>(texts.size())));
        // 0, a pass each, a line each, then "Sort Complete".
        std::vector<long> expected{0};
        for (int pass = 0; pass < 2; ++pass)
            for (long i = 1; i <= static_cast<long>(texts.size()); ++i) expected.push_back(i);
        expected.push_back(-1);
        EXPECT_EQ(expected, importkit::ProgressValues()) << "0, a pass each, a line each, Sort Complete";
        texts.clear();
    }
}

TEST_F(TaskSort, LinksJoinTheSameLinesAfterTheMove) {
    Texts({"f", "e", "d", "c", "b", "a", "g", "h"});
    kit::ChartBuilder().Link(5, 0, 2, 0, 1);
    EXPECT_EQ(0, SortTasksByColumn(HWND{}, 0, 0, TRUE, FALSE, FALSE, TRUE, FALSE));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}), Column(8));
    const auto a = SymAt(0, 0);
    EXPECT_EQ("line 5", a.text);
    EXPECT_EQ(3, a.b.nLink1Line) << "old line 2 (\"d\") is now line 3";
    EXPECT_EQ(0, a.b.nLink1Sym);
    EXPECT_EQ(1, a.b.nLink1Style);
    EXPECT_EQ(0u, kit::PendingBoxes());
}

TEST_F(TaskSort, NumbersCurrencyAndOutlineNumbers) {
    Texts({"10", "9", "-2", "1e1"});
    SortTasksByColumn(HWND{}, 0, 0, TRUE, TRUE, FALSE, FALSE, FALSE);
    EXPECT_EQ((std::vector<std::string>{"-2", "9", "10", "1e1"}), Column(4)) << "10 and 1e1 equal, kept in order";
    Texts({"$5", "($1,234.50)", "-5", "1234,50"});
    // The keys are -1234.5 for the bracketed amount, -5 and 5, and the amount with the comma comes
    // last.
    SortTasksByColumn(HWND{}, 0, 0, TRUE, TRUE, FALSE, FALSE, TRUE);
    EXPECT_EQ((std::vector<std::string>{"($1,234.50)", "-5", "$5", "1234,50"}), Column(4));
    Texts({"1.10", "1.9", "1.2.0", "1.2"});
    // This sort is descending and the lines are already in order. 1.2.0 and 1.2 have equal keys,
    // so they must stay as they are; reversing an ascending result would exchange them.
    SortTasksByColumn(HWND{}, 0, 0, FALSE, FALSE, TRUE, FALSE, FALSE);
    EXPECT_EQ((std::vector<std::string>{"1.10", "1.9", "1.2.0", "1.2"}), Column(4));
}

TEST_F(TaskSort, ByDateLinesWithoutSymbolsComeFirstAscendingAndNoColumnKeepsTheOrder) {
    Texts({"a", "b", "c"});
    kit::ChartBuilder().Lines(3).Cell(3, 0, 0, "none");
    LockChartBlocks();
    S().lpSym1[S().lpSymMap[0].aSymbolNo[0]].nSymMonth = 3; // line 0 now last by date
    UnlockChartBlocks();
    EXPECT_EQ(0, SortTasksByDate(HWND{}, TRUE, TRUE));
    // The dates are now March 1 for a, January 2 for b and January 3 for c; the line without a
    // date comes before them all.
    EXPECT_EQ((std::vector<std::string>{"none", "b", "c", "a"}), Column(4));
    EXPECT_EQ(0, SortTasksByDate(HWND{}, FALSE, FALSE));
    EXPECT_EQ((std::vector<std::string>{"a", "c", "b", "none"}), Column(4));
    // Column -1 means that no column is selected. The call still returns 0 and moves nothing,
    // although an ascending text sort would change this order.
    EXPECT_EQ(0, SortTasksByColumn(HWND{}, 0, -1, TRUE, FALSE, FALSE, TRUE, FALSE));
    EXPECT_EQ((std::vector<std::string>{"a", "c", "b", "none"}), Column(4));
    EXPECT_EQ((std::vector<std::string>{"line 0", "line 2", "line 1", ""}), SymbolTexts(4));
}

TEST_F(TaskSort, FailuresLeaveTheLinesInTheirOldOrder) {
    Texts({"c", "b", "a"});
    const std::vector<std::string> before = Column(3);
    // The failure is switched on only around the sort and removed with -1 straight after it, so
    // that other file writes are not hit.
    FsFailWritesAfter(5);
    kit::ExpectBox(kit::Box().text("Unable to Create Temporary File, Can not Sort").caption("Sort Error"));
    SortTasksByColumn(Chart().window, 0, 0, TRUE, FALSE, FALSE, TRUE, FALSE);
    FsFailWritesAfter(-1);
    EXPECT_EQ(before, Column(3));

    // Here the temporary file can be written, and the fault comes while reading. The chart must
    // still be whole, so the symbols are compared as well as the cells.
    FsFailReadsAfter(40);
    kit::ExpectBox(kit::Box().text("Problem reading file"));
    SortTasksByColumn(Chart().window, 0, 0, TRUE, FALSE, FALSE, TRUE, FALSE);
    FsFailReadsAfter(-1);
    EXPECT_EQ(before, Column(3));
    EXPECT_EQ((std::vector<std::string>{"line 0", "line 1", "line 2"}), SymbolTexts(3));

    kit::ExpectBox(kit::Box().text("Unable to Sort. No method selected.").caption("Sort Error"));
    // All four kind flags are FALSE, so the sort has no key to work with and only shows the box.
    SortTasksByColumn(Chart().window, 0, 0, TRUE, FALSE, FALSE, FALSE, FALSE);
    EXPECT_EQ(before, Column(3));
}

TEST_F(TaskSort, TheDialogsSortByWhatIsChecked) {
    Texts({"2", "10", "1"});
    // The column dialog sorts by the column selected in the chart, so one has to be selected
    // before it opens.
    S().nSelColSide = 0;
    S().nSelColIndex = 0;
    // Control 508 is usable only while 505 is checked; going back to 507 disables and clears it.
    // The script ends with 505 and 503 checked and 508 clear, which gives a descending number
    // sort: 10, 2, 1. A text sort would have put 2 first.
    kit::ExpectDialog("SORTTASK", kit::DialogScript()
                                      .ExpectChecked(502, BST_CHECKED)
                                      .ExpectChecked(507, BST_CHECKED)
                                      .ExpectEnabled(508, false)
                                      .Check(505)
                                      .ExpectEnabled(508, true)
                                      .Check(508)
                                      .Check(507)
                                      .ExpectEnabled(508, false)
                                      .ExpectChecked(508, BST_UNCHECKED)
                                      .Check(505)
                                      .Check(503)
                                      .Ok());
    EXPECT_EQ(1, ShowSortDialog(Chart().window, 285));
    EXPECT_EQ((std::vector<std::string>{"10", "2", "1"}), Column(3));
    kit::ExpectDialog("SORTTASKDATE",
                      kit::DialogScript().ExpectChecked(505, BST_CHECKED).ExpectChecked(502, BST_CHECKED).Ok());
    // The second dialog is accepted just as it opens, which sorts by date, ascending. The symbols
    // moved with their lines in the first sort, so this brings back the order in which the lines
    // were made.
    EXPECT_EQ(1, ShowSortDialog(Chart().window, 286));
    EXPECT_EQ((std::vector<std::string>{"2", "10", "1"}), Column(3)) << "by the symbols' days 1, 2, 3";
    kit::ExpectDialog("SORTTASK", kit::DialogScript().Cancel());
    // The result tells whether the command was known, not whether anything was sorted: a cancelled
    // dialog gives 1, a number without a dialog 0.
    EXPECT_EQ(1, ShowSortDialog(Chart().window, 285));
    EXPECT_EQ(0, ShowSortDialog(Chart().window, 999));
}

} // namespace
