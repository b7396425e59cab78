// Test windows that record the messages they receive and let a test answer some of them.
#pragma once

#include "platform/win.h"
#include "tests/kit/ui_driver.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rec {

struct Msg {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Msg>& Log() {
    static std::vector<Msg> log;
    return log;
}

// Answers by window; a handler for HWND{} answers for every window.
inline std::map<uint32_t, Handler>& Handlers() {
    static std::map<uint32_t, Handler> h;
    return h;
}

inline LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log().push_back(Msg{hwnd, msg, wParam, lParam});
    for (uint32_t key : {hwnd.id, 0u}) {
        auto it = Handlers().find(key);
        if (it == Handlers().end()) continue;
        Handler h = it->second;
        if (auto r = h(hwnd, msg, wParam, lParam)) return *r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline void Reset() {
    Log().clear();
    Handlers().clear();
}

// Registers a recording class.
inline void Register(const char* name, UINT style = 0, int wndExtra = 0, HBRUSH brush = HBRUSH{},
                     HCURSOR cursor = HCURSOR{}) {
    WNDCLASS wc;
    wc.style = style;
    wc.lpfnWndProc = Proc;
    wc.cbWndExtra = wndExtra;
    wc.hbrBackground = brush;
    wc.hCursor = cursor;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// The messages of one kind (or all) a window received, in order.
inline std::vector<Msg> Of(HWND hwnd, UINT message = 0) {
    std::vector<Msg> out;
    for (const Msg& m : Log())
        if ((!hwnd || m.hwnd == hwnd) && (!message || m.message == message)) out.push_back(m);
    return out;
}

// Only the messages in `kinds`, as (window, message) in order.
inline std::vector<std::pair<uint32_t, UINT>> Sequence(std::initializer_list<UINT> kinds) {
    std::vector<std::pair<uint32_t, UINT>> out;
    for (const Msg& m : Log())
        for (UINT k : kinds)
            if (m.message == k) out.emplace_back(m.hwnd.id, m.message);
    return out;
}

} // namespace rec
