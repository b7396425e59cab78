// The cell-text wrap: 10,000 cells of 399 characters (words of 3 to 10 letters) wrapped
// at 60, 200 and 600 pixels in 13-pixel Arial, against measuring each text once whole.
#include "platform/font.h"
#include "platform/gdi.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Built at the first call and shared by both benchmarks, which ask for it before their timed
// loops. The fixed seed gives the same texts in every run.
const std::vector<std::string>& cells() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        std::mt19937 rng(7);
        for (int i = 0; i < 10000; ++i) {
            std::string s;
            while (s.size() < 399) {
                const int n = 3 + int(rng() % 8);
                for (int k = 0; k < n; ++k) s.push_back(char('a' + rng() % 26));
                s.push_back(' ');
            }
            // The last word can overshoot: 395 characters plus 8 letters and a space make 404, and
            // the cut to 399 leaves four of those letters.
            s.resize(399);
            t.push_back(std::move(s));
        }
        return t;
    }();
    return texts;
}

struct ArialDC {
    HDC dc;
    HFONT font;
    ArialDC() {
        dc = CreateCompatibleDC(HDC{});
        // A negative height asks for the character height, without the internal leading.
        font = CreateFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        SelectObject(dc, font);
    }
    ~ArialDC() {
        // A font still selected into a DC must not be deleted, so the stock font takes its place
        // first.
        SelectObject(dc, HGDIOBJ(GetStockObject(SYSTEM_FONT)));
        DeleteObject(font);
        DeleteDC(dc);
    }
};

void BM_WrapCells(benchmark::State& state) {
    ArialDC a;
    const int width = int(state.range(0));
    const int tab = 50;
    const auto& texts = cells();
    for (auto _ : state) {
        size_t lines = 0;
        // WrapText measures pieces through the callback; the low word of the extent is the width.
        // The texts hold no tabs, so the tab stop moves nothing.
        for (const std::string& t : texts)
            lines += WrapText(t, width, [&](const char* p, int k) {
                         return int(LOWORD(GetTabbedTextExtent(a.dc, p, k, 1, &tab)));
                     }).size();
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_WrapCells)->Arg(60)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);

// The floor: each text measured once whole.
void BM_MeasureCellsWhole(benchmark::State& state) {
    ArialDC a;
    const int tab = 50;
    const auto& texts = cells();
    for (auto _ : state) {
        long sum = 0;
        // A line of 399 characters at this size stays far below the 65,535 pixels a low word can
        // hold.
        for (const std::string& t : texts) sum += LOWORD(GetTabbedTextExtent(a.dc, t.data(), int(t.size()), 1, &tab));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MeasureCellsWhole)->Unit(benchmark::kMillisecond);

} // namespace
