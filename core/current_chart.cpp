#include "core/current_chart.h"

#include "core/sched.h"
#include "platform/mem.h"
#include "platform/win.h"

HWND hwndCurrentChart;
HGLOBAL hCurSched;
SCHED* lpSched;
int16_t bChartLocked;

namespace {

// A memory handle is wider than a window word, so the record's handle is kept in the
// window's long at offset 0.
constexpr int kChartHandleOffset = 0;

} // namespace

HGLOBAL GetChartHandle(HWND hwnd) {
    return HGLOBAL(static_cast<uint32_t>(GetWindowLongPtr(hwnd, kChartHandleOffset)));
}

void SetChartHandle(HWND hwnd, HGLOBAL handle) {
    SetWindowLongPtr(hwnd, kChartHandleOffset, static_cast<LONG_PTR>(handle.id));
}

SCHED* LockCurrentChart() {
    bChartLocked = 0;
    hCurSched = nullptr;
    if (!hwndCurrentChart || !IsWindow(hwndCurrentChart)) return lpSched;
    HGLOBAL h = GetChartHandle(hwndCurrentChart);
    if (!h) return lpSched;
    auto* p = static_cast<SCHED*>(GlobalLock(h));
    if (!p) return lpSched; // a freed or unknown handle locks nothing
    hCurSched = h;
    lpSched = p;
    bChartLocked = 1;
    return lpSched;
}

void UnlockCurrentChart() {
    if (!bChartLocked) return;
    HGLOBAL h = IsWindow(hwndCurrentChart) ? GetChartHandle(hwndCurrentChart) : hCurSched;
    bChartLocked = 0;
    GlobalUnlock(h ? h : hCurSched);
    hCurSched = nullptr;
    lpSched = nullptr;
}

HWND CurrentChartWindow() {
    if (bChartLocked && lpSched && lpSched->hwndChart) return lpSched->hwndChart;
    return hwndCurrentChart;
}
