// Benchmarks of the window layer. Run: build/tests/korbo_bench --benchmark_filter=Window
// Dispatching posted messages against calling the procedure directly; a whole-window grab
// of a frame with an MDI client and three children of four windows each against filling
// the same area; making and ending a 40-control dialog.
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "platform/win.h"
#include "tests/bench/paint_bench_chart.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// One iteration handles this many messages, so the reported time covers the whole batch: 1 ms an
// iteration is 10 ns a message.
constexpr int kMessages = 100000;
// Volatile, so the compiler must keep the handler's addition; otherwise the direct calls could be
// folded away and leave an empty loop to compare with.
volatile int sink = 0;

// A fresh window layer; the charts other benchmarks keep are freed first, since their
// windows and fonts go with it.
void freshWindowLayer() {
    benchchart::ReleaseCharts();
    ResetWindowLayer();
}

// WM_USER does almost nothing, so what is timed is the way to the procedure. Creation and other
// messages still need the default handling.
LRESULT countingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) {
        sink = sink + static_cast<int>(w);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// Registers its class under a fixed name at each call, so callers reset the window layer first.
// They reset it again afterwards instead of destroying the window.
HWND benchWindow() {
    WNDCLASS wc;
    wc.lpfnWndProc = countingProc;
    wc.lpszClassName = "BenchCount";
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    return CreateWindow("BenchCount", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
}

void WindowDispatchPosted(benchmark::State& state) {
    freshWindowLayer();
    HWND h = benchWindow();
    for (auto _ : state) {
        // The whole batch is queued before any of it is taken, so the queue grows to 100,000
        // entries and the time includes both posting and dispatching.
        for (int i = 0; i < kMessages; ++i) PostMessage(h, WM_USER, 1, 0);
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    freshWindowLayer();
}
BENCHMARK(WindowDispatchPosted)->Unit(benchmark::kMillisecond);

// Uses the same procedure and arguments as WindowDispatchPosted, so the difference between the two
// is the cost of the queue and the dispatch.
void WindowDirectCalls(benchmark::State& state) {
    freshWindowLayer();
    HWND h = benchWindow();
    for (auto _ : state)
        for (int i = 0; i < kMessages; ++i) countingProc(h, WM_USER, 1, 0);
    freshWindowLayer();
}
BENCHMARK(WindowDirectCalls)->Unit(benchmark::kMillisecond);

HWND mdiWorkload() {
    freshWindowLayer();
    WNDCLASS wc;
    // The client is looked up at each message because the frame gets messages before the client
    // exists; the lookup then gives null. It relies on the client being the frame's first child.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return DefFrameProc(h, GetWindow(h, GW_CHILD), m, w, l);
    };
    wc.lpszClassName = "BenchFrame";
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    // The same WNDCLASS is used again, so the document and pane classes keep the frame's
    // background brush.
    wc.lpfnWndProc = DefMDIChildProc;
    wc.lpszClassName = "BenchDoc";
    RegisterClass(&wc);
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchPane";
    RegisterClass(&wc);
    HWND frame = CreateWindow("BenchFrame", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 1024, HWND{},
                              HMENU{}, HINSTANCE{}, nullptr);
    CLIENTCREATESTRUCT ccs{HMENU{}, 9000};
    HWND client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 1270, 990, frame, HMENU(1),
                               HINSTANCE{}, &ccs);
    // Each document is shifted by 20 pixels and overlaps the one before. Its panes start 200 apart
    // but are 250 wide, so neighbours overlap by 50 and the last ends at 850 of 1000.
    for (int i = 0; i < 3; ++i) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "BenchDoc";
        mcs.szTitle = "Doc";
        mcs.x = 20 * i;
        mcs.y = 20 * i;
        mcs.cx = 1000;
        mcs.cy = 700;
        HWND doc(static_cast<uint32_t>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
        for (int k = 0; k < 4; ++k)
            CreateWindow("BenchPane", "", WS_CHILD | WS_VISIBLE, 200 * k, 0, 250, 650, doc, HMENU(k + 1),
                         HINSTANCE{}, nullptr);
    }
    // Handles what creation left in the queue, so that this work does not fall into the timed
    // loop.
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return frame;
}

void WindowGrabWhole(benchmark::State& state) {
    HWND frame = mdiWorkload();
    Surface out;
    for (auto _ : state) {
        GrabWindow(frame, &out);
        benchmark::DoNotOptimize(out.data());
    }
    freshWindowLayer();
}
BENCHMARK(WindowGrabWhole)->Unit(benchmark::kMillisecond);

void WindowFillSameArea(benchmark::State& state) {
    Surface s(1280, 1024);
    RECT all{0, 0, 1280, 1024};
    uint32_t px = 0xFF102030u;
    // The colour changes at each pass, so no fill repeats the one before it.
    for (auto _ : state) {
        s.fill(all, px++);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(WindowFillSameArea)->Unit(benchmark::kMillisecond);

// The measure the grab is held to: one QPainter fill of the same area.
void WindowQPainterFillSameArea(benchmark::State& state) {
    QImage img(1280, 1024, QImage::Format_RGB32);
    int shade = 0;
    for (auto _ : state) {
        // The painter is made and ended inside the loop, so its set-up counts as part of the fill.
        // The mask keeps the blue value in 0 to 255.
        QPainter p(&img);
        p.fillRect(0, 0, 1280, 1024, QColor(16, 32, shade++ & 0xFF));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(WindowQPainterFillSameArea)->Unit(benchmark::kMillisecond);

void WindowDialog40Controls(benchmark::State& state) {
    freshWindowLayer();
    std::string text = "BENCH40 DIALOG 0, 0, 400, 300\nSTYLE WS_POPUP | WS_CAPTION\nBEGIN\n";
    for (int i = 0; i < 40; ++i) {
        // Four columns of ten rows, one control kind to a column: control 39 is a list box at 270,
        // 225 with ID 139, inside the 400 by 300 dialog.
        int x = (i % 4) * 90, y = (i / 4) * 25;
        const char* kinds[] = {"EDITTEXT %d, %d, %d, 80, 12\n", "AUTOCHECKBOX \"c\", %d, %d, %d, 80, 10\n",
                               "COMBOBOX %d, %d, %d, 80, 60, CBS_DROPDOWNLIST\n", "LISTBOX %d, %d, %d, 80, 20\n"};
        // The longest line is under 60 characters, so none is cut. A cut line would lose its
        // newline and run into the next statement.
        char line[128];
        if (i % 4 == 1) std::snprintf(line, sizeof line, kinds[1], 100 + i, x, y);
        else std::snprintf(line, sizeof line, kinds[i % 4], 100 + i, x, y);
        text += line;
    }
    text += "END\n";
    std::string err;
    AddResourceText(text, "bench.txt", &err);
    // TRUE for WM_INITDIALOG lets the dialog set its default focus; FALSE leaves every other
    // message to the default handling.
    auto proc = [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; };
    for (auto _ : state) {
        HWND dlg = CreateDialog(HINSTANCE{}, "BENCH40", HWND{}, proc);
        // EndDialog does not destroy a modeless dialog, so DestroyWindow must follow, or each
        // iteration would leave 40 more controls behind.
        EndDialog(dlg, IDOK);
        DestroyWindow(dlg);
    }
    // The library may call this function several times while it settles the iteration count, and
    // each call adds the template again.
    RemoveAddedResources();
    freshWindowLayer();
}
BENCHMARK(WindowDialog40Controls)->Unit(benchmark::kMicrosecond);

} // namespace
