// One move of a box drag in the object tool on a page with 1001 lines, 1001 boxes and
// 1001 circles (the pane DC taken, the box's pen, the old outline out and the new one
// in), against a floor drawing the same two hollow rectangles directly on a pane DC.
// Run: build/tests/korbo_bench --benchmark_filter=BoxDrag
#include "chartwin/chart_modes.h"
#include "chartwin/drawobj.h"
#include "chartwin/drawobj_drag_words.h"
#include "chartwin/drawobj_edit.h"
#include "chartwin/drawobj_hit.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "render/pens.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// A chart whose mapping is the identity (chart units are pane pixels), with a box selected
// in the object tool and its press made.
class DragChart {
  public:
    DragChart() {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "BenchDragPane";
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        RegisterClass(&wc);
        frame_ = CreateWindowHeadless("KorboFrame", "", HWND{});
        window_ = CreateWindowHeadless("KorboMain", "", frame_);
        pane_ = CreateWindow("BenchDragPane", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, HWND{}, HMENU{},
                             HINSTANCE{}, nullptr);
        hwndFrame = frame_;
        hwndCurrentChart = window_;
        check(CreateChartRecord());
        lpSched->hwndChart = window_;
        SetNewChartDefaults();
        SCHED& s = *lpSched;
        s.hwndMainPane = pane_;
        s.nCurPage = 1;
        s.nTool = TOOL_OBJECTS;
        s.bObjectSelect = 1;
        std::mt19937 rng(34);
        for (int type = 1; type <= 3; ++type) {
            int16_t& last = type == 1 ? s.nLineObjLast : type == 2 ? s.nBoxObjLast : s.nCircleObjLast;
            last = 1000;
            check(type == 1 ? GrowLineObjects() : type == 2 ? GrowBoxObjects() : GrowCircleObjects());
            DrawObjList list(type);
            for (int i = 0; i <= 1000; ++i) {
                const int16_t x = int16_t(rng() % 900), y = int16_t(rng() % 600);
                list.at(i) = DRAWOBJ{{1, x, y, int16_t(x + 60), int16_t(y + 40), 19, 18, 0}};
            }
        }
        {
            DrawObjList boxes(2);
            boxes.at(500) = DRAWOBJ{{1, 300, 200, 500, 350, 19, 18, 0}};
        }
        s.nSelBoxObj = 500;
        bMouseDown = 1;
        nDragMoves = 10;
        ptPress = POINT{400, 275};
        theMouse.rcXor = XorRect{300, 200, 500, 350};
    }
    ~DragChart() {
        bMouseDown = 0;
        FreeChartBlocks();
        FreeChartRecord();
        DestroyWindow(pane_);
        DestroyWindow(frame_);
    }
    HWND pane() const { return pane_; }

  private:
    HWND frame_, window_, pane_;
};

void BoxDragMove(benchmark::State& state) {
    DragChart c;
    int i = 0;
    for (auto _ : state) {
        const int d = (i++ % 40) - 20;
        theMouse.ptDragDelta = POINT{d, d / 2};
        benchmark::DoNotOptimize(DrawObjectDragMove(c.pane(), 400 + d, 275 + d / 2));
    }
    bBoxObjMove(*lpSched) = 0;
}
BENCHMARK(BoxDragMove)->Unit(benchmark::kMicrosecond);

void BoxDragFloorTwoHollowRects(benchmark::State& state) {
    DragChart c;
    int i = 0;
    for (auto _ : state) {
        const int d = (i++ % 40) - 20;
        HDC dc = GetDC(c.pane());
        SelectChartPen(dc, 0, 18);
        SetROP2(dc, R2_NOT);
        DrawHollowRect(dc, 300 + d, 200 + d / 2, 500 + d, 350 + d / 2);
        DrawHollowRect(dc, 301 + d, 201 + d / 2, 501 + d, 351 + d / 2);
        ReleaseDC(c.pane(), dc);
    }
}
BENCHMARK(BoxDragFloorTwoHollowRects)->Unit(benchmark::kMicrosecond);

} // namespace
