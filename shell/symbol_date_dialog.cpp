/*
 * Lets the user pick the chart's symbol date format, a number from -4 to 7, with a row of radio
 * buttons and two extra buttons for the clock formats. Each click writes to the chart at once
 * through store; the value found at opening is kept aside so that Cancel can write it back.
 */
#include "shell/symbol_date_dialog.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"

namespace {

constexpr int kMinute = 97, kHourMinute = 98, kLast = 107, k24 = 502, k12 = 503;

int16_t remembered = 1;

SCHED* chart() {
    LockCurrentChart();
    return bChartLocked ? lpSched : nullptr;
}

void clockButtons(HWND dlg, int format) {
    const bool clock = format == -2 || format == -4;
    EnableWindow(GetDlgItem(dlg, k24), clock);
    EnableWindow(GetDlgItem(dlg, k12), clock);
    CheckDlgButton(dlg, k24, format == -2 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, k12, format == -4 ? BST_CHECKED : BST_UNCHECKED);
}

// Button ids are the format plus 100, so 3 gives 103; -4 would give 96, outside the row, and
// shares button 98 with -2.
int buttonOf(int format) { return format == -2 || format == -4 ? kHourMinute : format + 100; }

void store(HWND dlg, int format) {
    if (SCHED* s = chart()) s->nSymDateFormat = static_cast<int16_t>(format);
    clockButtons(dlg, format);
}

} // namespace

BOOL SymDOptsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SCHED* s = chart();
        if (!s) return TRUE;
        // Taken before the range check, so Cancel brings back even a value such as 9 that the next
        // line turns into 1.
        remembered = s->nSymDateFormat;
        if (s->nSymDateFormat < -4 || s->nSymDateFormat > 7) s->nSymDateFormat = 1;
        const int format = s->nSymDateFormat;
        CheckRadioButton(dlg, kMinute, kLast, buttonOf(format));
        clockButtons(dlg, format);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        EndDialog(dlg, 1);
        return TRUE;
    }
    if (id == IDCANCEL) {
        if (SCHED* s = chart()) s->nSymDateFormat = remembered;
        EndDialog(dlg, 0);
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    if (id == kHourMinute) store(dlg, -2);
    else if (id >= kMinute && id <= kLast) store(dlg, id - 100);
    else if (id == k24) store(dlg, -2);
    else if (id == k12) store(dlg, -4);
    else return FALSE;
    return TRUE;
}
