// The committed fixtures of the oldest chart files are what their generator writes.
#include "tests/files/fixture_generator.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartV2FixtureGenerator, ReproducesTheCommittedFixtures) {
    fixturegen::ExpectGeneratorReproduces("chart_v2_fixtures.py", "chart_v2", "generated-chart-v2");
}

} // namespace
