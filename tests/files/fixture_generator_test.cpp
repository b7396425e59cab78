// The committed settings fixtures are what their generator writes.
#include "tests/files/fixture_generator.h"

#include <gtest/gtest.h>

namespace {

TEST(FixtureGenerator, ReproducesTheCommittedSettingsFixtures) {
    fixturegen::ExpectGeneratorReproduces("settings_fixtures.py", "settings", "generated-settings");
}

} // namespace
