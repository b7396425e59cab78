// The text import of an 8000-line basic-layout file (a two-part cell of about 30
// characters and 10 dates over four years a line, about 1.2 MB) into a fresh chart, with
// the status bar receiving every progress report; an expanded file of 8000 tasks with 4
// symbol lines each. Floors: the same basic file read with ReadTextLine and every line
// split with the tokenizer, and the file read in one call and split with memchr.
// Run: build/tests/korbo_bench --benchmark_filter=Import
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_entry.h"
#include "exchange/import_options.h"
#include "exchange/import_pipeline.h"
#include "exchange/read_text_line.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Only the presence of the variable counts, so an empty value also selects the short run.
const bool smoke = std::getenv("KORBO_BENCH_SMOKE") != nullptr;

// The process id in the name keeps two runs at the same time from writing to each other's files.
std::string benchPath(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name + std::to_string(getpid()) + ".csv";
}

// Five lines come before the data in both layouts: three of text, the third of them empty, and two
// dates.
const char* kHeader = "Bench chart\r\nImport\r\n\r\n1/2/2024\r\n12/31/2027\r\n";

// The day is 1, 8, 15 or 22, so the date exists in every month. For i = 5 the month is 6, the day
// 35 % 28 + 1 = 8 and the year 2025, giving 6/8/2025.
std::string date(int i) {
    const int month = i % 12 + 1, day = i * 7 % 28 + 1, year = 2024 + i % 4;
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

int lines() { return smoke ? 200 : 8000; }

// The file is written on the first call and only its path is returned after that. The stream is
// closed when the lambda ends, so the file is complete before a caller can open it.
const std::string& basicFile() {
    static const std::string path = [] {
        const std::string p = benchPath("korbo-bench-basic");
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << kHeader;
        for (int n = 0; n < lines(); ++n) {
            out << "Task number " << n << " of the plan,Phase " << n % 9;
            for (int k = 0; k < 10; ++k) out << "," << date(n + k * 5);
            out << "\r\n";
        }
        return p;
    }();
    return path;
}

const std::string& expandedFile() {
    static const std::string path = [] {
        const std::string p = benchPath("korbo-bench-expanded");
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << kHeader;
        for (int n = 0; n < lines(); ++n) {
            out << "Task number " << n << ",of the plan,Owner,Team " << n % 5 << ",Notes,\r\n4\r\n";
            // Each task takes six lines: its texts, the count 4 and four symbol lines. The fifth
            // field of a symbol line holds the third field of the next one, so it runs 2, 3, 4 and
            // ends with 0.
            for (int k = 0; k < 4; ++k)
                out << date(n + k * 3) << ",Symbol " << k << "," << k + 1 << ",1," << (k < 3 ? k + 2 : 0)
                    << ",1,0,0,9,30\r\n";
        }
        return p;
    }();
    return path;
}

// A fresh chart with a status bar that draws every report.
class BenchImportChart {
  public:
    BenchImportChart() {
        MemSetMoveOnRealloc(false);
        // An object is built for each iteration, but a window class can be registered under one
        // name only once, so the static initialiser does it a single time per process.
        static const bool registered = [] {
            WNDCLASS wc;
            wc.lpfnWndProc = StatusWndProc;
            wc.lpszClassName = "BenchStatClass";
            RegisterClass(&wc);
            return true;
        }();
        (void)registered;
        frame_ = CreateWindowHeadless("KorboFrame", "", HWND{});
        window_ = CreateWindowHeadless("KorboMain", "", frame_);
        bar_ = CreateWindow("BenchStatClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 24, frame_, HMENU{}, HINSTANCE{},
                            nullptr);
        // KORBO_BENCH_NO_BAR: no status bar, to see what the drawing of the reports costs.
        hwndStatusBar = std::getenv("KORBO_BENCH_NO_BAR") ? HWND{} : bar_;
        hwndFrame = frame_;
        bStartupState = 0;
        hwndCurrentChart = window_;
        // Has to succeed before the next lines, which write through lpSched.
        check(CreateChartRecord());
        lpSched->hwndChart = window_;
        SetNewChartDefaults();
        // These are globals that outlive the chart, so they are cleared for each new one and every
        // import starts with the same options.
        bAutoConnect = bAltSym1212 = bAltSym1222 = bReadOptLeft = bReadOptRight = 0;
    }
    ~BenchImportChart() {
        FreeChartBlocks();
        FreeChartRecord();
        // The bar is a child of the frame, so the global handle is cleared before the frame is
        // destroyed and does not name a dead window.
        hwndStatusBar = HWND{};
        DestroyWindow(frame_);
    }
    int Import(const std::string& path, int16_t kind) {
        OFSTRUCT of;
        const HFILE h = OpenFile(path.c_str(), &of, OF_READ);
        check(h != HFILE_ERROR);
        // The import functions receive only the window and the file handle, so the kind is passed
        // through this global and must be set before the call. The handle stays with this method,
        // which closes it afterwards.
        nImportKind = kind;
        const int r = kind == IMP_EXPANDED ? ImportExpandedFile(window_, h) : ImportTextFile(window_, h);
        _lclose(h);
        return r;
    }

  private:
    HWND frame_, window_, bar_;
};

// Times only Import, with its opening and closing of the file. The path is an argument, so the
// file has been generated before the loop starts.
void importBench(benchmark::State& state, const std::string& path, int16_t kind) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner braces end the chart's life while the timer is paused, which keeps its
            // destructor out of the figure just as the first pause does for its constructor.
            BenchImportChart chart;
            state.ResumeTiming();
            benchmark::DoNotOptimize(chart.Import(path, kind));
            state.PauseTiming();
            // nLastLine is a zero-based index, so 8000 lines need at least 7999. A larger value is
            // accepted, as the chart may hold lines beyond the imported ones.
            check(lpSched->nLastLine >= lines() - 1);
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = lines();
}

void BM_ImportBasic8000(benchmark::State& state) { importBench(state, basicFile(), IMP_BASIC); }
BENCHMARK(BM_ImportBasic8000)->Unit(benchmark::kMillisecond);

void BM_ImportExpanded8000(benchmark::State& state) { importBench(state, expandedFile(), IMP_EXPANDED); }
BENCHMARK(BM_ImportExpanded8000)->Unit(benchmark::kMillisecond);

// The floor: the lines read and split into fields, nothing stored.
void BM_ImportFloorReadAndSplit(benchmark::State& state) {
    char line[kImportLineChars + 1];
    char field[kImportFieldChars + 1];
    for (auto _ : state) {
        OFSTRUCT of;
        const HFILE h = OpenFile(basicFile().c_str(), &of, OF_READ);
        long fields = 0;
        for (;;) {
            // Clears the whole buffer so that nothing of a longer line before it remains. This
            // cost is part of the floor.
            std::memset(line, 0, sizeof line);
            if (!ReadTextLine(h, line)) break;
            CsvCursor c;
            // The cursor is set up anew for each line, and GetCsvTextField then moves it on until
            // no field is left.
            BeginCsvLine(line, c);
            while (GetCsvTextField(line, field, kImportFieldChars, c)) ++fields;
        }
        _lclose(h);
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_ImportFloorReadAndSplit)->Unit(benchmark::kMillisecond);

// The raw split: the whole file in one read, lines and fields found with memchr.
void BM_ImportRawSplit(benchmark::State& state) {
    std::ifstream in(basicFile(), std::ios::binary);
    // This untimed read serves only to size the buffer, so the loop measures no allocation.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<char> buffer(bytes.size());
    for (auto _ : state) {
        OFSTRUCT of;
        const HFILE h = OpenFile(basicFile().c_str(), &of, OF_READ);
        const UINT got = _lread(h, buffer.data(), static_cast<UINT>(buffer.size()));
        _lclose(h);
        long fields = 0;
        const char* p = buffer.data();
        const char* end = p + got;
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            // A last line without a newline runs to the end of the data.
            if (!eol) eol = end;
            // Counts one field per step. For "a,b" the first step stops after the comma and the
            // second, finding none, jumps to the end, which makes 2. The carriage return is not
            // stripped, so a blank line counts as one field.
            for (const char* q = p; q < eol; ++fields) {
                const char* comma = static_cast<const char*>(std::memchr(q, ',', static_cast<size_t>(eol - q)));
                q = comma ? comma + 1 : eol;
            }
            p = eol + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_ImportRawSplit)->Unit(benchmark::kMillisecond);

} // namespace
