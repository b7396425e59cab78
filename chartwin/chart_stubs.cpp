#include "chartwin/chart_stubs.h"

#include "chartwin/click_stand_ins.h"
#include "chartwin/panes.h"
#include "chartwin/symbol_selection.h"
#include "core/current_chart.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "platform/mem.h"
#include "render/invalidate.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "shell/status_bar.h"

WNDPROC lpfnEditWndProc = nullptr;

LRESULT ToolboxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == CMD_NEXTTOOL) {
        ++nNextToolCommands;
        return 0;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT SymbolMakerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void ChartKeyDown(UINT vk) {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT: {
        EndInPlaceEdit();
        bSymSelBoxShown = 0;
        const bool back = vk == VK_PRIOR;
        if (back ? s.nCurPage <= 1 : s.nCurPage >= ChartPageCount(s)) return;
        bRedoLineLayout = 1;
        s.nCurPage = static_cast<int16_t>(s.nCurPage + (back ? -1 : 1));
        ResetScroll();
        InvalidateChart();
        ShowStatusPageDisplay();
        return;
    }
    case VK_F8:
        SendMessage(hwndFrame, WM_COMMAND, CMD_FREEZE, 0);
        return;
    case VK_F9:
        EndInPlaceEdit();
        InvalidateChart();
        ShowStatusPageDisplay();
        return;
    default:
        return;
    }
}

void DestroyInPlaceEdit(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) return;
    const HGLOBAL block{static_cast<uint32_t>(RemoveProp(hwnd, "EditData"))};
    DestroyWindow(hwnd);
    if (block) GlobalFree(block);
}

void DestroyChartEditors() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (!s.hwndCellEdit && !s.hwndFreeTextEdit && !s.hwndCellEdit2) return;
    EndInPlaceEdit();
    // Each editor that exists goes, with its block; a chart without a free-text editor
    // must not keep the other two.
    for (HWND* field : {&s.hwndCellEdit, &s.hwndFreeTextEdit, &s.hwndCellEdit2}) {
        DestroyInPlaceEdit(*field);
        *field = HWND{};
    }
}
