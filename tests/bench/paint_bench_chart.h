// The painter benchmark's chart: 8000 lines of 16 symbols with texts in ten columns, 50
// lines a page, two heading levels, titles, caption and as-of date, and task links across
// pages, in a 1920 x 1080 main pane; shared by the paint and print benchmarks.
#pragma once

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/printer_setup.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/chart_painter.h"
#include "render/font_lists.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace benchchart {

inline LRESULT BenchPaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // A print job between its pages: validated without painting.
        if (nOutputKind > OUT_SCREEN) {
            EndPaint(hwnd, &ps);
            return 0;
        }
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

// Whether the printer, the font lists and the pane class are ready; a reset of the window
// layer (the window benchmarks) takes the fonts and the class with it.
inline bool& outputPrepared() {
    static bool done = false;
    return done;
}

// The printer, the font lists and the pane class, once for each window layer.
inline void prepareOutput() {
    bool& done = outputPrepared();
    if (done) return;
    done = true;
    // A drive C of the run's own, holding the outline file of the palette.
    if (!std::getenv("KORBO_DRIVE_C")) {
        char root[] = "/tmp/korbo-bench-XXXXXX";
        if (mkdtemp(root)) {
            static std::string made;
            made = root;
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(made, ec);
            });
            setenv("KORBO_DRIVE_C", root, 1);
            const std::string config = std::string(root) + "/config";
            if (!std::getenv("XDG_CONFIG_HOME")) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        }
    }
    if (const char* c = std::getenv("KORBO_DRIVE_C")) {
        const std::string folder = std::string(c) + "/korbo/symbols";
        std::string cmd = "mkdir -p '" + folder + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
        // A twelve-point outline of one figure.
        static const int pts[] = {12, 21, 1, 26, 16, 41, 21, 26, 26, 21, 41, 16, 26,
                                  1,  21, 16, 16, 21, 1, 16, 26, 36, 36, 6,  36, 6, 6};
        std::string t;
        for (int v : pts) {
            char f[16];
            std::snprintf(f, sizeof f, "%8d", v);
            t += f;
        }
        if (FILE* out = std::fopen((folder + "/BENCH.SYM").c_str(), "wb")) {
            std::fwrite(t.data(), 1, t.size(), out);
            std::fclose(out);
        }
    }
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
    nScrollStepX = 8;
    nScrollStepY = 16;
    WNDCLASS wc;
    wc.lpfnWndProc = BenchPaneProc;
    wc.lpszClassName = "KorboBenchPane";
    RegisterClass(&wc);
}

// Every cell of lines 0..lines-1 gets the same text; each column's heap grows through the
// chart's grower in large steps, then the texts are copied in.
inline void fillCellTexts(int lines) {
    static const char kText[] = "A cell text of a task";
    const int len = int(sizeof kText - 1);
    SCHED& s = *lpSched;
    for (int side = 0; side < 2; ++side)
        for (int c = 0; c < 5; ++c) {
            const int e = side * 5 + c;
            const int64_t need = int64_t(lines) * len + 2;
            while (s.dwBytesColumnText[e] < need)
                if (!GrowColumnText(
                        int16_t(std::min<int64_t>(30000, need - s.dwBytesColumnText[e])), side, c))
                    std::abort();
            LockChartBlocks();
            char* heap = s.lpColumnText[e];
            int32_t at = s.ColumnTextLen[e] + 1;
            for (int n = 0; n < lines; ++n, at += len) {
                std::memcpy(heap + at, kText, size_t(len));
                TASKLINE& t = s.lpTaskLines[n];
                (side ? t.lRightTextOff[c] : t.lLeftTextOff[c]) = at;
                (side ? t.nRightTextLen[c] : t.nLeftTextLen[c]) = int16_t(len);
            }
            s.ColumnTextLen[e] = at - 1;
            UnlockChartBlocks();
        }
}

// Every symbol gets the same two-line text, each in bytes of its own.
inline void fillSymbolTexts() {
    static const char kText[] = "Milestone\nsecond line";
    const int len = int(sizeof kText - 1);
    SCHED& s = *lpSched;
    const int64_t need = int64_t(s.nLastSymbol + 1) * len + 2;
    while (s.dwBytesSymText < need)
        if (!GrowSymbolTexts(int32_t(std::min<int64_t>(1 << 20, need - s.dwBytesSymText)))) std::abort();
    LockChartBlocks();
    int32_t at = std::max<int32_t>(s.nSymTextLast, -1) + 1;
    for (int32_t n = 0; n <= s.nLastSymbol; ++n, at += len) {
        std::memcpy(s.lpSymText + at, kText, size_t(len));
        s.lpSym2[n].nSymTextOff = at;
        s.lpSym2[n].nSymTextLen = int16_t(len);
    }
    s.nSymTextLast = at - 1;
    UnlockChartBlocks();
}

// The symbol palette of the benchmark charts: entries 0..14 built-in shapes spread over
// 0..38, entry 15 the custom outline BENCH.SYM of the symbols folder; date labels right of
// the symbols, texts below.
inline void fillSymbolPalette() {
    SCHED& s = *lpSched;
    for (int e = 0; e < 16; ++e) {
        s.aPaletteSym.shape()[size_t(e)] = int16_t(e < 15 ? e * 38 / 14 : 51);
        s.aPaletteSym.fillColor()[size_t(e)] = int16_t(1 + e % 17);
        s.aPaletteSym.outlineColor()[size_t(e)] = 18;
        s.aPaletteSym.fillPattern()[size_t(e)] = int16_t(e % 3 == 0 ? 3 : 0);
        s.aPaletteSymPlace.aShapeDateVPlace()[size_t(e)] = 1;
        s.aPaletteSymPlace.aShapeDateHPlace()[size_t(e)] = 2;
        s.aPaletteSymPlace.aShapeTextVPlace()[size_t(e)] = 2;
        s.aPaletteSymPlace.aShapeTextHPlace()[size_t(e)] = 1;
    }
    std::strcpy(s.aPaletteSymFile[15], "BENCH.SYM");
    s.nSymDateFormat = 1;
}

// Page 1's legend of 15 entries (two symbols and a connector each, with two text lines)
// and 40 free texts of five lines with tokens.
inline void fillLegendAndFreeTexts() {
    SCHED& s = *lpSched;
    s.dLegendHeight = 1.2;
    s.bLegendFrame = 1;
    s.nLegendCols = 4;
    s.nLegendLast = 14;
    for (int m = 0; m < 15; ++m) {
        s.aLegendSym[0][size_t(m)] = s.aLegendSym[1][size_t(m)] = s.aLegendSym[2][size_t(m)] = 1;
        s.aLegendPick[0][size_t(m)] = int16_t(m % 16);
        s.aLegendPick[1][size_t(m)] = int16_t((m + 5) % 16);
        s.aLegendPick[2][size_t(m)] = int16_t(m % 10);
        std::snprintf(s.aLegendText1[m], 50, "Legend entry %d", m + 1);
        std::strcpy(s.aLegendText2[m], "page &curpage of &maxpage");
    }
    static const char kText[] = "Note &curpage of &maxpage\r\nas of &date\r\n&filename\r\nfourth line\r\nfifth line\r\n";
    const int len = int(sizeof kText - 1);
    const int count = 40;
    UnlockFreeTexts();
    while (GlobalSize(s.hFreeTexts) / sizeof(FREETEXTOBJ) < size_t(count))
        if (!GrowFreeTexts()) std::abort();
    UnlockFreeTextHeap();
    while (GlobalSize(s.hFreeTextHeap) < size_t(count * len + 2))
        if (!GrowFreeTextHeap(len * count)) std::abort();
    LockFreeTexts();
    LockFreeTextHeap();
    static const int lineLens[5] = {25, 11, 9, 11, 10};
    for (int i = 0; i < count; ++i) {
        std::memcpy(s.lpFreeTextHeap + i * len, kText, size_t(len));
        FREETEXTOBJ& t = s.lpFreeTexts[i];
        t = FREETEXTOBJ{};
        t.nFTLeft = int16_t(2500 + (i % 8) * 900);
        t.nFTTop = int16_t(2500 + (i / 8) * 1200);
        t.nFTRight = int16_t(t.nFTLeft + 800);
        t.nFTBottom = int16_t(t.nFTTop + 600);
        t.nFTLastTextLine = 4;
        for (int j = 0; j < 5; ++j) t.aFTLineLen[size_t(j)] = int16_t(lineLens[j] - 1);
        t.nFTPage = 1;
        t.nFTBackColor = int16_t(i % 3 == 0 ? -1 : 14);
        t.nFTTextColor = 18;
        t.nFTTextOff = int16_t(i * len);
        t.nFTTextLen = int16_t(len);
        std::strcpy(t.szFTFont, "Arial");
        t.nFTFontSize = 8;
        t.bFTBorder = int16_t(i % 2);
        t.nFTAlign = int16_t(i % 3);
    }
    s.nFreeTextLast = count - 1;
    s.nFreeTextChars = int16_t(count * len);
    UnlockFreeTextHeap();
    UnlockFreeTexts();
}

// The content of the current chart: `lines` lines of 16 symbols with texts in ten columns,
// 50 lines a page, two heading levels, three titles (the third one given), the page caption
// and the as-of date; slots 0 and 8 of every line link to the same slot 120 lines below,
// slots 4 and 12 to 70 lines above; every symbol has two connectors.
inline void FillChartContent(int lines, const char* title3) {
    SCHED& s = *lpSched;
    s.nLinesPerPage = 50;
    s.nLastSymbol = -1;
    s.dtStart = DATEREC{1, 1, 2020, 0};
    s.dtEnd = DATEREC{12, 31, 2021, 0};
    s.nHeadUnit = {1, 3, 0, 0};
    std::strcpy(s.szTitle1, "Benchmark Schedule");
    std::strcpy(s.szTitle2, "Eight thousand lines");
    std::strcpy(s.szTitle3, title3);
    s.bShowPageNumber = s.bShowAsOfDate = 1;
    s.fLeftColWidth = {0.6f, 0.5f, 0.4f, 0.3f, 0.3f};
    s.fRightColWidth = {0.4f, 0.3f, 0.3f, 0.3f, 0.3f};
    for (int c = 0; c < 5; ++c) {
        std::strcpy(s.aLeftCols[c].szColHead1, "Left");
        std::strcpy(s.aRightCols[c].szColHead1, "Right");
    }
    if (!SetTaskLineCapacity(lines - 1)) std::abort();
    s.nLastLine = int16_t(lines - 1);
    for (int n = 0; n < lines; ++n) {
        for (int k = 0; k < 16; ++k) {
            if (!GrowSymbols()) std::abort();
            ++s.nLastSymbol;
            LockChartBlocks();
            s.lpSymMap[n].aSymbolNo[k] = s.nLastSymbol;
            s.lpTaskLines[n].nLastSym = int16_t(k);
            SYM1& a = s.lpSym1[s.nLastSymbol];
            SYM2& b = s.lpSym2[s.nLastSymbol];
            SYM3& c = s.lpSym3[s.nLastSymbol];
            a = SYM1{};
            b = SYM2{};
            c = SYM3{};
            b.nNextSym = b.nNextSym2 = -1;
            b.nSymTextOff = -1;
            b.nLink1Line = b.nLink2Line = c.nLink3Line = c.nLink4Line = c.nLink5Line = -1;
            a.nDateHPlace = a.nTextHPlace = a.nDateVPlace = a.nTextVPlace = a.nSymTextSize = -1;
            a.nSymMonth = int16_t(1 + k % 12);
            a.nSymDay = 10;
            a.nSymYear = 2020;
            a.nSymHour = 12;
            a.nSymShape = int16_t((n + k) % 16);
            a.lSymDayNo = 1 + k * 40;
            UnlockChartBlocks();
        }
    }
    fillCellTexts(lines);
    fillSymbolTexts();
    fillSymbolPalette();
    LockChartBlocks();
    for (int n = 0; n < lines; ++n) {
        for (int slot : {0, 8})
            if (n + 120 < lines) AddTaskLink(n, slot, n + 120, slot, 1);
        for (int slot : {4, 12})
            if (n - 70 >= 0) AddTaskLink(n, slot, n - 70, slot, 2);
    }
    // Two connectors from every symbol but the last ones (to the next and the one after),
    // their palette styles spread over 0..26, every third one drawn plain (100 more).
    for (int e = 0; e < 10; ++e) {
        const int style = (e * 3 + e / 9) % 27;
        s.aPaletteConn.connType()[size_t(e)] = int16_t(style + (e % 3 == 2 ? 100 : 0));
        s.aPaletteConn.fillColor()[size_t(e)] = int16_t(1 + e);
        s.aPaletteConn.fillPattern()[size_t(e)] = int16_t(e % 4);
        s.aPaletteConn.linePattern()[size_t(e)] = int16_t(e % 4);
        s.aPaletteConn.lineColor()[size_t(e)] = 18;
    }
    for (int n = 0; n < lines; ++n)
        for (int k = 0; k < 16; ++k) {
            SYM2& b = s.lpSym2[s.lpSymMap[n].aSymbolNo[size_t(k)]];
            if (k + 1 < 16) b.nNextSym = int16_t(k + 1), b.nNextStyle = int16_t((n + k) % 10);
            if (k + 2 < 16) b.nNextSym2 = int16_t(k + 2), b.nNextStyle2 = int16_t((n + k + 5) % 10);
        }
    // The link palette: shapes with arrowheads (2, 3, 8) and the elbow.
    s.aPaletteVConn.shape() = {2, 3, 8, 0};
    s.aPaletteVConn.color() = {18, 6, 3, 11};
    s.aPaletteVConn.linePattern() = {0, 1, 2, 0};
    s.bConnectorsDateSensitive = 1;
    s.dtAsOf = DATEREC{6, 1, 2020, 0};
    UnlockChartBlocks();
    fillLegendAndFreeTexts();
}

// A chart of `lines` lines with 16 symbols each, texts in ten columns, 50 lines a page,
// two heading levels, three titles, the page caption and the as-of date; slots 0 and 8
// of every line link to the same slot 120 lines below, slots 4 and 12 to 70 lines above.
// Makes the named printer the chosen one and reads its geometry again.
inline void KeepPrinter(const char* driver, const char* device, const char* port) {
    szPrinterDriver = driver;
    szPrinterDevice = device;
    szPrinterPort = port;
    ReadPrinterGeometry();
}

struct BenchChart {
    HWND frame, window, pane;
    explicit BenchChart(int lines) {
        prepareOutput();
        MemSetMoveOnRealloc(false);
        frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        window = CreateWindowHeadless("KorboMain", "", frame);
        hwndFrame = frame;
        bStartupState = 0;
        hwndCurrentChart = window;
        if (!CreateChartRecord()) std::abort();
        SCHED& s = *lpSched;
        s.hwndChart = window;
        SetNewChartDefaults();
        pane = CreateWindow("KorboBenchPane", "", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, HWND{},
                            HMENU{}, HINSTANCE{}, nullptr);
        s.hwndMainPane = pane;
        FillChartContent(lines, "Page one");
        s.nZoom = 200;
        s.nScrollX = s.nScrollY = 0;
        s.nCurPage = 1;
        bRelayoutLines = bHeadingsDirty = 1;
        repaint();
        repaint();
    }
    ~BenchChart() {
        hwndCurrentChart = window;
        LockCurrentChart();
        DestroyWindow(pane);
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame);
    }
    void repaint() {
        InvalidateRect(pane, nullptr, TRUE);
        UpdateWindow(pane);
    }
};

// The charts kept for the benchmarks of the run, by their line count.
inline std::map<int, std::unique_ptr<BenchChart>>& cachedCharts() {
    // Freed at exit, while the windows still exist: the clean-up is registered after the
    // first chart made the window layer's tables, so it runs before they go.
    static auto* charts = new std::map<int, std::unique_ptr<BenchChart>>;
    return *charts;
}

// Frees the kept charts, their windows and the printer's blocks. Whatever resets the window
// layer calls this first, since the charts' windows and fonts go with it; the next chartOf
// builds them again.
inline void ReleaseCharts() {
    cachedCharts().clear();
    // The printer's blocks, as the frame frees them when it goes.
    if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
    if (hPrinterDevNames) GlobalFree(hPrinterDevNames);
    hPrinterDevMode = hPrinterDevNames = HGLOBAL{};
    outputPrepared() = false;
}

// The chart of `lines` lines, built on first use, made current with its frame (another
// benchmark may have made and ended its own frame since).
inline BenchChart& chartOf(int lines) {
    auto& c = cachedCharts()[lines];
    if (!c) {
        c = std::make_unique<BenchChart>(lines);
        static const bool freedAtExit = [] {
            std::atexit(ReleaseCharts);
            return true;
        }();
        (void)freedAtExit;
    }
    hwndFrame = c->frame;
    hwndCurrentChart = c->window;
    LockCurrentChart();
    return *c;
}

} // namespace benchchart
