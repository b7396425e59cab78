// The oldest chart files through the load dispatcher and the merge command: the tags and
// their version codes, what a failed read shows, the check of references after the read,
// and the damaged-input sweeps on every fixture.
#include "core/chart_blocks.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "files/merge.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "tests/files/chart_files_support.h"
#include "tests/files/chart_v2_support.h"
#include "tests/kit/builder.h"
#include "tests/kit/embedded_chart.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/invariants.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/reader_sweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using v2test::Cell;
using v2test::FixtureBytes;

// Runs the old files through the whole load, whereas V2Test calls ReadChartV2 directly with the
// tag already consumed. The clock is fixed so that results do not depend on the day of the run.
class LoadV2Test : public charttest::ChartFileTest {
  protected:
    void SetUp() override {
        charttest::ChartFileTest::SetUp();
        hwndMDIClient = HWND(99u);
        SetTestClock(v2test::kToday);
    }
    void TearDown() override {
        hwndMDIClient = HWND{};
        ClearTestClock();
        charttest::ChartFileTest::TearDown();
    }
    // The result is the load's, not the reader's 0 or -1: a read that fails part way still gives
    // TRUE here and shows itself by message 47.
    BOOL Load(const std::string& fixture) { return LoadBytes(FixtureBytes(fixture + ".krb"), "old.krb"); }
    int32_t Sym(int n, int p) { return v2test::SymAt(S(), n, p); }
};

TEST_F(LoadV2Test, TheThreeTagsInAnyCase) {
    struct Case {
        const char* fixture;
        int16_t version;
    };
    for (const Case& c : {Case{"korbo", FILEVER_10}, Case{"korbo-kv2c", FILEVER_21}, Case{"korbo-kv214", FILEVER_21},
                          Case{"korbo-kv2c-lower", FILEVER_21}}) {
        SCOPED_TRACE(c.fixture);
        // A loaded chart keeps its file open, and each round writes old.krb again, so the previous
        // round's file is closed first.
        CloseChartFile();
        // Cleared so that the 1 expected below comes from this load and not from the round before.
        S().bFontSize31 = 0;
        ASSERT_TRUE(Load(c.fixture));
        SCHED& s = S();
        EXPECT_EQ(c.version, s.nFileVersion);
        EXPECT_EQ(1, s.bFontSize31);
        EXPECT_NE(0, s.hChartFile) << "the file is held";
        EXPECT_EQ(11, s.nLastLine) << "three lines, rounded up to the page of 12";
        EXPECT_EQ("Design\r\nReview", Cell(0, 0, 0));
        EXPECT_EQ("\r\nHandover", Cell(2, 0, 1));
        // The three lines hold three, two and one symbols, six in all, so the last number is 5.
        EXPECT_EQ(5, s.nLastSymbol);
        EXPECT_EQ("Bridge Works Schedule", v2test::FieldText(s.szTitle1));
        kit::CheckChartInvariants({.pageRule = true});
    }
}

TEST_F(LoadV2Test, AFailedReadShowsProblemReadingFile) {
    kit::ExpectMessage(47, kit::Icon::Plain, Chart().window);
    EXPECT_TRUE(Load("korbo-lines-per-page-1"));
    // The version is set even though the read failed.
    EXPECT_EQ(FILEVER_10, S().nFileVersion);
}

class LoadV2LongTest : public LoadV2Test {
  protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o = LoadV2Test::Options();
        o.moveOnRealloc = false; // thousands of growths
        return o;
    }
};

TEST_F(LoadV2LongTest, ANotAllLinesWarningAndNoFailure) {
    std::string bytes = FixtureBytes("korbo-9000-head.bin");
    // Last index 8005 means 8006 records, six more than the 8000 lines a chart keeps.
    bytes += "8005    ";
    bytes += FixtureBytes("korbo-9000-settings.bin");
    for (int k = 0; k <= 8005; ++k) bytes += FixtureBytes("korbo-9000-line.bin");
    bytes += FixtureBytes("korbo-9000-tail.bin");
    // Only the warning about lines left out is expected, not message 47. The TRUE below would not
    // tell the two apart, since a failed read gives it too.
    kit::ExpectMessage(74, kit::Icon::Plain, Chart().window);
    EXPECT_TRUE(LoadBytes(bytes, "long.krb"));
    EXPECT_EQ(7999, S().nLastLine);
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(LoadV2Test, ConnectorsToPositionsNeverReadAreCleared) {
    const std::string file = "korbo.krb";
    const std::string bytes = FixtureBytes(file);
    const size_t cut = v2test::FieldOffset(file, "139 line 0 symbol 2 month");
    kit::ExpectMessage(47, kit::Icon::Plain, Chart().window);
    EXPECT_TRUE(LoadBytes(bytes.substr(0, cut + 4), "cut.krb"));
    SCHED& s = S();
    // The block pointers are read directly below, so the blocks are locked first.
    LockChartBlocks();
    EXPECT_EQ(1, s.lpTaskLines[0].nLastSym);
    EXPECT_EQ(1, s.lpSym2[Sym(0, 0)].nNextSym) << "the connector to a symbol read stays";
    // The line now ends at position 1. The load itself removes the reference to position 2; tests
    // that call the reader directly have to call ClearDanglingReferences.
    EXPECT_EQ(-1, s.lpSym2[Sym(0, 1)].nNextSym) << "the connector to position 2 goes";
    kit::CheckChartInvariants();
}

TEST_F(LoadV2Test, AnEmbeddedStreamOfThisVersionIsRefused) {
    // The bytes are those of a file that loads well from disk, so the refusal comes from the
    // stream route and not from the data. No symbol is read, and the last number stays -1.
    MemoryStream stream(fieldio::Bytes(FixtureBytes("korbo.krb")));
    kit::ExpectMessage(47, kit::Icon::Plain, Chart().window);
    EXPECT_TRUE(kit::LoadEmbeddedChart(&stream, Chart().window));
    EXPECT_EQ(-1, S().nLastSymbol);
}

// ---- Merging through the command ----

class MergeV2Test : public LoadV2Test {
  protected:
    // Five lines with texts at seven lines a page, and two free-form texts.
    void BuildOwnChart() {
        SCHED& s = S();
        kit::ChartBuilder b;
        b.Lines(6);
        for (int n = 0; n <= 4; ++n) {
            std::string text = "own " + std::to_string(n);
            ASSERT_TRUE(SetCellText(0, n, text.data(), 0));
        }
        // These take symbol numbers 0 and 1, so the first symbol merged in gets number 2.
        b.Symbols(1, 2);
        ASSERT_TRUE(GrowFreeTexts());
        ASSERT_TRUE(GrowFreeTexts());
        // This is an index, so 1 stands for two free texts. The merge must leave it unchanged.
        s.nFreeTextLast = 1;
    }
    void MergeFixture(const std::string& fixture) {
        const std::filesystem::path p = charttest::SandboxFile("charts/" + fixture + ".krb");
        // The file has to exist, and the dialog's answer has to be set, before the merge command
        // opens the dialog and reads the chosen path.
        fieldio::WriteFileBytes(p, FixtureBytes(fixture + ".krb"));
        kit::ExpectOpenDialog("Merge Schedule", p.string());
        EXPECT_EQ(1, MergeChartFile(Chart().window));
    }
};

TEST_F(MergeV2Test, TheFilesLinesAfterTheChartsAndItsFreeTextsKept) {
    BuildOwnChart();
    MergeFixture("korbo");
    SCHED& s = S();
    for (int n = 0; n <= 4; ++n) EXPECT_EQ("own " + std::to_string(n), Cell(n, 0, 0));
    EXPECT_EQ("Design\r\nReview", Cell(5, 0, 0));
    EXPECT_EQ("Build", Cell(6, 0, 0));
    EXPECT_EQ("\r\nHandover", Cell(7, 0, 1));
    EXPECT_EQ(11, s.nLastLine) << "eight lines, rounded up to the file's page of 12";
    EXPECT_EQ(2, Sym(5, 0)) << "numbered after the chart's own symbols";
    EXPECT_EQ(1, s.nFreeTextLast);
    EXPECT_EQ("Bridge Works Schedule", v2test::FieldText(s.szTitle1)) << "the file's settings";
    EXPECT_EQ(FILEVER_10, s.nFileVersion);
    EXPECT_EQ(1, s.bFontSize31);
    EXPECT_EQ(1, s.bModified);
    kit::CheckChartInvariants({.pageRule = true});
}

TEST_F(MergeV2Test, AFileWithoutLinesAddsNone) {
    BuildOwnChart();
    MergeFixture("korbo-no-lines");
    SCHED& s = S();
    // The page size comes from the file even when no line does: five lines rise to one page of 12,
    // so the last index is 11.
    EXPECT_EQ(11, s.nLastLine) << "the chart's lines, rounded up to the file's page of 12";
    for (int n = 0; n <= 4; ++n) EXPECT_EQ("own " + std::to_string(n), Cell(n, 0, 0));
    EXPECT_EQ(1, s.nLastSymbol);
    EXPECT_EQ(1, s.nFreeTextLast);
}

// ---- Sweeps ----

const char* const kFixtures[] = {
    "korbo",           "korbo-kv2c",           "korbo-date-sensitive",         "korbo-cut-118",
    "korbo-stop-131",  "korbo-heads-1235",     "korbo-17-symbols",             "korbo-11-connectors",
    "korbo-back-25",   "korbo-asof-zero",      "korbo-legend-full-symbols",    "korbo-legend-full-connectors",
    "korbo-zoom-0",    "korbo-lines-per-page-1", "korbo-no-lines",             "korbo-merge",
    "korbo-hostile-symbols", "korbo-hostile-text", "korbo-hostile-legend",     "korbo-hostile-years",
};

// Has no chart fixture beneath it, so it resets the file globals itself, before and after each
// sweep, and fixes the clock.
class SweepV2 : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        charttest::ResetFileGlobals();
        SetTestClock(v2test::kToday);
    }
    void TearDown() override {
        ClearTestClock();
        charttest::ResetFileGlobals();
    }
    // The base file loads every prefix; the variants, which differ from it in a few
    // fields, prefixes at a stride that still meets every byte of a number field.
    static kit::SweepOptions Options(const std::string& label, bool base) {
        kit::SweepOptions o;
        o.label = label;
        // Fixed seeds make the mutations the same on every run, so a failing case can be repeated.
        o.seeds = {1, 2, 3, 5};
        if (!base) o.maxPrefixCases = 400;
        return o;
    }
};

TEST_P(SweepV2, Prefixes) {
    const std::string bytes = FixtureBytes(std::string(GetParam()) + ".krb");
    // The parameter is a char pointer. Wrapping it in a string compares the characters and not the
    // addresses.
    const bool base = std::string(GetParam()) == "korbo";
    // A sweep that ran no case would otherwise pass without testing anything.
    EXPECT_GT(kit::SweepPrefixes(bytes, Options(std::string(GetParam()) + "-prefix", base)), 0);
}

TEST_P(SweepV2, Mutations) {
    const std::string bytes = FixtureBytes(std::string(GetParam()) + ".krb");
    // Passing true for every fixture only leaves the prefix limit at its default; the label keeps
    // the two sweeps apart.
    EXPECT_GT(kit::SweepMutations(bytes, Options(std::string(GetParam()) + "-mutation", true)), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SweepV2, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(SweepV2Merge, IntoAChartOfItsOwn) {
    charttest::ResetFileGlobals();
    SetTestClock(v2test::kToday);
    kit::SweepOptions o;
    o.label = "korbo-merge-into";
    o.route = kit::SweepRoute::Merge;
    o.seeds = {1, 2, 3, 5};
    o.maxPrefixCases = 800;
    // Gives the merge a chart with symbols, a connector and a text of its own, so damaged input
    // meets existing references and numbering instead of an empty chart.
    o.prepareChart = [] {
        kit::ChartBuilder b;
        b.Lines(6);
        b.Symbols(0, 2);
        b.Connector(0, 0, 1, 2);
        // SetCellText is given a writable array here, not a string literal.
        char text[] = "own line";
        SetCellText(0, 3, text, 1);
    };
    const std::string bytes = FixtureBytes("korbo-merge.krb");
    EXPECT_GT(kit::SweepPrefixes(bytes, o), 0);
    EXPECT_GT(kit::SweepMutations(bytes, o), 0);
    // The EXPECT checks above do not leave the test when they fail, so this clean-up still runs
    // and later tests start from clean globals.
    ClearTestClock();
    charttest::ResetFileGlobals();
}

} // namespace
