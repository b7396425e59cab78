// The print-job tests' chart and printers: the plain chart of the paint tests with its
// main pane, a test printer made the kept printer, jobs run on the kept printer without
// the Print dialog, functions run while a job is between pages, and the PDF printer's
// files in a folder of the test.
#pragma once

#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/print_job.h"
#include "exchange/printer_setup.h"
#include "files/settings_v400.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/output.h"
#include "shell/button_bar_state.h"
#include "shell/frame_state.h"
#include "tests/kit/builder.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/scoped_env.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace printkit {

// Letter portrait paper with a printable area of 203 x 266 mm, 0.25 in from the corner.
inline TestPrinter TilingPrinter() {
    TestPrinter p;
    p.device = "Tiling Letter";
    p.driver = "TESTPRN";
    p.port = "LPT2:";
    p.paperWidth = 8.5;
    p.paperHeight = 11;
    p.printableWidth = 203 / 25.4;
    p.printableHeight = 266 / 25.4;
    p.offsetX = p.offsetY = 0.25;
    p.landscape = false;
    p.keepImages = false;
    p.isDefault = true;
    return p;
}

// Letter landscape on the whole paper, no images kept.
inline TestPrinter PlainPrinter() {
    TestPrinter p;
    p.device = "Plain Letter";
    p.landscape = true;
    p.keepImages = false;
    p.isDefault = true;
    return p;
}

// Makes p the only printer and the kept one, with a device mode of its orientation.
inline void UsePrinter(const TestPrinter& p) {
    ClearTestPrinters();
    UseSystemPrinters(false);
    RegisterTestPrinter(p);
    szPrinterDriver = p.driver;
    szPrinterDevice = p.device;
    szPrinterPort = p.port;
    if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
    hPrinterDevMode = BuildOrientationDevMode(p.landscape ? FALSE : TRUE, p.device.c_str(), p.driver.c_str(),
                                              p.port.c_str());
    if (hPrinterDevNames) GlobalFree(hPrinterDevNames);
    hPrinterDevNames = MakeDevNamesBlock(p.driver.c_str(), p.device.c_str(), p.port.c_str(), 0);
    ReadPrinterGeometry();
}

// The built-in PDF printer as the kept printer (Letter landscape).
inline void UsePdfPrinter() {
    ClearTestPrinters();
    UseSystemPrinters(false);
    szPrinterDriver = "PDF";
    szPrinterDevice = "PDF Printer";
    szPrinterPort = "FILE:";
    if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
    hPrinterDevMode = BuildOrientationDevMode(FALSE, "PDF Printer", "PDF", "FILE:");
    if (hPrinterDevNames) GlobalFree(hPrinterDevNames);
    hPrinterDevNames = MakeDevNamesBlock("PDF", "PDF Printer", "FILE:", 0);
    ReadPrinterGeometry();
}

// The geometry a job borrows, for before-and-after comparisons.
struct Geometry {
    double chartWidth, chartHeight, paperWidth, paperHeight, legend;
    float left, right, top, bottom;
    std::array<float, 5> lcols, rcols;
    int16_t curPage;
    bool operator==(const Geometry&) const = default;
};
inline Geometry GeometryOf(const SCHED& s) {
    return Geometry{s.dChartWidth,  s.dChartHeight, s.dPaperWidth,  s.dPaperHeight, s.dLegendHeight,
                    s.fMarginLeft,  s.fMarginRight, s.fMarginTop,   s.fMarginBottom, s.fLeftColWidth,
                    s.fRightColWidth, s.nCurPage};
}

// Functions run when the job's abort procedure dispatches their posted message (after
// the first page of the job).
class DuringJob {
  public:
    DuringJob();
    ~DuringJob();
    void Post(std::function<void()> f);

  private:
    HWND window_;
};

// A job on the kept printer without the Print dialog.
inline void PrintPages(int first, int last) {
    bPrintNoDialog = 1;
    nPrintFirstPage = static_cast<int16_t>(first);
    nPrintLastPage = static_cast<int16_t>(last);
    PrintChart(hwndFrame);
    bPrintNoDialog = 0;
}

// Clicks a control with posted mouse messages (dispatched by the next message loop).
void PostClick(HWND control);

// The PDF files of a folder, sorted.
std::vector<std::string> PdfFiles(const std::string& folder);
// A command's standard output.
std::string CommandOutput(const std::string& command);
// "Pages:" of pdfinfo, -1 when it cannot be read.
int PdfPages(const std::string& file);
// The text of one page (pdftotext -layout).
std::string PdfPageText(const std::string& file, int page);
// The "Page size:" line of pdfinfo, e.g. "792 x 612 pts (letter)".
std::string PdfPageSize(const std::string& file);

// The plain chart of the paint tests on the plain test printer, with the job state reset.
class PrintTest : public kit::PaintTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A print folder of this test (KORBO_PRINT_DIR).
    std::string PrintFolder();
    std::unique_ptr<kit::ScopedEnv> printDir_;
    std::string folder_;
};

} // namespace printkit
