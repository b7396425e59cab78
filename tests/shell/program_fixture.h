// Running the program in a test: start-up up to the message loop, the loop until idle,
// and a clean end (every chart closed without saving, the frame destroyed, the quit
// message read, the application record deleted).
#pragma once

#include "core/current_chart.h"
#include "render/invalidate.h"
#include "core/sched.h"
#include "exchange/printer_setup.h"
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "platform/com.h"
#include "ole/server.h"
#include "platform/mdi.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/win.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "tests/kit/boxes.h"
#include "tests/shell/box_spec.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::ResetUi();
        ResetProgramState();
        nLineBandInvalidations = nLineRangeInvalidations = 0;
        ResetComLibrary();
        ForceNoPrinters(false);
        UseSystemPrinters(false);
        SetFileSharingAvailable(true);
        // Each test starts without settings.
        std::filesystem::remove(ProfileFilePath("Korbo.Ini"));
        std::filesystem::remove(ProfileFilePath("win.ini"));
    }
    void TearDown() override {
        End();
        // The program's end leaves the COM layer's tables and allocators empty.
        for (const std::string& fault : ComLayerFaults()) ADD_FAILURE() << fault;
        // The printer the frame chose goes with the program, so that later tests' charts
        // do not give it device blocks.
        kit::ReleasePrinterBlocks();
        szPrinterDriver.clear();
        szPrinterDevice.clear();
        szPrinterPort.clear();
    }

    // WinMain up to its loop, then the loop until idle. Whether the loop may run.
    bool Start(std::vector<std::string> args = {}, int show = SW_SHOWNORMAL, HINSTANCE prev = HINSTANCE{},
               bool pump = true) {
        CommandLine cmd;
        cmd.args = std::move(args);
        started = RunStartup(HINSTANCE{1}, prev, cmd, show, &result) != 0;
        if (started && pump) Pump();
        return started;
    }
    // The loop until idle; true when the quit message came.
    bool Pump() {
        if (!started || quit) return quit;
        quit = RunMessageLoop(true) != 0;
        return quit;
    }
    // Closes what is left (answering No to every save question) and ends the program.
    void End() {
        if (!started) return;
        if (!quit && hwndFrame && IsWindow(hwndFrame)) {
            kit::AcceptAllBoxes(IDNO);
            PostMessage(hwndFrame, WM_CLOSE, 0, 0);
            for (int i = 0; i < 10 && !quit; ++i) Pump();
        }
        FinishProgram();
        started = false;
    }

    // Ends the run and starts from nothing: windows, classes, program state.
    void Restart() {
        End();
        kit::ResetUi();
        ResetProgramState();
        ResetComLibrary();
        quit = false;
    }
    // The chart windows of the MDI client, in z-order.
    std::vector<HWND> Charts() const {
        std::vector<HWND> out;
        if (!hwndMDIClient || !IsWindow(hwndMDIClient)) return out;
        for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (!GetWindow(h, GW_OWNER)) out.push_back(h);
        return out;
    }
    HWND ActiveChart() const {
        return HWND{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
    }
    // The chart record of a chart window, made current.
    SCHED& Chart(HWND window) {
        hwndCurrentChart = window;
        LockCurrentChart();
        return *lpSched;
    }
    // A hidden read-only snapshot chart, as an OLE copy makes one, counted as a live
    // object; null (with a failure) when its window could not be made.
    Figure* OpenSnapshot() {
        bInvisibleInstance = 1;
        Figure* f = new Figure(DecrementObjectCount);
        const BOOL made = f->CreateChartWindow(FALSE);
        bInvisibleInstance = 0;
        EXPECT_TRUE(made) << "the snapshot's window";
        if (!made) return nullptr;
        f->AddRef();
        ++cObjects;
        return f;
    }
    LRESULT Command(UINT id, LPARAM lParam = 0) {
        const LRESULT r = SendMessage(hwndFrame, WM_COMMAND, id, lParam);
        Pump();
        return r;
    }
    static std::filesystem::path DriveC() { return std::getenv("KORBO_DRIVE_C"); }
    // Writes a KV400 chart of the layout tests' plain chart, changed by `edit`, to a file
    // of drive C:; its native path.
    template <typename Edit> static std::string WriteChart(const std::string& name, Edit edit) {
        const std::filesystem::path p = DriveC() / name;
        kit::PreparePrinterAndFonts();
        {
            kit::ScopedChart c;
            kit::SetUpPlainChart(*c);
            edit(*c);
            OFSTRUCT of;
            HFILE h = OpenFile(p.string().c_str(), &of, OF_CREATE | OF_WRITE);
            EXPECT_NE(HFILE_ERROR, h);
            WriteChartV400(h);
            _lclose(h);
        }
        kit::ReleasePrinterBlocks();
        ResetProgramState();
        return p.string();
    }
    static std::string WriteChart(const std::string& name) {
        return WriteChart(name, [](SCHED&) {});
    }

    int result = 0;
    bool started = false;
    bool quit = false;
};

} // namespace kit
