/*
 * Both dialog procedures read field numbers from the profile with GetPrivateProfileString and
 * ReadMpxNumbers, show them in ten lists through fillLists, and on OK turn the selections back
 * into text with typesValue. A list entry is tied to its MPX field by the number after its last
 * blank, so filling and reading the lists both depend on that text format. List selections stay in
 * the controls until OK, while the import check marks live in mpxImportChecks and outlast the
 * dialog. When typesValue refuses the selection, nothing is written and the dialog stays open.
 */
#include "exchange/mpx_prefs_dialog.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/mpx_import.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/res.h"
#include "shell/program_state.h"

#include <cstdlib>
#include <cstring>
#include <string>

MpxImportChecks mpxImportChecks;

namespace {

constexpr const char* kSection = "MPX Preferences";
constexpr const char* kIni = "Korbo.Ini";
// Control ids count up from these bases: the lists are 405 to 414, the left headings 431 to 435
// and the right headings 436 to 440. The loops add an index, so the ids in the dialog templates
// have to stay consecutive.
constexpr int kFirstList = 405;
constexpr int kFirstLeftHeading = 431;
constexpr int kFirstRightHeading = 436;
constexpr int kIndentBox = 402;

// Fills the ten lists with "none" and the string-table types (count string `countId`,
// at most `maxCount`), each selecting the type of its entry in `types`.
void fillLists(HWND hwnd, UINT countId, int maxCount, const int16_t* types) {
    char text[128] = {};
    LoadString(hInstance, countId, text, sizeof text);
    int count = std::atoi(text);
    // A count string that is missing or not a number gives 0 from atoi, and this turns it into 1,
    // as it does a count above maxCount.
    if (count < 1 || count > maxCount) count = 1;
    for (int i = 0; i < 10; ++i) {
        const int id = kFirstList + i;
        SendDlgItemMessage(hwnd, id, CB_RESETCONTENT, 0, 0);
        SendDlgItemMessage(hwnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("none"));
        int selected = 0;
        for (int t = 1; t <= count; ++t) {
            text[0] = '\0';
            // A gap in the string table is skipped. The list position then no longer equals t,
            // which is why the selection uses the index CB_ADDSTRING returns.
            if (LoadString(hInstance, countId + static_cast<UINT>(t), text, sizeof text) <= 0) continue;
            const LRESULT at = SendDlgItemMessage(hwnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            const char* blank = std::strrchr(text, ' ');
            // An entry whose text ends in " 50" is selected when types[i] is 50. Type 0, or a type
            // no entry has, leaves position 0, which is "none".
            if (blank && types[i] != 0 && std::atoi(blank + 1) == types[i]) selected = static_cast<int>(at);
        }
        SendDlgItemMessage(hwnd, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }
}

void showHeadings(HWND hwnd) {
    // Without a locked chart there are no headings to read, and the controls keep the text they
    // have.
    if (!bChartLocked || !lpSched) return;
    for (int i = 0; i < 5; ++i) {
        // The array is zeroed and one byte longer than the copy, because strncpy adds no
        // terminator to a heading of 60 characters or more.
        char head[61] = {};
        std::strncpy(head, lpSched->aLeftCols[static_cast<size_t>(i)].szColHead1, 60);
        SetDlgItemText(hwnd, kFirstLeftHeading + i, head);
        std::strncpy(head, lpSched->aRightCols[static_cast<size_t>(i)].szColHead1, 60);
        SetDlgItemText(hwnd, kFirstRightHeading + i, head);
    }
}

// The number after the blank of each list's selected text (0 for "none" or none).
void selectedTypes(HWND hwnd, int* out) {
    for (int i = 0; i < 10; ++i) {
        out[i] = 0;
        const LRESULT sel = SendDlgItemMessage(hwnd, kFirstList + i, CB_GETCURSEL, 0, 0);
        // Position 0 is "none" and CB_ERR is negative, so both leave the column at 0.
        if (sel <= 0) continue;
        char text[128] = {};
        // CB_GETLBTEXT takes no buffer size, so the length is checked first. A text of 128
        // characters or more would not fit with its terminator, and counts as 0.
        if (SendDlgItemMessage(hwnd, kFirstList + i, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) >=
            static_cast<LRESULT>(sizeof text))
            continue;
        SendDlgItemMessage(hwnd, kFirstList + i, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
        const char* blank = std::strrchr(text, ' ');
        if (blank) out[i] = std::atoi(blank + 1);
    }
}

// The value of a types key: one blank, then each number after a blank. False (after the
// error box) when no column has the Name field.
bool typesValue(HWND hwnd, std::string* value) {
    int types[10];
    selectedTypes(hwnd, types);
    bool name = false;
    *value = " ";
    // With type 1 in the first column and "none" elsewhere the value is two blanks followed by "1
    // 0 0 0 0 0 0 0 0 0". All ten positions are written, since the position is what names the
    // column.
    for (int t : types) {
        *value += " " + std::to_string(t);
        name = name || t == 1;
    }
    if (!name)
        MessageBox(hwnd, "Must select Task Name for at least one column", "MPX Preferences Error",
                   MB_OK | MB_ICONSTOP);
    return name;
}

// The boxes are set from mpxImportChecks and not the other way round, so this has to follow each
// change of the flags.
void showChecks(HWND hwnd) {
    CheckDlgButton(hwnd, kIndentBox, mpxImportChecks.indent ? BST_CHECKED : BST_UNCHECKED);
    for (int k = 0; k < 8; ++k)
        CheckDlgButton(hwnd, kMpxDateKindBoxes[k], mpxImportChecks.dates[k] ? BST_CHECKED : BST_UNCHECKED);
}

// The null result tells the dialog procedure that the id is not one of the nine check boxes.
int16_t* checkOf(int id) {
    if (id == kIndentBox) return &mpxImportChecks.indent;
    for (int k = 0; k < 8; ++k)
        if (kMpxDateKindBoxes[k] == id) return &mpxImportChecks.dates[k];
    return nullptr;
}

void openImportPrefs(HWND hwnd) {
    showHeadings(hwnd);
    char value[64] = {};
    // Size 4 leaves room for three characters and the terminator, so a longer value is compared by
    // its first three. A value that is neither "yes" nor "no", in either case, keeps the flag as
    // it was.
    GetPrivateProfileString(kSection, "MPX Import Indent", "yes", value, 4, kIni);
    if (lstrcmpi(value, "yes") == 0) mpxImportChecks.indent = 1;
    if (lstrcmpi(value, "no") == 0) mpxImportChecks.indent = 0;
    // ReadMpxNumbers leaves missing numbers alone, so these defaults also complete a short value.
    // A stored "52" gives 52 and seven zeros, which sets date kind 1 in the loop below.
    int16_t fields[8] = {50, 0, 0, 0, 0, 0, 0, 0};
    GetPrivateProfileString(kSection, "MPX Import Date Fields", "50 0 0 0 0 0 0 0", value, 60, kIni);
    ReadMpxNumbers(value, fields, 8);
    // Opening sets the date kinds it finds, and never clears one.
    for (int k = 0; k < 8; ++k)
        for (int16_t f : fields)
            if (f == kMpxDateKindStarts[k]) mpxImportChecks.dates[k] = 1;
    int16_t types[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    GetPrivateProfileString(kSection, "MPX Import Types", "1 0 0 0 0 0 0 0 0 0", value, 40, kIni);
    ReadMpxNumbers(value, types, 10);
    // String 400 holds the number of import types and the strings from 401 on hold their texts.
    // The export dialog uses 300 in the same way.
    fillLists(hwnd, 400, 80, types);
    showChecks(hwnd);
}

void writeImportPrefs(const std::string& types) {
    WritePrivateProfileString(kSection, "MPX Import Types", types.c_str(), kIni);
    std::string fields, dates;
    for (int k = 0; k < 8; ++k) {
        // A kind that is off still writes its zeros, so the positions stay fixed. With kinds 0 and
        // 2 on, the fields are "50 0 54 0 0 0 0 0" and the dates begin "50 51 0 0 54 55".
        const int start = mpxImportChecks.dates[k] ? kMpxDateKindStarts[k] : 0;
        fields += (k ? " " : "") + std::to_string(start);
        dates += (k ? " " : "") + std::to_string(start) + " " + std::to_string(start ? start + 1 : 0);
    }
    WritePrivateProfileString(kSection, "MPX Import Date Fields", fields.c_str(), kIni);
    WritePrivateProfileString(kSection, "MPX Import Date Types", dates.c_str(), kIni);
    WritePrivateProfileString(kSection, "MPX Import Indent", mpxImportChecks.indent ? "yes" : "no", kIni);
}

} // namespace

BOOL MpxImpPrefsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: openImportPrefs(hwnd); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        if (id == IDOK) {
            std::string types;
            if (!typesValue(hwnd, &types)) return TRUE;
            writeImportPrefs(types);
            EndDialog(hwnd, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(hwnd, 0);
            return TRUE;
        }
        int16_t* check = checkOf(id);
        // Other notifications from a check box are left unhandled, so one click toggles the flag
        // once.
        if (!check || HIWORD(static_cast<DWORD>(wParam)) != BN_CLICKED) return FALSE;
        // A click takes effect at once; Cancel does not undo it.
        *check = *check ? 0 : 1;
        showChecks(hwnd);
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL MpxPrefsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        showHeadings(hwnd);
        char value[64] = {};
        int16_t types[10] = {};
        // Unlike the import, the export has no default Name column. With no stored value all lists
        // show "none", and OK is refused until a column gets field 1.
        GetPrivateProfileString(kSection, "MPX Types", "0 0 0 0 0 0 0 0 0 0", value, 40, kIni);
        ReadMpxNumbers(value, types, 10);
        fillLists(hwnd, 300, 60, types);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        if (id == IDOK) {
            std::string types;
            if (!typesValue(hwnd, &types)) return TRUE;
            WritePrivateProfileString(kSection, "MPX Types", types.c_str(), kIni);
            EndDialog(hwnd, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(hwnd, 0);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}
