// The damaged-input sweeps of the KV400 reader: every prefix and seeded mutations of each
// chart fixture, by file, by stream, as a template and as a merge.
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "tests/files/chart_files_support.h"
#include "tests/kit/builder.h"
#include "tests/kit/reader_sweep.h"

#include <gtest/gtest.h>

namespace {

using namespace charttest;

// Feeds damaged bytes to the reader by several routes, with the kit's sweep functions making the
// damage and running the reads. The parameterised suite takes one chart fixture at a time by file
// and requires a positive result from both sweeps; the other tests send a fixture through the
// stream, template and merge routes and ignore what the sweeps return. A label and a route travel
// to the kit in one options object, which for merges also carries a function that fills the chart.
// The file globals are reset before and after each test, so state left by a damaged read does not
// reach the next one.
class ReaderSweep : public ::testing::Test {
  protected:
    void SetUp() override { ResetFileGlobals(); }
    void TearDown() override { ResetFileGlobals(); }
};

kit::SweepOptions Options(const std::string& label, kit::SweepRoute route = kit::SweepRoute::ChartFile) {
    kit::SweepOptions o;
    o.label = label;
    o.route = route;
    return o;
}

// The chart fixtures, each swept by file.
class FixtureSweep : public ReaderSweep, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixtureSweep, Prefixes) {
    const std::string bytes = ChartFixture(GetParam());
    // A result of 0 fails the test, so a sweep that returns nothing cannot pass silently for a
    // fixture.
    EXPECT_GT(kit::SweepPrefixes(bytes, Options(std::string(GetParam()) + "-prefix")), 0);
}

TEST_P(FixtureSweep, Mutations) {
    const std::string bytes = ChartFixture(GetParam());
    EXPECT_GT(kit::SweepMutations(bytes, Options(std::string(GetParam()) + "-mutation")), 0);
}

INSTANTIATE_TEST_SUITE_P(Charts, FixtureSweep,
                         ::testing::Values("full", "empty", "lines-none", "asof-zero", "align-5", "symbols-128",
                                           "symbols-200", "merge-3", "merge-negative", "merge-20",
                                           "settings-early", "cell-30000", "freetext-30000", "textlines-60",
                                           "legend-40", "tag-lower"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // GoogleTest refuses a dash in a parameter name, so "merge-3" becomes
                             // "merge_3". Two fixtures whose names differ only by dash and
                             // underscore would collide here.
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST_F(ReaderSweep, TheStreamForm) {
    const std::string bytes = ChartFixture("full");
    kit::SweepPrefixes(bytes, Options("full-stream-prefix", kit::SweepRoute::Stream));
    kit::SweepMutations(bytes, Options("full-stream-mutation", kit::SweepRoute::Stream));
}

TEST_F(ReaderSweep, TemplatesFoundInTheFolders) {
    const std::string bytes = SettingsFixture("settings-distinct");
    kit::SweepPrefixes(bytes, Options("template-search-prefix", kit::SweepRoute::TemplateSearch));
    kit::SweepMutations(bytes, Options("template-search-mutation", kit::SweepRoute::TemplateSearch));
}

TEST_F(ReaderSweep, TemplatesChosenInTheOpenDialog) {
    const std::string bytes = SettingsFixture("settings-distinct");
    kit::SweepPrefixes(bytes, Options("template-mode-prefix", kit::SweepRoute::TemplateMode));
    kit::SweepMutations(bytes, Options("template-mode-mutation", kit::SweepRoute::TemplateMode));
}

// A chart of 12 lines with symbols, texts and links, which a merge adds to.
void FillChartToMergeInto() {
    kit::ChartBuilder b;
    b.Lines(12);
    b.Symbols(0, 2);
    b.Symbols(11, 3);
    b.Link(11, 2, 0, 1, 1);
    char text[] = "own line";
    SetCellText(0, 5, text, 1);
}

TEST_F(ReaderSweep, Merges) {
    for (const char* fixture : {"merge-3", "merge-20"}) {
        kit::SweepOptions o = Options(std::string(fixture) + "-merge-prefix", kit::SweepRoute::Merge);
        // Set once and kept for both sweeps of a fixture, since only the label changes below; the
        // mutation sweep therefore merges into the same kind of filled chart.
        o.prepareChart = FillChartToMergeInto;
        kit::SweepPrefixes(ChartFixture(fixture), o);
        o.label = std::string(fixture) + "-merge-mutation";
        kit::SweepMutations(ChartFixture(fixture), o);
    }
}

} // namespace
