// Benchmarks of the KV400 chart file on a full chart: 8000 lines of 16 symbols, every cell
// text of 199 bytes and every symbol text of 179 bytes (a file of about 84 MB; a smoke run
// takes 800 lines).
//   ChartFileLoadFloor  the file's bytes read and every field converted with from_chars
//   ChartFileLoad       LoadFileIntoChart into a fresh chart (target: within 2x the floor)
//   ChartFileSaveFloor  every field formatted with to_chars into a buffer, the bytes written
//   ChartFileSave       WriteChartV400 to a file, closed (target: within 1.5x the floor)
//   ChartFileSaveRoadFloor  the floor's bytes to a temporary file beside the chart, made
//                       durable (fsync) and renamed over the chart, the folder synced
//   ChartFileSaveCommand the Save command (SaveChart) on a chart with its file name: the
//                       file held, the temporary file written, flushed and renamed, the
//                       chart's file opened again (target: under 0.5 s)
// ChartFileLoad also reports the peak resident memory the load adds (counter
// peak_added_MB, target under 3x the file size, counter file_MB).
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "files/chart_v400.h"
#include "files/codec.h"
#include "files/load_dispatcher.h"
#include "files/save_chart.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/shell_enums.h"
#include "shell/status_notice.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The chart's lines: 8000, or 800 in a smoke run (KORBO_BENCH_SMOKE set).
const int kLines = [] {
    const char* smoke = std::getenv("KORBO_BENCH_SMOKE");
    return smoke && *smoke ? 800 : 8000;
}();
constexpr int kSymbols = 16;

// A chart window with its record and blocks, current while it lives.
struct BenchChart {
    HWND frame, window;
    BenchChart() {
        frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        window = CreateWindowHeadless("KorboMain", "", frame);
        hwndFrame = frame;
        bStartupState = 0;
        hwndCurrentChart = window;
        if (!CreateChartRecord()) std::abort();
        lpSched->hwndChart = window;
        SetNewChartDefaults();
    }
    ~BenchChart() {
        hwndCurrentChart = window;
        LockCurrentChart();
        if (lpSched->hChartFile > 0) _lclose(lpSched->hChartFile);
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame);
    }
};

// The folder of the benchmarks' files, made on first use and removed at the end.
std::string benchFolder() {
    // Never destroyed: the clean-up at exit still reads it.
    static const std::string* folder = new std::string([] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string dir =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/korbo-chart-file-bench-" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(benchFolder(), ec);
        });
        return dir;
    }());
    return *folder;
}

std::string text(char c, int n, int k) {
    std::string s(static_cast<size_t>(n), c);
    const std::string tag = std::to_string(k);
    s.replace(0, std::min(tag.size(), s.size()), tag);
    return s;
}

// Builds the full chart into the current chart through the model.
void buildFullChart() {
    MemSetMoveOnRealloc(false);
    SCHED& s = *lpSched;
    s.nLinesPerPage = 25;
    for (int n = 0; n < kLines; ++n) {
        while (n >= s.nLineCapacity && s.nLineCapacity < kMaxLineIndex)
            if (!AddTaskLine()) std::abort();
        for (int k = 0; k < 10; ++k) {
            std::string t = text(static_cast<char>('a' + k), kCellTextFieldMax, n);
            if (!SetCellText(k % 5, n, t.data(), k / 5)) std::abort();
        }
        for (int j = 0; j < kSymbols; ++j) {
            if (!GrowSymbols()) std::abort();
            LockChartBlocks();
            const int32_t sym = ++s.nLastSymbol;
            s.lpSymMap[n].aSymbolNo[j] = sym;
            s.lpTaskLines[n].nLastSym = static_cast<int16_t>(j);
            SYM1& a = s.lpSym1[sym];
            a = SYM1{};
            a.nSymShape = static_cast<int16_t>(j);
            a.nSymMonth = 1 + j % 12;
            a.nSymDay = 1 + n % 28;
            a.nSymYear = 2025;
            a.lSymDayNo = n + j;
            a.nSymDayNo = static_cast<int16_t>(n + j);
            a.nSymHour = 12;
            SYM2& b = s.lpSym2[sym];
            b = SYM2{};
            b.nSymTextOff = -1;
            b.fSymSize = 1.25f;
            b.nNextSym = j + 1 < kSymbols ? static_cast<int16_t>(j + 1) : int16_t(-1);
            b.nNextSym2 = -1;
            b.nLink1Line = n > 0 ? static_cast<int16_t>(n - 1) : int16_t(-1);
            b.nLink1Sym = n > 0 ? static_cast<int16_t>(j) : int16_t(-1);
            b.nLink2Line = b.nLink2Sym = -1;
            SYM3& c = s.lpSym3[sym];
            c = SYM3{};
            c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
            if (!SetSymbolText(sym, text('s', kSymbolTextFieldMax, sym).c_str())) std::abort();
            UnlockChartBlocks();
        }
    }
    s.nLastLine = kLines - 1;
}

// The full chart's file, written once.
const std::string& fullChartFile() {
    static const std::string path = [] {
        const std::string p = benchFolder() + "/full.kq4";
        {
            BenchChart chart;
            buildFullChart();
            const HFILE h = _lcreat(p.c_str(), 0);
            if (h == HFILE_ERROR || WriteChartV400(h) != 0 || _lclose(h) != 0) std::abort();
        }
        malloc_trim(0);
        return p;
    }();
    return path;
}

std::string readAll(const std::string& path) {
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY);
    char buf[1 << 16];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
    close(fd);
    return bytes;
}

// ---- The load floor: a walk over the file's fields ----

struct Walker {
    const char* p;
    const char* end;
    int64_t sum = 0;
    char text[400];

    int32_t number(int width) {
        int32_t v = 0;
        const char* q = p;
        while (q < p + width && *q == ' ') ++q;
        std::from_chars(q, p + width, v);
        p += width;
        sum += v;
        return v;
    }
    void real() {
        double v = 0;
        std::from_chars(p, p + 8, v);
        p += 8;
        sum += static_cast<int64_t>(v * 1000);
    }
    void string() {
        const int32_t n = number(8);
        if (n > 0) {
            std::memcpy(text, p, static_cast<size_t>(std::min<int32_t>(n, sizeof text)));
            p += n;
        }
    }
};

void walkChart(Walker& w, const std::string& bytes) {
    // The settings block is a few kilobytes of the file; the walk starts behind it.
    static const std::string endMarker = "12      End Template";
    const size_t at = bytes.find(endMarker);
    w.p = bytes.data() + at + endMarker.size();
    w.end = bytes.data() + bytes.size();
    w.number(8); // free-form texts: none
    for (int k = 0; k < 12; ++k) w.number(8);
    for (int k = 0; k < 3; ++k) w.string();
    const int last = w.number(8);
    std::vector<int> symbols(static_cast<size_t>(last + 1));
    for (int n = 0; n <= last; ++n) {
        for (int k = 0; k < 10; ++k) w.string();
        for (int k = 0; k < 22; ++k) w.number(8);
        const int lastSym = w.number(8);
        symbols[static_cast<size_t>(n)] = lastSym;
        for (int j = 0; j <= lastSym; ++j) {
            for (int k = 0; k < 19; ++k) w.number(8);
            w.number(16);
            w.number(16);
            for (int k = 0; k < 8; ++k) w.number(8);
            w.real();
            w.string();
        }
    }
    for (int k = 0; k < 4; ++k) w.number(8); // pictures and the three object lists
    for (int n = 0; n <= last; ++n)
        for (int j = 0; j <= symbols[static_cast<size_t>(n)]; ++j)
            for (int k = 0; k < 9; ++k) w.number(8);
}

void ChartFileLoadFloor(benchmark::State& state) {
    const std::string& path = fullChartFile();
    for (auto _ : state) {
        const std::string bytes = readAll(path);
        Walker w{};
        walkChart(w, bytes);
        if (w.p != w.end) std::abort();
        benchmark::DoNotOptimize(w.sum);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(ChartFileLoadFloor)->Unit(benchmark::kMillisecond);

// The peak resident set of the process, in bytes; writing 5 to clear_refs resets it to the
// resident set of the moment.
long vmKilobytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    return -1;
}
bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return static_cast<bool>(out);
}

void ChartFileLoad(benchmark::State& state) {
    const std::string& path = fullChartFile();
    double peakAdded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = std::make_unique<BenchChart>();
        lstrcpyn(lpSched->szFileName, path.c_str(), sizeof lpSched->szFileName);
        nOpenMode = OPEN_CHART;
        bAskFileName = 0;
        bMergeChart = 0;
        malloc_trim(0);
        const bool peakKnown = resetPeak();
        const long before = vmKilobytes("VmHWM:");
        OFSTRUCT of;
        char name[256];
        state.ResumeTiming();
        if (!LoadFileIntoChart(chart->window, &of, name)) std::abort();
        state.PauseTiming();
        if (peakKnown) peakAdded = std::max(peakAdded, static_cast<double>(vmKilobytes("VmHWM:") - before) * 1024);
        if (lpSched->nLastSymbol != kLines * kSymbols - 1) std::abort();
        chart.reset();
        state.ResumeTiming();
    }
    const double file = static_cast<double>(std::filesystem::file_size(path));
    state.counters["file_MB"] = file / 1e6;
    state.counters["peak_added_MB"] = peakAdded / 1e6;
    state.counters["peak_per_file"] = peakAdded / file;
}
BENCHMARK(ChartFileLoad)->Unit(benchmark::kMillisecond);

// ---- The save floor: every field of the chart formatted and written ----

struct Formatter {
    std::string out;
    void number(int32_t v, int width) {
        char field[16];
        std::memset(field, ' ', sizeof field);
        std::to_chars(field, field + width, v);
        out.append(field, static_cast<size_t>(width));
    }
    void real(double v) {
        char field[16];
        std::memset(field, ' ', sizeof field);
        std::to_chars(field, field + 8, v, std::chars_format::fixed, 3);
        out.append(field, 8);
    }
    void string(std::string_view t) {
        number(static_cast<int32_t>(t.size()), 8);
        out.append(t);
    }
};

// Every field of the full chart formatted into f.out.
void formatFullChart(Formatter& f) {
    SCHED& s = *lpSched;
    f.out.clear();
    f.out.reserve(90u << 20);
    LockChartBlocks();
    for (int n = 0; n < kLines; ++n) {
        const TASKLINE& t = s.lpTaskLines[n];
        for (int k = 0; k < 10; ++k) f.string(CellTextView(s, t, k));
        for (int k = 0; k < 22; ++k) f.number(t.nTextSize + k, 8);
        f.number(t.nLastSym, 8);
        for (int j = 0; j <= t.nLastSym; ++j) {
            const int32_t sym = s.lpSymMap[n].aSymbolNo[j];
            const SYM1& a = s.lpSym1[sym];
            for (int k = 0; k < 25; ++k) f.number(a.nSymShape + k, 8);
            f.real(s.lpSym2[sym].fSymSize);
            f.string(SymbolTextView(s, sym));
        }
    }
    for (int n = 0; n < kLines; ++n)
        for (int j = 0; j <= s.lpTaskLines[n].nLastSym; ++j)
            for (int k = 0; k < 9; ++k) f.number(s.lpSym3[s.lpSymMap[n].aSymbolNo[j]].nLink3Line, 8);
    UnlockChartBlocks();
}

// The bytes to a new file at `path`; the descriptor stays open.
int writeNewFile(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    return fd;
}

void ChartFileSaveFloor(benchmark::State& state) {
    BenchChart chart;
    buildFullChart();
    const std::string path = benchFolder() + "/floor.kq4";
    Formatter f;
    for (auto _ : state) {
        formatFullChart(f);
        close(writeNewFile(path, f.out));
        benchmark::DoNotOptimize(f.out.data());
    }
}
BENCHMARK(ChartFileSaveFloor)->Unit(benchmark::kMillisecond);

void ChartFileSave(benchmark::State& state) {
    BenchChart chart;
    buildFullChart();
    const std::string path = benchFolder() + "/save.kq4";
    for (auto _ : state) {
        lpSched->nLastLine = kLines - 1;
        const HFILE h = _lcreat(path.c_str(), 0);
        if (h == HFILE_ERROR || WriteChartV400(h) != 0) std::abort();
        if (_lclose(h) != 0) std::abort();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(ChartFileSave)->Unit(benchmark::kMillisecond);

// The road of a safe save at its least: the floor's bytes to a temporary file beside the
// chart, fsync, rename over the chart, fsync of the folder.
void ChartFileSaveRoadFloor(benchmark::State& state) {
    BenchChart chart;
    buildFullChart();
    const std::string path = benchFolder() + "/road.kq4";
    const std::string temp = benchFolder() + "/road.tmp";
    Formatter f;
    for (auto _ : state) {
        formatFullChart(f);
        const int fd = writeNewFile(temp, f.out);
        if (fsync(fd) != 0 || close(fd) != 0) std::abort();
        if (rename(temp.c_str(), path.c_str()) != 0) std::abort();
        const int dir = open(benchFolder().c_str(), O_RDONLY | O_DIRECTORY);
        fsync(dir);
        close(dir);
    }
}
BENCHMARK(ChartFileSaveRoadFloor)->Unit(benchmark::kMillisecond);

// The Save command on the full chart, named and saved once before.
void ChartFileSaveCommand(benchmark::State& state) {
    BenchChart chart;
    buildFullChart();
    const std::string path = benchFolder() + "/command.kq4";
    lstrcpyn(lpSched->szFileName, path.c_str(), sizeof lpSched->szFileName);
    lpSched->bHasFileName = 1;
    for (auto _ : state) {
        lpSched->nLastLine = kLines - 1;
        lpSched->bModified = 1;
        nStatusMode = 0;
        SaveChart(chart.window);
        if (nStatusMode != kNoticeChartSaved || lpSched->bModified || lpSched->hChartFile <= 0) {
            state.SkipWithError("the chart was not saved");
            break;
        }
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(ChartFileSaveCommand)->Unit(benchmark::kMillisecond);

} // namespace
