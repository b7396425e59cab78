// A new chart for the settings-block tests: the chart record with its main pane (of a
// registered KorboGraph class, so that the class brush can be watched), the new-chart
// defaults under the tests' clock, the program-wide settings at their start values, and
// the committed fixtures.
#pragma once

#include "tests/kit/source_path.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/settings_v400.h"
#include "files/template_v400.h"
#include "platform/gdi.h"
#include "platform/gdi_dc.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "shell/frame_state.h"
#include "shell/main_menu.h"
#include "tests/files/field_io.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace settingstest {

// The tests' "today": the fixtures' dates are of this year.
inline const LOCALDATE kTestToday{2024, 6, 15, 9, 0, 0};

inline std::filesystem::path FixtureDir() {
    return kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures" / "settings";
}
inline std::filesystem::path Fixture(const std::string& name) { return FixtureDir() / (name + ".ktp"); }
inline std::string FixtureBytes(const std::string& name) { return fieldio::ReadFileBytes(Fixture(name)); }

// A text kept in a field of N bytes, which it may fill without a terminator.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, static_cast<size_t>(FieldTextLength(field, static_cast<int>(N))));
}


// The program-wide values the block reads and writes, at their start values.
inline void ResetSettingGlobals() {
    bPrintGray = 0;
    nPrintScaling = 0;
    bHelvOnScreen = 0;
    nSpareSetting = 0;
    bWriteTemplateTag = 0;
    bMergeChart = 0;
    bReadFromStream = 0;
    bWriteToStream = 0;
    lpChartStream = nullptr;
    bFieldReadOK = 1;
    bFieldShortRead = 0;
    nDeviceColors = 256;
    bStartupState = 0;
}

class SettingsTest : public kit::ChartTest {
  protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o;
        o.mainPane = true;
        return o;
    }
    void SetUp() override {
        ResetSettingGlobals();
        kit::ChartTest::SetUp();
        ASSERT_TRUE(Chart().created);
        S();
        SetTestClock(kTestToday);
        SetNewChartDefaults();
        kit::InstallTestMainMenu();
        // A brush of its own in the pane class, so that a test sees whether it changed.
        SetPaneBrush(RGB(1, 2, 3));
    }
    void TearDown() override {
        kit::RemoveTestMainMenu();
        kit::ChartTest::TearDown();
        ResetSettingGlobals();
        ClearTestClock();
    }

    HWND Pane() { return Chart().mainPane; }
    HBRUSH PaneBrush() { return HBRUSH(static_cast<uint32_t>(GetClassWord(Pane(), GCW_HBRBACKGROUND))); }
    void SetPaneBrush(COLORREF color) {
        const DWORD old = SetClassWord(Pane(), GCW_HBRBACKGROUND, CreateSolidBrush(color));
        if (old) DeleteObject(HGDIOBJ(static_cast<uint32_t>(old)));
    }
    COLORREF PaneBrushColor() {
        COLORREF c = CLR_INVALID;
        EXPECT_TRUE(BrushColor(PaneBrush(), &c));
        return c;
    }

    // Reads a committed template into the current chart, through ReadSettingsV400 after
    // the tag.
    int16_t ReadFixture(const std::string& name, int16_t* endedEarly = nullptr) {
        S();
        fieldio::FileSource file(FixtureBytes(name), "settings-read.ktp");
        char tag[5];
        EXPECT_EQ(5u, _lread(file.handle, tag, 5));
        return ReadSettingsV400(Chart().window, file.handle, endedEarly);
    }
    // The template the current chart writes to a file.
    std::string WriteTemplateBytes() {
        S();
        fieldio::FileSink sink("settings-write.ktp");
        EXPECT_EQ(0, WriteTemplateV400(sink.handle));
        return sink.contents();
    }
    // The block the current chart writes to a stream, with the tag flag clear.
    std::string WriteBlockToStream() {
        S();
        fieldio::StreamTarget target;
        EXPECT_EQ(0, WriteSettingsV400(0));
        return target.written();
    }
};

} // namespace settingstest
