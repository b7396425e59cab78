// The damaged-input sweeps of the KV31A reader: every prefix and seeded mutations of the
// chart and template fixtures, by file, as a template and as a merge.
#include "core/text_store.h"
#include "files/version_registry.h"
#include "tests/files/chart_files_support.h"
#include "tests/files/kv31a_support.h"
#include "tests/kit/builder.h"
#include "tests/kit/reader_sweep.h"

#include <gtest/gtest.h>

namespace {

// Feeds shortened and mutated KV31A fixtures to the readers by four routes: as a chart file, as a
// chosen template, as a template found by search and as a merge. Each test loads the fixture's
// bytes, describes the run with Options and hands both to the sweep functions, which do the
// loading. The global file state is reset before and after each test, so that damaged input cannot
// affect the next one.
class Kv31aSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        charttest::ResetFileGlobals();
        if (!FindChartVersion("KV31A") || !FindTemplateVersion("KV31A"))
            GTEST_SKIP() << "the version registry has no KV31A rows yet";
    }
    void TearDown() override { charttest::ResetFileGlobals(); }

    static kit::SweepOptions Options(const std::string& label, kit::SweepRoute route) {
        kit::SweepOptions o;
        o.label = label;
        o.route = route;
        return o;
    }
};

TEST_F(Kv31aSweep, TheChartFile) {
    const std::string bytes = kv31atest::Fixture("kv31a-chart.kq3");
    // A result above zero is required, so that a sweep which did nothing cannot pass unnoticed.
    EXPECT_GT(kit::SweepPrefixes(bytes, Options("kv31a-chart-prefix", kit::SweepRoute::ChartFile)), 0);
    EXPECT_GT(kit::SweepMutations(bytes, Options("kv31a-chart-mutation", kit::SweepRoute::ChartFile)), 0);
}

TEST_F(Kv31aSweep, HostileCharts) {
    for (const char* name : {"symbols-200.kq3", "textlines-60.kq3", "legend-40.kq3", "cell-30000.kq3"}) {
        SCOPED_TRACE(name);
        kit::SweepMutations(kv31atest::Fixture(name), Options(std::string(name) + "-mutation",
                                                              kit::SweepRoute::ChartFile));
    }
}

TEST_F(Kv31aSweep, TheTemplate) {
    const std::string bytes = kv31atest::Fixture("kv31a.ktp");
    kit::SweepPrefixes(bytes, Options("kv31a-template-prefix", kit::SweepRoute::TemplateMode));
    kit::SweepMutations(bytes, Options("kv31a-template-mutation", kit::SweepRoute::TemplateMode));
    // The same bytes go through the search route under a label of their own, which keeps its
    // reports apart from those of the chosen template.
    kit::SweepMutations(bytes, Options("kv31a-template-search-mutation", kit::SweepRoute::TemplateSearch));
}

TEST_F(Kv31aSweep, Merges) {
    kit::SweepOptions o = Options("kv31a-merge-prefix", kit::SweepRoute::Merge);
    o.prepareChart = [] {
        kit::ChartBuilder b;
        b.Lines(12);
        b.Symbols(0, 2);
        b.Symbols(11, 3);
        b.Link(11, 2, 0, 1, 1);
        char text[] = "own line";
        SetCellText(0, 5, text, 1);
    };
    const std::string bytes = kv31atest::Fixture("kv31a-chart.kq3");
    kit::SweepPrefixes(bytes, o);
    // Only the label changes; the route and prepareChart stay in force for the mutations.
    o.label = "kv31a-merge-mutation";
    kit::SweepMutations(bytes, o);
}

} // namespace
