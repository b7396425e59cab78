// The import tests' chart: one chart starting 1/2/2024 and ending 12/31/2024 with a
// status bar that records every progress report, the import options cleared, and an
// import of bytes through the load dispatcher in import mode.
#pragma once

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "exchange/import_entry.h"
#include "exchange/import_layouts.h"
#include "exchange/import_options.h"
#include "exchange/import_pipeline.h"
#include "exchange/reimport_state.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "platform/win.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "shell/intl.h"
#include "shell/program_state.h"
#include "shell/shell_enums.h"
#include "shell/status_notice.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/invariants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace importkit {

// Collects what an import tells the status bar and gives the tests short ways to read the chart
// afterwards. The fixture puts its own window into hwndStatusBar; that window's procedure appends
// to the list behind Reports(), and ProgressValues() turns the list into numbers. Import() writes
// the bytes to a sandbox file, sets the globals the load works from, clears the list and loads the
// file. Cell(), LastSym() and SymAt() then copy values out and unlock the chart blocks before they
// return.
struct Report {
    UINT command; // CMD_IMPORTPROGRESS or CMD_IMPORTDONE
    long value;
    bool operator==(const Report&) const = default;
};
inline std::vector<Report>& Reports() {
    static std::vector<Report> r;
    return r;
}
inline LRESULT RecordingBarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) {
        // The value is cut to 32 signed bits before it is widened to long, so a negative value
        // keeps its sign whatever the width of LPARAM.
        Reports().push_back({LOWORD(static_cast<DWORD>(w)), static_cast<long>(static_cast<int32_t>(l))});
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// The progress values reported, with -1 for "Import Complete".
inline std::vector<long> ProgressValues() {
    std::vector<long> out;
    for (const Report& r : Reports()) out.push_back(r.command == CMD_IMPORTDONE ? -1 : r.value);
    return out;
}

inline std::string SandboxFile(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/" + name;
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be opened as soon as the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

// The basic and expanded header of a 2024 chart.
inline std::string Header(const std::string& start = "1/2/2024", const std::string& end = "12/31/2024") {
    return "Title One\r\nTitle Two\r\nTitle Three\r\n" + start + "\r\n" + end + "\r\n";
}

class ImportTest : public kit::ChartTest {
  protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        WNDCLASS existing;
        // The window class outlives a test, so it is registered by the first SetUp and found by
        // the later ones.
        if (!GetClassInfo(HINSTANCE{}, "ImportTestBar", &existing)) {
            WNDCLASS wc;
            wc.lpfnWndProc = RecordingBarProc;
            wc.lpszClassName = "ImportTestBar";
            RegisterClass(&wc);
        }
        bar_ = CreateWindow("ImportTestBar", "", 0, 0, 0, 600, 20, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        barBefore_ = hwndStatusBar;
        hwndStatusBar = bar_;
        Reports().clear();
        bAutoConnect = bAltSym1212 = bAltSym1222 = bReadOptLeft = bReadOptRight = 0;
        bTimeInDate = 0;
        bImporting = 0;
        nIntlDate = 0;
        lstrcpyn(szListSep, ",", 2);
        SCHED& s = S();
        s.dtStart = DATEREC{1, 2, 2024, 1};
        s.dtEnd = DATEREC{12, 31, 2024, 0};
        bCalendarDirty = 1;
    }
    void TearDown() override {
        // The old bar goes back first, so the global does not name a window that is being
        // destroyed.
        hwndStatusBar = barBefore_;
        if (IsWindow(bar_)) DestroyWindow(bar_);
        kit::ChartTest::TearDown();
    }

    // Imports the bytes as kind `kind` through the load dispatcher (the chart's path).
    void Import(int16_t kind, const std::string& bytes, const std::string& name = "IMPORT.CSV") {
        const std::string path = SandboxFile(name, bytes);
        SCHED& s = S();
        lstrcpyn(s.szFileName, path.c_str(), 256);
        nImportKind = kind;
        nOpenMode = OPEN_IMPORT;
        bAskFileName = 0;
        Reports().clear();
        OFSTRUCT of;
        // ASSERT_TRUE leaves this helper, not the test that called it: after a failed load the
        // test goes on to its own checks.
        ASSERT_TRUE(LoadFileIntoChart(Chart().window, &of, nullptr));
        S();
    }

    std::string Cell(int line, int side, int column) {
        // GetCellText takes column, line, buffer, side, while this helper takes line, side,
        // column. The zeroed buffer reads as an empty string if nothing is written to it.
        char buffer[400] = {};
        GetCellText(column, line, buffer, side);
        UnlockChartBlocks();
        return buffer;
    }
    int LastSym(int line) {
        LockChartBlocks();
        const int n = S().lpTaskLines[line].nLastSym;
        UnlockChartBlocks();
        return n;
    }
    struct Sym {
        SYM1 a;
        SYM2 b;
        SYM3 c;
        int32_t number;
        std::string text;
    };
    Sym SymAt(int line, int pos) {
        SCHED& s = S();
        LockChartBlocks();
        Sym out{};
        // The line's map turns a position into a chart-wide symbol number. A number outside 0 to
        // nLastSymbol leaves the records zeroed and the text empty; `pos` itself is not checked.
        out.number = s.lpSymMap[line].aSymbolNo[pos];
        if (out.number >= 0 && out.number <= s.nLastSymbol) {
            out.a = s.lpSym1[out.number];
            out.b = s.lpSym2[out.number];
            out.c = s.lpSym3[out.number];
            char text[200] = {};
            GetSymbolText(out.number, text);
            out.text = text;
        }
        UnlockChartBlocks();
        return out;
    }
    HWND bar_;
    HWND barBefore_;
};

} // namespace importkit
