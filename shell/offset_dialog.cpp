/*
 * Shows and edits the date offset of the selected task line, a number of days and a direction of 0
 * (behind) or 1 (ahead). OffsetDlgProc makes sure the chart blocks are locked, then hands the
 * message to InitOffsetDialog or OffsetDialogCommand, which reach the record through selectedLine.
 * The record is looked up anew for each message, because the blocks may be unlocked between two
 * messages and a kept pointer could go stale.
 */
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "shell/edit_dialogs.h"

#include <cstdio>

namespace {

constexpr UINT kMsgProgramError = 21;

// The selected line's record, null when no line 0..nLineCapacity is selected (the offset
// then changes no line) or the task blocks are not there.
TASKLINE* selectedLine() {
    if (!bChartLocked || !lpSched || !lpSched->lpTaskLines) return nullptr;
    const SCHED& s = *lpSched;
    if (s.Select_LineNo < 0 || s.Select_LineNo > s.nLineCapacity) return nullptr;
    return &lpSched->lpTaskLines[s.Select_LineNo];
}

// Asks for the lock flag as well as the pointer; OffsetDlgProc uses it both to see whether it must
// lock and to check that locking worked.
bool blocksLocked() { return bChartLocked && lpSched && lpSched->bBlocksLocked && lpSched->lpTaskLines; }

} // namespace

void InitOffsetDialog(HWND dlg) {
    if (TASKLINE* line = selectedLine()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", line->nDateOffsetDays);
        SetDlgItemText(dlg, kShiftDays, text);
        // Any other direction, such as the -1 stored for an empty days field, checks neither
        // button.
        if (line->nDateOffsetDir == 0) CheckRadioButton(dlg, kOffsetBehind, kOffsetAhead, kOffsetBehind);
        if (line->nDateOffsetDir == 1) CheckRadioButton(dlg, kOffsetBehind, kOffsetAhead, kOffsetAhead);
    }
    SetFocus(GetDlgItem(dlg, kShiftDays));
}

// Uses lpSched unchecked on IDOK, so the caller must have tested it, as OffsetDlgProc does.
void OffsetDialogCommand(HWND dlg, int id) {
    switch (id) {
    case kOffsetBehind:
    case kOffsetAhead:
        CheckRadioButton(dlg, kOffsetBehind, kOffsetAhead, id);
        // The direction enters the record at the click, while the days wait for IDOK.
        if (TASKLINE* line = selectedLine()) line->nDateOffsetDir = id == kOffsetBehind ? 0 : 1;
        return;
    case IDOK: {
        lpSched->bModified = 1;
        // This short buffer only shows whether the field is empty; the number itself is read by
        // ReadShortNumber.
        char text[4] = {};
        GetDlgItemText(dlg, kShiftDays, text, sizeof text);
        if (TASKLINE* line = selectedLine()) {
            if (!text[0]) {
                line->nDateOffsetDays = 0;
                line->nDateOffsetDir = -1;
            } else {
                const int days = ReadShortNumber(dlg, kShiftDays, 3);
                // A value outside 0..9999 becomes 0 rather than the nearest limit.
                line->nDateOffsetDays = static_cast<int16_t>(days < 0 || days > 9999 ? 0 : days);
            }
        }
        EndDialog(dlg, 1);
        return;
    }
    case IDCANCEL:
        EndDialog(dlg, 1);
        return;
    default:
        return;
    }
}

BOOL OffsetDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_INITDIALOG && msg != WM_COMMAND) return FALSE;
    if (!bChartLocked || !lpSched) return FALSE;
    // Every message works with the task blocks locked; the lock taken here is given back.
    const bool wasLocked = blocksLocked();
    if (!wasLocked) LockChartBlocks();
    if (!blocksLocked()) {
        // If locking failed, a command brings up the error message instead of touching records,
        // and IDCANCEL can still close the dialog.
        if (msg == WM_COMMAND) ShowMessageById(lpSched->hwndChart, kMsgProgramError, kMessagePlain);
        if (msg == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDCANCEL) EndDialog(hwnd, 1);
        return msg == WM_COMMAND;
    }
    if (msg == WM_INITDIALOG)
        InitOffsetDialog(hwnd);
    else
        OffsetDialogCommand(hwnd, LOWORD(static_cast<DWORD>(wParam)));
    if (!wasLocked && bChartLocked && lpSched) UnlockChartBlocks();
    return msg == WM_COMMAND ? TRUE : FALSE;
}
