// The committed KV31A fixtures are exactly what their generator writes: nobody edits a
// binary or a listing by hand.
#include "tests/files/field_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path FixturesRoot() { return fs::path(__FILE__).parent_path().parent_path() / "fixtures"; }

std::set<std::string> FileNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
}

TEST(Kv31aFixtureGenerator, ReproducesTheCommittedFixtures) {
    const fs::path out = fieldio::SandboxPath("generated-kv31a");
    fs::remove_all(out);
    const std::string command = "python3 '" + (FixturesRoot() / "gen" / "kv31a_fixtures.py").string() +
                                "' --out '" + out.string() + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command;

    const fs::path committed = FixturesRoot() / "kv31a";
    const std::set<std::string> names = FileNames(committed);
    EXPECT_EQ(names, FileNames(out)) << "the committed fixtures and the generated ones are other files";
    EXPECT_GE(names.size(), 2u);
    for (const std::string& name : names)
        EXPECT_TRUE(fieldio::ReadFileBytes(committed / name) == fieldio::ReadFileBytes(out / name))
            << name << " differs from its generator's output";
    fs::remove_all(out);
}

} // namespace
