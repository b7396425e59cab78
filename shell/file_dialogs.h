// The Open dialogs of the chart files: each fills the common Open dialog from its table
// row (title, filter, default extension, starting folder), opens the chosen file as its
// caller needs it, remembers the chosen file's folder and returns the DOS file handle:
// positive when open, 0 when cancelled, -1 when the dialog's work block cannot be had
// (a box has been shown) or the chosen file cannot be opened.
#pragma once

#include "platform/base.h"

// A chart to open or to merge ("Open Schedule", or "Merge Schedule" while bMergeChart is
// set). The file is first opened for exclusive use and closed again; when that test
// fails the result is 0, as if cancelled, and LastChartOpenTest() tells why. Then it is
// opened for reading with write sharing denied. Unless merging, the path becomes the
// chart's szFileName and its folder the charts folder.
HFILE OpenChartFileDlg(HWND hwnd);
// A template ("Open Template File"): opened for reading; the path becomes the chart's
// szTemplateName and its folder the templates folder.
HFILE OpenTemplateFileDlg(HWND hwnd);
// A data file to import ("Import MPX" for import kind 5, else "Import Data File"): opened
// for reading; the path goes to szPendingFile and its folder becomes the import folder.
HFILE OpenImportFileDlg(HWND hwnd);
// A picture to place ("Import Graphics"): opened for reading; the path goes to
// szGraphicFile and its folder becomes the graphics folder. Cancel also disarms the
// placement (bPlacePictureArmed) that Import Graphics armed.
HFILE OpenGraphicFileDlg(HWND hwnd);

// The exclusive test open of the last OpenChartFileDlg: whether it failed, with the DOS
// error and the path chosen.
struct ChartOpenTest {
    bool failed = false;
    UINT dosError = 0;
    char szPath[256] = {};
};
const ChartOpenTest& LastChartOpenTest();

// The box for a chart that cannot be opened: caption "Korbo: Open File Error", a lead-in
// chosen by the DOS error, then at most 75 characters of the path; a plain OK box owned
// by `owner` (the MDI client when not given).
void ShowOpenFileError(const char* path, UINT dosError);
void ShowOpenFileError(HWND owner, const char* path, UINT dosError);

// File > Open > Chart: the chart Open dialog, then the exclusive test open of the chosen
// file, closed again at once. 1 when a file was chosen and may be opened: its path is in
// szPendingFile, bFileNamePending is set and the charts folder becomes its folder. 0
// otherwise (bFileNamePending cleared); a file that cannot be opened has been reported in
// the "Korbo: Open File Error" box owned by the MDI client.
int ChooseChartToOpen(HWND hwnd);
