/*
 * Runs the common file dialog for symbol outlines and hands back an open handle. Both functions
 * follow one pattern: a row with title, extension and starting folder, then the dialog, then the
 * opening of the chosen path, which is reached only on a positive result.
 */
#include "shell/symbol_file_dialogs.h"

#include "files/safe_save.h"
#include "platform/cdlg.h"
#include "platform/fs.h"
#include "shell/file_dialog_run.h"
#include "shell/file_state.h"
#include "shell/program_state.h"

namespace {
constexpr DWORD kOpenFlags =
    OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP;
// Windows asks before an existing outline is accepted as the target.
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
} // namespace

HFILE OpenSymbolFileDlg(HWND) {
    const FileDialogRow row{"Open Symbol Outline", 219, "sym", szSymbolsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    if (RunFileDialog(FileDialogKind::Open, row, hwndSymbolMaker, kOpenFlags, path, &nameOffset) <= 0)
        return HFILE_ERROR;
    OFSTRUCT of;
    return OpenDataFile(path, &of, OF_READ);
}

HFILE SaveSymbolFileDlg(HWND) {
    const FileDialogRow row{"Save Symbol Outline", 218, "sym", szSymbolsDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    if (RunFileDialog(FileDialogKind::Save, row, hwndSymbolMaker, kSaveFlags, path, &nameOffset) <= 0)
        return HFILE_ERROR;
    OFSTRUCT of;
    return BeginSave(path, &of);
}
