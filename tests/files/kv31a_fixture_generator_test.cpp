// The committed KV31A fixtures are what their generator writes.
#include "tests/files/fixture_generator.h"

#include <gtest/gtest.h>

namespace {

TEST(Kv31aFixtureGenerator, ReproducesTheCommittedFixtures) {
    fixturegen::ExpectGeneratorReproduces("kv31a_fixtures.py", "kv31a", "generated-kv31a");
}

} // namespace
