// Benchmarks of an embedded chart in a storage, on a full chart: 8000 lines of 16 symbols,
// every cell text full (800 lines in a smoke run).
//   EmbeddedStreamSave   WriteChartV400 into a plain MemoryStream (the floor)
//   EmbeddedStorageSave  IPersistStorage::Save into a new storage in memory, then the
//                        storage's compound-file bytes (target: within 2x the floor, 0.5 s)
//   EmbeddedStreamLoad   LoadFileIntoChart from a plain MemoryStream (the floor)
//   EmbeddedStorageLoad  the compound-file bytes opened as a storage, then
//                        IPersistStorage::Load (target: within 2x the floor, 0.5 s)
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "files/chart_fields.h"
#include "files/chart_v400.h"
#include "files/codec.h"
#include "files/load_dispatcher.h"
#include "ole/server.h"
#include "platform/mem.h"
#include "platform/storage.h"
#include "platform/win.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/shell_enums.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Smoke mode needs a value that isn't empty. The count is fixed once at start-up, so the charts
// built and the checks after a load agree on it.
const int kLines = [] {
    const char* smoke = std::getenv("KORBO_BENCH_SMOKE");
    return smoke && *smoke ? 800 : 8000;
}();
constexpr int kSymbols = 16;
// The window-long offset under which an EmbeddedChart keeps its Figure pointer; the constructor
// sets it and the destructor clears it.
constexpr int kFigureLong = 4;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A chart window with its record and blocks and a chart object, current while it lives.
struct EmbeddedChart {
    HWND frame, window;
    Figure* figure;
    // Leaves the new chart current, which buildFullChart relies on. The handle is set before
    // CreateChartRecord, and lpSched is used only after that succeeds.
    EmbeddedChart() {
        frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        window = CreateWindowHeadless("KorboMain", "", frame);
        hwndFrame = frame;
        hwndCurrentChart = window;
        if (!CreateChartRecord()) std::abort();
        lpSched->hwndChart = window;
        SetNewChartDefaults();
        figure = new Figure(nullptr);
        figure->m_hwndChart = window;
        figure->m_pPersistStorage = NewPersistStorage(figure);
        // Ties the window to its figure, so that code holding just the window handle can reach the
        // object.
        SetWindowLongPtr(window, kFigureLong, reinterpret_cast<LONG_PTR>(figure));
    }
    ~EmbeddedChart() {
        // Cleared before the delete, so the window never holds a pointer to a freed figure.
        SetWindowLongPtr(window, kFigureLong, 0);
        delete figure;
        // Another chart may have become current since. The two free calls take no argument and
        // work on the current chart, so this one is selected and locked first.
        hwndCurrentChart = window;
        LockCurrentChart();
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame);
    }
    // Selects this chart again and locks its record. Call it before using lpSched or the writer
    // whenever another chart may have been current, as after a load benchmark.
    SCHED& current() {
        hwndCurrentChart = window;
        LockCurrentChart();
        return *lpSched;
    }
};

// Fills whichever chart is current, so the caller must have just made or selected an empty one.
void buildFullChart() {
    MemSetMoveOnRealloc(false);
    SCHED& s = *lpSched;
    for (int n = 0; n < kLines; ++n) {
        while (n >= s.nLineCapacity && s.nLineCapacity < kMaxLineIndex)
            if (!AddTaskLine()) std::abort();
        // k % 5 is the column and k / 5 the side: k = 7 writes column 2 of side 1, full of the
        // letter h.
        for (int k = 0; k < 10; ++k) {
            std::string t(static_cast<size_t>(kCellTextFieldMax), static_cast<char>('a' + k));
            if (!SetCellText(k % 5, n, t.data(), k / 5)) std::abort();
        }
        for (int j = 0; j < kSymbols; ++j) {
            // The arrays grow while unlocked and are locked afterwards, since growth may move
            // them; the unlock at the end of the loop body readies them for the next call.
            if (!GrowSymbols()) std::abort();
            LockChartBlocks();
            const int32_t sym = ++s.nLastSymbol;
            s.lpSymMap[n].aSymbolNo[j] = sym;
            s.lpTaskLines[n].nLastSym = static_cast<int16_t>(j);
            SYM1& a = s.lpSym1[sym];
            // Each of the three records is emptied before its values are set, so nothing left in
            // the grown memory reaches the saved chart.
            a = SYM1{};
            a.nSymShape = static_cast<int16_t>(j);
            a.nSymMonth = 1 + j % 12;
            // Days run from 1 to 28, so they exist in any month; j = 13 wraps round to month 2.
            a.nSymDay = 1 + n % 28;
            a.nSymYear = 2025;
            a.lSymDayNo = n + j;
            // The largest value is 7999 + 15 = 8014, which fits 16 bits.
            a.nSymDayNo = static_cast<int16_t>(n + j);
            a.nSymHour = 12;
            SYM2& b = s.lpSym2[sym];
            b = SYM2{};
            b.nSymTextOff = -1;
            b.fSymSize = 1.0f;
            b.nNextSym = b.nNextSym2 = -1;
            b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
            SYM3& c = s.lpSym3[sym];
            c = SYM3{};
            c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym =
                -1;
            UnlockChartBlocks();
        }
    }
    s.nLastLine = kLines - 1;
}

// The full chart, built once and kept for every save benchmark.
EmbeddedChart& fullChart() {
    // Kept through a plain pointer and not deleted, so its destructor doesn't run among the
    // statics at exit.
    static EmbeddedChart* chart = [] {
        auto* c = new EmbeddedChart();
        buildFullChart();
        return c;
    }();
    return *chart;
}

// Its chart file and its compound file, made once.
const std::vector<BYTE>& chartFileBytes() {
    // Returned by value, so the bytes outlive the local stream. The flag and the stream pointer
    // are reset before that stream goes, or a later write would use a dead object.
    static const std::vector<BYTE> bytes = [] {
        fullChart().current();
        MemoryStream s;
        lpChartStream = &s;
        bWriteToStream = 1;
        if (WriteChartV400(0) < 0) std::abort();
        bWriteToStream = 0;
        lpChartStream = nullptr;
        return s.Bytes();
    }();
    return bytes;
}
const std::vector<BYTE>& compoundBytes() {
    static const std::vector<BYTE> bytes = [] {
        fullChart().current();
        IStorage* root = nullptr;
        StgCreateDocfile(nullptr, kCreate, 0, &root);
        if (fullChart().figure->m_pPersistStorage->Save(root, TRUE) != S_OK) std::abort();
        std::vector<BYTE> out;
        // The bytes are copied out before the root is released, as the storage may go with its
        // last reference.
        StgGetBytes(root, &out);
        root->Release();
        return out;
    }();
    return bytes;
}

void EmbeddedStreamSave(benchmark::State& state) {
    // Load benchmarks leave a chart of their own as the current one and then free it, so the full
    // chart is selected again before the loop.
    fullChart().current();
    for (auto _ : state) {
        MemoryStream s;
        lpChartStream = &s;
        bWriteToStream = 1;
        if (WriteChartV400(0) < 0) std::abort();
        bWriteToStream = 0;
        lpChartStream = nullptr;
        benchmark::DoNotOptimize(s.Bytes().size());
    }
    // Computed after the loop, so building the cached bytes for the first time isn't timed. A
    // megabyte here is 1,000,000 bytes.
    state.counters["chart_MB"] = static_cast<double>(chartFileBytes().size()) / 1e6;
}
BENCHMARK(EmbeddedStreamSave)->Unit(benchmark::kMillisecond);

void EmbeddedStorageSave(benchmark::State& state) {
    fullChart().current();
    for (auto _ : state) {
        IStorage* root = nullptr;
        StgCreateDocfile(nullptr, kCreate, 0, &root);
        if (fullChart().figure->m_pPersistStorage->Save(root, TRUE) != S_OK) std::abort();
        // Taking the compound-file bytes is inside the timed part, as are creating and releasing
        // the storage.
        std::vector<BYTE> out;
        if (StgGetBytes(root, &out) != S_OK) std::abort();
        root->Release();
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["file_MB"] = static_cast<double>(compoundBytes().size()) / 1e6;
}
BENCHMARK(EmbeddedStorageSave)->Unit(benchmark::kMillisecond);

void EmbeddedStreamLoad(benchmark::State& state) {
    // Fetched before the loop, because the first call builds and saves the whole chart.
    const std::vector<BYTE>& bytes = chartFileBytes();
    for (auto _ : state) {
        state.PauseTiming();
        // A new chart for each pass, since a load fills it. Holding it by pointer lets reset()
        // destroy it while the timer is paused.
        auto chart = std::make_unique<EmbeddedChart>();
        MemoryStream s(bytes);
        state.ResumeTiming();
        // LoadFileIntoChart gets no path here; these globals direct it to the stream, and both are
        // reset after the call.
        lpChartStream = &s;
        bReadFromStream = 1;
        nOpenMode = OPEN_CHART;
        char name[256] = "Embedded Schedule";
        if (!LoadFileIntoChart(chart->window, nullptr, name)) std::abort();
        bReadFromStream = 0;
        lpChartStream = nullptr;
        state.PauseTiming();
        // A full load ends at symbol 8000 * 16 - 1 = 127,999. current() locks the chart again
        // first, so the count is read from the record as it stands after the load.
        if (chart->current().nLastSymbol != kLines * kSymbols - 1) std::abort();
        chart.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(EmbeddedStreamLoad)->Unit(benchmark::kMillisecond);

void EmbeddedStorageLoad(benchmark::State& state) {
    const std::vector<BYTE>& bytes = compoundBytes();
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = std::make_unique<EmbeddedChart>();
        state.ResumeTiming();
        IStorage* root = nullptr;
        // Opening the bytes as a storage is timed together with Load, while making and freeing the
        // chart is not.
        if (StgOpenStorageOnBytes(bytes.data(), bytes.size(), STGM_READ | STGM_SHARE_EXCLUSIVE,
                                  &root) != S_OK)
            std::abort();
        if (chart->figure->m_pPersistStorage->Load(root) != S_OK) std::abort();
        root->Release();
        state.PauseTiming();
        if (chart->current().nLastSymbol != kLines * kSymbols - 1) std::abort();
        chart.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(EmbeddedStorageLoad)->Unit(benchmark::kMillisecond);

} // namespace
