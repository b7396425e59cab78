#include "tests/kit/paint_pass.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "exchange/print_job_state.h"
#include "exchange/printer_setup.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/font_lists.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "tests/kit/builder.h"
#include "tests/kit/png_writer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kit {

int nPanePaints = 0;

namespace {

HWND lastPainted;

LRESULT TestPaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (IsPaintPassRunning()) {
            DeferPanePaint(hwnd, ps.rcPaint);
        } else if (nOutputKind > OUT_SCREEN) {
            // A print job is running between its pages: the pane is validated without
            // painting, so the job's DC and scale factors stay as they are.
        } else {
            ++nPanePaints;
            // Another pane than the last one: its headings and lines are laid out anew.
            if (hwnd != lastPainted) bHeadingsDirty = bRelayoutLines = 1;
            lastPainted = hwnd;
            hwndDrawPane = hwnd;
            rcUpdate = ps.rcPaint;
            hdcOut = dc;
            nOutputKind = OUT_SCREEN;
            PaintChart(hwnd);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterTestPane() {
    WNDCLASS existing;
    if (GetClassInfo(HINSTANCE{}, "KorboTestPane", &existing)) return;
    WNDCLASS wc;
    wc.lpfnWndProc = TestPaneProc;
    wc.lpszClassName = "KorboTestPane";
    RegisterClass(&wc);
}

HWND CreateMainPane(SCHED& s, int width, int height) {
    RegisterTestPane();
    HWND pane = CreateWindow("KorboTestPane", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                             HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    s.hwndMainPane = pane;
    nScrollStepX = 8;
    nScrollStepY = 16;
    return pane;
}

int PaintPane(HWND pane, const RECT* rc) {
    const int before = nPanePaints;
    InvalidateRect(pane, rc, TRUE);
    UpdateWindow(pane);
    return nPanePaints - before;
}

void UseTestPrinter(int dpi, int colours) {
    ClearTestPrinters();
    UseSystemPrinters(false);
    TestPrinter p;
    p.device = "Test Letter";
    p.driver = "TESTPRN";
    p.dpiX = p.dpiY = dpi;
    p.landscape = true;
    p.numColors = colours;
    p.isDefault = true;
    p.keepImages = true;
    RegisterTestPrinter(p);
    szPrinterDriver = p.driver;
    szPrinterDevice = p.device;
    szPrinterPort = p.port;
    if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
    hPrinterDevMode =
        BuildOrientationDevMode(FALSE, p.device.c_str(), p.driver.c_str(), p.port.c_str());
    if (hPrinterDevNames) GlobalFree(hPrinterDevNames);
    hPrinterDevNames = MakeDevNamesBlock(p.driver.c_str(), p.device.c_str(), p.port.c_str(), 0);
    ReadPrinterGeometry();
}

void PreparePrinterAndFonts() {
    UseTestPrinter();
    const int16_t kind = nOutputKind;
    nOutputKind = OUT_SCREEN;
    BuildFontLists();
    nOutputKind = OUT_PRINTER;
    BuildFontLists();
    nOutputKind = kind;
    ResetDrawingCaches();
}

void ReleasePrinterBlocks() {
    if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
    if (hPrinterDevNames) GlobalFree(hPrinterDevNames);
    hPrinterDevMode = hPrinterDevNames = HGLOBAL{};
}

void PaintTest::SetUp() {
    PreparePrinterAndFonts();
    ChartTest::SetUp();
    SetUpPlainChart(S());
    pane = CreateMainPane(S(), 1056, 816);
}

void PaintTest::TearDown() {
    DestroyWindow(pane);
    ChartTest::TearDown();
    ReleasePrinterBlocks();
}

Surface PrintPage(SCHED& s) {
    HDC dc = CreatePrinterDC();
    EXPECT_TRUE(dc) << "no printer DC";
    if (!dc) return {};
    // What the job sets up when it starts.
    nDeviceColors = int16_t(GetDeviceCaps(dc, NUMCOLORS));
    nDeviceTechnology = int16_t(GetDeviceCaps(dc, TECHNOLOGY));
    const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
    if (hClipRegion) DeleteObject(hClipRegion);
    hClipRegion = CreateRectRgn(0, 0, horz, vert);
    nUnitsAcross = nUnitsDown = 10000;
    dLogPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
    dLogPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
    if (s.dChartWidth == 0 || s.dChartHeight == 0) {
        s.dChartWidth = 11;
        s.dChartHeight = 8;
    }
    s.dUnitsPerInchX = 10000 / s.dChartWidth;
    s.dUnitsPerInchY = 10000 / s.dChartHeight;
    dJobUnitsPerInchX = s.dUnitsPerInchX;
    dJobUnitsPerInchY = s.dUnitsPerInchY;
    dPixelsPerUnitX = dLogPixelsX / s.dUnitsPerInchX;
    dPixelsPerUnitY = dLogPixelsY / s.dUnitsPerInchY;
    s.lScaleNumX = int32_t(dLogPixelsX);
    s.lScaleDenX = int32_t(s.dUnitsPerInchX);
    s.lScaleNumY = int32_t(dLogPixelsY);
    s.lScaleDenY = int32_t(s.dUnitsPerInchY);
    const int chartW = int(dPixelsPerUnitX * 10000), chartH = int(dPixelsPerUnitY * 10000);
    const double printableW = GetDeviceCaps(dc, HORZSIZE) / 25.4,
                 printableH = GetDeviceCaps(dc, VERTSIZE) / 25.4;
    const int centreX = s.dChartWidth <= printableW ? (horz - chartW) / 2 : 0;
    const int centreY = s.dChartHeight <= printableH ? (vert - chartH) / 2 : 0;
    CreateBackgroundBrush(s.hwndChart);
    ResetDrawingCaches();
    // One sheet.
    SetWindowOrg(dc, 0, 0);
    PrinterNextPage(dc);
    hdcOut = dc;
    rcUpdate = RECT{0, 0, LogicalToDeviceX(10000), LogicalToDeviceY(10000)};
    nOutputKind = OUT_PRINTER;
    SetMapMode(dc, MM_TEXT);
    // The centring offset less the printer's printing offset.
    SetViewportOrg(dc, centreX - int(s.lScaleNumX * fPrintOffsetX),
                   centreY - int(s.lScaleNumY * fPrintOffsetY));
    SetWindowOrg(dc, 0, 0);
    PaintChart(s.hwndChart);
    nOutputKind = OUT_SCREEN;
    std::vector<Surface> pages = TestPrinterPages("Test Letter");
    DeleteDC(dc);
    hdcOut = HDC{};
    dJobUnitsPerInchX = dJobUnitsPerInchY = 0;
    if (pages.empty()) pages = TestPrinterPages("Test Letter");
    return pages.empty() ? Surface{} : pages.back();
}

std::vector<uint8_t> PaintMetafile(SCHED& s, const std::string& path) {
    std::strncpy(szExportPath, path.c_str(), sizeof szExportPath - 1);
    nOutputKind = OUT_METAFILE;
    PaintChart(s.hwndChart);
    nOutputKind = OUT_SCREEN;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void SetUpPlainChart(SCHED& s) {
    s.dChartWidth = 11.0;
    s.dChartHeight = 8.5;
    s.fMarginLeft = s.fMarginRight = s.fMarginTop = s.fMarginBottom = 0.5f;
    s.fLeftColWidth = {1.0f, 0.5f, 0, 0, 0};
    s.fRightColWidth = {0, 0, 0, 0, 0};
    s.szTitle1[0] = s.szTitle2[0] = s.szTitle3[0] = 0;
    s.nHeadUnit = {0, 0, 0, 0};
    s.bShowPageNumber = s.bShowAsOfDate = 0;
    for (COLUMNDEF& c : s.aLeftCols)
        c.szColHead1[0] = c.szColHead2[0] = 0;
    for (COLUMNDEF& c : s.aRightCols)
        c.szColHead1[0] = c.szColHead2[0] = 0;
    s.dLegendHeight = 0;
    s.bHeadTop = 1;
    s.bHeadBottom = 0;
    s.nLinesPerPage = 20;
    s.bWorkSaturdays = s.bWorkSundays = 1;
    s.dtStart = DATEREC{1, 1, 1991, 0};
    s.dtEnd = DATEREC{12, 31, 1991, 0};
    s.nZoom = 100;
    s.bFrozen = 0;
    s.nCurPage = 1;
    kit::ChartBuilder().Lines(39);
}

std::string WritePng(const Surface& surface, const std::string& name) {
    // Beside the test binary in the build tree unless a folder is named: never into the
    // folder the tests happen to be started from (the source tree).
    const char* dir = std::getenv("KORBO_PAINT_PNG_DIR");
    std::filesystem::path folder;
    if (dir && *dir) {
        folder = dir;
    } else {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        const char* sandbox = std::getenv("KORBO_TEST_SANDBOX");
        if (!ec)
            folder = exe.parent_path() / "paint_png";
        else
            folder = sandbox ? std::filesystem::path(sandbox)
                             : std::filesystem::temp_directory_path();
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / (name + ".png")).string();
    WriteSurfacePng(surface, path);
    return path;
}

uint32_t PalettePixel(int index) {
    return PixelFromColor(PaletteRGB(index));
}

} // namespace kit
