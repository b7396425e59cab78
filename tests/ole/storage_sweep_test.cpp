// Damaged embedded charts: a saved chart's compound-file bytes cut at every prefix and
// mutated, each opened as a storage and loaded by IPersistStorage::Load into a fresh chart
// under the reader sweep's rules (no crash, no hang, only the damaged-file messages, the
// chart's invariants, no block or file left behind).
#include "core/current_chart.h"
#include "core/sched.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/embedded_chart.h"
#include "tests/kit/embedded_storage.h"
#include "tests/kit/ole_container.h"
#include "tests/kit/reader_sweep.h"
#include "tests/kit/source_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

std::string fixture(const char* name) {
    const auto p =
        kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures" / "kv400" / name;
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The chart file read into a chart, then saved by the chart object into "Obj1".
std::string embeddedBytes(const char* name) {
    const std::string chartFile = fixture(name);
    EXPECT_FALSE(chartFile.empty()) << name;
    kit::ScopedChart chart;
    chart.MakeCurrent();
    MemoryStream stream(std::vector<BYTE>(chartFile.begin(), chartFile.end()));
    kit::LoadEmbeddedChart(&stream, chart.window);
    chart.MakeCurrent();
    return kit::SaveEmbeddedStorageBytes(chart.window);
}

kit::SweepOptions options(const std::string& label) {
    kit::SweepOptions o;
    o.label = label;
    o.route = kit::SweepRoute::CompoundFile;
    o.seeds.clear();
    for (uint32_t seed = 1; seed <= 50; ++seed)
        o.seeds.push_back(seed);
    o.casesPerSeed = 40;
    return o;
}

class StorageSweep : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { ResetComLibrary(); }
    void TearDown() override {
        EXPECT_EQ("", kit::ComLayerLeftovers());
        ResetComLibrary();
    }
};

TEST_P(StorageSweep, SavedChartsLoadBackWhole) {
    const std::string bytes = embeddedBytes(GetParam());
    ASSERT_GT(bytes.size(), 4096u);
    kit::RecordCompoundBytes(std::vector<BYTE>(bytes.begin(), bytes.end()),
                             std::string("sweep_") + GetParam());
    kit::ScopedChart chart;
    EXPECT_EQ(S_OK, kit::LoadEmbeddedStorageBytes(bytes, chart.window));
}

TEST_P(StorageSweep, Prefixes) {
    const std::string bytes = embeddedBytes(GetParam());
    EXPECT_GT(kit::SweepPrefixes(bytes, options(std::string("storage-") + GetParam() + "-prefix")),
              0);
}

// Standard error of this process, caught in a file for the time of a sweep.
class CaughtStderr {
  public:
    CaughtStderr()
        : path_(std::filesystem::temp_directory_path() /
                ("korbo-stderr-" + std::to_string(getpid()))) {
        std::fflush(stderr);
        saved_ = dup(2);
        const int fd = open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~CaughtStderr() { restore(); }
    std::string Text() {
        restore();
        std::ifstream in(path_);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path_);
        return text;
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::filesystem::path path_;
    int saved_ = -1;
};

TEST_P(StorageSweep, Mutations) {
    const std::string bytes = embeddedBytes(GetParam());
    CaughtStderr caught;
    EXPECT_EQ(2000, kit::SweepMutations(
                        bytes, options(std::string("storage-") + GetParam() + "-mutation")));
    EXPECT_EQ("", caught.Text()) << "nothing on standard error";
}

INSTANTIATE_TEST_SUITE_P(
    Charts, StorageSweep, ::testing::Values("empty.kq4", "full.kq4"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

} // namespace
