/*
 * Runs the two Save dialogs, which follow one sequence: clear the failure record, ask for a path,
 * open it for saving, and only then store the name in the chart and remember the folder. A
 * cancelled dialog or a failed open therefore leaves the chart's name and the folder as they were.
 * The caller tells these two cases apart through the failure record.
 */
#include "shell/save_dialogs.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "files/safe_save.h"
#include "platform/cdlg.h"
#include "shell/file_dialog_run.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "shell/file_state.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;

// Shared by both dialogs and cleared at the start of each, so it describes the latest call only.
SaveDialogFailure lastFailure;

using DialogRow = FileDialogRow;

// Opens the chosen path for saving; a failure is noted for the caller's box.
HFILE openForSaving(const char* path) {
    OFSTRUCT of;
    const HFILE h = BeginSave(path, &of);
    if (h == HFILE_ERROR) {
        lastFailure.failed = true;
        lastFailure.dosError = of.nErrCode;
        // The path is copied because the caller's buffer is local and gone when the record is
        // read.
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
    // Zero and negative results both end here with the failure record still clear, so the caller
    // sees no open error.
    if (RunFileDialog(FileDialogKind::Save, row, bChartLocked && lpSched ? lpSched->hwndMainPane : HWND{}, kSaveFlags,
                      path, &nameOffset) <= 0) return HFILE_ERROR;
    const HFILE h = openForSaving(path);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    // Without a locked chart the name is not stored, but the handle is still returned and the
    // folder remembered.
    if (SCHED* s = currentChart()) lstrcpyn(s->szFileName, path, sizeof s->szFileName);
    RememberDialogFolder(szChartsDir, path, nameOffset);
    return h;
}

HFILE SaveTemplateFileDlg(HWND) {
    lastFailure = SaveDialogFailure{};
    const DialogRow row{"Save Template File", 205, "ktp", szTemplatesDir};
    char path[kPathBufferSize] = {};
    WORD nameOffset = 0;
    if (RunFileDialog(FileDialogKind::Save, row, bChartLocked && lpSched ? lpSched->hwndMainPane : HWND{}, kSaveFlags,
                      path, &nameOffset) <= 0) return HFILE_ERROR;
    const HFILE h = openForSaving(path);
    if (h == HFILE_ERROR) return HFILE_ERROR;
    if (SCHED* s = currentChart()) lstrcpyn(s->szTemplateName, path, sizeof s->szTemplateName);
    // nameOffset comes from the dialog and goes with this path; the two must be passed on
    // together.
    RememberDialogFolder(szTemplatesDir, path, nameOffset);
    return h;
}

const SaveDialogFailure& LastSaveDialogFailure() { return lastFailure; }
