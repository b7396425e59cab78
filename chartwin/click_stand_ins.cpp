#include "chartwin/click_stand_ins.h"

#include "chartwin/chart_modes.h"
#include "chartwin/selection.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "render/invalidate.h"

std::vector<ClickCall>& LegendClicks() {
    static std::vector<ClickCall> v;
    return v;
}

std::vector<ClickCall>& AsOfDateClicks() {
    static std::vector<ClickCall> v;
    return v;
}

std::vector<ClickCall>& HeadRowClicks() {
    static std::vector<ClickCall> v;
    return v;
}

BOOL LegendEntryClick(HWND pane, int x, int y, UINT msg) {
    LegendClicks().push_back({pane, msg, x, y, 0});
    if (bLegendClickHits && bChartLocked && lpSched && msg == WM_LBUTTONDOWN) lpSched->nSelKind = SEL_LEGEND;
    return bLegendClickHits ? TRUE : FALSE;
}

void AsOfDateClick(HWND pane, UINT msg) {
    AsOfDateClicks().push_back({pane, msg, 0, 0, 0});
    if (bChartLocked && lpSched && msg == WM_LBUTTONDOWN) {
        lpSched->nSelKind = SEL_ASOFDATE;
        HighlightAsOfDate(pane, 1);
    }
}

namespace {
void headRow(int row, HWND pane, UINT msg, int x, int xDateLeft) {
    HeadRowClicks().push_back({pane, msg, x, xDateLeft, row});
    static constexpr int16_t kinds[4] = {SEL_HEADROW1, SEL_HEADROW2, SEL_HEADROW3, SEL_HEADROW4};
    if (bChartLocked && lpSched && msg == WM_LBUTTONDOWN) lpSched->nSelKind = kinds[row - 1];
}
} // namespace

void DateHeadRow1Click(HWND pane, UINT msg, int x, int xDateLeft) { headRow(1, pane, msg, x, xDateLeft); }
void DateHeadRow2Click(HWND pane, UINT msg, int x, int xDateLeft) { headRow(2, pane, msg, x, xDateLeft); }
void DateHeadRow3Click(HWND pane, UINT msg, int x, int xDateLeft) { headRow(3, pane, msg, x, xDateLeft); }
void DateHeadRow4Click(HWND pane, UINT msg, int x, int xDateLeft) { headRow(4, pane, msg, x, xDateLeft); }

std::vector<DialogCall>& StandInDialogCalls() {
    static std::vector<DialogCall> v;
    return v;
}

namespace {
BOOL standIn(const char* routine, HWND dlg, UINT msg) {
    StandInDialogCalls().push_back({routine, msg});
    if (msg == WM_INITDIALOG && dlg) {
        EndDialog(dlg, nStandInDialogAnswer);
        return TRUE;
    }
    return FALSE;
}
} // namespace

int RunStandInDialog(const char* name, HWND owner, BOOL (*proc)(HWND, UINT, WPARAM, LPARAM)) {
    const int r = DialogBox(HINSTANCE{}, name, owner, proc);
    if (r != -1) return r;
    proc(HWND{}, WM_INITDIALOG, 0, 0);
    return nStandInDialogAnswer;
}

BOOL DescEditDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM) { return standIn("DescEditDlgProc", dlg, msg); }
BOOL SymTextDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM) { return standIn("SymTextDlgProc", dlg, msg); }

std::vector<HandleCall>& ObjectHandleCalls() {
    static std::vector<HandleCall> v;
    return v;
}

void HideObjectHandles(HWND pane, int kind, int index) { ObjectHandleCalls().push_back({pane, kind, index, false}); }
void ShowObjectHandles(HWND pane, int kind, int index) { ObjectHandleCalls().push_back({pane, kind, index, true}); }

void ResetClickStandIns() {
    LegendClicks().clear();
    AsOfDateClicks().clear();
    HeadRowClicks().clear();
    StandInDialogCalls().clear();
    ObjectHandleCalls().clear();
    bLegendClickHits = 0;
    nStandInDialogAnswer = 0;
    nNextToolCommands = 0;
    nLineBandInvalidations = nLineRangeInvalidations = 0;
}
