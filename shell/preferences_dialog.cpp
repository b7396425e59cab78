/*
 * Fills the PREFS box on opening and, on OK, reads it back through the same table of path fields,
 * so that loading and storing stay in step. The appearance settings live in the locked chart and
 * are passed over in both directions when no chart is locked; the paths live in the settings file
 * and work without one. Nothing is written while the box is open, which is why Cancel has nothing
 * to undo.
 */
#include "shell/preferences_dialog.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "shell/file_state.h"
#include "shell/program_state.h"

#include <cstring>

namespace {

constexpr const char* kSection = "Korbo 4.0";
constexpr const char* kIni = "Korbo.Ini";
constexpr int kLongestPath = 199;

struct PathField {
    int id;
    const char* key;
    const char* shownDefault;
    // storeSettings writes through this pointer, so a changed folder takes effect in the running
    // program as well as in the settings file.
    char* folder;  // the program-wide folder the key sets, null for the holiday file
};

// The defaults shown here differ from the start-up ones for templates and holidays.
const PathField* pathFields() {
    static const PathField fields[] = {
        {kPrefsCharts, "charts", "c:\\korbo", szChartsDir},
        {kPrefsTemplates, "templates", "c:\\korbo\\template", szTemplatesDir},
        {kPrefsSymbols, "symbols", "c:\\korbo\\symbols", szSymbolsDir},
        {kPrefsGraphics, "graphics", "c:\\korbo", szGraphicsDir},
        {kPrefsImport, "import", "c:\\korbo", szImportDir},
        {kPrefsHolidays, "holidays", "c:\\korbo\\holidays.txt", nullptr},
    };
    return fields;
}
constexpr int kPathFieldCount = 6;

// Maps the stored number to its button; the numbers do not follow the button order, as 3 is
// closest and 2 closer. A value outside 2 to 4 shows as normal, and OK then stores it as 1.
int spacingButton(int16_t distance) {
    switch (distance) {
    case 2: return kPrefsCloser;
    case 3: return kPrefsClosest;
    case 4: return kPrefsFurther;
    default: return kPrefsNormalSpacing;
    }
}

int weightButton(int16_t weight) {
    switch (weight) {
    case -1: return kPrefsLighter;
    case 1: return kPrefsThicker;
    case 2: return kPrefsThickest;
    default: return kPrefsNormalWeight;
    }
}

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

void initDialog(HWND dlg) {
    if (bChartLocked && lpSched) {
        const SCHED& s = *lpSched;
        // The first and last ids bound the group that is cleared before one button is set, so the
        // ids of a group must stay consecutive.
        CheckRadioButton(dlg, kPrefsClosest, kPrefsFurther, spacingButton(s.nLabelSpacing));
        CheckRadioButton(dlg, kPrefsLighter, kPrefsThickest, weightButton(s.nLineWeight));
        CheckDlgButton(dlg, kPrefsFontSize31, s.bFontSize31 ? BST_CHECKED : BST_UNCHECKED);
    }
    for (int i = 0; i < kPathFieldCount; ++i) {
        const PathField& f = pathFields()[i];
        char text[kLongestPath + 1] = {};
        // A missing key shows its default as ordinary field text, so a plain OK writes that
        // default into the settings file.
        GetPrivateProfileString(kSection, f.key, f.shownDefault, text, sizeof text, kIni);
        SetDlgItemText(dlg, f.id, text);
    }
}

void storeSettings(HWND dlg) {
    if (bChartLocked && lpSched) {
        SCHED& s = *lpSched;
        // The inverse of spacingButton: normal spacing is what remains when none of the other
        // three is checked.
        s.nLabelSpacing = checked(dlg, kPrefsClosest) ? 3 : checked(dlg, kPrefsCloser) ? 2 : checked(dlg, kPrefsFurther) ? 4 : 1;
        s.nLineWeight = checked(dlg, kPrefsLighter)    ? -1
                        : checked(dlg, kPrefsThicker)  ? 1
                        : checked(dlg, kPrefsThickest) ? 2
                                                       : 0;
        s.bFontSize31 = checked(dlg, kPrefsFontSize31) ? 1 : 0;
    }
    for (int i = 0; i < kPathFieldCount; ++i) {
        const PathField& f = pathFields()[i];
        char text[kLongestPath + 1] = {};
        GetDlgItemText(dlg, f.id, text, sizeof text);
        // Skipping an empty field keeps both the old key and the running folder.
        if (!text[0]) continue;
        WritePrivateProfileString(kSection, f.key, text, kIni);
        // The holiday path has no folder buffer, so only its key is written.
        if (f.folder) lstrcpyn(f.folder, text, kPathBufferSize);
    }
}

} // namespace

BOOL PrefsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(hwnd);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case IDOK:
            storeSettings(hwnd);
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
