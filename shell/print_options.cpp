/*
 * Serves the Print dialog and the options box opened from it, both working on the program-wide
 * print settings. The options box changes grey and scaling mode at each click, so their opening
 * values are kept for Cancel. The two factors are read from their fields only on OK and need no
 * such copy. The hook does not look at the result of the options box, since the settings
 * themselves carry the outcome.
 */
#include "shell/print_options.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/print_setup.h"
#include "files/settings_v400.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/win.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Filled when the options box opens and read on its Cancel; one pair is enough because the box is
// modal.
int16_t keptGrey;
int16_t keptScaling;

// A factor with two decimals, cut to 7 characters.
std::string factorText(float v) {
    // The largest float has 39 digits before the point, so sign, point and two decimals still fit.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 2);
    std::string t = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("1.00");
    // The cut drops the end of long numbers: 1234567.89 becomes 1234567, while 1.50 stays whole.
    return t.substr(0, 7);
}

// The factor of an edit field (at most 4 characters read): 1.0 when empty, not a number,
// below 0.3 or above 10.0.
float readFactor(HWND dlg, int id) {
    // Four characters and the terminator: a typed 10.00 is read as 10.0 and still passes.
    char text[5] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    const char* b = text;
    while (*b == ' ') ++b;
    const char* e = b + std::strlen(b);
    double v = 0;
    // Parsing stops at the first character that is not part of the number, so 1.5x gives 1.5.
    auto r = std::from_chars(b, e, v);
    // The range test is written as a negation so that a NaN, which fails every comparison, also
    // falls back to 1.0.
    if (b == e || r.ec != std::errc() || !(v >= 0.3 && v <= 10.0)) return 1.0f;
    return static_cast<float>(v);
}

HWND chartWindow() { return lpSched && bChartLocked ? lpSched->hwndChart : hwndCurrentChart; }

} // namespace

UINT PrintDlgHookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        HWND collate = GetDlgItem(hwnd, kPrintCollate);
        EnableWindow(collate, FALSE);
        ShowWindow(collate, SW_HIDE);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == kPrintOptionsButton) {
        DialogBox(HINSTANCE{}, "PRINTOPTS", chartWindow(), PrintOptsDlgProc);
        return TRUE;
    }
    return FALSE;
}

BOOL PrintOptsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        keptGrey = bPrintGrey;
        keptScaling = nPrintScaling;
        CheckDlgButton(hwnd, kPrintOptsGrey, bPrintGrey ? BST_CHECKED : BST_UNCHECKED);
        // A mode outside 0 to 2 leaves all three buttons unset instead of checking an id outside
        // the group.
        if (nPrintScaling >= 0 && nPrintScaling <= 2)
            CheckRadioButton(hwnd, kPrintOptsSpecified, kPrintOptsCustom, kPrintOptsSpecified + nPrintScaling);
        SetDlgItemText(hwnd, kPrintOptsScaleX, factorText(fPrintScaleX).c_str());
        SetDlgItemText(hwnd, kPrintOptsScaleY, factorText(fPrintScaleY).c_str());
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case kPrintOptsGrey:
            bPrintGrey = IsDlgButtonChecked(hwnd, kPrintOptsGrey) == BST_CHECKED ? 1 : 0;
            return TRUE;
        case kPrintOptsSpecified:
        case kPrintOptsFit:
        case kPrintOptsCustom:
            // The mode is the distance from the first button, so 208, 209 and 210 give 0, 1 and 2;
            // the ids must stay consecutive.
            nPrintScaling = static_cast<int16_t>(LOWORD(static_cast<DWORD>(wParam)) - kPrintOptsSpecified);
            return TRUE;
        case IDOK:
            fPrintScaleX = readFactor(hwnd, kPrintOptsScaleX);
            fPrintScaleY = readFactor(hwnd, kPrintOptsScaleY);
            EndDialog(hwnd, 1);
            return TRUE;
        case IDCANCEL:
            bPrintGrey = keptGrey;
            nPrintScaling = keptScaling;
            EndDialog(hwnd, 0);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}
