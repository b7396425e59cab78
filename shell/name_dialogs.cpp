/*
 * Edits a chart's month names, weekday names and two page words. Each dialog procedure gives
 * namesDialog one lambda that copies fields into the edit controls and one that reads them back,
 * and namesDialog picks between them by message. The chart's fields are written only on kNamesOk,
 * so kNamesCancel leaves them as they were. The dialog's result is 1 after a store and 0
 * otherwise.
 */
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "shell/setup_dialogs.h"

#include <cstring>
#include <string>

// Ids 1 and 2 are edit fields in these three dialogs: only 199 and 200 end them.

namespace {

// strnlen stops at size, so a field without a terminating zero is not read past its end.
std::string bounded(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A long name: at most 19 characters, the rest of its 20 bytes zero.
void storeName(HWND hdlg, int id, char (&field)[20]) {
    char buf[kLongNameChars + 1] = {};
    GetDlgItemText(hdlg, id, buf, sizeof buf);
    // Clearing comes first so that a shorter name leaves nothing of a longer one: "May" over
    // "September" gives three letters and 17 zeros.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, buf, strnlen(buf, kLongNameChars));
}

void showName(HWND hdlg, int id, const char (&field)[20]) {
    // The limit keeps typing within the length that storeName can keep.
    SendDlgItemMessage(hdlg, id, EM_LIMITTEXT, kLongNameChars, 0);
    SetDlgItemText(hdlg, id, bounded(field, kLongNameChars).c_str());
}

template <typename Init, typename Store>
BOOL namesDialog(HWND hdlg, UINT message, WPARAM wParam, Init init, Store store) {
    // Without a locked chart there is no record to pass to init or store, so only the two closing
    // ids have an effect.
    if (!bChartLocked || !lpSched) {
        if (message == WM_COMMAND && (LOWORD(wParam) == kNamesOk || LOWORD(wParam) == kNamesCancel))
            EndDialog(hdlg, 0);
        return message == WM_INITDIALOG;
    }
    switch (message) {
    case WM_INITDIALOG:
        init(*lpSched);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case kNamesOk:
            store(*lpSched);
            EndDialog(hdlg, 1);
            return TRUE;
        case kNamesCancel:
            EndDialog(hdlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

BOOL MonthEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    return namesDialog(
        hdlg, message, wParam,
        [&](SCHED& s) {
            // Control ids run from 1 and entries from 0: id 3 edits aDateNames[2].
            for (int i = 0; i < 12; ++i) showName(hdlg, i + 1, s.aDateNames[static_cast<size_t>(i)].szMonthName);
        },
        [&](SCHED& s) {
            for (int i = 0; i < 12; ++i) storeName(hdlg, i + 1, s.aDateNames[static_cast<size_t>(i)].szMonthName);
        });
}

BOOL WeekEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    return namesDialog(
        hdlg, message, wParam,
        [&](SCHED& s) {
            // Weekday names use the first seven entries of the array that also holds the twelve
            // month names, in a field of their own.
            for (int i = 0; i < 7; ++i) showName(hdlg, i + 1, s.aDateNames[static_cast<size_t>(i)].szWeekdayName);
        },
        [&](SCHED& s) {
            for (int i = 0; i < 7; ++i) storeName(hdlg, i + 1, s.aDateNames[static_cast<size_t>(i)].szWeekdayName);
        });
}

BOOL OtherEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    return namesDialog(
        hdlg, message, wParam,
        [&](SCHED& s) {
            SetDlgItemText(hdlg, 1, bounded(s.szPageWord, sizeof s.szPageWord - 1).c_str());
            SetDlgItemText(hdlg, 2, bounded(s.szOfWord, sizeof s.szOfWord - 1).c_str());
        },
        [&](SCHED& s) {
            std::memset(s.szPageWord, 0, sizeof s.szPageWord);
            std::memset(s.szOfWord, 0, sizeof s.szOfWord);
            // The count passed includes the terminating zero.
            GetDlgItemText(hdlg, 1, s.szPageWord, kPageWordChars + 1);
            GetDlgItemText(hdlg, 2, s.szOfWord, kPageWordChars + 1);
        });
}
