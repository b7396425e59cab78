// The committed fixtures of the 3.0 charts and templates are what their generator writes.
#include "tests/files/fixture_generator.h"

#include <gtest/gtest.h>

namespace {

TEST(V30FixtureGenerator, ReproducesTheCommittedFixtures) {
    fixturegen::ExpectGeneratorReproduces("v30_fixtures.py", "v30", "generated-v30");
}

} // namespace
