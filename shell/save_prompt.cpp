/*
 * Asks about unsaved changes, saves on Yes and passes the answer on. A chart without changes gives
 * IDYES with no question, and so does the absence of a locked chart.
 */
#include "shell/save_prompt.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "files/save_chart.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "shell/file_state.h"
#include "shell/program_state.h"
#include "shell/recent_files.h"

#include <cstring>
#include <string>

int16_t AskSaveChanges(HWND hwnd) {
    int16_t result = IDYES;
    bTemplateMode = 0;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return result;
    SCHED& s = *lpSched;
    if (s.bModified) {
        char question[51] = {};
        // The text is limited to 49 characters and a terminator.
        LoadString(hInstance, 49, question, 50);
        char caption[80] = {};
        LoadString(hInstance, 26, caption, static_cast<int>(sizeof caption));
        std::string text = question;
        if (s.bHasFileName) {
            // A file name of 50 characters or more is left out, and the question then stands
            // without a name.
            if (std::strlen(s.szFileName) < 50) text += s.szFileName;
        } else {
            char title[60] = {};
            GetWindowText(hwnd, title, 60);
            text += title;
        }
        const int answer = MessageBox(hwnd, text.c_str(), caption, MB_YESNOCANCEL | MB_ICONQUESTION);
        result = static_cast<int16_t>(answer);
        if (answer == IDYES) {
            OFSTRUCT of;
            // A save that does not succeed turns into IDCANCEL, so the caller keeps the chart and
            // its changes.
            if (!SaveChartFile(&of, s.bHasFileName ? 0 : 1)) result = IDCANCEL;
        }
    }
    LockCurrentChart();
    // The chart is looked up again after the box and the save instead of through the earlier
    // reference. Names of four characters or fewer are not listed; an answer of No still lists the
    // file.
    if (result != IDCANCEL && bChartLocked && lpSched && std::strlen(lpSched->szFileName) > 4)
        AddRecentFile(lpSched->szFileName);
    return result;
}
