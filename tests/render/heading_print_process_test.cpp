// The date headings as the user gets them: the built program prints a chart file with
// yearly, quarterly and monthly rows above and below the task lines to its PDF printer,
// and the PDF's text shows each row's labels on one line, in date order, the upper rows
// above the task lines and the lower rows below them in mirror order. The same chart is
// also painted through the paint kit, with a few pixel probes, and kept as PNG files.
#include "core/current_chart.h"
#include "exchange/print_job.h"
#include "exchange/print_job_state.h"
#include "exchange/printer_setup.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "core/sched.h"
#include "files/chart_v400.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/heading_rows.h"
#include "render/heading_tables.h"
#include "render/redo_flags.h"
#include "shell/frame_state.h"
#include "tests/exchange/print_job_kit.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void buildHeadingChart(SCHED& s) {
    kit::SetUpPlainChart(s);
    s.dtStart = DATEREC{1, 1, 1990, 0};
    s.dtEnd = DATEREC{12, 31, 1992, 0};
    s.nHeadUnit = {1, 2, 3, 0};
    s.aHeadFormat = {1, 6, 1, 0};
    s.aHeadFreq = {1, 1, 1, 1};
    s.aHeadFontSize = {10, 8, 6, 8};
    for (int level = 0; level < 4; ++level)
        std::strcpy(s.aHeadFont[level], "Arial");
    s.aHeadAlign = {1, 1, 1, 1};
    s.aHeadFontColor = {18, 18, 18, 18};
    s.nBackColor = 0;
    s.bHeadTop = s.bHeadBottom = 1;
    s.nLinesPerPage = 40;
    kit::ChartBuilder().Cell(0, 0, 0, "Design").Cell(1, 0, 0, "Build");
}

// The index of the first text line holding every word in order, or -1.
int lineWith(const std::vector<std::string>& lines, const std::vector<std::string>& words,
             int from = 0) {
    for (int i = from; i < int(lines.size()); ++i) {
        size_t at = 0;
        bool all = true;
        for (const std::string& w : words) {
            at = lines[i].find(w, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            at += w.size();
        }
        if (all) return i;
    }
    return -1;
}

// The rows of the heading chart in the text of its printed PDF: each row's labels on one
// text line in date order, the upper rows above the task lines, the lower ones below them
// in mirror order.
void expectRowsInDateOrder(const fs::path& pdf) {
    const std::string text = childkit::CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::vector<std::string> years{"1990", "1991", "1992"};
    const std::vector<std::string> quarters{"Q1'90", "Q2'90", "Q3'90", "Q4'90", "Q1'91",
                                            "Q4'91", "Q1'92", "Q4'92"};
    const std::vector<std::string> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan"};
    const int yearTop = lineWith(lines, years);
    const int quarterTop = lineWith(lines, quarters);
    const int monthTop = lineWith(lines, months);
    ASSERT_GE(yearTop, 0) << text;
    ASSERT_GE(quarterTop, 0) << text;
    ASSERT_GE(monthTop, 0) << text;
    EXPECT_LT(yearTop, quarterTop);
    EXPECT_LT(quarterTop, monthTop);
    // The task-line area lies between the bands.
    const int monthBottom = lineWith(lines, months, monthTop + 1);
    const int quarterBottom = lineWith(lines, quarters, monthTop + 1);
    const int yearBottom = lineWith(lines, years, monthTop + 1);
    ASSERT_GT(monthBottom, monthTop) << text;
    EXPECT_LT(monthBottom, quarterBottom) << "the lower band is the mirror image";
    EXPECT_LT(quarterBottom, yearBottom);
}

TEST(HeadingsPrinted, TheBuiltProgramPrintsEveryRowInDateOrder) {
    childkit::KorboSandbox box(fs::path(std::getenv("KORBO_TEST_SANDBOX")) / "heading-print");
    const fs::path chart = box.driveC / "headings.kq4";
    {
        kit::PreparePrinterAndFonts();
        kit::ScopedChart source;
        buildHeadingChart(*source);
        HFILE h = _lcreat(chart.c_str(), 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(0, WriteChartV400(h));
        _lclose(h);
    }
    kit::ReleasePrinterBlocks();
    const childkit::ChildRun r =
        childkit::RunChild(childkit::KorboBinary(), {chart.string(), "/print"}, box.Env(), 60, box.driveC);
    ASSERT_TRUE(r.exited) << "the program ends by itself after printing: " << r.out;
    ASSERT_EQ(0, r.code) << r.out;
    std::vector<fs::path> pdfs;
    for (const fs::path& p : box.PrintFiles())
        if (p.extension() == ".pdf") pdfs.push_back(p);
    ASSERT_EQ(1u, pdfs.size());
    expectRowsInDateOrder(pdfs[0]);
}

// The same chart printed in this process to the built-in PDF printer, as the print
// commands print to it when no other printer is set up.
TEST(HeadingsPrinted, ThePdfPrinterGetsEveryRowInDateOrder) {
    kit::PreparePrinterAndFonts();
    printkit::UsePdfPrinter();
    const fs::path folder = fs::path(std::getenv("KORBO_TEST_SANDBOX")) / "heading-pdf";
    fs::create_directories(folder);
    const std::string oldDir = std::getenv("KORBO_PRINT_DIR");
    setenv("KORBO_PRINT_DIR", folder.c_str(), 1);
    {
        kit::ScopedChart chart;
        SCHED& s = *chart;
        buildHeadingChart(s);
        kit::AcceptAllBoxes();
        const int16_t scaling = nPrintScaling, noDialog = bPrintNoDialog;
        nPrintScaling = PRSCALE_SPECIFIED;
        bPrintNoDialog = 1;
        nPrintFirstPage = nPrintLastPage = 1;
        PrintChart(hwndFrame);
        nPrintScaling = scaling;
        bPrintNoDialog = noDialog;
    }
    setenv("KORBO_PRINT_DIR", oldDir.c_str(), 1);
    std::vector<fs::path> pdfs;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
    ASSERT_EQ(1u, pdfs.size());
    expectRowsInDateOrder(pdfs[0]);
    kit::ReleasePrinterBlocks();
}

// Ink of the headings on the screen and on the printed page.
class HeadingPixels : public kit::PaintTest {};

TEST_F(HeadingPixels, SeparatorsAndLabelsOnScreenAndPaper) {
    SCHED& s = S();
    buildHeadingChart(s);
    s.nFrameColor = 3; // Blue
    s.aHeadFontColor = {6, 6, 0, 6}; // the monthly level in the background colour
    kit::AcceptAllBoxes();
    const uint32_t frame = kit::PalettePixel(3), ink = kit::PalettePixel(6);
    for (int zoom : {100, 0}) {
        s.nZoom = int16_t(zoom);
        bHeadingsDirty = 1;
        kit::PaintPane(pane);
        bHeadingsDirty = 1;
        kit::PaintPane(pane);
        const Surface& p = *GetWindowSurface(pane);
        kit::WritePng(p, zoom ? "headings-100" : "headings-fit");
        // The quarterly row's separator at 1 April 1990, in its row.
        const int16_t* q = HeadTablePositions(HWB_QUARTER);
        const int x = LogicalToDeviceX(q[1]);
        const int top = LogicalToDeviceY(int16_t(GetUpperHeadingRowY(1, 0)));
        const int bottom = LogicalToDeviceY(int16_t(GetUpperHeadingRowY(1, 1)));
        EXPECT_EQ(frame, p.pixel(x, (top + bottom) / 2)) << zoom;
        // Label ink inside the first quarter, none in the monthly row.
        auto inkIn = [&](int row) {
            const int t = LogicalToDeviceY(int16_t(GetUpperHeadingRowY(row, 0)));
            const int b = LogicalToDeviceY(int16_t(GetUpperHeadingRowY(row, 1)));
            int n = 0;
            for (int y = t + 1; y < b; ++y)
                for (int xx = LogicalToDeviceX(s.nDateLeft) + 2; xx < x - 1; ++xx)
                    n += p.pixel(xx, y) == ink;
            return n;
        };
        EXPECT_GT(inkIn(1), 0) << zoom;
        EXPECT_EQ(0, inkIn(2)) << zoom << ": a row in the background colour shows no label";
    }
    const Surface page = kit::PrintPage(s);
    kit::WritePng(page, "headings-printed");
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += page.pixel(x, y) == ink;
    EXPECT_GT(inked, 0) << "the printed page carries the labels";
}

} // namespace
