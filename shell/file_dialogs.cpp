#include "shell/file_dialogs.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "files/load_state.h"
#include "platform/cdlg.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "shell/file_state.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr const char* kDialogsCaption = "Korbo Common Dialogs";
constexpr DWORD kOpenFlags =
    OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP;

ChartOpenTest lastTest;

// One row of the dialogs' table.
struct DialogRow {
    const char* title;
    UINT filterId;
    const char* defExt;
    const char* folder;
};

// The dialog's record with its buffers, kept in one fixed memory block while it runs.
struct DialogBlock {
    OPENFILENAME ofn;
    char szFile[kPathBufferSize];
    char szFilter[kPathBufferSize];
    char szTitle[64];
};

// Runs the Open dialog of a row; the chosen path goes to `path` (256 bytes) and its
// file-name offset to *nameOffset. 1 chosen, 0 cancelled (or the dialog failed), -1 when
// the work block cannot be had.
int runOpenDialog(const DialogRow& row, char* path, WORD* nameOffset) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(DialogBlock));
    if (!h) {
        MessageBox(HWND{}, "Error Allocating Memory!", kDialogsCaption, MB_OK);
        return -1;
    }
    auto* block = static_cast<DialogBlock*>(GlobalLock(h));
    if (!block) {
        GlobalFree(h);
        MessageBox(HWND{}, "Error Locking Memory!", kDialogsCaption, MB_OK);
        return -1;
    }
    new (&block->ofn) OPENFILENAME();
    // The filter: every occurrence of the entry's last character ends a text.
    const int n = LoadString(HINSTANCE{}, row.filterId, block->szFilter, sizeof block->szFilter - 1);
    if (n <= 0) {
        MessageBox(HWND{}, "Unknown error or LoadString failed!", kDialogsCaption, MB_OK);
        block->szFilter[0] = '\0';
    } else {
        const char separator = block->szFilter[n - 1];
        for (int i = 0; i < n; ++i)
            if (block->szFilter[i] == separator) block->szFilter[i] = '\0';
    }
    lstrcpyn(block->szTitle, row.title, sizeof block->szTitle);

    OPENFILENAME& ofn = block->ofn;
    ofn.hwndOwner = hwndMDIClient;
    ofn.lpstrFilter = block->szFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = block->szFile;
    ofn.nMaxFile = kPathBufferSize;
    ofn.lpstrInitialDir = row.folder;
    ofn.lpstrTitle = block->szTitle;
    ofn.Flags = kOpenFlags;
    ofn.lpstrDefExt = row.defExt;

    int result = 0;
    if (GetOpenFileName(&ofn)) {
        lstrcpyn(path, block->szFile, kPathBufferSize);
        *nameOffset = ofn.nFileOffset;
        result = 1;
    }
    GlobalUnlock(h);
    GlobalFree(h);
    return result;
}

// The folder of a chosen path: the path cut before its file name, when the name's offset
// is not 0 and lies before the last character; else the path itself.
void rememberFolder(char* folder, const char* path, WORD nameOffset) {
    lstrcpyn(folder, path, kPathBufferSize);
    const size_t len = std::strlen(folder);
    if (nameOffset != 0 && nameOffset + 1u < len) folder[nameOffset - 1] = '\0';
}

void copyPath(char* dst, const char* path) { lstrcpyn(dst, path, kPathBufferSize); }

SCHED* currentChart() { return bChartLocked ? lpSched : nullptr; }

} // namespace

HFILE OpenChartFileDlg(HWND) {
    lastTest = ChartOpenTest{};
    const DialogRow row{bMergeChart ? "Merge Schedule" : "Open Schedule", 200, "kq4", szChartsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = runOpenDialog(row, path, &nameOffset);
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
    _lclose(test);
    const HFILE h = OpenDataFile(path, &of, OF_READ | OF_SHARE_DENY_WRITE);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    if (!bMergeChart) {
        if (SCHED* s = currentChart()) copyPath(s->szFileName, path);
        rememberFolder(szChartsDir, path, nameOffset);
    }
    return h;
}

HFILE OpenTemplateFileDlg(HWND) {
    const DialogRow row{"Open Template File", 201, "ktp", szTemplatesDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = runOpenDialog(row, path, &nameOffset);
    if (chosen <= 0) return chosen;
    OFSTRUCT of;
    const HFILE h = OpenDataFile(path, &of, OF_READ);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    if (SCHED* s = currentChart()) copyPath(s->szTemplateName, path);
    rememberFolder(szTemplatesDir, path, nameOffset);
    return h;
}

HFILE OpenImportFileDlg(HWND) {
    const bool mpx = nImportKind == 5;
    const DialogRow row{mpx ? "Import MPX" : "Import Data File", mpx ? 211u : 202u, mpx ? "mpx" : "csv",
                        szImportDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = runOpenDialog(row, path, &nameOffset);
    if (chosen <= 0) return chosen;
    OFSTRUCT of;
    const HFILE h = OpenDataFile(path, &of, OF_READ);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    copyPath(szPendingFile, path);
    rememberFolder(szImportDir, path, nameOffset);
    return h;
}

HFILE OpenGraphicFileDlg(HWND) {
    const DialogRow row{"Import Graphics", 203, "wmf", szGraphicsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = runOpenDialog(row, path, &nameOffset);
    if (chosen <= 0) return chosen;
    OFSTRUCT of;
    const HFILE h = OpenDataFile(path, &of, OF_READ);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    copyPath(szGraphicFile, path);
    rememberFolder(szGraphicsDir, path, nameOffset);
    return h;
}

const ChartOpenTest& LastChartOpenTest() { return lastTest; }

void ShowOpenFileError(const char* path, UINT dosError) {
    std::string text;
    if (dosError == DOSERR_SHARING_VIOLATION)
        text = "Could not open. File already open \nby this or another application:\n\n";
    else if (dosError == DOSERR_TOO_MANY_OPEN_FILES)
        text = "Too many open files.\nCould not open:\n\n";
    else
        text = "Could not open file: ";
    text += std::string(path ? path : "").substr(0, 75);
    if (text.size() > 150) text.resize(150);
    MessageBox(hwndMDIClient, text.c_str(), "Korbo: Open File Error", MB_OK);
}
