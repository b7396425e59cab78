#include "shell/file_dialog_run.h"

#include "platform/mem.h"
#include "shell/commdlg_error.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "shell/file_state.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* kDialogsCaption = "Korbo Common Dialogs";

// The dialog's record with its buffers, kept in one fixed memory block while it runs.
struct DialogBlock {
    OPENFILENAME ofn;
    char szFile[kPathBufferSize];
    char szFilter[kPathBufferSize];
    char szTitle[64];
};

} // namespace

int RunFileDialog(FileDialogKind kind, const FileDialogRow& row, HWND owner, DWORD flags, char* path,
                  WORD* nameOffset) {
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
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = block->szFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = block->szFile;
    ofn.nMaxFile = kPathBufferSize;
    ofn.lpstrInitialDir = row.folder;
    ofn.lpstrTitle = block->szTitle;
    ofn.Flags = flags;
    ofn.lpstrDefExt = row.defExt;

    int result = 0;
    if (kind == FileDialogKind::Save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn)) {
        lstrcpyn(path, block->szFile, kPathBufferSize);
        *nameOffset = ofn.nFileOffset;
        result = 1;
    }
    GlobalUnlock(h);
    GlobalFree(h);
    // A refusal (a path too long for the buffer, an invalid name) is told, then taken as
    // a Cancel: without the box it would look as if nothing happened.
    if (result == 0) {
        if (const DWORD error = CommDlgExtendedError()) ShowCommDlgError(error);
    }
    return result;
}

void RememberDialogFolder(char* folder, const char* path, WORD nameOffset) {
    lstrcpyn(folder, path, kPathBufferSize);
    const size_t len = std::strlen(folder);
    if (nameOffset != 0 && nameOffset + 1u < len) {
        // A native file in the root folder keeps "/" as its folder; DOS paths keep "c:".
        const bool nativeRoot = nameOffset == 1 && folder[0] == '/';
        folder[nativeRoot ? 1 : nameOffset - 1] = '\0';
    }
}

