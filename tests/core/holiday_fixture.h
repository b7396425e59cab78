// The holiday and month-division tables for tests: a frame window, the tables allocated
// as the frame's creation does, and helpers that write the files they are read from.
#pragma once

#include "core/holidays.h"
#include "platform/mem.h"
#include "platform/profile.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/intl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace holiday_test {

inline const char* kIni = "Korbo.Ini";
inline const char* kSection = "Korbo 4.0";

// The native folder of drive C.
inline std::filesystem::path DriveC() { return std::getenv("KORBO_DRIVE_C"); }

// Writes a file under drive C (relative path with slashes) and returns its native path.
inline std::string WriteDriveC(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path p = DriveC() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p.string();
}

class HolidayTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        blocksBefore_ = MemLiveBlocks();
        frame = CreateWindowHeadless("KorboFrame", "Korbo 4.0", HWND{});
        hwndFrame = frame;
        nIntlDate = 0;
        WritePrivateProfileString(kSection, nullptr, nullptr, kIni);
        std::strcpy(szHelpPath, "c:\\korbo\\system\\korbov3.hlp");
        ASSERT_TRUE(AllocHolidayTables());
    }
    void TearDown() override {
        FreeHolidayTables();
        WritePrivateProfileString(kSection, nullptr, nullptr, kIni);
        std::strcpy(szHelpPath, "c:\\korbo\\system\\korbov3.hlp");
        nIntlDate = 0;
        DestroyWindow(frame);
        hwndFrame = HWND{};
        EXPECT_EQ(blocksBefore_, MemLiveBlocks()) << "memory blocks left behind";
    }

    // Writes the holiday file under drive C and points the `holidays` key at it.
    void HolidayFile(const std::string& bytes, const std::string& name = "holidays.txt") {
        WriteDriveC(name, bytes);
        WritePrivateProfileString(kSection, "holidays", ("c:\\" + name).c_str(), kIni);
    }
    // Writes "monthdiv.txt" into a help folder under drive C and points szHelpPath at it.
    void MonthDivFile(const std::string& bytes) {
        WriteDriveC("korbo/help/monthdiv.txt", bytes);
        std::strcpy(szHelpPath, "c:\\korbo\\help");
    }

    HWND frame;

  private:
    int blocksBefore_ = 0;
};

} // namespace holiday_test
