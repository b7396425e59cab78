// The Save dialogs of the chart files. Each fills the common Save dialog from its table
// row (title, filter, default extension, starting folder), asks before an existing file
// is replaced, and opens the chosen file for saving through BeginSave
// (files/safe_save.h): the file is held with write sharing denied and the handle
// returned is that of a temporary file beside it, which the caller writes and then
// hands to FinishSave or CancelSave. The chosen file's folder is remembered.
#pragma once

#include "platform/base.h"

// A chart ("Save Chart File", kq4). The handle; -1 when cancelled, when the dialog's
// work block cannot be had (a box has been shown) or when the file cannot be opened for
// saving (LastSaveDialogFailure() tells why). On success the path becomes the chart's
// szFileName and its folder the charts folder.
HFILE SaveChartFileDlg(HWND hwnd);
// A template ("Save Template File", ktp). The handle; -1 when cancelled, when the work
// block cannot be had or when the file cannot be opened for saving. On success the path
// becomes the chart's szTemplateName and its folder the templates folder.
HFILE SaveTemplateFileDlg(HWND hwnd);

// Why the last Save dialog returned -1 after OK: the file chosen could not be opened for
// saving, with the DOS error and the path chosen. `failed` is false after anything else.
struct SaveDialogFailure {
    bool failed = false;
    UINT dosError = 0;
    char szPath[256] = {};
};
const SaveDialogFailure& LastSaveDialogFailure();
