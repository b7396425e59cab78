/*
 * Runs the box that asks for a page number and makes that page the chart's current one. The number
 * is read through ReadShortNumber and checked against the chart's page count before it is stored.
 */
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "shell/edit_dialogs.h"

namespace {
constexpr UINT kMsgPageNumbering = 66;
} // namespace

// Reads an optional sign and leading digits and ignores the rest: " -12ab" gives -12, and text
// without digits gives 0. chars is capped at 15 to leave room for the terminator.
int ReadShortNumber(HWND dlg, int id, int chars) {
    char text[16] = {};
    if (chars > 15) chars = 15;
    GetDlgItemText(dlg, id, text, chars + 1);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int n = 0;
    while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
    return negative ? -n : n;
}

BOOL GoToPageDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(hwnd, kGoToPageNumber));
        // FALSE tells Windows that the focus has already been set.
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case IDOK: {
            char text[4] = {};
            GetDlgItemText(hwnd, kGoToPageNumber, text, sizeof text);
            if (!text[0]) {
                EndDialog(hwnd, 0);
                return TRUE;
            }
            const int page = ReadShortNumber(hwnd, kGoToPageNumber, 3);
            // A damaged line layout (no lines a page) counts pages of 7 lines, as everywhere.
            const int pages = bChartLocked && lpSched ? ChartPageCount(*lpSched) : 0;
            // Without a chart the page count is 0, so any number is refused here and lpSched is
            // valid below. The dialog stays open for another try.
            if (page < 1 || page > pages) {
                ShowMessageById(hwnd, kMsgPageNumbering, kMessagePlain);
                return TRUE;
            }
            lpSched->nCurPage = static_cast<int16_t>(page);
            EndDialog(hwnd, 1);
            return TRUE;
        }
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
