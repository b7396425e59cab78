#include "shell/button_bar.h"

#include "platform/gdi.h"
#include "render/font_lists.h"
#include "shell/button_bar_state.h"

namespace {
HBRUSH hbrBarFace;
} // namespace

BOOL ModelessBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        hwndButtonBar = hwnd;
        FillFontCombosFromCurrent();
        return TRUE;
    case WM_CTLCOLOR:
        if (HIHALF(lParam) == CTLCOLOR_DLG) {
            if (!hbrBarFace) hbrBarFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            SetBkColor(HDC{static_cast<uint32_t>(wParam)}, GetSysColor(COLOR_BTNFACE));
            return static_cast<BOOL>(hbrBarFace.id);
        }
        return FALSE;
    case WM_DESTROY:
        if (hbrBarFace) DeleteObject(hbrBarFace);
        hbrBarFace = HBRUSH{};
        if (hwndButtonBar == hwnd) hwndButtonBar = HWND{};
        return FALSE;
    default:
        return FALSE;
    }
}

void SetBarButtonState(UINT nCommand, BOOL bDown) {
    RecordBarButtonState(static_cast<int>(nCommand), bDown ? 1 : 0);
}
