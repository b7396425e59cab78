// Task lines of the oldest chart files under damage and excess: files that end inside the
// lines, more than 128 symbols on a line, huge texts and legends, more than 8000 lines,
// far years, and every failing allocation.
#include "tests/files/chart_v2_support.h"

#include "core/task_lines.h"
#include "files/reference_repair.h"
#include "tests/kit/boxes.h"
#include "tests/kit/invariants.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/sweep.h"

#include <gtest/gtest.h>


namespace {

using namespace v2test;

// The tail fields of the base chart, read after the lines.
void ExpectBaseTail(const SCHED& s) {
    // Each value is what the base fixture holds behind its task lines. A reader that takes too
    // many or too few bytes for an oversized text, line or legend gets these fields from the wrong
    // offset, so the excess tests end with this check.
    EXPECT_EQ(0, s.bLegendFrame);
    EXPECT_EQ(41, s.nLegendSpareWord);
    EXPECT_EQ(2, s.nLegendCols);
    EXPECT_EQ(18, s.nLegendBackColor);
    EXPECT_EQ(14, s.nLegendColorA);
    EXPECT_EQ(2, s.nTitleAlign);
    EXPECT_EQ(77, s.nSettingsSpareB);
}

// ---- A file that ends inside the lines ----

TEST_F(V2Test, FileEndingInsideASymbolRecord) {
    const std::string bytes = FixtureBytes("korbo.krb");
    const size_t cut = FieldOffset("korbo.krb", "139 line 1 symbol 1 colour");
    EXPECT_EQ(-1, ReadBytesOf(bytes.substr(0, cut + 3)));
    SCHED& s = S();
    EXPECT_EQ(2, Line(0).nLastSym);
    EXPECT_EQ("Build", Cell(1, 0, 0));
    EXPECT_EQ(0, Line(1).nLastSym) << "the line ends at the last symbol read whole";
    EXPECT_EQ(3, s.nLastSymbol);
    EXPECT_EQ(3, Sym(1, 0));
    EXPECT_EQ(2, nSymPaletteLast) << "the symbol cut short adds no entry";
    kit::CheckChartInvariants();
}

TEST_F(V2Test, FileEndingInsideALineRecord) {
    const std::string bytes = FixtureBytes("korbo.krb");
    const size_t cut = FieldOffset("korbo.krb", "139 line 2 text part 4");
    EXPECT_EQ(-1, ReadBytesOf(bytes.substr(0, cut + 5)));
    EXPECT_EQ(1, Line(1).nLastSym);
    EXPECT_EQ("", Cell(2, 0, 1));
    EXPECT_EQ(-1, Line(2).nLastSym);
    kit::CheckChartInvariants();
}

TEST_F(V2Test, FileEndingRightBehindTheLines) {
    const std::string bytes = FixtureBytes("korbo.krb");
    const size_t cut = FieldOffset("korbo.krb", "140 bLegendFrame");
    // Unlike a cut inside a line, an end right behind the lines counts as a successful read, so
    // the result is 0.
    EXPECT_EQ(0, ReadBytesOf(bytes.substr(0, cut)));
    SCHED& s = S();
    EXPECT_EQ(2, s.nLastLine);
    // The whole file stores 0 here, so 1 shows that the absent field was not taken as zero.
    EXPECT_EQ(1, s.bLegendFrame);
    EXPECT_EQ(0, s.aLegendSym.connectorShown()[1]) << "no legend conversion";
}

// ---- Excess ----

TEST_F(V2Test, LineWithFiveHundredAndOneSymbols) {
    ASSERT_EQ(0, Read("korbo-hostile-symbols"));
    SCHED& s = S();
    EXPECT_EQ(127, Line(0).nLastSym);
    for (int p = 0; p <= 127; ++p) ASSERT_EQ(p, Sym(0, p));
    EXPECT_EQ(127 + 3, s.nLastSymbol) << "the symbols past position 127 take no number";
    EXPECT_LE(nSymPaletteLast, 15);
    // The lines after it are read in step.
    EXPECT_EQ("Build", Cell(1, 0, 0));
    EXPECT_EQ("Frame", Cell(1, 0, 1));
    EXPECT_EQ("Pour", SymText(Sym(1, 0)));
    EXPECT_EQ("\r\nHandover", Cell(2, 0, 1));
    EXPECT_EQ("End", SymText(Sym(2, 0)));
    ExpectBaseTail(s);
    kit::CheckChartInvariants();
}

TEST_F(V2Test, TextPartOfThirtyThousandBytes) {
    ASSERT_EQ(0, Read("korbo-hostile-text"));
    // Only 79 characters of the long part are kept, but the reader must still pass over the rest,
    // or "tail" and the next lines would come from the middle of it.
    EXPECT_EQ(std::string(79, 'x') + "\r\ntail", Cell(0, 0, 0));
    EXPECT_EQ("Build", Cell(1, 0, 0));
    EXPECT_EQ("\r\nHandover", Cell(2, 0, 1));
    ExpectBaseTail(S());
}

TEST_F(V2Test, FortyLegendEntries) {
    ASSERT_EQ(0, Read("korbo-hostile-legend"));
    SCHED& s = S();
    // Entries 0 to 14 are kept, the first fifteen of the forty. Entry 14 carrying its own number
    // in text, style and spare shows that later entries did not overwrite it.
    EXPECT_EQ(14, s.nLegendLast);
    EXPECT_EQ("Entry 14", FieldText(s.aLegendText1[14]));
    EXPECT_EQ(14, s.aLegendOldStyle[14]);
    EXPECT_EQ(14, s.aLegendSpare[14]);
    EXPECT_EQ(12, s.nLinesPerPage) << "the fields after the entries are read in step";
    EXPECT_EQ((std::array<int16_t, 4>{1, 3, 5, 0}), s.nHeadUnit);
    ExpectBaseTail(s);
}

class V2LongTest : public V2Test {
  protected:
    kit::ChartOptions Options() const override {
        // Starting from the base options keeps the main pane that the other tests have.
        kit::ChartOptions o = V2Test::Options();
        o.moveOnRealloc = false; // thousands of growths
        return o;
    }
};

TEST_F(V2LongTest, LastLineIndexNineThousand) {
    std::string bytes = FixtureBytes("korbo-9000-head.bin");
    // The count is the index of the last line, padded to the eight bytes of a number field. The
    // loop below therefore writes 9001 records, from 0 to 9000 inclusive.
    bytes += "9000    ";
    bytes += FixtureBytes("korbo-9000-settings.bin");
    const std::string line = FixtureBytes("korbo-9000-line.bin");
    for (int k = 0; k <= 9000; ++k) bytes += line;
    bytes += FixtureBytes("korbo-9000-tail.bin");
    kit::ExpectMessage(74, kit::Icon::Plain, Chart().window);
    ASSERT_EQ(0, ReadBytesOf(bytes));
    SCHED& s = S();
    EXPECT_EQ(7999, s.nLastLine);
    // Every line brings one symbol, so symbol numbers equal line numbers, and the loop below can
    // expect n at line n.
    EXPECT_EQ(7999, s.nLastSymbol);
    for (int n : {0, 4000, 7999}) {
        EXPECT_EQ("Row", Cell(n, 0, 0)) << n;
        EXPECT_EQ("\r\nx", Cell(n, 0, 1)) << n;
        EXPECT_EQ(0, Line(n).nLastSym) << n;
        EXPECT_EQ(n, Sym(n, 0)) << n;
    }
    ExpectBaseTail(s);
    EXPECT_EQ(47, s.aLegendSpare[0]);
    // This flag stays 0 when the file ends before the tail, so 1 shows that the legend conversion
    // still ran after the surplus lines.
    EXPECT_EQ(1, s.aLegendSym.connectorShown()[1]);
    kit::CheckChartInvariants();
}

TEST_F(V2LongTest, MergePastTheLastLine) {
    SCHED& s = S();
    ASSERT_TRUE(SetTaskLineCapacity(7998));
    LockChartBlocks();
    // The capacity is a highest index, so the loop includes it and leaves no line up to 7998
    // unset.
    for (int n = 0; n <= s.nLineCapacity; ++n) ResetTaskLine(n);
    UnlockChartBlocks();
    s.nLastLine = 7998;
    // The merge appends behind nLastLine: the file's first line goes to 7999 and its other two no
    // longer fit, which brings message 74. TearDown sets the flag back for the next test.
    bMergeChart = 1;
    kit::ExpectMessage(74, kit::Icon::Plain, Chart().window);
    ASSERT_EQ(0, Read("korbo"));
    EXPECT_EQ(7999, s.nLastLine);
    EXPECT_EQ("Design\r\nReview", Cell(7999, 0, 0));
    ExpectBaseTail(s);
    kit::CheckChartInvariants();
}

TEST_F(V2Test, SymbolYearsNearThreeThousand) {
    ASSERT_EQ(0, Read("korbo-hostile-years"));
    EXPECT_EQ(127, Line(2).nLastSym);
    // A day number this large needs more than 16 bits, so it must survive in the long field, even
    // at the last position of a full line.
    EXPECT_GT(S1(2, 127).lSymDayNo, 1000000);
}

// ---- Sweeps ----

TEST_F(V2Test, EveryFailingAllocation) {
    const std::string bytes = FixtureBytes("korbo.krb");
    kit::AcceptAllBoxes();
    const int points = kit::SweepFailures([&](int n) {
        // Each round starts from the defaults again, so damage from one failure does not reach the
        // next. The failure is armed afterwards, so it strikes during the read and not while the
        // defaults are set.
        SetNewChartDefaults();
        kit::ArmFailure(n);
        const int16_t r = ReadBytesOf(bytes);
        EXPECT_TRUE(r == 0 || r == -1) << "failure " << n << ": " << r;
        // As every load does after the read: connectors to positions never filled go.
        ClearDanglingReferences();
        kit::CheckChartInvariants();
    });
    // Without this check, a sweep that never met an allocation would pass unnoticed.
    EXPECT_GT(points, 0);
}

} // namespace
