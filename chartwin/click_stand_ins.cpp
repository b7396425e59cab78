#include "chartwin/click_stand_ins.h"

#include "chartwin/chart_modes.h"
#include "chartwin/selection.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "render/invalidate.h"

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

BOOL SymTextDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM) { return standIn("SymTextDlgProc", dlg, msg); }


void ResetClickStandIns() {
    StandInDialogCalls().clear();
    nStandInDialogAnswer = 0;
    nLineBandInvalidations = nLineRangeInvalidations = 0;
}
