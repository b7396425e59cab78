// The committed fixtures of a folder are exactly what their generator writes: nobody
// edits a binary or a listing by hand. One check for every generator.
#pragma once

#include "tests/kit/source_path.h"
#include "tests/files/field_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace fixturegen {

namespace fs = std::filesystem;

inline fs::path FixturesRoot() {
    return kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures";
}

inline std::set<std::string> FileNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
}

// Runs tests/fixtures/gen/<script> into the sandbox folder `scratch` and compares what it
// writes, file by file and byte by byte, with tests/fixtures/<folder>.
inline void ExpectGeneratorReproduces(const std::string& script, const std::string& folder,
                                      const std::string& scratch) {
    const fs::path out = fieldio::SandboxPath(scratch);
    fs::remove_all(out);
    const std::string command =
        "python3 '" + (FixturesRoot() / "gen" / script).string() + "' --out '" + out.string() + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command;

    const fs::path committed = FixturesRoot() / folder;
    const std::set<std::string> names = FileNames(committed);
    EXPECT_EQ(names, FileNames(out))
        << "the committed fixtures and the generated ones are other files";
    EXPECT_GE(names.size(), 2u);
    for (const std::string& name : names)
        EXPECT_TRUE(fieldio::ReadFileBytes(committed / name) == fieldio::ReadFileBytes(out / name))
            << name << " differs from its generator's output";
    fs::remove_all(out);
}

} // namespace fixturegen
