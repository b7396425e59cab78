/*
 * Drives the program's painting and printing code from tests. A window procedure turns WM_PAINT
 * into a PaintChart call, handing over the pane, update rectangle, DC and output kind through
 * program-wide variables; a test printer is made current through globals too. Screen, printer and
 * metafile passes share this state, so a function that changes the output kind or print settings
 * for one pass sets them back afterwards. In PaintTest the printer and fonts come first, then the
 * chart, then the pane; teardown runs the other way.
 */
#include "tests/kit/paint_pass.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "exchange/print_job.h"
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
#include "shell/frame_state.h"
#include "files/settings_v400.h"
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
        // BeginPaint has already validated the update region, so a paint arriving inside a running
        // pass would be lost unless its rectangle is handed on here.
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
    // Claims the background as erased, so DefWindowProc does not fill it although PaintPane
    // invalidates with erasing asked for.
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterTestPane() {
    WNDCLASS existing;
    // Makes repeated calls harmless: CreateMainPane comes through here each time, and the class
    // may be registered already.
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

// UpdateWindow sends WM_PAINT straight to the window procedure, so the counter is up to date on
// return. A paint that the procedure defers or skips is not counted by it.
int PaintPane(HWND pane, const RECT* rc) {
    const int before = nPanePaints;
    InvalidateRect(pane, rc, TRUE);
    UpdateWindow(pane);
    return nPanePaints - before;
}

namespace {

TestPrinter testLetter(int dpi, int colours) {
    TestPrinter p;
    p.device = "Test Letter";
    p.driver = "TESTPRN";
    p.dpiX = p.dpiY = dpi;
    p.landscape = true;
    p.numColors = colours;
    p.isDefault = true;
    p.keepImages = true;
    return p;
}

// Each old global block is freed just before its replacement is stored, so both handles must be
// null or still valid on entry. The geometry is read last, once the names and blocks all describe
// the new printer.
void usePrinter(const TestPrinter& p) {
    ClearTestPrinters();
    UseSystemPrinters(false);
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

} // namespace

void UseTestPrinter(int dpi, int colours) {
    usePrinter(testLetter(dpi, colours));
}

void UseTestPlotter(int dpi, double offsetInches) {
    TestPrinter p = testLetter(dpi, 8);
    p.technology = DT_PLOTTER;
    p.offsetX = p.offsetY = offsetInches;
    // The offset comes off both sides of a Letter sheet: 0.25 inch leaves 8.0 x 10.5 inches.
    p.printableWidth = 8.5 - 2 * offsetInches;
    p.printableHeight = 11.0 - 2 * offsetInches;
    usePrinter(p);
}

void PreparePrinterAndFonts() {
    UseTestPrinter();
    // BuildFontLists works for the output kind that is set, so it runs once for each kind; the
    // caller's kind is then put back.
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
    // Nulling both handles keeps the next usePrinter from freeing the same blocks again.
    hPrinterDevMode = hPrinterDevNames = HGLOBAL{};
}

void PaintTest::SetUp() {
    PreparePrinterAndFonts();
    ChartTest::SetUp();
    SetUpPlainChart(S());
    pane = CreateMainPane(S(), 1056, 816);
}

void PaintTest::TearDown() {
    // The window goes while the chart it paints still exists; the printer's blocks go last.
    DestroyWindow(pane);
    ChartTest::TearDown();
    ReleasePrinterBlocks();
}

Surface PrintPage(SCHED& s) {
    // The print job itself prints the current page on the kept printer, in the chart's
    // own size, once.
    (void)s;
    const int16_t page = lpSched && lpSched->nCurPage > 0 ? lpSched->nCurPage : 1;
    // PrintChart takes its choices from these globals, so they are saved, narrowed to one page and
    // one copy, and restored after the job.
    const int16_t scaling = nPrintScaling, noDialog = bPrintNoDialog, first = nPrintFirstPage,
                  last = nPrintLastPage;
    const WORD copies = pdPrinter.nCopies;
    nPrintScaling = PRSCALE_SPECIFIED;
    bPrintNoDialog = 1;
    nPrintFirstPage = nPrintLastPage = page;
    pdPrinter.nCopies = 1;
    PrintChart(hwndFrame);
    nPrintScaling = scaling;
    bPrintNoDialog = noDialog;
    nPrintFirstPage = first;
    nPrintLastPage = last;
    pdPrinter.nCopies = copies;
    std::vector<Surface> pages = TestPrinterPages(szPrinterDevice.c_str());
    EXPECT_FALSE(pages.empty()) << "the job printed no page";
    // Takes the last page the printer kept; with none, the test is marked failed but goes on with
    // an empty Surface.
    return pages.empty() ? Surface{} : pages.back();
}

std::vector<uint8_t> PaintMetafile(SCHED& s, const std::string& path) {
    std::strncpy(szExportPath, path.c_str(), sizeof szExportPath - 1);
    nOutputKind = OUT_METAFILE;
    PaintChart(s.hwndChart);
    // TestPaneProc does not paint while the kind is above OUT_SCREEN, so the screen kind must be
    // back before a pane is painted again.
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
        // On Linux this link names the running binary. When it can't be read, the folder falls
        // back to KORBO_TEST_SANDBOX, then to the system's temporary directory.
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
