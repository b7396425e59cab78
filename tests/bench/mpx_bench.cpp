// The MPX import of an 8000-line file (MPX, 30 and 61, then 7,997 task records with name,
// ID, WBS, a start and a finish) into a fresh chart, against its floor: the same file read
// with ReadTextLine and split with the tokenizer. The MPX export of 8000 lines with 16
// symbols in 8 bars each and 400 links (64,000 records), and its successor pass alone.
// Run: build/tests/korbo_bench --benchmark_filter=Mpx
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/csv_export.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_entry.h"
#include "exchange/import_options.h"
#include "exchange/import_pipeline.h"
#include "exchange/mpx_export.h"
#include "exchange/read_text_line.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/intl.h"
#include "shell/status_notice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Works in builds with NDEBUG too, where assert would vanish, so a failed set-up or export ends
// the run instead of being timed.
void check(bool ok) {
    if (!ok) std::abort();
}

// The presence of the variable alone selects the 200-line run; an empty value counts as set.
const bool smoke = std::getenv("KORBO_BENCH_SMOKE") != nullptr;
int lines() { return smoke ? 200 : 8000; }

// The process id in the name keeps two runs at the same time from writing to the same file.
std::string benchPath(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name + std::to_string(getpid()) + ".mpx";
}

// The file is written on the first call, by the initialiser of a static, and later calls just
// return its path. The stream closes as the lambda returns, so the file is complete before a
// caller opens it.
const std::string& mpxFile() {
    static const std::string path = [] {
        const std::string p = benchPath("korbo-bench-mpx");
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << "MPX,Bench,4.0\r\n30,\"Bench\",,,,1/2/2024,12/31/2027,0\r\n61,1,90,2,50,51\r\n";
        // The three lines above count towards the total, hence lines() - 3 records. For n = 13 the
        // start is 2/11/2025: month 13 % 12 + 1, day 91 % 27 + 1, year 2024 + 1. The start day
        // stops at 27, so the finish a day later is at most the 28th, which February has too.
        for (int n = 0; n < lines() - 3; ++n) {
            const int m = n % 12 + 1, d = n * 7 % 27 + 1, y = 2024 + n % 4;
            out << "70,\"Task number " << n << " of the plan\"," << n + 1 << ",1." << n % 97 << "," << m << "/" << d
                << "/" << y << "," << m << "/" << d + 1 << "/" << y << "\r\n";
        }
        return p;
    }();
    return path;
}

// Owns a headless frame, a chart window and the chart's record for one scope. The code under test
// finds the chart through globals such as hwndCurrentChart and lpSched, so two of these must not
// be in use side by side.
class BenchChart {
  public:
    BenchChart() {
        MemSetMoveOnRealloc(false);
        frame_ = CreateWindowHeadless("KorboFrame", "", HWND{});
        window_ = CreateWindowHeadless("KorboMain", "", frame_);
        hwndStatusBar = HWND{};
        hwndFrame = frame_;
        bStartupState = 0;
        // The window becomes the current chart before the record is made, and lpSched is used only
        // once CreateChartRecord has succeeded.
        hwndCurrentChart = window_;
        check(CreateChartRecord());
        lpSched->hwndChart = window_;
        SetNewChartDefaults();
        nIntlDate = 0;
    }
    ~BenchChart() {
        // The blocks go first, because the record holds the pointers to them.
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame_);
    }
    HWND window() const { return window_; }

  private:
    HWND frame_, window_;
};

// An import fills its chart, so each pass gets a new one. Timing covers ImportTextFile alone; the
// inner scope ends while the timer is paused, which keeps the chart's teardown out as well.
void BM_MpxImport8000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            BenchChart chart;
            OFSTRUCT of;
            const HFILE h = OpenFile(mpxFile().c_str(), &of, OF_READ);
            nImportKind = IMP_PROJECTMPX;
            state.ResumeTiming();
            benchmark::DoNotOptimize(ImportTextFile(chart.window(), h));
            state.PauseTiming();
            _lclose(h);
            LockCurrentChart();
            check(lpSched->nLastLine >= lines() - 4);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MpxImport8000)->Unit(benchmark::kMillisecond);

void BM_MpxImportFloor(benchmark::State& state) {
    char line[kImportLineChars + 1];
    char field[kImportFieldChars + 1];
    for (auto _ : state) {
        OFSTRUCT of;
        const HFILE h = OpenFile(mpxFile().c_str(), &of, OF_READ);
        long fields = 0;
        for (;;) {
            // The whole buffer is cleared for every line, and that cost is part of the floor.
            std::memset(line, 0, sizeof line);
            if (!ReadTextLine(h, line)) break;
            CsvCursor c;
            BeginCsvLine(line, c);
            while (GetCsvTextField(line, field, kImportFieldChars, c)) ++fields;
        }
        _lclose(h);
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_MpxImportFloor)->Unit(benchmark::kMillisecond);

// 8000 lines, 16 symbols in 8 bars each, a link on every 20th line's first symbol.
void buildExportChart() {
    LockCurrentChart();
    SCHED& s = *lpSched;
    s.dtStart = DATEREC{1, 2, 2024, 0};
    s.dtEnd = DATEREC{12, 31, 2027, 0};
    bCalendarDirty = 1;
    LockChartBlocks();
    // Growing may move the blocks, so they are unlocked around AddTaskLine and locked again before
    // their pointers are used. The loop ends once the capacity reaches the last line's index, 7999
    // in a full run.
    while (s.nLineCapacity < lines() - 1) {
        UnlockChartBlocks();
        check(AddTaskLine());
        LockChartBlocks();
    }
    s.nLastLine = static_cast<int16_t>(lines() - 1);
    s.nLastSymbol = -1;
    int links = 0;
    for (int n = 0; n < lines(); ++n) {
        std::string name = "Task " + std::to_string(n);
        SetCellText(0, n, name.data(), 0);
        LockChartBlocks();
        for (int p = 0; p < 16; ++p) {
            // The next symbol takes number nLastSymbol + 1, so the record count must be above that
            // before the slot is written.
            while (SymbolRecords() <= s.nLastSymbol + 1) {
                UnlockChartBlocks();
                check(GrowSymbols());
                LockChartBlocks();
            }
            const int32_t sym = ++s.nLastSymbol;
            s.lpSymMap[n].aSymbolNo[p] = sym;
            s.lpTaskLines[n].nLastSym = static_cast<int16_t>(p);
            ResetSymbolSlot(n, p);
            SYM1& a = s.lpSym1[sym];
            a.nSymMonth = static_cast<int16_t>(1 + (n + p) % 12);
            a.nSymDay = static_cast<int16_t>(1 + p);
            a.nSymYear = static_cast<int16_t>(2024 + n % 3);
            // Even positions point to the odd one after them and odd ones end the chain, so 0-1,
            // 2-3 and on to 14-15 make the eight bars.
            s.lpSym2[sym].nNextSym = static_cast<int16_t>(p % 2 == 0 ? p + 1 : -1);
            s.lpSym2[sym].nLink1Line = -1;
            s.lpSym2[sym].nLink1Sym = -1;
            if (p == 0 && n % 20 == 0 && n + 1 < lines() && links < 400) {
                s.lpSym2[sym].nLink1Line = static_cast<int16_t>(n + 1);
                s.lpSym2[sym].nLink1Sym = 0;
                ++links;
            }
        }
    }
}

void BM_MpxExport8000(benchmark::State& state) {
    BenchChart chart;
    buildExportChart();
    const std::string out = benchPath("korbo-bench-mpx-out");
    for (auto _ : state) {
        OFSTRUCT of;
        const HFILE h = OpenFile(out.c_str(), &of, OF_CREATE | OF_WRITE);
        LockCurrentChart();
        LockChartBlocks();
        // The exporter takes its last line from this global, not from an argument, and returns 0
        // on success.
        nExportLastLine = static_cast<int16_t>(lines() - 1);
        check(ExportMpxFile(h) == 0);
        _lclose(h);
    }
    std::remove(out.c_str());
}
BENCHMARK(BM_MpxExport8000)->Unit(benchmark::kMillisecond);

// The successor pass's share: the temporary file of that export read back line by line
// with the links appended, written to a second file.
void BM_MpxExportSuccessorPassAlone(benchmark::State& state) {
    const std::string in = benchPath("korbo-bench-mpx-temp"), out = benchPath("korbo-bench-mpx-out2");
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        // One record for each bar, 64,000 in a full run, with ids from 1 upwards.
        for (int i = 1; i <= lines() * 8; ++i)
            f << "70," << i << ",\"Task " << i / 8 << "\",no,1/2/2024,Must Start On,2d\r\n";
    }
    for (auto _ : state) {
        OFSTRUCT of;
        const HFILE src = OpenFile(in.c_str(), &of, OF_READ);
        const HFILE dst = OpenFile(out.c_str(), &of, OF_CREATE | OF_WRITE);
        SetFileBuffering(dst, TRUE);
        MpxTempReader reader(src);
        std::string line;
        long links = 0;
        while (ReadTempFileLine(reader, line)) {
            line += ',';
            // The id starts after the three characters of "70," and atoi stops at the next comma,
            // so "70,125," gives 125.
            const int id = std::atoi(line.c_str() + 3);
            // Compares the id with 400 numbers for each record, about 25.6 million comparisons a
            // pass. Ids start at 1, so 399 of them match; the sum is kept so that the loop isn't
            // optimised away.
            for (int k = 0; k < 400; ++k) links += k == id;
            line += "\r\n";
            _lwrite(dst, line.data(), static_cast<UINT>(line.size()));
        }
        SetFileBuffering(dst, FALSE);
        _lclose(src);
        _lclose(dst);
        benchmark::DoNotOptimize(links);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}
BENCHMARK(BM_MpxExportSuccessorPassAlone)->Unit(benchmark::kMillisecond);

} // namespace
