/*
 * Merges by running the ordinary chart load with bMergeChart set, always through the file dialog.
 * The chart's own handle and path are set aside before the load and put back after it, whatever
 * the outcome, because the load stores the merged file's handle in hChartFile.
 */
#include "files/merge.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "files/load_dispatcher.h"
#include "files/load_state.h"
#include "platform/fs.h"
#include "render/invalidate.h"
#include "shell/file_dialogs.h"
#include "shell/file_state.h"
#include "shell/object_coords.h"
#include "shell/shell_enums.h"

int MergeChartFile(HWND hwnd) {
    if (!bChartLocked || !lpSched) return 1;
    SCHED& s = *lpSched;
    const HFILE kept = s.hChartFile;
    nOpenMode = OPEN_CHART;
    bTemplateMode = 0;
    lstrcpyn(szPendingFile, s.szFileName, kPathBufferSize);
    bAskFileName = 1;
    bMergeChart = 1;
    // The merged objects arrive page-relative: a frozen chart's own go there too first.
    const bool frozen = s.bFrozen != 0;
    if (frozen) ObjectsToPageCoords();

    s.hChartFile = 0;
    OFSTRUCT of;
    char name[kPathBufferSize] = {};
    const BOOL loaded = LoadFileIntoChart(hwnd, &of, name);

    SCHED& d = *lpSched;
    // The field was zeroed before the load, so a positive handle here belongs to the merged file;
    // after a cancel it is still 0 and nothing is closed.
    if (d.hChartFile > 0 && d.hChartFile != kept) _lclose(d.hChartFile);
    if (frozen) ObjectsToAreaCoords();
    InvalidateChart();
    d.bModified = 1;
    lstrcpyn(d.szFileName, szPendingFile, kPathBufferSize);
    d.hChartFile = kept;
    bMergeChart = 0;

    if (!loaded && LastChartOpenTest().failed)
        ShowOpenFileError(LastChartOpenTest().szPath, LastChartOpenTest().dosError);
    return 1;
}
