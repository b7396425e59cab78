// A chart for the tests of the oldest chart files: the chart record with its main pane,
// the new-chart defaults under the tests' clock, the test main menu, brushes of their own
// in the window classes of the chart and its pane, and the committed fixtures.
#pragma once

#include "tests/kit/source_path.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/palette.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "files/chart_v2.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/gdi_dc.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "shell/frame_state.h"
#include "tests/files/field_io.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace v2test {

inline const LOCALDATE kToday{2024, 6, 15, 9, 0, 0};

inline std::filesystem::path FixtureDir() {
    return kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures" / "chart_v2";
}
inline std::string FixtureBytes(const std::string& file) { return fieldio::ReadFileBytes(FixtureDir() / file); }

// A text kept in a field of N bytes, which it may fill without a terminator.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, static_cast<size_t>(FieldTextLength(field, static_cast<int>(N))));
}

inline void ResetReaderGlobals() {
    bMergeChart = 0;
    bReadFromStream = 0;
    bWriteToStream = 0;
    lpChartStream = nullptr;
    bFieldReadOK = 1;
    bFieldShortRead = 0;
    nDeviceColors = 256;
    bStartupState = 0;
}

// The colour of the background brush of a window's class.
inline COLORREF ClassBrushColor(HWND hwnd) {
    COLORREF c = CLR_INVALID;
    EXPECT_TRUE(BrushColor(HBRUSH(static_cast<uint32_t>(GetClassWord(hwnd, GCW_HBRBACKGROUND))), &c));
    return c;
}
inline void SetClassBrush(HWND hwnd, COLORREF color) {
    const DWORD old = SetClassWord(hwnd, GCW_HBRBACKGROUND, CreateSolidBrush(color));
    if (old) DeleteObject(HGDIOBJ(static_cast<uint32_t>(old)));
}
// The chart's window classes, registered so that their class brushes can be watched.
inline void RegisterChartClasses() {
    for (const char* name : {"KorboMain", "KorboGraph"}) {
        WNDCLASS existing;
        if (GetClassInfo(HINSTANCE{}, name, &existing)) continue;
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = CreateSolidBrush(RGB(7, 8, 9));
        wc.lpszClassName = name;
        ASSERT_TRUE(RegisterClass(&wc)) << name;
    }
}

constexpr COLORREF kChartBrush = RGB(1, 2, 3);
constexpr COLORREF kPaneBrush = RGB(4, 5, 6);

// Reads the bytes through ReadChartV2, from a file in the sandbox opened with the platform
// file layer, the tag consumed first.
inline int16_t ReadBytes(const std::string& bytes, HWND window) {
    fieldio::FileSource file(bytes, "chart-v2-read.krb");
    char tag[5];
    EXPECT_EQ(5u, _lread(file.handle, tag, 5));
    return ReadChartV2(window, file.handle);
}

// The byte offset of a field in a fixture, from its listing; `label` is the listing's
// field column, e.g. "140 bLegendFrame" or "139 line 1 symbol 0 colour".
inline size_t FieldOffset(const std::string& file, const std::string& label) {
    std::ifstream in(FixtureDir() / (file + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.find("  " + label + "  ") == std::string::npos) continue;
        return static_cast<size_t>(std::stoul(line));
    }
    ADD_FAILURE() << "no field " << label << " in " << file;
    return 0;
}

// The fixture's bytes with the 8 bytes of one number field (or a text's count) replaced.
inline std::string WithField(const std::string& file, const std::string& label, const std::string& field) {
    EXPECT_EQ(8u, field.size()) << label;
    std::string bytes = FixtureBytes(file);
    bytes.replace(FieldOffset(file, label), 8, field);
    return bytes;
}

// The cell text of side 0 (left) or 1 (right), column 0..4.
inline std::string Cell(int line, int column, int side) {
    char buf[kCellTextBuffer] = {};
    EXPECT_EQ(1, GetCellText(column, line, buf, side));
    return buf;
}

// The symbol number at position p of line n.
inline int32_t SymAt(SCHED& s, int n, int p) {
    LockChartBlocks();
    return s.lpSymMap[n].aSymbolNo[static_cast<size_t>(p)];
}

inline std::string SymText(int32_t sym) {
    char buf[kSymbolTextBuffer] = {};
    GetSymbolText(sym, buf);
    return buf;
}

class V2Test : public kit::ChartTest {
  protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o;
        o.mainPane = true;
        return o;
    }
    void SetUp() override {
        ResetReaderGlobals();
        RegisterChartClasses();
        kit::ChartTest::SetUp();
        ASSERT_TRUE(Chart().created);
        S();
        SetTestClock(kToday);
        SetNewChartDefaults();
        kit::InstallTestMainMenu();
        SetClassBrush(Chart().window, kChartBrush);
        SetClassBrush(Chart().mainPane, kPaneBrush);
    }
    void TearDown() override {
        kit::RemoveTestMainMenu();
        kit::ChartTest::TearDown();
        ResetReaderGlobals();
        ClearTestClock();
    }

    int16_t Read(const std::string& fixture) { return ReadBytesOf(FixtureBytes(fixture + ".krb")); }
    int16_t ReadBytesOf(const std::string& bytes) {
        S();
        return ReadBytes(bytes, Chart().window);
    }
    // Symbol number at a line's position, with the blocks locked.
    int32_t Sym(int n, int p) { return SymAt(S(), n, p); }
    SYM1& S1(int n, int p) { return S().lpSym1[Sym(n, p)]; }
    SYM2& S2(int n, int p) { return S().lpSym2[Sym(n, p)]; }
    SYM3& S3(int n, int p) { return S().lpSym3[Sym(n, p)]; }
    TASKLINE& Line(int n) {
        LockChartBlocks();
        return S().lpTaskLines[n];
    }
};

} // namespace v2test
