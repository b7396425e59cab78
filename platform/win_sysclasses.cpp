// The built-in window classes, registered at the first class look-up.
#include "platform/ctl_internal.h"
#include "platform/cursor.h"
#include "platform/dlg.h"
#include "platform/win_internal.h"

// Registers the standard controls, the MDI client and the dialog class from one table, once per
// program state, and marks them as system classes. Callers run EnsureSystemClasses before they
// rely on these names; later calls return at the flag.
LRESULT MdiClientWndProc(HWND, UINT, WPARAM, LPARAM);

namespace winimpl {

void EnsureSystemClasses() {
    State& s = S();
    if (s.systemClassesReady) return;
    // Set before the loop, so a call that comes back here while RegisterClass runs returns at once
    // instead of registering twice.
    s.systemClassesReady = true;
    struct Def {
        const char* name;
        WNDPROC proc;
        UINT style;
        int extra;
        const char* cursor;
        HBRUSH brush;
    } defs[] = {
        {"BUTTON", ButtonWndProc, CS_DBLCLKS, 0, IDC_ARROW, HBRUSH{}},
        {"EDIT", EditWndProc, CS_DBLCLKS, 0, IDC_IBEAM, HBRUSH{}},
        {"STATIC", StaticWndProc, 0, 0, IDC_ARROW, HBRUSH{}},
        {"LISTBOX", ListBoxWndProc, CS_DBLCLKS, 0, IDC_ARROW, HBRUSH{}},
        {"COMBOBOX", ComboBoxWndProc, CS_DBLCLKS, 0, IDC_ARROW, HBRUSH{}},
        {"SCROLLBAR", ScrollBarWndProc, CS_DBLCLKS, 0, IDC_ARROW, HBRUSH{}},
        {"MDICLIENT", MdiClientWndProc, 0, 0, IDC_ARROW, HBRUSH(COLOR_APPWORKSPACE + 1)},
        {kDialogClassName, DefDlgProc, CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW, HBRUSH{}},
    };
    for (const Def& d : defs) {
        WNDCLASS wc;
        wc.style = d.style;
        wc.lpfnWndProc = d.proc;
        wc.cbWndExtra = d.extra;
        wc.hCursor = LoadCursor(HINSTANCE{}, d.cursor);
        wc.hbrBackground = d.brush;
        wc.lpszClassName = d.name;
        RegisterClass(&wc);
        // WNDCLASS has no field for the system mark, so it is put on the stored entry once
        // RegisterClass has added it.
        for (auto& c : s.classes)
            if (c->name == d.name) c->system = true;
    }
}

} // namespace winimpl
