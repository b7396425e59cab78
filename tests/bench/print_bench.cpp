// Printing every page of the painter benchmark's chart (8000 lines, 50 a page: 160
// pages) to the PDF printer, against the same job on a test printer that keeps nothing
// (the painter runs, nothing is drawn or written). Counters: the pages, the slowest page
// after the first and the first page, in milliseconds from StartPage to EndPage. A smoke
// run (KORBO_BENCH_SMOKE set) prints the first two pages only.
#include "core/page_count.h"
#include "exchange/print_job.h"
#include "tests/bench/paint_bench_chart.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace benchchart;

// A print folder of the benchmark's own, emptied before every job.
const std::string& printFolder() {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/korbo-print-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made ? made : "/tmp";
        setenv("KORBO_PRINT_DIR", folder.c_str(), 1);
    }
    return folder;
}

void emptyFolder() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(printFolder(), ec)) std::filesystem::remove(e.path(), ec);
}


void printAllPages(benchmark::State& state, bool pdf) {
    chartOf(8000);
    printFolder();
    if (pdf) {
        ClearTestPrinters();
        KeepPrinter("PDF", "PDF Printer", "FILE:");
    } else {
        ClearTestPrinters();
        TestPrinter p;
        p.device = "Null Printer";
        p.landscape = true;
        p.keepImages = false;
        RegisterTestPrinter(p);
        KeepPrinter(p.driver.c_str(), p.device.c_str(), p.port.c_str());
    }
    const char* smoke = std::getenv("KORBO_BENCH_SMOKE");
    const int pages = smoke && *smoke ? std::min(2, ChartPageCount(*lpSched)) : ChartPageCount(*lpSched);
    double slowest = 0, first = 0;
    for (auto _ : state) {
        emptyFolder();
        bPrintNoDialog = 1;
        nPrintFirstPage = 1;
        nPrintLastPage = static_cast<int16_t>(pages);
        lpSched->nCurPage = 1;
        PrintChart(hwndFrame);
        bPrintNoDialog = 0;
        const std::vector<double>& ms = PrintJobPageMillis();
        if (!ms.empty()) first = std::max(first, ms[0]);
        for (size_t k = 1; k < ms.size(); ++k) slowest = std::max(slowest, ms[k]);
        if (bPrintCancelled || static_cast<int>(ms.size()) != pages) state.SkipWithError("the job did not print every page");
    }
    state.counters["pages"] = pages;
    state.counters["first_page_ms"] = first;
    state.counters["slowest_later_page_ms"] = slowest;
    ClearTestPrinters();
    KeepPrinter("PDF", "PDF Printer", "FILE:");
}

void BM_PrintAllPagesToPdf(benchmark::State& state) { printAllPages(state, true); }
BENCHMARK(BM_PrintAllPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintAllPagesToNullPrinterFloor(benchmark::State& state) { printAllPages(state, false); }
BENCHMARK(BM_PrintAllPagesToNullPrinterFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
