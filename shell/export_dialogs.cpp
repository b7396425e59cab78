/*
 * Asks for a path, creates or empties that file and returns the open handle, which the caller must
 * close. The exports share runExport and differ in title, filter, folder and sharing mode. The
 * chosen path and folder are remembered only after the file has opened, so a cancelled or failed
 * export leaves the previous ones in place.
 */
#include "shell/export_dialogs.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/cdlg.h"
#include "platform/fs.h"
#include "platform/profile.h"
#include "shell/file_dialog_run.h"
#include "shell/file_state.h"
#include "shell/program_state.h"

namespace {

constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;

// Without a locked chart the dialog gets a null owner.
HWND mainPane() { return bChartLocked && lpSched ? lpSched->hwndMainPane : HWND{}; }

// Runs the row, then opens the chosen path for writing, created or emptied: the file
// holds exactly what the writer writes.
HFILE runExport(const FileDialogRow& row, char* path, WORD* nameOffset, UINT share) {
    if (RunFileDialog(FileDialogKind::Save, row, mainPane(), kSaveFlags, path, nameOffset) <= 0) return HFILE_ERROR;
    OFSTRUCT of;
    return OpenDataFile(path, &of, OF_CREATE | OF_WRITE | share);
}

HFILE exportText(const char* title, UINT filter, const char* ext) {
    const FileDialogRow row{title, filter, ext, szImportDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    // Other programs may read the file during the export but not write to it.
    const HFILE h = runExport(row, path, &nameOffset, OF_SHARE_DENY_WRITE);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    lstrcpyn(szExportFile, path, sizeof szExportFile);
    RememberDialogFolder(szImportDir, path, nameOffset);
    return h;
}

} // namespace

HFILE ExportDataFileDlg(HWND) { return exportText("Export Data File", 206, "csv"); }
HFILE ExportMpxFileDlg(HWND) { return exportText("Export MPX File", 210, "mpx"); }

HFILE ExportMetafileDlg(HWND) {
    // Must run before the row is built and shown, since the row starts the dialog in
    // szMetafileDir. A missing key gives the default folder.
    GetPrivateProfileString("Korbo 4.0", "graphics", "c:\\korbo", szMetafileDir, 201, "Korbo.Ini");
    const FileDialogRow row{"Export Graphics Metafile", 207, "wmf", szMetafileDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    const HFILE h = runExport(row, path, &nameOffset, OF_SHARE_COMPAT);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    lstrcpyn(szMetafileFile, path, sizeof szMetafileFile);
    RememberDialogFolder(szMetafileDir, path, nameOffset);
    return h;
}
