/*
 * Carries out the Save, Save As and Save Template commands. Each command calls SaveChartFile,
 * which picks one of three paths: the chart's own name, a template, or a name from the dialog.
 * Chart content goes through a version writer into the temporary file of the save, FinishSave puts
 * it in place, and the chart then reopens its file for reading. The commands afterwards update the
 * name flag, modified mark, title and status notice, using reopenFailed to tell a written file
 * from one that is also open again.
 */
#include "files/save_chart.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "files/chart_v31a.h"
#include "files/chart_v400.h"
#include "files/file_commands.h"
#include "files/safe_save.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "shell/cursors.h"
#include "shell/file_state.h"
#include "shell/recent_files.h"
#include "shell/save_dialogs.h"
#include "shell/status_notice.h"

#include <cstring>
#include <string>

namespace {

constexpr UINT kMsgFileProblem = 29; // "File Problem.  Possibly insufficient disk space"
constexpr size_t kPathShown = 75;     // characters of a path shown in a box

constexpr char kVersionWarning[] =
    "Saving a chart using a .KQ3 extension will cause chart to be in version 3.1 format.  All version 4 "
    "attributes will be lost.  To save in version 4 format, use Save As... and use a .KQ4 filename "
    "extension.\n\nReally want to use version 3.1 format?";
constexpr char kReopenFailed[] = "Unable to reopen Saved File.  Do Save As... using a new name.";

// The structure the commands give the save.
OFSTRUCT saveOf;
// The last save wrote its file but could not open it again.
bool reopenFailed = false;

// The version follows the last character of the name (none for an empty name).
char versionCharacter(const char* name) {
    // "PLAN.KQ3" gives '3' and an empty name gives '\0', which avoids reading before the start of
    // the string.
    const size_t n = std::strlen(name);
    return n ? name[n - 1] : '\0';
}

// Only '3' selects the 3.1 writer; any other last character, '\0' included, gives version 4. A
// negative result means the write failed.
int16_t writeVersion(char c, HFILE h) { return c == '3' ? WriteChartV31A(h) : WriteChartV400(h); }

void showSaveOpenError(HWND owner, const char* path, UINT dosError) {
    std::string text;
    if (dosError == DOSERR_SHARING_VIOLATION)
        text = "Could not open for saving. File already open \nby this or another application:\n\n";
    else if (dosError == DOSERR_TOO_MANY_OPEN_FILES)
        text = "Too many open files.\nCould not open for saving:\n\n";
    else
        text = "Could not open file for saving: ";
    text += std::string(path ? path : "").substr(0, kPathShown);
    MessageBox(owner, text.c_str(), "Korbo: Save File Error", MB_OK);
}

// After a Save dialog gave no file: the box, when the file chosen could not be opened.
void reportDialogFailure(HWND owner) {
    const SaveDialogFailure& f = LastSaveDialogFailure();
    if (f.failed) showSaveOpenError(owner, f.szPath, f.dosError);
}

void closeChartFile(SCHED& s) {
    // The chart holds its file with write sharing denied, so this handle has to go before the same
    // file can be opened for writing. Zeroing the field keeps it from being closed twice.
    if (s.hChartFile > 0) _lclose(s.hChartFile);
    s.hChartFile = 0;
}

// Rounds the line count up to whole pages: the writer cut it to the last used line.
void roundUpLines() { NormalizeLineCount(1); }

// Opens the saved chart again into hChartFile; a failure leaves the chart without a file
// and without a name to save to.
void reopenChartFile(SCHED& s) {
    OFSTRUCT of;
    const HFILE h = ReopenSavedFile(s.szFileName, &of);
    if (h == HFILE_ERROR) {
        reopenFailed = true;
        s.bHasFileName = 0;
        MessageBox(s.hwndChart, kReopenFailed, "File Access Error", MB_OK | MB_ICONSTOP);
        return;
    }
    s.hChartFile = h;
}

// Copies a path into the chart's file name when it fits whole; a path too long for it
// leaves the name as it was, which names the same file.
void takePath(SCHED& s, const char* path) {
    // The strict comparison leaves room for the terminator, so a path is never stored cut short
    // and made to name another file.
    if (std::strlen(path) < sizeof s.szFileName) lstrcpyn(s.szFileName, path, sizeof s.szFileName);
}

BOOL saveToOwnName(SCHED& s, OFSTRUCT* of) {
    const char c = versionCharacter(s.szFileName);
    // The question comes before the file is closed, so answering No leaves the chart still holding
    // its file.
    if (c == '3' &&
        MessageBox(s.hwndChart, kVersionWarning, "Korbo Version Warning", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    closeChartFile(s);

    const HFILE h = BeginSave(s.szFileName, of);
    if (h == HFILE_ERROR) {
        showSaveOpenError(s.hwndChart, s.szFileName, of->nErrCode);
        return FALSE;
    }
    LockChartBlocks();
    ShowChartCursor(hcurWait);
    if (writeVersion(c, h) < 0) {
        ShowChartCursor(hcurArrow);
        ShowMessageById(s.hwndChart, kMsgFileProblem, kMessagePlain);
        CancelSave(h);
        ShowChartCursor(hcurWait);
        // The chart stays in use after a failed save, so its line count has to be brought back to
        // whole pages on this path too, while the blocks are still locked.
        roundUpLines();
        ShowChartCursor(hcurArrow);
        UnlockChartBlocks();
        return FALSE;
    }
    const BOOL finished = FinishSave(h);
    ShowChartCursor(hcurArrow);
    if (!finished) {
        ShowMessageById(s.hwndChart, kMsgFileProblem, kMessagePlain);
        roundUpLines();
        UnlockChartBlocks();
        return FALSE;
    }
    // Reopening must follow FinishSave, because until then the save holds the file for writing. A
    // failure here still returns TRUE, since the content is on disk; reopenFailed carries the
    // difference to the commands.
    reopenChartFile(s);
    roundUpLines();
    UnlockChartBlocks();
    return TRUE;
}

BOOL saveTemplate(SCHED& s) {
    const HFILE h = SaveTemplateFileDlg(s.hwndChart);
    // Unlike a chart save, this leaves the chart's own file open. The handle must be one that
    // BeginSave returned, since FinishSave looks it up in its map.
    if (h <= 0) {
        reportDialogFailure(s.hwndChart);
        return FALSE;
    }
    ShowChartCursor(hcurWait);
    // The flag is up only while the settings are written, so that a later write does not inherit
    // it.
    bWriteTemplateTag = 1;
    SetFileBuffering(h, TRUE);
    int16_t result = WriteSettingsV400(h);
    // Failing to end the buffering counts as a failed write, so an incomplete template is not put
    // in place.
    if (!SetFileBuffering(h, FALSE)) result = -1;
    bWriteTemplateTag = 0;
    // FinishSave runs only after a good write and cleans up after itself when it fails, so
    // CancelSave is needed for a failed write alone.
    if (result < 0 || !FinishSave(h)) {
        if (result < 0) CancelSave(h);
        ShowChartCursor(hcurArrow);
        ShowMessageById(s.hwndChart, kMsgFileProblem, kMessagePlain);
        return FALSE;
    }
    s.bIsTemplate = 1;
    ShowChartCursor(hcurArrow);
    return TRUE;
}

BOOL saveAs(SCHED& s, OFSTRUCT* of) {
    closeChartFile(s);
    const HFILE h = SaveChartFileDlg(s.hwndChart);
    if (h <= 0) {
        reportDialogFailure(s.hwndChart);
        return FALSE;
    }
    std::memset(of->szPathName, 0, sizeof of->szPathName);
    // The commands judge success by the path in `of`, so the name is copied there from szFileName
    // once the dialog has returned.
    lstrcpyn(of->szPathName, s.szFileName, sizeof of->szPathName);
    const char c = versionCharacter(s.szFileName);

    LockChartBlocks();
    ShowChartCursor(hcurWait);
    if (writeVersion(c, h) < 0) {
        roundUpLines();
        ShowChartCursor(hcurArrow);
        ShowMessageById(s.hwndChart, kMsgFileProblem, kMessagePlain);
        CancelSave(h);
        UnlockChartBlocks();
        return FALSE;
    }
    // The writer has finished with the lines, so they can be padded and the blocks unlocked before
    // FinishSave, which works on files alone.
    roundUpLines();
    ShowChartCursor(hcurArrow);
    UnlockChartBlocks();
    if (!FinishSave(h)) {
        ShowMessageById(s.hwndChart, kMsgFileProblem, kMessagePlain);
        return FALSE;
    }
    reopenChartFile(s);
    return TRUE;
}

void setNotice(int16_t notice) {
    nStatusMode = notice;
    InvalidateStatusBar();
}

} // namespace

BOOL SaveChartFile(OFSTRUCT* of, int ask) {
    if (!bChartLocked || !lpSched) return FALSE;
    SCHED& s = *lpSched;
    OFSTRUCT local;
    if (!of) of = &local;
    // Reset for each save, so that the commands do not act on a reopen failure from an earlier
    // one.
    reopenFailed = false;
    // A chart with a name and no request to ask is saved as a chart whatever bTemplateMode says;
    // the template path is reached when asking or when there is no name.
    if (s.bHasFileName && ask == 0) return saveToOwnName(s, of);
    if (bTemplateMode) return saveTemplate(s);
    return saveAs(s, of);
}

int SaveChart(HWND) {
    if (!bChartLocked || !lpSched) return 1;
    SCHED& s = *lpSched;
    std::memset(saveOf.szPathName, 0, sizeof saveOf.szPathName);
    if (!s.bHasFileName) {
        std::memset(s.szFileName, 0, sizeof s.szFileName);
        if (SaveChartFile(&saveOf, 1)) {
            // A path of three characters or fewer, such as "C:\", is not taken for a saved file:
            // the name, modified mark and notice then stay as they are.
            if (std::strlen(saveOf.szPathName) > 3) {
                takePath(s, saveOf.szPathName);
                // After a failed reopen the flag stays 0, so the next Save asks for a name again.
                if (!reopenFailed) s.bHasFileName = 1;
                s.bModified = 0;
                SetChartWindowTitle(s.hwndChart);
                setNotice(kNoticeChartSaved);
            }
            return 1;
        }
    } else if (SaveChartFile(&saveOf, 0)) {
        if (std::strlen(saveOf.szPathName) > 3) {
            takePath(s, saveOf.szPathName);
            // If the reopen failed, bHasFileName is already 0 here and a chart that is not
            // embedded is titled "(Untitled)".
            SetChartWindowTitle(s.hwndChart);
            s.bModified = 0;
            setNotice(kNoticeChartSaved);
        }
        return 1;
    }
    // Reached only when SaveChartFile returned FALSE; the modified mark is left alone, so the
    // unsaved changes still count.
    setNotice(kNoticeChartNotSaved);
    return 1;
}

int SaveChartAs(HWND) {
    if (!bChartLocked || !lpSched) return 1;
    SCHED& s = *lpSched;
    if (SaveChartFile(&saveOf, 1) && std::strlen(saveOf.szPathName) > 3) {
        if (!reopenFailed) s.bHasFileName = 1;
        s.bModified = 0;
        nStatusMode = kNoticeChartSaved;
        AddRecentFile(s.szFileName);
        SetChartWindowTitle(s.hwndChart);
        // This must follow the title call, which sets bUntitled to 1 again for an embedded chart.
        s.bUntitled = 0;
    } else {
        nStatusMode = kNoticeChartNotSaved;
    }
    InvalidateStatusBar();
    return 1;
}

int SaveTemplateAs(HWND) {
    if (!bChartLocked || !lpSched) return 1;
    SCHED& s = *lpSched;
    // Set before the call because SaveChartFile, asked for a name, chooses between template and
    // chart by this flag.
    bTemplateMode = 1;
    if (SaveChartFile(&saveOf, 1)) {
        s.bModified = 0;
        SetChartWindowTitle(s.hwndChart);
        s.bIsTemplate = 1;
        nStatusMode = kNoticeTemplateSaved;
    } else {
        nStatusMode = kNoticeTemplateNotSaved;
    }
    InvalidateStatusBar();
    return 1;
}
