/*
 * Lets the user switch the five import flags. A click flips the flag behind its check box at once,
 * and the boxes are then redrawn from the flags. The flags are the only state, so closing the
 * dialog has nothing to store or undo.
 */
#include "exchange/import_options_dialog.h"

#include "exchange/import_entry.h"
#include "exchange/import_options.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"

namespace {

int16_t* flagOf(int id) {
    switch (id) {
    case kImpBasicAutoconnect: return &bAutoConnect;
    case kImpBasicAlt1212: return &bAltSym1212;
    case kImpBasicAlt1222: return &bAltSym1222;
    case kImpBasicLeftColumn: return &bReadOptLeft;
    case kImpBasicRightColumn: return &bReadOptRight;
    default: return nullptr;
    }
}

// Relies on the five control ids being consecutive, 401 to 405. An id added to this range also
// needs a case in flagOf, because the pointer is dereferenced directly.
void showFlags(HWND hwnd) {
    for (int id = kImpBasicAutoconnect; id <= kImpBasicRightColumn; ++id)
        CheckDlgButton(hwnd, id, *flagOf(id) ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

BOOL ImpBasicDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        showFlags(hwnd);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(hwnd, id == IDOK ? 1 : 0);
            return TRUE;
        }
        int16_t* flag = flagOf(id);
        if (!flag || HIWORD(static_cast<DWORD>(wParam)) != 0) return FALSE; // clicks only
        *flag = *flag ? 0 : 1;
        // The two alternations exclude each other.
        if (id == kImpBasicAlt1212) bAltSym1222 = 0;
        if (id == kImpBasicAlt1222) bAltSym1212 = 0;
        showFlags(hwnd);
        return TRUE;
    }
    default: return FALSE;
    }
}
