// The Save dialogs of the exports: data files (CSV), MPX files and the Windows metafile of
// Export Graphics. Each opens the chosen file for writing, created or emptied, and
// returns its DOS handle: -1 when cancelled, when the dialog's work block cannot be had
// (a box has been shown) or when the file cannot be opened.
#pragma once

#include "platform/base.h"

// "Export Data File" (csv) and "Export MPX File" (mpx), both starting in the import
// folder: the path goes to szExportFile and its folder becomes the import folder.
HFILE ExportDataFileDlg(HWND hwnd);
HFILE ExportMpxFileDlg(HWND hwnd);
// "Export Graphics Metafile" (wmf). It starts in the folder of the settings key
// `graphics` (read before every use into szMetafileDir), not in the last export's. The
// path goes to szMetafileFile, its folder to szMetafileDir; the file is opened in the
// compatibility mode, so that the metafile painter can still write at that path.
HFILE ExportMetafileDlg(HWND hwnd);
