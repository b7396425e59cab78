#include "platform/win.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Window {
    std::string className;
    std::string title;
    HWND parent;
    std::map<int, LONG_PTR> extra; // window words and longs by offset
};

struct WinState {
    std::map<uint32_t, Window> windows;
    uint32_t nextId = 1;
};

WinState& state() {
    static WinState s;
    return s;
}

Window* find(HWND h) {
    auto& w = state().windows;
    auto it = w.find(h.id);
    return it == w.end() ? nullptr : &it->second;
}

} // namespace

HWND CreateWindowHeadless(const char* className, const char* title, HWND parent) {
    if (parent && !find(parent)) return nullptr;
    WinState& s = state();
    uint32_t id = s.nextId++;
    s.windows[id] = Window{className ? className : "", title ? title : "", parent, {}};
    return HWND(id);
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) != nullptr; }

BOOL DestroyWindow(HWND hwnd) {
    if (!find(hwnd)) return FALSE;
    auto& windows = state().windows;
    std::vector<HWND> children;
    for (auto& [id, w] : windows)
        if (w.parent == hwnd) children.push_back(HWND(id));
    for (HWND c : children) DestroyWindow(c);
    windows.erase(hwnd.id);
    return TRUE;
}

HWND GetParent(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->parent : HWND{};
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int offset) {
    Window* w = find(hwnd);
    if (!w) return 0;
    auto it = w->extra.find(offset);
    return it == w->extra.end() ? 0 : it->second;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int offset, LONG_PTR value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtr(hwnd, offset);
    w->extra[offset] = value;
    return old;
}

WORD GetWindowWord(HWND hwnd, int offset) {
    return static_cast<WORD>(GetWindowLongPtr(hwnd, offset));
}

WORD SetWindowWord(HWND hwnd, int offset, WORD value) {
    return static_cast<WORD>(SetWindowLongPtr(hwnd, offset, value));
}

LONG GetWindowLong(HWND hwnd, int offset) { return static_cast<LONG>(GetWindowLongPtr(hwnd, offset)); }

LONG SetWindowLong(HWND hwnd, int offset, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(hwnd, offset, value));
}

const char* GetWindowClassName(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->className.c_str() : "";
}

int GetWindowText(HWND hwnd, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    Window* w = find(hwnd);
    lstrcpyn(buf, w ? w->title.c_str() : "", size);
    return lstrlen(buf);
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    w->title = text ? text : "";
    return TRUE;
}

int LiveWindowCount() { return static_cast<int>(state().windows.size()); }
