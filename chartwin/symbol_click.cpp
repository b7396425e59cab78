/*
 * Acts on the symbol that Select_LineNo and nSelSymbol already name. SymbolClick first drops
 * pending state that does not fit the tool or the line, then passes the message on to the text
 * dialog, to plain selection or to connecting. The start of a pending connection is in
 * nConnectLine and nConnectSym; bLinkPending marks a task link to another line, bConnectNextSymbol
 * without it a connector within the line. After a dialog or message box the chart is fetched again
 * before it is used.
 */
#include "chartwin/symbol_click.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "chartwin/selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "render/invalidate.h"
#include "shell/menu_state.h"
#include "shell/symbol_text_dialog.h"
#include "platform/dlg.h"

namespace {

constexpr UINT kMsgConnectionNotPossible = 68;

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

void doubleClick(SCHED& s) {
    bConnectNextSymbol = bConnectorArmed = bSymbolDragArmed = 0;
    // Only a result of 1 asks for a redraw, and it is requested while the selection is still set.
    if (DialogBox(HINSTANCE{}, "SYMTEXT", s.hwndChart, SymTextDlgProc) == 1 && chart()) InvalidateLineBandChart();
    bLinkPending = 0;
    if (SCHED* c = chart()) c->Select_LineNo = c->nSelKind = c->nSelSymbol = -1;
    bMouseDown = 0;
}

void select(SCHED& s, bool shift) {
    if (s.nSelSymbol < 0 || s.Select_LineNo < 0) return;
    SymbolBox box{};
    if (ComputeSymbolBox(s, &box)) SetSymbolBox(s, box);
    // An empty list takes the symbol in any case, a filled one only with Shift: with nSelSymLast
    // 2, a Shift click writes entry 3 and a plain click writes none. Index 49 is the last.
    if (s.nSelSymLast == -1 || (shift && s.nSelSymLast < 49)) {
        ++s.nSelSymLast;
        s.aSelSymLine[static_cast<size_t>(s.nSelSymLast)] = s.Select_LineNo;
        s.aSelSymIndex[static_cast<size_t>(s.nSelSymLast)] = s.nSelSymbol;
    }
    DrawSymbolSelectionBox(s.hwndMainPane, 1);
    UpdateMenus();
    bLinkPending = 0;
}

void connect(SCHED& s, int16_t conn) {
    const int32_t start = SymbolAt(s, nConnectLine, nConnectSym);
    const int32_t clicked = SymbolAt(s, s.Select_LineNo, s.nSelSymbol);
    if (start < 0 || clicked < 0) {
        // A start that is gone is no connection.
        ClearPendingConnection();
        return;
    }
    const int16_t line = s.Select_LineNo, pos = s.nSelSymbol;
    // A connector runs forward, to a later position on the same or a later day. It takes the start
    // symbol's first slot if that is free, otherwise the second.
    if (s.lpSym1[clicked].lSymDayNo >= s.lpSym1[start].lSymDayNo && line == nConnectLine && !bLinkPending &&
        pos > nConnectSym) {
        SYM2& from = s.lpSym2[start];
        if (from.nNextSym < 0) {
            from.nNextSym = pos;
            from.nNextStyle = conn;
        } else {
            from.nNextSym2 = pos;
            from.nNextStyle2 = conn;
        }
        ClearPendingConnection();
        InvalidateLineBandChart();
        return;
    }
    if (line != nConnectLine && bLinkPending) {
        const int16_t style = s.nCurConnStyle >= 0 && s.nCurConnStyle <= 3 ? s.nCurConnStyle : int16_t(0);
        TaskLinkRef links[kLinksPerSymbol];
        SymbolLinks(s, start, links);
        // The link goes into the start symbol's first slot whose line is negative, which marks it
        // unused.
        for (TaskLinkRef& l : links) {
            if (*l.line < 0) {
                *l.line = line;
                *l.pos = pos;
                *l.style = style;
                break;
            }
        }
        ClearPendingConnection();
        InvalidateLineArea();
        return;
    }
    ShowMessageById(s.hwndChart, kMsgConnectionNotPossible, kMessageStop);
    ClearPendingConnection();
    if (SCHED* c = chart()) c->nSelKind = c->Select_LineNo = c->nSelSymbol = -1;
}

} // namespace

void ClearPendingConnection() { bConnectNextSymbol = bLinkPending = bConnectorArmed = 0; }

void SymbolClick(void*, UINT msg) {
    SCHED* s = chart();
    if (!s) return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (s->nTool != TOOL_SELECT) bConnectNextSymbol = bLinkPending = 0;
    const int16_t conn = s->nCurConnEntry >= 0 && s->nCurConnEntry <= 9 ? s->nCurConnEntry : int16_t(0);
    LockChartBlocks();
    if (msg != WM_LBUTTONDOWN) {
        doubleClick(*s);
        return;
    }
    // A task link has to end on another line, so a click on its starting line becomes a plain
    // selection.
    if (bLinkPending && nConnectLine == s->Select_LineNo) bLinkPending = bConnectNextSymbol = 0;
    const int32_t sym = SymbolAt(*s, s->Select_LineNo, s->nSelSymbol);
    if (sym >= 0) lClickDayNo = s->lpSym1[sym].lSymDayNo;
    if (!bConnectNextSymbol && !bLinkPending) {
        select(*s, shift);
    } else if (nConnectLine >= 0 && nConnectSym >= 0) {
        connect(*s, conn);
    }
    bLinkPending = 0;
}
