// Tests of the KV31A chart files and templates: the committed fixtures, a settings
// fixture that reads and writes the KV31A block, and a chart fixture that reads a KV31A
// chart file the way the load dispatcher does and writes one.
#pragma once

#include "tests/kit/source_path.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "files/chart_v31a.h"
#include "files/codec.h"
#include "files/reference_repair.h"
#include "files/settings_v31a.h"
#include "platform/fs.h"
#include "shell/shell_enums.h"
#include "tests/files/chart_files_support.h"
#include "tests/files/field_io.h"
#include "tests/files/settings_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace kv31atest {

inline std::filesystem::path FixtureDir() {
    return kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures" / "kv31a";
}
// The bytes of a fixture: "name.kq3" or "name.ktp".
inline std::string Fixture(const std::string& name) { return fieldio::ReadFileBytes(FixtureDir() / name); }

// The offset of a field in a fixture, from its listing: the first field whose name is
// exactly `field`.
inline size_t ListingOffset(const std::string& name, const std::string& field) {
    std::istringstream listing(fieldio::ReadFileBytes(FixtureDir() / (name + ".txt")));
    std::string line;
    while (std::getline(listing, line)) {
        if (line.empty() || line[0] == '#' || line.size() < 62) continue;
        std::string shown = line.substr(16, 44);
        shown.erase(shown.find_last_not_of(' ') + 1);
        if (shown == field) return static_cast<size_t>(std::stoul(line.substr(0, 8)));
    }
    ADD_FAILURE() << "no field " << field << " in the listing of " << name;
    return 0;
}

// The settings block of KV31A templates.
class Kv31aSettingsTest : public settingstest::SettingsTest {
  protected:
    // Reads a committed template through ReadSettingsV31A after its tag.
    int16_t ReadTemplate(const std::string& name, int16_t* endedEarly = nullptr) {
        return ReadTemplateBytes(Fixture(name), endedEarly);
    }
    int16_t ReadTemplateBytes(const std::string& bytes, int16_t* endedEarly = nullptr) {
        S();
        fieldio::FileSource file(bytes, "kv31a-read.ktp");
        char tag[5];
        EXPECT_EQ(5u, _lread(file.handle, tag, 5));
        return ReadSettingsV31A(Chart().window, file.handle, endedEarly);
    }
    // The tag and the block the current chart writes.
    std::string WriteTemplateBytes() {
        S();
        fieldio::FileSink sink("kv31a-write.ktp");
        EXPECT_EQ(0, WriteRawBytes("KV31A", 5, sink.handle));
        EXPECT_EQ(0, WriteSettingsV31A(sink.handle));
        return sink.contents();
    }
};

// KV31A chart files.
class Kv31aChartTest : public charttest::ChartFileTest {
  protected:
    // Reads a file's bytes into the current chart as the load dispatcher does for the
    // tag "KV31A": the version and the font-size compatibility set, the reader called
    // after the tag, references to what the file did not deliver cleared, and the file
    // held. The reader's result.
    // Works on the current chart, which keeps the file open.
    int16_t ReadBytes(const std::string& bytes, const std::string& name = "read.kq3") {
        SCHED& s = *lpSched;
        const std::filesystem::path p = charttest::SandboxFile(name);
        fieldio::WriteFileBytes(p, bytes);
        if (s.hChartFile > 0) _lclose(s.hChartFile);
        s.hChartFile = 0;
        const HFILE h = _lopen(p.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
        EXPECT_NE(HFILE_ERROR, h);
        if (h == HFILE_ERROR) return -9;
        s.hChartFile = h;
        char tag[5];
        EXPECT_EQ(5u, _lread(h, tag, 5));
        EXPECT_EQ(0, std::string(tag, 5).compare("KV31A"));
        s.nFileVersion = FILEVER_31A;
        s.bFontSize31 = 1;
        SetFileBuffering(h, TRUE);
        const int16_t result = ReadChartV31A(hwndCurrentChart, h);
        SetFileBuffering(h, FALSE);
        ClearDanglingReferences();
        return result;
    }
    int16_t ReadFixture(const std::string& name) {
        S();
        return ReadBytes(Fixture(name), name);
    }
    // Writes the current chart with WriteChartV31A to a new sandbox file and returns the
    // file's bytes; *result receives the writer's result.
    std::string WriteV31A(int16_t* result = nullptr, const std::string& name = "write.kq3") {
        S();
        const std::filesystem::path p = charttest::SandboxFile(name);
        const HFILE h = _lcreat(p.c_str(), 0);
        EXPECT_NE(HFILE_ERROR, h);
        const int16_t r = WriteChartV31A(h);
        if (result) *result = r;
        else EXPECT_EQ(0, r);
        _lclose(h);
        return fieldio::ReadFileBytes(p);
    }
};

} // namespace kv31atest
