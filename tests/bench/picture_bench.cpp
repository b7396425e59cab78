// Pictures and the metafile export with every drawer real: page 1 of the 400-line chart at
// fit in window with a 3000 x 2000 JPEG background picture across the page, against the
// same repaint without it and a floor drawing the decoded picture into the same rectangle
// with QPainter; and a kind-3 export of page 1 of the 8000-line chart against the same page
// on a printer that keeps nothing.
#include "core/chart_blocks.h"
#include "exchange/print_job.h"
#include "platform/image.h"
#include "tests/bench/paint_bench_chart.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

namespace {

using namespace benchchart;

const std::string& jpegPath() {
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/korbo-picture-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        path = std::string(dir ? dir : "/tmp") + "/background.jpg";
        QImage image(3000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < 2000; ++y)
            for (int x = 0; x < 3000; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        image.save(QString::fromStdString(path), "JPEG", 90);
    }
    return path;
}

void setPicture(bool on) {
    SCHED& s = *lpSched;
    if (!on) {
        s.nPictureLast = -1;
        return;
    }
    s.nPictureLast = 0;
    UnlockPictures();
    if (GlobalSize(s.hPictures) / sizeof(GRAPHICOBJ) < 1 && !GrowPictures()) std::abort();
    LockPictures();
    GRAPHICOBJ& g = s.lpPictures[0];
    g = GRAPHICOBJ{};
    std::strncpy(g.szPicPath, jpegPath().c_str(), sizeof g.szPicPath - 1);
    g.nPicLeft = 0;
    g.nPicTop = 0;
    g.nPicRight = 10000;
    g.nPicBottom = 10000;
    g.nPicPage = 1;
    g.bPicBackground = 1;
    UnlockPictures();
}

// Repaints at fit in window, range(0) 1 with the picture.
void BM_RepaintFitPicture(benchmark::State& state) {
    BenchChart& chart = chartOf(400);
    lpSched->nZoom = 0;
    jpegPath();
    ImageClearCache();
    setPicture(state.range(0) != 0);
    const auto t0 = std::chrono::steady_clock::now();
    chart.repaint();
    const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) chart.repaint();
    state.counters["first_repaint_ms"] = firstMs;
    setPicture(false);
}
BENCHMARK(BM_RepaintFitPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the decoded picture drawn into the page's rectangle at fit by QPainter.
void BM_DrawImageFloor(benchmark::State& state) {
    chartOf(400);
    lpSched->nZoom = 0;
    chartOf(400).repaint();
    const int w = LogicalToDeviceX(10000), h = LogicalToDeviceY(10000);
    QImage picture(QString::fromStdString(jpegPath()));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        p.drawImage(QRect(0, 0, w, h), picture);
    }
}
BENCHMARK(BM_DrawImageFloor)->Unit(benchmark::kMillisecond);

// Page 1 exported as a kind-3 metafile; the file's size as a counter.
void BM_ExportPageOne(benchmark::State& state) {
    chartOf(8000);
    char pattern[] = "/tmp/korbo-export-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    const std::string path = std::string(dir ? dir : "/tmp") + "/page1.wmf";
    std::strncpy(szExportPath, path.c_str(), sizeof szExportPath - 1);
    lpSched->nCurPage = 1;
    for (auto _ : state) {
        nOutputKind = OUT_METAFILE;
        PaintChart(lpSched->hwndChart);
        nOutputKind = OUT_SCREEN;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    state.counters["file_bytes"] = double(in.tellg());
}
BENCHMARK(BM_ExportPageOne)->Unit(benchmark::kMillisecond);

// The same page printed on a test printer that keeps nothing.
void BM_PrintPageOneNullPrinterFloor(benchmark::State& state) {
    chartOf(8000);
    ClearTestPrinters();
    TestPrinter p;
    p.device = "Null Printer";
    p.landscape = true;
    p.keepImages = false;
    RegisterTestPrinter(p);
    szPrinterDriver = p.driver;
    szPrinterDevice = p.device;
    szPrinterPort = p.port;
    ReadPrinterGeometry();
    for (auto _ : state) {
        bPrintNoDialog = 1;
        nPrintFirstPage = nPrintLastPage = 1;
        lpSched->nCurPage = 1;
        PrintChart(hwndFrame);
        bPrintNoDialog = 0;
    }
    ClearTestPrinters();
    szPrinterDriver = "PDF";
    szPrinterDevice = "PDF Printer";
    szPrinterPort = "FILE:";
    ReadPrinterGeometry();
}
BENCHMARK(BM_PrintPageOneNullPrinterFloor)->Unit(benchmark::kMillisecond);

} // namespace
