// Support for the tests of the 3.0 charts and templates: the committed fixtures and
// their listings, a chart whose window classes carry brushes of their own (so that a
// test sees whether the readers replaced them), and the program-wide values the
// readers use, at their start values.
#pragma once

#include "tests/kit/source_path.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/settings_v400.h"
#include "platform/gdi.h"
#include "platform/gdi_dc.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "shell/frame_state.h"
#include "tests/files/field_io.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace v30test {

inline const LOCALDATE kTestToday{2024, 6, 15, 9, 0, 0};

inline std::filesystem::path FixtureDir() {
    return kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures" / "v30";
}
inline std::filesystem::path Fixture(const std::string& name) {
    return FixtureDir() / name;
}
inline std::string FixtureBytes(const std::string& name) {
    const std::string bytes = fieldio::ReadFileBytes(Fixture(name));
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// The byte offset of a field, by its name in the fixture's listing; -1 when it has none.
inline long FieldOffset(const std::string& fixture, const std::string& field) {
    std::ifstream in(Fixture(fixture + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 64 || line[0] == '#') continue;
        std::string name = line.substr(16, 46);
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == field) return std::stol(line.substr(0, 8));
    }
    ADD_FAILURE() << fixture << " has no field " << field;
    return -1;
}

// The fixture with the 8-byte number field `field` replaced by `value` (any text that
// fits the field).
inline std::string WithField(const std::string& fixture, const std::string& field,
                             const std::string& value) {
    std::string bytes = FixtureBytes(fixture);
    const long at = FieldOffset(fixture, field);
    if (at < 0 || static_cast<size_t>(at) + 8 > bytes.size()) return bytes;
    std::string text = value;
    text.resize(8, ' ');
    bytes.replace(static_cast<size_t>(at), 8, text);
    return bytes;
}

// A text kept in a field of N bytes, which it may fill without a terminator.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, static_cast<size_t>(FieldTextLength(field, static_cast<int>(N))));
}

inline void RegisterClassWithBrush(const char* name, COLORREF color) {
    WNDCLASS existing;
    if (GetClassInfo(HINSTANCE{}, name, &existing)) return;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(color);
    wc.lpszClassName = name;
    ASSERT_TRUE(RegisterClass(&wc));
}

inline void ResetReaderGlobals() {
    bPrintGray = 0;
    bHelvOnScreen = 0;
    bMergeChart = 0;
    bReadFromStream = 0;
    bWriteToStream = 0;
    lpChartStream = nullptr;
    bFieldReadOK = 1;
    bFieldShortRead = 0;
    nDeviceColors = 256;
    bStartupState = 0;
}

// Colours given to the class brushes before each test.
inline constexpr COLORREF kMainBrushBefore = RGB(1, 2, 3);
inline constexpr COLORREF kPaneBrushBefore = RGB(4, 5, 6);

class V30Test : public kit::ChartTest {
  protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o;
        o.mainPane = true;
        return o;
    }
    void SetUp() override {
        RegisterClassWithBrush("KorboMain", kMainBrushBefore);
        RegisterClassWithBrush("KorboGraph", kPaneBrushBefore);
        ResetReaderGlobals();
        kit::ChartTest::SetUp();
        ASSERT_TRUE(Chart().created);
        S();
        SetTestClock(kTestToday);
        SetNewChartDefaults();
        SetClassBrush(Chart().window, kMainBrushBefore);
        SetClassBrush(Chart().mainPane, kPaneBrushBefore);
    }
    void TearDown() override {
        kit::ChartTest::TearDown();
        ResetReaderGlobals();
        ClearTestClock();
    }

    static void SetClassBrush(HWND hwnd, COLORREF color) {
        const DWORD old = SetClassWord(hwnd, GCW_HBRBACKGROUND, CreateSolidBrush(color));
        if (old) DeleteObject(HGDIOBJ(static_cast<uint32_t>(old)));
    }
    static COLORREF ClassBrushColor(HWND hwnd) {
        COLORREF c = CLR_INVALID;
        EXPECT_TRUE(
            BrushColor(HBRUSH(static_cast<uint32_t>(GetClassWord(hwnd, GCW_HBRBACKGROUND))), &c));
        return c;
    }
    COLORREF MainBrush() { return ClassBrushColor(Chart().window); }
    COLORREF PaneBrush() { return ClassBrushColor(Chart().mainPane); }
};

} // namespace v30test
