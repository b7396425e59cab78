#include "shell/save_dialogs.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "files/safe_save.h"
#include "platform/cdlg.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "shell/file_state.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* kDialogsCaption = "Korbo Common Dialogs";
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;

SaveDialogFailure lastFailure;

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

// Runs the Save dialog of a row; the chosen path goes to `path` (256 bytes) and its
// file-name offset to *nameOffset. 1 chosen, 0 cancelled (or the dialog failed), -1 when
// the work block cannot be had.
int runDialog(const DialogRow& row, char* path, WORD* nameOffset) {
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
    ofn.hwndOwner = bChartLocked && lpSched ? lpSched->hwndMainPane : HWND{};
    ofn.lpstrFilter = block->szFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = block->szFile;
    ofn.nMaxFile = kPathBufferSize;
    ofn.lpstrInitialDir = row.folder;
    ofn.lpstrTitle = block->szTitle;
    ofn.Flags = kSaveFlags;
    ofn.lpstrDefExt = row.defExt;

    int result = 0;
    if (GetSaveFileName(&ofn)) {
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

// Opens the chosen path for saving; a failure is noted for the caller's box.
HFILE openForSaving(const char* path) {
    OFSTRUCT of;
    const HFILE h = BeginSave(path, &of);
    if (h == HFILE_ERROR) {
        lastFailure.failed = true;
        lastFailure.dosError = of.nErrCode;
        lstrcpyn(lastFailure.szPath, path, sizeof lastFailure.szPath);
    }
    return h;
}

SCHED* currentChart() { return bChartLocked ? lpSched : nullptr; }

} // namespace

HFILE SaveChartFileDlg(HWND) {
    lastFailure = SaveDialogFailure{};
    const DialogRow row{"Save Chart File", 204, "kq4", szChartsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    if (runDialog(row, path, &nameOffset) <= 0) return HFILE_ERROR;
    const HFILE h = openForSaving(path);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    if (SCHED* s = currentChart()) lstrcpyn(s->szFileName, path, sizeof s->szFileName);
    rememberFolder(szChartsDir, path, nameOffset);
    return h;
}

HFILE SaveTemplateFileDlg(HWND) {
    lastFailure = SaveDialogFailure{};
    const DialogRow row{"Save Template File", 205, "ktp", szTemplatesDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const int chosen = runDialog(row, path, &nameOffset);
    if (chosen <= 0) return chosen;
    const HFILE h = openForSaving(path);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    if (SCHED* s = currentChart()) lstrcpyn(s->szTemplateName, path, sizeof s->szTemplateName);
    rememberFolder(szTemplatesDir, path, nameOffset);
    return h;
}

const SaveDialogFailure& LastSaveDialogFailure() { return lastFailure; }
