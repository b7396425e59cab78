// A press in the object tool on a page with 1001 lines, 1001 boxes and 1001 circles that
// hits none of them (every object is tested), against a floor testing the same 3003
// bounding rectangles with PtInRect. Run: build/tests/korbo_bench --benchmark_filter=ObjectHit
#include "chartwin/drawobj.h"
#include "chartwin/drawobj_hit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Aborts in every build, where an assert would vanish under NDEBUG, so a failed setup call cannot
// leave the benchmark timing a half-built chart.
void check(bool ok) {
    if (!ok) std::abort();
}

class ObjectChart {
  public:
    ObjectChart() {
        frame_ = CreateWindowHeadless("KorboFrame", "", HWND{});
        window_ = CreateWindowHeadless("KorboMain", "", frame_);
        hwndFrame = frame_;
        hwndCurrentChart = window_;
        check(CreateChartRecord());
        lpSched->hwndChart = window_;
        SetNewChartDefaults();
        SCHED& s = *lpSched;
        s.nCurPage = 1;
        // The fixed seed gives both benchmarks the same objects in each run, so their figures can
        // be compared.
        std::mt19937 rng(34);
        // Objects in the left half of the page; the press lies in the right half.
        for (int type = 1; type <= 3; ++type) {
            int16_t& last = type == 1 ? s.nLineObjLast : type == 2 ? s.nBoxObjLast : s.nCircleObjLast;
            // The index is inclusive, so 1000 means 1001 objects. It is set before the grow call,
            // which takes no count as an argument.
            last = 1000;
            check(type == 1 ? GrowLineObjects() : type == 2 ? GrowBoxObjects() : GrowCircleObjects());
            DrawObjList list(type);
            for (int i = 0; i <= 1000; ++i) {
                // The left edge is at most 3999 and the width at most 449, so no object passes x =
                // 4448, or 4498 with the margin of 50 added below. The largest bottom edge, 9448,
                // still fits an int16_t.
                const int16_t x = static_cast<int16_t>(rng() % 4000), y = static_cast<int16_t>(rng() % 9000);
                const int16_t w = static_cast<int16_t>(50 + rng() % 400), h = static_cast<int16_t>(50 + rng() % 400);
                list.at(i) = DRAWOBJ{{1, x, y, static_cast<int16_t>(x + w), static_cast<int16_t>(y + h), 18, 0, 0}};
                rects_.push_back(RECT{x - 50, y - 50, x + w + 50, y + h + 50});
            }
        }
    }
    // The blocks are freed while the record still exists, and the windows go last. Only the frame
    // is destroyed by name, as window_ was created under it.
    ~ObjectChart() {
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(frame_);
    }
    const std::vector<RECT>& rects() const { return rects_; }

  private:
    HWND frame_, window_;
    std::vector<RECT> rects_;
};

void ObjectHitTests(benchmark::State& state) {
    ObjectChart c;
    const POINT pt{8000, 5000};
    for (auto _ : state) {
        int hit = -1;
        // A negative result is a miss and lets the loop go on to the next type. The press at x =
        // 8000 lies beyond 4498, so all three types are searched.
        for (int type = 1; type <= 3 && hit < 0; ++type) hit = HitTestDrawObjects(type, pt, HWND{});
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(ObjectHitTests)->Unit(benchmark::kMicrosecond);

void ObjectHitFloorPtInRect(benchmark::State& state) {
    ObjectChart c;
    const std::vector<RECT>& rects = c.rects();
    const POINT pt{8000, 5000};
    for (auto _ : state) {
        int hit = -1;
        for (size_t i = 0; i < rects.size() && hit < 0; ++i)
            if (PtInRect(&rects[i], pt)) hit = static_cast<int>(i);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(ObjectHitFloorPtInRect)->Unit(benchmark::kMicrosecond);

} // namespace
