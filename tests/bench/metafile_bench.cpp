// Export Graphics of page 1 of the painter benchmark's chart (8000 lines of 16 symbols, 50
// lines a page) with the PDF printer as reference: the painter's disk metafile, the
// read-back and the placeable rewrite; the clipboard copy with its desktop flavour; and
// the floor, the same page printed on a test printer that keeps nothing.
#include "exchange/metafile_clipboard.h"
#include "exchange/metafile_export.h"
#include "exchange/print_job.h"
#include "platform/clip.h"
#include "tests/bench/paint_bench_chart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace benchchart;

const std::string& exportPath() {
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/korbo-metafile-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = std::string(made ? made : "/tmp") + "/page.wmf";
        setenv("KORBO_PRINT_DIR", made ? made : "/tmp", 1);
    }
    return path;
}

void BM_ExportGraphicsPageOne(benchmark::State& state) {
    chartOf(8000);
    ClearTestPrinters();
    KeepPrinter("PDF", "PDF Printer", "FILE:");
    lstrcpyn(szExportPath, exportPath().c_str(), sizeof szExportPath);
    lpSched->nCurPage = 1;
    for (auto _ : state) {
        nOutputKind = OUT_METAFILE;
        PaintChart(lpSched->hwndMainPane);
        const bool ok = ReadMetafileFile(lpSched->hwndChart) && WritePlaceableMetafile(lpSched->hwndChart);
        nOutputKind = OUT_SCREEN;
        if (!ok) state.SkipWithError("the export failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(exportPath()));
}
BENCHMARK(BM_ExportGraphicsPageOne)->Unit(benchmark::kMillisecond);

void BM_CopyMetafileWithDesktopFlavour(benchmark::State& state) {
    chartOf(8000);
    ClearTestPrinters();
    KeepPrinter("PDF", "PDF Printer", "FILE:");
    lpSched->nCurPage = 1;
    for (auto _ : state) {
        const bool ok = CopyMetafileToClipboard();
        nOutputKind = OUT_SCREEN;
        // What the Qt host publishes at the close of the clipboard.
        benchmark::DoNotOptimize(ClipboardDesktopFlavours());
        if (!ok) state.SkipWithError("the copy failed");
    }
    ResetClipboard();
}
BENCHMARK(BM_CopyMetafileWithDesktopFlavour)->Unit(benchmark::kMillisecond);

void BM_PageOneOnNullPrinterFloor(benchmark::State& state) {
    chartOf(8000);
    exportPath();
    ClearTestPrinters();
    TestPrinter p;
    p.device = "Null Printer";
    p.landscape = true;
    p.keepImages = false;
    RegisterTestPrinter(p);
    KeepPrinter(p.driver.c_str(), p.device.c_str(), p.port.c_str());
    for (auto _ : state) {
        bPrintNoDialog = 1;
        nPrintFirstPage = nPrintLastPage = 1;
        lpSched->nCurPage = 1;
        PrintChart(hwndFrame);
        bPrintNoDialog = 0;
    }
    ClearTestPrinters();
    KeepPrinter("PDF", "PDF Printer", "FILE:");
}
BENCHMARK(BM_PageOneOnNullPrinterFloor)->Unit(benchmark::kMillisecond);

} // namespace
