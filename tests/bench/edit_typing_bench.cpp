// Typing into a multi-line EDIT that measures with its own font. Run:
//   build/tests/korbo_bench --benchmark_filter=EditTyping
// EditTyping999Chars types 999 characters one by one through WM_CHAR into an editor of a
// 12-point face, widening it as the free-text editor does (the widest line measured before
// each character); EditTypingBaseline does for the same texts, per character, one run of
// the wrap over the text so far and one tabbed extent per line. The figure of interest is
// the ratio of the two per character.
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/bench/paint_bench_chart.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kChars = 999;

struct Setup {
    HWND host{}, edit{};
    HFONT font{};
};

Setup makeEditor() {
    benchchart::ReleaseCharts();
    ResetWindowLayer();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchEditHost";
    RegisterClass(&wc);
    Setup s;
    s.host = CreateWindow("BenchEditHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 600, HWND{}, HMENU{}, HINSTANCE{},
                          nullptr);
    s.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 40, 20, s.host, HMENU(1),
                          HINSTANCE{}, nullptr);
    s.font = CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessage(s.edit, WM_SETFONT, s.font.id, 0);
    const int tab = 25;
    SendMessage(s.edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
    SetFocus(s.edit);
    return s;
}

// The character typed at i: words of five letters, a line break every 60.
char typed(int i) { return i % 60 == 59 ? '\r' : i % 6 == 5 ? ' ' : static_cast<char>('a' + i % 26); }

int tabbedWidth(HDC dc, const char* p, int n) {
    const int stops[1] = {25 * LOWORD(GetDialogBaseUnits()) / 4};
    return LOWORD(GetTabbedTextExtent(dc, p, n, 1, stops));
}

void EditTyping999Chars(benchmark::State& state) {
    Setup s = makeEditor();
    for (auto _ : state) {
        SetWindowText(s.edit, "");
        MoveWindow(s.edit, 0, 0, 40, 20, FALSE);
        HDC dc = GetDC(s.edit);
        SelectObject(dc, s.font);
        for (int i = 0; i < kChars; ++i) {
            // The widest line against the editor's width, as the free-text editor grows.
            const int lines = static_cast<int>(SendMessage(s.edit, EM_GETLINECOUNT, 0, 0));
            int widest = 0;
            for (int k = 0; k < lines; ++k) {
                char buf[402];
                *reinterpret_cast<WORD*>(buf) = 399;
                const int n = static_cast<int>(SendMessage(s.edit, EM_GETLINE, static_cast<WPARAM>(k),
                                                           reinterpret_cast<LPARAM>(buf)));
                widest = std::max(widest, tabbedWidth(dc, buf, n));
            }
            RECT rc;
            GetClientRect(s.edit, &rc);
            if (widest + 20 > rc.right) MoveWindow(s.edit, 0, 0, widest + 20, 20 * lines + 3, FALSE);
            SendMessage(s.edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(typed(i))), 0);
        }
        ReleaseDC(s.edit, dc);
    }
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(kChars) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    DestroyWindow(s.host);
    DeleteObject(s.font);
}
BENCHMARK(EditTyping999Chars)->Unit(benchmark::kMillisecond);

void EditTypingBaseline(benchmark::State& state) {
    Setup s = makeEditor();
    HDC dc = GetDC(s.host);
    SelectObject(dc, s.font);
    std::string text;
    for (int i = 0; i < kChars; ++i) text += typed(i) == '\r' ? std::string("\r\n") : std::string(1, typed(i));
    int sink = 0;
    for (auto _ : state) {
        size_t used = 0;
        for (int i = 0; i < kChars; ++i) {
            used += typed(i) == '\r' ? 2 : 1;
            const std::string_view now(text.data(), used);
            const auto lines = WrapText(now, 4000, [&](const char* p, int k) { return tabbedWidth(dc, p, k); });
            for (const WrapLine& l : lines) sink += tabbedWidth(dc, now.data() + l.offset, l.length);
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(kChars) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    ReleaseDC(s.host, dc);
    DestroyWindow(s.host);
    DeleteObject(s.font);
}
BENCHMARK(EditTypingBaseline)->Unit(benchmark::kMillisecond);

} // namespace
