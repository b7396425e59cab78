// Start-up with a large chart named on the command line, against its floor: loading the same
// file into a chart and painting page 1 once on a surface of the main pane's size. Also a
// run of line-down scrolls of the main pane at 100 %, against one full repaint of the pane.
// The chart has 8000 task lines with 16 symbols each and a text in every cell; it is built
// in code and written once as a KV400 file into a temporary folder.
//
// The same start-up and `/print` as users feel them: the built korbo as a child process
// under its real Qt host (offscreen, folders of its own, no printer system), each beside
// the same road run in this process without the host:
//   BM_ProcessStartupToIdle/0 and /1  korbo with no file and with the chart, run with
//       KORBO_EXIT_AFTER_MS=1: the child's wall time from fork to its exit. The exit timer
//       is due at once, but the loop takes a timer only when no message and no paint is
//       pending, so the child starts, loads the chart, paints page 1, shows it through the
//       host, finds the queue empty, then closes its frame as Exit does and ends. /0 is the
//       fixed cost of the process, Qt and the frame; the chart's share is /1 - /0, to be
//       held against BM_StartupToIdle (the same start-up in this process, no host).
//   BM_ProcessPrintAll  `korbo /print` of the chart: every page to the PDF printer, then
//       the program ends by itself; fork to exit. Its floor is BM_PrintAllInProcess, the
//       same `/print` start-up, print and close run in this process without the host.
// Both report the child's CPU time (counter cpu_s); the print runs report the PDF's pages.
//
// Start-up registers the program's window classes, so this is a program of its own.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/printer_setup.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "platform/com.h"
#include "platform/com_flavours.h"
#include "platform/storage.h"
#include "ole/data_transfer.h"
#include "ole/server.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/chart_painter.h"
#include "render/font_lists.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/file_state.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"
#include "shell/program_state.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "render/chart_mapping.h"
#include "shell/startup.h"
#include "tests/bench/paint_bench_chart.h"
#include "tests/kit/child/child_process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLines = 8000;
constexpr int kScrollSteps = 100;

std::string chartPath;
std::filesystem::path sandboxRoot;
// The chart the print runs print: the large chart, or in a smoke run (KORBO_BENCH_SMOKE
// set) one of 100 lines, so that the run stays short.
std::string printChartPath;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "startup bench: %s\n", what);
    std::abort();
}

// Every box is answered No (the close of the program asks nothing else of a clean chart).
void answerBoxesNo() {
    SetMessageBoxHandler([](const MessageBoxRecord&) { return IDNO; });
}

// Program state, window layer and OLE as at the launch of a fresh process.
void freshProcess() {
    ResetWindowLayer();
    ResetProgramState();
    ResetComLibrary();
    ForceNoPrinters(false);
    UseSystemPrinters(false);
    SetFileSharingAvailable(true);
    ClearMessageBoxLog();
    answerBoxesNo();
}

void releasePrinterBlocks() {
    if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
    if (hPrinterDevNames) GlobalFree(hPrinterDevNames);
    hPrinterDevMode = hPrinterDevNames = HGLOBAL{};
    szPrinterDriver.clear();
    szPrinterDevice.clear();
    szPrinterPort.clear();
}

// The printer and the font lists the painter needs outside a running program.
void prepareOutput() {
    UseSystemPrinters(false);
    szPrinterDriver = "PDF";
    szPrinterDevice = "PDF Printer";
    szPrinterPort = "FILE:";
    ReadPrinterGeometry();
    nOutputKind = OUT_SCREEN;
    BuildFontLists();
    nOutputKind = OUT_PRINTER;
    BuildFontLists();
    nOutputKind = OUT_SCREEN;
}

// The current chart's content: the lines, 16 symbols a line, ten text columns, 50 lines a
// page, two heading levels, three titles, the page caption and the as-of date, links
// between lines 120 below and 70 above; at 100 %.
void buildChart(int lines) {
    benchchart::FillChartContent(lines, "Start-up");
    SCHED& s = *lpSched;
    s.nZoom = 100;
    s.nScrollX = s.nScrollY = 0;
    s.nCurPage = 1;
}

// Builds the chart and writes it as a KV400 file to `path`; the process is fresh after.
void writeChartFile(const std::string& path, int lines) {
    freshProcess();
    prepareOutput();
    HWND frame = CreateWindowHeadless("KorboFrame", "", HWND{});
    HWND window = CreateWindowHeadless("KorboMain", "", frame);
    hwndFrame = frame;
    bStartupState = 0;
    hwndCurrentChart = window;
    if (!CreateChartRecord()) fail("no chart record");
    lpSched->hwndChart = window;
    SetNewChartDefaults();
    buildChart(lines);
    OFSTRUCT of;
    HFILE h = OpenFile(path.c_str(), &of, OF_CREATE | OF_WRITE);
    if (h == HFILE_ERROR) fail("the chart file cannot be made");
    const int16_t written = WriteChartV400(h);
    _lclose(h);
    if (written != 0) fail("the chart file was not written");
    hwndCurrentChart = window;
    LockCurrentChart();
    FreeChartBlocks();
    FreeChartRecord();
    DestroyWindow(frame);
    hwndCurrentChart = HWND{};
    hwndFrame = HWND{};
    releasePrinterBlocks();
    freshProcess();
}

// ---- the running program ----------------------------------------------------------------

bool running = false;
bool quitSeen = false;

// WinMain up to its loop with the chart on the command line, then the loop until idle.
void startProgram() {
    CommandLine cmd;
    cmd.args = {chartPath};
    int result = 0;
    if (!RunStartup(HINSTANCE{1}, HINSTANCE{}, cmd, SW_SHOWNORMAL, &result)) fail("start-up ended");
    running = true;
    quitSeen = RunMessageLoop(true) != 0;
    if (quitSeen) fail("the program quit during start-up");
}

// The chart window of the running program (the active MDI child) made current.
SCHED& runningChart() {
    HWND chart = HWND{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
    if (!chart) fail("no chart window after start-up");
    hwndCurrentChart = chart;
    LockCurrentChart();
    if (!lpSched) fail("the chart window has no record");
    return *lpSched;
}

// Closes the chart and the frame, reads the quit message, ends the program and leaves a
// fresh process.
void endProgram() {
    if (!running) return;
    if (!quitSeen && hwndFrame && IsWindow(hwndFrame)) {
        PostMessage(hwndFrame, WM_CLOSE, 0, 0);
        for (int i = 0; i < 10 && !quitSeen; ++i) quitSeen = RunMessageLoop(true) != 0;
    }
    FinishProgram();
    running = quitSeen = false;
    releasePrinterBlocks();
    freshProcess();
}

// The main pane's client size after start-up, found once by a start-up of its own.
SIZE mainPaneSize() {
    static SIZE size = [] {
        endProgram();
        startProgram();
        RECT rc;
        GetClientRect(runningChart().hwndMainPane, &rc);
        endProgram();
        return SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }();
    return size;
}

// (a) From WinMain to idle with page 1 painted; the program ends after each start-up.
void BM_StartupToIdle(benchmark::State& state) {
    endProgram();
    for (auto _ : state) {
        startProgram();
        state.PauseTiming();
        SCHED& s = runningChart();
        if (s.nLastLine != kLines - 1) fail("start-up did not load the chart");
        if (GetWindowPaintCount(s.hwndMainPane) == 0) fail("page 1 was not painted");
        endProgram();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToIdle)->Unit(benchmark::kMillisecond);

LRESULT PanePaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        hwndDrawPane = hwnd;
        rcUpdate = ps.rcPaint;
        hdcOut = dc;
        nOutputKind = OUT_SCREEN;
        PaintChart(hwnd);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// (b) The floor: the file loaded into a chart by LoadFileIntoChart, then one paint of page 1
// on a pane of the size start-up gave the main pane.
void BM_LoadAndPaintPageOne(benchmark::State& state) {
    const SIZE pane = mainPaneSize();
    endProgram();
    prepareOutput();
    nScrollStepX = 8;
    nScrollStepY = 16;
    WNDCLASS wc;
    wc.lpfnWndProc = PanePaintProc;
    wc.lpszClassName = "KorboBenchPane";
    RegisterClass(&wc);
    HWND frame = CreateWindowHeadless("KorboFrame", "", HWND{});
    hwndFrame = frame;
    bStartupState = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HWND window = CreateWindowHeadless("KorboMain", "", frame);
        hwndCurrentChart = window;
        if (!CreateChartRecord()) fail("no chart record");
        SCHED& s = *lpSched;
        s.hwndChart = window;
        SetNewChartDefaults();
        HWND paneWnd = CreateWindow("KorboBenchPane", "", WS_POPUP | WS_VISIBLE, 0, 0, pane.cx, pane.cy,
                                    HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        s.hwndMainPane = paneWnd;
        lstrcpyn(s.szFileName, chartPath.c_str(), sizeof s.szFileName);
        nOpenMode = 0;
        bAskFileName = 0;
        state.ResumeTiming();

        OFSTRUCT of;
        char name[256] = {};
        if (!LoadFileIntoChart(window, &of, name)) fail("the chart file was not loaded");
        hwndCurrentChart = window;
        LockCurrentChart();
        bRelayoutLines = bHeadingsDirty = 1;
        InvalidateRect(paneWnd, nullptr, TRUE);
        UpdateWindow(paneWnd);

        state.PauseTiming();
        hwndCurrentChart = window;
        LockCurrentChart();
        if (lpSched->nLastLine != kLines - 1) fail("the chart file was read short");
        if (lpSched->hChartFile > 0) _lclose(lpSched->hChartFile);
        lpSched->hChartFile = 0;
        DestroyWindow(paneWnd);
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(window);
        hwndCurrentChart = HWND{};
        state.ResumeTiming();
    }
    DestroyWindow(frame);
    hwndFrame = HWND{};
    releasePrinterBlocks();
    freshProcess();
    state.counters["pane_width"] = double(pane.cx);
    state.counters["pane_height"] = double(pane.cy);
}
BENCHMARK(BM_LoadAndPaintPageOne)->Unit(benchmark::kMillisecond);

// The running program for the scroll and repaint runs, started once; its main pane at 100 %
// and scrolled to the top.
SCHED& programAtTop() {
    if (!running) startProgram();
    SCHED& s = runningChart();
    if (s.nZoom != 100) fail("the chart is not at 100 %");
    SendMessage(s.hwndMainPane, WM_VSCROLL, SB_TOP, 0);
    RunMessageLoop(true);
    return runningChart();
}

// (c) 100 line-down scrolls of the main pane, each painted before the next; from the top
// again when the page's end is reached, so that every step moves.
void BM_LineDownScroll100(benchmark::State& state) {
    SCHED* s = &programAtTop();
    const HWND pane = s->hwndMainPane;
    int64_t moved = 0;
    for (auto _ : state) {
        for (int i = 0; i < kScrollSteps; ++i) {
            s = &runningChart();
            const int16_t before = s->nScrollY;
            SendMessage(pane, WM_VSCROLL, SB_LINEDOWN, 0);
            s = &runningChart();
            if (s->nScrollY != before) {
                ++moved;
                continue;
            }
            state.PauseTiming();
            SendMessage(pane, WM_VSCROLL, SB_TOP, 0);
            state.ResumeTiming();
            --i;
            if (s->nScrollY == before && before == 0) fail("the main pane does not scroll");
        }
        state.PauseTiming();
        RunMessageLoop(true);
        state.ResumeTiming();
    }
    state.counters["steps"] = benchmark::Counter(double(moved), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LineDownScroll100)->Unit(benchmark::kMillisecond);

// (c2) An add drag of 200 moves along line 3 of the main pane at 100 %, against a floor
// of the two XOR lines drawn on the pane's DC and one DateFromChartOffset per move.
constexpr int kDragMoves = 200;

void BM_AddDrag200Moves(benchmark::State& state) {
    SCHED* s = &programAtTop();
    const HWND pane = s->hwndMainPane;
    LockChartBlocks();
    const int y = LogicalToDeviceY(s->lpTaskLines[3].nLineY);
    const int left = LogicalToDeviceX(s->nDateLeft) + 5;
    RECT client{};
    GetClientRect(pane, &client);
    const int span = std::max(10, static_cast<int>(client.right) - left - 10);
    for (auto _ : state) {
        state.PauseTiming();
        SendMessage(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left, y));
        state.ResumeTiming();
        for (int i = 1; i <= kDragMoves; ++i)
            SendMessage(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(left + span * i / kDragMoves, y));
        state.PauseTiming();
        POINT frame{client.right + 5, 20};
        ClientToScreen(pane, &frame);
        SendMessage(pane, WM_NCLBUTTONUP, HTVSCROLL, MAKELPARAM(frame.x, frame.y));
        InvalidateRect(pane, nullptr, TRUE);
        RunMessageLoop(true);
        state.ResumeTiming();
    }
    state.counters["per_move_us"] =
        benchmark::Counter(double(kDragMoves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddDrag200Moves)->Unit(benchmark::kMillisecond);

void BM_AddDragFloor200Moves(benchmark::State& state) {
    SCHED* s = &programAtTop();
    const HWND pane = s->hwndMainPane;
    const int top = LogicalToDeviceY(s->nLinesTop), bottom = LogicalToDeviceY(s->nLinesBottom);
    const int left = LogicalToDeviceX(s->nDateLeft) + 5;
    for (auto _ : state) {
        for (int i = 1; i <= kDragMoves; ++i) {
            HDC dc = GetDC(pane);
            SetROP2(dc, R2_NOT);
            MoveToEx(dc, left + i - 1, top, nullptr);
            LineTo(dc, left + i - 1, bottom);
            MoveToEx(dc, left + i, top, nullptr);
            LineTo(dc, left + i, bottom);
            ReleaseDC(pane, dc);
            DateFromChartOffset(i * 24, FALSE, i * 60);
        }
    }
    InvalidateRect(pane, nullptr, TRUE);
    RunMessageLoop(true);
}
BENCHMARK(BM_AddDragFloor200Moves)->Unit(benchmark::kMillisecond);

// (d) One full repaint of the main pane.
void BM_FullRepaintMainPane(benchmark::State& state) {
    SCHED& s = programAtTop();
    const HWND pane = s.hwndMainPane;
    for (auto _ : state) {
        InvalidateRect(pane, nullptr, TRUE);
        UpdateWindow(pane);
    }
    RunMessageLoop(true);
}
BENCHMARK(BM_FullRepaintMainPane)->Unit(benchmark::kMillisecond);

// ---- the program as a process --------------------------------------------------------

// The print folder emptied.
void emptyPrintFolder() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(sandboxRoot / "print", ec))
        std::filesystem::remove_all(e.path(), ec);
}

// The one file the print folder holds after a job, or an empty path.
std::filesystem::path printedFile() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(sandboxRoot / "print", ec)) files.push_back(e.path());
    if (files.size() != 1 || files[0].extension() != ".pdf" || std::filesystem::file_size(files[0], ec) == 0)
        return {};
    return files[0];
}

// The page count pdfinfo gives a PDF; 0 when it gives none.
double pdfPages(const std::filesystem::path& pdf) {
    const std::string info = childkit::CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atof(info.c_str() + at + 6);
}

// One run of the built korbo with these arguments in the benchmark's folders; a run that
// does not end by itself with code 0 ends the benchmark program, with what the child wrote.
childkit::ChildRun runKorbo(const std::vector<std::string>& args, const childkit::EnvList& extra) {
    const childkit::KorboSandbox box(sandboxRoot);
    childkit::ChildRun run = childkit::RunChild(childkit::KorboBinary(), args, box.Env(extra), 300);
    if (run.exited && run.code == 0) return run;
    std::fprintf(stderr, "%s\n", run.out.c_str());
    fail(run.timedOut ? "korbo was killed at the time limit" : "korbo did not end with code 0");
}

// (e) Start-up to idle and exit as a process: range(0) 0 no file, 1 the chart.
void BM_ProcessStartupToIdle(benchmark::State& state) {
    endProgram();
    std::vector<std::string> args;
    if (state.range(0)) args.push_back(chartPath);
    double cpu = 0;
    for (auto _ : state) {
        const childkit::ChildRun run = runKorbo(args, {{"KORBO_EXIT_AFTER_MS", "1"}});
        state.SetIterationTime(run.wallSeconds);
        cpu += run.cpuSeconds;
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessStartupToIdle)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// (f) `korbo /print` of the chart as a process.
void BM_ProcessPrintAll(benchmark::State& state) {
    endProgram();
    double cpu = 0, pages = 0;
    for (auto _ : state) {
        emptyPrintFolder();
        const childkit::ChildRun run = runKorbo({"/print", printChartPath}, {});
        state.SetIterationTime(run.wallSeconds);
        cpu += run.cpuSeconds;
        const std::filesystem::path pdf = printedFile();
        if (pdf.empty()) fail("the print folder does not hold one PDF");
        pages = pdfPages(pdf);
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ProcessPrintAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// (g) The floor of (f): the same `/print` start-up, print and close in this process.
void BM_PrintAllInProcess(benchmark::State& state) {
    endProgram();
    double pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyPrintFolder();
        CommandLine cmd;
        cmd.args = {"/print", printChartPath};
        state.ResumeTiming();
        int result = 0;
        if (!RunStartup(HINSTANCE{1}, HINSTANCE{}, cmd, SW_SHOWNORMAL, &result)) fail("start-up ended");
        running = true;
        for (int i = 0; i < 1000 && !quitSeen; ++i) quitSeen = RunMessageLoop(true) != 0;
        state.PauseTiming();
        if (!quitSeen) fail("the program did not end after printing");
        endProgram();
        const std::filesystem::path pdf = printedFile();
        if (pdf.empty()) fail("the print folder does not hold one PDF");
        pages = pdfPages(pdf);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintAllInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

// The running program with a task line selected and four recent files: its menu state.
SCHED& programWithSelection() {
    SCHED& s = programAtTop();
    s.nSelKind = 1; // a task line
    s.Select_LineNo = 12;
    for (int i = 0; i < 4; ++i)
        std::snprintf(szRecentFiles[i], sizeof szRecentFiles[i], "c:\\korbo\\charts\\recent-file-%d.kq4", i + 1);
    return s;
}

// (h) The menu update on the 8000-line chart, against (i) replaying the menu and font-box
// calls it makes, recorded once, on the same menus and boxes.
void BM_UpdateMenus(benchmark::State& state) {
    programWithSelection();
    for (auto _ : state) UpdateMenus();
}
BENCHMARK(BM_UpdateMenus)->Unit(benchmark::kMicrosecond);

void BM_UpdateMenusReplay(benchmark::State& state) {
    programWithSelection();
    std::vector<MenuCall> calls;
    pMenuCallRecord = &calls;
    UpdateMenus();
    pMenuCallRecord = nullptr;
    for (auto _ : state) ReplayMenuCalls(calls);
    state.counters["calls"] = double(calls.size());
}
BENCHMARK(BM_UpdateMenusReplay)->Unit(benchmark::kMicrosecond);

// (j) The status bar's readout with its four boxes, against (k) drawing its four texts with
// DrawText on the bar's DC.
void BM_StatusReadout(benchmark::State& state) {
    SCHED& s = programAtTop();
    s.bHourly = 1;
    bShowCalcDate = 1;
    lDurationAnchor = 1;
    int16_t x = 0;
    for (auto _ : state) {
        xDatePointer = x;
        x = static_cast<int16_t>((x + 37) % 900);
        SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
    }
    bShowCalcDate = 0;
    lDurationAnchor = -1;
}
BENCHMARK(BM_StatusReadout)->Unit(benchmark::kMicrosecond);

void BM_StatusReadoutFloor(benchmark::State& state) {
    programAtTop();
    RECT rc;
    GetClientRect(hwndStatusBar, &rc);
    const char* texts[4] = {"Wednesday", "12/27/2026", " 12:05 pm", "1 wk 2 days"};
    for (auto _ : state) {
        HDC dc = GetDC(hwndStatusBar);
        int left = 7;
        for (const char* t : texts) {
            RECT r{left, 2, left + 120, rc.bottom - 2};
            DrawText(dc, t, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            left += 127;
        }
        ReleaseDC(hwndStatusBar, dc);
    }
}
BENCHMARK(BM_StatusReadoutFloor)->Unit(benchmark::kMicrosecond);

// ---- OLE data transfer of the large chart -------------------------------------------------
// (f) Copy Schedule to Clipboard (OLE) until the clipboard holds every flavour, against its
// floor: a snapshot of the chart plus one IPersistStorage::Save into a memory storage
// (target: within 3x the floor, 1.5 s). (g) The chart's flavours dropped on the frame as
// another process offers them, until the new chart window has read them (target: within 2x
// LoadFileIntoChart of the chart file from a MemoryStream, ole_storage_bench's
// EmbeddedStreamLoad, 0.5 s).
// Message 117 is answered with OK, a question about a changed chart with No.
void answerBoxes() {
    SetMessageBoxHandler([](const MessageBoxRecord& r) {
        return (r.flags & MB_TYPEMASK) == MB_YESNOCANCEL || (r.flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
}

void BM_CopyObjectToClipboard(benchmark::State& state) {
    if (!running) startProgram();
    answerBoxes();
    for (auto _ : state) {
        runningChart();
        SendMessage(hwndFrame, WM_COMMAND, CMD_COPYOLE, 0);
        state.PauseTiming();
        if (CountClipboardFormats() < 6) fail("the clipboard does not hold the chart's flavours");
        OleSetClipboard(nullptr);
        RunMessageLoop(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyObjectToClipboard)->Unit(benchmark::kMillisecond);

void BM_CopyObjectFloor(benchmark::State& state) {
    if (!running) startProgram();
    for (auto _ : state) {
        runningChart();
        IDataObject* data = CreateChartSnapshot();
        if (!data) fail("no snapshot");
        IPersistStorage* persist = nullptr;
        data->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist));
        IStorage* stg = nullptr;
        StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg);
        if (!persist || !stg || persist->Save(stg, FALSE) != S_OK) fail("the snapshot was not saved");
        state.PauseTiming();
        stg->Release();
        persist->Release();
        data->Release();
        RunMessageLoop(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyObjectFloor)->Unit(benchmark::kMillisecond);

void BM_OpenDroppedFlavours(benchmark::State& state) {
    if (!running) startProgram();
    answerBoxes();
    runningChart();
    IDataObject* snapshot = CreateChartSnapshot();
    if (!snapshot) fail("no snapshot");
    const std::vector<ClipboardFlavour> flavours = DataObjectFlavours(snapshot);
    snapshot->Release();
    RunMessageLoop(true);
    ImpIDropTarget* target = theProgram.lpFrameDropTarget;
    if (!target) fail("no drop target");
    for (auto _ : state) {
        IDataObject* data = NewFlavourDataObject(flavours);
        DWORD effect = 0;
        target->DragEnter(data, 0, POINTL{}, &effect);
        if (target->Drop(data, MK_LBUTTON_KEY, POINTL{}, &effect) != S_OK) fail("the drop was refused");
        state.PauseTiming();
        data->Release();
        const HWND opened = HWND{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
        SendMessage(opened, WM_CLOSE, 0, 0);
        RunMessageLoop(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDroppedFlavours)->Unit(benchmark::kMillisecond);

std::string makeSandbox() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korbo-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

} // namespace

// The program's folders in a fresh temporary directory, as for the tests, and the chart
// file in its drive C:.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string sandbox = makeSandbox();
    const std::filesystem::path root(sandbox);
    sandboxRoot = root;
    for (const char* sub : {"c", "config/korbo", "print", "home"})
        std::filesystem::create_directories(root / sub);
    setenv("KORBO_DRIVE_C", (root / "c").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("KORBO_PRINT_DIR", (root / "print").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    chartPath = (root / "c" / "Large.kq4").string();
    writeChartFile(chartPath, kLines);
    printChartPath = chartPath;
    if (const char* smoke = std::getenv("KORBO_BENCH_SMOKE"); smoke && *smoke) {
        printChartPath = (root / "c" / "Small.kq4").string();
        writeChartFile(printChartPath, 100);
    }
    benchmark::RunSpecifiedBenchmarks();
    endProgram();
    benchmark::Shutdown();
    ResetWindowLayer();
    std::error_code ec;
    std::filesystem::remove_all(sandbox, ec);
    return 0;
}
