/*
 * Runs a modal dialog by name, or gives a preset answer when it can't be created, and resets the
 * call records and counters between runs.
 */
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


int RunStandInDialog(const char* name, HWND owner, BOOL (*proc)(HWND, UINT, WPARAM, LPARAM)) {
    const int r = DialogBox(HINSTANCE{}, name, owner, proc);
    if (r != -1) return r;
    // DialogBox answers -1 when it can't create the dialog; the procedure then runs once with a
    // null window, which it must be able to take.
    proc(HWND{}, WM_INITDIALOG, 0, 0);
    return nStandInDialogAnswer;
}



void ResetClickStandIns() {
    StandInDialogCalls().clear();
    nStandInDialogAnswer = 0;
    nLineBandInvalidations = nLineRangeInvalidations = 0;
}
