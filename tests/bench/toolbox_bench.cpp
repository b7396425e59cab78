// A whole paint of a chart's toolbox (tool strip, four symbol rows with an outline-file
// entry, five connector rows, the link row) with the real drawers.
// Run: build/tests/korbo_bench --benchmark_filter=Toolbox
#include "chartwin/toolbox.h"
#include "tests/bench/paint_bench_chart.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ToolboxPaintWhole(benchmark::State& state) {
    benchchart::BenchChart& c = benchchart::chartOf(100);
    static HWND toolbox{};
    if (!toolbox || !IsWindow(toolbox)) {
        WNDCLASS wc;
        wc.lpfnWndProc = ToolBoxWndProc;
        wc.lpszClassName = "KorboBenchToolbox";
        RegisterClass(&wc);
        // The toolbox's chart is its parent's parent, as a main pane's toolbox finds it.
        const HWND holder = CreateWindowHeadless("KorboBenchToolboxPane", "", c.window);
        toolbox = CreateWindow("KorboBenchToolbox", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 289, holder, HMENU{},
                               HINSTANCE{}, nullptr);
        lpSched->nToolboxSymRows = 4;
        lpSched->nToolboxConnRows = 5;
        lpSched->nToolboxVConnRows = 1;
    }
    for (auto _ : state) {
        // The holder is hidden, so the paint is asked for directly.
        InvalidateRect(toolbox, nullptr, TRUE);
        SendMessage(toolbox, WM_PAINT, 0, 0);
    }
}
BENCHMARK(BM_ToolboxPaintWhole)->Unit(benchmark::kMicrosecond);

} // namespace
