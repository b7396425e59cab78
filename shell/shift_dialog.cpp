/*
 * Shifts all dates of the current chart by an entered number of days, forward or backward. A click
 * on a radio button goes straight into nLastShiftDirection, so the direction outlives the dialog,
 * even a cancelled one, and is preselected next time. OK reads the days and runs ShiftAllDates
 * with the chart blocks locked. OK and Cancel both end with 1, so the caller cannot tell them
 * apart by the result.
 */
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/date_shift.h"
#include "core/messages.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "shell/cursors.h"
#include "shell/edit_dialogs.h"

int16_t nLastShiftDirection = 0;

namespace {
constexpr UINT kMsgMaxShift = 89;
} // namespace

BOOL ShiftDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(hwnd, kShiftForward, kShiftBackward, nLastShiftDirection ? kShiftBackward : kShiftForward);
        SetFocus(GetDlgItem(hwnd, kShiftDays));
        // FALSE keeps the focus just set on the days field; TRUE would let the dialog manager
        // choose the control.
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case kShiftForward:
        case kShiftBackward:
            nLastShiftDirection = LOWORD(static_cast<DWORD>(wParam)) == kShiftBackward ? 1 : 0;
            CheckRadioButton(hwnd, kShiftForward, kShiftBackward, LOWORD(static_cast<DWORD>(wParam)));
            return TRUE;
        case IDOK: {
            if (!bChartLocked || !lpSched) {
                EndDialog(hwnd, 1);
                return TRUE;
            }
            lpSched->bModified = 1;
            const int days = ReadShortNumber(hwnd, kShiftDays, 3);
            // Too large a number leaves the dialog open for another entry, with no date moved.
            if (days > kMaxShiftDays) {
                ShowMessageById(lpSched->hwndChart, kMsgMaxShift, kMessagePlain);
                return TRUE;
            }
            const bool wasLocked = lpSched->bBlocksLocked != 0;
            if (!wasLocked) LockChartBlocks();
            const HCURSOR before = ShowChartCursor(hcurWait);
            ShiftAllDates(days, nLastShiftDirection);
            ShowChartCursor(before);
            // Undoes only a lock taken above, and looks at the chart again after the shift before
            // touching it.
            if (!wasLocked && bChartLocked && lpSched) UnlockChartBlocks();
            if (bChartLocked && lpSched) lpSched->nSelKind = -1;
            EndDialog(hwnd, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(hwnd, 1);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
