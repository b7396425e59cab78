/*
 * Each print command prepares the global state PrintChart reads, runs it, and then tidies up the
 * chart window. bPrintNoDialog chooses between the Print dialog and the kept printer, and without
 * the dialog the page range set here is the one printed. lpSched belongs to whichever chart is
 * current and locked, so it is tested or selected again after a job, which may leave a different
 * state. bPrintCancelled tells afterwards whether the job was broken off.
 */
#include "exchange/print_commands.h"

#include "chartwin/chart_stubs.h"
#include "core/current_chart.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/print_job.h"
#include "exchange/printer_setup.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/command_rules.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"

namespace {

void redoAll() { bRedoGridLines = bRedoLineLayout = bRedoHeadings = 1; }

// Whether w is a chart window: it holds a chart record.
bool isChart(HWND w) { return w && GetChartHandle(w); }

bool selectChart(HWND w) {
    if (bChartLocked && hwndCurrentChart == w) return true;
    // The old chart is unlocked while hwndCurrentChart still names it. On a false result
    // hwndCurrentChart has already moved to w.
    if (bChartLocked) UnlockCurrentChart();
    hwndCurrentChart = w;
    LockCurrentChart();
    return bChartLocked && lpSched;
}

void repaintToolbox() {
    if (bChartLocked && lpSched && lpSched->hwndToolbox) InvalidateRect(lpSched->hwndToolbox, nullptr, TRUE);
}

// The range of all pages of the current chart, the lines padded to whole pages first.
void allPages() {
    lpSched->nCurPage = 1;
    nPrintFirstPage = 1;
    nPrintLastPage = static_cast<int16_t>(ChartPageCount(*lpSched));
}

} // namespace

void PrintCommand() {
    if (!NeedsChart()) return;
    EndInPlaceEdit();
    ButtonDown down(CMD_PRINT);
    bPrintNoDialog = 0;
    PrintChart(hwndFrame);
    // PrintChart can return with no chart locked, so lpSched is tested before it is used again.
    if (bChartLocked && lpSched) {
        SCHED& s = *lpSched;
        if (bPrintCancelled) {
            if (s.hwndChart) EnableWindow(s.hwndChart, TRUE);
            s.bCellEdit = 0;
            InvalidateChart();
        }
        redoAll();
        if (!bPrintCancelled) InvalidateChart();
        repaintToolbox();
    }
    fPrintScaleX = fPrintScaleY = 1.0f;
}

void PrintAllCommand() {
    if (!NeedsChart()) return;
    EndInPlaceEdit();
    // The walk changes hwndCurrentChart for each chart it prints; this is what line selection at
    // the end goes back to.
    const HWND remembered = hwndCurrentChart;
    if (bChartLocked) UnlockCurrentChart();
    HWND first{};
    HWND w = hwndMDIClient ? GetWindow(hwndMDIClient, GW_CHILD) : remembered;
    // A job dispatches messages, so the window order can change while GetWindow follows it. The
    // 200 steps and the test for the first printed chart keep the walk from circling. Without an
    // MDI client just the remembered window is visited.
    for (int steps = 0; w && steps < 200; ++steps, w = hwndMDIClient ? GetWindow(w, GW_HWNDNEXT) : HWND{}) {
        // The icon title of a minimised window has an owner; snapshot charts of the
        // clipboard and OLE are hidden copies and not printed either.
        if (GetWindow(w, GW_OWNER) || !isChart(w)) continue;
        if (w == first) break;
        if (!selectChart(w)) continue;
        if (lpSched->bReadOnlySnapshot) {
            UnlockCurrentChart();
            continue;
        }
        // Comes before allPages, because the page count depends on the line count.
        NormalizeLineCount(0);
        allPages();
        bPrintNoDialog = 1;
        PrintChart(hwndFrame);
        if (!first) first = w;
        // The chart may no longer be current or locked after its job, and the lines below write
        // through lpSched.
        if (!selectChart(w)) break;
        // A cancel ends the whole run, and the remaining charts are not printed.
        if (bPrintCancelled) {
            if (lpSched->hwndChart) EnableWindow(lpSched->hwndChart, TRUE);
            lpSched->bCellEdit = 0;
            redoAll();
            InvalidateChart();
            UnlockCurrentChart();
            break;
        }
        NormalizeLineCount(1);
        UnlockCurrentChart();
    }
    bPrintNoDialog = 0;
    if (selectChart(remembered)) {
        NormalizeLineCount(1);
        redoAll();
        InvalidateChart();
        repaintToolbox();
    }
}

void PrintAllAndCloseCommand() {
    // The program ends afterwards in any case, also when there is nothing to print.
    if (NeedsChart()) {
        bPrintNoDialog = 1;
        // The line count is settled before allPages derives the last page from it.
        NormalizeLineCount(1);
        allPages();
        PrintChart(hwndFrame);
        nOutputKind = OUT_SCREEN;
        if (bPrintCancelled && bChartLocked && lpSched) {
            if (lpSched->hwndChart) EnableWindow(lpSched->hwndChart, TRUE);
            lpSched->bCellEdit = 0;
        }
    }
    // The message is posted, not sent, so this command returns before the frame handles the close.
    if (hwndFrame) PostMessage(hwndFrame, WM_CLOSE, 0, 0);
}

void PrinterSetupCommand() {
    if (!NeedsChart()) return;
    EndInPlaceEdit();
    ButtonDown down(CMD_PRINTERSETUP);
    ShowPrinterSetup();
}
