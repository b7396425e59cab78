/*
 * Asks for one custom symbol size for the chart, from 0.1 to 5.0. The field's text is the only
 * state between messages: the arrows parse it, step it and write it back, and OK parses it again,
 * checks the limits and stores the size together with the flag that marks it as custom.
 */
#include "shell/symbol_size_dialog.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "shell/dialog_numbers.h"

#include <algorithm>

namespace {

constexpr int kSize = 502;

// The field's number, read from at most 9 characters; unreadable text is 0.0.
double fieldValue(HWND dlg) {
    char text[10] = {};
    GetDlgItemText(dlg, kSize, text, sizeof text);
    return LeadingDecimal(text);
}

} // namespace

BOOL SymCustSizeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        LockCurrentChart();
        if (bChartLocked && lpSched && lpSched->bCustomSymbolSize)
            SetDlgItemText(dlg, kSize, FixedText(static_cast<float>(lpSched->dSymbolSize), 2).c_str());
        return TRUE;
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        if (code != SB_LINEUP && code != SB_LINEDOWN) return TRUE;
        // The step is held within the limits, so 4.95 goes up to 5.0 and an empty field, read as
        // 0.0, gives 0.1 in either direction.
        const double v = std::clamp(fieldValue(dlg) + (code == SB_LINEUP ? 0.1 : -0.1), 0.1, 5.0);
        SetDlgItemText(dlg, kSize, FixedText(v, 2).c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK) {
            // Narrowed before the checks, since 0.1f is slightly above the double 0.1 and a typed
            // 0.1 would otherwise be refused.
            const float v = static_cast<float>(fieldValue(dlg));
            // Both limits are accepted as written: 0.1 and 5.0 compare in single precision.
            if (v < 0.1f) {
                MessageBox(dlg, "Size less than .1 not allowed", "Korbo", MB_OK);
                return TRUE;
            }
            if (v > 5.0f) {
                MessageBox(dlg, "Size greater than 5.0 not allowed", "Korbo", MB_OK);
                return TRUE;
            }
            LockCurrentChart();
            if (bChartLocked && lpSched) {
                lpSched->dSymbolSize = v;
                lpSched->bCustomSymbolSize = 1;
            }
            EndDialog(dlg, 1);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
