// The dialog item helpers: items by id, their texts and numbers, check marks.
#include "platform/dlg.h"

#include <string>

// Only direct children are searched, in window order, so the first of several controls sharing an
// id is the one found. The other helpers here look their control up through this function.
HWND GetDlgItem(HWND dlg, int id) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == id) return c;
    return HWND{};
}

BOOL SetDlgItemText(HWND dlg, int id, const char* text) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowText(c, text) : FALSE;
}

int GetDlgItemText(HWND dlg, int id, char* buf, int size) {
    // Cleared before the lookup, so a missing control leaves an empty string rather than old
    // contents.
    if (buf && size > 0) buf[0] = '\0';
    HWND c = GetDlgItem(dlg, id);
    return c ? GetWindowText(c, buf, size) : 0;
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    // The bits of -1 print as "-1" when signed and as a large positive number otherwise.
    std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dlg, id, s.c_str());
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
    // Set first so that each early return below reports failure; a returned 0 alone could also be
    // a real value.
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dlg, id);
    if (!c) return 0;
    char buf[64];
    GetWindowText(c, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ') ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    // Rejects an empty text or a lone minus, which the loop below would otherwise accept as 0.
    if (*p < '0' || *p > '9') return 0;
    long long v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        v = v * 10 + (*p - '0');
        // Leaving as soon as the value passes 65535 keeps a long run of digits from overflowing v.
        if (v > 65535) return 0;
    }
    if (negative) v = -v;
    // "40000" passes unsigned but fails signed, while "-32768" is the lowest signed value
    // accepted.
    if (isSigned ? (v < -32768 || v > 32767) : v > 65535) return 0;
    if (translated) *translated = TRUE;
    // Going through int lets a caller cast the result back and get the negative number.
    return static_cast<UINT>(static_cast<int>(v));
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
    if (!IsWindow(dlg)) return FALSE;
    // Ids without a control are skipped, and a check id outside the range leaves the whole group
    // unchecked.
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(dlg, id)) SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}
