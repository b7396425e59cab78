/*
 * Acts on the keys of the current chart and takes down its in-place editors. ChartKeyDown works on
 * the locked record lpSched: a key changes page, zoom, selection or drag state, sets the redo
 * flags for what must be laid out again, and InvalidateChart brings on the repaint. Work that
 * belongs to the frame or the toolbox is sent there as WM_COMMAND. Page, insert, delete, save,
 * redraw, zoom and tool keys end an open edit before they act.
 */
#include "chartwin/chart_stubs.h"

#include "chartwin/edit_state.h"
#include "chartwin/in_place_edit.h"
#include "chartwin/mouse_state.h"
#include "chartwin/panes.h"
#include "chartwin/symbol_selection.h"
#include "core/current_chart.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "files/save_chart.h"
#include "platform/mem.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/dispatcher.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "shell/status_bar.h"

// Filled by CreateChartChildWindows before it subclasses an editor; read any later it would yield
// InPlaceEditWndProc itself.
WNDPROC lpfnEditWndProc = nullptr;

void ChartKeyDown(UINT vk) {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    switch (vk) {
    case VK_ESCAPE:
        // Every drag and the selection are cancelled; the repaint removes their feedback,
        // drawn at the chart's scale (a move drag may have left unscaled drawing on).
        s.bCellEdit = 0;
        hwndEditPane = HWND{};
        bMouseDown = 0;
        bSymbolDragArmed = 0;
        s.bSymbolDrag = 0;
        bUnscaledDrawing = 0;
        // -1 stands for nothing selected; the Delete key tests nSelKind > -1 for this reason.
        s.nSelKind = s.Select_LineNo = s.nSelSymbol = -1;
        xDragLine = -1;
        bRedoHeadings = bRedoLineLayout = bRedoGridLines = 1;
        InvalidateChart();
        return;
    case VK_PRIOR:
    case VK_NEXT: {
        EndInPlaceEdit();
        bSymSelBoxShown = 0;
        const bool back = vk == VK_PRIOR;
        // On page 3 of 3, PgDn finds 3 >= 3 and stops, as PgUp does on page 1; the open edit has
        // been ended by then all the same.
        if (back ? s.nCurPage <= 1 : s.nCurPage >= ChartPageCount(s)) return;
        bRedoLineLayout = 1;
        s.nCurPage = static_cast<int16_t>(s.nCurPage + (back ? -1 : 1));
        ResetScroll();
        InvalidateChart();
        ShowStatusPageDisplay();
        return;
    }
    case VK_INSERT: {
        EndInPlaceEdit();
        // Flips 1 to 0 and 0 to 1, which holds only as long as nothing else stores another value
        // here.
        bInsertMode = static_cast<int16_t>(1 - bInsertMode);
        if (lpSched && lpSched->hwndToolbox) SendMessage(lpSched->hwndToolbox, WM_COMMAND, kToolboxShowInsertMode, 0);
        ShowStatusPageDisplay();
        return;
    }
    case VK_DELETE: {
        EndInPlaceEdit();
        LockCurrentChart();
        // GetKeyState is negative while the key is down, so Shift+Del cuts and Del alone deletes.
        // The chart is locked anew above, so the test sees the selection as it stands after the
        // edit has ended.
        if (bChartLocked && lpSched && lpSched->nSelKind > -1)
            SendMessage(hwndFrame, WM_COMMAND, GetKeyState(VK_SHIFT) < 0 ? CMD_CUT : CMD_DELETE, 0);
        ShowStatusPageDisplay();
        return;
    }
    case 0x53: // S
        EndInPlaceEdit();
        // S without Ctrl does no more than end the edit.
        if (GetKeyState(VK_CONTROL) < 0) SaveChart(hwndCurrentChart);
        return;
    case VK_F8:
        SendMessage(hwndFrame, WM_COMMAND, CMD_FREEZE, 0);
        return;
    case VK_F9:
        EndInPlaceEdit();
        InvalidateChart();
        ShowStatusPageDisplay();
        return;
    case VK_F11: {
        EndInPlaceEdit();
        LockCurrentChart();
        if (!bChartLocked || !lpSched) return;
        SCHED& c = *lpSched;
        // The zoom toggle without the frame's command: the panes keep their layout.
        if (c.nZoom == 0) {
            UINT id = 0;
            // Zoom 0 is fit in window. At 200, F11 saves 200 and sets 0; the next F11 finds 0 and
            // goes back to 200 with CMD_ZOOM200. A saved value outside this list has no menu
            // command, so the key then leaves the chart fitted.
            switch (nSavedZoom) {
            case 50: id = CMD_ZOOM50; break;
            case 75: id = CMD_ZOOM75; break;
            case 100: id = CMD_ZOOM100; break;
            case 200: id = CMD_ZOOM200; break;
            case 400: id = CMD_ZOOM400; break;
            default: break;
            }
            if (!id) return;
            c.nZoom = nSavedZoom;
            CheckZoomCommand(hwndCurrentChart, id);
        } else {
            nSavedZoom = c.nZoom;
            c.nZoom = 0;
            CheckZoomCommand(hwndCurrentChart, CMD_ZOOMFIT);
        }
        bRedoLineLayout = 1;
        InvalidateChart();
        return;
    }
    case VK_F12: {
        EndInPlaceEdit();
        LockCurrentChart();
        if (bChartLocked && lpSched && lpSched->hwndToolbox)
            SendMessage(lpSched->hwndToolbox, WM_COMMAND, CMD_NEXTTOOL, 0);
        return;
    }
    default:
        return;
    }
}

// The block's handle is taken off the window first, because the property can't be read once the
// window is gone; the block is freed last. An editor that never got a block yields null here and
// only its window goes.
void DestroyInPlaceEdit(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) return;
    const HGLOBAL block{static_cast<uint32_t>(RemoveProp(hwnd, "EditData"))};
    DestroyWindow(hwnd);
    if (block) GlobalFree(block);
}

// The edit is ended while the controls still exist, since its text must be stored before they go.
// The loop walks over the addresses of the fields so that each one is nulled, and a second call
// returns at the test above.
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
