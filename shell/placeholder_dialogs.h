// Stand-ins for dialogs that are still to be built: a template of the dialog's name with
// OK (1) and Cancel (2), whose procedure changes nothing and ends with the value the real
// dialog returns for that button. Each is replaced when its dialog is built.
#pragma once

#include "platform/msgbox.h"
#include "platform/dlg.h"

template <int OkResult, int CancelResult>
BOOL PlaceholderDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hwnd, LOWORD(wParam) == IDOK ? OkResult : CancelResult);
        return TRUE;
    }
    return FALSE;
}
