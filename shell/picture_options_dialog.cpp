/*
 * Edits two flags of the selected picture through check boxes. Opening copies them from the
 * picture's record into bLastPicBackground and bLastPicAllPages, clicks change only those
 * variables, and IDOK writes them to the record. The record is reached through selectedPicture,
 * and releasePictures must follow once its pointer is no longer needed.
 */
#include "chartwin/edit_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "shell/edit_dialogs.h"

// Both variables outlive the dialog, so with no picture selected it opens with the values they
// last held.
int16_t bLastPicBackground = 0;
int16_t bLastPicAllPages = 0;

namespace {

// True while the pictures are locked by selectedPicture itself; a lock held by the caller leaves
// it false and is not released here.
bool lockedHere = false;
void releasePictures();

// The selected picture's record with the pictures locked, null when none is selected.
GRAPHICOBJ* selectedPicture() {
    if (!bChartLocked || !lpSched) return nullptr;
    SCHED& s = *lpSched;
    // nPictureLast is the index of the last picture, so it is itself a valid selection.
    if (nSelPicture < 0 || nSelPicture > s.nPictureLast) return nullptr;
    lockedHere = !s.bPicturesLocked;
    if (lockedHere) LockPictures();
    if (!s.lpPictures) {
        // The lock is given back before returning null, so callers release only when they got a
        // record.
        releasePictures();
        return nullptr;
    }
    return &s.lpPictures[nSelPicture];
}

// Gives back a lock that selectedPicture took.
void releasePictures() {
    if (lockedHere && bChartLocked && lpSched) UnlockPictures();
    lockedHere = false;
}

} // namespace

BOOL GraphOptsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        if (const GRAPHICOBJ* pic = selectedPicture()) {
            // Any nonzero flag is reduced to 1.
            bLastPicBackground = pic->bPicBackground ? 1 : 0;
            bLastPicAllPages = pic->bPicAllPages ? 1 : 0;
            releasePictures();
        }
        CheckDlgButton(hwnd, kPictureBackground, bLastPicBackground ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hwnd, kPictureAllPages, bLastPicAllPages ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case kPictureBackground:
            bLastPicBackground = IsDlgButtonChecked(hwnd, kPictureBackground) == BST_CHECKED ? 1 : 0;
            return TRUE;
        case kPictureAllPages:
            bLastPicAllPages = IsDlgButtonChecked(hwnd, kPictureAllPages) == BST_CHECKED ? 1 : 0;
            return TRUE;
        case IDOK:
            // The picture is looked up and locked again, because the lock taken at opening has
            // been given back.
            if (GRAPHICOBJ* pic = selectedPicture()) {
                pic->bPicBackground = bLastPicBackground;
                pic->bPicAllPages = bLastPicAllPages;
                releasePictures();
            }
            EndDialog(hwnd, 1);
            return TRUE;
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
