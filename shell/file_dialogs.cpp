/*
 * Turns a choice in the common Open dialog into an open DOS handle, or into a tested path for a
 * later load. The handle-returning functions run the dialog, pass a cancel or failure straight
 * back, open the file, and only then store its path and folder, so a failed open leaves the
 * remembered state as it was. The two chart functions first test the file with an exclusive open:
 * OpenChartFileDlg records a failure for LastChartOpenTest, while ChooseChartToOpen shows it at
 * once.
 */
#include "shell/file_dialogs.h"

#include "chartwin/edit_state.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "files/load_state.h"
#include "platform/cdlg.h"
#include "shell/file_dialog_run.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "shell/file_state.h"
#include "shell/program_state.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr DWORD kOpenFlags =
    OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP;

ChartOpenTest lastTest;

using DialogRow = FileDialogRow;

void copyPath(char* dst, const char* path) { lstrcpyn(dst, path, kPathBufferSize); }

// Null when no chart is locked, in which case the callers still open the file but store no name in
// a chart.
SCHED* currentChart() { return bChartLocked ? lpSched : nullptr; }

} // namespace

HFILE OpenChartFileDlg(HWND) {
    // Cleared before the dialog runs, so after a cancel LastChartOpenTest does not still show an
    // earlier failure.
    lastTest = ChartOpenTest{};
    const DialogRow row{bMergeChart ? "Merge Schedule" : "Open Schedule", 200, "kq4", szChartsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = RunFileDialog(FileDialogKind::Open, row, hwndMDIClient, kOpenFlags, path, &nameOffset);
    if (chosen <= 0) return chosen;

    // Nobody else may have the file open: a file held elsewhere counts as not chosen.
    OFSTRUCT of;
    const HFILE test = OpenDataFile(path, &of, OF_READ | OF_SHARE_EXCLUSIVE);
    if (test == HFILE_ERROR) {
        lastTest.failed = true;
        lastTest.dosError = of.nErrCode;
        copyPath(lastTest.szPath, path);
        return 0;
    }
    // The exclusive test handle must be closed before the second open, which it would otherwise
    // block.
    _lclose(test);
    const HFILE h = OpenDataFile(path, &of, OF_READ | OF_SHARE_DENY_WRITE);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    // A merge reads another chart into the current one, so the current chart keeps its own name
    // and the charts folder stays put.
    if (!bMergeChart) {
        if (SCHED* s = currentChart()) copyPath(s->szFileName, path);
        RememberDialogFolder(szChartsDir, path, nameOffset);
    }
    return h;
}

HFILE OpenTemplateFileDlg(HWND) {
    const DialogRow row{"Open Template File", 201, "ktp", szTemplatesDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = RunFileDialog(FileDialogKind::Open, row, hwndMDIClient, kOpenFlags, path, &nameOffset);
    if (chosen <= 0) return chosen;
    OFSTRUCT of;
    const HFILE h = OpenDataFile(path, &of, OF_READ);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    if (SCHED* s = currentChart()) copyPath(s->szTemplateName, path);
    RememberDialogFolder(szTemplatesDir, path, nameOffset);
    return h;
}

HFILE OpenImportFileDlg(HWND) {
    const bool mpx = nImportKind == 5;
    // The u suffixes matter: filterId is a UINT, and brace initialization rejects a run-time int
    // as a narrowing conversion.
    const DialogRow row{mpx ? "Import MPX" : "Import Data File", mpx ? 211u : 202u, mpx ? "mpx" : "csv",
                        szImportDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = RunFileDialog(FileDialogKind::Open, row, hwndMDIClient, kOpenFlags, path, &nameOffset);
    if (chosen <= 0) return chosen;
    OFSTRUCT of;
    const HFILE h = OpenDataFile(path, &of, OF_READ);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    copyPath(szPendingFile, path);
    RememberDialogFolder(szImportDir, path, nameOffset);
    return h;
}

HFILE OpenGraphicFileDlg(HWND) {
    const DialogRow row{"Import Graphics", 203, "wmf", szGraphicsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = RunFileDialog(FileDialogKind::Open, row, hwndMDIClient, kOpenFlags, path, &nameOffset);
    if (chosen <= 0) {
        // A 0 can also mean that the dialog refused the choice, which disarms the placement just
        // as a cancel does. A -1 is returned with the flag unchanged.
        if (chosen == 0) bPlacePictureArmed = 0;
        return chosen;
    }
    OFSTRUCT of;
    const HFILE h = OpenDataFile(path, &of, OF_READ);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    copyPath(szGraphicFile, path);
    RememberDialogFolder(szGraphicsDir, path, nameOffset);
    return h;
}

const ChartOpenTest& LastChartOpenTest() { return lastTest; }

int ChooseChartToOpen(HWND) {
    // Cleared first so that each early return leaves no name pending; it is set again only once
    // szPendingFile holds a tested path.
    bFileNamePending = 0;
    const DialogRow row{bMergeChart ? "Merge Schedule" : "Open Schedule", 200, "kq4", szChartsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    // Unlike the handle-returning dialogs, this folds the -1 of a missing work block into 0.
    if (RunFileDialog(FileDialogKind::Open, row, hwndMDIClient, kOpenFlags, path, &nameOffset) <= 0) return 0;
    OFSTRUCT of;
    const HFILE test = OpenDataFile(path, &of, OF_READ | OF_SHARE_EXCLUSIVE);
    if (test == HFILE_ERROR) {
        ShowOpenFileError(hwndMDIClient, path, of.nErrCode);
        return 0;
    }
    _lclose(test);
    copyPath(szPendingFile, path);
    bFileNamePending = 1;
    RememberDialogFolder(szChartsDir, path, nameOffset);
    return 1;
}

void ShowOpenFileError(const char* path, UINT dosError) { ShowOpenFileError(hwndMDIClient, path, dosError); }

// A null path is shown as empty text. The cut keeps the start of the path, so a 100-character path
// loses its last 25 characters, possibly the file name. The longest lead-in has 68 characters,
// which with 75 of path makes 143, within the limit of 150.
void ShowOpenFileError(HWND owner, const char* path, UINT dosError) {
    std::string text;
    if (dosError == DOSERR_SHARING_VIOLATION)
        text = "Could not open. File already open \nby this or another application:\n\n";
    else if (dosError == DOSERR_TOO_MANY_OPEN_FILES)
        text = "Too many open files.\nCould not open:\n\n";
    else
        text = "Could not open file: ";
    text += std::string(path ? path : "").substr(0, 75);
    if (text.size() > 150) text.resize(150);
    MessageBox(owner, text.c_str(), "Korbo: Open File Error", MB_OK);
}
