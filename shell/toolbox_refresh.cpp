/*
 * Keeps the toolbox window in step with the locked chart: asks for its repaint, works out its
 * height from the palette row counts and runs the dialog that edits those counts. The dialog fills
 * its boxes from the SCHED when it opens and reads them back on OK, so until then the chart keeps
 * its values. On OK the counts are stored first, because GetToolboxHeight reads them from the
 * chart, and the new height then reaches the toolbox in a WM_SIZE.
 */
#include "shell/toolbox_refresh.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"

#include <algorithm>

int nToolboxInvalidations = 0;

void InvalidateToolbox() {
    // Counted before the checks, so a request with no chart or no toolbox window counts too.
    ++nToolboxInvalidations;
    if (bChartLocked && lpSched && lpSched->hwndToolbox && IsWindow(lpSched->hwndToolbox))
        InvalidateRect(lpSched->hwndToolbox, nullptr, TRUE);
}

int GetToolboxHeight() {
    if (!bChartLocked || !lpSched) return 0;
    const SCHED& s = *lpSched;
    // Rows 2, 3 and 0 give 48 + 40 + 60 + 0 = 148 plus caption and border; a symbol count of 0 is
    // measured as 1.
    return 48 + 20 * std::clamp<int>(s.nToolboxSymRows, 1, 4) + 20 * std::clamp<int>(s.nToolboxConnRows, 1, 5) +
           40 * std::clamp<int>(s.nToolboxVConnRows, 0, 1) + GetSystemMetrics(SM_CYCAPTION) +
           GetSystemMetrics(SM_CYBORDER);
}

namespace {

constexpr int kSymRows = 504, kConnRows = 505, kLinkRows = 506, kExtra = 507;

void fill(HWND dlg, int id, int first, int last, int selected) {
    for (int n = first; n <= last; ++n) {
        // One digit is built from n, so first..last must stay within 0..9.
        const char text[2] = {static_cast<char>('0' + n), 0};
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The field takes the selection plus `offset` within lo..hi; no selection leaves it.
void take(HWND dlg, int id, int offset, int lo, int hi, int16_t& field) {
    const LRESULT sel = SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
    if (sel < 0) return;
    // In a list that starts at 1 the offset is 1: index 2 is stored as 3.
    field = static_cast<int16_t>(std::clamp<int>(static_cast<int>(sel) + offset, lo, hi));
}

} // namespace

BOOL CustBoxDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        LockCurrentChart();
        if (!bChartLocked || !lpSched) return TRUE;
        const SCHED& s = *lpSched;
        fill(dlg, kSymRows, 1, 4, s.nToolboxSymRows - 1);
        fill(dlg, kConnRows, 1, 5, s.nToolboxConnRows - 1);
        fill(dlg, kLinkRows, 0, 1, s.nToolboxVConnRows);
        CheckDlgButton(dlg, kExtra, s.bToolboxExtra ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK) return FALSE;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    SCHED& s = *lpSched;
    take(dlg, kSymRows, 1, 1, 4, s.nToolboxSymRows);
    take(dlg, kConnRows, 1, 1, 5, s.nToolboxConnRows);
    take(dlg, kLinkRows, 0, 0, 1, s.nToolboxVConnRows);
    s.bToolboxExtra = IsDlgButtonChecked(dlg, kExtra) == BST_CHECKED ? 1 : 0;
    s.nToolboxHeight = static_cast<int16_t>(GetToolboxHeight());
    const HWND toolbox = s.hwndToolbox;
    if (toolbox && IsWindow(toolbox)) {
        SendMessage(toolbox, WM_SIZE, 0, MAKELPARAM(s.nToolboxWidth, s.nToolboxHeight));
        // SendMessage has run the toolbox's window procedure by now, so the chart is locked again
        // and lpSched tested anew before use.
        LockCurrentChart();
        if (lpSched) InvalidateRect(toolbox, nullptr, TRUE);
    }
    if (bChartLocked && lpSched) lpSched->bModified = 1;
    EndDialog(dlg, 1);
    return TRUE;
}
