// The committed chart fixtures are what their generator writes.
#include "tests/files/fixture_generator.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartFixtureGenerator, ReproducesTheCommittedChartFixtures) {
    fixturegen::ExpectGeneratorReproduces("kv400_fixtures.py", "kv400", "generated-charts");
}

} // namespace
